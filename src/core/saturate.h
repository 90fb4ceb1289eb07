// Float-to-integer conversion for every place the game truncates a float:
// toward zero, clamped to the target's range, NaN giving 0. A plain cast is
// undefined outside the range and differs between machines.
#pragma once

#include <cmath>
#include <concepts>
#include <limits>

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

}  // namespace tk
