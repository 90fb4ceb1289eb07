/*
 * Checks that the saturating helpers stop at the ends of the target type instead of wrapping.
 * Casts drop the fraction toward zero and turn NaN into 0. Sums and differences are tried exactly
 * on a limit and one past it, so an off-by-one in a bound shows up.
 */
#include "core/saturate.h"

#include <cmath>
#include <cstdint>

#include <gtest/gtest.h>

namespace tk {
namespace {

TEST(SaturatingCast, TruncatesClampsAndMapsNaNToZero) {
  struct Case {
    float in;
    int32_t as_i32;
    uint32_t as_u32;
  };
  // 3e9 lies between the two maxima, 2147483647 and 4294967295, so it clamps as int32_t but passes
  // unchanged as uint32_t.
  const Case cases[] = {
      {2.9f, 2, 2},
      {-2.9f, -2, 0},
      {NAN, 0, 0},
      {INFINITY, INT32_MAX, UINT32_MAX},
      {-INFINITY, INT32_MIN, 0},
      {3e9f, INT32_MAX, 3000000000u},
      {5e9f, INT32_MAX, UINT32_MAX},
      {-3e9f, INT32_MIN, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.in);
    EXPECT_EQ(saturating_cast<int32_t>(c.in), c.as_i32);
    EXPECT_EQ(saturating_cast<uint32_t>(c.in), c.as_u32);
  }
  EXPECT_EQ(saturating_cast<uint8_t>(300.0), 255);
  EXPECT_EQ(saturating_cast<int64_t>(1e30), INT64_MAX);
}

TEST(SaturatingAddSub, StopAtTheEndsOfTheType) {
  struct Case {
    int32_t a, b;
    int32_t sum, difference;
  };
  // INT32_MAX - 100 plus 100 lands exactly on INT32_MAX, while INT32_MAX - 99 plus 100 would be
  // one over and is clamped.
  const Case cases[] = {
      {30, 100, 130, -70},
      {INT32_MAX - 100, 100, INT32_MAX, INT32_MAX - 200},
      {INT32_MAX - 99, 100, INT32_MAX, INT32_MAX - 199},
      {INT32_MAX, 1, INT32_MAX, INT32_MAX - 1},
      {INT32_MAX, INT32_MAX, INT32_MAX, 0},
      {INT32_MIN, 1, INT32_MIN + 1, INT32_MIN},
      {INT32_MIN + 1, 1, INT32_MIN + 2, INT32_MIN},
      {INT32_MIN + 1, 2, INT32_MIN + 3, INT32_MIN},
      {INT32_MIN, INT32_MAX, -1, INT32_MIN},
      // A negative operand turns a gain into a loss and back.
      {INT32_MIN, -1, INT32_MIN, INT32_MIN + 1},
      {INT32_MAX, -1, INT32_MAX - 1, INT32_MAX},
      {-1, INT32_MIN, INT32_MIN, INT32_MAX},
      {0, INT32_MIN, INT32_MIN, INT32_MAX},
      {-2, INT32_MIN, INT32_MIN, INT32_MAX - 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.a << " and " << c.b);
    EXPECT_EQ(saturating_add(c.a, c.b), c.sum);
    EXPECT_EQ(saturating_add(c.b, c.a), c.sum);
    EXPECT_EQ(saturating_sub(c.a, c.b), c.difference);
  }
  EXPECT_EQ(saturating_add<uint32_t>(UINT32_MAX - 1, 2), UINT32_MAX);
  EXPECT_EQ(saturating_sub<uint32_t>(1, 2), 0u);
  EXPECT_EQ(saturating_sub<uint32_t>(UINT32_MAX, UINT32_MAX), 0u);
  EXPECT_EQ(saturating_add<uint8_t>(250, 5), 255);
  EXPECT_EQ(saturating_add<uint8_t>(250, 6), 255);
  EXPECT_EQ(saturating_add<int8_t>(-100, -29), -128);
  // 100 - (-28) is 128, which plain int arithmetic holds without overflow, so the bound applied
  // has to be that of int8_t.
  EXPECT_EQ(saturating_sub<int8_t>(100, -28), 127);
  EXPECT_EQ(saturating_sub<int8_t>(100, -27), 127);
  EXPECT_EQ(saturating_sub<int8_t>(100, -26), 126);
  // Compiles only if saturating_add can be evaluated at compile time.
  static_assert(saturating_add(INT32_MAX, 100) == INT32_MAX);
}

}  // namespace
}  // namespace tk
