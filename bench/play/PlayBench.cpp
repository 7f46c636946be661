// Figures of the play screen on the headless backend at 540 x 960 with the software renderer:
// one frame while a block is dragged over the board with a line preview and bursts playing, and
// a whole scripted game of 200 drops on the virtual clock.
#include <benchmark/benchmark.h>

#include "board/TileController.h"
#include "play/PlayHarness.h"

using PlayTest::Harness;

namespace {

Engine::HeadlessBackend& headless(Harness& game) {
    return static_cast<Engine::HeadlessBackend&>(game.Runtime().GetBackend());
}

void BM_DragFrameWithPreviewAndBursts(benchmark::State& state) {
    const bool render = state.range(0) != 0;
    Harness game;
    game.Load(
        Harness::Record({"0000000.", "1111111.", "22222222", "3333333."},
                        {{Block3x1_1, 2, false}, {Block1x1, 1, false}, {Block2x2, 3, false}}));
    headless(game).SetRenderEveryFrame(render);
    BlockComponent& block = game.Slot(0);
    game.Press(game.SlotScreen(0));
    const Engine::Vector2 a = game.PointerFor(block, 0, 7), b = game.PointerFor(block, 1, 7);
    bool flip = false;
    for (auto _ : state) {
        game.Runtime().GetInput().PointerMove((flip = !flip) ? a : b);
        game.Frames(1);
        if (state.iterations() % 30 == 0)
            for (int i = 0; i < 8; ++i)
                game.View().Cells()[size_t(i)]->PlayEffectBig(Engine::Color::White());
    }
}
BENCHMARK(BM_DragFrameWithPreviewAndBursts)
    ->Arg(1)
    ->Arg(0)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime();

// One drop: the first shown, playable block at its first fitting anchor; a new game after game
// over.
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

}  // namespace

BENCHMARK_MAIN();
