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
    } else if (!lowerRim && inset(px, py, size) >= rim) {
        // The sheen fades out towards the middle instead of ending in a hard line.
        alpha = 0.16f * std::clamp(1.0f - py / (size * 0.6f), 0.0f, 1.0f);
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
    std::map<uint64_t, TexturePtr> Cells;  // (size, colour) -> finished tile
};

// Tiles at the sizes and colours in use; a scale animation passes through many sizes, so the
// cache is simply emptied when it grows past this.
constexpr size_t MaxCellTiles = 512;

Caches& caches() {
    static auto* c = new Caches();  // never destroyed, like the textures' renderer registry
    return *c;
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

}  // namespace

namespace {

struct SoftwareTarget {
    SDL_Renderer* Renderer = nullptr;
    SDL_Surface* Surface = nullptr;
    SDL_Rect Clip{};
};

SoftwareTarget& softwareTarget() {
    static SoftwareTarget target;
    return target;
}

// Writes an opaque rectangle into a 32-bit surface, clipped; false when it cannot.
bool fillDirect(const SDL_FRect& rect, ColorBytes color) {
    const SoftwareTarget& target = softwareTarget();
    SDL_Surface* surface = target.Surface;
    if (!surface || surface->format->BytesPerPixel != 4)
        return false;
    const int x0 = std::max(int(std::lround(rect.x)), target.Clip.x);
    const int y0 = std::max(int(std::lround(rect.y)), target.Clip.y);
    const int x1 = std::min(int(std::lround(rect.x + rect.w)), target.Clip.x + target.Clip.w);
    const int y1 = std::min(int(std::lround(rect.y + rect.h)), target.Clip.y + target.Clip.h);
    if (x1 <= x0 || y1 <= y0)
        return true;
    const uint32_t pixel = SDL_MapRGBA(surface->format, color.R, color.G, color.B, 255);
    auto* base = static_cast<uint8_t*>(surface->pixels);
    for (int y = y0; y < y1; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(base + y * surface->pitch);
        std::fill(row + x0, row + x1, pixel);
    }
    return true;
}

// Byte-aligned 8-bit channels in a 32-bit pixel: what the blend below can work on.
bool byteChannels(const SDL_PixelFormat& f) {
    const bool bytes = f.BytesPerPixel == 4 && f.Rloss == 0 && f.Gloss == 0 && f.Bloss == 0 &&
                       f.Rshift % 8 == 0 && f.Gshift % 8 == 0 && f.Bshift % 8 == 0;
    return bytes && (f.Amask == 0 || (f.Aloss == 0 && f.Ashift % 8 == 0));
}

// Blends a translucent rectangle into a 32-bit surface the way SDL's software renderer does
// (its rectangle truncated to whole pixels, at least one pixel; each channel c becomes
// c * (255 - a) / 255 plus the colour premultiplied by a, in integers; no alpha channel is left
// zero), so the picture is the same while thousands of small particles cost a short loop each
// instead of a queued SDL command. Two channels are scaled at once in the halves of a word.
bool blendDirect(const SDL_FRect& rect, ColorBytes color) {
    const SoftwareTarget& target = softwareTarget();
    SDL_Surface* surface = target.Surface;
    if (!surface || !byteChannels(*surface->format))
        return false;
    const int rx = int(rect.x), ry = int(rect.y);
    const int x0 = std::max(rx, target.Clip.x), y0 = std::max(ry, target.Clip.y);
    const int x1 = std::min(rx + std::max(int(rect.w), 1), target.Clip.x + target.Clip.w);
    const int y1 = std::min(ry + std::max(int(rect.h), 1), target.Clip.y + target.Clip.h);
    if (x1 <= x0 || y1 <= y0)
        return true;
    const SDL_PixelFormat& f = *surface->format;
    const uint32_t a = color.A, inva = 255 - a;
    uint32_t source = ((color.R * a / 255) << f.Rshift) | ((color.G * a / 255) << f.Gshift) |
                      ((color.B * a / 255) << f.Bshift);
    if (f.Amask)
        source |= a << f.Ashift;
    const uint32_t keep = f.Rmask | f.Gmask | f.Bmask | f.Amask;
    // v / 255 for v <= 255 * 255, in each 16-bit half: (v + 1 + (v >> 8)) >> 8, exact.
    auto scale = [inva](uint32_t pair) {
        const uint32_t v = pair * inva;
        return ((v + 0x00010001u + ((v >> 8) & 0x00FF00FFu)) >> 8) & 0x00FF00FFu;
    };
    auto* base = static_cast<uint8_t*>(surface->pixels);
    for (int y = y0; y < y1; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(base + y * surface->pitch);
        for (int x = x0; x < x1; ++x) {
            const uint32_t p = row[x];
            const uint32_t blended = scale(p & 0x00FF00FFu) | (scale((p >> 8) & 0x00FF00FFu) << 8);
            row[x] = (blended & keep) + source;
        }
    }
    return true;
}

}  // namespace

