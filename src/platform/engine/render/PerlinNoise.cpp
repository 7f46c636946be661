#include "platform/engine/render/PerlinNoise.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <random>

namespace Engine {
namespace {

// A fixed permutation of 0..255, repeated once so lookups of p[i + 1] never wrap. Built from a
// fixed seed so the noise is identical on every run and platform (mt19937 is fully specified).
struct Permutation {
    std::array<uint8_t, 512> P{};
    Permutation() {
        std::array<uint8_t, 256> base{};
        for (int i = 0; i < 256; ++i)
            base[i] = static_cast<uint8_t>(i);
        std::mt19937 rng(0x70A15u);
        for (int i = 255; i > 0; --i) {
            const int j = static_cast<int>(rng() % static_cast<uint32_t>(i + 1));
            std::swap(base[i], base[j]);
        }
        for (int i = 0; i < 512; ++i)
            P[i] = base[i & 255];
    }
};

const Permutation& permutation() {
    static const Permutation table;
    return table;
}

float fade(float t) {
    return t * t * t * (t * (t * 6.0f - 15.0f) + 10.0f);
}

float lerp(float a, float b, float t) {
    return a + (b - a) * t;
}

// Dot product of the offset with one of eight unit-ish gradient directions.
float gradient(uint8_t hash, float x, float y) {
    switch (hash & 7) {
        case 0:
            return x + y;
        case 1:
            return -x + y;
        case 2:
            return x - y;
        case 3:
            return -x - y;
        case 4:
            return x;
        case 5:
            return -x;
        case 6:
            return y;
        default:
            return -y;
    }
}

}  // namespace

float PerlinNoise::Sample(float x, float y) {
    const auto& p = permutation().P;
    const float fx = std::floor(x);
    const float fy = std::floor(y);
    const int xi = static_cast<int>(static_cast<int64_t>(fx) & 255);
    const int yi = static_cast<int>(static_cast<int64_t>(fy) & 255);
    const float dx = x - fx;
    const float dy = y - fy;
    const float u = fade(dx);
    const float v = fade(dy);

    const uint8_t aa = p[p[xi] + yi];
    const uint8_t ab = p[p[xi] + yi + 1];
    const uint8_t ba = p[p[xi + 1] + yi];
    const uint8_t bb = p[p[xi + 1] + yi + 1];

    const float bottom = lerp(gradient(aa, dx, dy), gradient(ba, dx - 1.0f, dy), u);
    const float top = lerp(gradient(ab, dx, dy - 1.0f), gradient(bb, dx - 1.0f, dy - 1.0f), u);
    // The raw value stays within about ±1; map it onto [0, 1].
    const float value = 0.5f + 0.5f * lerp(bottom, top, v);
    return value < 0.0f ? 0.0f : (value > 1.0f ? 1.0f : value);
}

}  // namespace Engine
