#pragma once
// An orthographic camera looking along +z. Its object's position is the centre of the view;
// OrthographicSize is half the view's height in world units; the width follows the screen's
// aspect. Screen points carry a depth: the distance along the view axis from the camera.
#include <cstdint>
#include <vector>

#include "platform/engine/core/math/Math.h"
#include "platform/engine/core/objects/GameObject.h"

namespace Engine {

enum class CameraClear { SolidColor, Nothing };

class Camera : public Component {
public:
    Camera();
    ~Camera() override;

    float OrthographicSize = 5.0f;
    Color BackgroundColor = Color::FromHex(0x1B1F3B);
    CameraClear ClearFlags = CameraClear::SolidColor;
    // Layers this camera draws: bit n for layer n.
    uint32_t CullingMask = 0xFFFFFFFFu;
    // Cameras draw in increasing depth; equal depths in creation order.
    int Depth = 0;

    // World point to screen pixels (x, y) and depth (z = distance in front of the camera).
    Vector3 WorldToScreenPoint(Vector3 world) const;
    // Screen pixels and depth back to the world point.
    Vector3 ScreenToWorldPoint(Vector3 screen) const;
    // Screen pixels per world unit.
    float PixelsPerUnit() const;
    // World to screen (x, y in pixels, z the depth) as one matrix, for drawing many points.
    Matrix4x4 WorldToScreenMatrix() const;
    bool Sees(const GameObject& object) const;

    // The enabled camera of the lowest depth in the current world, or null.
    static Camera* Main();
    // Every live camera (any world, enabled or not), in creation order.
    static const std::vector<Camera*>& All();
    uint64_t Sequence() const { return _sequence; }

private:
    uint64_t _sequence;
};

}  // namespace Engine
