#pragma once
// World-space pictures and shapes.
//   SpriteRenderer: a sprite, tinted by its colour, placed by its pivot at the object's origin.
//   MeshRenderer:   a flat shape of a given size in world units, coloured per object; the board's
//                   cells are shaded rounded squares.
#include "platform/engine/render/Renderer2D.h"
#include "platform/engine/render/Sprite.h"

namespace Engine {

class SpriteRenderer : public Renderer2D {
public:
    SpriteRenderer() = default;
    explicit SpriteRenderer(SpritePtr sprite, int sortingOrder = 0) : _sprite(std::move(sprite)) {
        SetSortingOrder(sortingOrder);
    }

    const SpritePtr& GetSprite() const { return _sprite; }
    void SetSprite(SpritePtr sprite) { _sprite = std::move(sprite); }
    bool FlipX = false;
    bool FlipY = false;

    void Draw(const DrawContext& context, const Camera& camera,
              const Matrix4x4& worldToScreen) override;
    bool DrawsNothing() const override { return !_sprite || !_sprite->Picture; }
    void DecodeAhead() override {
        if (_sprite && _sprite->Picture)
            _sprite->Picture->DecodeAhead();
    }
    uint64_t AppearanceKey(const Matrix4x4& worldToScreen, const Camera& camera) const override;

private:
    SpritePtr _sprite;
};

enum class MeshShape { ShadedSquare, RoundedRect, Rect, Disc };

class MeshRenderer : public Renderer2D {
public:
    MeshRenderer() = default;
    MeshRenderer(MeshShape shape, Vector2 size, Color color, int sortingOrder = 0)
        : Shape(shape), Size(size) {
        SetColor(color);
        SetSortingOrder(sortingOrder);
    }

    MeshShape Shape = MeshShape::ShadedSquare;
    Vector2 Size{1, 1};          // world units, centred on the object
    float CornerRadius = 0.15f;  // RoundedRect, as a fraction of the shorter side

    void Draw(const DrawContext& context, const Camera& camera,
              const Matrix4x4& worldToScreen) override;
    uint64_t AppearanceKey(const Matrix4x4& worldToScreen, const Camera& camera) const override;
};

}  // namespace Engine
