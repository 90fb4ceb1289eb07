// Path search: the records the path worker moves between the main thread and
// its own thread, the search it runs, and the two queries the movers read the
// maps through.
//
// Sections: [States] [Requests and maps] [Queries] [Search] [Building requests]
//
// A map holds, for every state (a mover standing on a cell, about to leave it
// in one direction), the cheapest cost to the goal and the next state on that
// route. The search runs outward from the goal over (cell, direction) states,
// so one search answers every start at once; three searches (Walk, Chop, Fly)
// make one request's maps. The Mine slot stays empty: miners keep their start
// direction.
#pragma once

#include <array>
#include <compare>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "content/enemy.h"
#include "content/relic.h"
#include "core/ivec2.h"
#include "state/entity.h"
#include "state/hand.h"
#include "state/world.h"

namespace tk {

struct Level;

// [States]
// A mover on cell (x, y) that will leave it towards (x, y) + vector(dir); dir
// is a Dir index: 0 up, 1 down, 2 right, 3 left.
struct PathState {
  int16_t x = 0;
  int16_t y = 0;
  uint8_t dir = 0;
  friend bool operator==(const PathState&, const PathState&) = default;
};

namespace path_state {

// Coordinates of packed states are 15-bit two's complement.
inline constexpr int32_t coord_min = -16384;
inline constexpr int32_t coord_max = 16383;

// dir in bits 0-1, y in bits 2-16, x in bits 17-31.
constexpr uint32_t pack(int32_t x, int32_t y, uint32_t dir) {
  return (uint32_t(x) & 0x7FFFu) << 17 | (uint32_t(y) & 0x7FFFu) << 2 | (dir & 3u);
}
constexpr uint32_t pack(PathState s) { return pack(s.x, s.y, s.dir); }

// Reads a 15-bit field back with its sign.
constexpr int32_t sign_extend15(uint32_t v) { return int32_t(v << 17) >> 17; }

constexpr PathState unpack(uint32_t p) {
  return PathState{int16_t(sign_extend15(p >> 17)), int16_t(sign_extend15((p >> 2) & 0x7FFFu)), uint8_t(p & 3u)};
}

}  // namespace path_state

// [Requests and maps]
// One cell of a cost grid: whether a mover may stand on it, and what standing
// on it before a step costs.
struct CostCell {
  uint32_t valid = 0;
  float cost = 0.0f;
  friend bool operator==(const CostCell&, const CostCell&) = default;
};

// Grids hold one entry per cell of the inclusive box, row by row:
// index = (y - min_y) * (max_x - min_x + 1) + (x - min_x). A request whose box
// is too large to search is sent with empty grids and answered with empty maps.
struct PathRequest {
  std::vector<CostCell> walk_costs;
  std::vector<CostCell> chop_costs;
  std::vector<CostCell> fly_costs;
  std::vector<uint8_t> no_turn;  // 1: a turn on this cell costs 1e9 instead of 2
  int32_t min_x = 0;
  int32_t min_y = 0;
  int32_t max_x = 0;
  int32_t max_y = 0;
  PathState goal;
  uint64_t number = 0;
};

struct PathNode {
  uint32_t valid = 0;        // 0: no route known
  uint32_t predecessor = 0;  // packed next state on the route; the goal holds itself
  float cost = 0.0f;         // of the cheapest route from this state to the goal
  friend bool operator==(const PathNode&, const PathNode&) = default;
};

struct PathMap {
  std::vector<PathNode> nodes;  // four per cell: index = dir + 4 * cell index
  int16_t min_x = 0;
  int16_t min_y = 0;
  int16_t max_x = 0;
  int16_t max_y = 0;
  PathState goal;
  friend bool operator==(const PathMap&, const PathMap&) = default;

  // [Queries]
  // The state after `s` on its cheapest route; none at the goal, off the box
  // or where no route is known.
  std::optional<PathState> next_step(PathState s) const;
  // Orders two states by their route cost (+infinity where none is known).
  std::partial_ordering compare_directions(PathState a, PathState b) const;
  // The route cost of a state; +infinity off the box or without a route.
  float state_cost(PathState s) const;
};

inline constexpr size_t pathing_count = 4;

struct PathMaps {
  std::array<PathMap, pathing_count> maps;  // indexed by Pathing: Walk, Chop, Mine, Fly
  uint64_t number = 0;                      // the request this answers
  const PathMap& map(Pathing p) const { return maps[size_t(p)]; }
};

namespace pathfinding {

// The largest box a request may cover: 100 × 100 chunks (500 × 500 cells); a
// larger one is sent without grids and answered with empty maps, so a file
// with far-flung chunks cannot stall the raid's start on a search of millions
// of cells. Play never leaves it: the map grows by one chunk per wave group,
// landing close to the home as a rough disc, and no chunk lands where it would
// widen the map past this box (sim/landing_place). With the three relics that
// add a group each day and the one that doubles every group, the disc reaches
// the box's edge around day 95; from then on the map only fills the box.
// A request at this size takes about a tenth of a second.
inline constexpr int64_t max_box_cells = int64_t(500) * 500;

// The direction a mover of class `p` on (x, y) should take: the cheapest of the
// four, ties to the lower index (up, down, right, left); (0, -1) when no
// direction has a route. Always a unit vector.
IVec2 best_direction(const PathMaps& maps, int32_t x, int32_t y, Pathing p);

// [Search]
// The worker's computation: Walk, Chop and Fly maps for the request, the Mine
// slot empty, stamped with the request's number.
PathMaps compute_path_maps(PathRequest request);

// [Building requests]
struct PathBox {
  int32_t min_x = 0;
  int32_t min_y = 0;
  int32_t max_x = 0;
  int32_t max_y = 0;
  int64_t width() const { return int64_t(max_x) - min_x + 1; }
  int64_t height() const { return int64_t(max_y) - min_y + 1; }
  int64_t cell_count() const { return width() * height(); }
  bool contains(int32_t x, int32_t y) const { return x >= min_x && x <= max_x && y >= min_y && y <= max_y; }
  size_t index(int32_t x, int32_t y) const { return size_t((int64_t(y) - min_y) * width() + (int64_t(x) - min_x)); }
};

// The smallest box of cells holding every chunk ((0,0)-(4,4) for an empty world).
PathBox world_box(const World& world);
// The cell below the first garden shed in world order, facing up; (2, 3)
// without a shed.
PathState goal_state(const World& world);

// Every cell of the box invalid, then every cell of every chunk valid at cost
// 1 with its no-turn flag set on ice.
void fill_base_costs(const World& world, const PathBox& box, std::vector<uint8_t>& no_turn,
                     std::vector<CostCell>& grid);

// A held entity and the cell it would land on.
using HeldAt = std::pair<Entity, IVec2>;

// Copies of the held items moved so that the first lands on the cursor cell.
std::vector<HeldAt> held_items_at_cursor(std::span<const HeldItem> held, IVec2 cursor);

// Whether the held entity may trade places with the entity on `target`, that
// one going to `origin` (the build interaction's swap rule).
using SwapRule = std::function<bool(const Entity& held, IVec2 target, IVec2 origin)>;

// What the player holds, as it would lie on the map with the pointer on `cursor`.
std::vector<HeldAt> held_list(const Level& level, IVec2 cursor, const SwapRule& can_swap);

// A request for the world as it would be with the held list dropped in place
// (number left 0). Boxes over max_box_cells get no grids.
PathRequest build_request(const World& world, std::span<const Relic> relics, std::span<const HeldAt> held);
PathRequest build_request(const Level& level, IVec2 cursor, const SwapRule& can_swap);

}  // namespace pathfinding
}  // namespace tk
