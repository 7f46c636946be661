// Hunts for the boards on which the hint search is slowest: hill climbing over boards that pass
// the crowding test (at most 20 places for a 2 by 2 square, no full line) and trays of three
// small blocks, keeping a change when the slowest of the four value tables gets no faster.
// Prints each new worst case in the form of tests/board/reference/HardBoards.h.
//
//     cmake --build build/board-release --target tolvanis_hint_climber
//     build/board-release/bin/tolvanis_hint_climber --seconds 300 --seed 1
//     build/board-release/bin/tolvanis_hint_climber --seconds 300 --versus-mask
//
// With --versus-mask the climb maximises the time of the fast search over that of the plain
// search over masks instead, to find boards where the bounds cost more than they save.
#include <CLI/CLI.hpp>

#include <algorithm>
#include <array>
#include <bit>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "board/BoardBits.h"
#include "board/HintSearch.h"
#include "platform/core/Random.h"
#include "reference/Baselines.h"

namespace {

using BoardBits::Mask;
using Clock = std::chrono::steady_clock;

// Small shapes fit in the most places and give the deepest searches.
constexpr std::array kSmallBlocks = {Block1x1,    Block2x1_1,  Block3x1_1,  Block4x1_1,
                                     Block2x1_2,  Block3x1_2,  Block4x1_2,  Block2x2L_1,
                                     Block2x2L_2, Block2x2L_3, Block2x2L_4, Block2x2};

struct Candidate {
    Mask Board = 0;
    std::vector<int> Blocks;
};

bool passesCrowdingTest(Mask board) {
    Mask cleared = board;
    return std::popcount(BoardBits::Fits(board, Block2x2)) <= HintSearch::DefaultEmptySlotCount &&
           BoardBits::ClearFullLines(cleared) == 0;
}

// The fastest of a few runs, in microseconds: the least disturbed by other work on the machine.
template <typename Run>
double fastestMicros(Run&& run, int runs) {
    double best = 1e30;
    for (int i = 0; i < runs; ++i) {
        const auto start = Clock::now();
        run();
        best =
            std::min(best, std::chrono::duration<double, std::micro>(Clock::now() - start).count());
    }
    return best;
}

struct Cost {
    double Worst = 0;  // the figure climbed on
    std::array<double, 4> PerType{};
};

Cost costOf(const Candidate& c, bool versusMask) {
    Cost cost;
    for (int t = 0; t < 4; ++t) {
        const HintType type = static_cast<HintType>(t);
        HintSearch fast;
        HintSearch::Result kept;
        Engine::Random random(1);
        const double fastTime =
            fastestMicros([&] { fast.SearchInto(c.Board, c.Blocks, type, random, kept); }, 5);
        double figure = fastTime;
        if (versusMask) {
            Baseline::MaskSearch mask;
            figure = fastTime /
                     fastestMicros([&] { mask.SearchNow(c.Board, c.Blocks, type, random); }, 3);
        }
        cost.PerType[static_cast<size_t>(t)] = figure;
        cost.Worst = std::max(cost.Worst, figure);
    }
    return cost;
}

Candidate randomStart(Engine::Random& random) {
    Candidate c;
    while (!passesCrowdingTest(c.Board)) {
        Mask next = c.Board | BoardBits::Bit(random.Range(0, 64));
        Mask cleared = next;
        if (BoardBits::ClearFullLines(cleared) == 0)
            c.Board = next;
    }
    for (int i = 0; i < 3; ++i)
        c.Blocks.push_back(kSmallBlocks[static_cast<size_t>(random.Range(0, kSmallBlocks.size()))]);
    return c;
}

Candidate mutated(const Candidate& from, Engine::Random& random) {
    for (;;) {
        Candidate c = from;
        if (random.Range(0, 5) == 0) {
            c.Blocks[static_cast<size_t>(random.Range(0, 3))] =
                kSmallBlocks[static_cast<size_t>(random.Range(0, kSmallBlocks.size()))];
        } else {
            const int flips = random.Range(1, 4);
            for (int i = 0; i < flips; ++i)
                c.Board ^= BoardBits::Bit(random.Range(0, 64));
        }
        if (passesCrowdingTest(c.Board))
            return c;
    }
}

void print(const Candidate& c, const Cost& cost, bool versusMask) {
    std::string rows;
    for (int i = 0; i < 64; ++i) {
        if (i > 0 && i % 8 == 0)
            rows += ' ';
        rows += (c.Board >> i) & 1 ? '#' : '.';
    }
    std::printf("{\"...\", \"%s\", {%d, %d, %d}},  // %s per table:", rows.c_str(), c.Blocks[0],
                c.Blocks[1], c.Blocks[2], versusMask ? "fast/mask" : "us");
    for (double v : cost.PerType)
        std::printf(" %.2f", v);
    std::printf("\n");
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App cli{"Climbs towards the boards on which the hint search is slowest."};
    double seconds = 60;
    uint64_t seed = 1;
    int patience = 400;
    bool versusMask = false;
    cli.add_option("--seconds", seconds, "how long to climb")->check(CLI::PositiveNumber);
    cli.add_option("--seed", seed, "seed of the climb");
    cli.add_option("--patience", patience, "changes without a gain before a fresh start")
        ->check(CLI::PositiveNumber);
    cli.add_flag("--versus-mask", versusMask,
                 "climb on the fast search's time over the plain mask search's");
    CLI11_PARSE(cli, argc, argv);

    Engine::Random random(seed);
    const auto end = Clock::now() + std::chrono::duration<double>(seconds);
    Candidate worst;
    Cost worstCost;
    while (Clock::now() < end) {
        Candidate current = randomStart(random);
        Cost currentCost = costOf(current, versusMask);
        for (int idle = 0; idle < patience && Clock::now() < end; ++idle) {
            const Candidate next = mutated(current, random);
            const Cost nextCost = costOf(next, versusMask);
            if (nextCost.Worst >= currentCost.Worst) {
                idle = nextCost.Worst > currentCost.Worst * 1.02 ? 0 : idle;
                current = next;
                currentCost = nextCost;
            }
            if (currentCost.Worst > worstCost.Worst) {
                // Measured again before it is reported: a burst of other work on the machine
                // must not pass for a slow board.
                const Cost again = costOf(current, versusMask);
                for (size_t t = 0; t < again.PerType.size(); ++t)
                    currentCost.PerType[t] = std::min(currentCost.PerType[t], again.PerType[t]);
                currentCost.Worst =
                    *std::max_element(currentCost.PerType.begin(), currentCost.PerType.end());
                if (currentCost.Worst > worstCost.Worst) {
                    worst = current;
                    worstCost = currentCost;
                    print(worst, worstCost, versusMask);
                }
            }
        }
    }
    std::printf("worst:\n");
    if (!worst.Blocks.empty())
        print(worst, worstCost, versusMask);
    return 0;
}
