/*
 * Turns quads given in screen space into SDL drawing in window pixels. Draws skip colours without
 * opacity, then Place turns the quad into an unrotated rectangle, an angle and a flip for SDL or
 * Shapes. Pictures take a longer path: a tinted version, for upright quads a copy resampled to the
 * drawn size, then a snap to whole pixels. PrepareTexture follows the same path without a
 * renderer, so its tests have to stay in step with DrawTexture, or it readies a picture that is
 * not the one drawn.
 */
#include "platform/engine/render/DrawContext.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/render/Screen.h"

namespace Engine {

ColorBytes DrawContext::ToBytes(Color c) {
    return {Color::ToByte(c.r), Color::ToByte(c.g), Color::ToByte(c.b), Color::ToByte(c.a)};
}

// Measures the sides between window-space corners and centres an unrotated rectangle on the quad,
// since SDL turns a picture about its rectangle's centre by default. A side under a thousandth of
// a pixel counts as no area, and placement is then left untouched.
bool DrawContext::Place(const Quad& quad, Placement& placement) {
    const Vector2 bl = Screen::ScreenToWindow(quad.BottomLeft);
    const Vector2 br = Screen::ScreenToWindow(quad.BottomRight);
    const Vector2 tl = Screen::ScreenToWindow(quad.TopLeft);
    const Vector2 across = br - bl;
    const Vector2 up = tl - bl;  // points towards smaller window y when upright
    const float width = across.Magnitude();
    const float height = up.Magnitude();
    if (width < 1e-3f || height < 1e-3f)
        return false;
    const Vector2 centre = bl + across * 0.5f + up * 0.5f;
    // Mirrored when "up" turns the other way round from "across" (a negative scale).
    const float cross = across.x * up.y - across.y * up.x;
    // Upright, across is (100, 0) and up is (0, -50), so cross is -5000 and nothing is flipped.
    // Mirrored left to right, across is (-100, 0): cross is 5000 and the angle 180, and a vertical
    // flip with a half turn gives just that mirror image.
    placement.Flip = cross > 0 ? SDL_FLIP_VERTICAL : SDL_FLIP_NONE;
    // Most quads are upright: no arc tangent for them (particles ask thousands of times).
    placement.Angle = across.y == 0 && across.x > 0
                          ? 0.0
                          : std::atan2(across.y, across.x) * 180.0 / 3.14159265358979323846;
    // Tiny angles left by rounding become exactly 0, because callers compare with 0 to choose the
    // upright path.
    if (std::fabs(placement.Angle) < 0.01)
        placement.Angle = 0;
    placement.Rect = {centre.x - width * 0.5f, centre.y - height * 0.5f, width, height};
    return true;
}

bool DrawContext::WindowBounds(const Quad& quad, SDL_Rect& bounds) {
    const Vector2 bl = Screen::ScreenToWindow(quad.BottomLeft);
    const Vector2 br = Screen::ScreenToWindow(quad.BottomRight);
    const Vector2 tl = Screen::ScreenToWindow(quad.TopLeft);
    const Vector2 tr = br + (tl - bl);
    const float x0 = std::min({bl.x, br.x, tl.x, tr.x}), x1 = std::max({bl.x, br.x, tl.x, tr.x});
    const float y0 = std::min({bl.y, br.y, tl.y, tr.y}), y1 = std::max({bl.y, br.y, tl.y, tr.y});
    // Negated so that an extent that is not a number fails too, before the casts to int.
    if (!(x1 - x0 >= 1e-3f && y1 - y0 >= 1e-3f))
        return false;
    // Corners from x 10.2 to 20.5 give left 9 and width 13, which holds pixels 9 to 21.
    const int left = int(std::floor(x0)) - 1, top = int(std::floor(y0)) - 1;
    bounds = {left, top, int(std::ceil(x1)) + 1 - left, int(std::ceil(y1)) + 1 - top};
    return true;
}

void DrawContext::DrawTexture(Texture& texture, const SDL_Rect* source, const Quad& quad,
                              Color color) const {
    if (color.a <= 0)
        return;
    Placement p;
    if (!Place(quad, p))
        return;
    const ColorBytes c = ToBytes(color);
    // The tint takes only red, green and blue; opacity is set on the SDL texture below, so a fade
    // asks for no new tint.
    Texture* picture = &texture.Tinted(c.R, c.G, c.B);
    const int sw = source ? source->w : texture.Width();
    const int sh = source ? source->h : texture.Height();
    const bool upright = p.Angle == 0 && p.Flip == SDL_FLIP_NONE;
    if (upright) {
        const int w = int(std::lround(p.Rect.w)), h = int(std::lround(p.Rect.h));
        if (w != sw || h != sh) {
            // Shown at another fixed size: a resampled copy, then drawn 1:1.
            if (Texture* scaled = picture->ScaledCopy(source, w, h)) {
                // The copy holds just the region asked for, so the source is dropped and the size
                // made whole: a width of 63.6 becomes 64 and passes the own-size test below.
                // Without a copy, SDL stretches the region itself.
                picture = scaled;
                source = nullptr;
                p.Rect.w = float(w);
                p.Rect.h = float(h);
            }
        }
    }
    SDL_Texture* t = picture->Get(_renderer);
    if (!t)
        return;
    // Both settings stay on an SDL texture between draws, so they are set anew each time. Blending
    // is off only when picture and colour are both fully opaque.
    SDL_SetTextureAlphaMod(t, c.A);
    SDL_SetTextureBlendMode(
        t, picture->IsOpaque() && c.A == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    const int dw = source ? source->w : picture->Width();
    const int dh = source ? source->h : picture->Height();
    if (p.Angle == 0 && std::fabs(p.Rect.w - dw) < 0.5f && std::fabs(p.Rect.h - dh) < 0.5f) {
        // Drawn at its own size: snap to whole pixels so it is copied 1:1, sharp.
        p.Rect = {std::round(p.Rect.x), std::round(p.Rect.y), float(dw), float(dh)};
    }
    if (upright) {
        SDL_RenderCopyF(_renderer, t, source, &p.Rect);
    } else {
        SDL_RenderCopyExF(_renderer, t, source, &p.Rect, p.Angle, nullptr, p.Flip);
    }
}

void DrawContext::PrepareTexture(Texture& texture, const SDL_Rect* source, const Quad& quad,
                                 Color color) {
    Placement p;
    if (color.a <= 0 || !Place(quad, p))
        return;
    const ColorBytes c = ToBytes(color);
    Texture& picture = texture.Tinted(c.R, c.G, c.B);
    const int sw = source ? source->w : texture.Width();
    const int sh = source ? source->h : texture.Height();
    const int w = int(std::lround(p.Rect.w)), h = int(std::lround(p.Rect.h));
    if (p.Angle == 0 && p.Flip == SDL_FLIP_NONE && (w != sw || h != sh)) {
        // A copy is made once the size has been asked for twice running; until it is drawn it
        // is kept packed (a dialog made ahead may never open).
        Texture* copy = picture.ScaledCopy(source, w, h);
        if (!copy)
            copy = picture.ScaledCopy(source, w, h);
        if (copy)
            copy->Pack();
        return;
    }
    picture.Surface();  // decoded now, uploaded at the first draw
}

void DrawContext::FillRect(const Quad& quad, Color color) const {
    if (color.a <= 0)
        return;
    Placement p;
    if (!Place(quad, p))
        return;
    const ColorBytes c = ToBytes(color);
    // A flip can be ignored here, as a plain colour looks the same mirrored.
    if (p.Angle == 0) {
        Shapes::BlendRect(_renderer, p.Rect, c);
        return;
    }
    // Rotated: two triangles through the four window-space corners.
    const Vector2 bl = Screen::ScreenToWindow(quad.BottomLeft);
    const Vector2 br = Screen::ScreenToWindow(quad.BottomRight);
    const Vector2 tl = Screen::ScreenToWindow(quad.TopLeft);
    const Vector2 tr = br + (tl - bl);
    const SDL_Color sc{c.R, c.G, c.B, c.A};
    const SDL_Vertex vertices[4] = {{{bl.x, bl.y}, sc, {0, 0}},
                                    {{br.x, br.y}, sc, {0, 0}},
                                    {{tr.x, tr.y}, sc, {0, 0}},
                                    {{tl.x, tl.y}, sc, {0, 0}}};
    // The corners run round the quad, and the two triangles share the diagonal from bottom-left to
    // top-right.
    const int indices[6] = {0, 1, 2, 0, 2, 3};
    SDL_RenderGeometry(_renderer, nullptr, vertices, 4, indices, 6);
}

void DrawContext::DrawShadedSquare(const Quad& quad, Color color) const {
    if (color.a <= 0)
        return;
    Placement p;
    if (!Place(quad, p))
        return;
    Shapes::DrawShadedSquare(_renderer, p.Rect, p.Angle, ToBytes(color));
}

void DrawContext::DrawRoundedRect(const Quad& quad, float radius, Color color) const {
    if (color.a <= 0)
        return;
    Placement p;
    if (!Place(quad, p))
        return;
    Shapes::DrawRoundedRect(_renderer, p.Rect, radius, ToBytes(color));
}

}  // namespace Engine
