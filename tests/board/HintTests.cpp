#include <gtest/gtest.h>

#include <map>
#include "BoardTestSupport.h"

#include "platform/core/Log.h"

namespace {

using BoardTest::MaskFromText;

// A crowded board (few 2 by 2 spaces) with one place for a horizontal pair: row 3, columns 4-5.
const char* kOnePlaceForPair =
    "#.#.#.#."
    ".#.#.#.#"
    "#.#.#.#."
    ".#.#..#."
    "#.#.#.#."
    ".#.#.#.#"
    "#.#.#.#."
    ".#.#.#.#";

class Hints : public ::testing::Test {
protected:
    Hints() : tiles(scheduler) {
        tiles.Init();
        Engine::Random::Global().Seed(77);
    }
    void load(const char* text) { BoardTest::Load(tiles, MaskFromText(text)); }
    void request(const std::vector<int>& blocks, HintType type = HintType::Puttable) {
        tiles.ShowHintIfAvailable(blocks, &overlay, type);
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i)
            scheduler.Step(1.0 / 60);
    }
    Engine::Scheduler scheduler;
    TileController tiles;
    BoardTest::RecordingOverlay overlay;
};

TEST(HintValues, EachProfileHasItsValueTable) {
    struct Case {
        HintType Type;
        std::array<float, 3> Unputtable;
        std::array<float, 7> Combos;
        float EmptySlotForBlock2x1;
    };
    const std::array<float, 7> strongCombos = {0, 0.5f, 1.25f, 1.75f, 2, 2.25f, 2.5f};
    const Case cases[] = {
        {HintType::Puttable, {-1, 0, 0}, {0, 0, 0, 0, 0, 0, 0}, 0.0f},
        {HintType::Puttable_Combos, {-6, -5, -4}, strongCombos, 0.0005f},
        {HintType::Puttable_Combos_WellArranged, {-6, -5, -4}, strongCombos, 0.01f},
        {HintType::Puttable_WellArranged_Combos,
         {-6, -5, -4},
         {0, 0.5f, 0.65f, 0.75f, 0.85f, 0.85f, 0.85f},
         0.05f},
    };
    for (const Case& c : cases) {
        const QValueData& q = DefaultQValueData()[static_cast<size_t>(c.Type)];
        const int type = static_cast<int>(c.Type);
        EXPECT_EQ(q.QValueOfPuttableBlock, (std::array<float, 3>{4, 4, 4})) << type;
        EXPECT_EQ(q.QValueOfUnputtableBlock, c.Unputtable) << type;
        EXPECT_EQ(q.QValueOfCombos, c.Combos) << type;
        EXPECT_EQ(q.QValueOfEmptySlotForBlock2x1, c.EmptySlotForBlock2x1) << type;
    }
    EXPECT_EQ(static_cast<int>(HintType::Puttable_WellArranged_Combos), 3);
}

TEST_F(Hints, RoomyBoardShowsNothingAndHidesAnOldHint) {
    Engine::LogCapture capture;
    request({Block1x1});  // empty board: 49 places for a 2 by 2 square
    frames(2);
    EXPECT_EQ(overlay.Count("show"), 0u);
    EXPECT_EQ(overlay.Count("hide"), 1u);
    EXPECT_FALSE(tiles.IsHintSearchRunning());
    request({});  // the count is not even looked at on a roomy board
    EXPECT_EQ(capture.Count(Engine::LogLevel::Error), 0u);
}

TEST_F(Hints, SinglePlacementIsShownInWhiteOnTheCellsTheBlockWouldCover) {
    load(kOnePlaceForPair);
    request({Block2x1_2}, HintType::Puttable_WellArranged_Combos);
    EXPECT_TRUE(tiles.IsHintSearchRunning());
    EXPECT_EQ(overlay.Count("show"), 0u);  // the result comes at the end of the frame
    frames(1);
    EXPECT_EQ(overlay.ShownHint(), (std::vector<Float2>{{3, 4}, {3, 5}}));
    EXPECT_EQ(overlay.Calls.back().Tint, Color::White());
    EXPECT_EQ(overlay.Calls.back().Type, ShadowType::Hint);
    EXPECT_FALSE(tiles.IsHintSearchRunning());
}

TEST_F(Hints, ShapeWithEmptyTopLeftIsFoundWithItsAnchorOnAFilledCell) {
    load(
        "#.#.#.#."
        ".#.#.#.#"
        "#.#.#.#."
        ".#.#.#.#"
        "#.#.#.#."
        ".#.#.#.#"
        "#.#..#.#"
        ".#.#.#.#");
    request({Block2x2L_4});  // 01/11 fits only with its anchor on (5,3), which is filled
    frames(1);
    EXPECT_EQ(overlay.ShownHint(), (std::vector<Float2>{{5, 4}, {6, 3}, {6, 4}}));
}

