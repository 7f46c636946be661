// Availability scans and hint search, on the 64-bit board and on the reference formulation.
//
//     cmake -S . -B build/board-release -G Ninja -DCMAKE_BUILD_TYPE=Release
//     cmake --build build/board-release --target tolvanis_board_bench
//     build/board-release/bin/tolvanis_board_bench --benchmark_repetitions=5
//         --benchmark_report_aggregates_only=true   (one command line)
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

#include "board/BoardBits.h"
#include "board/HintSearch.h"
#include "board/TileController.h"
#include "reference/Baselines.h"
#include "reference/HardBoards.h"
#include "reference/ReferenceBoard.h"

namespace {

using BoardBits::Mask;

// Cells are numbered in reading order from bit 0, so row r, column c is bit 8 * r + c: a first row
// of "##.#..##" sets bits 0, 1, 3, 6 and 7. Anything other than '#' or a space counts as an empty
// cell. The text may hold at most 64 cells, since nothing here stops at the end of the mask.
Mask fromText(const char* text) {
    Mask m = 0;
    int i = 0;
    for (const char* p = text; *p; ++p) {
        // A space leaves the cell number alone, so gaps between rows only help the reader: the
        // first cell after the first gap is bit 8.
        if (*p == ' ')
            continue;
        if (*p == '#')
            m |= BoardBits::Bit(i);
        ++i;
    }
    return m;
}

// Cell i takes bit i, the same numbering as the mask, so both formulations are timed on the same
// position.
Reference::Cells cellsOf(Mask m) {
    Reference::Cells c{};
    for (int i = 0; i < 64; ++i)
        c[static_cast<size_t>(i)] = (m >> i) & 1 ? 1 : 0;
    return c;
}

struct BoardCase {
    const char* Name;
    Mask Board;
};

// The list is built on the first call and lives until the process ends, so references into it stay
// valid. Its order matters: the registrations below select boards by index 0 to 2, and the
// three-block benchmarks take index 1 as the crowded one.
const std::vector<BoardCase>& availabilityBoards() {
    static const std::vector<BoardCase> boards = {
        {"empty", 0},
        {"crowded",
         fromText("##.#..## #..##.#. .##..#.# ##.#.##. ..#.##.# #.##..#. .#..##.# #.#.#..#")},
        {"full", ~Mask{0}},
    };
    return boards;
}

// One iteration tries every shape from 0 to BlockCount - 1, so the time is for the whole set while
// the item rate is per shape.
void BM_CanPutBlockOnBoard_AllShapes(benchmark::State& state) {
    const BoardCase& board = availabilityBoards()[static_cast<size_t>(state.range(0))];
    Engine::Scheduler scheduler;
    TileController tiles(scheduler);
    // The controller takes rows of colours rather than a mask: a cell left at -1 is empty and 0
    // fills it. Bit 11, for example, lands in row 11 / 8 = 1, column 11 % 8 = 3.
    std::vector<std::vector<int>> colors(8, std::vector<int>(8, -1));
    for (int i = 0; i < 64; ++i)
        if ((board.Board >> i) & 1)
            colors[static_cast<size_t>(i / 8)][static_cast<size_t>(i % 8)] = 0;
    tiles.SetupTutorialBoard(colors);
    // Built before the timed loop, so constructing the blocks does not count towards the scan.
    std::vector<SimpleBlock> blocks;
    for (int t = 0; t < BlockCount; ++t)
        blocks.emplace_back(t);
    for (auto _ : state) {
        int fits = 0;
        for (const SimpleBlock& b : blocks)
            fits += tiles.CanPutBlockOnBoard(b);
        // Without a use of the sum the compiler would be free to drop the scans that produce it.
        benchmark::DoNotOptimize(fits);
    }
    state.SetLabel(board.Name);
    state.SetItemsProcessed(state.iterations() * BlockCount);
}

// Takes the same board index and shape numbers as the benchmark above, so rows with equal
// arguments can be compared directly.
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
        // The results are joined with |= and not ||, which would skip the remaining scans as soon
        // as one block fitted.
        bool any = tiles.CanPutBlockOnBoard(a);
        any |= tiles.CanPutBlockOnBoard(b);
        any |= tiles.CanPutBlockOnBoard(c);
        benchmark::DoNotOptimize(any);
    }
}

// The shapes must stay the same as in the benchmark above, or the two times no longer describe the
// same work.
void BM_Reference_Availability_ThreeBlocks(benchmark::State& state) {
    const Reference::Cells cells = cellsOf(availabilityBoards()[1].Board);
    for (auto _ : state) {
        bool any = Reference::CanPutBlockOnBoard(cells, Block3x3);
        any |= Reference::CanPutBlockOnBoard(cells, Block2x3Z_1);
        any |= Reference::CanPutBlockOnBoard(cells, Block5x1_2);
        benchmark::DoNotOptimize(any);
    }
}

