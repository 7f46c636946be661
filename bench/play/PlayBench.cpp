// Figures of the play screen on the headless backend at 540 x 960 (and the drag at 1280 x 720)
// with the software renderer:
// frames while a block is dragged over the board with a line preview and bursts playing (with
// and without drawing, and the allocations they make), and a whole scripted game of 200 drops on
// the virtual clock.
#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <new>

#include "board/TileController.h"
#include "play/PlayHarness.h"

// Every allocation of the process is counted, so a benchmark can report allocations per frame.
// The replacement pairs malloc with free; GCC cannot see that the two belong together.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
namespace {
std::atomic<size_t> g_allocations{0};
}
void* operator new(std::size_t size) {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}

using PlayTest::Harness;

namespace {

Engine::HeadlessBackend& headless(Harness& game) {
    return static_cast<Engine::HeadlessBackend&>(game.Runtime().GetBackend());
}

// Arg 0: draw the frames (1) or not (0). Arg 1: the pointer hops between two anchors every frame
// (1: the preview is redrawn each frame) or wiggles inside one cell (0: steady drag).
void BM_DragFrame(benchmark::State& state) {
    const bool render = state.range(0) != 0, hop = state.range(1) != 0;
    // Arg 3: a 1280 x 720 window (the landscape layout) instead of 540 x 960.
    PlayTest::HarnessOptions options;
    if (state.range(3) != 0) {
        options.WindowWidth = 1280;
        options.WindowHeight = 720;
    }
    Harness game(options);
    // Arg 2: every board cell but the last column filled (a mark on each), or four rows.
    const std::vector<std::string> rows =
        state.range(2) != 0
            ? std::vector<std::string>{"0123450.", "1234501.", "22222222", "3450123.",
                                       "4501234.", "5012345.", "0123450.", "1234501."}
            : std::vector<std::string>{"0000000.", "1111111.", "22222222", "3333333."};
    game.Load(Harness::Record(
        rows, {{Block3x1_1, 2, false}, {Block1x1, 1, false}, {Block2x2, 3, false}}));
    headless(game).SetRenderEveryFrame(render);
    BlockComponent& block = game.Slot(0);
    game.Press(game.SlotScreen(0));
    const Engine::Vector2 a = game.PointerFor(block, 0, 7);
    const Engine::Vector2 b = hop ? game.PointerFor(block, 1, 7) : a + Engine::Vector2{3, 2};
    game.Move(a);
    if (!game.Play().CurrentDraggingBlock()) {
        state.SkipWithError("the block was not picked up");
        return;
    }
    for (int i = 0; i < 8; ++i)
        game.View().Cells()[size_t(i)]->PlayEffectBig(Engine::Color::White());
    bool flip = false;
    int64_t frame = 0;  // state.iterations() only counts once the loop has ended
    const size_t before = g_allocations.load();
    for (auto _ : state) {
        game.Runtime().GetInput().PointerMove((flip = !flip) ? a : b);
        game.Frames(1);
        if (++frame % 30 == 0)  // a fresh set of bursts every half second, as after clears
            for (int i = 0; i < 8; ++i)
                game.View().Cells()[size_t(i)]->PlayEffectBig(Engine::Color::White());
    }
    state.counters["allocs/frame"] = benchmark::Counter(
        double(g_allocations.load() - before) / double(std::max<int64_t>(1, state.iterations())));
}
BENCHMARK(BM_DragFrame)
    ->ArgsProduct({{1, 0}, {1, 0}, {0, 1}, {0, 1}})
    ->ArgNames({"draw", "hop", "full", "wide"})
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime();

// A frame of a game waiting for the player once the start's animations are over. Arg: frames go
// through the renderer (1: it finds nothing changed and neither draws nor presents) or not (0).
void BM_IdleFrame(benchmark::State& state) {
    Harness game;
    headless(game).SetRenderEveryFrame(state.range(0) != 0);
    game.Frames(120);
    const size_t before = g_allocations.load();
    for (auto _ : state)
        game.Frames(1);
    state.counters["allocs/frame"] = benchmark::Counter(
        double(g_allocations.load() - before) / double(std::max<int64_t>(1, state.iterations())));
}
BENCHMARK(BM_IdleFrame)
    ->Arg(1)
    ->Arg(0)
    ->ArgName("render")
    ->Unit(benchmark::kMicrosecond)
    ->MeasureProcessCPUTime();

// A frame of the tutorial's first step: the hand looping from the block to its target over the
// marked cells, the caption, the shade and the skip button showing. Arg: draw the frames.
void BM_TutorialHandFrame(benchmark::State& state) {
    PlayTest::HarnessOptions options;
    options.FirstTimePlayer = true;
    Harness game(options);
    for (int i = 0; i < 120 && !game.Play().IsHandLooping(); ++i)
        game.Frames(1);
    if (!game.Play().IsHandLooping()) {
        state.SkipWithError("the tutorial's hand never started");
        return;
    }
    headless(game).SetRenderEveryFrame(state.range(0) != 0);
    game.Frames(240);  // more than one round of the hand: every lazy first use is behind us
    const size_t before = g_allocations.load();
    for (auto _ : state)
        game.Frames(1);
    state.counters["allocs/frame"] = benchmark::Counter(
        double(g_allocations.load() - before) / double(std::max<int64_t>(1, state.iterations())));
    if (!game.Play().IsHandLooping() || game.Play().TutorialStep() != 0)
        state.SkipWithError("the tutorial left its first step");
}
BENCHMARK(BM_TutorialHandFrame)
    ->Arg(1)
    ->Arg(0)
    ->ArgName("draw")
    ->Unit(benchmark::kMicrosecond)
    ->MeasureProcessCPUTime();

// One drop: the first shown, playable block at its first fitting anchor.
bool playOneDrop(Harness& game) {
    for (int slot = 0; slot < 3; ++slot) {
        BlockComponent& block = game.Slot(slot);
        if (!DragableBlockController::IsShown(block) || !block.isPlayable())
            continue;
        const auto anchors = game.Board().GetAvailableIndexes(block);
        if (anchors.empty())
            continue;
        game.DragTo(slot, int(anchors[0].x), int(anchors[0].y));
        game.Frames(1);
        bool ended = false;
        auto token = game.Play().OnTurnEnded.Add([&] { ended = true; });
        for (int i = 0; i < 200 && !ended && game.Play().State() == Gameplay::GameState::Playing;
             ++i)
            game.Frames(1);
        game.Play().OnTurnEnded.Remove(token);
        return true;
    }
    return false;
}

// 200 drops with the full timed flow (flights, clears, refills, game overs and new games).
void BM_ScriptedGameOf200Drops(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        Harness game;
        state.ResumeTiming();
        int drops = 0, games = 1;
        while (drops < 200) {
            if (game.Play().State() == Gameplay::GameState::Gameover || !playOneDrop(game)) {
                game.Seconds(5.0);
                game.Play().StartRoutine(game.Play().crResetGame(true));
                game.Seconds(1.0);
                ++games;
                continue;
            }
            ++drops;
        }
        state.counters["games"] = games;
    }
}
BENCHMARK(BM_ScriptedGameOf200Drops)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->MeasureProcessCPUTime();

double threadCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

// Wall time of the frame in which a turn end runs: refill, availability check and the turn-end
// save of the running game to its encrypted file (written and synced). Reported as the manual
// time per turn end, with the longest one seen.
void BM_TurnEndFrame(benchmark::State& state) {
    Harness game;
    double longest = 0, longestCpu = 0;
    int over16 = 0;
    for (auto _ : state) {
        if (game.Play().State() == Gameplay::GameState::Gameover) {
            game.Seconds(5.0);
            game.Play().StartRoutine(game.Play().crResetGame(true));
            game.Seconds(1.0);
        }
        BlockComponent* block = nullptr;
        std::vector<Float2> anchors;
        int slot = 0;
        for (; slot < 3 && !block; ++slot)
            if (DragableBlockController::IsShown(game.Slot(slot)) && game.Slot(slot).isPlayable())
                if (anchors = game.Board().GetAvailableIndexes(game.Slot(slot)); !anchors.empty())
                    block = &game.Slot(slot);
        if (!block) {
            state.SkipWithError("no playable block");
            return;
        }
        game.DragTo(slot - 1, int(anchors[0].x), int(anchors[0].y));
        bool ended = false;
        auto token = game.Play().OnTurnEnded.Add([&] { ended = true; });
        double frameSeconds = 0, frameCpu = 0;
        for (int i = 0; i < 200 && !ended && game.Play().State() == Gameplay::GameState::Playing;
             ++i) {
            const auto start = std::chrono::steady_clock::now();
            const double cpuStart = threadCpuSeconds();
            game.Frames(1);
            frameSeconds =
                std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            frameCpu = threadCpuSeconds() - cpuStart;
        }
        game.Play().OnTurnEnded.Remove(token);
        state.SetIterationTime(frameSeconds);
        longest = std::max(longest, frameSeconds);
        over16 += frameSeconds > 0.016 ? 1 : 0;
        longestCpu = std::max(longestCpu, frameCpu);
    }
    state.counters["longest_cpu_ms"] = longestCpu * 1e3;
    state.counters["longest_ms"] = longest * 1e3;
    state.counters["over_16ms"] = over16;
}
BENCHMARK(BM_TurnEndFrame)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(300);

}  // namespace

BENCHMARK_MAIN();
