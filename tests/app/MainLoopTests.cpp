// The main loop on the headless backend: frame order, routines owned by components driven by
// the loop, application notices, quitting.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/engine/core/backends/HeadlessBackend.h"
#include "platform/engine/core/device/Application.h"
#include "platform/engine/core/runtime/Runtime.h"

// Named one by one: a using-directive would reach into the other files of this test's unity batch.
using Engine::Application;
using Engine::AppNotice;
using Engine::Component;
using Engine::GameObject;
using Engine::HeadlessBackend;
using Engine::NextFrame;
using Engine::Routine;
using Engine::Runtime;
using Engine::RuntimeConfig;
using Engine::WaitForEndOfFrame;
using Engine::WaitForSeconds;
using Engine::World;
using testing::ElementsAre;

namespace {

using Journal = std::vector<std::string>;

class Probe : public Component {
public:
    explicit Probe(Journal& j) : _j(j) {}
    bool Trace = false;

protected:
    void FixedUpdate() override { note("fixed"); }
    void Update() override {
        note("update");
        if (_routineOnce) {
            _routineOnce = false;
            StartRoutine(phases());
        }
    }
    void LateUpdate() override { note("late"); }
    void OnApplicationPause(bool p) override { _j.push_back(p ? "pause" : "resume"); }
    void OnApplicationFocus(bool f) override { _j.push_back(f ? "focus" : "blur"); }
    void OnApplicationQuit() override { _j.push_back("quit"); }
    void OnDestroy() override { _j.push_back("destroy"); }

private:
    Routine phases() {
        co_await NextFrame{};
        note("routine");
        co_await WaitForEndOfFrame{};
        note("end of frame");
    }
    void note(const char* what) {
        if (Trace)
            _j.push_back(what);
    }
    Journal& _j;
    bool _routineOnce = true;
};

class Loop : public testing::Test {
protected:
    void SetUp() override {
        auto backend = std::make_unique<HeadlessBackend>();
        headless = backend.get();
        runtime = std::make_unique<Runtime>(std::move(backend));
        RuntimeConfig config;
        config.Backend.RenderEveryFrame = false;
        ASSERT_TRUE(runtime->Init(config));
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            runtime->Iterate();
            runtime->Pace();
        }
    }
    Journal j;
    HeadlessBackend* headless = nullptr;
    std::unique_ptr<Runtime> runtime;
};

TEST_F(Loop, FrameOrderAndVirtualClock) {
    auto& probe = runtime->GetWorld().CreateObject("probe").AddComponent<Probe>(j);
    Frames(1);  // the first frame: Start, and the routine begins
    probe.Trace = true;
    Frames(1);  // 2/60 s have passed: the first fixed step of 0.02 s is due
    EXPECT_THAT(j, ElementsAre("fixed", "update", "routine", "late", "end of frame"));
    j.clear();
    Frames(1);
    EXPECT_THAT(j, ElementsAre("fixed", "update", "late"));
    EXPECT_NEAR(headless->Now(), 3.0 / 60, 1e-9);
    EXPECT_NEAR(runtime->GetWorld().Clock().RealTime, 3.0 / 60, 1e-9);
}

TEST_F(Loop, RoutinesRunOnTheLoopAndStopWithTheirOwner) {
    World& world = runtime->GetWorld();
    GameObject& o = world.CreateObject("owner");
    auto& probe = o.AddComponent<Probe>(j);
    int steps = 0;
    auto counter = [&]() -> Routine {
        for (;;) {
            co_await WaitForSeconds{0.5f};
            ++steps;
        }
    };
    probe.StartRoutine(counter());
    Frames(31);  // 0.5 s of frames plus the first
    EXPECT_EQ(steps, 1);
    o.SetActive(false);
    Frames(60);
    EXPECT_EQ(steps, 1);  // deactivation stopped it
    o.SetActive(true);
    probe.StartRoutine(counter());
    Frames(31);
    EXPECT_EQ(steps, 2);
    world.Destroy(o);
    Frames(60);
    EXPECT_EQ(steps, 2);
    EXPECT_EQ(world.GetScheduler().RunningCount(), 0u);
}

