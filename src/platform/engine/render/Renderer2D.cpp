#include "platform/engine/render/Renderer2D.h"

#include <algorithm>

namespace Engine {
namespace {

std::vector<Renderer2D*>& renderers() {
    static auto* all = new std::vector<Renderer2D*>();  // outlives components destroyed at exit
    return *all;
}

uint64_t nextSequence() {
    static uint64_t next = 1;
    return next++;
}

}  // namespace

Renderer2D::Renderer2D() : _sequence(nextSequence()) {
    renderers().push_back(this);
}

Renderer2D::~Renderer2D() {
    std::erase(renderers(), this);
}

const std::vector<Renderer2D*>& Renderer2D::All() {
    return renderers();
}

Quad Renderer2D::ScreenQuad(const Matrix4x4& worldToScreen, Vector2 min, Vector2 max) const {
    const Matrix4x4 m = worldToScreen * GetTransform().LocalToWorldMatrix();
    auto toScreen = [&](float x, float y) { return m.MultiplyPoint({x, y, 0}).XY(); };
    return {toScreen(min.x, min.y), toScreen(max.x, min.y), toScreen(min.x, max.y)};
}

}  // namespace Engine
