// The live map drawn chunk by chunk for what the view shows: which chunks are
// drawn, and that leaving the others out changes no pixel of the picture.
#include "view/world_draw.h"

#include <cmath>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "lib/lib.h"
#include "platform/gl.h"
#include "platform/gl_window.h"
#include "render/render_context.h"
#include "render/resource_loading.h"
#include "state/level.h"
#include "support/entities.h"
#include "support/gl_test_window.h"
#include "support/reference_world_draw.h"

namespace tk {
namespace {

using Chunks = std::vector<IVec2>;

// A w x h block of empty chunks from chunk `lo`.
World block_of_chunks(IVec2 lo, int32_t w, int32_t h) {
  World world;
  for (int32_t cy = lo.y; cy < lo.y + h; ++cy) {
    for (int32_t cx = lo.x; cx < lo.x + w; ++cx) world.insert_chunk({cx, cy}, Chunk{});
  }
  return world;
}

Chunks block(IVec2 lo, IVec2 hi) {
  Chunks out;
  for (int32_t cy = lo.y; cy <= hi.y; ++cy) {
    for (int32_t cx = lo.x; cx <= hi.x; ++cx) out.push_back({cx, cy});
  }
  return out;
}

TEST(WorldDraw, TheViewDrawsTheChunksItTouchesWithAMargin) {
  World world = block_of_chunks({-20, -20}, 40, 40);
  struct Case {
    const char* what;
    Vec2 offset;
    Chunks expected;
  };
  // At offset 0 the view shows map pixels -320..320 x -180..180, chunks
  // -4..3 x -3..2; 64 pixels more on every side reach one chunk further, and
  // the range rounds outwards to whole chunks.
  const Case cases[] = {
      {"the start camera", {0, 0}, block({-6, -5}, {5, 4})},
      {"a chunk to the right and down", {80, 80}, block({-5, -4}, {6, 5})},
      {"half a chunk", {40, -40}, block({-6, -5}, {6, 3})},
      {"off the map's corner", {-1600, -1600}, block({-20, -20}, {-15, -16})},
      {"far off the map", {100000, 0}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(world::chunks_drawn(world, world::WorldView{.offset = c.offset}), c.expected);
  }
  // A picture of the whole map draws every chunk.
  const Chunks every(world.chunk_order().begin(), world.chunk_order().end());
  EXPECT_EQ(world::chunks_drawn(world, world::WorldView{.offset = {100000, 0}, .whole_map = true}), every);
  // Tents far off add no chunk: draw_entities draws what of them reaches in.
  *world.slot_mut(-100, 90) = test::placed_entity(EntityType::spawner(EnemyType(EnemyType::King)));
  *world.slot_mut(95, -100) = test::placed_entity(EntityType::spawner(EnemyType(EnemyType::Regular)));
  EXPECT_EQ(world::chunks_drawn(world, world::WorldView{}), block({-6, -5}, {5, 4}));
}

// Off the chunks drawn, a tent is drawn only for what of it can show: a skull
// row within its widest reach beside the view, a king's marker while
// building. A map of tents draws what the view shows, not every tent.
TEST(WorldDraw, TentsOffTheViewDrawOnlyWhatCanReachIt) {
  struct Case {
    const char* what;
    IVec2 cell;
    EnemyType kind;
    GameState phase;
    bool drawn;
  };
  // The start camera's chunks reach cells -30 .. 29 across and -25 .. 24 down;
  // a 64-skull row of 7-pixel glyphs (the empty atlas's) is 385 pixels wide,
  // reaching 12 cells beside its tent.
  const Case cases[] = {
      {"a row beside the view", {-40, 0}, EnemyType(EnemyType::Regular), GameState::Raid, true},
      {"a row on the other side", {42, -3}, EnemyType(EnemyType::Regular), GameState::Raid, true},
      {"a row too far to reach", {-80, 0}, EnemyType(EnemyType::Regular), GameState::Raid, false},
      {"a row beside, but below the view", {-40, 60}, EnemyType(EnemyType::Regular), GameState::Raid, false},
      {"a king far off while building", {-300, 200}, EnemyType::king(Biome::Forest), GameState::Build, true},
      {"a king far off in a raid", {-300, 200}, EnemyType::king(Biome::Forest), GameState::Raid, false},
      {"another tent far off while building", {-300, 200}, EnemyType(EnemyType::Regular), GameState::Build, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Level level = Level::create();
    level.game_state = c.phase;
    level.world = block_of_chunks({-6, -5}, 12, 10);
    level.world.insert_chunk(chunk::chunk_of(c.cell.x, c.cell.y), Chunk{});
    SpriteList without;
    world::draw_entities(level, world::WorldView{}, without, ArenaShelf16{});
    Entity tent = test::placed_entity(EntityType::spawner(c.kind));
    tent.level_tier = 64;
    *level.world.slot_mut(c.cell.x, c.cell.y) = tent;
    SpriteList with;
    world::draw_entities(level, world::WorldView{}, with, ArenaShelf16{});
    EXPECT_EQ(with.size() > without.size(), c.drawn);
  }
}

// ---------------------------------------------------------------------------
// The pictures against the plain drawing of every cell of the map
// (support/reference_world_draw.h): the full-map picture sorts and paints the
// whole list, so its list must be the same sprites in the same order; the
// view's picture must be the same bytes out of the game's renderer.

// A map whose every chunk holds what reaches past its cell: tall bodies
// (taverns, tumkins, the garden shed, the bomb and its floor), tents with long
// skull rows, a king's tent far off (its marker stays on screen), hedges and
// ruins and roads running across chunk borders, and pieces in mid-pop.
Level tall_sprites_level(double now) {
  Level level = Level::create();
  level.game_state = GameState::Build;
  level.world = block_of_chunks({-12, -8}, 24, 16);
  const EntityType kinds[] = {EntityType::Tavern, EntityType::tumkin(TumkinKind::ArcherTumkin),
                              EntityType::GardenShed, EntityType::NuclearBomb, EntityType::Windmill,
                              EntityType::Sunflower, EntityType::Church};
  int32_t n = 0;
  for (IVec2 c : std::vector<IVec2>(level.world.chunk_order().begin(), level.world.chunk_order().end())) {
    Chunk& chunk = *level.world.chunk_mut(c);
    for (int32_t i = 0; i < Chunk::cell_count; ++i, ++n) {
      const IVec2 cell = chunk::cell_of(c, i);
      if (cell.y % 7 == 0) chunk.tiles[i].kind = Tile::Road;
      if (cell.x % 9 == 0 || cell.y % 11 == 3) {
        chunk.entities[i] = test::placed_entity(cell.x % 9 == 0 ? EntityType::Hedge : EntityType::ruins(level.biome));
        if (n % 5 == 0) chunk.entities[i]->t_placed = now - 0.05;
      } else if (n % 3 == 0) {
        Entity e = test::placed_entity(kinds[(n / 3) % 7], uint32_t(n));
        e.level_tier = 40;  // a skull row wider than two chunks
        if (n % 4 == 0) e.t_placed = now - 0.1;  // stretched by its pop
        if (n % 8 == 0) e.pop = -1.0f;
        chunk.entities[i] = e;
      }
    }
  }
  // Tents past the margin of the start camera's view whose skull rows reach into it.
  for (IVec2 cell : {IVec2{-30, 1}, IVec2{28, -4}, IVec2{2, -19}, IVec2{-6, 17}, IVec2{-52, -30}}) {
    Entity tent = test::placed_entity(EntityType::spawner(EnemyType(EnemyType::Regular)));
    tent.level_tier = 40;
    *level.world.slot_mut(cell.x, cell.y) = tent;
  }
  level.world.insert_chunk({40, 40}, Chunk{});
  *level.world.slot_mut(202, 203) = test::placed_entity(EntityType::spawner(EnemyType(EnemyType::King)));
  return level;
}

// Offsets that put chunk borders on, just inside and just outside the view's
// edges and the margin, whole and fractional.
const Vec2 offsets[] = {{0, 0},     {40, 40},   {-400, -300}, {63, -65},    {-560, 17}, {480.5f, 250.25f},
                        {-47, 113}, {559, -239}, {-640, -360}, {960, 720}, {-1100, 0}};

bool same_sprite(const Sprite& a, const Sprite& b) {
  return a.name.view() == b.name.view() && a.colour == b.colour && a.size == b.size && a.grid == b.grid &&
         a.cell == b.cell && a.position == b.position && a.depth == b.depth && a.centre_x == b.centre_x &&
         a.centre_y == b.centre_y;
}

TEST(WorldDraw, TheWholeMapIsTheSameSpritesInTheSameDrawingOrder) {
  const double now = 100.0;
  const Level level = tall_sprites_level(now);
  for (Vec2 o : {offsets[0], offsets[5]}) {
    const world::WorldView view{.offset = o, .hovered = IVec2{3, 2}, .now = now, .whole_map = true};
    SpriteList game, plain;
    world::draw_world(level, view, game, ArenaShelf16{});
    test::reference_draw_world(level, view, plain, ArenaShelf16{});
    Sprite::sort_for_drawing(game);
    Sprite::sort_for_drawing(plain);
    ASSERT_EQ(game.size(), plain.size());
    size_t differing = 0;
    for (size_t i = 0; i < game.size(); ++i) differing += same_sprite(game[i], plain[i]) ? 0 : 1;
    EXPECT_EQ(differing, 0u);
  }
}

std::vector<uint8_t> picture(RenderContext& rc, const GlFunctions& gl, SpriteList list) {
  sprite::cull_sprites(list);
  Sprite::sort_for_drawing(list);
  rc.render_frame(list, false);
  return test::read_window(gl, {640, 360});
}

TEST(WorldDrawGl, TheViewsPictureIsTheSameBytesAsEveryCellDrawn) {
  TK_REQUIRE_DISPLAY();
  GlWindow window = GlWindow::create("Tumkins test", {640, 360});
  GlFunctions gl = gl::load(&GlWindow::proc_address).value();
  RenderContext rc = RenderContext::create(gl);
  rc.window_size = {640, 360};
  resource_loading::load_assets(rc, std::string(TK_RUN_DIR) + "/assets");
  // A still clock: the pops are caught at one moment in both pictures.
  lib::Instant clock = lib::now();
  lib::set_fake_clock(&clock);
  const double now = lib::seconds_since_start();
  const Level level = tall_sprites_level(now);
  for (Vec2 o : offsets) {
    SCOPED_TRACE(testing::Message() << "offset " << o.x << ", " << o.y);
    const world::WorldView view{.offset = o, .hovered = IVec2{1, 1}, .now = now};
    SpriteList game, plain;
    world::draw_world(level, view, game, rc.atlas);
    test::reference_draw_world(level, view, plain, rc.atlas);
    EXPECT_LT(game.size(), plain.size() / 2) << "the view draws a part of the map";
    const std::vector<uint8_t> before = picture(rc, gl, std::move(plain));
    const std::vector<uint8_t> after = picture(rc, gl, std::move(game));
    ASSERT_EQ(before.size(), after.size());
    size_t differing = 0;
    for (size_t i = 0; i < before.size(); ++i) differing += before[i] != after[i] ? 1 : 0;
    EXPECT_EQ(differing, 0u);
    // Something of the map shows at every one of these offsets.
    EXPECT_NE(std::set<uint8_t>(after.begin(), after.end()).size(), 1u);
  }
  lib::set_fake_clock(nullptr);
}

}  // namespace
}  // namespace tk
