/*
 * Holds the IVec2 operations that can fail or build text: division, debug output and JSON. Both
 * JSON flavours go through the same template reader, so they accept exactly the same input. Each
 * component is checked as a 32-bit integer before it reaches a vector.
 */
#include "core/ivec2.h"

#include <limits>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "lib/lib.h"

namespace tk {
namespace {

int32_t checked_div(int32_t a, int32_t b) {
  TK_ASSERT(b != 0, "attempt to divide by zero");
  // The quotient would be 2147483648, one past the largest int32_t, and signed overflow is
  // undefined in C++.
  TK_ASSERT(!(a == std::numeric_limits<int32_t>::min() && b == -1), "attempt to divide with overflow");
  return a / b;
}

// An integer that fits 32 signed bits; floats and out-of-range numbers are errors.
template <typename Json>
int32_t read_i32(const Json& j) {
  if (j.is_number_unsigned() && j.template get<uint64_t>() <= uint64_t(std::numeric_limits<int32_t>::max())) {
    return static_cast<int32_t>(j.template get<uint64_t>());
  }
  // is_number_integer is also true for unsigned values, so they are excluded here:
  // 18446744073709551615 would otherwise convert to -1 and pass the range test.
  if (j.is_number_integer() && !j.is_number_unsigned()) {
    int64_t n = j.template get<int64_t>();
    if (n >= std::numeric_limits<int32_t>::min() && n <= std::numeric_limits<int32_t>::max()) {
      return static_cast<int32_t>(n);
    }
  }
  throw nlohmann::json::type_error::create(302, "expected an integer that fits 32 bits, got " + j.dump(), &j);
}

template <typename Json>
void read_ivec2(const Json& j, IVec2& v) {
  using Error = nlohmann::json::type_error;
  if (j.is_array()) {
    if (j.size() != 2) throw Error::create(302, "IVec2 needs an array of exactly two integers", &j);
    // Both components are read before the assignment, so a throw on either leaves v as it was.
    v = {read_i32(j.at(0)), read_i32(j.at(1))};
    return;
  }
  if (!j.is_object()) throw Error::create(302, "IVec2 must be an object or an array", &j);
  if (!j.contains("x") || !j.contains("y")) {
    throw nlohmann::json::out_of_range::create(403, "IVec2 needs both keys \"x\" and \"y\"", &j);
  }
  v = {read_i32(j.at("x")), read_i32(j.at("y"))};
}

}  // namespace

IVec2 operator/(IVec2 a, IVec2 b) { return {checked_div(a.x, b.x), checked_div(a.y, b.y)}; }

std::string to_debug_string(IVec2 v) { return fmt::format("IVec2 {{ x: {}, y: {} }}", v.x, v.y); }

void to_json(nlohmann::ordered_json& j, IVec2 v) { j = nlohmann::ordered_json{{"x", v.x}, {"y", v.y}}; }
void from_json(const nlohmann::ordered_json& j, IVec2& v) { read_ivec2(j, v); }
void to_json(nlohmann::json& j, IVec2 v) { j = nlohmann::json{{"x", v.x}, {"y", v.y}}; }
void from_json(const nlohmann::json& j, IVec2& v) { read_ivec2(j, v); }

}  // namespace tk
