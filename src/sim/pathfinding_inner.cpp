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

// Where a step in direction k comes from: C - vector(k). The search runs from
// the goal backwards, so each popped state is reached from these cells.
constexpr std::array<int32_t, 4> from_dx = {0, 0, -1, 1};
constexpr std::array<int32_t, 4> from_dy = {1, -1, 0, 0};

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
    const size_t b = bucket_of(key);
    buckets_[b].push_back(entry(key, state));
    lowest_[b] = std::min(lowest_[b], key);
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
  static std::array<uint32_t, 33> filled_max() {
    std::array<uint32_t, 33> a;
    a.fill(std::numeric_limits<uint32_t>::max());
    return a;
  }
  static uint64_t entry(uint32_t key, uint32_t state) { return uint64_t(key) << 32 | state; }
  // 0 is never used: equal keys stay beside the queue. Bucket b holds keys
  // whose highest bit differing from last_ is bit b - 1.
  size_t bucket_of(uint32_t key) const { return size_t(32 - std::countl_zero(key ^ last_)); }

  // Moves the cheapest bucket's entries down, the cheapest ones into same_.
  // Each bucket keeps its lowest key as entries arrive, so the bucket is read
  // once.
  void refill() {
    size_t b = 1;
    while (buckets_[b].empty()) ++b;
    std::vector<uint64_t>& from = buckets_[b];
    last_ = lowest_[b];
    lowest_[b] = std::numeric_limits<uint32_t>::max();
    for (uint64_t e : from) {
      const uint32_t key = uint32_t(e >> 32);
      if (key == last_) {
        same_.push_back(uint32_t(e));
      } else {
        const size_t to = bucket_of(key);
        buckets_[to].push_back(e);
        lowest_[to] = std::min(lowest_[to], key);
      }
    }
    from.clear();
    sort_states(same_, spare_);
  }

  // Ascending. Wide ties (a wavefront over open ground) are common and
  // comparison sorts spend most of their time mispredicting on them, so
  // larger groups go through four byte-wide counting passes instead.
  static void sort_states(std::vector<uint32_t>& v, std::vector<uint32_t>& spare) {
    const size_t n = v.size();
    if (n < 96) {
      std::sort(v.begin(), v.end());
      return;
    }
    std::array<std::array<uint32_t, 256>, 4> counts{};
    for (uint32_t x : v) {
      ++counts[0][x & 0xFFu];
      ++counts[1][(x >> 8) & 0xFFu];
      ++counts[2][(x >> 16) & 0xFFu];
      ++counts[3][x >> 24];
    }
    spare.resize(n);
    for (uint32_t pass = 0; pass < 4; ++pass) {
      std::array<uint32_t, 256>& c = counts[pass];
      const uint32_t shift = 8 * pass;
      if (c[(v[0] >> shift) & 0xFFu] == n) continue;  // every entry shares this byte
      uint32_t at = 0;
      for (uint32_t& slot : c) {
        const uint32_t here = slot;
        slot = at;
        at += here;
      }
      for (uint32_t x : v) spare[c[(x >> shift) & 0xFFu]++] = x;
      v.swap(spare);
    }
  }

  std::array<std::vector<uint64_t>, 33> buckets_;
  std::array<uint32_t, 33> lowest_ = filled_max();
  std::vector<uint32_t> same_;  // ascending: the next to leave is at the back
  std::vector<uint32_t> late_;  // max-heap
  std::vector<uint32_t> spare_;  // scratch for sorting same_
  uint32_t last_ = 0;
  size_t size_ = 0;
};

// The search over any grid, reading cells through the box's own index. Kept
// for grids whose length does not match their box or that lie partly outside
// the packed range, where the fast layout below cannot stand in for it.
void search_plain(PathMap& map, int32_t min_x, int32_t min_y, int32_t max_x, int32_t max_y,
                  const std::vector<CostCell>& costs, const std::vector<uint8_t>& no_turn) {
  const PathState goal = map.goal;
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
}

// Whether the grid suits search_fast: one cell per box cell, the box inside
// the packed range (so a packed state reads back as the cell it names), and
// no cell cost that is NaN or negative, so an unusable cell can stand as an
// infinitely dear one and "no route yet" as an infinite cost.
bool suits_fast(int32_t min_x, int32_t min_y, int32_t max_x, int32_t max_y, const std::vector<CostCell>& costs,
                const std::vector<uint8_t>& no_turn) {
  if (min_x < path_state::coord_min || max_x > path_state::coord_max) return false;
  if (min_y < path_state::coord_min || max_y > path_state::coord_max) return false;
  const uint64_t cells = uint64_t(int64_t(max_x) - min_x + 1) * uint64_t(int64_t(max_y) - min_y + 1);
  if (costs.size() != cells || no_turn.size() != cells) return false;
  for (const CostCell& cell : costs) {
    if (cell.valid == 1 && !(cell.cost >= 0.0f)) return false;
  }
  return true;
}

