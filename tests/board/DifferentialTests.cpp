// The fast scans and hint search against the plain formulation, on thousands of random boards:
// the same anchors in the same order, the same totals bit for bit, the same recorded placements
// and the same shown hint for the same random draws.
#include <gtest/gtest.h>

#include <bit>
#include <cstring>

#include "BoardTestSupport.h"
#include "board/HintSearch.h"
#include "reference/Baselines.h"
#include "reference/HardBoards.h"

namespace {

using BoardBits::Mask;
using BoardTest::CellsFromMask;
using BoardTest::RandomBoard;

std::vector<int> anchorsOf(Mask m) {
    std::vector<int> out;
    for (; m; m &= m - 1)
        out.push_back(std::countr_zero(m));
    return out;
}

uint32_t bitsOf(float f) {
    uint32_t u;
    std::memcpy(&u, &f, sizeof u);
    return u;
}

TEST(Differential, AvailabilityScansMatchTheReferenceOnRandomBoards) {
    Engine::Random random(20261222);
    Engine::Scheduler scheduler;
    TileController tiles(scheduler);
    for (int round = 0; round < 3000; ++round) {
        const Mask board = RandomBoard(random, random.Range(0.0f, 1.0f), round % 10 == 0);
        BoardTest::Load(tiles, board);
        const Reference::Cells cells = CellsFromMask(board);
        for (int type = 0; type < BlockCount; ++type) {
            SimpleBlock block(type);
            const std::vector<int> expected = Reference::GetAvailableIndexes(cells, type);
            ASSERT_EQ(anchorsOf(tiles.AvailableAnchors(type)), expected) << "type " << type;
            ASSERT_EQ(tiles.CanPutBlockOnBoard(block), Reference::CanPutBlockOnBoard(cells, type));
            const std::vector<Float2> positions = tiles.GetAvailableIndexes(block);
            ASSERT_EQ(positions.size(), expected.size());
            for (size_t i = 0; i < positions.size(); ++i) {
                EXPECT_EQ(positions[i].x, static_cast<float>(expected[i] / 8));
                EXPECT_EQ(positions[i].y, static_cast<float>(expected[i] % 8));
            }
        }
    }
}

TEST(Differential, ScratchBoardOperationsMatchTheReference) {
    Engine::Random random(7);
    for (int round = 0; round < 2000; ++round) {
        const Mask board = RandomBoard(random, random.Range(0.1f, 0.9f), round % 7 == 0);
        HintSearch fast;
        Reference::HintBoard slow;
        fast.Setup(board);
        slow.fakeBoard_Setup(CellsFromMask(board));
        const int type = random.Range(0, BlockCount);
        std::array<int, 64> a{}, b{};
        ASSERT_EQ(fast.GetAvailableIndexes(type, a),
                  (slow.fakeBoard_GetAvailableIndexes(type, b), slow.availableIndexesCounter));
        EXPECT_EQ(a, b);
        const auto& fastSlots = fast.GetEmptySlots();
        const auto& slowSlots = slow.fakeBoard_GetEmptySlots();
        EXPECT_EQ(fastSlots, slowSlots);
        int slotCount = 0;
        std::array<int, 64> c{}, d{};
        fast.GetAvailableIndexesBySlot(type, fastSlots, c);
        slow.fakeBoard_GetAvailableIndexesBySlot(type, slowSlots, d, slotCount);
        EXPECT_EQ(fast.AvailableIndexesCounterForSlots(), slotCount);
        EXPECT_EQ(c, d);
        if (slow.availableIndexesCounter > 0) {
            const int anchor =
                b[static_cast<size_t>(random.Range(0, slow.availableIndexesCounter))];
            int fastLines = -1, slowLines = -1;
            fast.PutBlockAt(type, anchor, fastLines);
            slow.fakeBoard_PutBlockAt(type, anchor, slowLines);
            EXPECT_EQ(fastLines, slowLines);
            EXPECT_EQ(CellsFromMask(fast.Board()), slow._hints_fakeCells);
            EXPECT_EQ(fast.FilledRows(), slow.filledRows);
            EXPECT_EQ(fast.FilledColumns(), slow.filledColumns);
        }
    }
}

void expectSameResult(const HintSearch::Result& fast, const Reference::HintBoard::Result& slow,
                      const std::string& where) {
    ASSERT_EQ(fast.Kind == HintSearch::Outcome::Roomy, slow.Roomy) << where;
    ASSERT_EQ(fast.Kind == HintSearch::Outcome::InvalidCount, slow.InvalidCount) << where;
    ASSERT_EQ(fast.Sets.size(), slow.Sets.size()) << where;
    for (size_t i = 0; i < fast.Sets.size(); ++i) {
        ASSERT_EQ(bitsOf(fast.Sets[i].QValue), bitsOf(slow.Sets[i].QValue))
            << where << " order " << i << ": " << fast.Sets[i].QValue << " vs "
            << slow.Sets[i].QValue;
        ASSERT_EQ(fast.Sets[i].Hints, slow.Sets[i].Hints) << where << " order " << i;
    }
    ASSERT_EQ(fast.Chosen.has_value(), slow.Chosen.has_value()) << where;
    if (fast.Chosen) {
        ASSERT_EQ(*fast.Chosen, *slow.Chosen) << where;
    }
}

std::vector<int> randomBlocks(Engine::Random& random, int count) {
    // Small shapes more often: they give the deepest searches and the most ties.
    std::vector<int> blocks;
    for (int i = 0; i < count; ++i)
        blocks.push_back(
            random.Range(0, 4) == 0
                ? random.Range(0, BlockCount)
                : std::array{0, 1, 5, 9, 10, 13, 22}[static_cast<size_t>(random.Range(0, 7))]);
    if (count >= 2 && random.Range(0, 4) == 0)
        blocks[1] = blocks[0];  // repeated shapes
    return blocks;
}

// The searches under test beside the oracle: the fast one and the two measured baselines. Each
// keeps its own empty-cell list and its own draws, as one board object would.
struct Searchers {
    explicit Searchers(uint64_t seed)
        : FastDraws(seed), MaskDraws(seed), PortDraws(seed), OracleDraws(seed) {}
    HintSearch Fast;
    HintSearch::Result FastResult;  // kept from search to search, as a caller reusing it would
    Baseline::MaskSearch Mask;
    Baseline::PortedSearch Port;
    Reference::HintBoard Oracle;
    Engine::Random FastDraws, MaskDraws, PortDraws, OracleDraws;

