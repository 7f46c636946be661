/*
 * Tests the 8x8 board controller: placement checks, line detection, delayed clears, drop previews,
 * saving, tutorial mode and the game-over clear. Boards are written as 64 characters in row-major
 * order, so a cell's index is row * 8 + column. PutBlockAt changes the logic board at once, while
 * colours and sprites follow through EnableSpriteAt and through clears timed on the scheduler, and
 * many tests look at the board between those moments. The recording view logs calls as text lines,
 * which the tests count or read.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "BoardTestSupport.h"
#include "platform/core/Log.h"

namespace {

using BoardTest::MaskFromText;

class Board : public ::testing::Test {
protected:
    Board() : tiles(scheduler, &view) { tiles.Init(); }
    // The log is emptied after loading so that a test counts only the calls it causes itself.
    void load(const std::string& text) {
        BoardTest::Load(tiles, MaskFromText(text));
        view.Log.clear();
    }
    // Counts the logic board, which can already be empty while cleared cells still keep their
    // colour and sprite.
    int filledCount() const {
        return static_cast<int>(
            std::count(tiles.logicBoard().begin(), tiles.logicBoard().end(), 1));
    }
    // tiles is declared last so that it is destroyed first, while the scheduler that holds its
    // pending clears and the view it reports to still exist.
    Engine::Scheduler scheduler;
    BoardTest::RecordingView view;
    TileController tiles;
};

TEST_F(Board, InitRegistersTheFirstBoardOnly) {
    EXPECT_EQ(TileController::Instance, &tiles);
    TileController second(scheduler);
    second.Init();
    EXPECT_EQ(TileController::Instance, &tiles);
}

TEST_F(Board, EmptyBoardHasNoFullLine) {
    std::vector<int> rows, cols;
    EXPECT_EQ(tiles.checkGrid(rows, cols), 0);
    EXPECT_TRUE(rows.empty());
    EXPECT_TRUE(cols.empty());
}

TEST_F(Board, LineDetectionAppendsRowsThenColumnsOnTheSameState) {
    load(
        "########"
        "#......."
        "########"
        "#......."
        "#......."
        "#......."
        "#......."
        "#.......");
    std::vector<int> rows{99}, cols;
    // Row 0, row 2 and column 0 share two cells, yet they count as three lines because nothing is
    // cleared between the row check and the column check.
    EXPECT_EQ(tiles.checkGrid(rows, cols), 3);
    EXPECT_EQ(rows, (std::vector<int>{99, 0, 2}));  // appended to, not cleared
    EXPECT_EQ(cols, (std::vector<int>{0}));
}

TEST_F(Board, PlacementTestListsTargetsInRowMajorOrderAndFailsOffBoardOrOnFilledCells) {
    load(
        "........"
        "...#...."
        "........"
        "........"
        "........"
        "........"
        "........"
        "........");
    SimpleBlock l(Block3x3L_2, 1);  // 001/001/111
    // From (2,1) the shape reaches down to row 4 and right to column 3, passing just below the
    // filled cell at (1,3).
    ASSERT_TRUE(tiles.CanPutBlockAt(l, 2, 1));
    EXPECT_EQ(tiles.GetDroppableCells(),
              (std::vector<Float2>{{2, 3}, {3, 3}, {4, 1}, {4, 2}, {4, 3}}));
    // Row 2, column 0 inside the shape lands on board row 2 + 2 and column 1 + 0.
    EXPECT_EQ(l.SnapToAt(2, 0), (Float2{4, 1}));
    struct Case {
        int Row, Col;
    };
    // The first case hits the filled cell at (1,3), the second runs past the bottom and the third
    // past the right edge; the other three start outside the board.
    for (const Case& c :
         {Case{0, 1}, Case{6, 0}, Case{0, 6}, Case{-1, 0}, Case{0, 8}, Case{8, 8}}) {
        EXPECT_FALSE(tiles.CanPutBlockAt(l, c.Row, c.Col)) << c.Row << "," << c.Col;
        // A failed check must not leave the targets of the earlier success behind.
        EXPECT_TRUE(tiles.GetDroppableCells().empty());
    }
}

TEST_F(Board, EveryShapeFitsEveryPositionOfItsBoundingBoxOnAnEmptyBoard) {
    for (int t = 0; t < BlockCount; ++t) {
        SimpleBlock block(t);
        // With no filled cells only the bounding box decides: a block of height 3 fits down to row
        // 5, since 5 + 3 = 8, but not at row 6.
        for (int row = 0; row < 8; ++row)
            for (int col = 0; col < 8; ++col)
                EXPECT_EQ(tiles.CanPutBlockAt(block, row, col),
                          row + block.Height() <= 8 && col + block.Width() <= 8)
                    << t << " at " << row << "," << col;
    }
}

TEST_F(Board, RowAndColumnCompletedTogetherClearTheCrossingCellOnce) {
    load(
        "#######."
        ".......#"
        ".......#"
        ".......#"
        ".......#"
        ".......#"
        ".......#"
        ".......#");
    SimpleBlock single(Block1x1, 4);
    int lines = 0;
    ASSERT_TRUE(tiles.CanPutBlockAt(single, 0, 7));
    // The cell at (0,7) is the one gap in both row 0 and column 7.
    tiles.PutBlockAt(single, 0, 7, lines);
    EXPECT_EQ(lines, 2);
    EXPECT_EQ(filledCount(), 0);  // emptied at once in the logic board
    EXPECT_EQ(tiles.FilledRows(), std::vector<int>{0});
    EXPECT_EQ(tiles.FilledCols(), std::vector<int>{7});
    // Cleared cells take the placed block's colour until their delayed clear.
    EXPECT_EQ(tiles.colorIndexBoard()[7], 4);
    EXPECT_EQ(tiles.colorIndexBoard()[63], 4);
    // 15 and not 16, because the crossing cell gets a single delayed clear.
    EXPECT_EQ(scheduler.RunningCount(), 15u);  // 8 row cells + 7 column cells
}

TEST_F(Board, ClearOrderIsRowCellsThenRemainingColumnCells) {
    load(
        "#######."
        ".......#"
        ".......#"
        ".......#"
        ".......#"
        ".......#"
        ".......#"
        ".......#");
    SimpleBlock single(Block1x1, 3);
    int lines = 0;
    tiles.PutBlockAt(single, 0, 7, lines);
    // One step beyond the 0.15 s delay makes all the clears run together, so the log holds their
    // order.
    scheduler.Step(0.16);
    // Other log lines are skipped. The cell index starts at position 5, right after "hide ".
    std::vector<int> order;
    for (const std::string& line : view.Log)
        if (line.rfind("hide ", 0) == 0)
            order.push_back(std::stoi(line.substr(5)));
    // Cell 7 appears among the row cells and is left out of the column part, which goes on at 15.
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 15, 23, 31, 39, 47, 55, 63}));
}

TEST_F(Board, BigBlockCompletingThreeRowsAndThreeColumnsReportsSix) {
    load(
        "...#####"
        "...#####"
        "...#####"
        "###....."
        "###....."
        "###....."
        "###....."
        "###.....");
    SimpleBlock big(Block3x3, 0);
    int lines = 0;
    // The block fills the gap in the corner and so completes rows 0 to 2 and columns 0 to 2 in one
    // move.
    ASSERT_TRUE(tiles.CanPutBlockAt(big, 0, 0));
    tiles.PutBlockAt(big, 0, 0, lines);
    EXPECT_EQ(lines, 6);
    EXPECT_EQ(tiles.FilledRows(), (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(tiles.FilledCols(), (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(filledCount(), 0);
    // The rows hold 3 * 8 = 24 cells, and below them the columns add 3 * 5 = 15.
    EXPECT_EQ(scheduler.RunningCount(), 24u + 15u);  // every filled cell cleared once
}

TEST_F(Board, ClearedCellsStayVisibleUntilTheirDelayedClearWithTheBigEffect) {
    load(
        "#######."
        "........"
        "........"
        "........"
        "........"
        "........"
        "........"
        "........");
    SimpleBlock single(Block1x1, 5);
    int lines = 0;
    tiles.PutBlockAt(single, 0, 7, lines);
    tiles.EnableSpriteAt(single, 0, 7);
    view.Log.clear();
    // 0.1 s is still short of the 0.15 s delay; the further 0.06 s carries the clock just past it.
    scheduler.Advance(0.1, 0.05);
    EXPECT_EQ(view.Count("hide"), 0u);
    scheduler.Advance(0.06, 0.02);
    EXPECT_EQ(view.Count("hide"), 8u);
    EXPECT_EQ(view.Count("big"), 8u);
    EXPECT_EQ(view.Count("big 3 5"), 1u);  // bursts in the colour the cell had
    // The colour becomes empty when the delayed clear runs, not when the line is completed.
    EXPECT_EQ(tiles.colorIndexBoard()[3], -1);
}

TEST_F(Board, EnableSpriteWritesTheBlockColourWithoutEffect) {
    SimpleBlock t(Block2x3T_1, 3);  // 111/010
    int lines = 0;
    tiles.PutBlockAt(t, 5, 2, lines);
    EXPECT_EQ(tiles.colorIndexBoard()[5 * 8 + 2], -1);  // colour comes with EnableSpriteAt
    tiles.EnableSpriteAt(t, 5, 2);
    // 5 * 8 + 2 = 42 is the left end of the block's top row, and 51 is the single cell below its
    // middle.
    for (int cell : {42, 43, 44, 51})
        EXPECT_EQ(tiles.colorIndexBoard()[static_cast<size_t>(cell)], 3);
    EXPECT_EQ(view.Count("show"), 4u);
    EXPECT_EQ(view.Count("small"), 0u);
}

TEST_F(Board, TileChangedReachesSubscribersInOrder) {
    std::vector<std::string> calls;
    // The handle from Add is kept because Remove needs it to find this subscriber.
    auto a = tiles.OnTileChanged.Add([&](IBoardBlock& b, int r, int c, int n) {
        calls.push_back("a " + std::to_string(b.BlockType()) + " " + std::to_string(r) + " " +
                        std::to_string(c) + " " + std::to_string(n));
    });
    tiles.OnTileChanged.Add([&](IBoardBlock&, int, int, int) { calls.push_back("b"); });
    SimpleBlock block(Block2x2);
    tiles.OnTilesChanged(block, 3, 4, 1);
    tiles.OnTileChanged.Remove(a);
    tiles.OnTilesChanged(block, 3, 4, 1);
    // The first notification reaches a and then b, the second only b.
    EXPECT_EQ(calls, (std::vector<std::string>{"a 9 3 4 1", "b", "b"}));
}

TEST_F(Board, DropPreviewUsesThePreviewBoardAndHighlightsOncePerPosition) {
    load(
        "######.."
        "........"
        "........"
        "........"
        "........"
        "........"
        "........"
        "........");
    // A copy and not a reference, since comparing the board with itself would prove nothing.
    const auto before = tiles.logicBoard();
    SimpleBlock pair(Block2x1_2, 1);
    EXPECT_TRUE(tiles.CheckFulfilledLines(pair, 0, 6));
    EXPECT_EQ(tiles.logicBoard(), before);
    EXPECT_EQ(tiles.fakeBoard()[6], 1);
    EXPECT_EQ(tiles.FilledRows(), std::vector<int>{0});
    EXPECT_TRUE(tiles.CheckFulfilledLines(pair, 0, 6));  // same spot: no new highlight
    EXPECT_EQ(view.Count("highlight"), 1u);
    EXPECT_EQ(view.Log.back(), "highlight 0,6 rows 1 cols 0");
    // False here means that no line would be completed, not that the block does not fit, so the
    // highlight still moves to the new position.
    EXPECT_FALSE(tiles.CheckFulfilledLines(pair, 1, 0));  // fits, completes nothing
    EXPECT_EQ(view.Count("highlight"), 2u);
    EXPECT_FALSE(tiles.CheckFulfilledLines(pair, 0, 0));  // does not fit
    EXPECT_EQ(view.Log.back(), "unhighlight");
    // -1 is no valid row or column, so the remembered position cannot match a later drop on the
    // board.
    EXPECT_EQ(tiles.OldRow(), -1);
    EXPECT_EQ(tiles.OldCol(), -1);
    EXPECT_TRUE(tiles.FilledRows().empty());
    EXPECT_TRUE(tiles.CheckFulfilledLines(pair, 0, 6));  // highlighted again after a failure
    EXPECT_EQ(view.Count("highlight"), 3u);
}

TEST_F(Board, SavingAndLoadingReproduceTheColoursAndRebuildTheLogicBoard) {
    std::vector<std::vector<int>> colors(8, std::vector<int>(8, -1));
    colors[0][0] = 0;
    colors[3][5] = 5;
    colors[7][7] = 2;
    colors[4][4] = -3;  // damaged negative value: empty, kept as written
    tiles.SetupTutorialBoard(colors);
    tiles.OnTutorialEnd();
    ZUserData::GameData data;
    tiles.OnSaving(data);
    ASSERT_TRUE(data.Grid.has_value());
    ASSERT_EQ(data.Grid->Cells.size(), 8u);
    EXPECT_EQ(data.Grid->Cells[3].Cells[5].ColorIndex, 5);
    EXPECT_EQ(data.Grid->Cells[4].Cells[4].ColorIndex, -3);

    TileController restored(scheduler, &view);
    // Both boards report to the same view, so the log is emptied to count the effects of the load
    // alone.
    view.Log.clear();
    restored.OnLoadGameData(data);
    EXPECT_EQ(restored.colorIndexBoard(), tiles.colorIndexBoard());
    // The sign of the stored colour decides whether a cell is filled: 0 is a real colour, while -1
    // and -3 both mean empty.
    EXPECT_EQ(restored.logicBoard(), tiles.logicBoard());
    EXPECT_EQ(restored.logicBoard()[4 * 8 + 4], 0);
    EXPECT_EQ(view.Count("small"), 3u);  // each restored filled cell with the small effect
}

TEST_F(Board, ASaveWhileClearedCellsAwaitTheirDelayedClearStoresThemEmpty) {
    load(
        "#######."
        "........"
        "........"
        "........"
        "........"
        "........"
        "........"
        "#.......");
    SimpleBlock single(Block1x1, 5);
    int lines = 0;
    tiles.PutBlockAt(single, 0, 7, lines);
    tiles.EnableSpriteAt(single, 0, 7);
    scheduler.Advance(0.05, 0.05);  // the row still shows: its clear runs at 0.15 s
    // The colour board still shows the cleared row. Copying it unchanged into the save would bring
    // those cells back as filled, because loading derives the logic board from the colours.
    ASSERT_GE(tiles.colorIndexBoard()[3], 0);
    ZUserData::GameData data;
    tiles.OnSaving(data);
    for (int c = 0; c < 8; ++c)
        EXPECT_LT(data.Grid->Cells[0].Cells[static_cast<size_t>(c)].ColorIndex, 0) << c;
    EXPECT_GE(data.Grid->Cells[7].Cells[0].ColorIndex, 0);  // an untouched cell is kept

    TileController restored(scheduler, &view);
    restored.OnLoadGameData(data);
    EXPECT_EQ(std::count(restored.logicBoard().begin(), restored.logicBoard().end(), 1), 1);
}

TEST_F(Board, IncompleteSavedBoardRestoresWhatItHasAndLogs) {
    Engine::LogCapture capture;
    ZUserData::GameData data;
    data.Grid = ZUserData::Board{};
    // Row 0 has no cells and row 1 gets two, so only cells 8 and 9 can be restored; the six absent
    // rows stay empty.
    data.Grid->Cells.resize(2);
    data.Grid->Cells[1].Cells = {{4}, {4}};
    tiles.OnLoadGameData(data);
    EXPECT_EQ(tiles.logicBoard()[8], 1);
    EXPECT_EQ(tiles.logicBoard()[9], 1);
    EXPECT_EQ(filledCount(), 2);
    // One warning covers the whole load, not one for each missing row or cell.
    EXPECT_EQ(capture.Count(Engine::LogLevel::Warning), 1u);

    // Loading data without a board must also remove what the previous load left.
    tiles.OnLoadGameData(ZUserData::GameData{});  // no board at all
    EXPECT_EQ(filledCount(), 0);
}

TEST_F(Board, TutorialModeLastsUntilItsEndAndSurvivesResets) {
    EXPECT_FALSE(tiles.isTutorial());
    tiles.SetupTutorialBoard(BoardTest::ColorRows(BoardBits::Row0));
    EXPECT_TRUE(tiles.isTutorial());
    // A reset empties the board but keeps the mode; here it takes OnTutorialEnd to leave it.
    tiles.OnReset();
    EXPECT_TRUE(tiles.isTutorial());
    tiles.OnTutorialEnd();
    EXPECT_FALSE(tiles.isTutorial());
}

TEST_F(Board, ResetEmptiesTheBoardButPendingClearsStillRun) {
    load(
        "#######."
        "#......."
        "........"
        "........"
        "........"
        "........"
        "........"
        "........");
    SimpleBlock single(Block1x1, 1);
    int lines = 0;
    // Completes row 0, so eight clears are pending when the reset comes.
    tiles.PutBlockAt(single, 0, 7, lines);
    tiles.OnReset();
    EXPECT_EQ(filledCount(), 0);
    EXPECT_EQ(tiles.colorIndexBoard()[8], -1);
    view.Log.clear();
    scheduler.Advance(0.2, 0.05);
    // The reset does not cancel the timers: the eight hides of the row still arrive on a board
    // that is already empty.
    EXPECT_EQ(view.Count("hide"), 8u);
}

TEST_F(Board, GameOverClearRemovesCellsInThreeShuffledWaves) {
    Engine::Random random(99);
    tiles.SetRandom(random);
    load("##########......................................................");
    tiles.removeAllCellsAtGameOver();
    EXPECT_EQ(filledCount(), 10);  // the logic board is left to the reset
    // Returns a running total, since the log is not emptied between calls. The four calls below
    // stop at 0.09, 0.11, 0.16 and 0.21 s.
    auto hiddenAfter = [&](double seconds) {
        scheduler.Advance(seconds, 0.01);
        return view.Count("hide");
    };
    EXPECT_EQ(hiddenAfter(0.09), 0u);
    // The totals follow n/3, 2n/3 and n rounded down, which is 3, 6 and 10 for ten cells, so the
    // last wave takes the remainder.
    EXPECT_EQ(hiddenAfter(0.02), 3u);   // 0.1 s
    EXPECT_EQ(hiddenAfter(0.05), 6u);   // 0.15 s
    EXPECT_EQ(hiddenAfter(0.05), 10u);  // 0.2 s
    EXPECT_EQ(view.Count("big"), 10u);
}

TEST_F(Board, GameOverWaveOrderIsAUniformShuffle) {
    // Which cell vanishes in the first wave: with 3 cells the first wave holds one cell, each
    // equally likely.
    Engine::Random random(5);
    tiles.SetRandom(random);
    std::map<std::string, int> first;
    for (int i = 0; i < 3000; ++i) {
        load("###.............................................................");
        tiles.removeAllCellsAtGameOver();
        // A single step of 0.11 s reaches the first wave but not the second one at 0.15 s.
        scheduler.Advance(0.11, 0.11);
        ASSERT_EQ(view.Count("hide"), 1u);
        ++first[view.Log[0]];
        // Runs the other two waves now, since clears left pending would turn up in the next
        // round's log.
        scheduler.Advance(0.2, 0.1);
    }
    ASSERT_EQ(first.size(), 3u);
    // Over 3000 rounds each cell is expected 1000 times with a standard deviation of about 26, so
    // the margin of 110 is more than four deviations.
    for (const auto& [cell, n] : first)
        EXPECT_NEAR(n, 1000, 110) << cell;
}

TEST_F(Board, GameOverWithFewerThanThreeCellsHasNoFirstWave) {
    load("##..............................................................");
    tiles.removeAllCellsAtGameOver();
    // With two cells the first wave gets 2/3, rounded down to 0. After the second wave 4/3 rounds
    // down to 1, and the third takes the rest.
    scheduler.Advance(0.12, 0.01);
    EXPECT_EQ(view.Count("hide"), 0u);
    scheduler.Advance(0.04, 0.01);
    EXPECT_EQ(view.Count("hide"), 1u);
    scheduler.Advance(0.05, 0.01);
    EXPECT_EQ(view.Count("hide"), 2u);
}

TEST_F(Board, RandomColoursComeFromThePool) {
    Engine::Random random(11);
    tiles.SetRandom(random);
    std::map<int, int> counts;
    const int draws = 110000;
    for (int i = 0; i < draws; ++i)
        ++counts[tiles.GetRandomColorIndex()];
    ASSERT_EQ(counts.size(), 6u);
    EXPECT_EQ(counts.begin()->first, 0);
    EXPECT_EQ(counts.rbegin()->first, 5);
    // Colour 1 comes up half as often as the others. One share for it and two for each of the
    // other five make 11 shares, so 110000 draws give 10000 a share.
    EXPECT_NEAR(counts[1], 10000, 500);
    for (int c : {0, 2, 3, 4, 5})
        EXPECT_NEAR(counts[c], 20000, 700) << c;
}

TEST_F(Board, DestroyingTheBoardCancelsItsPendingClears) {
    {
        TileController doomed(scheduler, &view);
        // Row 0 without cell 7, so that the placement below completes the row and leaves clears
        // pending.
        BoardTest::Load(doomed, BoardBits::Row0 & ~BoardBits::Bit(7));
        SimpleBlock single(Block1x1);
        int lines = 0;
        doomed.PutBlockAt(single, 0, 7, lines);
        EXPECT_GT(scheduler.RunningCount(), 0u);
    }
    EXPECT_EQ(scheduler.RunningCount(), 0u);
    // Going past the clear delay shows that nothing still calls into the destroyed board.
    scheduler.Advance(0.3);
}

}  // namespace