TEST_F(Loop, NoticesReachComponentsOnceAndQuitEndsTheLoop) {
    runtime->GetWorld().CreateObject("probe").AddComponent<Probe>(j);
    headless->InjectNotice(AppNotice::FocusLost);
    headless->InjectNotice(AppNotice::Pause);
    headless->InjectNotice(AppNotice::Pause);  // repeated: delivered once
    Frames(1);
    EXPECT_TRUE(runtime->Paused());
    headless->InjectNotice(AppNotice::Resume);
    headless->InjectNotice(AppNotice::FocusGained);
    Frames(1);
    Application::Quit();
    EXPECT_FALSE(runtime->Iterate());
    runtime->Shutdown();
    EXPECT_THAT(j, ElementsAre("blur", "pause", "resume", "focus", "quit", "destroy"));
    EXPECT_EQ(Runtime::Current(), nullptr);
}

TEST_F(Loop, PointerPressIsCancelledWhenFocusIsLost) {
    runtime->GetInput().PointerDown({10, 10});
    Frames(1);
    EXPECT_TRUE(runtime->GetInput().PointerHeld());
    headless->InjectNotice(AppNotice::FocusLost);
    Frames(1);
    EXPECT_FALSE(runtime->GetInput().PointerHeld());
}

TEST_F(Loop, StatsCountFramesAndFrameRateIsChecked) {
    Frames(10);
    EXPECT_EQ(runtime->Stats().Frames, 10u);
    EXPECT_EQ(runtime->Stats().FrameSeconds.size(), 10u);
    EXPECT_GE(runtime->Stats().Percentile(99), runtime->Stats().Median());
    runtime->SetTargetFrameRate(0);
    EXPECT_EQ(runtime->TargetFrameRate(), 60);
    runtime->SetTargetFrameRate(30);
    const double before = headless->Now();
    Frames(1);
    EXPECT_NEAR(headless->Now() - before, 1.0 / 30, 1e-9);
}

}  // namespace

namespace {

// The headless backend taking a window's part, so the loop paces it as one: it records how long
// each wait for events may last, in frame times after the frame's own interval.
class PacedWindow final : public Engine::Backend {
public:
    std::vector<double> Waits;  // one per frame: 0 when the frame did not wait for events

    bool Open(const Engine::BackendConfig& config) override { return _inner.Open(config); }
    void Close() override { _inner.Close(); }
    bool IsHeadless() const override { return false; }
    double Now() const override { return _inner.Now(); }
    void PollEvents(Engine::InputSystem& input, std::vector<AppNotice>& notices) override {
        _inner.PollEvents(input, notices);
    }
    void Render(World& world) override {
        _inner.Render(world);
        Waits.push_back(0);
    }
    void WaitUntil(double deadline) override { _inner.WaitUntil(deadline); }
    void WaitForEventsUntil(double deadline) override {
        Waits.back() = std::round((deadline - Now()) * 60.0);
        _inner.WaitUntil(deadline);
    }
    bool SaveScreenshot(World& world, const std::string& path) override {
        return _inner.SaveScreenshot(world, path);
    }
    SDL_Renderer* Renderer() const override { return _inner.Renderer(); }
    Engine::Vector2 PixelSize() const override { return _inner.PixelSize(); }

private:
    HeadlessBackend _inner;
};

}  // namespace

TEST(StillWindow, WaitsLongerForInputTheLongerNothingHasChanged) {
    auto backend = std::make_unique<PacedWindow>();
    PacedWindow& window = *backend;
    Runtime runtime(std::move(backend));
    RuntimeConfig config;
    config.Backend.RenderEveryFrame = false;  // nothing is drawn: every frame is a still one
    ASSERT_TRUE(runtime.Init(config));
    runtime.SetTargetFrameRate(60);
    for (int i = 0; i < 200; ++i) {
        runtime.Iterate();
        runtime.Pace();
    }
    runtime.Shutdown();
    ASSERT_EQ(window.Waits.size(), 200u);
    // Half a second of frames at the full rate, then two more frame times per frame, then five.
    const std::vector<double> expected = [] {
        std::vector<double> w(200, 0.0);
        for (size_t i = 29; i < 200; ++i)
            w[i] = i < 129 ? 2.0 : 5.0;
        return w;
    }();
    EXPECT_EQ(window.Waits, expected);
}
