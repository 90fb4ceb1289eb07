// The live map in the running game: the level's world drawn under the camera,
// overlays connected across chunk borders, entities over the ground.
#include <gtest/gtest.h>

#include "support/entities.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <tuple>
#include <optional>

#include "ui/ui_world.h"
#include "support/headless_game.h"
#include "ui/camera.h"
#include "view/world_draw.h"

namespace tk {
namespace {

// Builds small maps by hand and checks the sprites drawn for them by name, position, sheet cell
// and depth. Some tests run a headless game for a frame and read its sprite list; others call a
// single world:: drawing function on a bare Level, so that the list holds that layer alone.
// Expected positions follow one rule: the corner of cell (x, y) stands at (16x + 320, 16y + 180)
// less the camera's offset. Read backwards, the rule gives the cell under a point of the view.
Entity make_entity(EntityType ty) { return test::placed_entity(ty); }

// Two chunks side by side: a road and a hedge running across their border, a
// wheat field, a lava tile and a tumkin facing left.
World crafted_world() {
  World w = World::make(Chunk{});
  // Must come before the writes below: x 5, 7 and 8 lie in this second chunk, and the writes
  // dereference what tile_mut and slot_mut return.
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

// Matches the position exactly, which works because the camera's offset is rounded to whole
// pixels. Gives a copy of the first match, or nullopt when there is none.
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
  // Column and row in the sprite's sheet. Roads and hedges pick the column by their joined
  // neighbours, wheat and lava pick the row by the tick.
  IVec2 sheet_cell;
  float depth;
};

TEST(UiWorld, RunningGameDrawsTheLevelsMapUnderTheCamera) {
  test::HeadlessGame h;
  h->level.world = crafted_world();
  h.frame();
  Vec2 o = tooltip::camera_offset(h.game());
  uint32_t t = h->level.fake_tick;
  // At tick 40, for example, wheat shows row (40 / 8) % 8 = 5, while the lava tile, which starts
  // at 3, shows row (3 + 5) % 8 = 0.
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
    // With no camera offset the archer in cell (8, 3) is expected at (448 - 16, 228 - 16) = (432,
    // 212).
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
  // The sum is rounded, not its parts: 10.2 + 0.4 = 10.6 gives 11, where rounding each first would
  // give 10. -3.6 goes to the nearest whole number, -4.
  EXPECT_EQ(tooltip::camera_offset(h.game()), (Vec2{11.0f, -4.0f}));
}

TEST(UiWorld, ScreenToTileFloorsAndSaturates) {
  test::HeadlessGame h;
  h->camera = {0.0f, 0.0f};
  struct Case {
    const char* what;
    Vec2 camera;
    Vec2 point;
    IVec2 cell;
  };
  // Far beyond int32_t. C++ leaves the conversion of such a float to an integer undefined, so the
  // result has to be limited before it is converted.
  const float huge = 1e20f;
  // The cell is floor((point - centre + camera) / 16). At x 319.9 that is floor(-0.1 / 16) = -1,
  // where cutting off the fraction would give 0; with the camera at 32 the centre gives 32 / 16 =
  // 2.
  const Case cases[] = {
      {"the view's centre is the corner of cell 0", {0, 0}, {320, 180}, {0, 0}},
      {"just left and above", {0, 0}, {319.9f, 179.9f}, {-1, -1}},
      {"a border belongs to the cell right and below", {0, 0}, {336, 196}, {1, 1}},
      {"the camera moves the map", {32, -16}, {320, 180}, {2, -1}},
      {"far right and below saturate", {huge, huge}, {0, 0}, {INT32_MAX, INT32_MAX}},
      {"far left and above saturate", {-huge, -huge}, {0, 0}, {INT32_MIN, INT32_MIN}},
      {"not a number gives 0", {std::nanf(""), std::nanf("")}, {0, 0}, {0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    h->camera = c.camera;
    EXPECT_EQ(ui_world::screen_to_tile(h.game(), c.point), c.cell);
  }
}

TEST(UiWorld, TheCellUnderTheMouseFollowsADraggedCamera) {
  test::HeadlessGame h;
  h->camera = {0.0f, 0.0f};
  h->camera_drag.dragging = true;
  h->camera_drag.drag_start = {320.0f, 180.0f};
  h.move_to({352.0f, 180.0f});
  // Dragged 32 px to the right: the map moves with the pointer, which stays
  // over the cell it started on.
  EXPECT_EQ(ui_world::mouse_tile(h.game()), (IVec2{0, 0}));
  h->camera_drag.dragging = false;
  // The old drag start is still set but no longer counts once the flag is off: (352 - 320) / 16 =
  // 2.
  EXPECT_EQ(ui_world::mouse_tile(h.game()), (IVec2{2, 0}));
}

// A hedge's piece joins its hedge neighbours: 1 right, 2 above, 4 left, 8 below.
TEST(WorldLayers, HedgePiecesJoinTheirNeighbours) {
  Level level = Level::create();
  level.world = World::make(Chunk{});
  level.world.insert_chunk({1, 0}, Chunk{});
  // A lone hedge at (0, 0); an L at (2, 1) with neighbours right and below;
  // a plus centred on (7, 2), across the chunk border.
  std::vector<IVec2> hedges = {{0, 0}, {2, 1}, {3, 1}, {2, 2}, {7, 2}, {6, 2}, {8, 2}, {7, 1}, {7, 3}};
  for (IVec2 p : hedges) *level.world.slot_mut(p.x, p.y) = make_entity(EntityType::Hedge);
  SpriteList list;
  world::draw_hedges(level, world::WorldView{}, list);
  ASSERT_EQ(list.size(), hedges.size());
  // Finds a hedge's sprite by where its cell stands under a view with no offset. -1 means nothing
  // was drawn there, and is no column of the sheet.
  auto column_at = [&](IVec2 p) {
    for (const Sprite& s : list) {
      if (s.position == Vec2{float(16 * p.x + 320), float(16 * p.y + 180)}) return s.cell.x;
    }
    return -1;
  };
  EXPECT_EQ(column_at({0, 0}), 0);
  // Neighbours at (3, 1) on the right and (2, 2) below: 1 + 8 = 9. The plus below has all four, 1
  // + 2 + 4 + 8 = 15.
  EXPECT_EQ(column_at({2, 1}), 1 + 8);
  EXPECT_EQ(column_at({7, 2}), 15);
  for (const Sprite& s : list) {
    EXPECT_EQ(s.name, "hedge_tiles");
    EXPECT_EQ(s.size, (Vec2{16, 16}));
    // Sixteen columns, one for each combination of the four neighbour bits.
    EXPECT_EQ(s.grid, (IVec2{16, 1}));
  }
}

TEST(WorldLayers, HedgesAndRuinsPopKeepingTheirBottomAndCentre) {
  struct Case {
    const char* what;
    // The sign picks the first shape: 1 starts narrow and tall, 16 * 0.7 by 16 * 1.3, and -1
    // starts wide and low.
    float pop;
    double since;  // seconds since the pop started
    Vec2 size;
  };
  const Case cases[] = {
      {"just placed", 1.0f, 0.0, {11.2f, 20.8f}},
      {"just hovered or lifted", -1.0f, 0.0, {20.8f, 11.2f}},
      {"settled", 1.0f, 0.4, {16.0f, 16.0f}},
      {"passing the rest size", 1.0f, 0.4 / 6.0, {16.0f, 16.0f}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Level level = Level::create();
    level.world = World::make(Chunk{});
    level.biome = Biome::Desert;
    Entity hedge = make_entity(EntityType::Hedge);
    Entity ruin = make_entity(EntityType::ruins(Biome::Tundra));  // drawn with the level's biome
    hedge.t_placed = ruin.t_placed = 10.0;
    hedge.pop = ruin.pop = c.pop;
    *level.world.slot_mut(1, 1) = hedge;
    *level.world.slot_mut(3, 1) = ruin;
    SpriteList list;
    const world::WorldView view{.offset = {}, .hovered = std::nullopt, .now = 10.0 + c.since};
    world::draw_hedges(level, view, list);
    world::draw_ruins(level, view, list);
    ASSERT_EQ(list.size(), 2u);
    // Hedges were drawn first, so the ruin is the second sprite. It was placed as a Tundra ruin
    // and must take the Desert name from the level.
    EXPECT_EQ(list[1].name, EntityType::ruins(Biome::Desert).asset_name({}));
    for (const Sprite& s : list) {
      EXPECT_NEAR(s.size.x, c.size.x, 1e-4);
      EXPECT_NEAR(s.size.y, c.size.y, 1e-4);
      // Bottom edge and horizontal centre stay those of the cell.
      const float cell_x = s.name == "hedge_tiles" ? 336.0f : 368.0f;
      // A just placed hedge is 11.2 by 20.8, so it stands at x 336 + 2.4 = 338.4 and y 212 - 20.8
      // = 191.2: the size changes about the bottom centre, not about the corner.
      EXPECT_NEAR(s.position.x + s.size.x / 2, cell_x + 8.0f, 1e-4);
      EXPECT_NEAR(s.position.y + s.size.y, 212.0f, 1e-4);
      EXPECT_FLOAT_EQ(s.depth, -0.1f);
    }
  }
}

TEST(WorldLayers, EctoplasmTumkinsAreGhostsOnTheWaveClock) {
  Level level = Level::create();
  level.world = World::make(Chunk{});
  *level.world.slot_mut(0, 0) = make_entity(EntityType::tumkin(TumkinKind::KnifeTumkin));
  *level.world.slot_mut(1, 0) = make_entity(EntityType::House);
  level.relics = {Relic::Ectoplasm};
  SpriteList list;
  world::draw_entities(level, world::WorldView{}, list, ArenaShelf16{});
  bool ghost = false, house = false;
  for (const Sprite& s : list) {
    if (s.colour == Colour{1.2f, 1.2f, 1.2f, 0.4f}) ghost = true;
    if (s.colour == Colour{1, 1, 1, 1}) house = true;
  }
  EXPECT_TRUE(ghost);
  EXPECT_TRUE(house);
}

TEST(WorldLayers, LayersComeInOrderGroundEntitiesHedgesRuinsRoads) {
  Level level = Level::create();
  level.world = World::make(Chunk{});
  level.world.tile_mut(0, 4)->kind = Tile::Road;
  *level.world.slot_mut(1, 1) = make_entity(EntityType::Hedge);
  *level.world.slot_mut(2, 2) = make_entity(EntityType::ruins(level.biome));
  *level.world.slot_mut(3, 3) = make_entity(EntityType::Wheat);
  SpriteList list;
  world::draw_world(level, world::WorldView{}, list, ArenaShelf16{});
  // Gives list.size() for a name that was not drawn, an index larger than that of any sprite.
  auto first = [&](std::string_view name) {
    for (size_t i = 0; i < list.size(); ++i) {
      if (list[i].name == name) return i;
    }
    return list.size();
  };
  const size_t wheat = first("wheat"), hedge = first("hedge_tiles"),
               ruin = first(EntityType::ruins(level.biome).asset_name({})), road = first("road_tiles");
  // With the road known to be drawn, the chain of comparisons below also fails when wheat, hedge
  // or ruin is missing, since its index would then be list.size().
  ASSERT_LT(road, list.size());
  EXPECT_GE(wheat, 24u);  // after the 24 ground tiles (the road draws none)
  EXPECT_LT(wheat, hedge);
  EXPECT_LT(hedge, ruin);
  EXPECT_LT(ruin, road);
  EXPECT_EQ(road, list.size() - 1);
}

TEST(WarningMarkers, OffTheViewTheyStayOnItsEdges) {
  test::HeadlessGame h;
  h->camera = {0.0f, 0.0f};
  h->camera_shake = {0.0f, 0.0f};
  h->level.fake_tick = 0;
  PathPreview preview;
  preview.blocked = {{-100, 0}, {0, 100}};
  // (0, 100) is in both lists and gets the red marker alone. The other cell, far left and above,
  // is held at x 0 and y 16.
  preview.idle_tumkins = {{0, 100}, {-100, -100}};
  path_preview::index_markers(preview);
  h->level_stale.preview = preview;
  h->settings.enable_tumkin_warning = true;
  SpriteList list;
  ui_world::draw_warning_markers(h.game(), list);
  // Names are copied into strings and the pairs sorted by name, x and y, so the test does not
  // depend on the order in which markers are drawn.
  std::vector<std::pair<std::string, Vec2>> got;
  for (const Sprite& s : list) got.push_back({std::string(s.name.view()), s.position});
  std::sort(got.begin(), got.end(), [](const auto& a, const auto& b) {
    return std::tie(a.first, a.second.x, a.second.y) < std::tie(b.first, b.second.x, b.second.y);
  });
  using Marker = std::pair<std::string, Vec2>;
  EXPECT_EQ(got, (std::vector<Marker>{{"Exclamation_Red", {0, 180}},
                                      {"Exclamation_Red", {320, 280}},
                                      {"Exclamation_yellow", {0, 16}}}));
}

TEST(UiWorld, StartingWithALevelFileShowsItsWorld) {
  test::HeadlessOptions options;
  options.prepare = [](const std::filesystem::path& folder) {
    Level level = Level::create();
    level.world = crafted_world();
    // write_file returns a value only when it fails. An ASSERT inside a lambda leaves just the
    // lambda, so the test body would still run on.
    ASSERT_FALSE(level.write_file(folder / "level.dat").has_value());
  };
  test::HeadlessGame h(options);
  h.frame();
  auto archers = std::count_if(h.sprites().begin(), h.sprites().end(),
                               [](const Sprite& s) { return s.name == "archer_tumkin"; });
  // Counts sprites, not entities: the one archer of the crafted world is drawn as two sprites of
  // this name.
  EXPECT_EQ(archers, 2);
}

TEST(UiWorld, WithoutALevelFileTheNewLevelsWorldIsShown) {
  test::HeadlessGame h;
  h.frame();
  EXPECT_GT(h->level.world.chunk_count(), 0u);
  auto ground = std::count_if(h.sprites().begin(), h.sprites().end(),
                              [](const Sprite& s) { return s.size == Vec2{16, 16} && s.depth == 0.0f; });
  // A chunk has 25 tiles, so this asks for more than four chunks' worth of ground sprites in view.
  EXPECT_GT(ground, 100);
}

}  // namespace
}  // namespace tk