    // Runs all four on one board; every one must give the oracle's result with as many draws.
    void Check(BoardBits::Mask board, const std::vector<int>& blocks, HintType type,
               std::string where) {
        where += " (board " + std::to_string(board) + ", type " +
                 std::to_string(static_cast<int>(type)) + ", blocks";
        for (int b : blocks)
            where += " " + std::to_string(b);
        where += ")";
        const Reference::Cells cells = CellsFromMask(board);
        const auto expected = Oracle.SearchNow(cells, blocks, type, OracleDraws);
        Fast.SearchInto(board, blocks, type, FastDraws, FastResult);
        expectSameResult(FastResult, expected, where);
        expectSameResult(Mask.SearchNow(board, blocks, type, MaskDraws), expected,
                         where + " (mask search)");
        expectSameResult(Port.SearchNow(cells, blocks, type, PortDraws), expected,
                         where + " (ported search)");
        if (::testing::Test::HasFatalFailure())
            return;
        const uint64_t next = OracleDraws.NextBits();
        ASSERT_EQ(FastDraws.NextBits(), next) << where;
        ASSERT_EQ(MaskDraws.NextBits(), next) << where << " (mask search)";
        ASSERT_EQ(PortDraws.NextBits(), next) << where << " (ported search)";
    }
};

// Runs the same sequence of searches on one instance of each: the empty-cell list carries over
// from search to search, so later searches see the history of earlier ones.
void runSequence(uint64_t seed, int searches, float minDensity, float maxDensity) {
    Engine::Random boards(seed);
    Searchers searchers(seed * 31 + 1);
    for (int s = 0; s < searches; ++s) {
        const Mask board = RandomBoard(boards, boards.Range(minDensity, maxDensity), s % 9 == 0);
        const int count = boards.Range(0, 12) == 0 ? boards.Range(0, 5) : boards.Range(1, 4);
        const std::vector<int> blocks = randomBlocks(boards, count);
        const HintType type = static_cast<HintType>(boards.Range(0, 4));
        searchers.Check(board, blocks, type,
                        "seed " + std::to_string(seed) + " search " + std::to_string(s));
        if (::testing::Test::HasFatalFailure())
            return;
    }
}

// Row 3 is full, so a first block clears it wherever it goes: at (5,2) the T also completes column
// 2. Column 3 had three separate gaps; with row 3 emptied and the T's cell at (6,3) they leave one
// run of three, which the L at (2,3) fills for one more line.
const char* const kRowThreeFull =
    "..###..#"
    ".###..##"
    ".##...#."
    "########"
    "..#.####"
    "#..#.###"
    ".#...###"
    ".#.##.##";

// The long bar fits nowhere; the corner at (0,4) completes row 0 and column 2. With column 2
// emptied and the corner's cell at (1,5), row 1's three gaps become one run of three, which the L
// placed third at (0,1) fills.
const char* const kCornerOpensColumn =
    "####..##"
    "#.#.#.##"
    ".#######"
    "###.##.#"
    "#.####.."
    ".##...#."
    ".##..###"
    "####.###";

// Column 7 is full and the big corner fits nowhere, so the first single cell clears the column
// wherever it goes, even off row 2, the only line short enough for the two cells together. The
// corner first, then the cells at (3,5) and (7,1), is the best of that order.
const char* const kColumnSevenFull =
    "...##..#"
    "..#....#"
    "..######"
    ".#.##.##"
    "....##.#"
    ".#.#...#"
    ".##.#.##"
    "#.#..#.#";

TEST(Differential, ClearingByAnEarlierBlockCanOpenALineForALaterOne) {
    struct Case {
        const char* Board;
        std::vector<int> Blocks;
        HintType Type;
    };
    const Case cases[] = {
        {kRowThreeFull, {Block2x3T_4, Block3x2L_1}, HintType::Puttable_Combos_WellArranged},
        {kRowThreeFull, {Block2x3T_4, Block3x2L_1}, HintType::Puttable_WellArranged_Combos},
        {kRowThreeFull, {Block1x1, Block2x3T_4, Block3x2L_1}, HintType::Puttable_Combos},
        {kCornerOpensColumn,
         {Block2x2L_1, Block4x1_1, Block3x2L_4},
         HintType::Puttable_WellArranged_Combos},
        {kCornerOpensColumn, {Block4x1_1, Block2x2L_1, Block3x2L_4}, HintType::Puttable_Combos},
        {kColumnSevenFull,
         {Block1x1, Block3x3L_2, Block1x1},
         HintType::Puttable_WellArranged_Combos},
    };
    for (const Case& c : cases) {
        const Mask board = BoardTest::MaskFromText(c.Board);
        Engine::Random fastDraws(1), slowDraws(1);
        HintSearch fast;
        Reference::HintBoard slow;
        expectSameResult(fast.SearchNow(board, c.Blocks, c.Type, fastDraws),
                         slow.SearchNow(CellsFromMask(board), c.Blocks, c.Type, slowDraws),
                         std::string(c.Board).substr(0, 8) + " type " +
                             std::to_string(static_cast<int>(c.Type)));
    }
    // The winning pair on the first board: the T at (5,2), then the L at (2,3) on column 3.
    Engine::Random draws(1);
    HintSearch search;
    const auto result =
        search.SearchNow(BoardTest::MaskFromText(kRowThreeFull), {Block2x3T_4, Block3x2L_1},
                         HintType::Puttable_Combos_WellArranged, draws);
    ASSERT_EQ(result.Sets.size(), 2u);
    EXPECT_EQ(result.Sets[0].Hints,
              (std::vector<HintData>{{Block2x3T_4, 5 * 8 + 2}, {Block3x2L_1, 2 * 8 + 3}}));
}

TEST(Differential, HintSearchMatchesTheReferenceOnCrowdedBoards) {
    for (uint64_t seed = 1; seed <= 30; ++seed) {
        runSequence(seed, 40, 0.45f, 0.85f);
        if (HasFatalFailure())
            return;
    }
}

TEST(Differential, HintSearchMatchesTheReferenceOnSparseAndFullBoards) {
    for (uint64_t seed = 100; seed <= 105; ++seed) {
        runSequence(seed, 60, 0.2f, 1.0f);
        if (HasFatalFailure())
            return;
    }
}

// An open board that just passes the crowding test: cells are filled at random, never completing
// a line, until a 2 by 2 square fits in at most 20 places. Such boards leave the most placements
// in play, so the search leans hardest on its bounds and on the totals it starts from.
Mask boardAtTheCrowdingLimit(Engine::Random& random) {
    Mask board = RandomBoard(random, random.Range(0.1f, 0.3f));
    while (std::popcount(BoardBits::Fits(board, Block2x2)) > HintSearch::DefaultEmptySlotCount) {
        Mask next = board | BoardBits::Bit(random.Range(0, 64));
        Mask cleared = next;
        if (BoardBits::ClearFullLines(cleared) == 0)
            board = next;
    }
    return board;
}

TEST(Differential, ThreeBlockSearchMatchesTheReferenceAtTheCrowdingLimit) {
    Engine::Random boards(777);
    Searchers searchers(3);
    for (int s = 0; s < 8; ++s) {
        const Mask board = boardAtTheCrowdingLimit(boards);
        std::vector<int> blocks;
        for (int i = 0; i < 3; ++i)
            blocks.push_back(
                std::array{0, 1, 2, 5, 6, 10, 13}[static_cast<size_t>(boards.Range(0, 7))]);
        const HintType type = static_cast<HintType>((s + 1) % 4);
        searchers.Check(board, blocks, type, "search " + std::to_string(s));
        if (HasFatalFailure())
            return;
    }
}

// The slowest boards the climber found, the ones the benchmark measures. Each is held to the
// oracle under one table (the oracle needs seconds per open board in a debug build) and to the
// plain search over masks, itself held to the oracle above, under all four.
TEST(Differential, HardBoardsMatchTheReference) {
    Searchers searchers(11);
    Engine::Random fastDraws(12), maskDraws(12);
    const auto& cases = HardBoards::HintCases();
    for (size_t i = 0; i < cases.size(); ++i) {
        const HardBoards::Case& c = cases[i];
        const Mask board = HardBoards::MaskOf(c.Board);
        searchers.Check(board, c.Blocks, static_cast<HintType>(i % 4), c.Name);
        if (HasFatalFailure())
            return;
        for (int type = 0; type < 4; ++type) {
            const auto expected =
                searchers.Mask.SearchNow(board, c.Blocks, static_cast<HintType>(type), maskDraws);
            const auto fast =
                searchers.Fast.SearchNow(board, c.Blocks, static_cast<HintType>(type), fastDraws);
            const std::string where = std::string(c.Name) + ", type " + std::to_string(type);
            ASSERT_EQ(fast.Sets.size(), expected.Sets.size()) << where;
            for (size_t o = 0; o < fast.Sets.size(); ++o) {
                ASSERT_EQ(bitsOf(fast.Sets[o].QValue), bitsOf(expected.Sets[o].QValue))
                    << where << " order " << o;
                ASSERT_EQ(fast.Sets[o].Hints, expected.Sets[o].Hints) << where << " order " << o;
            }
            ASSERT_EQ(fast.Chosen, expected.Chosen) << where;
            ASSERT_EQ(fastDraws.NextBits(), maskDraws.NextBits()) << where;
        }
    }
}

TEST(Differential, OneBlockTiesDrawTheSameWay) {
    // Single blocks: under the plain profile every placement ties, under the others those that
    // clear as many lines and leave as many two-cell places, and always the repeated listings of
    // cell 0; the kept anchor depends on every 1-in-5 draw.
    for (int type = 0; type < 4; ++type)
        for (uint64_t seed = 500; seed < 520; ++seed) {
            Engine::Random boards(seed);
            Searchers searchers(seed);
            for (int s = 0; s < 40; ++s) {
                Mask board = RandomBoard(boards, boards.Range(0.5f, 0.8f));
                if (s % 2 == 0)
                    board &= ~Mask{1};  // cell 0 free: it is listed once per unnamed entry
                const std::vector<int> blocks{
                    std::array{0, 1, 5, 10, 13}[static_cast<size_t>(boards.Range(0, 5))]};
                searchers.Check(board, blocks, static_cast<HintType>(type),
                                "seed " + std::to_string(seed) + " search " + std::to_string(s));
                if (HasFatalFailure())
                    return;
            }
        }
}

}  // namespace

