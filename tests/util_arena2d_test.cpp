#include "util/arena2d.h"

#include <gtest/gtest.h>

namespace tk {
namespace {

Image blank(int32_t w, int32_t h) { return Image(w, h); }

TEST(ArenaShelf16, ShelfPlacements) {
  ArenaShelf16 atlas;
  EXPECT_EQ(atlas.alloc("a", blank(20, 16)), (Rect{{0, 0}, {20, 16}}));
  EXPECT_EQ(atlas.alloc("b", blank(30, 16)), (Rect{{20, 0}, {30, 16}}));
  EXPECT_EQ(atlas.alloc("c", blank(1000, 16)), (Rect{{0, 16}, {1000, 16}}));
  // Exactly the rest of the shelf still fits (the test is 1024 < w + x).
  EXPECT_EQ(atlas.alloc("d", blank(24, 16)), (Rect{{1000, 16}, {24, 16}}));
  EXPECT_EQ(atlas.alloc("e", blank(1, 16)), (Rect{{0, 32}, {1, 16}}));
}

TEST(ArenaShelf16, PackerPlacementsAndLeftovers) {
  ArenaShelf16 atlas;
  EXPECT_EQ(atlas.alloc("big", blank(100, 50)), (Rect{{1024, 0}, {100, 50}}));
  // dh = 4046 >= dw = 2972: the strip below first, then the piece to the right.
  EXPECT_EQ(atlas.packer().free_rects(),
            (std::vector<Rect>{{{0, 50}, {3072, 4046}}, {{100, 0}, {2972, 50}}}));
  EXPECT_EQ(atlas.alloc("next", blank(10, 10)), (Rect{{1124, 0}, {10, 10}}));

  // dh < dw: the strip to the right over the whole height, then the piece below.
  Arena2d wide({100, 10});
  EXPECT_EQ(wide.alloc(20, 4), (IVec2{0, 0}));
  EXPECT_EQ(wide.free_rects(), (std::vector<Rect>{{{20, 0}, {80, 10}}, {{0, 4}, {20, 6}}}));
  // An exact fit leaves nothing behind; the other free rectangles keep their order.
  EXPECT_EQ(wide.alloc(20, 6), (IVec2{0, 4}));
  EXPECT_EQ(wide.free_rects(), (std::vector<Rect>{{{20, 0}, {80, 10}}}));
  EXPECT_EQ(wide.rects().size(), 2u);
}

TEST(ArenaShelf16, NoOverlapsOverManyImages) {
  ArenaShelf16 atlas;
  std::vector<Rect> placed;
  for (int32_t i = 0; i < 600; ++i) {
    int32_t w = 1 + (i * 37) % 90;
    int32_t h = (i % 3 == 0) ? 16 : 1 + (i * 53) % 70;
    placed.push_back(atlas.alloc("s" + std::to_string(i), blank(w, h)));
  }
  placed.push_back(atlas.alloc("wide16", blank(1500, 16)));  // wider than a shelf: packer
  EXPECT_GE(placed.back().position.x, 1024);
  for (size_t i = 0; i < placed.size(); ++i) {
    const Rect& a = placed[i];
    ASSERT_GE(a.position.x, 0);
    ASSERT_LE(a.position.x + a.size.x, 4096);
    ASSERT_LE(a.position.y + a.size.y, 4096);
    for (size_t j = i + 1; j < placed.size(); ++j) {
      const Rect& b = placed[j];
      bool apart = a.position.x + a.size.x <= b.position.x || b.position.x + b.size.x <= a.position.x ||
                   a.position.y + a.size.y <= b.position.y || b.position.y + b.size.y <= a.position.y;
      ASSERT_TRUE(apart) << to_debug_string(a) << " overlaps " << to_debug_string(b);
    }
  }
}

TEST(ArenaShelf16, NamesFallbacksAndRenames) {
  ArenaShelf16 atlas;
  EXPECT_EQ(atlas.sprite_rect("x"), std::nullopt);
  EXPECT_EQ(atlas.find_image("x"), nullptr);
  Rect first = atlas.alloc("lt", blank(5, 16));
  Rect second = atlas.alloc("lt", blank(6, 16));  // the second wins; the first's space stays used
  EXPECT_EQ(second.position.x, 5);
  EXPECT_EQ(*atlas.rect_of("lt"), second);
  EXPECT_NE(first, second);

  atlas.rename_sprite("lt", "<");  // a rectangle without an image: only the rectangle moves
  EXPECT_EQ(atlas.rect_of("lt"), nullptr);
  EXPECT_EQ(*atlas.rect_of("<"), second);
  EXPECT_EQ(atlas.find_image("<"), nullptr);

  Rect null_rect = atlas.alloc("null_character", blank(7, 16));
  atlas.replace_image("null_character", blank(7, 16));
  EXPECT_EQ(atlas.sprite_rect("missing"), null_rect);
  ASSERT_NE(atlas.find_image("missing"), nullptr);
  EXPECT_EQ(atlas.find_image("missing")->width, 7);
  EXPECT_EQ(atlas.rect_of("missing"), nullptr);  // the renderer's lookup has no fallback

  atlas.replace_image("gt", blank(3, 3));
  atlas.rename_sprite("gt", "<");  // replaces the rectangle-less entry of "<" in the image map only
  EXPECT_EQ(atlas.find_image("<")->width, 3);
  EXPECT_EQ(*atlas.rect_of("<"), second);
}

// A cache of look-ups compares changes() to see whether it is stale, so the
// count must move on every change and never come back to an earlier value.
TEST(ArenaShelf16, ChangesOnlyEverGoUp) {
  ArenaShelf16 atlas;
  const uint64_t start = atlas.changes();
  atlas.alloc("a", blank(4, 16));
  const uint64_t after_alloc = atlas.changes();
  EXPECT_GT(after_alloc, start);
  atlas.replace_image("a", blank(4, 16));  // pixels only: rectangles stay
  EXPECT_EQ(atlas.changes(), after_alloc);
  atlas.rename_sprite("a", "b");
  EXPECT_GT(atlas.changes(), after_alloc);
  const uint64_t before_reset = atlas.changes();
  atlas = ArenaShelf16();
  EXPECT_GT(atlas.changes(), before_reset);
  // A copy with more changes of its own still leaves this one past both.
  ArenaShelf16 other;
  for (int k = 0; k < 10; ++k) other.alloc("x", blank(4, 16));
  const uint64_t mine = atlas.changes();
  atlas = other;
  EXPECT_GT(atlas.changes(), std::max(mine, other.changes()));
}

// A request that fits nowhere changes nothing; later ones that fit still work.
TEST(ArenaShelf16, TryAllocRefusesWhatDoesNotFit) {
  ArenaShelf16 atlas;
  for (int i = 0; i < 256; ++i) ASSERT_TRUE(atlas.try_alloc("row" + std::to_string(i), blank(1024, 16)));
  const uint64_t changes = atlas.changes();
  EXPECT_EQ(atlas.try_alloc("no shelf", blank(1, 16)), std::nullopt);
  EXPECT_EQ(atlas.try_alloc("too wide", blank(3073, 2)), std::nullopt);
  EXPECT_EQ(atlas.try_alloc("too tall", blank(2, 4097)), std::nullopt);
  EXPECT_EQ(atlas.changes(), changes);
  EXPECT_EQ(atlas.rect_of("no shelf"), nullptr);
  EXPECT_EQ(atlas.rect_of("too wide"), nullptr);
  EXPECT_EQ(atlas.try_alloc("fits", blank(3072, 4000)), (Rect{{1024, 0}, {3072, 4000}}));
  EXPECT_EQ(atlas.try_alloc("left over", blank(3072, 97)), std::nullopt);
  EXPECT_EQ(atlas.try_alloc("rest", blank(3072, 96)), (Rect{{1024, 4000}, {3072, 96}}));
  EXPECT_TRUE(atlas.packer().free_rects().empty());
}

TEST(ArenaShelf16DeathTest, ExhaustionIsFatal) {
  EXPECT_EXIT(
      {
        ArenaShelf16 atlas;
        for (int i = 0; i < 257; ++i) atlas.alloc("row", blank(1024, 16));
      },
      testing::ExitedWithCode(101), "ArenaShelf16 out of vertical space");
  EXPECT_EXIT(
      {
        Arena2d arena({10, 10});
        arena.alloc(5, 10);
        arena.alloc(6, 1);
      },
      testing::ExitedWithCode(101),
      "unable to alloc IVec2 \\{ x: 6, y: 1 \\}, contents of rects: \\[\\(IVec2 \\{ x: 0, y: 0 \\}, IVec2 \\{ x: 5, y: 10 \\}\\)\\]");
}

}  // namespace
}  // namespace tk
