#include "core/dir.h"

#include <gtest/gtest.h>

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

TEST(Dir, InvalidFacingLogsAndDrawsColumnZero) {
  log::LogCapture capture;
  EXPECT_EQ(dir::sprite_row({1, 1}), 0);
  EXPECT_TRUE(capture.contains("warning! invalid dir IVec2 { x: 1, y: 1 }"));
}

TEST(DirDeathTest, InvalidVectorIsFatal) {
  EXPECT_EXIT(dir::from_ivec2({0, 0}), testing::ExitedWithCode(101), "Invalid ivec2 for Dir");
  EXPECT_EXIT(dir::from_ivec2({1, 1}), testing::ExitedWithCode(101), "Invalid ivec2 for Dir");
}

}  // namespace
}  // namespace tk
