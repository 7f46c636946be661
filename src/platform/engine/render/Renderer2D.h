#pragma once
// Base of everything a world camera draws: sprites, shapes, particles. Drawn in increasing
// SortingOrder; equal orders farther from the camera first (larger z), then in creation order.
#include <cstdint>
#include <vector>

#include "platform/engine/core/objects/GameObject.h"
#include "platform/engine/render/DrawContext.h"

namespace Engine {

class Camera;

class Renderer2D : public Component {
public:
    ~Renderer2D() override;

    int SortingOrder() const { return _sortingOrder; }
    void SetSortingOrder(int order) { _sortingOrder = order; }
    Color GetColor() const { return _color; }
    void SetColor(Color color) { _color = color; }
    uint64_t Sequence() const { return _sequence; }

    // `worldToScreen` is the drawing camera's Camera::WorldToScreenMatrix(), computed once.
    virtual void Draw(const DrawContext& context, const Camera& camera,
                      const Matrix4x4& worldToScreen) = 0;

    // A digest of everything that decides what this renderer puts on screen through a camera,
    // so the frame renderer can keep a leading run of unchanged world items as one cached
    // picture instead of drawing them again. 0 when it cannot tell: drawn every frame.
    virtual uint64_t AppearanceKey(const Matrix4x4& worldToScreen, const Camera& camera) const;
    // True when Draw would put nothing on screen (no particles alive, no sprite): such items
    // are left out of the frame's digest without working out where they are.
    virtual bool DrawsNothing() const { return false; }
    // Starts decoding its pictures on the decode pool (hidden now, shown soon).
    virtual void DecodeAhead() {}

    // Every live world renderer (any world, enabled or not), in creation order.
    static const std::vector<Renderer2D*>& All();

protected:
    Renderer2D();
    // The quad of a local rectangle (pivot-relative, world units) as the camera sees it.
    Quad screenQuad(const Matrix4x4& worldToScreen, Vector2 min, Vector2 max) const;
    // Folds a value into a digest (never 0 afterwards, so 0 stays "unknown").
    static uint64_t mix(uint64_t hash, uint64_t value);
    static uint64_t mix(uint64_t hash, float value);
    // The identity, colour and screen quad of this renderer, folded into a digest.
    uint64_t keyOf(const Quad& quad) const;

private:
    int _sortingOrder = 0;
    Color _color = Color::White();
    uint64_t _sequence;
};

}  // namespace Engine
