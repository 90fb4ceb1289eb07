// CircularBuffer, MultiMap and the grid layout.
#include <algorithm>
#include <cmath>
#include <numeric>
#include <vector>

#include <gtest/gtest.h>

#include "util/circular_buffer.h"
#include "util/layout.h"
#include "util/multimap.h"

namespace tk {
namespace {

// The average divides by the capacity, not by the number of pushes: 0.02 / 100 = 0.0002. The 99
// unwritten slots also hold the minimum at 0.
TEST(CircularBuffer, StatisticsCountUnwrittenSlotsAsZero) {
  CircularBuffer buffer(100);
  EXPECT_EQ(buffer.average(), 0.0f);
  EXPECT_EQ(buffer.min(), 0.0f);
  EXPECT_EQ(buffer.max(), 0.0f);
  buffer.push(0.02f);
  EXPECT_FLOAT_EQ(buffer.average(), 0.0002f);
  EXPECT_EQ(buffer.max(), 0.02f);
  EXPECT_EQ(buffer.min(), 0.0f);
}

TEST(CircularBuffer, WrapsAroundOverwritingTheOldest) {
  CircularBuffer buffer(3);
  for (float v : {1.0f, 2.0f, 3.0f, 4.0f}) buffer.push(v);
  // Values come in slot order, not by age: the fourth push lands in slot 0. The average is then (4
  // + 2 + 3) / 3 = 3.
  EXPECT_EQ(buffer.values(), (std::vector<float>{4.0f, 2.0f, 3.0f}));
  EXPECT_EQ(buffer.average(), 3.0f);
}

// The NaN is pushed first on purpose: comparisons with NaN are false, so a search that simply
// started from the first slot would keep it.
TEST(CircularBuffer, MinAndMaxPassOverNaN) {
  CircularBuffer buffer(3);
  for (float v : {NAN, -1.0f, 5.0f}) buffer.push(v);
  EXPECT_EQ(buffer.min(), -1.0f);
  EXPECT_EQ(buffer.max(), 5.0f);
}

TEST(CircularBuffer, Percentiles) {
  std::vector<float> values(100);
  std::iota(values.begin(), values.end(), 0.0f);
  std::reverse(values.begin(), values.end());
  std::rotate(values.begin(), values.begin() + 37, values.end());  // any order
  CircularBuffer buffer(100);
  for (float v : values) buffer.push(v);
  struct Case {
    float p;
    float expected;
  };
  // A percentile is one of the stored values, with nothing interpolated: 0.5 over 0 to 99 gives
  // 49, not 49.5.
  const Case cases[] = {{0.5f, 49.0f}, {0.1f, 9.0f}, {1.0f, 99.0f}, {0.0f, 0.0f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.p);
    EXPECT_EQ(buffer.percentile(c.p), c.expected);
  }
}

// A missing key gives a null pointer, not an empty list, so callers must test before they
// dereference. Looking up {2, 1} shows that the two coordinates are not interchangeable.
TEST(MultiMap, KeepsInsertionOrderPerKeyAndHasNoListForMissingKeys) {
  MultiMap<uint32_t> map;
  EXPECT_EQ(map.get({0, 0}), nullptr);
  map.insert({1, 2}, 7);
  map.insert({-3, 0}, 1);
  map.insert({1, 2}, 4);
  ASSERT_NE(map.get({1, 2}), nullptr);
  EXPECT_EQ(*map.get({1, 2}), (std::vector<uint32_t>{7, 4}));
  EXPECT_EQ(*map.get({-3, 0}), (std::vector<uint32_t>{1}));
  EXPECT_EQ(map.get({2, 1}), nullptr);
}

// Positions run row by row, with columns 100 apart and rows 120 apart. Zero columns or zero rows
// give an empty list.
TEST(Layout, GridPositionsOfTheLevelPage) {
  std::vector<Vec2> expected = {{170, 112}, {270, 112}, {370, 112}, {470, 112},
                                {170, 232}, {270, 232}, {370, 232}, {470, 232}};
  EXPECT_EQ(layout::grid_positions({640, 360}, 4, 2, {120, 60}), expected);
  EXPECT_TRUE(layout::grid_positions({640, 360}, 0, 2, {120, 60}).empty());
  EXPECT_TRUE(layout::grid_positions({640, 360}, 4, 0, {120, 60}).empty());
}

}  // namespace
}  // namespace tk
