// The route preview: routes traced from real path maps of small pictured
// worlds, what they tell about blocked cells and idle tumkins, the hover, and
// the path tiles drawn from them.
#include "sim/path_preview.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "app/game.h"
#include "state/level.h"
#include "support/entities.h"
#include "support/headless_game.h"
#include "support/world_builder.h"
#include "view/path_preview_draw.h"

namespace tk {
namespace {

using test::placed_entity;
using test::world_from_picture;

// A corridor from the tent at (2, 4) up to the goal (2, 1) below the shed,
// with open ground to the right.
const std::vector<std::string_view> corridor = {
    "..S.......",
    "##.##.....",
    "##.##.....",
    "##.##.....",
    "##T##.....",
};

PathMaps maps_for(const World& world, std::span<const Relic> relics) {
  return pathfinding::compute_path_maps(pathfinding::build_request(world, relics, {}));
}

PathPreview preview_of(const World& world, std::span<const Relic> relics = {}) {
  return path_preview::compute(world, relics, maps_for(world, relics));
}

void put(World& world, IVec2 cell, EntityType ty) { *world.slot_mut(cell.x, cell.y) = placed_entity(ty); }

EntityType tent_of(EnemyType::Kind k) { return EntityType::spawner(EnemyType(k)); }

std::vector<RouteStep> visits(const PathRoute& r, IVec2 cell) {
  const std::vector<RouteStep>* v = r.cells.get(cell);
  return v ? *v : std::vector<RouteStep>{};
}

TEST(PathPreviewRoute, CountsDownToZeroOnTheCellBelowTheShed) {
  World world = world_from_picture(corridor);
  PathRoute r = path_preview::trace_route(2, 4, Pathing::Walk, maps_for(world, {}));
  EXPECT_EQ(r.x, 2);
  EXPECT_EQ(r.y, 4);
  EXPECT_EQ(r.pathing, Pathing::Walk);
  for (int32_t y = 1; y <= 4; ++y) {
    SCOPED_TRACE(y);
    EXPECT_EQ(visits(r, {2, y}), (std::vector<RouteStep>{{{0, -1}, y - 1}}));
  }
  EXPECT_EQ(r.cells.get({2, 0}), nullptr);  // the shed itself is no route cell
}

// A tent without a way to the shed (on land cut off by a missing chunk) and a
// miner (whose map is empty) get a route of their own cell alone, heading up.
TEST(PathPreviewRoute, TentsWithoutAWayGetTheirOwnCellAlone) {
  struct Case {
    const char* name;
    std::vector<std::string_view> picture;
    IVec2 tent;
    EnemyType::Kind kind;
  };
  const std::vector<std::string_view> island = {
      "..S..     .....",
      ".....     .....",
      ".....     .....",
      ".....     .....",
      ".....     ..T..",
  };
  const Case cases[] = {
      {"cut off", island, {12, 4}, EnemyType::Regular},
      {"miner", corridor, {2, 4}, EnemyType::Miner},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    World world = world_from_picture(c.picture);
    put(world, c.tent, tent_of(c.kind));
    PathPreview p = preview_of(world);
    ASSERT_EQ(p.routes.size(), 1u);
    const PathRoute& r = p.routes.at(c.tent);
    EXPECT_EQ(visits(r, c.tent), (std::vector<RouteStep>{{{0, -1}, 0}}));
    EXPECT_EQ(visits(r, c.tent + IVec2{0, -1}).size(), 0u);
    EXPECT_EQ(p.steps, (std::unordered_map<IVec2, int32_t, IVec2Hash>{{c.tent, 0}}));
  }
}

// Maps that are not the search's own (two states sending each other back and
// forth) still give a route, of at most one visit per state.
TEST(PathPreviewRoute, ALoopInTheMapsEnds) {
  PathMaps maps;
  PathMap& m = maps.maps[size_t(Pathing::Walk)];
  m.min_x = 0;
  m.max_x = 1;
  m.goal = {5, 5, 0};
  m.nodes.resize(8);
  m.nodes[0 * 4 + 2] = {1, path_state::pack(1, 0, 3), 1.0f};  // (0, 0) right -> (1, 0) left
  m.nodes[1 * 4 + 3] = {1, path_state::pack(0, 0, 2), 1.0f};  // and back
  PathRoute r = path_preview::trace_route(0, 0, Pathing::Walk, maps);
  size_t n = visits(r, {0, 0}).size() + visits(r, {1, 0}).size();
  EXPECT_GT(n, 1u);
  EXPECT_LE(n, 9u);
  EXPECT_EQ(visits(r, {0, 0}).front().direction, (IVec2{1, 0}));
}

TEST(PathPreviewRoute, MoverClassOfTents) {
  EXPECT_EQ(path_preview::mover_class(EnemyType(EnemyType::Regular)), Pathing::Walk);
  EXPECT_EQ(path_preview::mover_class(EnemyType(EnemyType::Witch)), Pathing::Fly);
  EXPECT_EQ(path_preview::mover_class(EnemyType(EnemyType::BigPixie)), Pathing::Fly);
  EXPECT_EQ(path_preview::mover_class(EnemyType(EnemyType::Ankou)), Pathing::Chop);
  EXPECT_EQ(path_preview::mover_class(EnemyType(EnemyType::Miner)), Pathing::Mine);
  EXPECT_EQ(path_preview::mover_class(EnemyType::king(Biome::EnchantedForest)), Pathing::Fly);
  EXPECT_EQ(path_preview::mover_class(EnemyType::king(Biome::Forest)), Pathing::Walk);
}

TEST(PathPreviewCompute, StepsKeepTheSmallestCountOfAnyRoute) {
  // A second walker tent on the open ground joins the corridor's goal; a flyer
  // crosses the map.
  World world = world_from_picture(corridor);
  put(world, {9, 1}, tent_of(EnemyType::Regular));
  put(world, {9, 4}, tent_of(EnemyType::Witch));
  PathPreview p = preview_of(world);
  ASSERT_EQ(p.routes.size(), 3u);
  std::unordered_map<IVec2, int32_t, IVec2Hash> expected;
  for (const auto& [tent, route] : p.routes) {
    for (const auto& [cell, vs] : route.cells) {
      for (const RouteStep& v : vs) {
        auto [it, fresh] = expected.try_emplace(cell, v.steps_left);
        if (!fresh) it->second = std::min(it->second, v.steps_left);
      }
    }
  }
  EXPECT_EQ(p.steps, expected);
  EXPECT_EQ(p.steps.at({2, 1}), 0);
  EXPECT_TRUE(p.hovered.empty());
}

// A map of tents on every cell (a file's; a run's holds a few hundred) would
// take minutes and gigabytes to trace whole: the preview traces the tents in
// world order until their routes hold its most visits.
TEST(PathPreviewCompute, RoutesStopAtTheMostVisitsAPreviewTraces) {
  std::vector<std::string> rows(10, std::string(500, 'T'));
  rows[0][0] = 'S';
  const World world = world_from_picture(std::vector<std::string_view>(rows.begin(), rows.end()));
  const PathPreview p = preview_of(world);
  std::vector<IVec2> tents;  // in world order
  for (IVec2 c : world.chunk_order()) {
    for (int32_t i = 0; i < Chunk::cell_count; ++i) {
      const std::optional<Entity>& e = world.chunk(c)->entities[size_t(i)];
      if (e && e->ty.kind == EntityType::Spawner) tents.push_back(chunk::cell_of(c, i));
    }
  }
  ASSERT_LT(p.routes.size(), tents.size());
  for (size_t k = 0; k < tents.size(); ++k) {
    ASSERT_EQ(p.routes.contains(tents[k]), k < p.routes.size()) << "the first tents in world order";
  }
  auto visits_of = [](const PathRoute& route) {
    size_t n = 0;
    for (const auto& [cell, vs] : route.cells) n += vs.size();
    return n;
  };
  size_t visits = 0;
  for (const auto& [tent, route] : p.routes) visits += visits_of(route);
  // The last tent traced took the routes to the most; without it they were short of it.
  EXPECT_GE(visits, path_preview::max_visits);
  EXPECT_LT(visits - visits_of(p.routes.at(tents[p.routes.size() - 1])), path_preview::max_visits);
}

TEST(PathPreviewCompute, BlockedCellsAreMarkedEntitiesOnGroundRoutes) {
  struct Case {
    const char* name;
    EnemyType::Kind tent;
    EntityType on_route;
    std::vector<Relic> relics;
    bool blocked;
  };
  const Case cases[] = {
      {"house on a walking route", EnemyType::Regular, EntityType::House, {}, true},
      {"house on a tree-cutting route", EnemyType::Lumberjack, EntityType::House, {}, true},
      {"tumkin on a walking route", EnemyType::Regular, EntityType::tumkin(TumkinKind::KnifeTumkin), {}, true},
      {"tumkin with Ectoplasm", EnemyType::Regular, EntityType::tumkin(TumkinKind::KnifeTumkin), {Relic::Ectoplasm}, false},
      {"coffee is not marked", EnemyType::Regular, EntityType::Coffee, {}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    World world = world_from_picture(corridor);
    put(world, {2, 4}, tent_of(c.tent));
    put(world, {2, 2}, c.on_route);
    PathPreview p = preview_of(world, c.relics);
    ASSERT_NE(p.routes.at({2, 4}).cells.get({2, 2}), nullptr);
    EXPECT_EQ(p.blocked.count({2, 2}), c.blocked ? 1u : 0u);
  }
}

TEST(PathPreviewCompute, AHouseUnderAFlyingRouteIsNotBlocked) {
  World world = world_from_picture({"..S..", "#####", "#####", "#####", "#.T.#"});
  put(world, {2, 4}, tent_of(EnemyType::Witch));
  put(world, {2, 2}, EntityType::House);
  PathPreview p = preview_of(world);
  ASSERT_NE(p.routes.at({2, 4}).cells.get({2, 2}), nullptr);
  EXPECT_TRUE(p.blocked.empty());
}

TEST(PathPreviewCompute, IdleTumkinsReachNoRouteCell) {
  struct Case {
    const char* name;
    IVec2 cell;
    TumkinKind kind;
    std::vector<Relic> relics;
    bool idle;
  };
  const Case cases[] = {
      {"knife next to the corridor", {3, 3}, TumkinKind::KnifeTumkin, {}, false},
      {"knife far away", {8, 2}, TumkinKind::KnifeTumkin, {}, true},
      {"spear three cells off", {5, 3}, TumkinKind::SpearTumkin, {}, true},
      {"spear three cells off with Pike", {5, 3}, TumkinKind::SpearTumkin, {Relic::Pike}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    World world = world_from_picture(corridor);
    put(world, c.cell, EntityType::tumkin(c.kind));
    PathPreview p = preview_of(world, c.relics);
    EXPECT_EQ(p.idle_tumkins.count(c.cell), c.idle ? 1u : 0u);
  }
}

TEST(PathPreviewCompute, AMinersOwnCellIsARouteCellATumkinReaches) {
  World world = world_from_picture(corridor);
  put(world, {2, 4}, tent_of(EnemyType::Miner));
  put(world, {7, 2}, tent_of(EnemyType::Miner));
  put(world, {8, 2}, EntityType::tumkin(TumkinKind::KnifeTumkin));
  put(world, {3, 3}, EntityType::tumkin(TumkinKind::KnifeTumkin));
  PathPreview p = preview_of(world);
  EXPECT_EQ(p.idle_tumkins.count({8, 2}), 0u);
  // The corridor has no route now: the miner at (2, 4) covers its own cell only.
  EXPECT_EQ(p.idle_tumkins.count({3, 3}), 1u);
}

TEST(PathPreviewCompute, ATumkinReachingOnlyTheShedIsIdle) {
  // The walkers must cross the shed to reach the goal below it.
  World world = world_from_picture({"..T..", "##.##", "##S##", "##.##", "##.##"});
  put(world, {3, 2}, EntityType::tumkin(TumkinKind::KnifeTumkin));
  PathPreview p = preview_of(world);
  ASSERT_NE(p.routes.at({2, 0}).cells.get({2, 2}), nullptr);
  EXPECT_EQ(p.idle_tumkins.count({3, 2}), 1u);
}

TEST(PathPreviewHover, MarksTheRoutesThroughTheHoveredCell) {
  World world = world_from_picture(corridor);
  put(world, {9, 4}, tent_of(EnemyType::Witch));
  PathPreview p = preview_of(world);
  p.update_hover({2, 4});
  EXPECT_EQ(p.hovered, (std::map<IVec2, bool, CellLess>{{{2, 4}, true}, {{9, 4}, false}}));
  p.update_hover({9, 4});
  EXPECT_EQ(p.hovered, (std::map<IVec2, bool, CellLess>{{{2, 4}, false}, {{9, 4}, true}}));
  p.update_hover({0, 0});
  EXPECT_EQ(p.hovered, (std::map<IVec2, bool, CellLess>{{{2, 4}, false}, {{9, 4}, false}}));
}

// [Drawing]

struct Drawn {
  Level level = Level::create();
  PathPreview preview;
  SpriteList list;

  explicit Drawn(const World& world) {
    level.world = world;
    level.fake_tick = 5;
    preview = preview_of(level.world);
  }
  void draw() {
    list.clear();
    path_preview::draw(preview, list, level, {0.0f, 0.0f});
  }
  std::vector<const Sprite*> at(IVec2 cell) const {
    std::vector<const Sprite*> out;
    for (const Sprite& s : list) {
      if (s.position.x == float(16 * cell.x + 320) && s.position.y == float(16 * cell.y + 180)) out.push_back(&s);
    }
    return out;
  }
  size_t count(std::string_view name) const {
    return size_t(std::count_if(list.begin(), list.end(), [&](const Sprite& s) { return s.name == name; }));
  }
};

TEST(PathPreviewDraw, TilesConnectAlongTheRouteAndUpIntoTheShed) {
  Drawn d(world_from_picture(corridor));
  d.draw();
  ASSERT_EQ(d.list.size(), 4u);
  // Below the shed: up (into the shed) and down (the tile before it).
  auto goal = d.at({2, 1});
  ASSERT_EQ(goal.size(), 1u);
  EXPECT_EQ(goal[0]->name, "4con_path_green");
  EXPECT_EQ(goal[0]->cell, (IVec2{2 | 8, (5 + 0) / 4 % 4}));
  EXPECT_EQ(goal[0]->grid, (IVec2{16, 4}));
  EXPECT_EQ(goal[0]->size, (Vec2{0.0f, 0.0f}));
  EXPECT_FLOAT_EQ(goal[0]->depth, -0.2f);
  EXPECT_FALSE(goal[0]->centre_x || goal[0]->centre_y);
  // The tent's own cell holds an entity: red, joined upwards only.
  auto tent = d.at({2, 4});
  ASSERT_EQ(tent.size(), 1u);
  EXPECT_EQ(tent[0]->name, "4con_path_red");
  EXPECT_FLOAT_EQ(tent[0]->depth, -0.21f);
  EXPECT_EQ(tent[0]->cell, (IVec2{2, (5 + 3) / 4 % 4}));
}

TEST(PathPreviewDraw, HoverSelectsTheRoutesThroughTheCell) {
  Drawn d(world_from_picture(corridor));
  put(d.level.world, {9, 4}, tent_of(EnemyType::Witch));
  put(d.level.world, {7, 0}, tent_of(EnemyType::Miner));
  d.preview = preview_of(d.level.world);

  d.preview.update_hover({0, 4});  // no route passes it: every route
  d.draw();
  EXPECT_EQ(d.count("4con_path_green") + d.count("4con_path_red"), 4u);
  EXPECT_GT(d.count("4con_path_purple"), 0u);
  // The goal cell holds both: green and purple, at their own depths.
  auto goal = d.at({2, 1});
  ASSERT_EQ(goal.size(), 2u);
  std::vector<float> depths = {goal[0]->depth, goal[1]->depth};
  std::sort(depths.begin(), depths.end());
  EXPECT_EQ(depths, (std::vector<float>{-0.202f, -0.2f}));
  // The miner's route is never drawn.
  EXPECT_TRUE(d.at({7, 0}).empty());

  d.preview.update_hover({2, 4});  // the walkers' tent: their route only
  d.draw();
  EXPECT_EQ(d.count("4con_path_purple"), 0u);
  EXPECT_EQ(d.list.size(), 4u);
}

TEST(PathPreviewDraw, ATumkinOnTheRouteIsRedUnlessEctoplasmIsOwned) {
  World world = world_from_picture(corridor);
  put(world, {2, 2}, EntityType::tumkin(TumkinKind::KnifeTumkin));
  Drawn d(world);
  d.draw();
  EXPECT_EQ(d.at({2, 2}).at(0)->name, "4con_path_red");
  d.level.relics = {Relic::Ectoplasm};
  d.draw();
  EXPECT_EQ(d.at({2, 2}).at(0)->name, "4con_path_green");
}

TEST(PathPreviewDraw, WarningMarkersOverBlockedCellsAndIdleTumkins) {
  World world = world_from_picture(corridor);
  put(world, {2, 2}, EntityType::House);                           // in the way
  put(world, {8, 2}, EntityType::tumkin(TumkinKind::KnifeTumkin));  // reaches no route
  Drawn d(world);
  d.level.fake_tick = 21;
  struct Case {
    const char* name;
    bool idle_warning;
    Vec2 view;
    std::vector<std::pair<std::string, Vec2>> markers;  // name, top-left
  };
  const Case cases[] = {
      {"both", true, {0, 0}, {{"Exclamation_Red", {352, 212}}, {"Exclamation_yellow", {448, 196}}}},
      {"idle warning off", false, {0, 0}, {{"Exclamation_Red", {352, 212}}}},
      // Far from the view the markers stay on its edges.
      {"off the view", true, {-1000, 500}, {{"Exclamation_Red", {624, 16}}, {"Exclamation_yellow", {624, 16}}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    d.list.clear();
    path_preview::draw_warning_markers(d.preview, d.list, d.level, c.view, c.idle_warning);
    std::vector<std::pair<std::string, Vec2>> got;
    for (const Sprite& s : d.list) {
      got.push_back({std::string(s.name.view()), s.position});
      EXPECT_EQ(s.grid, (IVec2{6, 1}));
      EXPECT_EQ(s.cell, (IVec2{s.name == "Exclamation_Red" ? 21 / 8 % 6 : 21 / 4 % 6, 0}));
      EXPECT_FLOAT_EQ(s.depth, -0.5f);
    }
    std::sort(got.begin(), got.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    EXPECT_EQ(got, c.markers);
  }
}

}  // namespace
}  // namespace tk

namespace tk {
namespace {

// The frame draws the preview in the build phase with the game screen on top,
// and nowhere else; a change keeps the previous routes until new ones arrive.
TEST(PathPreviewFrame, DrawnInTheBuildViewOnly) {
  test::HeadlessGame h;
  Game& g = h.game();
  g.level.world = world_from_picture(corridor);
  g.level.game_state = GameState::Build;
  g.menu_stack = {MenuState::Game};
  auto tiles = [&] {
    return std::count_if(h.sprites().begin(), h.sprites().end(),
                         [](const Sprite& s) { return std::string(s.name.view()).starts_with("4con_path_"); });
  };
  level_stale::mark_stale(g.level_stale);
  h.frames(2);  // one frame sends, the next takes the result
  ASSERT_TRUE(g.level_stale.preview.has_value());
  EXPECT_EQ(tiles(), 4);

  level_stale::mark_stale(g.level_stale);
  EXPECT_FALSE(g.level_stale.preview.has_value());
  ASSERT_TRUE(g.level_stale.preview_prev.has_value());
  g.level.game_state = GameState::Raid;  // nothing is sent: the previous routes stay
  h.frame();
  EXPECT_EQ(tiles(), 0);
  g.level.game_state = GameState::Build;
  g.menu_stack.push_back(MenuState::PauseMenu);
  h.frame();
  EXPECT_EQ(tiles(), 0);
  g.menu_stack.pop_back();
  h.frame();
  EXPECT_EQ(tiles(), 4);
}


// Every blocked cell and idle tumkin of a map wider than the view, against a
// marker for each one: the frame draws each place once, every place there is.
TEST(PathPreviewDraw, WarningMarkersTakeEachPlaceOnceWhereverTheCellsAre) {
  PathPreview preview;
  for (int32_t y = -60; y <= 60; y += 3) {
    for (int32_t x = -90; x <= 90; x += (y % 2 == 0 ? 7 : 2)) {
      ((x + y) % 5 == 0 ? preview.blocked : preview.idle_tumkins).insert({x, y});
    }
  }
  preview.idle_tumkins.insert({4, 6});
  preview.blocked.insert({4, 6});  // blocked and idle: red only
  path_preview::index_markers(preview);
  Level level = Level::create();
  level.fake_tick = 13;
  using Place = std::tuple<std::string, float, float, int32_t>;
  for (Vec2 view : {Vec2{0, 0}, Vec2{-700, 300}, Vec2{1500, -20}, Vec2{33, 777}, Vec2{-3000, -3000}}) {
    SCOPED_TRACE(testing::Message() << "view " << view.x << ", " << view.y);
    std::vector<Place> every;
    auto add = [&](IVec2 c, std::string name, float lift, int32_t frame) {
      const float x = float(16 * c.x) + 320.0f - view.x;
      const float y = float(16 * c.y) + 180.0f - view.y - lift;
      every.emplace_back(name, std::clamp(x, 0.0f, 624.0f), std::clamp(y, 16.0f, 280.0f), frame);
    };
    for (IVec2 c : preview.blocked) add(c, "Exclamation_Red", 0.0f, 13 / 8 % 6);
    for (IVec2 c : preview.idle_tumkins) {
      if (preview.blocked.count(c) == 0) add(c, "Exclamation_yellow", 16.0f, 13 / 4 % 6);
    }
    std::sort(every.begin(), every.end());
    every.erase(std::unique(every.begin(), every.end()), every.end());
    SpriteList list;
    path_preview::draw_warning_markers(preview, list, level, view, true);
    std::vector<Place> drawn;
    for (const Sprite& sp : list) drawn.emplace_back(std::string(sp.name.view()), sp.position.x, sp.position.y, sp.cell.x);
    std::sort(drawn.begin(), drawn.end());
    EXPECT_EQ(drawn, every);
    // Red first, as the markers of blocked cells always were.
    const auto first_yellow = std::find_if(list.begin(), list.end(), [](const Sprite& sp) { return sp.name == "Exclamation_yellow"; });
    EXPECT_TRUE(std::all_of(first_yellow, list.end(), [](const Sprite& sp) { return sp.name == "Exclamation_yellow"; }));
  }
}

}  // namespace
}  // namespace tk