TEST_F(Hints, OneBlockTotalAddsPlacementComboAndArrangementTerms) {
    // Only a single block at (3,4) completes lines: row 3 and column 4. Afterwards a two-cell block
    // has 11 horizontal places (7 in row 3, 4 reaching into column 4 from the gaps beside it) and
    // 11 vertical ones (7 in column 4, 4 reaching into row 3). The arrangement term comes once for
    // the final block, and once more while placing under the profile that weighs it throughout.
    const char* board =
        ".##.####"
        "#.###.##"
        "##.###.#"
        "####.###"
        "###.###."
        ".####.##"
        "#.####.#"
        "##.####.";
    struct Case {
        HintType Type;
        float Expected;
    };
    for (const Case& c :
         {Case{HintType::Puttable_Combos, 4.0f + 1.25f + 0.0005f * 22},
          Case{HintType::Puttable_Combos_WellArranged, 4.0f + 1.25f + 0.01f * 22},
          Case{HintType::Puttable_WellArranged_Combos, 4.0f + 0.65f + 0.05f * 22 + 0.05f * 22}}) {
        load(board);
        request({Block1x1}, c.Type);
        frames(1);
        ASSERT_EQ(tiles.EstimatedBlockSet().size(), 1u);
        EXPECT_FLOAT_EQ(tiles.EstimatedBlockSet()[0].QValue, c.Expected)
            << static_cast<int>(c.Type);
        EXPECT_EQ(tiles.EstimatedBlockSet()[0].Hints[0].BoardIndex, 3 * 8 + 4);
    }
    // The plain profile values every placement alike.
    load(board);
    request({Block1x1}, HintType::Puttable);
    frames(1);
    EXPECT_EQ(tiles.EstimatedBlockSet()[0].QValue, 4.0f);
}

TEST_F(Hints, RepeatedShapesGiveFourOrdersWithOneListedTwice) {
    auto orders = HintSearch::CandidateOrders({Block1x1, Block1x1, Block2x2});
    ASSERT_TRUE(orders.has_value());
    std::vector<std::vector<int>> types;
    for (const HintSet& s : *orders) {
        types.emplace_back();
        for (const HintData& h : s.Hints)
            types.back().push_back(h.BlockType);
    }
    EXPECT_EQ(types, (std::vector<std::vector<int>>{{0, 0, 9}, {0, 9, 0}, {9, 0, 0}, {9, 0, 0}}));
    EXPECT_EQ(HintSearch::CandidateOrders({Block1x1, Block2x2})->size(), 2u);
    EXPECT_EQ(HintSearch::CandidateOrders({Block2x2, Block2x2})->size(), 1u);
    EXPECT_EQ(HintSearch::CandidateOrders({0, 1, 5})->size(), 6u);
    EXPECT_EQ(HintSearch::CandidateOrders({5, 5, 5})->size(), 1u);
    EXPECT_FALSE(HintSearch::CandidateOrders({}).has_value());
}

TEST_F(Hints, OrderThatLetsBothBlocksFitWins) {
    // The 3 by 3 hole fits the square only while it is whole; the square completes rows 0-2 and
    // columns 0-2, after which the pair fits. Pair first: 4 + 0. Square first: 4 + 4.
    load(
        "...#####"
        "...#####"
        "...#####"
        "###.####"
        "####.###"
        "#####.##"
        "######.#"
        "#######.");
    request({Block2x1_2, Block3x3});
    frames(1);
    const auto& sets = tiles.EstimatedBlockSet();
    ASSERT_EQ(sets.size(), 2u);
    EXPECT_EQ(sets[0].Hints[0].BlockType, Block3x3);  // sorted, best first
    EXPECT_EQ(sets[0].QValue, 8.0f);
    EXPECT_EQ(sets[1].QValue, 4.0f);
    EXPECT_EQ(overlay.ShownHint().size(), 9u);
    EXPECT_EQ(overlay.ShownHint().front(), (Float2{0, 0}));
}

