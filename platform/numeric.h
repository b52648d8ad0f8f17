// Checked conversions for numbers that come from outside (files, the wire, the server).
#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <type_traits>

namespace zo {

// Float to integer, saturating at the integer type's range; NaN gives 0. Truncates toward zero.
template <typename Int, typename Float>
constexpr Int saturating_cast(Float value) {
    static_assert(std::is_integral_v<Int> && std::is_floating_point_v<Float>);
    if (value != value) return 0;
    constexpr auto lo = std::numeric_limits<Int>::min();
    constexpr auto hi = std::numeric_limits<Int>::max();
    // Compare in long double so that e.g. 2^63 is exact at the upper edge.
    const long double v = static_cast<long double>(value);
    if (v <= static_cast<long double>(lo)) return lo;
    if (v >= static_cast<long double>(hi)) return hi;
    return static_cast<Int>(value);
}

// Rounds halves away from zero (0.5 -> 1, -0.5 -> -1), as the formats expect; std::round agrees.
template <typename Float>
Float round_half_away(Float value) {
    return std::round(value);
}

// Rounds halves away from zero, then saturates into Int (NaN gives 0).
template <typename Int, typename Float>
Int round_saturating(Float value) {
    return saturating_cast<Int>(std::round(value));
}

// Two's-complement negation that never overflows (INT64_MIN stays INT64_MIN).
constexpr int64_t wrapping_neg(int64_t v) {
    return static_cast<int64_t>(0 - static_cast<uint64_t>(v));
}

// How many elements a reader may reserve for `count` items of `item_size` bytes when only
// `bytes_left` input remains: never more than the input could hold, never more than 1 MiB.
constexpr std::size_t bounded_reserve(uint64_t count, std::size_t item_size, std::size_t bytes_left) {
    if (item_size == 0) item_size = 1;
    if (count > bytes_left) return 0;
    const std::size_t cap = (std::size_t{1} << 20) / item_size;
    return count < cap ? static_cast<std::size_t>(count) : cap;
}

}  // namespace zo
