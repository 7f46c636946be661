#pragma once
// Procedural pictures for the game's look: the shaded rounded square of a board cell and plain
// rounded rectangles for panels and buttons. Each is generated once per pixel size, kept in a
// cache, and drawn tinted, so a frame full of cells costs two texture copies per cell.
#include <SDL.h>

#include "platform/engine/render/Texture.h"

namespace Engine {

struct ColorBytes {
    uint8_t R = 255, G = 255, B = 255, A = 255;
};

class Shapes {
public:
    // Draws a cell: a rounded square filling `rect` (turned clockwise by `angle` degrees about
    // its centre), in `color`, lit from the top with a darker lower rim: a small bevelled tile.
    static void DrawShadedSquare(SDL_Renderer* renderer, const SDL_FRect& rect, double angle,
                                 ColorBytes color);
    // A flat rounded rectangle; radius in pixels (clamped to half the shorter side).
    static void DrawRoundedRect(SDL_Renderer* renderer, const SDL_FRect& rect, float radius,
                                ColorBytes color);

    // The two layers of a cell at a pixel size: the body (grey shading, tinted when drawn) and
    // the white gloss drawn over it. Exposed for tests.
    static TexturePtr CellBody(int size);
    static TexturePtr CellGloss(int size);
    // The finished tile of a cell at a pixel size and colour, turned clockwise by halfDegrees / 2
    // degrees (cached; a turned tile is larger than `size` to hold the corners).
    static TexturePtr Cell(int size, ColorBytes color, int halfDegrees = 0);
    // A filled disc of the given radius, antialiased: the corners of rounded rectangles.
    static TexturePtr Disc(int radius);
    // Drops every generated picture (at shutdown, or after the renderer was replaced).
    static void ClearCache();

    // Solid rectangles (window pixels). Opaque ones are written straight into the software
    // renderer's target when one is known (SDL's own fill is several times slower and leaves the
    // pixels out of the cache); everything else goes through SDL.
    static void FillRects(SDL_Renderer* renderer, const SDL_FRect* rects, int count,
                          ColorBytes color);
    // One rectangle (window pixels) exactly as SDL's own fill draws it, blended when translucent;
    // translucent ones are blended straight into the software target when one is known.
    static void BlendRect(SDL_Renderer* renderer, const SDL_FRect& rect, ColorBytes color);
    // The surface a software renderer draws into and the clip to keep to, for the frame being
    // drawn; null target switches direct writes off. Set by the frame renderer.
    static void SetSoftwareTarget(SDL_Renderer* renderer, SDL_Surface* target, SDL_Rect clip);
};

}  // namespace Engine
