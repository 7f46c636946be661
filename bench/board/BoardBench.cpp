// Availability scans and hint search, on the 64-bit board and on the reference formulation.
//
//     cmake -S . -B build/board-release -G Ninja -DCMAKE_BUILD_TYPE=Release
//     cmake --build build/board-release --target tolvanis_board_bench
//     build/board-release/bin/tolvanis_board_bench --benchmark_repetitions=5
//         --benchmark_report_aggregates_only=true   (one command line)
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "board/BoardBits.h"
#include "board/HintSearch.h"
#include "board/TileController.h"
#include "reference/ReferenceBoard.h"

namespace {

using BoardBits::Mask;

Mask fromText(const char* text) {
    Mask m = 0;
    int i = 0;
    for (const char* p = text; *p; ++p) {
        if (*p == ' ')
            continue;
        if (*p == '#')
            m |= BoardBits::Bit(i);
        ++i;
    }
    return m;
}

Reference::Cells cellsOf(Mask m) {
    Reference::Cells c{};
    for (int i = 0; i < 64; ++i)
        c[static_cast<size_t>(i)] = (m >> i) & 1 ? 1 : 0;
    return c;
}

// A diagonal lattice: no 2 by 2 square is free, yet 43 cells are, in short runs that small
// blocks fill in many ways.
Mask latticeBoard() {
    Mask m = 0;
    for (int r = 0; r < 8; ++r)
        for (int c = 0; c < 8; ++c)
            if ((r + c) % 3 == 0)
                m |= BoardBits::Bit(r * 8 + c);
    return m;
}

struct BoardCase {
    const char* Name;
    Mask Board;
};

const std::vector<BoardCase>& availabilityBoards() {
    static const std::vector<BoardCase> boards = {
        {"empty", 0},
        {"crowded",
         fromText("##.#..## #..##.#. .##..#.# ##.#.##. ..#.##.# #.##..#. .#..##.# #.#.#..#")},
        {"full", ~Mask{0}},
    };
    return boards;
}

struct HintCase {
    const char* Name;
    Mask Board;
    std::vector<int> Blocks;
};

const std::vector<HintCase>& hintCases() {
    static const std::vector<HintCase> cases = {
        {"1 block, one place",
         fromText("######.# ######.# ######.. ######## ####.### ##.##### "
                  "#.###### ####.###"),
         {Block1x1}},
        {"2 blocks, crowded",
         fromText("#.##.### ##..##.# .##.#..# ##.##.## #..#.##. .##..### "
                  "#..##.#. ##.#.##."),
         {Block2x1_2, Block2x2L_1}},
        {"3 blocks, crowded",
         fromText("#.##.### ##..##.# .##.#..# ##.##.## #..#.##. .##..### "
                  "#..##.#. ##.#.##."),
         {Block1x1, Block2x1_1, Block3x1_2}},
        {"3 blocks, lattice", latticeBoard(), {Block1x1, Block2x1_1, Block2x1_2}},
        // The slowest boards a hill-climbing search over boards and small blocks found: open
        // boards right at the crowding limit (20 places for a 2 by 2 square) with a nearly full
        // line, so that many placements stay in play and some complete lines.
        {"3 blocks, open at the limit A",
         fromText(".#.....# .#.....# .#.....# .#...#.# .#.....# "
                  ".#..#..# .#...... .......#"),
         {Block2x1_1, Block2x1_2, Block1x1}},
        {"3 blocks, open at the limit B",
         fromText("....##.# ....##.# ....##.# .....#.. ...#.#.. "
                  "......#. ....#.## ....#.##"),
         {Block2x1_1, Block1x1, Block3x1_1}},
        {"3 blocks, open at the limit C",
         fromText("#....... ........ .....##. #####..# ......#. "
                  "....#... ..#..... ...#...."),
         {Block2x2L_4, Block2x1_1, Block2x2L_1}},
        // Slowest boards of a longer climb against the search with its probe and replayed
        // totals: two nearly full lines far apart, or long bars that complete a column.
        {"3 blocks, open at the limit D",
         fromText("..##.... ..##.... ..##.... .###.... .#.#.... ...#.... "
                  ".....#.. .#######"),
         {Block3x1_1, Block2x1_1, Block1x1}},
        {"3 blocks, open at the limit E",
         fromText("...#.... ...#.... ...#..#. ......#. ....##.# ....##.# "
                  "....##.# .#.###.#"),
         {Block1x1, Block4x1_1, Block2x1_1}},
        {"3 blocks, open at the limit F",
         fromText("#.....## #....##. ....#### #....... ##....## #....### "
                  "#......# #.....##"),
         {Block2x1_2, Block1x1, Block4x1_2}},
    };
    return cases;
}

void BM_CanPutBlockOnBoard_AllShapes(benchmark::State& state) {
    const BoardCase& board = availabilityBoards()[static_cast<size_t>(state.range(0))];
    Engine::Scheduler scheduler;
    TileController tiles(scheduler);
    std::vector<std::vector<int>> colors(8, std::vector<int>(8, -1));
    for (int i = 0; i < 64; ++i)
        if ((board.Board >> i) & 1)
            colors[static_cast<size_t>(i / 8)][static_cast<size_t>(i % 8)] = 0;
    tiles.SetupTutorialBoard(colors);
    std::vector<SimpleBlock> blocks;
    for (int t = 0; t < BlockCount; ++t)
        blocks.emplace_back(t);
    for (auto _ : state) {
        int fits = 0;
        for (const SimpleBlock& b : blocks)
            fits += tiles.CanPutBlockOnBoard(b);
        benchmark::DoNotOptimize(fits);
    }
    state.SetLabel(board.Name);
    state.SetItemsProcessed(state.iterations() * BlockCount);
}

void BM_Reference_CanPutBlockOnBoard_AllShapes(benchmark::State& state) {
    const BoardCase& board = availabilityBoards()[static_cast<size_t>(state.range(0))];
    const Reference::Cells cells = cellsOf(board.Board);
    for (auto _ : state) {
        int fits = 0;
        for (int t = 0; t < BlockCount; ++t)
            fits += Reference::CanPutBlockOnBoard(cells, t);
        benchmark::DoNotOptimize(fits);
    }
    state.SetLabel(board.Name);
    state.SetItemsProcessed(state.iterations() * BlockCount);
}

// The check after every turn: the three tray blocks on a crowded board.
void BM_Availability_ThreeBlocks(benchmark::State& state) {
    Engine::Scheduler scheduler;
    TileController tiles(scheduler);
    const Mask board = availabilityBoards()[1].Board;
    std::vector<std::vector<int>> colors(8, std::vector<int>(8, -1));
    for (int i = 0; i < 64; ++i)
        if ((board >> i) & 1)
            colors[static_cast<size_t>(i / 8)][static_cast<size_t>(i % 8)] = 0;
    tiles.SetupTutorialBoard(colors);
    const SimpleBlock a(Block3x3), b(Block2x3Z_1), c(Block5x1_2);  // none fits: full scans
    for (auto _ : state) {
        bool any = tiles.CanPutBlockOnBoard(a);
        any |= tiles.CanPutBlockOnBoard(b);
        any |= tiles.CanPutBlockOnBoard(c);
        benchmark::DoNotOptimize(any);
    }
}

void BM_Reference_Availability_ThreeBlocks(benchmark::State& state) {
    const Reference::Cells cells = cellsOf(availabilityBoards()[1].Board);
    for (auto _ : state) {
        bool any = Reference::CanPutBlockOnBoard(cells, Block3x3);
        any |= Reference::CanPutBlockOnBoard(cells, Block2x3Z_1);
        any |= Reference::CanPutBlockOnBoard(cells, Block5x1_2);
        benchmark::DoNotOptimize(any);
    }
}

void BM_HintSearch(benchmark::State& state) {
    const HintCase& c = hintCases()[static_cast<size_t>(state.range(0))];
    const HintType type = static_cast<HintType>(state.range(1));
    HintSearch search;
    Engine::Random random(1);
    for (auto _ : state) {
        auto result = search.SearchNow(c.Board, c.Blocks, type, random);
        benchmark::DoNotOptimize(result.Chosen);
    }
    state.SetLabel(std::string(c.Name) + ", type " + std::to_string(state.range(1)));
}

void BM_Reference_HintSearch(benchmark::State& state) {
    const HintCase& c = hintCases()[static_cast<size_t>(state.range(0))];
    const HintType type = static_cast<HintType>(state.range(1));
    const Reference::Cells cells = cellsOf(c.Board);
    Reference::HintBoard search;
    Engine::Random random(1);
    for (auto _ : state) {
        auto result = search.SearchNow(cells, c.Blocks, type, random);
        benchmark::DoNotOptimize(result.Chosen);
    }
    state.SetLabel(std::string(c.Name) + ", type " + std::to_string(state.range(1)));
}

void hintArgs(benchmark::internal::Benchmark* b) {
    for (int c = 0; c < static_cast<int>(hintCases().size()); ++c)
        for (int type = 0; type < 4; ++type)
            b->Args({c, type});
}

}  // namespace

BENCHMARK(BM_CanPutBlockOnBoard_AllShapes)->DenseRange(0, 2);
BENCHMARK(BM_Reference_CanPutBlockOnBoard_AllShapes)->DenseRange(0, 2);
BENCHMARK(BM_Availability_ThreeBlocks);
BENCHMARK(BM_Reference_Availability_ThreeBlocks);
BENCHMARK(BM_HintSearch)->Apply(hintArgs)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Reference_HintSearch)->Apply(hintArgs)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
