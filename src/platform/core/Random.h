#pragma once
// The game's one source of random draws. Every draw in the game goes through Random::Global(),
// which is seeded from the clock unless a seed is given (tests, `--seed`), so a seeded run is
// reproducible on every platform: the mapping from engine output to ranges is our own, not the
// standard library's implementation-defined distributions.
#include <cstdint>

#include "platform/core/MersenneTwister64.h"

namespace Engine {

class Random {
public:
    Random();  // seeded from the clock
    explicit Random(uint64_t seed) { Seed(seed); }

    void Seed(uint64_t seed);
    uint64_t SeedValue() const { return _seed; }

    // Uniform integer in [minInclusive, maxExclusive); returns minInclusive when the range is
    // empty. Inline: a caller with a constant range pays no division.
    int Range(int minInclusive, int maxExclusive) {
        if (maxExclusive <= minInclusive)
            return minInclusive;
        const uint64_t span =
            static_cast<uint64_t>(static_cast<int64_t>(maxExclusive) - minInclusive);
        // Rejection sampling keeps every value equally likely.
        const uint64_t limit = UINT64_MAX - (UINT64_MAX % span);
        uint64_t bits;
        do {
            bits = _engine();
        } while (bits >= limit);
        return static_cast<int>(minInclusive + static_cast<int64_t>(bits % span));
    }
    // Uniform float in [minInclusive, maxInclusive].
    float Range(float minInclusive, float maxInclusive);
    // Uniform float in [0, 1].
    float Value();
    uint64_t NextBits() { return _engine(); }

    static Random& Global();

private:
    MersenneTwister64 _engine;
    uint64_t _seed = 0;
};

}  // namespace Engine
