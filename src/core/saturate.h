// Float-to-integer conversion for every place the game truncates a float:
// toward zero, clamped to the target's range, NaN giving 0. A plain cast is
// undefined outside the range and differs between machines.
//
// Integer addition and subtraction for the counters a save holds (gold,
// lives, banish credits, the day ...): a file edited by hand can hold any
// value, and a gain on the largest or a loss on the smallest must stop there
// rather than wrap to the other end.
#pragma once

#include <cmath>
#include <concepts>
#include <limits>
#include <type_traits>

namespace tk {

template <std::integral Int, std::floating_point Float>
constexpr Int saturating_cast(Float value) {
  if (value != value) return 0;  // NaN
  constexpr Float lo = static_cast<Float>(std::numeric_limits<Int>::min());
  // The largest value is not exactly representable for wide types; anything at
  // or above 2^bits (the float just past it) saturates.
  constexpr Float hi = static_cast<Float>(std::numeric_limits<Int>::max());
  if (value <= lo) return std::numeric_limits<Int>::min();
  if (value >= hi) return std::numeric_limits<Int>::max();
  return static_cast<Int>(value);
}

template <std::integral Int>
constexpr Int saturating_add(Int a, Int b) {
  if (b > 0 && a > std::numeric_limits<Int>::max() - b) return std::numeric_limits<Int>::max();
  if constexpr (std::is_signed_v<Int>) {
    if (b < 0 && a < std::numeric_limits<Int>::min() - b) return std::numeric_limits<Int>::min();
  }
  return static_cast<Int>(a + b);
}

template <std::integral Int>
constexpr Int saturating_sub(Int a, Int b) {
  if constexpr (std::is_signed_v<Int>) {
    if (b < 0 && a > std::numeric_limits<Int>::max() + b) return std::numeric_limits<Int>::max();
  }
  if (b > 0 && a < std::numeric_limits<Int>::min() + b) return std::numeric_limits<Int>::min();
  return static_cast<Int>(a - b);
}

}  // namespace tk
