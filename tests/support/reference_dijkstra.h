// The path search written plainly, as a yardstick for the game's own: a
// std::priority_queue of (cost, packed state) popped lowest cost first, larger
// state first among equal costs, with outdated entries skipped when popped.
#pragma once

#include <cstdint>
#include <limits>
#include <queue>
#include <vector>

#include "sim/pathfinding.h"

namespace tk::test {

inline PathMap reference_dijkstra(PathState goal, int32_t min_x, int32_t min_y, int32_t max_x, int32_t max_y,
                                  const std::vector<CostCell>& costs, const std::vector<uint8_t>& no_turn) {
  PathMap map;
  map.nodes.assign(costs.size() * 4, PathNode{});
  map.min_x = int16_t(min_x);
  map.min_y = int16_t(min_y);
  map.max_x = int16_t(max_x);
  map.max_y = int16_t(max_y);
  map.goal = goal;
  if (goal.x < min_x || goal.x > max_x || goal.y < min_y || goal.y > max_y) return map;
  const int64_t width = int64_t(max_x) - min_x + 1;
  auto cell = [&](int32_t x, int32_t y) { return size_t((int64_t(y) - min_y) * width + (x - min_x)); };

  struct Entry {
    float cost;
    uint32_t state;
  };
  // priority_queue pops its "largest": the cheaper entry, then the larger state.
  auto later = [](const Entry& a, const Entry& b) { return a.cost != b.cost ? a.cost > b.cost : a.state < b.state; };
  std::priority_queue<Entry, std::vector<Entry>, decltype(later)> queue(later);

  const uint32_t goal_packed = path_state::pack(goal);
  map.nodes[goal.dir + 4 * cell(goal.x, goal.y)] = PathNode{1, goal_packed, 0.0f};
  queue.push({0.0f, goal_packed});
  const IVec2 vec[4] = {{0, -1}, {0, 1}, {1, 0}, {-1, 0}};
  while (!queue.empty()) {
    Entry e = queue.top();
    queue.pop();
    PathState s = path_state::unpack(e.state);
    size_t c = cell(s.x, s.y);
    const PathNode& here = map.nodes[s.dir + 4 * c];
    if (here.valid != 0 && e.cost > here.cost) continue;
    for (uint8_t k = 0; k < 4; ++k) {
      int32_t nx = s.x - vec[k].x;
      int32_t ny = s.y - vec[k].y;
      if (nx < min_x || nx > max_x || ny < min_y || ny > max_y) continue;
      size_t n = cell(nx, ny);
      if (costs[n].valid != 1) continue;
      float next = costs[n].cost + e.cost;
      if (k != s.dir) next += no_turn[c] != 0 ? 1e9f : 2.0f;
      PathNode& node = map.nodes[k + 4 * n];
      bool better = node.valid != 0 ? next < node.cost : next != std::numeric_limits<float>::infinity();
      if (!better) continue;
      node = PathNode{1, e.state, next};
      queue.push({next, path_state::pack(nx, ny, k)});
    }
  }
  return map;
}

}  // namespace tk::test
