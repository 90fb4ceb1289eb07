/*
 * Checks which cells each attack pattern covers in its four rotations, and the 11 by 11 diagram
 * that shows such cells. The rotation-3 row is the reference: a table pins its length, and the
 * other rotations must equal it turned, cell by cell and in the same order. The drawing tests pass
 * their own offset lists to draw, so they don't depend on the pattern rows. They find sprites by
 * index, so the order in which draw adds them matters.
 */
#include "content/attack_pattern.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "core/dir.h"

namespace tk {
namespace {

AttackPattern pattern(uint32_t i) { return static_cast<AttackPattern>(i); }

// The rotation-3 (facing right) offset turned to face `facing`.
IVec2 turn(IVec2 v, IVec2 facing) {
  // Right (1,0) maps x along the facing and y along its clockwise side.
  return IVec2{v.x * facing.x - v.y * facing.y, v.x * facing.y + v.y * facing.x};
}

TEST(AttackPattern, EveryRowIsTheRightFacingRowTurned) {
  // The pattern value is the index here, up to attack_pattern::count, so a new pattern needs its
  // cell count added or the loop reads past the end.
  const size_t counts[] = {1, 2, 3, 5, 3, 5, 7, 9, 9};
  for (uint32_t p = 0; p < attack_pattern::count; ++p) {
    auto right = attack_pattern::row(pattern(p), 3);
    ASSERT_EQ(right.size(), counts[p]) << "pattern " << p;
    for (int r = 0; r < 4; ++r) {
      auto cells = attack_pattern::row(pattern(p), r);
      // Stops the test on a mismatch, because the loop below uses one index for both rows.
      ASSERT_EQ(cells.size(), right.size());
      for (size_t i = 0; i < cells.size(); ++i) {
        // For example, the offset (2, 1) turned to face (0, 1) becomes (-1, 2).
        EXPECT_EQ(cells[i], turn(right[i], dir::rotation_order[r])) << "pattern " << p << " rotation " << r;
        EXPECT_LE(std::max(std::abs(cells[i].x), std::abs(cells[i].y)), 5);
      }
    }
  }
}

TEST(AttackPattern, OffsetsAreTheDisplayRowThenAllRows) {
  auto [display, all] = attack_pattern::offsets(AttackPattern::P4);
  auto right = attack_pattern::row(AttackPattern::P4, 3);
  EXPECT_TRUE(std::equal(display.begin(), display.end(), right.begin(), right.end()));
  // Four rotations of three cells, so all[3] is the first cell of rotation 1. Its sign is opposite
  // to all[0] because rotations 0 and 1 face opposite ways.
  ASSERT_EQ(all.size(), 12u);
  EXPECT_EQ(all[0], (IVec2{0, 1}));
  EXPECT_EQ(all[3], (IVec2{0, -1}));
}

TEST(AttackPattern, WizardPatternsSkipTheNearCells) {
  struct Case {
    AttackPattern p;
    int nearest;
  };
  for (Case c : {Case{AttackPattern::P7, 2}, Case{AttackPattern::P8, 3}}) {
    for (int r = 0; r < 4; ++r) {
      for (IVec2 v : attack_pattern::row(c.p, r)) {
        const IVec2 f = dir::rotation_order[r];
        // The dot product with the facing is the distance ahead: (1, -2) facing (0, -1) gives 2.
        EXPECT_GE(v.x * f.x + v.y * f.y, c.nearest);
      }
    }
  }
}

TEST(AttackPattern, FlailHitsTheCellsBesideIt) {
  auto cells = attack_pattern::row(AttackPattern::P5, 3);
  EXPECT_NE(std::find(cells.begin(), cells.end(), IVec2{0, -1}), cells.end());
  EXPECT_NE(std::find(cells.begin(), cells.end(), IVec2{0, 1}), cells.end());
}

// Offset (-5, -5) is index 0, the centre is 60, (0, 1) is 61 and (1, 0) is 71.
std::string name_at(const SpriteList& list, int dx, int dy) {
  // Outer loop dx, inner dy.
  return std::string(list[static_cast<size_t>((dx + 5) * 11 + (dy + 5))].name.view());
}

TEST(AttackPatternDraw, EmptyDiagramIsAllBlack) {
  SpriteList list;
  attack_pattern::draw(list, Vec2{100.0f, 50.0f}, 0.25f, {}, {});
  ASSERT_EQ(list.size(), 121u);
  for (const Sprite& s : list) EXPECT_EQ(s.name.view(), "4x4_square_black");
}

TEST(AttackPatternDraw, ColoursAndPlacement) {
  const std::vector<IVec2> bright = {{1, 0}, {2, 0}};
  const std::vector<IVec2> dark = {{2, 0}, {0, 1}, {-5, -5}};
  SpriteList list;
  attack_pattern::draw(list, Vec2{100.0f, 50.0f}, 0.25f, bright, dark);
  ASSERT_EQ(list.size(), 121u);
  struct Case {
    int dx, dy;
    const char* name;
  };
  const Case cases[] = {
      {0, 0, "4x4_square_red"},          {1, 0, "4x4_square_brightgreen"},
      {2, 0, "4x4_square_brightgreen"},  // in both lists: bright only
      {0, 1, "4x4_square_darkgreen"},    {-5, -5, "4x4_square_darkgreen"},
      {5, 5, "4x4_square_black"},
  };
  for (const Case& c : cases) EXPECT_EQ(name_at(list, c.dx, c.dy), c.name) << c.dx << "," << c.dy;
  const Sprite& corner = list[0];  // (-5, -5)
  // The corner lies 27 units before the given centre on both axes, here at (73, 23).
  EXPECT_FLOAT_EQ(corner.position.x, 100.0f - 2.0f - 25.0f);
  EXPECT_FLOAT_EQ(corner.position.y, 50.0f - 2.0f - 25.0f);
  EXPECT_FLOAT_EQ(corner.depth, 0.25f);
  EXPECT_EQ(corner.grid, (IVec2{1, 1}));
  EXPECT_EQ(corner.cell, (IVec2{0, 0}));
  EXPECT_FLOAT_EQ(corner.size.x, 0.0f);
  EXPECT_FLOAT_EQ(corner.colour.a, 1.0f);
  EXPECT_FALSE(corner.centre_x || corner.centre_y);
}

// The centre is black only when both lists are empty; a cell in either one is enough to turn it
// red.
TEST(AttackPatternDraw, OneListAloneTurnsTheCentreRed) {
  const std::vector<IVec2> one = {{1, 0}};
  SpriteList a, b;
  attack_pattern::draw(a, Vec2{0, 0}, 0.0f, one, {});
  attack_pattern::draw(b, Vec2{0, 0}, 0.0f, {}, one);
  EXPECT_EQ(name_at(a, 0, 0), "4x4_square_red");
  EXPECT_EQ(name_at(b, 0, 0), "4x4_square_red");
}

}  // namespace
}  // namespace tk