// The same search on a layout built for it: the cells in a grid with a
// one-cell border of unusable cells (so neighbours need no edge tests), each
// holding its step cost (+infinity where a mover may not stand) beside its
// turn cost and the best cost found for its four states, so a step's
// reads land on one cache line.
// With no NaN about, "no route yet" is an infinite best cost, and an
// unusable or infinitely dear cell never beats it: the same decisions as the
// plain search, in the same order.
void search_fast(PathMap& map, int32_t min_x, int32_t min_y, int32_t max_x, int32_t max_y,
                 const std::vector<CostCell>& costs, const std::vector<uint8_t>& no_turn) {
  constexpr float inf = std::numeric_limits<float>::infinity();
  const int64_t width = int64_t(max_x) - min_x + 1;
  const int64_t height = int64_t(max_y) - min_y + 1;
  const int64_t pw = width + 2;
  const int64_t padded = pw * (height + 2);

  struct alignas(32) Cell {
    float step = inf;  // what standing here before a step costs
    float turn = 2.0f;
    std::array<float, 4> best = {inf, inf, inf, inf};  // by direction
  };
  std::vector<Cell> grid(size_t(padded), Cell{});
  for (int64_t y = 0; y < height; ++y) {
    const CostCell* row = costs.data() + y * width;
    const uint8_t* flags = no_turn.data() + y * width;
    Cell* out = grid.data() + (y + 1) * pw + 1;
    for (int64_t x = 0; x < width; ++x) {
      out[x].step = row[x].valid == 1 ? row[x].cost : inf;
      out[x].turn = flags[x] != 0 ? 1e9f : 2.0f;
    }
  }

  // Packed fields read back relative to the box's corner; the box lies in the
  // packed range, so the 15-bit difference is the offset itself.
  const uint32_t fx0 = uint32_t(min_x) & 0x7FFFu;
  const uint32_t fy0 = uint32_t(min_y) & 0x7FFFu;

  const PathState goal = map.goal;
  const uint32_t goal_packed = path_state::pack(goal.x, goal.y, goal.dir);
  const int64_t goal_cell = (int64_t(goal.y) - min_y) * width + (int64_t(goal.x) - min_x);
  const int64_t goal_pad = (int64_t(goal.y) - min_y + 1) * pw + (int64_t(goal.x) - min_x + 1);
  PathNode* nodes = map.nodes.data();
  Cell* const cells = grid.data();
  nodes[(goal.dir & 3u) + 4 * goal_cell] = PathNode{1, goal_packed, 0.0f};
  cells[goal_pad].best[goal.dir & 3u] = 0.0f;
  StateQueue queue;
  queue.push(cost_key(0.0f), goal_packed);

  // Where a step in direction k comes from: C - vector(k), as padded and
  // plain cell offsets and as a change to the packed fields.
  const std::array<int64_t, 4> pad_off = {pw, -pw, -1, 1};
  const std::array<int64_t, 4> cell_off = {width, -width, -1, 1};

  uint64_t processed = 0;
  while (!queue.empty()) {
    auto [key, packed] = queue.pop();
    if (processed > max_processed) {
      TK_LOG("error pathing infinite loop");
      break;
    }
    ++processed;
    const float c = key_cost(key);
    const uint32_t dir = packed & 3u;
    const int64_t ox = int64_t(((packed >> 17) - fx0) & 0x7FFFu);
    const int64_t oy = int64_t(((packed >> 2) - fy0) & 0x7FFFu);
    const int64_t pc = (oy + 1) * pw + ox + 1;
    if (c > cells[pc].best[dir]) continue;  // outdated entry
    const int64_t ci = oy * width + ox;
    const float turn = cells[pc].turn;
    const int32_t x = int32_t(ox) + min_x;
    const int32_t y = int32_t(oy) + min_y;
    for (uint32_t k = 0; k < 4; ++k) {
      const int64_t pn = pc + pad_off[k];
      Cell& to = cells[pn];
      float next = to.step + c;
      if (next == inf) continue;
      if (k != dir) next += turn;
      float& b = to.best[k];
      if (!(next < b)) continue;
      b = next;
      nodes[k + 4 * (ci + cell_off[k])] = PathNode{1, packed, next};
      queue.push(cost_key(next), path_state::pack(x + from_dx[k], y + from_dy[k], k));
    }
  }
}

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
  if (suits_fast(min_x, min_y, max_x, max_y, costs, no_turn)) {
    search_fast(map, min_x, min_y, max_x, max_y, costs, no_turn);
  } else {
    search_plain(map, min_x, min_y, max_x, max_y, costs, no_turn);
  }
  return map;
}

}  // namespace tk::pathfinding_inner
