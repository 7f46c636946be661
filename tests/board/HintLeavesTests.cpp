#include <gtest/gtest.h>

#include <array>
#include <cstdint>

#include "board/BlockType.h"
#include "board/BoardBits.h"
#include "board/HintLeaves.h"
#include "platform/core/Random.h"

namespace {

using BoardBits::Mask;

// The entry worked out the plain way: place, clear the full lines, count what is left.
int plainIndex(Mask board, Mask cells) {
    Mask after = board | cells;
    const int lines = BoardBits::ClearFullLines(after);
    return std::min(lines, HintLeaves::Rows - 1) * HintLeaves::RowLength +
           BoardBits::PairCount(after);
}

// Boards from nearly empty to nearly full, with lines already full now and then, every shape at
// every anchor where it fits (and, for the bulk forms, at anchors where it overlaps filled cells:
// the entry only depends on the board the placement leaves).
TEST(HintLeaves, EveryFormGivesThePlainEntry) {
    Engine::Random random(1606);
    const BoardBits::Tables& tables = BoardBits::GetTables();
    std::array<int32_t, 64 + 3> bulk{}, oneByOne{};
    for (int round = 0; round < 3000; ++round) {
        Mask board = 0;
        const int density = random.Range(0, 8);  // each cell filled with chance density/8
        for (int i = 0; i < 64; ++i)
            if (random.Range(0, 8) < density)
                board |= BoardBits::Bit(i);
        if (round % 7 == 0)
            board |= BoardBits::Row0 << (8 * random.Range(0, 8));
        if (round % 11 == 0)
            board |= BoardBits::Column0 << random.Range(0, 8);
        const int type = random.Range(0, BlockCount);
        const Mask* placed = tables.Placed[static_cast<size_t>(type)].data();
        const Mask anchors =
            round % 2 ? BoardBits::Fits(board, type)
                      : tables.Shapes[static_cast<size_t>(type)].ValidAnchors & random.NextBits();
        HintLeaves::Indexes(board, placed, anchors, bulk.data());
        HintLeaves::IndexesOneByOne(board, placed, anchors, oneByOne.data());
        int j = 0;
        for (Mask m = anchors; m; m &= m - 1, ++j) {
            const int a = std::countr_zero(m);
            const int expected = plainIndex(board, placed[a]);
            ASSERT_EQ(bulk[static_cast<size_t>(j)], expected)
                << "round " << round << ", anchor " << a << ", type " << type;
            ASSERT_EQ(oneByOne[static_cast<size_t>(j)], expected) << "round " << round;
        }
    }
}

}  // namespace
