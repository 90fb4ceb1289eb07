/*
 * Exercises the drawing list from the bottom up: how a sprite's name is stored, which sprites
 * culling keeps, and the order in which the rest are drawn. The name tests copy, move and assign
 * names of different lengths and kinds, and check that the text, and for static names the address
 * and key words, come through unchanged. The cull and order tests build small lists by hand and
 * compare the names left in them. The last test feeds generated lists to the sort and compares the
 * result with a standard stable sort, so the comparison function itself is the reference.
 */
#include "render/sprite.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "util/hash_rng.h"

namespace tk {
namespace {

// Callers pass temporaries such as std::to_string(i), which die at the end of the statement, so
// the sprite's name has to keep its own copy of the text. Passing a zero size asks for the natural
// size.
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

// Sprites are compared by name alone, so a test must give each sprite its own name for a swap of
// two tied sprites to show.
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
  // A name that has been moved from must read as empty, not as its old text.
  EXPECT_EQ(copy.view(), "");
  // Assignment is tried across both kinds of storage: a long name replaced by a short one, then
  // that short one by a long temporary.
  moved = short_name;
  EXPECT_EQ(moved.view(), "font_5x5_numbers");
  moved = SpriteName(std::string(30, 'y'));
  EXPECT_EQ(moved.view(), std::string(30, 'y'));
  EXPECT_EQ(SpriteName().view(), "");
}

// A static name points at its text: copies and moves keep the same words (no
// copy of the text to free twice), so the rectangle cache can key on them.
TEST(SpriteName, StaticNamesPointAtTheirText) {
  static constexpr std::string_view long_text = "dismounted_armour_goblin";
  SpriteName name = SpriteName::of_static(long_text);
  EXPECT_EQ(name.view(), long_text);
  EXPECT_EQ(name.view().data(), long_text.data());
  EXPECT_TRUE(name.is_keyed_by_words());
  SpriteName copy = name;
  SpriteName assigned;
  assigned = copy;
  SpriteName moved = std::move(copy);
  for (const SpriteName* n : {&assigned, &moved}) {
    EXPECT_EQ(n->view().data(), long_text.data());
    for (size_t k = 0; k < 3; ++k) EXPECT_EQ(n->word(k), name.word(k));
  }
  // The same 24 characters through the ordinary constructor give a name that can't be keyed by its
  // words; only of_static makes that promise.
  EXPECT_FALSE(SpriteName(long_text).is_keyed_by_words());
  // A short one is an ordinary inline name.
  const SpriteName short_name = SpriteName::of_static("goblin");
  for (size_t k = 0; k < 3; ++k) EXPECT_EQ(short_name.word(k), SpriteName("goblin").word(k));
}

// Inline names are read with overlapping whole-word loads whose shifts depend on
// the length, so every length up to the heap's is checked, each from a buffer
// with different bytes just past the name.
TEST(SpriteName, EveryLengthRoundTrips) {
  // 44 characters, so even the longest name tried, 40, still has four other bytes after it. A load
  // that ran past the end would pick them up.
  const std::string source = "abcdefghijklmnopqrstuvwxyz0123456789ABCDEFGH";
  for (size_t n = 0; n <= 40; ++n) {
    const std::string_view text(source.data(), n);
    SpriteName name(text);
    EXPECT_EQ(name.view(), text) << n << " bytes";
    SpriteName copy = name;
    SpriteName moved = std::move(name);
    EXPECT_EQ(copy.view(), text) << n << " bytes, copied";
    EXPECT_EQ(moved.view(), text) << n << " bytes, moved";
  }
}

TEST(Sprite, CullRule) {
  struct Case {
    const char* what;
    Sprite s;
    bool kept;
  };
  // The view is 640 by 360 and its edges are inclusive: a sprite that only touches one is kept. A
  // centred sprite is first shifted by half its size, so 648 with width 16 starts at 640 and
  // stays. Zero width counts as 640, so -600 ends at 40. NaN makes every ordered comparison false,
  // so the rule must be phrased as "keep if inside"; "drop if outside" would let NaN through.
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
  // Culling edits the list in place and keeps the survivors in order. The middle sprite spans -5
  // to -4, wholly left of the view.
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
  // Bottom edge is y plus height: the high sprites end at 20 and "low" at 30. "far" ends at 110
  // yet comes first, since depth is compared before anything else.
  Sprite::sort_for_drawing(list);
  EXPECT_EQ(names(list), (std::vector<std::string>{"far", "high_right", "high_left", "high_left_2", "centred_left",
                                                   "low", "near"}));
  SpriteList one = {make("only", {0, 0}, {0, 0}, 0)};
  Sprite::sort_for_drawing(one);
  EXPECT_EQ(names(one), std::vector<std::string>{"only"});
  // With a NaN depth on either side, neither of two otherwise equal sprites precedes the other.
  EXPECT_FALSE(Sprite::precedes(make("a", {0, 0}, {1, 1}, NAN), make("b", {0, 0}, {1, 1}, 0)));
  EXPECT_FALSE(Sprite::precedes(make("a", {0, 0}, {1, 1}, 0), make("b", {0, 0}, {1, 1}, NAN)));
}

// The long-list sort must give exactly what a stable sort with the comparison
// gives, whichever key it builds: exact on whole pixels, coarse with fractions,
// full depth keys when there are many depths, and wide keys for huge coordinates.
TEST(Sprite, LongListsSortLikeAStableSortWithTheComparison) {
  using Shape = Sprite (*)(uint32_t& state, size_t i);
  struct Case {
    const char* what;
    Shape shape;
  };
  const Case cases[] = {
      {"few values, -0 and +0 depths, fractional x",
       [](uint32_t& st, size_t i) {
         auto next = [&st] { return HashRng::next(st); };
         float depth = float(int(next() % 5) - 2) * 0.25f;
         // -0 and +0 compare equal but differ in their bits, so a sort key taken from raw bits
         // would wrongly separate them.
         if (next() % 7 == 0) depth = -0.0f;
         float y = float(next() % 6) * (next() % 2 ? 8.0f : -8.0f);
         // Different positions can share a bottom edge: y -8 with height 8 ties with y 0 and
         // height 0.
         float h = float(next() % 3) * 8.0f;
         float x = float(int(next() % 5) - 2) * 3.5f;
         return make(std::to_string(i), {x, y}, {8, h}, depth);
       }},
      {"whole pixels, as the game draws",
       [](uint32_t& st, size_t i) {
         float x = float(int(HashRng::next(st) % 720) - 40);
         float y = float(int(HashRng::next(st) % 440) - 40);
         float depth = float(int(HashRng::next(st) % 5)) * -0.1f;
         return make(std::to_string(i), {x, y}, {16, 16}, depth);
       }},
      {"fractional bottom edges a fraction of a pixel apart",
       [](uint32_t& st, size_t i) {
         // Edges run from 16 to 25.75 in quarter steps. A key cut to whole pixels can't tell 16.25
         // from 16.5, yet their order must still come out right.
         float y = float(HashRng::next(st) % 40) * 0.25f;
         float x = float(HashRng::next(st) % 4);
         return make(std::to_string(i), {x, y}, {16, 16}, 0.0f);
       }},
      {"more depths than are ranked",
       [](uint32_t& st, size_t i) {
         float depth = float(int(HashRng::next(st) % 200) - 100) * 0.01f;
         float y = float(HashRng::next(st) % 4);
         float x = float(HashRng::next(st) % 4);
         return make(std::to_string(i), {x, y}, {16, 16}, depth);
       }},
      {"huge and infinite coordinates",
       [](uint32_t& st, size_t i) {
         // Includes both ends of what a float can hold within 32-bit integer range, and values
         // beyond them, where a plain conversion to int32_t is undefined. No value is NaN, which
         // would leave the reference sort without a consistent order.
         const float values[] = {-INFINITY, -3e9f, -2147483648.0f, -1.5f, 0.0f, 2.0f, 2147483520.0f, 5e9f, INFINITY};
         float y = values[HashRng::next(st) % 9];
         float x = values[HashRng::next(st) % 9];
         float depth = float(int(HashRng::next(st) % 3)) * 0.5f;
         return make(std::to_string(i), {x, y}, {0, 0}, depth);
       }},
      {"wide ranges on every part",
       [](uint32_t& st, size_t i) {
         float depth = float(int(HashRng::next(st) % 100)) * 0.01f;
         float y = float(int(HashRng::next(st) % 2000000) - 1000000);
         float x = float(int(HashRng::next(st) % 2000000) - 1000000);
         // Names too long to keep inline: the sort moves heap names too.
         return make("a_name_longer_than_the_inline_space_" + std::to_string(i), {x, y}, {16, 16}, depth);
       }},
  };
  for (const Case& c : cases) {
    for (size_t n : {2u, 19u, 20u, 21u, 64u, 3000u}) {
      // Restarting from the same state makes each list repeatable, and a shorter list is the start
      // of a longer one of the same shape.
      uint32_t state = 12345;
      SpriteList list;
      for (size_t i = 0; i < n; ++i) list.push_back(c.shape(state, i));
      // Copied before sorting, so both sorts start from the same append order. Names are the
      // append indices, so even a swapped tie fails the comparison.
      SpriteList expected = list;
      std::stable_sort(expected.begin(), expected.end(), Sprite::precedes);
      Sprite::sort_for_drawing(list);
      EXPECT_EQ(names(list), names(expected)) << c.what << ", " << n << " sprites";
    }
  }
}

}  // namespace
}  // namespace tk
