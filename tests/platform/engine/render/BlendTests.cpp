// Translucent rectangles written straight into the software target must come out exactly as
// SDL's own blended fill draws them: same pixels covered, same integer blend, same clipping.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <random>

#include "platform/engine/render/Shapes.h"

namespace {

// Owns a 64 x 48 surface with 32 bits per pixel and a software renderer drawing into it. Either
// pointer may be null after a failure, so tests assert the renderer before use.
struct Target {
    explicit Target(uint32_t format) {
        surface = SDL_CreateRGBSurfaceWithFormat(0, 64, 48, 32, format);
        renderer = surface ? SDL_CreateSoftwareRenderer(surface) : nullptr;
    }
    // The renderer draws into the surface, so it goes first.
    ~Target() {
        if (renderer)
            SDL_DestroyRenderer(renderer);
        if (surface)
            SDL_FreeSurface(surface);
    }
    // A copy would release the same surface and renderer twice.
    Target(const Target&) = delete;
    Target& operator=(const Target&) = delete;
    SDL_Surface* surface = nullptr;
    SDL_Renderer* renderer = nullptr;
};

// The same seed gives the same pixels, so two targets start out identical, with varied colours
// beneath the blend.
void fillNoise(SDL_Surface* surface, uint32_t seed) {
    std::mt19937 random(seed);
    for (int y = 0; y < surface->h; ++y) {
        // The pitch is in bytes and may exceed width times 4, so the row offset is added before
        // the cast to 32-bit pixels.
        auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(surface->pixels) +
                                                y * surface->pitch);
        for (int x = 0; x < surface->w; ++x)
            row[x] = random();
    }
}

// Compares raw 32-bit values, unused bits included. Both surfaces must have the same size and
// pixel format; the bounds come from a.
int differingPixels(const SDL_Surface* a, const SDL_Surface* b) {
    int differing = 0;
    for (int y = 0; y < a->h; ++y) {
        const auto* ra = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(a->pixels) +
                                                           y * a->pitch);
        const auto* rb = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(b->pixels) +
                                                           y * b->pitch);
        for (int x = 0; x < a->w; ++x)
            differing += ra[x] != rb[x];
    }
    return differing;
}

class DirectBlend : public ::testing::TestWithParam<uint32_t> {};

TEST_P(DirectBlend, MatchesSdlFillPixelForPixel) {
    Target sdl(GetParam()), direct(GetParam());
    ASSERT_TRUE(sdl.renderer && direct.renderer);
    fillNoise(sdl.surface, 11);
    fillNoise(direct.surface, 11);
    // Covers x 3 to 57 and y 2 to 41. Positions run from -6 to 66, so rectangles fall inside,
    // across and beyond its edges.
    const SDL_Rect clip{3, 2, 55, 40};
    SDL_RenderSetClipRect(sdl.renderer, &clip);
    SDL_SetRenderDrawBlendMode(sdl.renderer, SDL_BLENDMODE_BLEND);
    // Direct writes bypass the renderer, so the clip has to be handed over separately.
    Engine::Shapes::SetSoftwareTarget(direct.renderer, direct.surface, clip);

    std::mt19937 random(5);
    std::uniform_real_distribution<float> position(-6.0f, 66.0f), side(0.2f, 14.0f);
    for (int i = 0; i < 400; ++i) {
        const SDL_FRect rect{position(random), position(random), side(random), side(random)};
        // Alpha runs from 1 to 254, leaving out the fully transparent and fully opaque cases,
        // where there is nothing to mix.
        const Engine::ColorBytes color{uint8_t(random()), uint8_t(random()), uint8_t(random()),
                                       uint8_t(1 + random() % 254)};
        SDL_SetRenderDrawColor(sdl.renderer, color.R, color.G, color.B, color.A);
        SDL_RenderFillRectF(sdl.renderer, &rect);
        Engine::Shapes::BlendRect(direct.renderer, rect, color);
    }
    // SDL may queue draw commands; without the flush the surface could be compared before the
    // fills have reached it.
    SDL_RenderFlush(sdl.renderer);
    SDL_RenderFlush(direct.renderer);
    // Detaches the target while it still exists, so that no pointer to a destroyed surface stays
    // behind in Shapes.
    Engine::Shapes::SetSoftwareTarget(nullptr, nullptr, {});
    EXPECT_EQ(differingPixels(sdl.surface, direct.surface), 0);
}

// The check above would pass if neither side drew: the rectangles must really change pixels.
TEST_P(DirectBlend, ChangesTheCoveredPixelsOnly) {
    Target direct(GetParam());
    ASSERT_TRUE(direct.renderer);
    SDL_FillRect(direct.surface, nullptr, SDL_MapRGBA(direct.surface->format, 0, 0, 0, 255));
    Engine::Shapes::SetSoftwareTarget(direct.renderer, direct.surface, {0, 0, 64, 48});
    // Over black, red becomes 255 * 128 / 255 = 128 and green 128 * 128 / 255 = 64.
    Engine::Shapes::BlendRect(direct.renderer, {10.7f, 5.2f, 4.9f, 3.99f}, {255, 128, 0, 128});
    Engine::Shapes::SetSoftwareTarget(nullptr, nullptr, {});
    uint8_t r, g, b, a;
    // Loads the pixel into r, g, b and a, which keep their values until the next call.
    auto at = [&](int x, int y) {
        uint32_t p;
        std::memcpy(
            &p, static_cast<uint8_t*>(direct.surface->pixels) + y * direct.surface->pitch + x * 4,
            4);
        SDL_GetRGBA(p, direct.surface->format, &r, &g, &b, &a);
    };
    at(10, 5);  // truncated to (10, 5) 4 x 3
    EXPECT_EQ(r, 128);
    EXPECT_EQ(g, 64);
    EXPECT_EQ(b, 0);
    at(13, 7);
    EXPECT_EQ(r, 128);
    // First column outside: x 10 plus width 4 covers 10 to 13. Rounding the right edge 10.7 + 4.9
    // = 15.6 instead would have painted it. Row 8 is likewise the first below 5 to 7.
    at(14, 5);
    EXPECT_EQ(r, 0);
    at(10, 8);
    EXPECT_EQ(r, 0);
}

// RGB888 also takes 32 bits per pixel but has no alpha channel, so it exercises a different layout
// from the two formats with alpha.
INSTANTIATE_TEST_SUITE_P(Formats, DirectBlend,
                         ::testing::Values(SDL_PIXELFORMAT_ARGB8888, SDL_PIXELFORMAT_RGBA32,
                                           SDL_PIXELFORMAT_RGB888));

}  // namespace
