#pragma once
// The 64-bit Mersenne Twister, word for word the sequence of std::mt19937_64 for every seed (so
// seeded runs replay exactly as before), with its state refilled by branch-free loops the
// compiler can vectorise, where the standard library's refill branches on every word. The hint
// search draws on every search, and on crowded boards a whole search takes a few dozen
// nanoseconds.
#include <array>
#include <cstddef>
#include <cstdint>

namespace Engine {

class MersenneTwister64 {
public:
    static constexpr uint64_t DefaultSeed = 5489u;

    explicit MersenneTwister64(uint64_t seed = DefaultSeed) { Seed(seed); }

    void Seed(uint64_t value) {
        _state[0] = value;
        for (size_t i = 1; i < StateSize; ++i)
            _state[i] = 6364136223846793005ull * (_state[i - 1] ^ (_state[i - 1] >> 62)) + i;
        _next = StateSize;
    }

    uint64_t operator()() {
        if (_next >= StateSize)
            refill();
        uint64_t z = _state[_next++];
        z ^= (z >> 29) & 0x5555555555555555ull;
        z ^= (z << 17) & 0x71D67FFFEDA60000ull;
        z ^= (z << 37) & 0xFFF7EEE000000000ull;
        return z ^ (z >> 43);
    }

private:
    static constexpr size_t StateSize = 312;
    static constexpr size_t Shift = 156;
    static constexpr uint64_t LowerBits = 0x7FFFFFFFull;  // the low 31 bits of a word

    static uint64_t twist(uint64_t upper, uint64_t lower, uint64_t far) {
        const uint64_t y = (upper & ~LowerBits) | (lower & LowerBits);
        return far ^ (y >> 1) ^ ((0 - (y & 1)) & 0xB5026F5AA96619E9ull);
    }
    void refill() {
        size_t i = 0;
        for (; i < StateSize - Shift; ++i)
            _state[i] = twist(_state[i], _state[i + 1], _state[i + Shift]);
        for (; i < StateSize - 1; ++i)
            _state[i] = twist(_state[i], _state[i + 1], _state[i + Shift - StateSize]);
        _state[StateSize - 1] = twist(_state[StateSize - 1], _state[0], _state[Shift - 1]);
        _next = 0;
    }

    std::array<uint64_t, StateSize> _state{};
    size_t _next = StateSize;
};

}  // namespace Engine
