/*
 * Pins the numbers, unit vectors and table orders behind dir, where y grows downward, so Up is {0,
 * -1}. A vector that fits no direction ends in one of two ways: sprite_row logs a warning and
 * returns 0, while from_ivec2 and rotation_of end the process with exit code 101.
 */
#include "core/dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>

#include "util/log.h"

namespace tk {
namespace {

TEST(Dir, CodesAndVectors) {
  struct Case {
    Dir dir;
    int code;
    IVec2 v;
    int sheet_column;
  };
  const Case cases[] = {
      {Dir::Up, 0, {0, -1}, 1},
      {Dir::Down, 1, {0, 1}, 3},
      {Dir::Right, 2, {1, 0}, 0},
      {Dir::Left, 3, {-1, 0}, 2},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(static_cast<int>(c.dir), c.code);
    EXPECT_EQ(dir::to_ivec2(c.dir), c.v);
    EXPECT_EQ(dir::from_ivec2(c.v), c.dir);
    EXPECT_EQ(dir::sprite_row(c.v), c.sheet_column);
  }
}

// rotation_order has its own numbering, apart from the Dir codes: down is 0 here, but Dir::Down is
// 1. rotation_of must stay its exact inverse.
TEST(Dir, AttackPatternRotationOrder) {
  const IVec2 facings[] = {{0, 1}, {0, -1}, {-1, 0}, {1, 0}};
  for (int r = 0; r < 4; ++r) {
    EXPECT_EQ(dir::rotation_order[r], facings[r]);
    EXPECT_EQ(dir::rotation_of(facings[r]), r);
  }
}

TEST(Dir, NeighbourOrderN4) {
  const std::array<IVec2, 4> expected = {IVec2{1, 0}, IVec2{0, -1}, IVec2{-1, 0}, IVec2{0, 1}};
  EXPECT_EQ(dir::n4, expected);
}

// The axis cells come before the diagonals, and they run right, down, left, up, while n4 runs
// right, up, left, down.
TEST(Dir, RingOrderR8) {
  const std::array<IVec2, 8> expected = {IVec2{1, 0}, IVec2{0, 1},  IVec2{-1, 0}, IVec2{0, -1},
                                         IVec2{1, 1}, IVec2{1, -1}, IVec2{-1, 1}, IVec2{-1, -1}};
  EXPECT_EQ(dir::r8, expected);
}

TEST(Dir, RingOrderR24) {
  // The first eight entries fill the inner 3x3 ring; the other sixteen walk round the outer edge.
  const std::array<IVec2, 24> expected = {
      IVec2{1, 1},   IVec2{1, 0},   IVec2{1, -1},  IVec2{0, 1},   IVec2{0, -1},  IVec2{-1, 1},
      IVec2{-1, 0},  IVec2{-1, -1}, IVec2{2, 2},   IVec2{2, 1},   IVec2{2, 0},   IVec2{2, -1},
      IVec2{2, -2},  IVec2{1, -2},  IVec2{0, -2},  IVec2{-1, -2}, IVec2{-2, -2}, IVec2{-2, -1},
      IVec2{-2, 0},  IVec2{-2, 1},  IVec2{-2, 2},  IVec2{-1, 2},  IVec2{0, 2},   IVec2{1, 2}};
  EXPECT_EQ(dir::r24, expected);
  // Every cell of the 5x5 block but the centre, once.
  for (int32_t dy = -2; dy <= 2; ++dy) {
    for (int32_t dx = -2; dx <= 2; ++dx) {
      const auto n = std::count(dir::r24.begin(), dir::r24.end(), IVec2{dx, dy});
      EXPECT_EQ(n, (dx == 0 && dy == 0) ? 0 : 1) << dx << "," << dy;
    }
  }
}

TEST(Dir, InvalidFacingLogsAndDrawsColumnZero) {
  log::LogCapture capture;
  EXPECT_EQ(dir::sprite_row({1, 1}), 0);
  EXPECT_TRUE(capture.contains("warning! a sprite faces no axis"));
}

TEST(DirDeathTest, InvalidVectorIsFatal) {
  EXPECT_EXIT(dir::from_ivec2({0, 0}), testing::ExitedWithCode(101), "Invalid ivec2 for Dir");
  EXPECT_EXIT(dir::from_ivec2({1, 1}), testing::ExitedWithCode(101), "Invalid ivec2 for Dir");
  // {2, 0} lies on an axis but is not a unit step, so it is refused as well.
  EXPECT_EXIT(dir::rotation_of({2, 0}), testing::ExitedWithCode(101), "Invalid ivec2 for Dir");
}

}  // namespace
}  // namespace tk
