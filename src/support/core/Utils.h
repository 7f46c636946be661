#pragma once
// Small helpers shared across the game.
#include <utility>
#include <vector>

#include "platform/core/Random.h"

namespace Helper::Utils {

class Utils {
public:
    // Shuffles in place; every order is equally likely. Draws from the game's random source.
    template <typename List>
    static void Shuffle(List& list, Engine::Random& random = Engine::Random::Global()) {
        using std::swap;
        int n = static_cast<int>(list.size());
        while (n > 1) {
            const int k = random.Range(0, n);
            --n;
            swap(list[static_cast<size_t>(k)], list[static_cast<size_t>(n)]);
        }
    }
};

class Extensions {
public:
    // `v` with its third component replaced by z (any vector type with a public z).
    template <typename Vector3>
    static Vector3 with_z(Vector3 v, float z) {
        v.z = z;
        return v;
    }
};

}  // namespace Helper::Utils
