/*
 * Keeps a process-wide list of live world renderers, gives each a creation number, and supplies
 * subclasses with helpers for drawing and caching. A subclass can project its local rectangle to
 * the screen with screenQuad and hand the result to keyOf, which folds identity, colour and
 * corners through mix into one digest.
 */
#include "platform/engine/render/Renderer2D.h"

#include <algorithm>
#include <cstring>

namespace Engine {
namespace {

std::vector<Renderer2D*>& renderers() {
    static auto* all = new std::vector<Renderer2D*>();  // outlives components destroyed at exit
    return *all;
}

uint64_t nextRendererSequence() {
    static uint64_t next = 1;
    return next++;
}

}  // namespace

Renderer2D::Renderer2D() : _sequence(nextRendererSequence()) {
    renderers().push_back(this);
}

Renderer2D::~Renderer2D() {
    // Erasing closes the gap without reordering, so All() stays in creation order.
    std::erase(renderers(), this);
}

const std::vector<Renderer2D*>& Renderer2D::All() {
    return renderers();
}

Quad Renderer2D::screenQuad(const Matrix4x4& worldToScreen, Vector2 min, Vector2 max) const {
    const Matrix4x4 m = worldToScreen * GetTransform().LocalToWorldMatrix();
    auto toScreen = [&](float x, float y) { return m.MultiplyPoint({x, y, 0}).XY(); };
    return {toScreen(min.x, min.y), toScreen(max.x, min.y), toScreen(min.x, max.y)};
}

uint64_t Renderer2D::AppearanceKey(const Matrix4x4&, const Camera&) const {
    return 0;
}

uint64_t Renderer2D::mix(uint64_t hash, uint64_t value) {
    // 64-bit multiply-xorshift: every input bit reaches every output bit.
    hash ^= value + 0x9E3779B97F4A7C15ull + (hash << 6) + (hash >> 2);
    hash *= 0xBF58476D1CE4E5B9ull;
    hash ^= hash >> 31;
    return hash ? hash : 1;
}

uint64_t Renderer2D::mix(uint64_t hash, float value) {
    uint32_t bits;
    // Hashes the bit pattern, so 0.0f and -0.0f give different digests although they compare
    // equal.
    std::memcpy(&bits, &value, sizeof bits);
    return mix(hash, uint64_t(bits));
}

uint64_t Renderer2D::keyOf(const Quad& quad) const {
    // Sequence numbers are not reused, so a renderer that replaces a destroyed one cannot inherit
    // its digest.
    uint64_t key = mix(0, _sequence);
    for (float v : {_color.r, _color.g, _color.b, _color.a, quad.BottomLeft.x, quad.BottomLeft.y,
                    quad.BottomRight.x, quad.BottomRight.y, quad.TopLeft.x, quad.TopLeft.y})
        key = mix(key, v);
    return key;
}

}  // namespace Engine
