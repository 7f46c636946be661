/*
 * Converts points between world space and screen pixels, and picks the main camera. Each camera
 * joins a shared list when constructed and leaves it when destroyed; Main searches that list. Both
 * conversions rest on the same scale-free transform and PixelsPerUnit, so a change to one
 * direction must be mirrored in the other.
 */
#include "platform/engine/render/Camera.h"

#include <algorithm>

#include "platform/engine/core/objects/World.h"
#include "platform/engine/render/Screen.h"

namespace Engine {
namespace {

std::vector<Camera*>& cameras() {
    static auto* all = new std::vector<Camera*>();  // outlives components destroyed at exit
    return *all;
}

uint64_t nextCameraSequence() {
    static uint64_t next = 1;
    return next++;
}

}  // namespace

Camera::Camera() : _sequence(nextCameraSequence()) {
    cameras().push_back(this);
}

Camera::~Camera() {
    std::erase(cameras(), this);
}

const std::vector<Camera*>& Camera::All() {
    return cameras();
}

float Camera::PixelsPerUnit() const {
    // The floor keeps a zero or negative size from dividing by zero or flipping the view. Size 5
    // on a screen 1080 pixels high gives 1080 / 10 = 108.
    const float size = OrthographicSize > 1e-6f ? OrthographicSize : 1e-6f;
    return float(Screen::Height()) / (2.0f * size);
}

Matrix4x4 Camera::WorldToScreenMatrix() const {
    // In camera space the view centre is the origin; the camera's position and rotation apply,
    // its scale does not (a scaled camera object still sees OrthographicSize).
    const Transform& t = GetTransform();
    const Matrix4x4 view = Matrix4x4::TRS(t.Position(), t.EulerAngles(), Vector3::One());
    const float ppu = PixelsPerUnit();
    Matrix4x4 toPixels;
    toPixels.m[0][0] = ppu;
    toPixels.m[1][1] = ppu;
    toPixels.m[3][0] = Screen::Width() * 0.5f;
    toPixels.m[3][1] = Screen::Height() * 0.5f;
    // The view matrix maps camera space to world, so its inverse applies first, then the scaling
    // and shift to the screen centre.
    return toPixels * view.InverseAffine();
}

Vector3 Camera::WorldToScreenPoint(Vector3 world) const {
    return WorldToScreenMatrix().MultiplyPoint(world);
}

Vector3 Camera::ScreenToWorldPoint(Vector3 screen) const {
    const float ppu = PixelsPerUnit();
    const Vector3 local{(screen.x - Screen::Width() * 0.5f) / ppu,
                        (screen.y - Screen::Height() * 0.5f) / ppu, screen.z};
    const Transform& t = GetTransform();
    return Matrix4x4::TRS(t.Position(), t.EulerAngles(), Vector3::One()).MultiplyPoint(local);
}

bool Camera::Sees(const GameObject& object) const {
    const int layer = object.Layer();
    // The range is checked first because shifting by a negative count or by 32 and more is
    // undefined.
    return layer >= 0 && layer < 32 && (CullingMask & (1u << layer)) != 0;
}

Camera* Camera::Main() {
    World* world = World::Current();
    Camera* best = nullptr;
    for (Camera* c : cameras()) {
        if (!c->IsActiveAndEnabled() || (world && &c->GetWorld() != world))
            continue;
        // Strictly less, so at equal depths the camera created first wins.
        if (!best || c->Depth < best->Depth)
            best = c;
    }
    return best;
}

}  // namespace Engine
