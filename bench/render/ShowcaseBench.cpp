// Frame cost of the showcase scene with the software renderer at 540x960: the world's frame
// phases plus drawing, without presenting. `--screenshot=<file.png>` also writes one frame.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

#include "app/Showcase.h"
#include "platform/core/PreferenceStore.h"
#include "platform/engine/core/input/Input.h"
#include "platform/engine/render/Font.h"
#include "platform/engine/render/RenderSystem.h"
#include "platform/engine/render/Screen.h"

// Every heap allocation of the process is counted, so the benchmark can show what a frame
// allocates.
std::atomic<uint64_t> g_allocations{0};

// The default array form of new calls this one, so arrays are counted too. malloc may return null
// for size 0, hence the 1; a real failure must throw, because this form of new may not return
// null.
void* operator new(size_t size) {
    ++g_allocations;
    if (void* p = std::malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
    std::free(p);
}
// A delete expression may pick this sized form, so it too must release with free what malloc gave.
void operator delete(void* p, size_t) noexcept {
    std::free(p);
}

namespace {

std::string screenshotPath;

struct Scene {
    Scene(int width, int height) {
        surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
        renderer = SDL_CreateSoftwareRenderer(surface);
        Engine::Screen::SetWindowSize(width, height);
        world.MakeCurrent();
        input.MakeCurrent();
        Showcase::Build(world, prefs);
        system = std::make_unique<Engine::RenderSystem>(renderer);
        system->SetSoftwareTarget(surface);
    }
    // This body runs before the members are destroyed, so the world's objects and the render
    // system are released by hand while the renderer still exists. The surface goes last because
    // the software renderer draws into it.
    ~Scene() {
        world.Clear();
        system.reset();
        Engine::Texture::ForgetRendererTextures();
        SDL_DestroyRenderer(renderer);
        SDL_FreeSurface(surface);
    }
    // Simulated time advances by a fixed 1/60 s however long the frame really took.
    void Frame() {
        world.Step(1.0 / 60);
        system->Render(world);
    }
    SDL_Surface* surface;
    SDL_Renderer* renderer;
    // Declared before `world`, so it is destroyed after it.
    Engine::MemoryPreferenceStore prefs;
    Engine::InputSystem input;
    Engine::World world;
    std::unique_ptr<Engine::RenderSystem> system;
};

void BM_ShowcaseFrame(benchmark::State& state) {
    Scene scene(540, 960);
    for (int i = 0; i < 30; ++i)
        scene.Frame();  // warm: texts, shapes and pictures cached
    // Baselines are read after the warm-up; the counters divide the growth since then by the
    // iterations, so 1200 allocations over 400 frames show as 3.
    const uint64_t rendersBefore = Engine::GetTextCacheStats().Renders;
    const uint64_t allocationsBefore = g_allocations.load();
    for (auto _ : state)
        scene.Frame();
    state.counters["allocations_per_frame"] =
        double(g_allocations.load() - allocationsBefore) / double(state.iterations());
    state.counters["text_renders_per_frame"] = benchmark::Counter(
        double(Engine::GetTextCacheStats().Renders - rendersBefore) / double(state.iterations()));
    state.counters["graphics"] = scene.system->LastFrame().Graphics;
    state.counters["world_items"] = scene.system->LastFrame().WorldItems;
    // Outside the timed loop and after the counters are read, so writing the picture changes no
    // figure.
    if (!screenshotPath.empty()) {
        Engine::RenderSystem::SaveScreenshot(scene.renderer, screenshotPath);
    }
}
BENCHMARK(BM_ShowcaseFrame)->Unit(benchmark::kMicrosecond);

// The world is not stepped in the loop, so the gap to BM_ShowcaseFrame is roughly the cost of
// stepping.
void BM_ShowcaseRenderOnly(benchmark::State& state) {
    Scene scene(540, 960);
    for (int i = 0; i < 30; ++i)
        scene.Frame();
    const uint64_t before = g_allocations.load();
    for (auto _ : state)
        scene.system->Render(scene.world);
    state.counters["allocations_per_frame"] =
        double(g_allocations.load() - before) / double(state.iterations());
}
BENCHMARK(BM_ShowcaseRenderOnly)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        // The prefix is 13 characters long, so argv[i] + 13 is the file name. An empty name writes
        // no picture, and the last of several wins.
        if (std::strncmp(argv[i], "--screenshot=", 13) == 0)
            screenshotPath = argv[i] + 13;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
