#include "platform/engine/render/Shapes.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace Engine {
namespace {

// Coverage of a pixel centre by a rounded square of side `size` and corner radius `radius`
// (signed distance, one pixel of antialiasing).
float roundedCoverage(float px, float py, float size, float radius) {
    const float half = size * 0.5f;
    const float qx = std::fabs(px - half) - (half - radius);
    const float qy = std::fabs(py - half) - (half - radius);
    const float outside = std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f));
    const float inside = std::min(std::max(qx, qy), 0.0f);
    const float distance = outside + inside - radius;
    return std::clamp(0.5f - distance, 0.0f, 1.0f);
}

// Distance of a pixel centre from the square's edge, inward (0 on the edge).
float inset(float px, float py, float size) {
    return std::min(std::min(px, size - px), std::min(py, size - py));
}

using Shader = void (*)(float px, float py, float size, uint8_t rgba[4]);

TexturePtr generate(int size, Shader shader, const char* name) {
    SDL_Surface* surface =
        SDL_CreateRGBSurfaceWithFormat(0, size, size, 32, SDL_PIXELFORMAT_RGBA32);
    if (!surface)
        return nullptr;
    auto* pixels = static_cast<uint8_t*>(surface->pixels);
    for (int y = 0; y < size; ++y) {
        uint8_t* row = pixels + y * surface->pitch;
        for (int x = 0; x < size; ++x)
            shader(x + 0.5f, y + 0.5f, float(size), row + x * 4);
    }
    return Texture::FromSurface(surface, name);
}

uint8_t toByte(float v) {
    return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255));
}

// Body: full brightness on top fading slightly downwards, a darker rim along the lower and right
// edges so the tile reads as raised.
void shadeBody(float px, float py, float size, uint8_t rgba[4]) {
    const float radius = size * 0.16f;
    const float coverage = roundedCoverage(px, py, size, radius);
    const float rim = size * 0.09f;
    float shade = 1.0f - 0.16f * (py / size);
    const float fromBottom = size - py;
    const float fromRight = size - px;
    if (fromBottom < rim || fromRight < rim)
        shade *= 0.72f;
    rgba[0] = rgba[1] = rgba[2] = toByte(shade);
    rgba[3] = toByte(coverage);
}

// Gloss: a light rim along the top and left edges and a faint sheen over the upper half.
void shadeGloss(float px, float py, float size, uint8_t rgba[4]) {
    const float radius = size * 0.16f;
    const float coverage = roundedCoverage(px, py, size, radius);
    const float rim = size * 0.09f;
    float alpha = 0.0f;
    const bool lowerRim = (size - py) < rim || (size - px) < rim;
    if (!lowerRim && (py < rim || px < rim)) {
        alpha = 0.38f;
    } else if (!lowerRim && py < size * 0.5f && inset(px, py, size) >= rim) {
        alpha = 0.10f;
    }
    rgba[0] = rgba[1] = rgba[2] = 255;
    rgba[3] = toByte(alpha * coverage);
}

void shadeDisc(float px, float py, float size, uint8_t rgba[4]) {
    rgba[0] = rgba[1] = rgba[2] = 255;
    rgba[3] = toByte(roundedCoverage(px, py, size, size * 0.5f));
}

struct Caches {
    std::map<int, TexturePtr> Body, Gloss, Discs;
};

Caches& caches() {
    static Caches c;
    return c;
}

TexturePtr cached(std::map<int, TexturePtr>& cache, int size, Shader shader, const char* name) {
    size = std::clamp(size, 1, 1024);
    auto it = cache.find(size);
    if (it != cache.end())
        return it->second;
    auto texture = generate(size, shader, name);
    cache.emplace(size, texture);
    return texture;
}

// Cells are drawn at few sizes, but animate through many: pictures come in steps of about 20 %
// (never smaller than drawn, so edges stay crisp), which bounds the cache during a scale tween.
int bucketSize(float drawn) {
    int size = 8;
    while (size < drawn && size < 1024)
        size = std::max(size + 2, (size * 6 / 5 + 1) & ~1);
    return size;
}

void copyTinted(SDL_Renderer* renderer, Texture& texture, const SDL_FRect& dst, double angle,
                ColorBytes c) {
    SDL_Texture* t = texture.Get(renderer);
    if (!t)
        return;
    SDL_SetTextureColorMod(t, c.R, c.G, c.B);
    SDL_SetTextureAlphaMod(t, c.A);
    if (angle == 0) {
        SDL_RenderCopyF(renderer, t, nullptr, &dst);
    } else {
        SDL_RenderCopyExF(renderer, t, nullptr, &dst, angle, nullptr, SDL_FLIP_NONE);
    }
}

}  // namespace

TexturePtr Shapes::CellBody(int size) {
    return cached(caches().Body, size, shadeBody, "shape:cell-body");
}

TexturePtr Shapes::CellGloss(int size) {
    return cached(caches().Gloss, size, shadeGloss, "shape:cell-gloss");
}

TexturePtr Shapes::Disc(int radius) {
    return cached(caches().Discs, radius * 2, shadeDisc, "shape:disc");
}

void Shapes::ClearCache() {
    caches() = Caches{};
}

void Shapes::DrawShadedSquare(SDL_Renderer* renderer, const SDL_FRect& rect, double angle,
                              ColorBytes color) {
    if (rect.w <= 0 || rect.h <= 0 || color.A == 0)
        return;
    const int size = bucketSize(std::max(rect.w, rect.h));
    if (auto body = CellBody(size))
        copyTinted(renderer, *body, rect, angle, color);
    if (auto gloss = CellGloss(size)) {
        copyTinted(renderer, *gloss, rect, angle, ColorBytes{255, 255, 255, color.A});
    }
}

void Shapes::DrawRoundedRect(SDL_Renderer* renderer, const SDL_FRect& rect, float radius,
                             ColorBytes color) {
    if (rect.w <= 0 || rect.h <= 0 || color.A == 0)
        return;
    radius = std::clamp(radius, 0.0f, std::min(rect.w, rect.h) * 0.5f);
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(renderer, color.R, color.G, color.B, color.A);
    const int r = static_cast<int>(std::lround(radius));
    if (r < 1) {
        SDL_RenderFillRectF(renderer, &rect);
        return;
    }
    const float d = static_cast<float>(r);
    // The cross: middle band full width, upper and lower bands between the corners.
    const SDL_FRect bands[3] = {{rect.x, rect.y + d, rect.w, rect.h - 2 * d},
                                {rect.x + d, rect.y, rect.w - 2 * d, d},
                                {rect.x + d, rect.y + rect.h - d, rect.w - 2 * d, d}};
    SDL_RenderFillRectsF(renderer, bands, 3);
    auto disc = Disc(r);
    SDL_Texture* t = disc ? disc->Get(renderer) : nullptr;
    if (!t)
        return;
    SDL_SetTextureColorMod(t, color.R, color.G, color.B);
    SDL_SetTextureAlphaMod(t, color.A);
    const float x1 = rect.x + rect.w - d;
    const float y1 = rect.y + rect.h - d;
    const SDL_Rect quarters[4] = {{0, 0, r, r}, {r, 0, r, r}, {0, r, r, r}, {r, r, r, r}};
    const SDL_FRect corners[4] = {
        {rect.x, rect.y, d, d}, {x1, rect.y, d, d}, {rect.x, y1, d, d}, {x1, y1, d, d}};
    for (int i = 0; i < 4; ++i)
        SDL_RenderCopyF(renderer, t, &quarters[i], &corners[i]);
}

}  // namespace Engine
