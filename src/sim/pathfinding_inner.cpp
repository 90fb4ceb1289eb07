#include "sim/pathfinding_inner.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <limits>
#include <utility>

#include "util/log.h"

namespace tk::pathfinding_inner {
namespace {

// Non-negative float costs as unsigned keys that order the same way.
inline uint32_t cost_key(float cost) {
  uint32_t bits = std::bit_cast<uint32_t>(cost);
  return (bits & 0x80000000u) != 0 ? ~bits : bits | 0x80000000u;
}
inline float key_cost(uint32_t key) {
  return std::bit_cast<float>((key & 0x80000000u) != 0 ? key & 0x7FFFFFFFu : ~key);
}

// The search's queue: a radix heap over the cost keys, which suits Dijkstra
// because no entry pushed is cheaper than the one last popped (costs only
// grow along a route). The entries whose cost equals the last popped one are
// sorted once by packed state and leave largest first; the few pushed at that
// same cost afterwards (a cost so large that adding a cell's cost no longer
// changes it) wait in a small max-heap beside them. A plain binary heap over
// (cost, state) pops in the same order, only slower.
class StateQueue {
 public:
  bool empty() const { return size_ == 0; }

  void push(uint32_t key, uint32_t state) {
    ++size_;
    if (key == last_) {
      late_.push_back(state);
      std::push_heap(late_.begin(), late_.end());
      return;
    }
    buckets_[bucket_of(key)].push_back(entry(key, state));
  }

  // The first entry by (cost, larger state); the queue must not be empty.
  std::pair<uint32_t, uint32_t> pop() {
    if (same_.empty() && late_.empty()) refill();
    --size_;
    if (late_.empty() || (!same_.empty() && same_.back() > late_.front())) {
      uint32_t state = same_.back();
      same_.pop_back();
      return {last_, state};
    }
    std::pop_heap(late_.begin(), late_.end());
    uint32_t state = late_.back();
    late_.pop_back();
    return {last_, state};
  }

 private:
  static uint64_t entry(uint32_t key, uint32_t state) { return uint64_t(key) << 32 | state; }
  // 0 is never used: equal keys stay beside the queue. Bucket b holds keys
  // whose highest bit differing from last_ is bit b - 1.
  size_t bucket_of(uint32_t key) const { return size_t(32 - std::countl_zero(key ^ last_)); }

  // Moves the cheapest bucket's entries down, the cheapest ones into same_.
  void refill() {
    size_t b = 1;
    while (buckets_[b].empty()) ++b;
    std::vector<uint64_t>& from = buckets_[b];
    uint32_t low = std::numeric_limits<uint32_t>::max();
    for (uint64_t e : from) low = std::min(low, uint32_t(e >> 32));
    last_ = low;
    for (uint64_t e : from) {
      uint32_t key = uint32_t(e >> 32);
      if (key == last_) {
        same_.push_back(uint32_t(e));
      } else {
        buckets_[bucket_of(key)].push_back(e);
      }
    }
    from.clear();
    std::sort(same_.begin(), same_.end());
  }

  std::array<std::vector<uint64_t>, 33> buckets_;
  std::vector<uint32_t> same_;  // ascending: the next to leave is at the back
  std::vector<uint32_t> late_;  // max-heap
  uint32_t last_ = 0;
  size_t size_ = 0;
};

}  // namespace

PathMap dijkstra(PathState goal, int32_t min_x, int32_t min_y, int32_t max_x, int32_t max_y,
                 std::vector<CostCell> costs, std::vector<uint8_t> no_turn) {
  PathMap map;
  map.nodes.assign(costs.size() * 4, PathNode{});
  map.min_x = int16_t(min_x);
  map.min_y = int16_t(min_y);
  map.max_x = int16_t(max_x);
  map.max_y = int16_t(max_y);
  map.goal = goal;

  // The box test takes the goal as given: clamped, a goal just past the edge
  // of the packed range would land on the box's last row and be searched from
  // a cell that is not the goal.
  if (goal.x < min_x || goal.x > max_x || goal.y < min_y || goal.y > max_y) {
    TK_LOG("error pathing target out of bounds");
    return map;
  }
  const int32_t gx = std::clamp<int32_t>(goal.x, path_state::coord_min, path_state::coord_max);
  const int32_t gy = std::clamp<int32_t>(goal.y, path_state::coord_min, path_state::coord_max);
  const int64_t width = int64_t(max_x) - min_x + 1;
  const uint64_t cell_count = costs.size();
  auto cell_index = [&](int32_t x, int32_t y) { return uint64_t((int64_t(y) - min_y) * width + (int64_t(x) - min_x)); };

  const uint32_t goal_packed = path_state::pack(gx, gy, goal.dir);
  const uint64_t goal_node = uint64_t(goal.dir & 3u) + 4 * cell_index(gx, gy);
  StateQueue queue;
  if (goal_node < map.nodes.size()) {
    map.nodes[goal_node] = PathNode{1, goal_packed, 0.0f};
    queue.push(cost_key(0.0f), goal_packed);
  }

  // Where a step in direction k comes from: C - vector(k).
  static constexpr std::array<int32_t, 4> from_dx = {0, 0, -1, 1};
  static constexpr std::array<int32_t, 4> from_dy = {1, -1, 0, 0};
  constexpr float inf = std::numeric_limits<float>::infinity();

  PathNode* nodes = map.nodes.data();
  uint64_t processed = 0;
  while (!queue.empty()) {
    auto [key, packed] = queue.pop();
    if (processed > max_processed) {
      TK_LOG("error pathing infinite loop");
      break;
    }
    ++processed;
    const float c = key_cost(key);
    const PathState s = path_state::unpack(packed);
    const uint64_t ci = cell_index(s.x, s.y);
    const PathNode& here = nodes[s.dir + 4 * ci];
    if (here.valid != 0 && c > here.cost) continue;  // outdated entry
    const float turn = (ci < no_turn.size() && no_turn[ci] != 0) ? 1e9f : 2.0f;
    for (uint32_t k = 0; k < 4; ++k) {
      const int32_t nx = s.x + from_dx[k];
      const int32_t ny = s.y + from_dy[k];
      if (nx < min_x || nx > max_x || ny < min_y || ny > max_y) continue;
      const uint64_t ni = cell_index(nx, ny);
      if (ni >= cell_count || costs[ni].valid != 1) continue;
      float next = costs[ni].cost + c;
      if (k != s.dir) next += turn;
      PathNode& node = nodes[k + 4 * ni];
      if (node.valid != 0 ? !(next < node.cost) : next == inf) continue;
      node = PathNode{1, packed, next};
      queue.push(cost_key(next), path_state::pack(nx, ny, k));
    }
  }
  return map;
}

}  // namespace tk::pathfinding_inner
