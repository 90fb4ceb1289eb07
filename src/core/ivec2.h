// IVec2: the integer 2-D vector of tiles, chunk coordinates, offsets, facings,
// sprite-sheet grids and cells, and the window resolution. x grows to the
// right, y grows downward.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

#include <nlohmann/json_fwd.hpp>

namespace tk {

struct IVec2 {
  int32_t x = 0;
  int32_t y = 0;

  friend constexpr bool operator==(IVec2, IVec2) = default;
  friend constexpr IVec2 operator+(IVec2 a, IVec2 b) { return {a.x + b.x, a.y + b.y}; }
  friend constexpr IVec2 operator-(IVec2 a, IVec2 b) { return {a.x - b.x, a.y - b.y}; }
  // Component-wise quotient truncated toward zero; a zero divisor (or the
  // smallest value divided by -1) is a fatal error, never a signal.
  friend IVec2 operator/(IVec2 a, IVec2 b);
  IVec2& operator+=(IVec2 b) { return *this = *this + b; }
  IVec2& operator-=(IVec2 b) { return *this = *this - b; }
};

// Debug text: IVec2 { x: 3, y: -1 }
std::string to_debug_string(IVec2 v);

// JSON: written as {"x": .., "y": ..}; read from that object (other keys
// skipped, both required) or from an array of exactly two integers. Throws
// nlohmann::json::exception on anything else.
void to_json(nlohmann::ordered_json& j, IVec2 v);
void from_json(const nlohmann::ordered_json& j, IVec2& v);
void to_json(nlohmann::json& j, IVec2 v);
void from_json(const nlohmann::json& j, IVec2& v);

struct IVec2Hash {
  size_t operator()(IVec2 v) const noexcept {
    uint64_t key = (static_cast<uint64_t>(static_cast<uint32_t>(v.x)) << 32) | static_cast<uint32_t>(v.y);
    return std::hash<uint64_t>{}(key * 0x9E3779B97F4A7C15ull);
  }
};

}  // namespace tk

template <>
struct std::hash<tk::IVec2> : tk::IVec2Hash {};