namespace {

// The board's own routine, frame by frame, shows what the reference search chooses for the same
// draws, search after search on the same board object.
TEST(Differential, BoardRoutineShowsTheReferenceChoice) {
    Engine::Random boards(4242);
    Engine::Scheduler scheduler;
    TileController tiles(scheduler);
    tiles.Init();
    Engine::Random boardDraws(99), referenceDraws(99);
    tiles.SetRandom(boardDraws);
    Reference::HintBoard reference;
    BoardTest::RecordingOverlay overlay;
    int shown = 0;
    for (int s = 0; s < 300; ++s) {
        const Mask board = RandomBoard(boards, boards.Range(0.5f, 0.85f));
        BoardTest::Load(tiles, board);
        const std::vector<int> blocks = randomBlocks(boards, boards.Range(1, 4));
        const HintType type = static_cast<HintType>(boards.Range(0, 4));
        overlay.Calls.clear();
        tiles.ShowHintIfAvailable(blocks, &overlay, type);
        for (int f = 0; f < 4; ++f)
            scheduler.Step(1.0 / 60);
        ASSERT_FALSE(tiles.IsHintSearchRunning());
        const auto expected =
            reference.SearchNow(CellsFromMask(board), blocks, type, referenceDraws);
        std::vector<Float2> cells;
        if (expected.Chosen && expected.Chosen->BoardIndex >= 0)
            cells = tiles.getIndexesFor(expected.Chosen->BlockType, expected.Chosen->BoardIndex);
        ASSERT_EQ(overlay.ShownHint(), cells) << "search " << s;
        shown += !cells.empty();
    }
    EXPECT_GT(shown, 100);  // most of these boards are crowded enough for a hint
}

}  // namespace
