/*
 * Draws the images and texts of a canvas, and tells what they cover and whether they would look
 * different from before. A rectangle in local units goes through screenQuad to three screen
 * corners, and DrawContext does the rest. DrawKey digests what a draw depends on, so a new input
 * to DrawUI has to be added there as well. Prepare does the slow part of a draw ahead of time by
 * the same steps. Text keeps its rendered picture between draws, and updatePicture replaces it
 * when the size, wrapping or alignment asked for changes.
 */
#include "platform/engine/render/Graphic.h"

#include <cmath>
#include <filesystem>

#include "platform/core/Log.h"
#include "platform/engine/render/Digest.h"
#include "platform/engine/render/DrawContext.h"
#include "platform/engine/render/Resources.h"

namespace Engine {
namespace {

// The font files of the resource folder, with the system's copy of the same face as a fallback
// so a build without generated resources still shows its texts.
std::string fontFile(bool bold) {
    std::string path = Resources::FontPath(bold);
    // The overload taking an error code reports a failed lookup as "not there" instead of
    // throwing.
    std::error_code error;
    if (!path.empty() && std::filesystem::exists(path, error))
        return path;
    const char* system = bold ? "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"
                              : "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    // One flag serves both faces, so the warning appears once and names the face that was missing
    // first.
    static bool reported = false;
    if (!reported) {
        reported = true;
        Log::Warning("Font missing from the resource folder, using " + std::string(system));
    }
    return system;
}

}  // namespace

// Three corners are enough: the fourth follows from them, as a rectangle under this matrix stays a
// parallelogram. The z of each point is dropped.
Quad Graphic::screenQuad(Vector2 min, Vector2 max) const {
    const Matrix4x4 m = GetTransform().LocalToWorldMatrix();
    return {m.MultiplyPoint({min.x, min.y, 0}).XY(), m.MultiplyPoint({max.x, min.y, 0}).XY(),
            m.MultiplyPoint({min.x, max.y, 0}).XY()};
}

// 0 means "cannot tell", so a graphic that does not override this is never taken for unchanged.
uint64_t Graphic::DrawKey(float, float) const {
    return 0;
}

// ---- Image ----

void Image::SetNativeSize() {
    RectTransform* rect = Rect();
    const SpritePtr& sprite = ActiveSprite();
    if (!rect || !sprite)
        return;
    // Native size keeps the element's anchors: the size delta absorbs the anchor area.
    const Vector2 stretch = rect->GetRect().Size() - rect->SizeDelta();
    // A rectangle 300 wide with a size delta of -20 has an anchor area of 320. For a sprite 64
    // wide the delta becomes 64 - 320 = -256, which makes the element 64 wide.
    rect->SetSizeDelta(sprite->PixelSize() - stretch);
}

Vector2 Image::PreferredSize() const {
    const SpritePtr& sprite = ActiveSprite();
    return sprite ? sprite->PixelSize() : Vector2::Zero();
}

void Image::DrawUI(const DrawContext& context, float alpha, float scaleFactor) {
    const RectTransform* rect = Rect();
    if (!rect)
        return;
    Color color = DrawColor();
    color.a *= alpha;
    if (color.a <= 0)
        return;
    const SpritePtr& sprite = ActiveSprite();
    // A sprite whose picture is missing falls through to the plain shape chosen by Style.
    if (sprite && sprite->Picture) {
        const SDL_Rect source{sprite->X, sprite->Y, sprite->Width, sprite->Height};
        context.DrawTexture(*sprite->Picture, &source, pictureQuad(*sprite), color);
        return;
    }
    const Engine::Rect r = rect->GetRect();
    const Quad quad = screenQuad(r.Position(), r.Position() + r.Size());
    switch (Style) {
        case ImageStyle::Simple:
            context.FillRect(quad, color);
            break;
        case ImageStyle::Rounded:
            // The corner radius is in canvas units, while DrawRoundedRect wants screen pixels.
            context.DrawRoundedRect(quad, CornerRadius * scaleFactor, color);
            break;
        case ImageStyle::Shaded:
            context.DrawShadedSquare(quad, color);
            break;
    }
}

// Callers check Rect() first, as it is used here without a test. With PreserveAspect the sprite is
// fitted inside the rectangle and centred: a 200 by 100 sprite has aspect 2, so a 300 by 100 area
// shows it at 200 by 100, and a 100 by 100 area at 100 by 50.
Quad Image::pictureQuad(const Sprite& sprite) const {
    const Engine::Rect r = Rect()->GetRect();
    Vector2 min = r.Position();
    Vector2 max = min + r.Size();
    if (PreserveAspect && sprite.Width > 0 && sprite.Height > 0) {
        const float aspect = float(sprite.Width) / float(sprite.Height);
        Vector2 size = r.Size();
        if (size.x / std::max(size.y, 1e-6f) > aspect) {
            size.x = size.y * aspect;
        } else {
            size.y = size.x / aspect;
        }
        min = r.Center() - size * 0.5f;
        max = min + size;
    }
    return screenQuad(min, max);
}

// True only when each pixel of the area, in window pixels, is surely painted opaque, so a doubtful
// case answers false. Turned or mirrored quads are refused outright, since the edge comparison
// below holds for upright rectangles only.
bool Image::Covers(const SDL_Rect& area, float alpha) const {
    const RectTransform* rect = Rect();
    Color color = DrawColor();
    color.a *= alpha;
    if (!rect || DrawContext::ToBytes(color).A != 255)
        return false;
    const SpritePtr& sprite = ActiveSprite();
    const bool picture = sprite && sprite->Picture;
    if (!picture && Style != ImageStyle::Simple)
        return false;  // rounded corners and shading leave pixels uncovered
    const Engine::Rect r = rect->GetRect();
    const Quad quad =
        picture ? pictureQuad(*sprite) : screenQuad(r.Position(), r.Position() + r.Size());
    DrawContext::Placement p;
    if (!DrawContext::Place(quad, p) || p.Angle != 0 || p.Flip != SDL_FLIP_NONE)
        return false;
    const bool spans = p.Rect.x <= float(area.x) && p.Rect.y <= float(area.y) &&
                       p.Rect.x + p.Rect.w >= float(area.x + area.w) &&
                       p.Rect.y + p.Rect.h >= float(area.y + area.h);
    // Asked last: telling a picture's opacity may decode it.
    return spans && (!picture || sprite->Picture->IsOpaque());
}

// The outputs count only when this returns true. The flag whole is set for a picture that is
// turned, mirrored or resized, and for a turned or mirrored fill; an upright fill or a picture at
// its own size leaves it false.
bool Image::PaintedBounds(SDL_Rect& bounds, bool& whole) const {
    const RectTransform* rect = Rect();
    const SpritePtr& sprite = ActiveSprite();
    const bool picture = sprite && sprite->Picture;
    if (!rect || (!picture && Style != ImageStyle::Simple))
        return false;  // rounded and shaded shapes: their edges are not worth guessing
    const Engine::Rect r = rect->GetRect();
    const Quad quad =
        picture ? pictureQuad(*sprite) : screenQuad(r.Position(), r.Position() + r.Size());
    DrawContext::Placement p;
    if (!DrawContext::Place(quad, p))
        return false;
    const bool upright = p.Angle == 0 && p.Flip == SDL_FLIP_NONE;
    // The same half-pixel tolerance as in DrawTexture, where such a picture is snapped and copied
    // 1:1.
    const bool ownSize = picture && std::fabs(p.Rect.w - float(sprite->Width)) < 0.5f &&
                         std::fabs(p.Rect.h - float(sprite->Height)) < 0.5f;
    whole = !upright || (picture && !ownSize);
    return DrawContext::WindowBounds(quad, bounds);
}

void Image::DecodeAhead() {
    if (const SpritePtr& sprite = ActiveSprite(); sprite && sprite->Picture)
        sprite->Picture->DecodeAhead();
}

void Image::Prepare(float scaleFactor) {
    (void)scaleFactor;
    const SpritePtr& sprite = ActiveSprite();
    if (!Rect() || !sprite || !sprite->Picture)
        return;
    const SDL_Rect source{sprite->X, sprite->Y, sprite->Width, sprite->Height};
    // The opacity given by canvas groups is left out, as it does not affect the tint or the
    // resized copy.
    DrawContext::PrepareTexture(*sprite->Picture, &source, pictureQuad(*sprite), DrawColor());
}

uint64_t Image::DrawKey(float alpha, float scaleFactor) const {
    const RectTransform* rect = Rect();
    Color color = DrawColor();
    color.a *= alpha;
    if (!rect || color.a <= 0)
        return Digest{}.Add(uint64_t(0xD1)).Result();  // draws nothing
    const Engine::Rect r = rect->GetRect();
    Digest key;
    // The full rectangle is digested, not the fitted one; the fitted quad follows from it with the
    // sprite size and PreserveAspect added below.
    key.Add(color).Add(screenQuad(r.Position(), r.Position() + r.Size()));
    if (const SpritePtr& sprite = ActiveSprite(); sprite && sprite->Picture) {
        key.Add(sprite->Picture->Serial()).Add(sprite->X).Add(sprite->Y);
        key.Add(sprite->Width).Add(sprite->Height).Add(PreserveAspect);
    } else {
        key.Add(int(Style)).Add(CornerRadius * scaleFactor);
    }
    return key.Result();
}

// ---- Text ----

void Text::SetValue(std::string value) {
    if (value == _value)
        return;
    _value = std::move(value);
    invalidate();
}

void Text::SetFontSize(int size) {
    if (size == _fontSize)
        return;
    _fontSize = size;
    invalidate();
}

void Text::SetBold(bool bold) {
    if (bold == _bold)
        return;
    _bold = bold;
    invalidate();
}

void Text::SetFontPath(std::string path) {
    _fontPath = std::move(path);
    invalidate();
}

// An explicit path wins, and the bold setting then has no effect on the file chosen.
FontPtr Text::font(int pixelSize) const {
    return Font::Get(_fontPath.empty() ? fontFile(_bold) : _fontPath, pixelSize);
}

// Measured at the unscaled font size, so the result is in canvas units. Lines break only at
// newlines here, even when Wrap is on.
Vector2 Text::PreferredSize() const {
    if (_value.empty())
        return Vector2::Zero();
    const FontPtr face = font(_fontSize);
    if (!face)
        return Vector2::Zero();
    int width = 0, height = 0;
    face->Measure(_value, width, height);
    return {float(width), float(height)};
}

uint64_t Text::DrawKey(float alpha, float scaleFactor) const {
    const RectTransform* rect = Rect();
    Color color = DrawColor();
    color.a *= alpha;
    if (!rect || _value.empty() || color.a <= 0)
        return Digest{}.Add(uint64_t(0xD2)).Result();  // draws nothing
    const Engine::Rect r = rect->GetRect();
    Digest key;
    // The scale factor is part of the key because it decides the pixel size the glyphs are
    // rendered at.
    key.Add(color).Add(screenQuad(r.Position(), r.Position() + r.Size())).Add(scaleFactor);
    key.Add(std::string_view(_value)).Add(std::string_view(_fontPath)).Add(_fontSize).Add(_bold);
    key.Add(int(Alignment)).Add(int(Vertical)).Add(Wrap).Add(ShrinkToFit);
    return key.Result();
}

void Text::updatePicture(const Engine::Rect& area, float scaleFactor) {
    // Rendered at the on-screen pixel size so the picture is copied 1:1 and stays sharp.
    const int pixelSize = std::max(1, int(std::lround(_fontSize * scaleFactor)));
    // At least 1, because a wrap width of 0 would mean breaking at newlines only. An area 200 wide
    // at scale 1.5 wraps at 300 pixels.
    const int wrap = Wrap ? std::max(1, int(area.width * scaleFactor)) : 0;
    const int fitWidth = ShrinkToFit && !Wrap ? std::max(1, int(area.width * scaleFactor)) : 0;
    // A null picture never passes this test, so a failed render is tried again at the next call.
    if (_picture && pixelSize == _picturePixelSize && wrap == _pictureWrap &&
        Alignment == _pictureAlign && fitWidth == _pictureFitWidth)
        return;
    const FontPtr face = font(pixelSize);
    _picture = face ? face->RenderText(_value, Alignment, wrap) : nullptr;
    // Too wide: once more at the size that fits (glyph widths scale with the size).
    // Glyph widths scale with the size only roughly: a few tries settle it.
    int fitted = pixelSize;
    for (int tries = 0; _picture && fitWidth > 0 && _picture->Width() > fitWidth && tries < 4;
         ++tries) {
        // At size 30, a picture 400 wide with room for 300 gives 30 * 300 / 400 = 22 in whole
        // numbers. If the last try is still too wide, its picture is used as it is.
        fitted = std::max(1, std::min(fitted - 1, fitted * fitWidth / _picture->Width()));
        if (const FontPtr smaller = font(fitted))
            _picture = smaller->RenderText(_value, Alignment, 0);
    }
    // The size asked for is stored, not the fitted one. With the fitted size here, a shrunk text
    // would fail the check above and go through the fitting again at each draw.
    _picturePixelSize = pixelSize;
    _pictureWrap = wrap;
    _pictureAlign = Alignment;
    _pictureFitWidth = fitWidth;
    ++_renders;
}

void Text::Prepare(float scaleFactor) {
    if (const RectTransform* rect = Rect(); rect && !_value.empty())
        updatePicture(rect->GetRect(), scaleFactor);
    // Made ahead for a screen that may not open for a long time: packed until first drawn.
    if (_picture)
        _picture->Pack();
}

void Text::DrawUI(const DrawContext& context, float alpha, float scaleFactor) {
    const RectTransform* rect = Rect();
    if (!rect || _value.empty())
        return;
    Color color = DrawColor();
    color.a *= alpha;
    if (color.a <= 0)
        return;
    const Engine::Rect r = rect->GetRect();
    updatePicture(r, scaleFactor);
    if (!_picture)
        return;
    // Back from pixels to canvas units, since screenQuad applies the element's scale again: 150
    // pixels at scale 1.5 are 100 units. The scale factor must not be 0.
    const Vector2 size = Vector2{float(_picture->Width()), float(_picture->Height())} / scaleFactor;
    _drawnSize = size;
    Vector2 min;
    switch (Alignment) {
        case TextAlign::Left:
            min.x = r.XMin();
            break;
        case TextAlign::Center:
            min.x = r.Center().x - size.x * 0.5f;
            break;
        case TextAlign::Right:
            min.x = r.XMax() - size.x;
            break;
    }
    // Canvas y grows upwards, so the top edge is YMax. A text larger than its area is not clipped
    // here: it runs over the side opposite its alignment, or over both when centred.
    switch (Vertical) {
        case VerticalAlign::Top:
            min.y = r.YMax() - size.y;
            break;
        case VerticalAlign::Middle:
            min.y = r.Center().y - size.y * 0.5f;
            break;
        case VerticalAlign::Bottom:
            min.y = r.YMin();
            break;
    }
    context.DrawTexture(*_picture, nullptr, screenQuad(min, min + size), color);
}

}  // namespace Engine
