#pragma once
// Counting that stops at the ends of the range instead of overflowing. Stored numbers come from
// files a player can edit: a counter already at its limit must stay there, never wrap or trap.
#include <cmath>
#include <cstdint>
#include <limits>

namespace Util {

inline int32_t SaturatingAdd(int32_t a, int32_t b) {
    int32_t sum = 0;
    if (__builtin_add_overflow(a, b, &sum))
        return b > 0 ? std::numeric_limits<int32_t>::max() : std::numeric_limits<int32_t>::min();
    return sum;
}

// The whole part of `value`, clamped into the int32 range (NaN counts as 0).
inline int32_t SaturatingInt(double value) {
    if (std::isnan(value))
        return 0;
    if (value >= static_cast<double>(std::numeric_limits<int32_t>::max()))
        return std::numeric_limits<int32_t>::max();
    if (value <= static_cast<double>(std::numeric_limits<int32_t>::min()))
        return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(value);
}

}  // namespace Util
