// Frame cost of a board-like world with the software renderer at 540x960: a full-screen
// picture, a plate and 64 shaded cells under a few thousand translucent particles. With the
// leading items unchanged the renderer copies them in as one kept picture; with the first cell
// changing colour every frame only the picture and plate before it are kept, the cells drawn.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <atomic>
#include <memory>
#include <vector>

#include "platform/engine/core/objects/World.h"
#include "platform/engine/render/Camera.h"
#include "platform/engine/render/ParticleSystem.h"
#include "platform/engine/render/RenderSystem.h"
#include "platform/engine/render/Screen.h"
#include "platform/engine/render/SpriteRenderer.h"

extern std::atomic<uint64_t> g_allocations;

namespace {

using namespace Engine;

struct Board {
    Board() {
        surface = SDL_CreateRGBSurfaceWithFormat(0, 540, 960, 32, SDL_PIXELFORMAT_RGBA32);
        renderer = SDL_CreateSoftwareRenderer(surface);
        Screen::SetWindowSize(540, 960);
        world.MakeCurrent();
        GameObject& cam = world.CreateObject("Camera");
        cam.GetTransform().SetLocalPosition({0, 0, -10});
        cam.AddComponent<Camera>();
        GameObject& background = world.CreateObject("Background");
        background.GetTransform().SetLocalPosition({0, 0, 5});
        background.AddComponent<SpriteRenderer>(
            Sprite::Create(Texture::Solid(540, 960, 0x202850FFu, "background"), {0.5f, 0.5f},
                           96.0f),
            -10);
        world.CreateObject("Plate").AddComponent<MeshRenderer>(MeshShape::Rect, Vector2{4.9f, 4.9f},
                                                               Color(0.07f, 0.09f, 0.2f), -5);
        for (int i = 0; i < 64; ++i) {
            GameObject& cell = world.CreateObject("Cell");
            cell.GetTransform().SetLocalPosition({(i % 8) * 0.6f - 2.1f, (i / 8) * 0.6f - 2.1f, 0});
            cells.push_back(&cell.AddComponent<MeshRenderer>(
                MeshShape::ShadedSquare, Vector2{0.57f, 0.57f}, Color(0.3f, 0.5f, 0.9f)));
        }
        ParticleSettings settings;
        settings.BurstCount = 14;
        settings.StartSize = 0.3f;
        settings.Lifetime = 0.55f;
        settings.Shape = MeshShape::Rect;
        for (int i = 0; i < 8; ++i) {
            GameObject& effect = world.CreateObject("Burst");
            effect.GetTransform().SetLocalPosition({i * 0.6f - 2.1f, 2.1f, 0});
            bursts.push_back(&effect.AddComponent<ParticleSystem>(settings, 5));
        }
        system = std::make_unique<RenderSystem>(renderer);
        system->SetSoftwareTarget(surface);
    }
    ~Board() {
        world.Clear();
        system.reset();
        Texture::ForgetRendererTextures();
        SDL_DestroyRenderer(renderer);
        SDL_FreeSurface(surface);
    }
    void Frame(bool changeFirstCell, int frame) {
        if (changeFirstCell)
            cells[0]->SetColor(frame % 2 ? Color(0.9f, 0.4f, 0.2f) : Color(0.3f, 0.5f, 0.9f));
        for (ParticleSystem* burst : bursts) {
            if (frame % 4 == 0)
                burst->Play();
            burst->Simulate(1.0f / 60);
        }
        system->Render(world);
    }
    SDL_Surface* surface;
    SDL_Renderer* renderer;
    World world;
    std::vector<MeshRenderer*> cells;
    std::vector<ParticleSystem*> bursts;
    std::unique_ptr<RenderSystem> system;
};

// Arg: the first cell changes colour every frame (1: nothing can be kept) or not (0).
void BM_BoardFrame(benchmark::State& state) {
    const bool changing = state.range(0) != 0;
    Board board;
    int frame = 0;
    for (; frame < 60; ++frame)
        board.Frame(changing, frame);  // warm: tiles cached, bursts at their steady count
    const uint64_t before = g_allocations.load();
    for (auto _ : state)
        board.Frame(changing, ++frame);
    state.counters["allocations_per_frame"] =
        double(g_allocations.load() - before) / double(state.iterations());
    state.counters["kept_items"] = double(board.system->LastStillItems());
    int particles = 0;
    for (const ParticleSystem* burst : board.bursts)
        particles += burst->ParticleCount();
    state.counters["particles"] = particles;
}
BENCHMARK(BM_BoardFrame)->ArgName("changing")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