// The hint searches, each given the same board, blocks and table. The board is read from its
// text once, outside the timed loop, in the form each search takes.
template <typename Board, typename Search>
void runHint(benchmark::State& state, const HardBoards::Case& c, HintType type, const Board& board,
             Search search) {
    // A fixed seed gives every search the same starting generator state. The generator then
    // carries on from one iteration to the next and is not seeded again.
    Engine::Random random(1);
    for (auto _ : state) {
        // The const reference serves both kinds of search: it refers to a kept result without
        // copying it, and it extends the life of a result returned by value to the end of the
        // iteration.
        const auto& result = search(board, c.Blocks, type, random);
        benchmark::DoNotOptimize(result.Chosen);
    }
    state.SetLabel(std::string(c.Name) + ", type " + std::to_string(static_cast<int>(type)));
}

// Registered board by board and table by table, the fast search beside its three baselines, so
// that the ratios compare figures taken moments apart under the same load.
void registerHintBenchmarks() {
    // The registered lambdas hold references into this list and run only after this function has
    // returned, so the list must outlive the call.
    const auto& cases = HardBoards::HintCases();
    for (size_t i = 0; i < cases.size(); ++i)
        for (int t = 0; t < 4; ++t) {
            const HardBoards::Case& c = cases[i];
            const HintType type = static_cast<HintType>(t);
            // Stable names: the tables in the README and scripts/bench.sh select rows by them.
            auto named = [i, t](const char* base) {
                // Case 2 with table 3 gives "BM_HintSearch/2/3". The longest base used here has 24
                // characters, so 64 leaves ample room; a longer name would be cut short, not
                // written past the end.
                char name[64];
                std::snprintf(name, sizeof name, "%s/%zu/%d", base, i, t);
                return std::string(name);
            };
            // The case is captured by reference because it lives in the list, but the type by
            // value because it is a local of the loop body.
            benchmark::RegisterBenchmark(named("BM_HintSearch").c_str(), [&c, type](auto& st) {
                // One result reused from search to search, as a caller that searches again and
                // again keeps it: the search itself then allocates nothing.
                HintSearch search;
                HintSearch::Result kept;
                runHint(st, c, type, HardBoards::MaskOf(c.Board),
                        [&](Mask b, const auto& blocks, HintType ty,
                            auto& r) -> const HintSearch::Result& {
                            // The explicit return type above matters: without it the lambda would
                            // return a copy of the kept result, and that copy would be timed too.
                            search.SearchInto(b, blocks, ty, r, kept);
                            return kept;
                        });
            })->Unit(benchmark::kMicrosecond);
            benchmark::RegisterBenchmark(named("BM_Baseline_MaskSearch").c_str(), [&c,
                                                                                   type](auto& st) {
                // Made once per benchmark run, so the cost of constructing the search stays
                // outside the timed loop.
                Baseline::MaskSearch search;
                runHint(st, c, type, HardBoards::MaskOf(c.Board),
                        [&](Mask b, const auto& blocks, HintType ty, auto& r) {
                            return search.SearchNow(b, blocks, ty, r);
                        });
            })->Unit(benchmark::kMicrosecond);
            benchmark::RegisterBenchmark(named("BM_Baseline_PortedSearch").c_str(), [&c, type](
                                                                                        auto& st) {
                Baseline::PortedSearch search;
                runHint(st, c, type, cellsOf(HardBoards::MaskOf(c.Board)),
                        [&](const Reference::Cells& b, const auto& blocks, HintType ty, auto& r) {
                            return search.SearchNow(b, blocks, ty, r);
                        });
            })->Unit(benchmark::kMicrosecond);
            benchmark::RegisterBenchmark(named("BM_Reference_HintSearch").c_str(), [&c, type](
                                                                                       auto& st) {
                Reference::HintBoard search;
                runHint(st, c, type, cellsOf(HardBoards::MaskOf(c.Board)),
                        [&](const Reference::Cells& b, const auto& blocks, HintType ty, auto& r) {
                            return search.SearchNow(b, blocks, ty, r);
                        });
            })->Unit(benchmark::kMicrosecond);
        }
}

}  // namespace

// DenseRange includes both ends, so this runs indexes 0, 1 and 2, one for each board in the list.
// A board added there needs a wider range here and on the next line.
BENCHMARK(BM_CanPutBlockOnBoard_AllShapes)->DenseRange(0, 2);
BENCHMARK(BM_Reference_CanPutBlockOnBoard_AllShapes)->DenseRange(0, 2);
BENCHMARK(BM_Availability_ThreeBlocks);
BENCHMARK(BM_Reference_Availability_ThreeBlocks);

int main(int argc, char** argv) {
    // Must come before the run below, which only sees benchmarks already registered. Those
    // declared with BENCHMARK register themselves before main starts.
    registerHintBenchmarks();
    // Initialize takes the flags it knows out of argv, so whatever is left for the next check is a
    // mistyped or foreign argument and ends the program with status 1.
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
