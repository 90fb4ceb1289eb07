/*
 * Checks sprite names, the culling of sprites outside a 640x360 view, and the order sprites are
 * drawn in. Culling and sorting change a list in place, so the tests compare the names left in it,
 * in sequence. The sort is checked against a hand-written order, then against std::stable_sort
 * with Sprite::precedes on pseudo-random lists.
 */
#include "game/sprite.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "util/hash_rng.h"

namespace tk {
namespace {

Sprite make(std::string_view name, Vec2 pos, Vec2 size, float depth, bool cx = false, bool cy = false) {
  return Sprite{.name = name,
                .colour = {1, 1, 1, 1},
                .size = size,
                .grid = {1, 1},
                .cell = {0, 0},
                .position = pos,
                .depth = depth,
                .centre_x = cx,
                .centre_y = cy};
}

std::vector<std::string> names(const SpriteList& list) {
  std::vector<std::string> out;
  for (const Sprite& s : list) out.push_back(s.name.str());
  return out;
}

TEST(SpriteName, InlineAndHeapNamesCopyAndMove) {
  SpriteName short_name("font_5x5_numbers");
  SpriteName long_name(std::string(40, 'x'));
  SpriteName copy = long_name;
  SpriteName moved = std::move(copy);
  EXPECT_EQ(short_name.view(), "font_5x5_numbers");
  EXPECT_EQ(moved.view(), std::string(40, 'x'));
  // Reading after the move is deliberate: a name that was moved from must be empty.
  EXPECT_EQ(copy.view(), "");
  moved = short_name;
  EXPECT_EQ(moved.view(), "font_5x5_numbers");
  SpriteName exactly22(std::string(22, 'a'));
  SpriteName exactly23(std::string(23, 'b'));
  EXPECT_EQ(exactly22.view().size(), 22u);
  EXPECT_EQ(exactly23.view(), std::string(23, 'b'));
}

TEST(Sprite, CullRule) {
  struct Case {
    const char* what;
    Sprite s;
    bool kept;
  };
  // Touching an edge counts as in view, and y grows downwards. A zero width counts as 640, so x
  // -600 ends at 40 and is kept. Centring shifts by half the size: x 648 less 8 starts exactly at
  // 640. NaN must come out as not in view.
  const Case cases[] = {
      {"natural size counts as the view: 700 > 640", make("a", {700, 0}, {0, 0}, 0), false},
      {"natural size centred: 700 - 320 = 380", make("a", {700, 0}, {0, 0}, 0, true), true},
      {"zero width counts as 640x360", make("a", {-600, 0}, {0, 10}, 0), true},
      {"left edge exactly 640", make("a", {640, 10}, {16, 16}, 0), true},
      {"right edge exactly 0", make("a", {-16, 10}, {16, 16}, 0), true},
      {"top edge exactly 360", make("a", {10, 360}, {16, 16}, 0), true},
      {"bottom edge exactly 0", make("a", {10, -16}, {16, 16}, 0), true},
      {"just right of the view", make("a", {640.01f, 10}, {16, 16}, 0), false},
      {"just above the view", make("a", {10, -16.01f}, {16, 16}, 0), false},
      {"centred on the right edge", make("a", {648, 10}, {16, 16}, 0, true), true},
      {"NaN position", make("a", {NAN, 10}, {16, 16}, 0), false},
      {"NaN size", make("a", {10, 10}, {16, NAN}, 0), false},
  };
  for (const Case& c : cases) EXPECT_EQ(sprite::in_view(c.s), c.kept) << c.what;

  SpriteList list = {make("in1", {0, 0}, {1, 1}, 0), make("out", {-5, 0}, {1, 1}, 0),
                     make("in2", {5, 5}, {1, 1}, 0)};
  sprite::cull_sprites(list);
  EXPECT_EQ(names(list), (std::vector<std::string>{"in1", "in2"}));
  SpriteList empty;
  sprite::cull_sprites(empty);
  Sprite::sort_for_drawing(empty);
  EXPECT_TRUE(empty.empty());
}

TEST(Sprite, DrawOrder) {
  // Far before near; then lower bottom edge first; then right before left; then append order.
  SpriteList list = {
      make("near", {0, 0}, {10, 10}, -0.5f),
      make("low", {0, 20}, {10, 10}, 0),
      make("high_left", {0, 10}, {10, 10}, 0),
      make("high_right", {5, 10}, {10, 10}, 0),
      make("far", {0, 100}, {10, 10}, 0.5f),
      make("high_left_2", {0, 10}, {10, 10}, 0),
      // Centring is not looked at: same stored y and size.y tie with high_*.
      make("centred_left", {-1, 10}, {10, 10}, 0, true, true),
  };
  // At depth 0 the bottom edge is y plus height: 30 for "low", 20 for the high ones, which
  // therefore go first. Among those, x runs 5, 0, 0, -1, and the two at 0 keep their append order.
  Sprite::sort_for_drawing(list);
  EXPECT_EQ(names(list), (std::vector<std::string>{"far", "high_right", "high_left", "high_left_2", "centred_left",
                                                   "low", "near"}));
  SpriteList one = {make("only", {0, 0}, {0, 0}, 0)};
  Sprite::sort_for_drawing(one);
  EXPECT_EQ(names(one), std::vector<std::string>{"only"});
  // With the rest equal, a NaN depth must not put a sprite first from either side.
  EXPECT_FALSE(Sprite::precedes(make("a", {0, 0}, {1, 1}, NAN), make("b", {0, 0}, {1, 1}, 0)));
  EXPECT_FALSE(Sprite::precedes(make("a", {0, 0}, {1, 1}, 0), make("b", {0, 0}, {1, 1}, NAN)));
}

// The long-list sort must give exactly what a stable sort with the comparison gives.
TEST(Sprite, LongListsSortLikeAStableSortWithTheComparison) {
  uint32_t state = 12345;
  auto next = [&state] { return HashRng::next(state); };
  for (size_t n : {2u, 19u, 20u, 21u, 64u, 3000u}) {
    SpriteList list;
    for (size_t i = 0; i < n; ++i) {
      // Few distinct values, so every tie-break level is exercised; -0 and +0 tie.
      float depth = float(int(next() % 5) - 2) * 0.25f;
      // Negative zero equals zero in a comparison but has different bits, so a sort keyed on raw
      // bits would split this tie.
      if (next() % 7 == 0) depth = -0.0f;
      float y = float(next() % 6) * (next() % 2 ? 8.0f : -8.0f);
      // Varying the height lets different y values share a bottom edge: y 0 with height 16 and y 8
      // with height 8 both end at 16.
      float h = float(next() % 3) * 8.0f;
      float x = float(int(next() % 5) - 2) * 3.5f;
      // The name is the append index, unique in the list, so a swap of two tied sprites shows up
      // in the comparison.
      list.push_back(make(std::to_string(i), {x, y}, {8, h}, depth));
    }
    SpriteList expected = list;
    std::stable_sort(expected.begin(), expected.end(), Sprite::precedes);
    Sprite::sort_for_drawing(list);
    EXPECT_EQ(names(list), names(expected)) << n << " sprites";
  }
}

}  // namespace
}  // namespace tk
