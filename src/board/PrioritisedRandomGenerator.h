#pragma once
// A weighted picker: every key sits in a pool as many times as its weight, so one uniform draw
// from the pool gives a key with probability weight / (sum of weights).
#include <utility>
#include <vector>

#include "platform/core/Random.h"

template <typename T>
class PrioritisedRandomGenerator {
public:
    // Keys in the given order with their weights (weights of 0 or less add nothing). The picker's
    // generator is seeded from the game's random source, which is itself seeded from the clock
    // unless a seed was given, so a seeded run draws the same blocks.
    explicit PrioritisedRandomGenerator(const std::vector<std::pair<T, int>>& priorityDict)
        : _random(Engine::Random::Global().NextBits()) {
        for (const auto& [key, weight] : priorityDict) {
            for (int i = 0; i < weight; ++i) {
                const int position =
                    _list.empty() ? 0 : _random.Range(0, static_cast<int>(_list.size()));
                _list.insert(_list.begin() + position, key);
            }
        }
    }

    // One weighted draw. The pool must not be empty (every range of the weight table has keys).
    T GetRandom() {
        return _list[static_cast<size_t>(_random.Range(0, static_cast<int>(_list.size())))];
    }

    const std::vector<T>& Pool() const { return _list; }

private:
    std::vector<T> _list;
    Engine::Random _random;
};
