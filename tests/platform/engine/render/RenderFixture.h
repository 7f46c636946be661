/*
 * Gives gtest cases a world whose drawing can be checked pixel by pixel. SetUp makes the world
 * current and opens a 540 by 960 target; a test then fills the world, calls Draw and reads colours
 * from the captured frame. Draw must come before the first pixel read, because the frame is null
 * until then.
 */
#pragma once
// A World drawn into an offscreen software renderer: no window and no video driver needed.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "platform/engine/core/objects/World.h"
#include "platform/engine/render/RenderSystem.h"
#include "platform/engine/render/Screen.h"

namespace RenderTest {

struct Rgb {
    int R, G, B;
};

// Drops the alpha in the low byte: 0xFF8000FF becomes R 255, G 128, B 0.
inline Rgb ToRgb(uint32_t rgba) {
    return {int(rgba >> 24), int((rgba >> 16) & 0xFF), int((rgba >> 8) & 0xFF)};
}

// The limit is inclusive and applies to each channel alone: by default 200 matches 206 but not
// 207.
inline bool Near(Rgb a, Rgb b, int tolerance = 6) {
    return std::abs(a.R - b.R) <= tolerance && std::abs(a.G - b.G) <= tolerance &&
           std::abs(a.B - b.B) <= tolerance;
}

class RenderFixture : public ::testing::Test {
protected:
    void Open(int width, int height) {
        // Releases the previous target, so a test can call Open again with another size.
        closeTarget();
        _surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
        ASSERT_NE(_surface, nullptr);
        _renderer = SDL_CreateSoftwareRenderer(_surface);
        ASSERT_NE(_renderer, nullptr);
        Engine::Screen::SetWindowSize(width, height);
        _system = std::make_unique<Engine::RenderSystem>(_renderer);
        _system->SetSoftwareTarget(_surface);  // as the headless backend does
    }
    void SetUp() override {
        world.MakeCurrent();
        Open(540, 960);
    }
    void TearDown() override {
        world.Clear();
        closeTarget();
    }
    void closeTarget() {
        _system.reset();
        // Must run before the renderer goes: SDL_DestroyRenderer frees its textures, and handles
        // still kept would dangle.
        Engine::Texture::ForgetRendererTextures();
        if (_renderer)
            SDL_DestroyRenderer(_renderer);
        if (_surface)
            SDL_FreeSurface(_surface);
        _renderer = nullptr;
        _surface = nullptr;
    }
    void Draw() {
        _system->Render(world);
        _frame = Engine::RenderSystem::Capture(_renderer);
        ASSERT_NE(_frame, nullptr);
    }
    // Pixel of the last drawn frame in window coordinates (top-left origin).
    Rgb At(int x, int y) const { return ToRgb(_frame->PixelAt(x, y)); }
    // Pixel at a screen point (bottom-left origin, y up).
    Rgb AtScreen(float x, float y) const {
        const Engine::Vector2 w = Engine::Screen::ScreenToWindow({x, y});
        // The casts truncate, so 12.9 reads pixel 12.
        return At(int(w.x), int(w.y));
    }
    Engine::RenderSystem& System() { return *_system; }
    SDL_Surface* Target() const { return _surface; }

    Engine::World world;

private:
    SDL_Surface* _surface = nullptr;
    SDL_Renderer* _renderer = nullptr;
    std::unique_ptr<Engine::RenderSystem> _system;
    Engine::TexturePtr _frame;
};

}  // namespace RenderTest
