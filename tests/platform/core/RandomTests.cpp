// The game's random source: its engine must give exactly the standard 64-bit Mersenne Twister's
// sequence, or every seeded run (tests, `--seed`, saved replays of a seed) would change.
#include "platform/core/Random.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

TEST(MersenneTwister64, GivesTheStandardSequenceForEverySeed) {
    // Several refills of the state (312 words each) per seed, including the extreme seeds.
    for (const uint64_t seed :
         {uint64_t{0}, uint64_t{1}, uint64_t{5489}, uint64_t{0x9e3779b97f4a7c15}, UINT64_MAX}) {
        SCOPED_TRACE(seed);
        std::mt19937_64 standard(seed);
        Engine::MersenneTwister64 ours(seed);
        for (int i = 0; i < 2000; ++i)
            ASSERT_EQ(ours(), standard()) << "draw " << i;
    }
}

TEST(MersenneTwister64, TenThousandthDrawOfTheDefaultSeed) {
    // The check value the C++ standard gives for a default-constructed mt19937_64.
    Engine::MersenneTwister64 engine;
    for (int i = 1; i < 10000; ++i)
        engine();
    EXPECT_EQ(engine(), 9981545732273789042ull);
}

TEST(Random, ReseedingReplaysTheSameDraws) {
    Engine::Random random(42);
    std::vector<int> first;
    for (int i = 0; i < 700; ++i)
        first.push_back(random.Range(0, 1 + i % 7));
    random.Seed(42);
    for (int i = 0; i < 700; ++i)
        ASSERT_EQ(random.Range(0, 1 + i % 7), first[static_cast<size_t>(i)]) << "draw " << i;
}
