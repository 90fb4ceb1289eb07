/*
 * Turns floats and vectors into debug text.
 */
#include "core/vec2.h"

#include <cmath>

#include <fmt/format.h>

namespace tk {

std::string float_debug_text(float f) {
  std::string text = fmt::format("{}", f);
  // "inf" and "nan" stay bare; "1e+20" already reads as a float.
  if (std::isfinite(f) && text.find_first_of(".eE") == std::string::npos) text += ".0";
  return text;
}

std::string to_debug_string(Vec2 v) {
  return fmt::format("Vec2 {{ x: {}, y: {} }}", float_debug_text(v.x), float_debug_text(v.y));
}

}  // namespace tk
