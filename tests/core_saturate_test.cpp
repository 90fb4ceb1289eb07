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

}  // namespace
}  // namespace tk
