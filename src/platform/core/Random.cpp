/*
 * Maps 64-bit engine output to floats, from a generator seeded by the clock or the caller.
 */
#include "platform/core/Random.h"

#include <chrono>

namespace Engine {

Random::Random() {
    Seed(static_cast<uint64_t>(
        std::chrono::high_resolution_clock::now().time_since_epoch().count()));
}

void Random::Seed(uint64_t seed) {
    _seed = seed;
    _engine.Seed(seed);
}

// The top 24 bits, at most 16777215, convert to float exactly, so the largest draw divides to
// exactly 1.
float Random::Value() {
    // 24 random bits spread over [0, 1] inclusive, like an engine's Random.value.
    return static_cast<float>(_engine() >> 40) / static_cast<float>((1u << 24) - 1);
}

float Random::Range(float minInclusive, float maxInclusive) {
    return minInclusive + (maxInclusive - minInclusive) * Value();
}

Random& Random::Global() {
    static Random instance;
    return instance;
}

}  // namespace Engine