void Shapes::SetSoftwareTarget(SDL_Renderer* renderer, SDL_Surface* target, SDL_Rect clip) {
    SoftwareTarget& t = softwareTarget();
    t.Renderer = renderer;
    t.Surface = target;
    t.Clip = clip;
    if (target) {
        // Never outside the surface itself.
        const int x1 = std::min(clip.x + clip.w, target->w),
                  y1 = std::min(clip.y + clip.h, target->h);
        t.Clip.x = std::max(clip.x, 0);
        t.Clip.y = std::max(clip.y, 0);
        t.Clip.w = std::max(0, x1 - t.Clip.x);
        t.Clip.h = std::max(0, y1 - t.Clip.y);
    }
}

void Shapes::FillRects(SDL_Renderer* renderer, const SDL_FRect* rects, int count,
                       ColorBytes color) {
    if (count <= 0 || color.A == 0)
        return;
    const SoftwareTarget& target = softwareTarget();
    if (color.A == 255 && target.Surface && target.Renderer == renderer &&
        target.Surface->format->BytesPerPixel == 4) {
        SDL_RenderFlush(renderer);  // what SDL has queued lands first
        for (int i = 0; i < count; ++i)
            fillDirect(rects[i], color);
        return;
    }
    SDL_SetRenderDrawBlendMode(renderer, color.A == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(renderer, color.R, color.G, color.B, color.A);
    SDL_RenderFillRectsF(renderer, rects, count);
}

void Shapes::BlendRect(SDL_Renderer* renderer, const SDL_FRect& rect, ColorBytes color) {
    if (color.A == 0)
        return;
    const SoftwareTarget& target = softwareTarget();
    if (color.A < 255 && target.Surface && target.Renderer == renderer &&
        byteChannels(*target.Surface->format)) {
        SDL_RenderFlush(renderer);  // what SDL has queued lands first
        blendDirect(rect, color);
        return;
    }
    SDL_SetRenderDrawBlendMode(renderer, color.A == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(renderer, color.R, color.G, color.B, color.A);
    SDL_RenderFillRectF(renderer, &rect);
}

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

TexturePtr Shapes::Cell(int size, ColorBytes color, int halfDegrees) {
    size = std::clamp(size, 1, 1024);
    const uint64_t key = (uint64_t(uint16_t(int16_t(halfDegrees))) << 40) | (uint64_t(size) << 24) |
                         (uint64_t(color.R) << 16) | (uint64_t(color.G) << 8) | color.B;
    auto& tiles = caches().Cells;
    if (auto it = tiles.find(key); it != tiles.end())
        return it->second;
    if (tiles.size() >= MaxCellTiles)
        tiles.clear();
    // A turned tile is generated turned (smooth edges, no per-frame rotation): each pixel samples
    // the upright tile at the point turned back. Window y points down, so a positive angle turns
    // clockwise on screen, as SDL's angles do.
    const double radians = halfDegrees * 0.5 * 3.14159265358979323846 / 180.0;
    const float cs = float(std::cos(radians)), sn = float(std::sin(radians));
    const int side =
        halfDegrees == 0 ? size : int(std::ceil(size * (std::fabs(cs) + std::fabs(sn)))) + 2;
    SDL_Surface* surface =
        SDL_CreateRGBSurfaceWithFormat(0, side, side, 32, SDL_PIXELFORMAT_RGBA32);
    if (!surface)
        return nullptr;
    auto* pixels = static_cast<uint8_t*>(surface->pixels);
    const float tint[3] = {color.R / 255.0f, color.G / 255.0f, color.B / 255.0f};
    const float half = side * 0.5f, tileHalf = size * 0.5f;
    for (int y = 0; y < side; ++y) {
        uint8_t* row = pixels + y * surface->pitch;
        for (int x = 0; x < side; ++x) {
            const float px = x + 0.5f - half, py = y + 0.5f - half;
            const float qx = cs * px + sn * py + tileHalf, qy = -sn * px + cs * py + tileHalf;
            uint8_t body[4], gloss[4];
            shadeBody(qx, qy, float(size), body);
            shadeGloss(qx, qy, float(size), gloss);
            const float shine = body[3] > 0 ? float(gloss[3]) / float(body[3]) : 0.0f;
            for (int ch = 0; ch < 3; ++ch) {
                const float lit = body[ch] / 255.0f * tint[ch];
                row[x * 4 + ch] = toByte(lit + (1.0f - lit) * shine);
            }
            row[x * 4 + 3] = body[3];
        }
    }
    auto tile = Texture::FromSurface(surface, "shape:cell");
    tiles.emplace(key, tile);
    return tile;
}

void Shapes::DrawShadedSquare(SDL_Renderer* renderer, const SDL_FRect& rect, double angle,
                              ColorBytes color) {
    if (rect.w <= 0 || rect.h <= 0 || color.A == 0)
        return;
    // A tile of the drawn size, so the common case is a 1:1 copy (the software renderer's
    // fastest path); the colour is baked in for the same reason. Small turns (a highlighted
    // cell's wiggle) use tiles generated turned, in half-degree steps.
    const int size = std::max(1, int(std::lround(std::max(rect.w, rect.h))));
    const bool square = std::fabs(rect.w - rect.h) < 1.0f;
    const bool smallTurn = square && std::fabs(angle) <= 30.0;
    const TexturePtr tile = Cell(size, ColorBytes{color.R, color.G, color.B, 255},
                                 smallTurn ? int(std::lround(angle * 2)) : 0);
    SDL_Texture* t = tile ? tile->Get(renderer) : nullptr;
    if (!t)
        return;
    SDL_SetTextureAlphaMod(t, color.A);
    if (!square) {  // stretched: SDL scales (and turns) the upright tile
        SDL_RenderCopyExF(renderer, t, nullptr, &rect, angle, nullptr, SDL_FLIP_NONE);
        return;
    }
    const bool exact = std::fabs(rect.w - size) < 0.5f;
    const float side = float(tile->Width()) * (exact ? 1.0f : rect.w / float(size));
    SDL_FRect dst{rect.x + (rect.w - side) * 0.5f, rect.y + (rect.h - side) * 0.5f, side, side};
    if (exact)
        dst = {std::round(dst.x), std::round(dst.y), side, side};
    if (smallTurn || angle == 0) {
        SDL_RenderCopyF(renderer, t, nullptr, &dst);
    } else {
        SDL_RenderCopyExF(renderer, t, nullptr, &dst, angle, nullptr, SDL_FLIP_NONE);
    }
}

void Shapes::DrawRoundedRect(SDL_Renderer* renderer, const SDL_FRect& rect, float radius,
                             ColorBytes color) {
    if (rect.w <= 0 || rect.h <= 0 || color.A == 0)
        return;
    // Snapped to whole pixels first: the bands and the corners then share their edges exactly,
    // with no seam or overlap whatever the fractional position.
    const int x0 = int(std::lround(rect.x)), y0 = int(std::lround(rect.y));
    const int x1 = int(std::lround(rect.x + rect.w)), y1 = int(std::lround(rect.y + rect.h));
    const int w = x1 - x0, h = y1 - y0;
    if (w <= 0 || h <= 0)
        return;
    const int r = std::clamp(int(std::lround(radius)), 0, std::min(w, h) / 2);
    if (r < 1) {
        const SDL_FRect whole{float(x0), float(y0), float(w), float(h)};
        FillRects(renderer, &whole, 1, color);
        return;
    }
    // The cross: middle band full width, upper and lower bands between the corners.
    const float fr = float(r);
    const SDL_FRect bands[3] = {{float(x0), float(y0 + r), float(w), float(h - 2 * r)},
                                {float(x0 + r), float(y0), float(w - 2 * r), fr},
                                {float(x0 + r), float(y1 - r), float(w - 2 * r), fr}};
    FillRects(renderer, bands, 3, color);
    auto disc = Disc(r);
    SDL_Texture* t = disc ? disc->Tinted(color.R, color.G, color.B).Get(renderer) : nullptr;
    if (!t)
        return;
    SDL_SetTextureAlphaMod(t, color.A);
    const SDL_Rect quarters[4] = {{0, 0, r, r}, {r, 0, r, r}, {0, r, r, r}, {r, r, r, r}};
    const SDL_Rect corners[4] = {
        {x0, y0, r, r}, {x1 - r, y0, r, r}, {x0, y1 - r, r, r}, {x1 - r, y1 - r, r, r}};
    for (int i = 0; i < 4; ++i)
        SDL_RenderCopy(renderer, t, &quarters[i], &corners[i]);
}

}  // namespace Engine
