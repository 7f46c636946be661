#pragma once
// What a drawable needs for one frame: the SDL renderer and the mapping from screen space (the
// game area, origin bottom-left, y up) to window pixels. Shapes are given by three corners in
// screen space (bottom-left, bottom-right, top-left); rotated shapes are drawn rotated.
#include <SDL.h>

#include "platform/engine/core/math/Math.h"
#include "platform/engine/render/Shapes.h"
#include "platform/engine/render/Texture.h"

namespace Engine {

struct Quad {
    Vector2 BottomLeft, BottomRight, TopLeft;
};

class DrawContext {
public:
    explicit DrawContext(SDL_Renderer* renderer) : _renderer(renderer) {}
    SDL_Renderer* Renderer() const { return _renderer; }

    // A picture region (null: whole picture) stretched over the quad, tinted by colour.
    void DrawTexture(Texture& texture, const SDL_Rect* source, const Quad& quad, Color color) const;
    // Does ahead the work DrawTexture would do the first time it draws this picture there (the
    // decoding, the tint, the resized copy), so a screen built ahead shows without a slow frame.
    static void PrepareTexture(Texture& texture, const SDL_Rect* source, const Quad& quad,
                               Color color);
    void FillRect(const Quad& quad, Color color) const;
    void DrawShadedSquare(const Quad& quad, Color color) const;
    // Rounded rectangle; the radius is in screen pixels. Drawn upright (rotation ignored).
    void DrawRoundedRect(const Quad& quad, float radius, Color color) const;

    static ColorBytes ToBytes(Color color);

    // Window-space rectangle and clockwise angle (degrees) of a quad; false when it has no area.
    struct Placement {
        SDL_FRect Rect;
        double Angle;
        SDL_RendererFlip Flip;
    };
    static bool Place(const Quad& quad, Placement& placement);
    // Whole window pixels holding the quad, turned or not, with a pixel to spare on each side
    // for rounding; false when it has no area.
    static bool WindowBounds(const Quad& quad, SDL_Rect& bounds);

private:
    SDL_Renderer* _renderer;
};

}  // namespace Engine
