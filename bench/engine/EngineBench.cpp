/*
 * Times the engine's per-frame work in isolation and then a frame of the whole application. The
 * world, tween and input benchmarks each build their own World and make it current before filling
 * it, and keep that setup out of the timed loop. The last one boots the application through its
 * test driver instead, so its figure includes everything a frame of the start scene does.
 */
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "app/TestDriver.h"
#include "platform/engine/core/animation/Tween.h"
#include "platform/engine/core/input/Input.h"
#include "platform/engine/core/objects/World.h"

using namespace Engine;

namespace {

// Gives each object a transform read and write per frame, so the step has real work to do. The
// turn is 90 degrees a second: with a delta of 1/60 it adds 1.5 degrees.
class Spinner : public Component {
protected:
    void Update() override {
        Vector3 e = GetTransform().LocalEulerAngles();
        e.z += 90 * Time::DeltaTime();
        GetTransform().SetLocalEulerAngles(e);
    }
};

// A world of `n` objects in a shallow hierarchy, each with a per-frame component.
void BM_WorldFrame(benchmark::State& state) {
    World world;
    world.MakeCurrent();
    const int n = int(state.range(0));
    // All n objects are direct children of this one, which has no Spinner and is not counted in
    // the items processed.
    GameObject& root = world.CreateObject("root");
    for (int i = 0; i < n; ++i)
        world.CreateObject("o", &root.GetTransform()).AddComponent<Spinner>();
    for (auto _ : state)
        world.Step(1.0 / 60);
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_WorldFrame)->Arg(100)->Arg(1000);

void BM_Tweens(benchmark::State& state) {
    World world;
    world.MakeCurrent();
    const int n = int(state.range(0));
    // Sized once and never resized, because the tweens' lambdas refer to this vector for as long
    // as they run.
    std::vector<float> values(size_t(n), 0.0f);
    // The index is captured by value, so each tween keeps its own element. Endless yoyo loops keep
    // all the tweens alive, so the load stays constant however many iterations run.
    for (int i = 0; i < n; ++i)
        Tweens::To([&values, i] { return values[size_t(i)]; },
                   [&values, i](float v) { values[size_t(i)] = v; }, 1, 0.5f)
            .SetLoops(-1, LoopType::Yoyo);
    for (auto _ : state)
        world.AdvanceTweens(), world.Clock().DeltaTime = 1.0f / 60;
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_Tweens)->Arg(200);

// Press, drag and release over 200 hit areas.
void BM_InputRouting(benchmark::State& state) {
    World world;
    world.MakeCurrent();
    InputSystem input;
    input.MakeCurrent();
    // Pointer coordinates pass through unchanged with z = 0, so they share their units with the
    // object positions below.
    WorldHitRaycaster rays([](Vector2 p) { return Vector3(p.x, p.y, 0); });
    // Lays out 20 columns by 10 rows, 50 apart. Area 126 sits at column 126 % 20 = 6, row 126 / 20
    // = 6, which is (300, 300), the point where the drag ends.
    for (int i = 0; i < 200; ++i) {
        GameObject& o = world.CreateObject("area");
        o.GetTransform().SetPosition({float(i % 20) * 50, float(i / 20) * 50});
        o.AddComponent<HitArea2D>().Size = {40, 40};
    }
    for (auto _ : state) {
        input.PointerDown({25, 25});
        input.PointerMove({300, 300});
        input.PointerUp({300, 300});
        input.Dispatch(0);
    }
}
BENCHMARK(BM_InputRouting);

// The start scene, drawn every frame with the software renderer at 540x960: the frame CPU figure.
void BM_StartSceneFrame(benchmark::State& state) {
    // The last argument 0 keeps a driver already chosen in the environment. Set before the
    // application boots, since SDL reads it when audio starts.
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    App::TestDriverOptions options;
    options.StartScene = App::GameApp::ShowcaseScene;
    options.RenderEveryFrame = true;
    App::TestDriver game(options);
    if (!game.Booted()) {
        state.SkipWithError("the application did not boot");
        return;
    }
    // Ten untimed frames first, so that work done only in the opening frames stays out of the
    // figure.
    game.Frames(10);
    for (auto _ : state)
        game.Frames(1);
}
BENCHMARK(BM_StartSceneFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
