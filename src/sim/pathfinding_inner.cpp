// The path search: Dijkstra outward from the goal over (cell, direction)
// states, by one of two searches that give the same maps: the level search
// for grids that suit it (see suits_levels), the plain search for any other.
//
// Sections (search for "[SECTION] <name>"):
//   Steps and cost keys   where a step comes from; float costs as ordered keys
//   Radix buckets         the bucketed queue over cost keys both searches use
//   The plain search      a radix-heap queue, exact (cost, state) order; any grid
//   The level search      a padded grid of one cache line a cell, worked through
//                         one cost level at a time, four nodes weighed side by side
//   Entry points          dijkstra: the box test and the choice of search
//
// Costs: the level search runs some 7 times faster than a plain binary-heap
// Dijkstra, about 10 ms for a 300x300-cell map (bench_path_search, figures in
// the README); its grid holds 64 bytes a cell while it runs.
#include "sim/pathfinding_inner.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <limits>
#include <utility>

#include "lib/lib.h"
#include "util/log.h"

namespace tk::pathfinding_inner {
namespace {

// ---------------------------------------------------------------------------
// [SECTION] Steps and cost keys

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

// ---------------------------------------------------------------------------
// [SECTION] Radix buckets

// The buckets of a radix heap over 32-bit cost keys, shared by both queues.
// Bucket b (1 to 32) holds keys whose highest bit differing from `last` is
// bit b - 1; bucket 0, keys equal to `last`, is the owner's to use. Each
// bucket keeps its lowest key as entries arrive, so draining one reads it once.
struct RadixBuckets {
  std::array<std::vector<uint64_t>, 33> buckets;
  std::array<uint32_t, 33> lowest = filled_max();
  uint32_t last = 0;

  static std::array<uint32_t, 33> filled_max() {
    std::array<uint32_t, 33> a;
    a.fill(std::numeric_limits<uint32_t>::max());
    return a;
  }
  size_t bucket_of(uint32_t key) const { return size_t(32 - std::countl_zero(key ^ last)); }

  __attribute__((always_inline)) void push(uint32_t key, uint64_t entry) {
    const size_t b = bucket_of(key);
    buckets[b].push_back(entry);
    lowest[b] = std::min(lowest[b], key);
  }

  // Empties the cheapest non-empty bucket above 0: its lowest key becomes
  // `last`, the entries at that key go to `take`, the rest move down to the
  // buckets they now belong in. Some bucket above 0 must hold an entry.
  template <class Take>
  void drain_cheapest(Take take) {
    size_t b = 1;
    while (buckets[b].empty()) ++b;
    advance(lowest[b], take);
  }

  // Makes `key` the new `last`; no entry may be cheaper. The entries at that
  // key go to `take`. Only the bucket `key` itself falls in can hold entries
  // whose bucket changes, and they all move down.
  template <class Take>
  void advance(uint32_t key, Take take) {
    const size_t b = bucket_of(key);
    last = key;
    if (b == 0) return;
    std::vector<uint64_t>& from = buckets[b];
    lowest[b] = std::numeric_limits<uint32_t>::max();
    for (uint64_t e : from) {
      const uint32_t k = uint32_t(e >> 32);
      if (k == key) {
        take(e);
      } else {
        push(k, e);
      }
    }
    from.clear();
  }
};

// ---------------------------------------------------------------------------
// [SECTION] The plain search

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
    if (key == buckets_.last) {
      late_.push_back(state);
      std::push_heap(late_.begin(), late_.end());
      return;
    }
    buckets_.push(key, uint64_t(key) << 32 | state);
  }

  // The first entry by (cost, larger state); the queue must not be empty.
  std::pair<uint32_t, uint32_t> pop() {
    if (same_.empty() && late_.empty()) refill();
    --size_;
    if (late_.empty() || (!same_.empty() && same_.back() > late_.front())) {
      uint32_t state = same_.back();
      same_.pop_back();
      return {buckets_.last, state};
    }
    std::pop_heap(late_.begin(), late_.end());
    uint32_t state = late_.back();
    late_.pop_back();
    return {buckets_.last, state};
  }