TEST_F(Hints, InvalidBlockCountLogsAndLeavesTheOverlays) {
    load(kOnePlaceForPair);
    for (const std::vector<int>& blocks : {std::vector<int>{}, std::vector<int>{0, 1, 5, 9}}) {
        Engine::LogCapture capture;
        overlay.Calls.clear();
        request(blocks);
        frames(2);
        EXPECT_TRUE(capture.Contains(
            Engine::LogLevel::Error,
            "Block count is invalid -- Skip show Hint (Only support block count: 1, 2, 3"));
        EXPECT_TRUE(overlay.Calls.empty());
    }
}

TEST_F(Hints, NothingPlaceableHidesTheHint) {
    load(kOnePlaceForPair);
    request({Block3x3});
    frames(1);
    EXPECT_EQ(overlay.Count("show"), 0u);
    EXPECT_EQ(overlay.Calls.back().What, "hide");
}

TEST_F(Hints, SearchSpreadsOverFramesThreeOrdersAtATime) {
    load(kOnePlaceForPair);
    request({Block1x1, Block2x1_1, Block2x1_2});  // six orders
    frames(1);
    EXPECT_TRUE(tiles.IsHintSearchRunning());
    frames(1);
    EXPECT_TRUE(tiles.IsHintSearchRunning());
    EXPECT_EQ(overlay.Count("show"), 0u);
    frames(1);
    EXPECT_FALSE(tiles.IsHintSearchRunning());
    EXPECT_EQ(overlay.Count("show"), 1u);
}

TEST_F(Hints, NewRequestCancelsTheRunningSearch) {
    load(kOnePlaceForPair);
    request({Block1x1, Block2x1_1, Block2x1_2});
    request({Block2x1_2});
    frames(5);
    EXPECT_EQ(overlay.Count("show"), 1u);
    EXPECT_EQ(overlay.ShownHint(), (std::vector<Float2>{{3, 4}, {3, 5}}));
    ASSERT_EQ(tiles.EstimatedBlockSet().size(), 1u);
}

TEST_F(Hints, ResetStopsTheSearch) {
    load(kOnePlaceForPair);
    request({Block1x1, Block2x1_1, Block2x1_2});
    tiles.OnReset();
    EXPECT_FALSE(tiles.IsHintSearchRunning());
    frames(5);
    EXPECT_EQ(overlay.Count("show"), 0u);
}

TEST_F(Hints, ClearHintsHidesTheHintSetOnly) {
    tiles.ClearHints();  // no overlay given yet: nothing to hide, nothing fails
    load(kOnePlaceForPair);
    request({Block2x1_2});
    frames(1);
    overlay.Calls.clear();
    tiles.ClearHints();
    ASSERT_EQ(overlay.Calls.size(), 1u);
    EXPECT_EQ(overlay.Calls[0].What, "hide");
    EXPECT_EQ(overlay.Calls[0].Type, ShadowType::Hint);
}

TEST_F(Hints, TutorialHintGoesToTheTutorialOverlays) {
    tiles.ShowTutorialHint(overlay, Block3x2L_2, 2 * 8 + 1);  // 111/001
    ASSERT_EQ(overlay.Calls.size(), 1u);
    EXPECT_EQ(overlay.Calls[0].What, "tutorial");
    EXPECT_EQ(overlay.Calls[0].Cells, (std::vector<Float2>{{2, 1}, {2, 2}, {2, 3}, {3, 3}}));
}

TEST_F(Hints, WorkedExampleOneBlockKeepsTheLastAnchorThatWonItsDraw) {
    // Every placement of a single block is worth 4 under the plain profile: the first anchor is
    // kept and each later one replaces it with probability 1/5. Over many searches every anchor
    // is shown, the first one less often than "never replaced" would suggest.
    load(
        "#.#.#.#."
        ".#.#.#.#"
        "#.#.#.#."
        ".#.#.#.#"
        "#.#.#.#."
        ".#.#.#.#"
        "#.#.#.#."
        ".#.#.#.#");
    HintSearch search;
    Engine::Random random(9);
    std::map<int, int> shown;
    for (int i = 0; i < 2000; ++i) {
        auto result = search.SearchNow(tiles.LogicMask(), {Block1x1}, HintType::Puttable, random);
        ASSERT_TRUE(result.Chosen.has_value());
        ++shown[result.Chosen->BoardIndex];
        ASSERT_EQ(result.Sets[0].QValue, 4.0f);
    }
    // The last empty cell (62) is shown whenever its own draw succeeds (1 in 5), the one before
    // it (60) when its draw succeeds and the last one's fails (4 in 25).
    EXPECT_NEAR(shown[62], 400, 90);
    EXPECT_NEAR(shown[60], 320, 80);
    EXPECT_GT(shown.size(), 10u);
}

}  // namespace
