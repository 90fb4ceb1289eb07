// Vec2: two 32-bit floats for positions in the 640x360 view.
#pragma once

#include <string>

namespace tk {

struct Vec2 {
  float x = 0.0f;
  float y = 0.0f;

  friend constexpr bool operator==(Vec2, Vec2) = default;
  friend constexpr Vec2 operator+(Vec2 a, Vec2 b) { return {a.x + b.x, a.y + b.y}; }
  friend constexpr Vec2 operator-(Vec2 a, Vec2 b) { return {a.x - b.x, a.y - b.y}; }
  friend constexpr Vec2 operator*(Vec2 a, float s) { return {a.x * s, a.y * s}; }
};

// Debug text with each float in its shortest round-trip form, whole numbers
// with ".0": Vec2 { x: 320.0, y: -12.5 }
std::string to_debug_string(Vec2 v);

// The shortest decimal text that reads back to the same float, "1.0" for whole numbers.
std::string float_debug_text(float f);

}  // namespace tk
