#include <gtest/gtest.h>

#include <array>

#include "board/BoardBits.h"
#include "platform/core/Random.h"

namespace {

using BoardBits::Mask;

// The bulk selection of the hint search's bounds against a count kept per anchor: every limit
// from below the smallest count to past the largest, over anchors picked at random.
TEST(SlicedCounts, AtMostPicksTheAnchorsWithCountsUpToTheLimit) {
    Engine::Random random(515);
    for (int round = 0; round < 200; ++round) {
        BoardBits::SlicedCounts counts;
        std::array<int, 64> plain{};
        for (int step = random.Range(0, BoardBits::SlicedCounts::Largest + 1); step > 0; --step) {
            const Mask anchors = random.NextBits() & random.NextBits();
            counts.Add(anchors);
            for (int a = 0; a < 64; ++a)
                plain[static_cast<size_t>(a)] += static_cast<int>((anchors >> a) & 1);
        }
        const Mask among = random.NextBits();
        for (int limit = -1; limit <= BoardBits::SlicedCounts::Largest + 1; ++limit) {
            Mask expected = 0;
            for (int a = 0; a < 64; ++a)
                if ((among >> a) & 1 && plain[static_cast<size_t>(a)] <= limit)
                    expected |= BoardBits::Bit(a);
            ASSERT_EQ(counts.AtMost(among, limit), expected)
                << "round " << round << ", limit " << limit;
        }
    }
}

}  // namespace
