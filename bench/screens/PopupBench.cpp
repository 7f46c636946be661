// Frame costs while each of the play screen's menus and dialogs opens and closes, drawn with the
// software renderer at 540 x 960 on the headless backend: one iteration is a whole open-and-
// close cycle, and the counters give the costliest frame of the cycles and the mean frame, in
// thread CPU time. The first cycle of a dialog is reported apart ("first cycle max"): it starts
// after the play screen has been shown for a few seconds, as a player's would.
#include <benchmark/benchmark.h>

#include <time.h>

#include <algorithm>
#include <functional>

#include "platform/core/Log.h"
#include "play/PlayHarness.h"
#include "play/PopupDriving.h"
#include "screens/popups/LeaderboardScreen.h"
#include "screens/popups/PausePopupMono.h"
#include "screens/popups/YesNoPopup.h"
#include "support/core/Constants.h"

using namespace PlayTest;

namespace {

double threadSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

// Frames until `seconds` of game time have passed, each timed.
struct FrameClock {
    double Worst = 0, Total = 0;
    int Count = 0;
    void Run(Harness& game, double seconds) {
        const double end = game.Now() + seconds;
        while (game.Now() < end - 1e-9) {
            const double start = threadSeconds();
            game.Frames(1);
            const double spent = threadSeconds() - start;
            Worst = std::max(Worst, spent);
            Total += spent;
            ++Count;
        }
    }
};

// Opens and closes one dialog, timing every frame of both moves and the rests between.
using Cycle = std::function<void(Harness&, FrameClock&)>;

constexpr double SettleBeforeFirstCycle = 3.0;

void pauseMenu(Harness& game, FrameClock& clock) {
    BackKey(game);
    clock.Run(game, 0.9);
    BackKey(game);
    clock.Run(game, 0.5);
}

// With the pause menu open: the restart question, answered no.
void restartQuestion(Harness& game, FrameClock& clock) {
    Tap(game, game.Play()._pausePopupMono->BtnRestart);
    clock.Run(game, 0.5);
    auto* question = dynamic_cast<Scenes::Popups::YesNoPopup*>(ZZ::SceneManager::Top());
    if (question)
        Tap(game, question->NoBtn);
    clock.Run(game, 0.5);
}

// A scene dialog opened the way the game opens it, closed with the back key.
Cycle sceneDialog(const char* scene) {
    return [scene](Harness& game, FrameClock& clock) {
        ZZ::SceneManager::View(scene, false, true);
        clock.Run(game, 0.5);
        BackKey(game);
        clock.Run(game, 0.5);
    };
}

void runCycles(benchmark::State& state, const Cycle& cycle, bool underPauseMenu) {
    Engine::Log::SetMinimumLevel(Engine::LogLevel::Error);
    Harness game;
    static_cast<Engine::HeadlessBackend&>(game.Runtime().GetBackend()).SetRenderEveryFrame(true);
    // The player looks at the board for a moment before opening anything.
    game.Seconds(SettleBeforeFirstCycle);
    if (underPauseMenu) {
        BackKey(game);
        game.Seconds(1.0);
    }
    FrameClock first;
    cycle(game, first);
    FrameClock warm;
    for (auto _ : state)
        cycle(game, warm);
    state.counters["first cycle max ms"] = first.Worst * 1e3;
    state.counters["max frame ms"] = warm.Worst * 1e3;
    state.counters["mean frame ms"] = warm.Count ? warm.Total / warm.Count * 1e3 : 0;
}

void BM_PauseMenuOpenClose(benchmark::State& state) {
    runCycles(state, pauseMenu, false);
}
void BM_RestartQuestionOpenClose(benchmark::State& state) {
    runCycles(state, restartQuestion, true);
}
void BM_RatingOpenClose(benchmark::State& state) {
    runCycles(state, sceneDialog(Constants::Scenes::Rating), false);
}
void BM_LeaderboardOpenClose(benchmark::State& state) {
    runCycles(state, sceneDialog(Scenes::Popups::LeaderboardScreen::Scene), false);
}

}  // namespace

BENCHMARK(BM_PauseMenuOpenClose)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_RestartQuestionOpenClose)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_RatingOpenClose)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_LeaderboardOpenClose)->Unit(benchmark::kMillisecond)->Iterations(20);

BENCHMARK_MAIN();
