/*
 * Checks which positions of the 8 by 8 board a shape fits, on the live board and on the scratch
 * board that the fakeBoard_ calls work on. A test usually loads a board drawn as text, calls
 * fakeBoard_Setup if it needs the scratch copy, and then queries. The scratch copy has to be set
 * up again after each load. Scans given a modifiable block also rewrite the controller's drop
 * targets, while scans of const blocks leave them alone. The last two tests compare the shape
 * table and the bit helpers with plain cell-by-cell counting.
 */
#include <gtest/gtest.h>

#include "BoardTestSupport.h"

namespace {

using BoardTest::MaskFromText;

// Gives each test a controller of its own, already initialised, so boards, drop targets and the
// slot list do not carry over between tests.
class Availability : public ::testing::Test {
protected:
    Availability() : tiles(scheduler) { tiles.Init(); }
    // Must stay declared before tiles, which is constructed from it: members are built in
    // declaration order, whatever the initializer list says.
    Engine::Scheduler scheduler;
    TileController tiles;
};

TEST_F(Availability, EmptyBoardFitsEveryShapeInEveryPositionOfItsBox) {
    for (int t = 0; t < BlockCount; ++t) {
        SimpleBlock block(t);
        EXPECT_TRUE(tiles.CanPutBlockOnBoard(block));
        // A box of height H has 8 - H + 1 possible top rows, and the width works the same way. A 1
        // by 5 bar gives 8 * 4 = 32 and the 3 by 3 square 6 * 6 = 36, the figures checked again
        // below.
        const size_t expected = static_cast<size_t>((9 - block.Height()) * (9 - block.Width()));
        EXPECT_EQ(tiles.GetAvailableIndexes(block).size(), expected) << "type " << t;
    }
    EXPECT_EQ(tiles.GetAvailableIndexes(SimpleBlock(Block1x1)).size(), 64u);
    EXPECT_EQ(tiles.GetAvailableIndexes(SimpleBlock(Block5x1_2)).size(), 32u);
    EXPECT_EQ(tiles.GetAvailableIndexes(SimpleBlock(Block3x3)).size(), 36u);
}

TEST_F(Availability, FullBoardFitsNothing) {
    // The values are colour indexes, so 0 is a filled cell; an empty one would be -1.
    tiles.SetupTutorialBoard(std::vector<std::vector<int>>(8, std::vector<int>(8, 0)));
    for (int t = 0; t < BlockCount; ++t) {
        EXPECT_FALSE(tiles.CanPutBlockOnBoard(SimpleBlock(t))) << t;
        EXPECT_TRUE(tiles.GetAvailableIndexes(SimpleBlock(t)).empty()) << t;
    }
}

TEST_F(Availability, PositionsComeInRowMajorOrder) {
    BoardTest::Load(tiles, MaskFromText("########"
                                        "##.##.##"
                                        "########"
                                        "#.######"
                                        "########"
                                        "######.#"
                                        "########"
                                        "#######."));
    // Positions are row first, then column: {1, 2} is the third cell of the second row. This
    // differs from a block size, where x is the width.
    EXPECT_EQ(tiles.GetAvailableIndexes(SimpleBlock(Block1x1)),
              (std::vector<Float2>{{1, 2}, {1, 5}, {3, 1}, {5, 6}, {7, 7}}));
    // The five holes do not touch, so even a two-cell bar finds no place.
    EXPECT_FALSE(tiles.CanPutBlockOnBoard(SimpleBlock(Block2x1_2)));
}

TEST_F(Availability, ShapeWithEmptyTopLeftFitsWithItsAnchorOnAFilledCell) {
    // Block2x2L_4 (01/11) fits only at (5,3): the anchor cell (5,3) is filled.
    BoardTest::Load(tiles, MaskFromText("########"
                                        "########"
                                        "########"
                                        "########"
                                        "########"
                                        "####.###"
                                        "###..###"
                                        "########"));
    // Anchored at (5, 3) the shape covers (5, 4), (6, 3) and (6, 4), exactly the three open cells.
    // Its empty top left entry lies over the filled anchor.
    SimpleBlock l4(Block2x2L_4);
    EXPECT_EQ(tiles.GetAvailableIndexes(l4), (std::vector<Float2>{{5, 3}}));

    // On the scratch board the full search finds it; a search over the empty-cell list alone
    // would not, because that list names only empty cells.
    tiles.fakeBoard_Setup();
    std::array<int, 64> indexes{};
    // Zero is a valid cell index, so -1 marks the entries that the search has not written.
    indexes.fill(-1);
    tiles.fakeBoard_GetAvailableIndexes(Block2x2L_4, indexes);
    EXPECT_EQ(tiles.availableIndexesCounter(), 1);
    // Scratch positions are single indexes, row * 8 + column, here 43.
    EXPECT_EQ(indexes[0], 5 * 8 + 3);
    // This is a property of the shape, not of the board: Block2x2L_4 has a gap in its top left
    // entry and Block2x2L_3 a cell.
    EXPECT_TRUE(tiles.fakeBoard_haveEmptyCellAtTopLeft(Block2x2L_4));
    EXPECT_FALSE(tiles.fakeBoard_haveEmptyCellAtTopLeft(Block2x2L_3));
}

TEST_F(Availability, ScansLeaveTheTargetsOfTheirLastProbe) {
    // After a scan the drop targets describe its last probe, not an earlier drag test: the first
    // fitting position for the fit test, (7, 7) for the full list, nothing when that probe fails.
    const char* kBottomRowOpen =
        "########"
        "########"
        "########"
        "########"
        "########"
        "########"
        "########"
        "..#.....";
    struct Case {
        const char* Board;
        int Type;
        bool FullList;
        // Expected drop targets as row and column, in the order the controller lists them; empty
        // when the last probe fails.
        std::vector<Float2> Targets;
    };
    // The full list ends at (7, 7) whatever it found before. Block3x1_2 fits at (7, 3), (7, 4) and
    // (7, 5) of the open bottom row, yet its last probe sticks out of the board and leaves no
    // targets. The fit test stops at its first success, (7, 0) for Block2x1_2.
    const Case cases[] = {
        {"", Block2x2, false, {{0, 0}, {0, 1}, {1, 0}, {1, 1}}},
        {kBottomRowOpen, Block2x1_2, false, {{7, 0}, {7, 1}}},
        {kBottomRowOpen, Block3x3, false, {}},
        {"", Block1x1, true, {{7, 7}}},
        {kBottomRowOpen, Block3x1_2, true, {}},
        {"", Block2x2, true, {}},
    };
    for (const Case& c : cases) {
        // An empty text sets no bits and so gives an empty board.
        BoardTest::Load(tiles, MaskFromText(c.Board));
        SimpleBlock dragged(Block1x1);
        // Leaves a target at (7, 5), open on both boards, so that stale targets would show if a
        // scan failed to replace them.
        ASSERT_TRUE(tiles.CanPutBlockAt(dragged, 7, 5));
        // Deliberately a non-const variable: a const block or a temporary would take the path that
        // leaves the targets untouched.
        SimpleBlock scanned(c.Type);
        if (c.FullList)
            tiles.GetAvailableIndexes(scanned);
        else
            tiles.CanPutBlockOnBoard(scanned);
        EXPECT_EQ(tiles.GetDroppableCells(), c.Targets) << "type " << c.Type;
        if (!c.Targets.empty()) {
            // Holds because the shapes with targets here all have a cell in their top left entry,
            // which therefore snaps to the first target.
            EXPECT_EQ(scanned.SnapToAt(0, 0), c.Targets[0]) << "type " << c.Type;
        }
    }
}

TEST_F(Availability, ScansOfConstBlocksLeaveTheDropTargetsAlone) {
    SimpleBlock block(Block2x2, 1);
    ASSERT_TRUE(tiles.CanPutBlockAt(block, 3, 3));
    // A copy, so the comparison below is with the state from before the scans.
    const std::vector<Float2> targets = tiles.GetDroppableCells();
    // A temporary cannot bind to a non-const reference, so both scans here go through the const
    // path.
    EXPECT_TRUE(tiles.CanPutBlockOnBoard(SimpleBlock(Block3x3)));
    tiles.GetAvailableIndexes(SimpleBlock(Block1x1));
    EXPECT_EQ(tiles.GetDroppableCells(), targets);
    // The block still remembers its own probe at (3, 3): entry (1, 1) lands one row and one column
    // further on.
    EXPECT_EQ(block.SnapToAt(1, 1), (Float2{4, 4}));
}

// Entry i of the list becomes i when fakeBoard_Setup sees cell i empty, and it is not taken back
// when the cell fills. Entries start at 0, so a 0 may mean cell 0 or a cell not yet seen empty.
TEST_F(Availability, EmptySlotListRemembersCellsOnceEmpty) {
    BoardTest::Load(
        tiles, MaskFromText("#.......########################################################"));
    tiles.fakeBoard_Setup();
    std::array<int, 64> first = tiles.fakeBoard_GetEmptySlots();
    EXPECT_EQ(first[0], 0);
    EXPECT_EQ(first[1], 1);
    EXPECT_EQ(first[7], 7);
    EXPECT_EQ(first[8], 0);  // never empty yet
    // Cell 1 fills up, cell 8 empties: 1 keeps its entry, 8 gains one.
    BoardTest::Load(
        tiles, MaskFromText("##......#.######################################################"));
    tiles.fakeBoard_Setup();
    const std::array<int, 64>& second = tiles.fakeBoard_GetEmptySlots();
    EXPECT_EQ(second[1], 1);
    EXPECT_EQ(second[9], 9);
    EXPECT_EQ(second[10], 0);
    // The list search tests every entry: entries still 0 name cell 0 again.
    std::array<int, 64> found{};
    int count = 0;
    BoardTest::Load(tiles, MaskFromText(".#######"
                                        "########"
                                        "########"
                                        "########"
                                        "########"
                                        "########"
                                        "########"
                                        "#######."));
    tiles.fakeBoard_Setup();
    tiles.fakeBoard_GetAvailableIndexesBySlot(Block1x1, second, found, count);
    // Entries 1 to 7 and 9 name cells that are filled on this board, so eight of the 64 fail. The
    // other 56 name cell 0 or cell 63, both open, and repeats are counted each time.
    EXPECT_EQ(count, 64 - 9 + 1);  // entry 0 and every entry still holding 0 name cell 0
    EXPECT_EQ(found[0], 0);
}

TEST_F(Availability, ScratchPlacementClearsLinesAndRejectsNegativeAnchors) {
    BoardTest::Load(tiles, MaskFromText("#######."
                                        ".......#"
                                        ".......#"
                                        ".......#"
                                        ".......#"
                                        ".......#"
                                        ".......#"
                                        ".......#"));
    tiles.fakeBoard_Setup();
    // Starts at a value no placement gives, so the 0 below shows that a rejected call writes the
    // count too.
    int lines = -1;
    EXPECT_FALSE(tiles.fakeBoard_PutBlockAt(Block1x1, -1, lines));
    EXPECT_EQ(lines, 0);
    EXPECT_FALSE(tiles.fakeBoard_IsEmptyAt(0, 0));
    // Index 7 is the right end of row 0 and the top of column 7, the one gap in both, so a single
    // cell completes two lines.
    EXPECT_TRUE(tiles.fakeBoard_PutBlockAt(Block1x1, 7, lines));
    EXPECT_EQ(lines, 2);
    for (int i = 0; i < 8; ++i) {
        EXPECT_TRUE(tiles.fakeBoard_IsEmptyAt(0, i));
        EXPECT_TRUE(tiles.fakeBoard_IsEmptyAt(i, 7));
    }
    EXPECT_FALSE(tiles.fakeBoard_IsEmptyAt(-1, 0));
    // Column 8 must be refused by its coordinate: as a plain index, 0 * 8 + 8 would be cell (1,
    // 0), which is empty here.
    EXPECT_FALSE(tiles.fakeBoard_IsEmptyAt(0, 8));
    EXPECT_EQ(tiles.logicBoard()[0], 1);  // the game's board is untouched
    EXPECT_FALSE(tiles.fakeBoard_CanPutBlockAt(Block1x1, 64));
    EXPECT_FALSE(tiles.fakeBoard_CanPutBlockAt(Block1x1, -1));
}

TEST(BoardBits, EveryShapeCoversOneRunOfEachLineItTouches) {
    // The hint search relies on this to rule out lines that cannot be completed.
    for (int t = 0; t < BlockCount; ++t) {
        const BlockMatrix& m = BlockHelper::GetBlockMatrix(t);
        for (int i = 0; i < 5; ++i) {
            int rowRuns = 0, colRuns = 0;
            for (int j = 0; j < 5; ++j) {
                // A run is counted at its first cell, one with no cell before it. Testing j == 0
                // first keeps the index from going below zero.
                rowRuns += m[i][j] == 1 && (j == 0 || m[i][j - 1] == 0);
                colRuns += m[j][i] == 1 && (j == 0 || m[j - 1][i] == 0);
            }
            EXPECT_LE(rowRuns, 1) << "type " << t << " row " << i;
            EXPECT_LE(colRuns, 1) << "type " << t << " column " << i;
        }
    }
}

TEST(BoardBits, LineHelpersAgreeWithCounting) {
    Engine::Random random(3);
    for (int round = 0; round < 500; ++round) {
        // Full lines are kept so that lines without any empty cell are covered as well.
        const BoardBits::Mask m = BoardTest::RandomBoard(random, 0.6f, true);
        const BoardBits::Mask t = BoardBits::Transposed(m);
        for (int r = 0; r < 8; ++r)
            for (int c = 0; c < 8; ++c)
                ASSERT_EQ((m >> (r * 8 + c)) & 1, (t >> (c * 8 + r)) & 1);
        const int cells = random.Range(0, 9);
        // The same limit is passed twice, since the count below holds rows and columns to one
        // limit. The final 2 is the largest number of separate gaps allowed.
        const BoardBits::ShortLines lines = BoardBits::ShortLinesOf(m, cells, cells, 2);
        int expected = 0;
        for (int i = 0; i < 16; ++i) {
            int empty = 0, runs = 0;
            for (int j = 0; j < 8; ++j) {
                const int cell = i < 8 ? i * 8 + j : j * 8 + (i - 8);
                const int prev = i < 8 ? i * 8 + j - 1 : (j - 1) * 8 + (i - 8);
                const bool e = ((m >> cell) & 1) == 0;
                empty += e;
                runs += e && (j == 0 || ((m >> prev) & 1) == 1);
            }
            // A full line has no empty cells and no runs, so it counts under every limit.
            expected += empty <= cells && runs <= 2;
        }
        EXPECT_EQ(lines.Count, expected);
    }
}

}  // namespace
