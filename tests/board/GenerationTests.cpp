/*
 * Checks how trays of three shapes are drawn by score, from the weight table's JSON text to the
 * final picks. The lookup tests compare each score range with expected lists written out here, and
 * the drawing tests then sample many trays to see which shapes appear and how often. The random
 * generator and the picker are shared by all callers, so the fixture resets both before each test.
 * Build counts are compared as differences from a value read at the start of the test.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>

#include "board/BlockHelper.h"
#include "platform/core/Log.h"

namespace {

// Every draw in these tests comes from a seeded game generator and a fresh picker.
class Generation : public ::testing::Test {
protected:
    // Without the picker reset, a picker left by an earlier test for the same range could be
    // reused, and the build counts below would come out one short.
    void SetUp() override {
        Engine::Random::Global().Seed(424242);
        BlockHelper::ResetPicker();
    }
    // Collects the union of all three shapes of every tray, so a shape counts as seen whichever
    // position it was drawn in.
    static std::set<int> typesSeen(int score, int rounds) {
        std::set<int> seen;
        for (int i = 0; i < rounds; ++i)
            for (BlockType t : BlockHelper::GetRandomBlocks(score))
                seen.insert(t);
        return seen;
    }
};

// A score to look up and what its range must hold: both bounds, the number of listed shapes and
// the total of their weights.
struct RangeCase {
    int Score;
    int MinScore, MaxScore;
    int Shapes, WeightSum;
};

// Both bounds of a range are inclusive: 699 still finds the first range and 700 the second. The
// sums equal the column totals of kWeights, for example 49 over the 19 shapes of the first column.
TEST_F(Generation, ScoresFindTheirRangeWithTheTablesWeights) {
    for (const RangeCase& c :
         {RangeCase{0, 0, 699, 19, 49}, RangeCase{699, 0, 699, 19, 49},
          RangeCase{700, 700, 1399, 21, 53}, RangeCase{1999, 1400, 1999, 24, 68},
          RangeCase{2000, 2000, 2699, 25, 70}, RangeCase{3499, 2700, 3499, 25, 70},
          RangeCase{3500, 3500, 99999, 25, 77}, RangeCase{99999, 3500, 99999, 25, 77}}) {
        const BlockWeightByScoreRange& r = BlockHelper::getBlockWeightByScore(c.Score);
        EXPECT_EQ(r.MinScore, c.MinScore) << c.Score;
        EXPECT_EQ(r.MaxScore, c.MaxScore) << c.Score;
        EXPECT_EQ(static_cast<int>(r.BlockWeights.size()), c.Shapes) << c.Score;
        int sum = 0;
        for (const BlockWeight& w : r.BlockWeights)
            sum += w.Weight;
        EXPECT_EQ(sum, c.WeightSum) << c.Score;
    }
}

TEST_F(Generation, SpotChecksOfTheWeightTable) {
    // Gives 0 for a shape the range does not list, so an expected 0 below means the shape cannot
    // be drawn at that score.
    auto weight = [](int score, int type) {
        for (const BlockWeight& w : BlockHelper::getBlockWeightByScore(score).BlockWeights)
            if (w.Type == type)
                return w.Weight;
        return 0;
    };
    EXPECT_EQ(weight(0, Block5x1_1), 1);
    EXPECT_EQ(weight(800, Block5x1_1), 0);
    EXPECT_EQ(weight(800, Block2x3Z_2), 4);
    EXPECT_EQ(weight(3000, Block4x1_1), 4);
    EXPECT_EQ(weight(5000, Block3x1_1), 2);
    EXPECT_EQ(weight(5000, Block3x3), 3);
    EXPECT_EQ(weight(2500, Block2x3Z_1), 2);
    EXPECT_EQ(weight(1500, Block2x3Z_1), 0);
}

// The whole weight table: one row per shape, one column per score range; 0 where the shape is
// not in the range's list.
const int kRangeBounds[6][2] = {{0, 699},     {700, 1399},  {1400, 1999},
                                {2000, 2699}, {2700, 3499}, {3500, 99999}};
// Rows are indexed by type number and columns by the index into kRangeBounds, so a new shape or
// range has to be added in the same position here. The rows for types 23 and 24 are all zero: no
// range lists them.
const int kWeights[BlockCount][6] = {
    {4, 4, 4, 4, 4, 4}, {4, 4, 4, 4, 4, 4}, {4, 4, 4, 4, 4, 2}, {2, 2, 2, 2, 4, 4},
    {1, 0, 2, 2, 2, 4}, {4, 4, 4, 4, 4, 4}, {4, 4, 4, 4, 4, 4}, {2, 2, 2, 2, 4, 4},
    {1, 0, 2, 2, 2, 4}, {4, 4, 4, 4, 4, 4}, {2, 2, 4, 4, 2, 4}, {2, 2, 4, 4, 2, 2},
    {2, 2, 4, 4, 2, 2}, {4, 2, 4, 4, 2, 2}, {2, 0, 0, 0, 0, 0}, {2, 0, 0, 0, 0, 0},
    {2, 2, 2, 2, 4, 2}, {2, 2, 2, 2, 4, 2}, {1, 1, 2, 2, 2, 3}, {0, 0, 0, 2, 2, 4},
    {0, 4, 2, 2, 2, 4}, {0, 4, 2, 2, 2, 4}, {0, 0, 2, 2, 2, 2}, {0, 0, 0, 0, 0, 0},
    {0, 0, 0, 0, 0, 0}, {0, 1, 2, 2, 2, 2}, {0, 1, 2, 2, 2, 2}, {0, 1, 2, 2, 2, 2},
    {0, 1, 2, 2, 2, 2},
};

TEST_F(Generation, EveryRangeListsItsShapesInTypeOrderWithTheirWeights) {
    for (int range = 0; range < 6; ++range) {
        std::vector<BlockWeight> expected;
        for (int t = 0; t < BlockCount; ++t)
            if (kWeights[t][range] > 0)
                expected.push_back({t, kWeights[t][range]});
        // Looking up both ends catches a bound that is off by one on either side.
        for (int score : {kRangeBounds[range][0], kRangeBounds[range][1]}) {
            const BlockWeightByScoreRange& r = BlockHelper::getBlockWeightByScore(score);
            EXPECT_EQ(r.MinScore, kRangeBounds[range][0]) << score;
            EXPECT_EQ(r.MaxScore, kRangeBounds[range][1]) << score;
            // Has to stop the test on a mismatch, since the loop below indexes both lists by the
            // expected size.
            ASSERT_EQ(r.BlockWeights.size(), expected.size()) << score;
            for (size_t i = 0; i < expected.size(); ++i) {
                EXPECT_EQ(r.BlockWeights[i].Type, expected[i].Type) << score << " entry " << i;
                EXPECT_EQ(r.BlockWeights[i].Weight, expected[i].Weight) << score << " entry " << i;
            }
        }
    }
}

TEST_F(Generation, WeightTableTextIsCompactWithMembersInOrder) {
    const std::string text = BlockWeightJson;
    EXPECT_EQ(text.find_first_of(" \n\t\r"), std::string::npos);
    EXPECT_TRUE(
        text.starts_with("{\"Data\":[{\"MinScore\":0,\"MaxScore\":699,\"BlockWeights\":[{\"Type\":"
                         "0,\"Weight\":4},"));
    EXPECT_NE(text.find("{\"MinScore\":3500,\"MaxScore\":99999,\"BlockWeights\":[{\"Type\":0,"),
              std::string::npos);
    // The last entry agrees with the final row and column of kWeights: type 28 with weight 2.
    EXPECT_TRUE(text.ends_with("{\"Type\":28,\"Weight\":2}]}]}"));
}

TEST_F(Generation, ShapesOutsideTheirRangeNeverAppear) {
    const std::set<int> atZero = typesSeen(0, 3000);
    for (int t : {19, 20, 21, 22, 23, 24, 25, 26, 27, 28})
        EXPECT_EQ(atZero.count(t), 0u) << t;
    // The rarest shapes have weight 1 of 49, so missing one in 3000 trays is practically
    // impossible.
    EXPECT_EQ(atZero.size(), 19u);  // and every shape of the range does appear

    const std::set<int> at699 = typesSeen(699, 3000);
    EXPECT_EQ(at699.count(Block3x2L_1), 1u);
    const std::set<int> at700 = typesSeen(700, 3000);
    for (int t : {Block3x2L_1, Block3x2L_2, Block5x1_1, Block5x1_2, Block2x3T_3, Block2x3T_4})
        EXPECT_EQ(at700.count(t), 0u) << t;
    // One score from each of the four remaining ranges; with 0 and 700 above, all six are covered
    // for these two shapes.
    for (int score : {1500, 2200, 3000, 50000}) {
        const std::set<int> seen = typesSeen(score, 2000);
        EXPECT_EQ(seen.count(Block2x3T_3), 0u) << score;
        EXPECT_EQ(seen.count(Block2x3T_4), 0u) << score;
    }
}

TEST_F(Generation, ThreeDistinctTypesEveryTime) {
    // The lowest score of each range, then 100000, which lies past the last one and draws from the
    // fallback list.
    for (int score : {0, 700, 1400, 2000, 2700, 3500, 100000}) {
        // Collects the errors that the out-of-range score logs on every call.
        Engine::LogCapture quiet;
        for (int i = 0; i < 500; ++i) {
            const std::vector<BlockType> tray = BlockHelper::GetRandomBlocks(score);
            ASSERT_EQ(tray.size(), 3u);
            EXPECT_NE(tray[0], tray[1]);
            EXPECT_NE(tray[0], tray[2]);
            EXPECT_NE(tray[1], tray[2]);
        }
    }
}

TEST_F(Generation, PickerIsRebuiltOnlyWhenTheRangeChanges) {
    const int before = BlockHelper::PickerBuildCount();
    BlockHelper::GetRandomBlocks(100);
    BlockHelper::GetRandomBlocks(200);
    BlockHelper::GetRandomBlocks(300);
    EXPECT_EQ(BlockHelper::PickerBuildCount() - before, 1);
    BlockHelper::GetRandomBlocks(800);
    BlockHelper::GetRandomBlocks(100);
    // Only the latest range's picker is kept: 800 builds the second, and going back to 100 builds
    // a third although that range was used before.
    EXPECT_EQ(BlockHelper::PickerBuildCount() - before, 3);
}

TEST_F(Generation, ScoresOutsideEveryRangeLogAndDrawFromAllShapes) {
    Engine::LogCapture capture;
    std::set<int> seen;
    const int before = BlockHelper::PickerBuildCount();
    for (int i = 0; i < 600; ++i)
        for (BlockType t : BlockHelper::GetRandomBlocks(100000))
            seen.insert(t);
    // One error per tray, not per shape: the range is looked up once for the three draws.
    EXPECT_EQ(capture.Count(Engine::LogLevel::Error), 600u);
    EXPECT_TRUE(
        capture.Contains(Engine::LogLevel::Error, "Cannot get BlockWeight for score: 100000"));
    // All shapes, including the two that no range of the table lists.
    EXPECT_EQ(seen.size(), 29u);
    EXPECT_EQ(BlockHelper::PickerBuildCount() - before, 1);  // the fallback range is one object
    capture.Clear();
    // The lookup logs by itself, without a draw, and a score below the first range is treated like
    // one above the last.
    BlockHelper::getBlockWeightByScore(-5);
    EXPECT_TRUE(capture.Contains(Engine::LogLevel::Error, "Cannot get BlockWeight for score: -5"));
}

TEST_F(Generation, FirstDrawFollowsTheWeights) {
    // At score 0 the first type is drawn with weight / 49: Block1x1 (4) about four times as often
    // as Block3x3 (1).
    std::map<int, int> first;
    // A multiple of the weight total 49, so each unit of weight is worth 1000 expected first
    // draws: weight 2 gives 2000.
    const int rounds = 49000;
    // Only the first shape is counted. The other two must differ from those before them, so their
    // chances no longer follow weight / 49.
    for (int i = 0; i < rounds; ++i)
        ++first[BlockHelper::GetRandomBlocks(0)[0]];
    // Expected 4000 and 1000; the bounds are about five standard deviations wide.
    EXPECT_NEAR(first[Block1x1], 4000, 320);
    EXPECT_NEAR(first[Block3x3], 1000, 160);
    EXPECT_NEAR(first[Block5x1_2], 1000, 160);
    EXPECT_NEAR(first[Block2x2L_4], 4000, 320);
    EXPECT_NEAR(first[Block3x2L_1], 2000, 220);
}

// Key 7 enters the pool three times and 9 once; a zero or negative weight adds nothing, so 8 and
// 10 can never be drawn.
TEST_F(Generation, PickerPoolHoldsEveryKeyWeightTimes) {
    PrioritisedRandomGenerator<int> picker({{7, 3}, {8, 0}, {9, 1}, {10, -2}});
    std::vector<int> pool = picker.Pool();
    // Sorted because the order of the pool is not part of what is checked.
    std::sort(pool.begin(), pool.end());
    EXPECT_EQ(pool, (std::vector<int>{7, 7, 7, 9}));
}

TEST_F(Generation, DamagedWeightTablesAreRejected) {
    Engine::LogCapture capture;
    // Three kinds of damage: text cut off early, a root that is an array instead of an object, and
    // a string where a number belongs.
    EXPECT_FALSE(ParseBlockWeightData("{\"Data\":[").has_value());
    EXPECT_FALSE(ParseBlockWeightData("[1,2]").has_value());
    EXPECT_FALSE(ParseBlockWeightData("{\"Data\":[{\"MinScore\":\"low\"}]}").has_value());
    // Each rejected text logs exactly one error.
    EXPECT_EQ(capture.Count(Engine::LogLevel::Error), 3u);
    const auto parsed = ParseBlockWeightData(BlockWeightJson);
    ASSERT_TRUE(parsed.has_value());
    EXPECT_EQ(parsed->Data.size(), 6u);
}

}  // namespace
