#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "app/TestDriver.h"
#include "platform/core/Log.h"
#include "platform/engine/core/input/Input.h"
#include "platform/engine/core/objects/World.h"
#include "platform/engine/render/Screen.h"
#include "platform/storage/FilePreferenceStore.h"
#include "screens/framework/SceneManager.h"
#include "screens/framework/SceneTransition.h"
#include "screens/framework/ScreenBuilder.h"
#include "support/core/Constants.h"

namespace {

class BenchScreen : public ZZ::Controller {
public:
    explicit BenchScreen(std::string name) : _name(std::move(name)) {}
    std::string SceneName() const override { return _name; }

private:
    std::string _name;
};

void registerScreen(Engine::World& world, const std::string& name, bool slide) {
    ZZ::RegisterScreen<BenchScreen>(
        world, name,
        [slide](ZZ::ScreenBuilder& screen, BenchScreen&) {
            Engine::GameObject& canvas = screen.AddCanvas("Canvas", 10);
            Engine::GameObject& panel = screen.AddPanel(canvas);
            if (slide)
                screen.UseSlideAnimation(panel);
        },
        name);
}

// A world with a root screen and a popup registered, the root shown.
struct Stage {
    Engine::World World;
    Engine::InputSystem Input;
    Stage() {
        Engine::Log::SetMinimumLevel(Engine::LogLevel::Error);
        Engine::Screen::SetWindowSize(1080, 1920);
        World.MakeCurrent();
        Input.MakeCurrent();
        ZZ::SceneManager::Teardown();
        ZZ::SceneManager::SetSceneFadeTime(0.25f);
        ZZ::SceneManager::SetSceneAnimationTime(0.25f);
        registerScreen(World, "Root", false);
        registerScreen(World, "Dialog", true);
        World.LoadScene("Root");
        for (int i = 0; i < 30; ++i)
            Step();
    }
    ~Stage() {
        ZZ::SceneManager::Teardown();
        World.Clear();
    }
    void Step() {
        Input.Dispatch(World.Clock().RealTime);
        World.Step(1.0 / 60.0);
    }
};

// One frame with a root screen and a shown popup: what the framework adds to every frame.
void BM_FrameWithPopupShown(benchmark::State& state) {
    Stage stage;
    ZZ::SceneManager::View("Dialog", false, true);
    for (int i = 0; i < 40; ++i)
        stage.Step();
    for (auto _ : state)
        stage.Step();
}
BENCHMARK(BM_FrameWithPopupShown);

// Opening a registered popup and closing it again, each with its slide: 2 x (4 + 15) frames.
void BM_PopupOpenCloseCycle(benchmark::State& state) {
    Stage stage;
    for (auto _ : state) {
        ZZ::SceneManager::View("Dialog", false, true);
        while (ZZ::SceneManager::ActiveShield())
            stage.Step();
        ZZ::SceneManager::Close(true);
        while (ZZ::SceneManager::ActiveShield())
            stage.Step();
    }
}
BENCHMARK(BM_PopupOpenCloseCycle)->Unit(benchmark::kMicrosecond);

// A whole start: boot, Bootstrap, the loading screen, the data services, the clear-all change
// and the play screen shown, with a fresh data directory each time (the first-launch path).
// Arg: every frame drawn offscreen (1, as the game in a window does; each frame that shows
// something new) or only the state advanced (0).
// CPU counts every thread (worker jobs too); the clock is virtual, so the wall time is the work
// outside the start's timed fades and waits.
void BM_StartToPlayScreen(benchmark::State& state) {
    for (auto _ : state) {
        Engine::Storage::SetPreferences(nullptr);
        App::TestDriverOptions options;
        options.RenderEveryFrame = state.range(0) != 0;
        options.StartScene = Constants::Scenes::Entrance;
        options.Level = Engine::LogLevel::Error;
        App::TestDriver game(options);
        int frames = 0;
        while (frames < 600 &&
               (ZZ::SceneManager::CurrentSceneName() != Constants::Scenes::Gameplay ||
                ZZ::SceneManager::ActiveShield())) {
            game.Frames(1);
            ++frames;
        }
        state.counters["frames"] = frames;
    }
}
BENCHMARK(BM_StartToPlayScreen)
    ->Arg(1)
    ->Arg(0)
    ->ArgName("draw")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5)
    ->MeasureProcessCPUTime();

}  // namespace
