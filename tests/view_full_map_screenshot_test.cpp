/*
 * Checks the picture of the whole map in the pieces it is built from. The chunks fix a canvas and
 * its origin, sprites laid out for the moving view are shifted onto that canvas, those meant for
 * the view alone are dropped, and the rest is painted from an atlas. The summary's income text,
 * housing count and build bar are tested apart from the painting. One test runs the full
 * composition with and without a route preview, and the last one checks that the generated art
 * holds the summary's sprites.
 */
#include "view/full_map_screenshot.h"

#include <gtest/gtest.h>

#include "render/render_context.h"
#include "render/resource_loading.h"
#include "sim/path_preview.h"
#include "sim/tumkin_attack.h"
#include "state/level.h"
#include "support/world_builder.h"
#include "util/locale.h"

namespace tk {
namespace {

namespace fms = full_map_screenshot;

World world_with(std::initializer_list<IVec2> chunks) {
  World w;
  for (IVec2 c : chunks) w.insert_chunk(c, Chunk{});
  return w;
}

// The defaults describe a sheet of one cell, anchored at its top-left corner, with a white tint
// that leaves its colours as they are.
Sprite sprite_at(std::string_view name, Vec2 pos, IVec2 grid = {1, 1}, IVec2 cell = {0, 0}, bool cx = false,
                 bool cy = false, Colour colour = {1, 1, 1, 1}) {
  return Sprite{.name = name,
                .colour = colour,
                .size = {500, 500},  // ignored by the painting
                .grid = grid,
                .cell = cell,
                .position = pos,
                .depth = 0,
                .centre_x = cx,
                .centre_y = cy};
}

TEST(FullMapScreenshot, CanvasCoversTheChunksWithAMarginOnEverySide) {
  struct Case {
    std::vector<IVec2> chunks;
    fms::Canvas expected;
  };
  // A chunk is 80 pixels wide and the margin 64. For columns -2 to 1 that gives 4 x 80 + 2 x 64 =
  // 448, with the origin at -2 x 80 - 64 = -224. The last case leaves a gap between columns 3 and
  // 5, which still counts towards the width.
  const Case cases[] = {
      {{{0, 0}}, {{208, 208}, {-64, -64}}},
      {{{-2, 0}, {1, 3}}, {{448, 448}, {-224, -64}}},
      {{{1, -1}, {0, 0}, {-1, 1}, {0, -1}}, {{368, 368}, {-144, -144}}},
      {{{3, 2}, {5, 2}}, {{368, 208}, {176, 96}}},
  };
  for (const Case& c : cases) {
    World w;
    for (IVec2 k : c.chunks) w.insert_chunk(k, Chunk{});
    std::optional<fms::Canvas> canvas = fms::canvas_for(w);
    ASSERT_TRUE(canvas);
    EXPECT_EQ(*canvas, c.expected) << canvas->size.x << "x" << canvas->size.y;
  }
  // A world without chunks has no extent, so there is no canvas at all.
  EXPECT_FALSE(fms::canvas_for(World{}));
}

TEST(FullMapScreenshot, TheCameraDoesNotMoveAnythingOnTheCanvas) {
  const fms::Canvas canvas = *fms::canvas_for(world_with({{0, 0}}));
  // The world's top-left tile (world pixel 0, 0) as the view draws it for
  // several cameras, shakes and drags.
  struct Case {
    Vec2 camera, shake, drag;
  };
  for (Case c : {Case{{40, 40}, {0, 0}, {0, 0}}, Case{{-123.4f, 77.6f}, {0, 0}, {0, 0}},
                 Case{{10, 10}, {2.3f, -1.2f}, {0, 0}}, Case{{10, 10}, {0, 0}, {25, -13}}}) {
    Vec2 g = fms::view_offset(c.camera, c.shake, c.drag);
    // The view draws world pixel 0 at 320 - g.x and 180 - g.y. Moving onto the canvas must undo
    // both terms and subtract the origin: 0 - (-64) = 64, whatever the camera. The offset is a
    // whole number of pixels, so the comparison can be exact.
    SpriteList list{sprite_at("tile", {0.0f + 320.0f - g.x, 0.0f + 180.0f - g.y})};
    fms::move_onto_canvas(list, g, canvas.origin);
    EXPECT_EQ(list[0].position.x, 64.0f);
    EXPECT_EQ(list[0].position.y, 64.0f);
  }
  // The offset is rounded with halves going up, so 10.5 gives 11. The drag is subtracted: 0 - 3.2
  // rounds to -3.
  EXPECT_EQ(fms::view_offset({10.4f, 10.5f}, {0, 0}, {0, 0}).x, 10.0f);
  EXPECT_EQ(fms::view_offset({10.4f, 10.5f}, {0, 0}, {0, 0}).y, 11.0f);
  EXPECT_EQ(fms::view_offset({0, 0}, {0, 0}, {3.2f, -1}).x, -3.0f);
}

TEST(FullMapScreenshot, ViewOnlySpritesAreRemoved) {
  SpriteList list{sprite_at("a", {}), sprite_at("debug_square", {}), sprite_at("boss_indicator", {}),
                  sprite_at("b", {})};
  fms::remove_view_only_sprites(list);
  ASSERT_EQ(list.size(), 2u);
  // The sprites that stay keep their order.
  EXPECT_EQ(list[0].name, "a");
  EXPECT_EQ(list[1].name, "b");
}

TEST(FullMapScreenshot, IncomeLinesUpUnderTheGold) {
  // The amount is padded until the line is as long as the gold text, so the last digits stand
  // under each other: "$1234" and "+  56" both have five characters. An income longer than the
  // gold is not cut.
  EXPECT_EQ(fms::income_text("$1234", 56), "|cA8CA58FF+  56");
  EXPECT_EQ(fms::income_text("$5", 12), "|cA8CA58FF+12");
  EXPECT_EQ(fms::income_text("$-20", 0), "|cA8CA58FF+  0");
  // The first argument is added to the list: 10.5 + 2 + 0.75 = 13.25 gives 13. The result is
  // unsigned, so a negative sum such as 3 - 5 has to stop at 0.
  EXPECT_EQ(fms::income_total(10.5f, std::vector<float>{2.0f, 0.75f}), 13u);
  EXPECT_EQ(fms::income_total(3.0f, std::vector<float>{-5.0f}), 0u);
  EXPECT_EQ(fms::income_total(0.0f, {}), 0u);
}

TEST(FullMapScreenshot, HousingCountsHomesAndBarrelsByRelics) {
  World w = world_with({{0, 0}, {1, 0}});
  auto put = [&](int x, int y, EntityType::Kind k) {
    Entity e{};
    e.ty = EntityType(k);
    w.slot_mut(x, y)->emplace(e);
  };
  put(0, 0, EntityType::House);
  put(1, 0, EntityType::Caravan);
  // Chunks are five cells wide, so x 7 lies in the second one and proves that the count goes
  // beyond the first chunk.
  put(7, 3, EntityType::Tent);  // in the second chunk
  put(2, 2, EntityType::TreeHouse);
  put(3, 3, EntityType::Barrel);
  put(4, 4, EntityType::Rock);
  struct Case {
    std::vector<Relic> relics;
    int32_t expected;
  };
  // The four homes give 4 and the rock nothing. The spoon makes the barrel count too, and the bunk
  // bed doubles the sum after that: (4 + 1) x 2 = 10.
  for (const Case& c : {Case{{}, 4}, Case{{Relic::BunkBed}, 8}, Case{{Relic::PhilosophersSpoon}, 5},
                        Case{{Relic::PhilosophersSpoon, Relic::BunkBed}, 10}}) {
    EXPECT_EQ(tumkin::housing_capacity(w, c.relics), c.expected);
  }
}

TEST(FullMapScreenshot, BuildBarHasTenSlotsFilledFromTheLeft) {
  SpriteList list;
  std::vector<Vec2> icons;
  // The callback runs for the filled slots alone, and places each icon 8 pixels inside its slot.
  fms::draw_build_bar(list, 400, 3, [&](int32_t j, float x, float y) {
    icons.push_back({x, y});
    EXPECT_LT(j, 3);
  });
  ASSERT_EQ(list.size(), 10u);
  ASSERT_EQ(icons.size(), 3u);
  // The positions fit slots 36 pixels apart from x 4: 4 + 2 x 36 + 8 = 84 for this icon, and 4 + 9
  // x 36 = 328 for the last slot.
  EXPECT_EQ(icons[2].x, 84.0f);
  EXPECT_EQ(icons[2].y, 368.0f);
  EXPECT_EQ(list[0].name, "button_out");
  EXPECT_EQ(list[2].name, "button_out");
  EXPECT_EQ(list[3].name, "button_in");
  EXPECT_EQ(list[9].position.x, 328.0f);
  EXPECT_EQ(list[9].position.y, 360.0f);
  EXPECT_EQ(list[9].depth, -0.97f);
}

TEST(FullMapScreenshot, PaintsOneSheetCellAtTheTruncatedPosition) {
  ArenaShelf16 atlas;
  // A 64 x 16 sheet of four 16 x 16 cells coloured by column.
  Image sheet(64, 16);
  for (int32_t x = 0; x < 64; ++x) {
    // The red values run 0.25, 0.5, 0.75 and 1, so a wrong column shows up and none of them can
    // pass for the black background.
    for (int32_t y = 0; y < 16; ++y) sheet.set_pixel(x, y, {float(x / 16) / 4.0f + 0.25f, 0, 0, 1});
  }
  atlas.replace_image("sheet", sheet);
  Image canvas(208, 208);
  canvas.fill({0, 0, 0, 1});
  SpriteList list{sprite_at("sheet", {100.7f, 50.2f}, {4, 1}, {2, 0}, true, false),
                  sprite_at("no_such_sprite", {0, 0})};  // no fallback either: skipped
  fms::paint(list, atlas, canvas);
  uint8_t cell2 = image::channel_byte(0.75f);
  // Cell 2 lands at x 100 - 8 = 92 .. 107, y 50 .. 65.
  EXPECT_EQ(canvas.bytes[size_t((50 * 208 + 92) * 4)], cell2);
  EXPECT_EQ(canvas.bytes[size_t((65 * 208 + 107) * 4)], cell2);
  // From here on the pixels lie just outside the cell on each side and must still be black, which
  // catches a position or size that is off by one.
  EXPECT_EQ(canvas.bytes[size_t((50 * 208 + 91) * 4)], 0);
  EXPECT_EQ(canvas.bytes[size_t((50 * 208 + 108) * 4)], 0);
  EXPECT_EQ(canvas.bytes[size_t((66 * 208 + 100) * 4)], 0);
  EXPECT_EQ(canvas.bytes[size_t((49 * 208 + 100) * 4)], 0);
  EXPECT_EQ(canvas.get_pixel(0, 0), (Colour{0, 0, 0, 1}));

  // The tint multiplies, and centring on y moves up by half a cell.
  Image dot(4, 4);
  dot.fill({1, 1, 1, 1});
  atlas.replace_image("dot", dot);
  SpriteList tinted{sprite_at("dot", {10.0f, 10.9f}, {1, 1}, {0, 0}, false, true, {0, 1, 0, 1})};
  fms::paint(tinted, atlas, canvas);
  // White times the green tint is green. The 4 pixel dot starts at row 10 - 2 = 8 and ends at row
  // 11, so row 12 keeps the background.
  EXPECT_EQ(canvas.get_pixel(10, 8), (Colour{0, 1, 0, 1}));
  EXPECT_EQ(canvas.get_pixel(13, 11), (Colour{0, 1, 0, 1}));
  EXPECT_EQ(canvas.get_pixel(10, 12), (Colour{0, 0, 0, 1}));
}

// The predicted routes are part of the picture when a preview is given.
TEST(FullMapScreenshot, DrawsTheRoutesOfThePreview) {
  Level level = Level::create();
  // The # cells close in column 2 between S and T, so the route has to pass through cell (2, 2),
  // the one looked at below.
  level.world = test::world_from_picture({"..S.......", "##.##.....", "##.##.....", "##.##.....", "##T##....."});
  PathMaps maps = pathfinding::compute_path_maps(pathfinding::build_request(level.world, {}, {}));
  PathPreview preview = path_preview::compute(level.world, {}, maps);
  ArenaShelf16 atlas;
  // Every cell of the sheet is the same green, so the result does not depend on which mask column
  // or frame is drawn.
  Image green(256, 64);
  green.fill({0, 1, 0, 1});
  atlas.replace_image("4con_path_green", green);
  // Cell (2, 2) is world pixels 32..47, canvas pixels 96..111 (origin (-64, -64)).
  auto centre_of_route_cell = [&](const PathPreview* routes) {
    // The atlas holds nothing but the route sheet. Other sprites are skipped, and the pixel is
    // either the route or the black background. Pixel 104 is the middle of the cell: 2 x 16 + 8 +
    // 64.
    std::optional<Image> img = fms::compose(level, Locale{}, atlas, {0, 0}, 0, routes);
    return img ? img->get_pixel(104, 104) : Colour{};
  };
  EXPECT_EQ(centre_of_route_cell(&preview), (Colour{0, 1, 0, 1}));
  EXPECT_EQ(centre_of_route_cell(nullptr), (Colour{0, 0, 0, 1}));
}

TEST(FullMapScreenshot, EverySummarySpriteIsInTheGeneratedArt) {
  RenderContext rc = RenderContext::headless();
  resource_loading::load_assets(rc, std::string(TK_RUN_DIR) + "/assets");
  for (const char* name : {"hp", "population", "banish", "goblins", "relic_slot", "button_in", "button_out"}) {
    // Painting skips a name the atlas does not know, so a missing sprite would leave a hole in the
    // picture without any error.
    EXPECT_NE(rc.atlas.rect_of(name), nullptr) << name;
  }
}

}  // namespace
}  // namespace tk
