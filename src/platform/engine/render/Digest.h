#pragma once
// A running 64-bit digest of what decides a picture, so the renderer can tell an unchanged frame
// from a changed one without drawing it. 0 is kept free to mean "cannot tell".
#include <cstdint>
#include <cstring>
#include <string_view>

#include "platform/engine/core/math/Math.h"
#include "platform/engine/render/DrawContext.h"

namespace Engine {

struct Digest {
    uint64_t Value = 0x6A09E667F3BCC909ull;

    Digest& Add(uint64_t v) {
        // 64-bit multiply-xorshift: every input bit reaches every output bit.
        Value ^= v + 0x9E3779B97F4A7C15ull + (Value << 6) + (Value >> 2);
        Value *= 0xBF58476D1CE4E5B9ull;
        Value ^= Value >> 31;
        return *this;
    }
    Digest& Add(float f) {
        uint32_t bits;
        std::memcpy(&bits, &f, sizeof bits);
        return Add(uint64_t(bits));
    }
    Digest& Add(int v) { return Add(uint64_t(uint32_t(v))); }
    Digest& Add(bool v) { return Add(uint64_t(v ? 1 : 2)); }
    Digest& Add(Color c) { return Add(c.r).Add(c.g).Add(c.b).Add(c.a); }
    Digest& Add(Vector2 v) { return Add(v.x).Add(v.y); }
    Digest& Add(const Quad& q) { return Add(q.BottomLeft).Add(q.BottomRight).Add(q.TopLeft); }
    Digest& Add(std::string_view text) {
        Add(uint64_t(text.size()));
        for (unsigned char ch : text)
            Value = (Value ^ ch) * 0x100000001B3ull;  // FNV-1a over the bytes
        return Add(uint64_t(0));
    }
    // Never 0, so 0 stays "cannot tell".
    uint64_t Result() const { return Value ? Value : 1; }
};

}  // namespace Engine
