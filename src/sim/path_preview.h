// The route preview: the way each tent's enemies would take to the shed, traced
// once from each newly received set of path maps, with what the routes tell the
// builder: the entities standing in the way and the tumkins that reach no route.
// Only the hover changes a preview after it is made; drawing it is
// view/path_preview_draw.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <span>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "content/attack_pattern.h"
#include "content/enemy.h"
#include "content/relic.h"
#include "core/ivec2.h"
#include "sim/pathfinding.h"
#include "state/world.h"
#include "util/multimap.h"

namespace tk {

// One visit of a route to a cell.
struct RouteStep {
  IVec2 direction;         // unit vector in which the route leaves the cell
  int32_t steps_left = 0;  // steps from this visit to the route's last cell
  friend bool operator==(const RouteStep&, const RouteStep&) = default;
};

struct PathRoute {
  MultiMap<RouteStep> cells;  // cell -> its visits in visit order
  int32_t x = 0;              // the tent's cell
  int32_t y = 0;
  Pathing pathing = Pathing::Walk;
};

// A fixed order of cells, so that tents are gone through the same way every run.
struct CellLess {
  bool operator()(IVec2 a, IVec2 b) const { return a.x != b.x ? a.x < b.x : a.y < b.y; }
};

struct PathPreview {
  std::map<IVec2, PathRoute, CellLess> routes;  // one per enemy tent, by tent cell
  std::map<IVec2, bool, CellLess> hovered;      // whether the tent's route passes the hovered cell
  std::unordered_set<IVec2, IVec2Hash> blocked;       // marked entities on a Walk, Chop or Mine route
  std::unordered_set<IVec2, IVec2Hash> idle_tumkins;  // tumkins whose pattern reaches no route cell
  std::unordered_map<IVec2, int32_t, IVec2Hash> steps;  // smallest steps_left of any visit
  // The cells of `blocked`, and the idle tumkins not blocked, by map row (x
  // ascending), from `path_preview::index_markers`: a frame finds its markers
  // through them without visiting every one.
  std::map<int32_t, std::vector<int32_t>> blocked_rows;
  std::map<int32_t, std::vector<int32_t>> idle_rows;

  // `PathPreview::update_hover`: marks, for every route, whether it passes `h`.
  void update_hover(IVec2 h);
};

namespace path_preview {

// The class the enemies of a tent move by.
Pathing mover_class(EnemyType enemy);

// The route a mover of `cls` takes from (x, y), as far as the maps lead.
PathRoute trace_route(int32_t x, int32_t y, Pathing cls, const PathMaps& maps);

// The most route visits a preview traces. A real run's tents (a few hundred,
// each a few hundred cells from the shed) take some hundred thousand; a
// file's map with a tent on each of its 250,000 cells would take hundreds of
// millions, minutes of the frame and gigabytes.
inline constexpr size_t max_visits = 1'000'000;

// The preview of the world with `relics` owned, from freshly received maps.
// Tents are traced in world order until their routes hold `max_visits`
// visits; the tents after them have no route in the preview.
PathPreview compute(const World& world, std::span<const Relic> relics, const PathMaps& maps);

// Fills the rows of `blocked` and `idle_tumkins` (done by `compute`).
void index_markers(PathPreview& p);

// The first garden shed in world order.
std::optional<IVec2> shed_cell(const World& world);

}  // namespace path_preview
}  // namespace tk
