#include "sim/pathfinding.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <span>
#include <vector>

#include "sim/pathfinding_inner.h"
#include "support/reference_dijkstra.h"
#include "support/world_builder.h"
#include "util/hash_rng.h"
#include "util/log.h"

namespace tk {
namespace {

using test::world_from_picture;

PathMaps maps_of(const World& w) { return pathfinding::compute_path_maps(pathfinding::build_request(w, {}, {})); }

PathState at(int32_t x, int32_t y, uint8_t dir) { return PathState{int16_t(x), int16_t(y), dir}; }

constexpr IVec2 up{0, -1};
constexpr IVec2 right{1, 0};

TEST(PathState, PacksFifteenBitCoordinatesAndReadsThemBackWithTheirSign) {
  struct Case {
    int32_t x, y;
    uint8_t dir;
  };
  for (Case c : {Case{0, 0, 0}, Case{2, 3, 1}, Case{-1, -1, 3}, Case{-16384, 16383, 2}, Case{16383, -16384, 0},
                 Case{-5, 7, 2}}) {
    SCOPED_TRACE(testing::Message() << c.x << "," << c.y << "," << int(c.dir));
    PathState s = path_state::unpack(path_state::pack(c.x, c.y, c.dir));
    EXPECT_EQ(s, at(c.x, c.y, c.dir));
  }
  // dir in bits 0-1, y in 2-16, x in 17-31.
  EXPECT_EQ(path_state::pack(1, 1, 3), (1u << 17) | (1u << 2) | 3u);
  EXPECT_EQ(path_state::pack(-1, 0, 0), 0x7FFFu << 17);
}

// The shed at (2, 0) puts the goal on (2, 1), facing up.
const std::vector<std::string_view> open_field = {
    "..S..",
    ".....",
    ".....",
    ".....",
    ".....",
};

TEST(PathSearch, CostsCountEveryCellStoodOnAndTwoForEachTurn) {
  PathMaps maps = maps_of(world_from_picture(open_field));
  const PathMap& walk = maps.map(Pathing::Walk);
  EXPECT_EQ(walk.goal, at(2, 1, 0));
  EXPECT_EQ(walk.state_cost(at(2, 1, 0)), 0.0f);
  EXPECT_EQ(walk.state_cost(at(2, 4, 0)), 3.0f);
  // Arriving beside the goal pays the turn onto the goal's direction.
  EXPECT_EQ(walk.state_cost(at(1, 1, 2)), 3.0f);
  // (0, 1): right along row 1 costs 4; down, right and up again costs 8.
  EXPECT_EQ(walk.state_cost(at(0, 1, 2)), 4.0f);
  EXPECT_EQ(walk.state_cost(at(0, 1, 1)), 8.0f);
  EXPECT_EQ(pathfinding::best_direction(maps, 0, 1, Pathing::Walk), right);
  EXPECT_EQ(pathfinding::best_direction(maps, 2, 4, Pathing::Walk), up);
}

TEST(PathSearch, NextStepWalksTheRouteAndStopsAtTheGoal) {
  PathMaps maps = maps_of(world_from_picture(open_field));
  const PathMap& walk = maps.map(Pathing::Walk);
  std::vector<PathState> route;
  for (std::optional<PathState> s = at(2, 4, 0); s; s = walk.next_step(*s)) route.push_back(*s);
  EXPECT_EQ(route, (std::vector<PathState>{at(2, 4, 0), at(2, 3, 0), at(2, 2, 0), at(2, 1, 0)}));
  EXPECT_FALSE(walk.next_step(walk.goal).has_value());
  // On the goal cell facing down: one step down, turn, and back up.
  EXPECT_EQ(walk.state_cost(at(2, 1, 1)), 4.0f);
  EXPECT_EQ(walk.next_step(at(2, 1, 1)), at(2, 2, 0));
  // Off the box there is no step.
  EXPECT_FALSE(walk.next_step(at(9, 9, 0)).has_value());
}

TEST(PathSearch, EqualDirectionsGoToTheLowerIndex) {
  // Rocks close the way up from (2, 4); left and right detours cost 13 each.
  PathMaps maps = maps_of(world_from_picture({
      "..S..",
      ".....",
      ".....",
      ".###.",
      ".....",
  }));
  const PathMap& walk = maps.map(Pathing::Walk);
  EXPECT_EQ(walk.state_cost(at(2, 4, 2)), 13.0f);
  EXPECT_EQ(walk.state_cost(at(2, 4, 3)), 13.0f);
  EXPECT_EQ(pathfinding::best_direction(maps, 2, 4, Pathing::Walk), right);

  // Up and down tie around a hole on the way to a goal facing left.
  std::vector<CostCell> costs(25, CostCell{1, 1.0f});
  costs[2 * 5 + 1].valid = 0;
  PathMaps around;
  around.maps[0] = pathfinding_inner::dijkstra(at(0, 2, 3), 0, 0, 4, 4, costs, std::vector<uint8_t>(25, 0));
  EXPECT_EQ(around.maps[0].state_cost(at(2, 2, 0)), 10.0f);
  EXPECT_EQ(around.maps[0].state_cost(at(2, 2, 1)), 10.0f);
  EXPECT_EQ(pathfinding::best_direction(around, 2, 2, Pathing::Walk), up);
}

TEST(PathSearch, EqualRoutesKeepTheOneWhoseStatesLeftTheQueueFirst) {
  // (0, 3) facing up steps onto (0, 2) and either goes on up (that state costs
  // 7) or turns right (5, plus the turn): both give 8. The cheaper state left
  // the queue first, so its route is the one kept.
  PathMaps field = maps_of(world_from_picture(open_field));
  const PathMap& walk = field.map(Pathing::Walk);
  ASSERT_EQ(walk.state_cost(at(0, 2, 0)), 7.0f);
  ASSERT_EQ(walk.state_cost(at(0, 2, 2)), 5.0f);
  EXPECT_EQ(walk.state_cost(at(0, 3, 0)), 8.0f);
  EXPECT_EQ(walk.next_step(at(0, 3, 0)), at(0, 2, 2));

  // Under the rocks, (2, 4) costs 13 both leaving right and leaving left, so
  // (2, 5) facing up ties at 16. Of equal costs the larger packed state
  // (left, 3) leaves the queue first; best_direction still answers right.
  PathMaps walled = maps_of(world_from_picture({
      "..S..",
      ".....",
      ".....",
      ".###.",
      ".....",
      ".....",
      ".....",
      ".....",
      ".....",
      ".....",
  }));
  const PathMap& w = walled.map(Pathing::Walk);
  EXPECT_EQ(w.state_cost(at(2, 5, 0)), 16.0f);
  EXPECT_EQ(w.next_step(at(2, 5, 0)), at(2, 4, 3));
  EXPECT_EQ(pathfinding::best_direction(walled, 2, 4, Pathing::Walk), right);
}

TEST(PathSearch, ATurnOnIceIsAvoidedExceptByFlyers) {
  // Going right along row 3 and turning up under the goal would cost 6; the
  // turn falls on ice, so walkers start upwards (8) instead.
  PathMaps maps = maps_of(world_from_picture({
      "..S..",
      ".....",
      ".....",
      "..i..",
      ".....",
  }));
  const PathMap& walk = maps.map(Pathing::Walk);
  EXPECT_EQ(walk.state_cost(at(0, 3, 0)), 8.0f);
  EXPECT_EQ(walk.state_cost(at(0, 3, 2)), 10.0f);  // right, then up before the ice
  EXPECT_EQ(pathfinding::best_direction(maps, 0, 3, Pathing::Walk), up);
  EXPECT_EQ(walk.state_cost(at(2, 4, 0)), 3.0f);  // straight over ice costs nothing extra
  EXPECT_EQ(maps.map(Pathing::Chop).state_cost(at(0, 3, 0)), 8.0f);
  EXPECT_EQ(maps.map(Pathing::Fly).state_cost(at(0, 3, 2)), 6.0f);
  EXPECT_EQ(pathfinding::best_direction(maps, 0, 3, Pathing::Fly), right);
}

TEST(PathSearch, EachClassPaysItsOwnCosts) {
  // A row of trees: walkers must cross at 1e7, tree cutters and flyers at 1.
  PathMaps trees = maps_of(world_from_picture({
      "..S..",
      ".....",
      "ttttt",
      ".....",
      ".....",
  }));
  EXPECT_EQ(trees.map(Pathing::Walk).state_cost(at(2, 3, 0)), 10000001.0f);
  EXPECT_EQ(trees.map(Pathing::Chop).state_cost(at(2, 3, 0)), 2.0f);
  EXPECT_EQ(trees.map(Pathing::Fly).state_cost(at(2, 3, 0)), 2.0f);

  // Flyers cross anything but tents and the shed.
  PathMaps tent = maps_of(world_from_picture({
      "..S..",
      ".....",
      "..T..",
      ".....",
      ".....",
  }));
  const PathMap& fly = tent.map(Pathing::Fly);
  EXPECT_EQ(fly.state_cost(at(2, 3, 0)), 10000001.0f);
  EXPECT_EQ(fly.state_cost(at(2, 3, 2)), 10.0f);
  EXPECT_EQ(pathfinding::best_direction(tent, 2, 3, Pathing::Fly), right);
}

TEST(PathSearch, MinersGetNoMap) {
  PathMaps maps = maps_of(world_from_picture(open_field));
  EXPECT_EQ(maps.map(Pathing::Mine), PathMap{});
  EXPECT_FALSE(maps.map(Pathing::Mine).next_step(at(2, 4, 0)).has_value());
  EXPECT_FALSE(maps.map(Pathing::Mine).next_step(at(0, 0, 0)).has_value());
  EXPECT_EQ(pathfinding::best_direction(maps, 2, 4, Pathing::Mine), up);
}

TEST(PathSearch, CellsWithoutARouteFaceUp) {
  // The right chunk is cut off by a missing one.
  PathMaps maps = maps_of(world_from_picture({
      "..S..     .....",
      ".....     .....",
      ".....     .....",
      ".....     .....",
      ".....     .....",
  }));
  const PathMap& walk = maps.map(Pathing::Walk);
  EXPECT_EQ(walk.max_x, 14);
  EXPECT_FALSE(walk.next_step(at(12, 2, 3)).has_value());
  for (Pathing p : {Pathing::Walk, Pathing::Chop, Pathing::Fly}) {
    EXPECT_EQ(pathfinding::best_direction(maps, 12, 2, p), up);
    EXPECT_EQ(pathfinding::best_direction(maps, 7, 2, p), up);  // in the gap
    EXPECT_EQ(pathfinding::best_direction(maps, -40, 2, p), up);  // off the map
  }
}

TEST(PathSearch, AGoalBelowTheMapGivesEmptyRoutesAndSaysSo) {
  log::LogCapture capture;
  PathMaps maps = maps_of(world_from_picture({
      ".....",
      ".....",
      ".....",
      ".....",
      "..S..",
  }));
  EXPECT_TRUE(capture.contains("error pathing target out of bounds"));
  for (Pathing p : {Pathing::Walk, Pathing::Chop, Pathing::Fly}) {
    const PathMap& m = maps.map(p);
    EXPECT_EQ(m.goal, at(2, 5, 0));
    EXPECT_EQ(m.nodes.size(), 100u);
    for (const PathNode& n : m.nodes) EXPECT_EQ(n.valid, 0u);
    EXPECT_FALSE(m.next_step(at(2, 3, 0)).has_value());
    EXPECT_EQ(pathfinding::best_direction(maps, 2, 3, p), up);
  }
}

TEST(PathSearch, ABoxTooLargeToSearchIsAnsweredWithEmptyMaps) {
  // The home chunk holds the shed; the others are copies placed at chunk
  // coordinates. A box over 500 × 500 cells goes without grids; one at the
  // limit is searched.
  struct Case {
    const char* what;
    std::vector<IVec2> chunks;
    int64_t box_cells;
    bool searched;
  };
  const Case cases[] = {
      {"two chunks 4100 cells apart", {{820, 820}}, int64_t(4105) * 4105, false},
      {"nine chunks far apart, as an edited level had them",
       {{256, 0}, {512, 0}, {0, 256}, {256, 256}, {512, 256}, {0, 512}, {256, 512}, {512, 512}},
       int64_t(2565) * 2565,
       false},
      {"a box one chunk past the limit", {{100, 99}}, int64_t(505) * 500, false},
      {"a box at the limit", {{99, 99}}, int64_t(500) * 500, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    World w = world_from_picture(open_field);
    for (IVec2 at_chunk : c.chunks) w.insert_chunk(at_chunk, *w.chunk({0, 0}));
    ASSERT_EQ(pathfinding::world_box(w).cell_count(), c.box_cells);
    PathRequest request = pathfinding::build_request(w, {}, {});
    EXPECT_EQ(request.walk_costs.empty(), !c.searched);
    EXPECT_EQ(request.no_turn.empty(), !c.searched);
    request.number = 7;
    log::LogCapture capture;
    PathMaps maps = pathfinding::compute_path_maps(std::move(request));
    EXPECT_EQ(capture.contains("error pathing world too large"), !c.searched);
    EXPECT_EQ(maps.number, 7u);
    for (Pathing p : {Pathing::Walk, Pathing::Chop, Pathing::Fly}) {
      if (c.searched) {
        EXPECT_EQ(maps.map(p).state_cost(at(2, 3, 0)), 2.0f);
      } else {
        EXPECT_EQ(maps.map(p), PathMap{});
      }
    }
  }
}

// Grids of random size and place (up to the edges of the packed range), with
// every kind of cost, holes, ice and goals inside and outside the box.
struct RandomGrid {
  PathState goal;
  int32_t min_x, min_y, max_x, max_y;
  std::vector<CostCell> costs;
  std::vector<uint8_t> no_turn;
};

// The cell costs a grid draws from, and its largest side.
struct GridMix {
  std::span<const float> cell_costs;
  uint32_t max_side;
};

constexpr float game_costs[] = {1.0f, 1.0f, 1.0f, 1.0f, 1e4f, 1e6f, 1e7f, 2.5f, 3.0f};
constexpr GridMix game_mix{game_costs, 20};

RandomGrid random_grid(uint32_t& rng, const GridMix& mix = game_mix) {
  auto pick = [&](uint32_t n) { return HashRng::next(rng) % n; };
  const std::span<const float> cell_costs = mix.cell_costs;
  RandomGrid g;
  const int32_t w = 1 + int32_t(pick(mix.max_side));
  const int32_t h = 1 + int32_t(pick(mix.max_side));
  switch (pick(3)) {
    case 0: g.min_x = -16384; g.min_y = 16384 - h; break;
    case 1: g.min_x = -int32_t(pick(30)); g.min_y = -int32_t(pick(30)); break;
    default: g.min_x = int32_t(pick(32000)) - 16384 - w; g.min_y = int32_t(pick(32000)) - 16384 - h; break;
  }
  g.min_x = std::max(g.min_x, -16384);
  g.min_y = std::max(g.min_y, -16384);
  g.max_x = g.min_x + w - 1;
  g.max_y = g.min_y + h - 1;
  const bool plain = pick(4) == 0;  // many equal costs
  for (int32_t i = 0; i < w * h; ++i) {
    bool valid = plain || pick(8) != 0;
    g.costs.push_back(CostCell{valid ? 1u : 0u, plain ? 1.0f : cell_costs[pick(uint32_t(cell_costs.size()))]});
    g.no_turn.push_back(pick(plain ? 20 : 6) == 0 ? 1 : 0);
  }
  int32_t gx = g.min_x + int32_t(pick(uint32_t(w)));
  int32_t gy = g.min_y + int32_t(pick(uint32_t(h)));
  if (pick(20) == 0) gy = g.max_y + 1;
  g.goal = at(gx, gy, uint8_t(pick(10) < 8 ? 0 : pick(4)));
  return g;
}

void expect_same_as_plain_dijkstra(uint32_t seed, int rounds, const GridMix& mix) {
  uint32_t rng = seed;
  log::LogCapture quiet;  // goals off the box log
  for (int round = 0; round < rounds; ++round) {
    RandomGrid g = random_grid(rng, mix);
    SCOPED_TRACE(testing::Message() << "round " << round << " box " << g.min_x << "," << g.min_y << " - " << g.max_x
                                    << "," << g.max_y);
    PathMap expected = test::reference_dijkstra(g.goal, g.min_x, g.min_y, g.max_x, g.max_y, g.costs, g.no_turn);
    PathMap got = pathfinding_inner::dijkstra(g.goal, g.min_x, g.min_y, g.max_x, g.max_y, g.costs, g.no_turn);
    ASSERT_EQ(got.nodes.size(), expected.nodes.size());
    for (size_t i = 0; i < got.nodes.size(); ++i) {
      const PathNode& a = got.nodes[i];
      const PathNode& b = expected.nodes[i];
      ASSERT_TRUE(a == b) << "node " << i << ": " << a.valid << " " << a.predecessor << " " << a.cost << " against "
                          << b.valid << " " << b.predecessor << " " << b.cost;
    }
    ASSERT_EQ(got, expected);
  }
}

TEST(PathSearch, MatchesAPlainDijkstraOnRandomGrids) { expect_same_as_plain_dijkstra(2024, 400, game_mix); }

// The game's own costs are whole numbers, which the search keeps apart from
// other grids; larger grids give routes many levels long, and the costly
// cells spread them over the map.
TEST(PathSearch, MatchesAPlainDijkstraOnWholeNumberCosts) {
  static constexpr float whole[] = {1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 2.0f, 3.0f, 17.0f, 1e4f, 1e6f, 1e7f};
  expect_same_as_plain_dijkstra(77, 120, GridMix{whole, 70});
}

// Past 2^24 a float sum no longer grows by 1 (nor by 2 past 2^25), and a
// zero cost never grows it: a step can then cost nothing, and equally cheap
// states reached that way must still leave in the queue's order.
TEST(PathSearch, MatchesAPlainDijkstraWhereCostsStopGrowing) {
  static constexpr float absorbing[] = {1.0f, 1.0f, 1.0f, 3.0f, 1e7f, 16777215.0f, 16777216.0f, 3e7f, 1e9f};
  static constexpr float with_zero[] = {1.0f, 1.0f, 0.0f, 0.0f, 2.0f, 1e7f, 16777216.0f, 0.5f};
  expect_same_as_plain_dijkstra(38, 150, GridMix{absorbing, 40});
  expect_same_as_plain_dijkstra(39, 150, GridMix{with_zero, 30});
}

}  // namespace
}  // namespace tk
