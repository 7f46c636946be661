#pragma once
// Drawable UI elements: Graphic is the base (a colour and whether it takes the pointer); Image
// draws a sprite or a flat (optionally rounded) rectangle; Text draws a label through SDL_ttf.
#include <string>

#include "platform/engine/core/objects/GameObject.h"
#include "platform/engine/render/DrawContext.h"
#include "platform/engine/render/Font.h"
#include "platform/engine/render/RectTransform.h"
#include "platform/engine/render/Sprite.h"

namespace Engine {

class Graphic : public Component {
public:
    Color GetColor() const { return _color; }
    void SetColor(Color color) { _color = color; }
    // A state tint over the colour (a button's pressed or disabled look), kept apart so that
    // setting the colour does not undo it.
    Color Tint() const { return _tint; }
    void SetTint(Color tint) { _tint = tint; }
    Color DrawColor() const { return _color * _tint; }
    bool RaycastTarget = true;

    RectTransform* Rect() const { return GetComponent<RectTransform>(); }
    // `alpha` is the opacity given by canvas groups; `scaleFactor` screen pixels per unit.
    virtual void DrawUI(const DrawContext& context, float alpha, float scaleFactor) = 0;
    // A digest of everything DrawUI(alpha, scaleFactor) would put on screen, so an unchanged
    // frame is not drawn again. 0 when it cannot tell: the frame is then always drawn.
    virtual uint64_t DrawKey(float alpha, float scaleFactor) const;
    // True when DrawUI(alpha) paints every pixel of the window rectangle `area` opaque and
    // upright, so nothing drawn before it there can show (a full-screen background).
    virtual bool Covers(const SDL_Rect& area, float alpha) const {
        (void)area;
        (void)alpha;
        return false;
    }
    // The window rectangle that holds every pixel DrawUI can paint now; false when that cannot
    // be told (the frame is then drawn whole when this element changes). `whole` is set when a
    // clipped draw could differ from an unclipped one (a picture stretched or turned): a partial
    // redraw that touches it then takes it in whole.
    virtual bool PaintedBounds(SDL_Rect& bounds, bool& whole) const {
        (void)bounds;
        (void)whole;
        return false;
    }
    // Starts decoding the pictures it draws on the decode pool (it is hidden now, shown soon).
    virtual void DecodeAhead() {}
    // Does ahead what the first DrawUI at this scale would do (decode pictures, render texts),
    // for a screen built before it is shown. Nothing is drawn.
    virtual void Prepare(float scaleFactor) { (void)scaleFactor; }
    // The size the content wants in canvas units (0 when it has no opinion).
    virtual Vector2 PreferredSize() const { return Vector2::Zero(); }

protected:
    // The quad of a local rectangle of this element, in screen space.
    Quad screenQuad(Vector2 min, Vector2 max) const;

private:
    Color _color = Color::White();
    Color _tint = Color::White();
};

enum class ImageStyle { Simple, Rounded, Shaded };

class Image : public Graphic {
public:
    Image() = default;
    explicit Image(SpritePtr sprite) : _sprite(std::move(sprite)) {}

    const SpritePtr& GetSprite() const { return _sprite; }
    void SetSprite(SpritePtr sprite) { _sprite = std::move(sprite); }
    // Shown instead of the sprite while set (a button's pressed state).
    const SpritePtr& OverrideSprite() const { return _override; }
    void SetOverrideSprite(SpritePtr sprite) { _override = std::move(sprite); }
    const SpritePtr& ActiveSprite() const { return _override ? _override : _sprite; }

    // Without a sprite: Simple fills the rectangle, Rounded rounds its corners by CornerRadius
    // (canvas units), Shaded draws a cell tile.
    ImageStyle Style = ImageStyle::Simple;
    float CornerRadius = 24.0f;
    // Keeps the sprite's proportions inside the rectangle.
    bool PreserveAspect = false;

    // Sizes the element to the sprite's pixels.
    void SetNativeSize();
    Vector2 PreferredSize() const override;
    void DrawUI(const DrawContext& context, float alpha, float scaleFactor) override;
    uint64_t DrawKey(float alpha, float scaleFactor) const override;
    bool Covers(const SDL_Rect& area, float alpha) const override;
    bool PaintedBounds(SDL_Rect& bounds, bool& whole) const override;
    void DecodeAhead() override;
    void Prepare(float scaleFactor) override;

private:
    // The screen quad the sprite is drawn over.
    Quad pictureQuad(const Sprite& sprite) const;
    SpritePtr _sprite;
    SpritePtr _override;
};

enum class VerticalAlign { Top, Middle, Bottom };

class Text : public Graphic {
public:
    Text() = default;
    explicit Text(std::string value, int fontSize = 48, bool bold = false)
        : _value(std::move(value)), _fontSize(fontSize), _bold(bold) {}

    const std::string& Value() const { return _value; }
    void SetValue(std::string value);
    int FontSize() const { return _fontSize; }
    void SetFontSize(int size);
    bool Bold() const { return _bold; }
    void SetBold(bool bold);
    // An explicit font file; empty uses the game's font (Resources::FontPath).
    void SetFontPath(std::string path);

    TextAlign Alignment = TextAlign::Center;
    VerticalAlign Vertical = VerticalAlign::Middle;
    // Wrap long lines at the element's width.
    bool Wrap = false;
    // A line wider than the element is drawn at the smaller size that fits its width.
    bool ShrinkToFit = false;
    // The size the text was last drawn at, in canvas units (zero before the first draw).
    Vector2 DrawnSize() const { return _drawnSize; }

    // Preferred size in canvas units: the text's extent at its font size.
    Vector2 PreferredSize() const override;
    float PreferredWidth() const { return PreferredSize().x; }
    float PreferredHeight() const { return PreferredSize().y; }

    void DrawUI(const DrawContext& context, float alpha, float scaleFactor) override;
    uint64_t DrawKey(float alpha, float scaleFactor) const override;
    void Prepare(float scaleFactor) override;
    // Number of pictures this label has rendered (tests check that unchanged labels cost none).
    uint64_t RenderCount() const { return _renders; }
    // The picture last rendered (for tests and memory figures).
    const TexturePtr& Picture() const { return _picture; }

private:
    FontPtr font(int pixelSize) const;
    void invalidate() { _picture.reset(); }
    // Renders the picture again when the text, size, wrap or alignment changed.
    void updatePicture(const Engine::Rect& area, float scaleFactor);

    std::string _value;
    int _fontSize = 48;
    bool _bold = false;
    std::string _fontPath;
    // The last rendered picture and what it was rendered for.
    TexturePtr _picture;
    int _picturePixelSize = 0;
    int _pictureWrap = 0;
    int _pictureFitWidth = 0;
    Vector2 _drawnSize;
    TextAlign _pictureAlign = TextAlign::Center;
    uint64_t _renders = 0;
};

}  // namespace Engine
