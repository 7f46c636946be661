#pragma once
// The game's one source of random draws. Every draw in the game goes through Random::Global(),
// which is seeded from the clock unless a seed is given (tests, `--seed`), so a seeded run is
// reproducible on every platform: the mapping from engine output to ranges is our own, not the
// standard library's implementation-defined distributions.
#include <cstdint>
#include <random>

namespace Engine {

class Random {
public:
    Random();  // seeded from the clock
    explicit Random(uint64_t seed) { Seed(seed); }

    void Seed(uint64_t seed);
    uint64_t SeedValue() const { return _seed; }

    // Uniform integer in [minInclusive, maxExclusive); returns minInclusive when the range is
    // empty.
    int Range(int minInclusive, int maxExclusive);
    // Uniform float in [minInclusive, maxInclusive].
    float Range(float minInclusive, float maxInclusive);
    // Uniform float in [0, 1].
    float Value();
    uint64_t NextBits() { return _engine(); }

    static Random& Global();

private:
    std::mt19937_64 _engine;
    uint64_t _seed = 0;
};

}  // namespace Engine
