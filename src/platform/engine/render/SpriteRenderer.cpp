/*
 * Places a sprite or a flat shape as a rectangle in the object's local units, maps it through
 * screenQuad and hands the result to the DrawContext with the renderer's colour. Each
 * AppearanceKey repeats the geometry of its Draw and hashes it with the other inputs that shape
 * the picture, so a new input to Draw belongs in the key as well.
 */
#include "platform/engine/render/SpriteRenderer.h"

#include "platform/engine/render/Camera.h"

#include <algorithm>
#include <cmath>

namespace Engine {

void SpriteRenderer::Draw(const DrawContext& context, const Camera&,
                          const Matrix4x4& worldToScreen) {
    if (!_sprite || !_sprite->Picture)
        return;
    const Vector2 size = _sprite->WorldSize();
    // Puts the pivot at the local origin: 200 pixels at 100 per unit with pivot 0.25 span x from
    // -0.5 to 1.5.
    Vector2 min{-_sprite->Pivot.x * size.x, -_sprite->Pivot.y * size.y};
    Vector2 max = min + size;
    // Swapping the edges mirrors the picture inside the same rectangle, so an off-centre pivot
    // does not shift it.
    if (FlipX)
        std::swap(min.x, max.x);
    if (FlipY)
        std::swap(min.y, max.y);
    const SDL_Rect source{_sprite->X, _sprite->Y, _sprite->Width, _sprite->Height};
    context.DrawTexture(*_sprite->Picture, &source, screenQuad(worldToScreen, min, max),
                        GetColor());
}

uint64_t SpriteRenderer::AppearanceKey(const Matrix4x4& worldToScreen, const Camera&) const {
    if (!_sprite || !_sprite->Picture)
        return mix(Sequence(), uint64_t(0));  // draws nothing
    const Vector2 size = _sprite->WorldSize();
    const Vector2 min{-_sprite->Pivot.x * size.x, -_sprite->Pivot.y * size.y};
    // Built from the unswapped corners; the flips enter the key as values below.
    uint64_t key = keyOf(screenQuad(worldToScreen, min, min + size));
    key = mix(key, _sprite->Picture->Serial());
    for (int v : {_sprite->X, _sprite->Y, _sprite->Width, _sprite->Height, int(FlipX), int(FlipY)})
        key = mix(key, uint64_t(uint32_t(v)));
    return key;
}

void MeshRenderer::Draw(const DrawContext& context, const Camera& camera,
                        const Matrix4x4& worldToScreen) {
    const Vector2 half = Size * 0.5f;
    const Quad quad = screenQuad(worldToScreen, -half, half);
    switch (Shape) {
        case MeshShape::ShadedSquare:
            context.DrawShadedSquare(quad, GetColor());
            break;
        case MeshShape::Rect:
            context.FillRect(quad, GetColor());
            break;
        case MeshShape::RoundedRect:
        case MeshShape::Disc: {
            const Vector3 scale = GetTransform().LossyScale();
            const float shorter =
                std::min(std::fabs(Size.x * scale.x), std::fabs(Size.y * scale.y));
            // Half the shorter side rounds a square into a circle. A 2 x 1 RoundedRect at unit
            // scale, fraction 0.15 and 100 pixels per unit gets radius 15.
            const float fraction = Shape == MeshShape::Disc ? 0.5f : CornerRadius;
            context.DrawRoundedRect(quad, shorter * fraction * camera.PixelsPerUnit(), GetColor());
            break;
        }
    }
}

uint64_t MeshRenderer::AppearanceKey(const Matrix4x4& worldToScreen, const Camera& camera) const {
    const Vector2 half = Size * 0.5f;
    uint64_t key = keyOf(screenQuad(worldToScreen, -half, half));
    key = mix(key, uint64_t(Shape));
    // Only these shapes have a radius, which depends on scale and zoom as well as the quad.
    if (Shape == MeshShape::RoundedRect || Shape == MeshShape::Disc) {
        const Vector3 scale = GetTransform().LossyScale();
        for (float v : {Size.x, Size.y, scale.x, scale.y, CornerRadius, camera.PixelsPerUnit()})
            key = mix(key, v);
    }
    return key;
}

}  // namespace Engine
