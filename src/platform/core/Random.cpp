#include "platform/core/Random.h"

#include <chrono>

namespace Engine {

Random::Random() {
    Seed(static_cast<uint64_t>(
        std::chrono::high_resolution_clock::now().time_since_epoch().count()));
}

void Random::Seed(uint64_t seed) {
    _seed = seed;
    _engine.seed(seed);
}

int Random::Range(int minInclusive, int maxExclusive) {
    if (maxExclusive <= minInclusive)
        return minInclusive;
    const uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(maxExclusive) - minInclusive);
    // Rejection sampling keeps every value equally likely.
    const uint64_t limit = UINT64_MAX - (UINT64_MAX % span);
    uint64_t bits;
    do {
        bits = _engine();
    } while (bits >= limit);
    return static_cast<int>(minInclusive + static_cast<int64_t>(bits % span));
}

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
