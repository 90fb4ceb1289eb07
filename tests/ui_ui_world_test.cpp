// The live map in the running game: the level's world drawn under the camera,
// overlays connected across chunk borders, entities over the ground.
#include <gtest/gtest.h>

#include "support/entities.h"

#include <algorithm>
#include <optional>

#include "ui/ui_world.h"
#include "support/headless_game.h"
#include "ui/camera.h"

namespace tk {
namespace {

Entity make_entity(EntityType ty) { return test::placed_entity(ty); }

// Two chunks side by side: a road and a hedge running across their border, a
// wheat field, a lava tile and a tumkin facing left.
World crafted_world() {
  World w = World::make(Chunk{});
  w.insert_chunk({1, 0}, Chunk{});
  for (int32_t x : {3, 4, 5}) w.tile_mut(x, 2)->kind = Tile::Road;
  for (int32_t x : {4, 5}) *w.slot_mut(x, 0) = make_entity(EntityType::Hedge);
  *w.slot_mut(1, 1) = make_entity(EntityType::Wheat);
  *w.tile_mut(7, 4) = Tile{Tile::Lava, 3};
  Entity archer = make_entity(EntityType::tumkin(TumkinKind::ArcherTumkin));
  archer.dir = {-1, 0};
  *w.slot_mut(8, 3) = archer;
  return w;
}

std::optional<Sprite> find(const SpriteList& s, std::string_view name, Vec2 at) {
  for (const Sprite& sp : s) {
    if (sp.name == name && sp.position == at) return sp;
  }
  return std::nullopt;
}

struct MapCase {
  const char* what;
  std::string_view name;
  IVec2 cell;
  Vec2 anchor;  // subtracted from the cell's corner
  IVec2 sheet_cell;
  float depth;
};

TEST(UiWorld, RunningGameDrawsTheLevelsMapUnderTheCamera) {
  test::HeadlessGame h;
  h->level.world = crafted_world();
  h.frame();
  Vec2 o = tooltip::camera_offset(h.game());
  uint32_t t = h->level.fake_tick;
  std::vector<MapCase> cases = {
      {"grass", "grass", {0, 0}, {0, 0}, {0, 0}, 0.0f},
      {"road end inside the first chunk", "road_tiles", {3, 2}, {0, 0}, {1, 0}, 0.0f},
      {"road across the border, left", "road_tiles", {4, 2}, {0, 0}, {1 + 4, 0}, 0.0f},
      {"road across the border, right", "road_tiles", {5, 2}, {0, 0}, {4, 0}, 0.0f},
      {"hedge across the border", "hedge_tiles", {4, 0}, {0, 0}, {1, 0}, -0.1f},
      {"hedge on the other side", "hedge_tiles", {5, 0}, {0, 0}, {4, 0}, -0.1f},
      {"wheat", "wheat", {1, 1}, {0, 16}, {0, int32_t((t / 8) % 8)}, -0.1f},
      {"lava at the fake tick", "lava_tile", {7, 4}, {0, 0}, {0, int32_t((3 + t / 8) % 8)}, 0.0f},
      {"archer facing left", "archer_tumkin", {8, 3}, {16, 16}, {2, 0}, -0.1f},
  };
  for (const MapCase& c : cases) {
    SCOPED_TRACE(c.what);
    Vec2 at{float(16 * c.cell.x + 320) - o.x - c.anchor.x, float(16 * c.cell.y + 180) - o.y - c.anchor.y};
    std::optional<Sprite> s = find(h.sprites(), c.name, at);
    ASSERT_TRUE(s.has_value());
    EXPECT_EQ(s->cell, c.sheet_cell);
    EXPECT_FLOAT_EQ(s->depth, c.depth);
  }
  // Road cells draw no ground of their own; hedges no ordinary body.
  Vec2 road{float(16 * 4 + 320) - o.x, float(16 * 2 + 180) - o.y};
  EXPECT_FALSE(find(h.sprites(), "grass", road).has_value());
}

TEST(UiWorld, ViewOffsetFollowsCameraShakeAndDrag) {
  test::HeadlessGame h;
  h->camera = {10.2f, -3.6f};
  h->camera_shake = {0.4f, 0.0f};
  EXPECT_EQ(tooltip::camera_offset(h.game()), (Vec2{11.0f, -4.0f}));
}

TEST(UiWorld, StartingWithALevelFileShowsItsWorld) {
  test::HeadlessOptions options;
  options.prepare = [](const std::filesystem::path& folder) {
    Level level = Level::create();
    level.world = crafted_world();
    ASSERT_FALSE(level.write_file(folder / "level.dat").has_value());
  };
  test::HeadlessGame h(options);
  h.frame();
  auto archers = std::count_if(h.sprites().begin(), h.sprites().end(),
                               [](const Sprite& s) { return s.name == "archer_tumkin"; });
  EXPECT_EQ(archers, 2);
}

TEST(UiWorld, WithoutALevelFileTheNewLevelsWorldIsShown) {
  test::HeadlessGame h;
  h.frame();
  EXPECT_GT(h->level.world.chunk_count(), 0u);
  auto ground = std::count_if(h.sprites().begin(), h.sprites().end(),
                              [](const Sprite& s) { return s.size == Vec2{16, 16} && s.depth == 0.0f; });
  EXPECT_GT(ground, 100);
}

}  // namespace
}  // namespace tk
