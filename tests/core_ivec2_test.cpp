/*
 * Fixes how IVec2 computes, prints and converts to and from JSON, along with the bad input that
 * must end the process or throw.
 */
#include "core/ivec2.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "core/vec2.h"

namespace tk {
namespace {

TEST(IVec2, ArithmeticAndDebugText) {
  EXPECT_EQ((IVec2{3, -1} + IVec2{1, 2}), (IVec2{4, 1}));
  EXPECT_EQ((IVec2{3, -1} - IVec2{1, 2}), (IVec2{2, -3}));
  EXPECT_EQ((IVec2{-7, 7} / IVec2{2, 2}), (IVec2{-3, 3}));  // truncated toward zero
  EXPECT_EQ(to_debug_string(IVec2{3, -1}), "IVec2 { x: 3, y: -1 }");
  EXPECT_EQ(to_debug_string(Vec2{320.0f, -12.5f}), "Vec2 { x: 320.0, y: -12.5 }");
}

TEST(IVec2DeathTest, DivisionByZeroIsFatalNotASignal) {
  EXPECT_EXIT((void)(IVec2{1, 1} / IVec2{0, 1}), testing::ExitedWithCode(101), "divide by zero");
  // INT32_MIN / -1 would be 2147483648, one more than int32_t can hold.
  EXPECT_EXIT((void)(IVec2{INT32_MIN, 1} / IVec2{-1, 1}), testing::ExitedWithCode(101), "overflow");
}

TEST(IVec2, JsonForms) {
  using nlohmann::ordered_json;
  struct Case {
    const char* text;
    bool ok;
  };
  // An array needs exactly two numbers; an object needs x and y as integers in range, in either
  // order, and extra keys are ignored. 4294967296 is 2^32, which would wrap to 0 if merely
  // narrowed.
  const Case cases[] = {
      {R"([1280, 720])", true},
      {R"({"y": 720, "x": 1280, "extra": true})", true},
      {R"([1280])", false},
      {R"([1280, 720, 1])", false},
      {R"({"x": 1280})", false},
      {R"({"x": 1280.5, "y": 720})", false},
      {R"({"x": 4294967296, "y": 720})", false},
      {R"("1280x720")", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    ordered_json j = ordered_json::parse(c.text);
    if (c.ok) {
      EXPECT_EQ(j.get<IVec2>(), (IVec2{1280, 720}));
    } else {
      EXPECT_THROW(j.get<IVec2>(), nlohmann::json::exception);
    }
  }
  // Output takes the object form although arrays are accepted too, and ordered_json keeps x before
  // y.
  EXPECT_EQ(ordered_json(IVec2{1280, 720}).dump(), R"({"x":1280,"y":720})");
}

}  // namespace
}  // namespace tk