 private:
  // Moves the cheapest bucket's entries down, the cheapest ones into same_.
  void refill() {
    buckets_.drain_cheapest([this](uint64_t e) { same_.push_back(uint32_t(e)); });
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

  RadixBuckets buckets_;
  std::vector<uint32_t> same_;  // ascending: the next to leave is at the back
  std::vector<uint32_t> late_;  // max-heap
  std::vector<uint32_t> spare_;  // scratch for sorting same_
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

// ---------------------------------------------------------------------------
// [SECTION] The level search

// A request small enough to be searched cannot reach the processed-entry
// limit in the level search.
static_assert(16 * uint64_t(pathfinding::max_box_cells) + 1 <= max_processed + 1);

// Whether the grid suits search_levels: one cell per box cell, the box inside
// the packed range (so a packed state reads back as the cell it names), no
// cell cost that is NaN or negative (so an unusable cell can stand as an
// infinitely dear one and "no route yet" as an infinite cost), and few enough
// cells that the search cannot reach the processed-entry limit. Each state is
// expanded at most once and each expansion pushes at most four entries, each
// to one of the four states of a neighbouring cell, so no state is pushed more
// than four times and the queue sees at most 16 entries per cell plus the goal.
bool suits_levels(int32_t min_x, int32_t min_y, int32_t max_x, int32_t max_y, const std::vector<CostCell>& costs,
                  const std::vector<uint8_t>& no_turn) {
  if (min_x < path_state::coord_min || max_x > path_state::coord_max) return false;
  if (min_y < path_state::coord_min || max_y > path_state::coord_max) return false;
  const uint64_t cells = uint64_t(int64_t(max_x) - min_x + 1) * uint64_t(int64_t(max_y) - min_y + 1);
  if (costs.size() != cells || no_turn.size() != cells) return false;
  if (16 * cells + 1 > max_processed + 1) return false;
  for (const CostCell& cell : costs) {
    if (cell.valid == 1 && !(cell.cost >= 0.0f)) return false;
  }
  return true;
}

inline constexpr size_t line_bytes = 64;

// Four lanes side by side, for the four nodes of a cell.
using Floats4 = float __attribute__((vector_size(16)));
using Ints4 = int32_t __attribute__((vector_size(16)));

// The queue of search_levels: hands out one cost level at a time, its
// entries grouped by direction. Entries are padded cell * 4 + direction.
//
// Most pushes land a whole step or two above the level being worked on (open
// ground, with or without a turn), so while every cost is a whole number
// below 2^24 the next ring_size whole costs have slots of their own, one list
// per direction, and only dearer entries go through a radix heap over the
// cost keys. Bucket 0 of the heap holds entries pushed at the level being
// worked on, which only a push whose added cost is absorbed by the float sum
// makes; the ring is never open then.
class LevelQueue {
 public:
  using ByDir = std::array<std::vector<uint32_t>, 4>;

  bool empty() const { return ring_count_ == 0 && radix_count_ == 0 && buckets_.buckets[0].empty(); }

  void push(uint32_t key, uint32_t node) {
    if (key < ring_end_) {
      const uint32_t slot = uint32_t(key_cost(key)) % ring_size;
      ring_[slot][node & 3u].push_back(node);
      ++ring_count_;
      return;
    }
    radix_count_ += key != buckets_.last ? 1 : 0;
    buckets_.push(key, uint64_t(key) << 32 | node);
  }

  // Opens the ring above the level just taken, of cost `level`: from now on
  // until the next level, pushes below level + ring_size go to its slots.
  // Every cost pushed must then be a whole number.
  void open_ring(float level) {
    ring_end_ = level < ring_limit ? cost_key(level + float(ring_size)) : 0;
  }
  void close_ring() { ring_end_ = 0; }

  // Entries pushed at the current level since the last call.
  std::vector<uint64_t>& same_level() { return buckets_.buckets[0]; }
  void took_same_level() { buckets_.buckets[0].clear(); }

  // Empties the queue for a new search, keeping the lists' memory.
  void reset() {
    for (std::vector<uint64_t>& bucket : buckets_.buckets) bucket.clear();
    buckets_.lowest = RadixBuckets::filled_max();
    buckets_.last = 0;
    for (ByDir& slot : ring_) {
      for (std::vector<uint32_t>& list : slot) list.clear();
    }
    ring_count_ = 0;
    radix_count_ = 0;
    ring_end_ = 0;
  }

  // Moves every entry of the next cheapest cost into by_dir[direction] and
  // returns that cost's key. The queue must not be empty, by_dir must be
  // empty, and the entries pushed at the previous level must have been taken.
  uint32_t next_level(ByDir& by_dir) {
    uint32_t key = std::numeric_limits<uint32_t>::max();
    uint32_t ring_key = key;
    uint32_t slot = 0;
    if (ring_count_ != 0) {
      // The ring holds costs above the last level taken, less than
      // ring_size above it; that level is a whole number below 2^24.
      const float last = key_cost(buckets_.last);
      const uint32_t at = uint32_t(last) % ring_size;
      uint32_t steps = 1;
      while (slot_empty((at + steps) % ring_size)) ++steps;
      slot = (at + steps) % ring_size;
      ring_key = key = cost_key(last + float(steps));
    }
    if (radix_count_ != 0) {
      size_t b = 1;
      while (buckets_.buckets[b].empty()) ++b;
      key = std::min(key, buckets_.lowest[b]);
    }
    if (ring_key == key) {
      std::swap(by_dir, ring_[slot]);
      for (const std::vector<uint32_t>& list : by_dir) ring_count_ -= list.size();
    }
    // The heap's entries stay bucketed against the level being worked on.
    buckets_.advance(key, [&](uint64_t e) {
      by_dir[e & 3u].push_back(uint32_t(e));
      --radix_count_;
    });
    return key;
  }

 private:
  static constexpr uint32_t ring_size = 16;
  // Above this, level + ring_size may no longer be a whole float.
  static constexpr float ring_limit = 16777216.0f - 2 * ring_size;

  bool slot_empty(uint32_t slot) const {
    const ByDir& lists = ring_[slot];
    return lists[0].empty() && lists[1].empty() && lists[2].empty() && lists[3].empty();
  }

  RadixBuckets buckets_;
  std::array<ByDir, ring_size> ring_;
  size_t ring_count_ = 0;
  size_t radix_count_ = 0;
  uint32_t ring_end_ = 0;  // keys below it go to the ring
};

// One cell of search_levels' grid: the four nodes whose step lands on it,
// on a cache line of its own.
struct alignas(line_bytes) Cell {
  Floats4 best;  // node k: the best cost found
  Floats4 step;  // node k: what standing on its cell before a step costs
  float turn;    // what turning on this cell costs
  std::array<uint8_t, 4> from;     // node k: the direction its route takes from here
  std::array<uint32_t, 6> unused;  // to a whole cache line
};
static_assert(sizeof(Cell) == line_bytes);

}  // namespace

// The queue's lists, kept from one search to the next.
struct SearchBuffers::Lists {
  LevelQueue queue;
};

SearchBuffers::SearchBuffers() : lists_(std::make_unique<Lists>()) {}
SearchBuffers::~SearchBuffers() = default;
SearchBuffers::SearchBuffers(SearchBuffers&&) noexcept = default;
SearchBuffers& SearchBuffers::operator=(SearchBuffers&&) noexcept = default;

namespace {

// The search on a layout built for it: the cells in a grid with a one-cell
// border of unusable cells (so neighbours need no edge tests). Each cell C
// holds the four nodes whose step lands on it, node k being (C - vector(k),
// k): their best costs, where each came from and the step cost of the cell
// each stands on, with C's own turn cost. A popped state (C, d) then reads
// and writes C's record alone, one cache line. The map's nodes are written
// once at the end.
//
// Outdated entries need no test: one is only ever popped after its state was
// expanded at its lower cost, and as float sums grow with c, expanding it
// again at a higher cost improves no node.
//
// The queue's order is kept without sorting. Costs only grow along a route,
// so the queue is worked through one cost level at a time. Within a level,
// a node can only be reached from the four states of one cell (the cell its
// step leads to), so the order between cells does not change any node; among
// one cell's states the queue takes the larger direction first, and taking
// the level's states by direction, largest first, does the same. That holds
// while no entry is pushed at the level's own cost, which needs a cell cost
// that the level's cost absorbs (a zero cost, or costs beyond 2^24 where
// adding 1 is lost to rounding); levels where that can happen are checked
// first, and those where it will are taken in the queue's exact order
// instead: larger packed state first, pushes at the level joining in.
// Entries left outdated by a different order improve nothing (see above)
// and cannot reach the processed-entry limit (see suits_levels), so the maps
// are the same as the queue's.
void search_levels(PathMap& map, int32_t min_x, int32_t min_y, int32_t max_x, int32_t max_y,
                   const std::vector<CostCell>& costs, const std::vector<uint8_t>& no_turn,
                   SearchBuffers::Lists& buffers) {
  constexpr float inf = std::numeric_limits<float>::infinity();
  const int64_t width = int64_t(max_x) - min_x + 1;
  const int64_t height = int64_t(max_y) - min_y + 1;
  const int64_t pw = width + 2;
  const int64_t padded = pw * (height + 2);

  // The node list before the grid, which is made for each search and freed
  // first: with the memory given back in that order the allocator keeps
  // reusing it instead of taking fresh pages from the system each time.
  std::vector<PathNode>& nodes = map.nodes;
  nodes.reserve(size_t(4 * width * height));
  // Each cell's record written once, in order.
  auto step_at = [&](int64_t x, int64_t y) {
    if (x < 0 || x >= width || y < 0 || y >= height) return inf;
    const CostCell& cell = costs[size_t(y * width + x)];
    return cell.valid == 1 ? cell.cost : inf;
  };
  float min_step = inf;
  bool whole_steps = true;  // then every cost is a whole number (turns cost 2 or 1e9)
  std::vector<Cell> grid;
  grid.reserve(size_t(padded));
  for (int64_t y = -1; y <= height; ++y) {
    for (int64_t x = -1; x <= width; ++x) {
      const bool inside = x >= 0 && x < width && y >= 0 && y < height;
      const bool icy = inside && no_turn[size_t(y * width + x)] != 0;
      // Node k stands on C - vector(k).
      grid.push_back(Cell{Floats4{inf, inf, inf, inf},
                          Floats4{step_at(x, y + 1), step_at(x, y - 1), step_at(x - 1, y), step_at(x + 1, y)},
                          icy ? 1e9f : 2.0f,
                          {0, 0, 0, 0},
                          {}});
      const float step = step_at(x, y);
      min_step = std::min(min_step, step);
      // Floats from 2^24 up are whole.
      whole_steps = whole_steps && (!(step < 16777216.0f) || float(int32_t(step)) == step);
    }
  }
  // Where a step in direction k comes from: C - vector(k), as a padded offset.
  const std::array<int64_t, 4> pad_off = {pw, -pw, -1, 1};
  Cell* const cells = grid.data();

  const PathState goal = map.goal;
  const uint32_t goal_packed = path_state::pack(goal.x, goal.y, goal.dir);
  const int64_t goal_pad = (int64_t(goal.y) - min_y + 1) * pw + (int64_t(goal.x) - min_x + 1);
  cells[goal_pad - pad_off[goal.dir & 3u]].best[goal.dir & 3u] = 0.0f;
  LevelQueue& queue = buffers.queue;
  queue.reset();
  queue.push(cost_key(0.0f), uint32_t(goal_pad * 4 + (goal.dir & 3u)));

  // The four nodes are weighed side by side, without branches, and only the
  // improved ones pushed.
  const Ints4 lanes = {0, 1, 2, 3};
  // What expanding a cell adds to its own entry to give node k's entry:
  // node k stands on C - vector(k), pad_off[k] cells away, facing k, and an
  // entry is its padded cell * 4 + its direction.
  const Ints4 node_off = {int32_t(4 * pad_off[0] + 0), int32_t(4 * pad_off[1] + 1), int32_t(4 * pad_off[2] + 2),
                          int32_t(4 * pad_off[3] + 3)};
  auto expand = [cells, lanes, node_off, &queue](uint32_t node, float c) __attribute__((always_inline)) {
    const uint32_t dir = node & 3u;
    Cell& here = cells[node >> 2];
    const Floats4 turn = lanes == int32_t(dir) ? Floats4{} : Floats4{} + here.turn;
    const Floats4 next = (here.step + c) + turn;
    const Ints4 better = next < here.best;
    here.best = better ? next : here.best;
    // cost_key of non-negative costs.
    const Ints4 keys = std::bit_cast<Ints4>(next) | int32_t(0x80000000u);
    const Ints4 ids = int32_t(node & ~3u) + node_off;
    uint32_t improved = uint32_t(better[0] & 1) | uint32_t(better[1] & 2) | uint32_t(better[2] & 4) |
                        uint32_t(better[3] & 8);
    while (improved != 0) {
      const uint32_t k = uint32_t(std::countr_zero(improved));
      improved &= improved - 1;
      here.from[k] = uint8_t(dir);
      // Its record is read when the entry leaves the queue, mostly a level
      // or two from now; fetched now, it waits in the cache.
      __builtin_prefetch(&cells[uint32_t(ids[k]) >> 2], 1);
      queue.push(uint32_t(keys[k]), uint32_t(ids[k]));
    }
  };

  // The packed state of a queue entry, for the levels taken in exact order.
  const uint32_t row_cells = uint32_t(pw);
  auto packed_of = [row_cells, min_x, min_y](uint32_t node) {
    const uint32_t pc = node >> 2;
    const int32_t x = int32_t(pc % row_cells) - 1 + min_x;
    const int32_t y = int32_t(pc / row_cells) - 1 + min_y;
    return uint64_t(path_state::pack(x, y, node & 3u)) << 32 | node;
  };

  // A level's cells lie scattered over the map; their records are fetched a
  // few states ahead so the loads overlap.
  constexpr size_t ahead = 8;
  // Whether expanding the level's entries will push one at the level's own
  // cost: some node an entry weighs would come to exactly c while it holds
  // more. Nodes only get cheaper, and never below c during the level, so
  // asking before the level starts gives the answer.
  auto pushes_at_level = [cells, lanes](const LevelQueue::ByDir& lists, float c) {
    for (const std::vector<uint32_t>& list : lists) {
      for (uint32_t node : list) {
        const Cell& here = cells[node >> 2];
        const Floats4 turn = lanes == int32_t(node & 3u) ? Floats4{} : Floats4{} + here.turn;
        const Ints4 at_level = ((here.step + c) + turn == c) & (here.best > c);
        if ((at_level[0] | at_level[1] | at_level[2] | at_level[3]) != 0) return true;
      }
    }
    return false;
  };

  LevelQueue::ByDir by_dir;
  std::vector<uint64_t> ordered;  // (packed state, entry), the next to leave at the back
  std::vector<uint64_t> late;     // the same for entries pushed at the level, a max-heap
  while (!queue.empty()) {
    const float c = key_cost(queue.next_level(by_dir));
    const bool growing = c + min_step > c;
    if (growing || !pushes_at_level(by_dir, c)) {
      if (growing && whole_steps) {
        queue.open_ring(c);
      } else {
        queue.close_ring();
      }
      for (uint32_t d = 4; d-- > 0;) {
        const std::vector<uint32_t>& list = by_dir[d];
        const size_t n = list.size();
        for (size_t i = 0; i < n; ++i) {
          if (i + ahead < n) __builtin_prefetch(&cells[list[i + ahead] >> 2], 1);
          expand(list[i], c);
        }
        by_dir[d].clear();
      }
      TK_ASSERT(queue.same_level().empty(), "the path search pushed an entry at the level it was told would have none");
      continue;
    }
    queue.close_ring();
    ordered.clear();
    for (std::vector<uint32_t>& list : by_dir) {
      for (uint32_t node : list) {
        __builtin_prefetch(&cells[node >> 2], 1);
        ordered.push_back(packed_of(node));
      }
      list.clear();
    }
    std::sort(ordered.begin(), ordered.end());
    late.clear();
    while (!ordered.empty() || !late.empty()) {
      if (ordered.size() > ahead) __builtin_prefetch(&cells[uint32_t(ordered[ordered.size() - 1 - ahead]) >> 2], 1);
      uint32_t node;
      if (late.empty() || (!ordered.empty() && ordered.back() > late.front())) {
        node = uint32_t(ordered.back());
        ordered.pop_back();
      } else {
        std::pop_heap(late.begin(), late.end());
        node = uint32_t(late.back());
        late.pop_back();
      }
      expand(node, c);
      for (uint64_t e : queue.same_level()) {
        late.push_back(packed_of(uint32_t(e)));
        std::push_heap(late.begin(), late.end());
      }
      queue.took_same_level();
    }
  }

  // Node k of a cell is kept by the cell its step leads to. The node list is
  // written here once, row by row.
  for (int64_t y = 0; y < height; ++y) {
    const Cell* row = cells + (y + 1) * pw + 1;
    const int32_t cy = int32_t(y) + min_y;
    for (int64_t x = 0; x < width; ++x) {
      const int32_t cx = int32_t(x) + min_x;
      for (uint32_t k = 0; k < 4; ++k) {
        const Cell& to = row[x - pad_off[k]];
        const bool found = to.best[k] != inf;
        nodes.push_back(found ? PathNode{1, path_state::pack(cx - from_dx[k], cy - from_dy[k], to.from[k]), to.best[k]}
                              : PathNode{});
      }
    }
  }
  nodes[(goal.dir & 3u) + 4 * ((int64_t(goal.y) - min_y) * width + (int64_t(goal.x) - min_x))] =
      PathNode{1, goal_packed, 0.0f};
}

}  // namespace

// ---------------------------------------------------------------------------
// [SECTION] Entry points

PathMap dijkstra(PathState goal, int32_t min_x, int32_t min_y, int32_t max_x, int32_t max_y,
                 std::vector<CostCell> costs, std::vector<uint8_t> no_turn) {
  SearchBuffers buffers;
  return dijkstra(goal, min_x, min_y, max_x, max_y, std::move(costs), std::move(no_turn), buffers);
}

PathMap dijkstra(PathState goal, int32_t min_x, int32_t min_y, int32_t max_x, int32_t max_y,
                 std::vector<CostCell> costs, std::vector<uint8_t> no_turn, SearchBuffers& buffers) {
  PathMap map;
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
    map.nodes.assign(costs.size() * 4, PathNode{});
    return map;
  }
  if (suits_levels(min_x, min_y, max_x, max_y, costs, no_turn)) {
    // Writes every node itself.
    search_levels(map, min_x, min_y, max_x, max_y, costs, no_turn, *buffers.lists_);
  } else {
    map.nodes.assign(costs.size() * 4, PathNode{});
    search_plain(map, min_x, min_y, max_x, max_y, costs, no_turn);
  }
  return map;
}

}  // namespace tk::pathfinding_inner
