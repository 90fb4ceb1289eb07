/*
 * Turns a finished set of path maps into what the builder is shown of the enemies' ways. compute
 * traces routes from the enemy tents by following the maps from state to state, pools the routes'
 * cells, tests the entities against them and keeps the smallest step count per cell, then has
 * index_markers sort the markers into rows. The order matters: the markers need the routes, and
 * the rows need the markers. Afterwards update_hover only reads the routes and rewrites the hover
 * flags.
 */
#include "sim/path_preview.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "core/dir.h"
#include "state/chunk.h"

namespace tk {

void PathPreview::update_hover(IVec2 h) {
  // Writes false as well as true, so the flags of the previous hover need no clearing.
  for (const auto& [tent, route] : routes) hovered[tent] = route.cells.contains(h);
}

namespace path_preview {

Pathing mover_class(EnemyType enemy) {
  switch (enemy.kind) {
    case EnemyType::Witch:
    case EnemyType::Pixie:
    case EnemyType::BigPixie: return Pathing::Fly;
    case EnemyType::Lumberjack:
    case EnemyType::Ankou:
    case EnemyType::ArmouredLumberjack: return Pathing::Chop;
    case EnemyType::Miner: return Pathing::Mine;
    case EnemyType::King: return enemy.king_biome == Biome::EnchantedForest ? Pathing::Fly : Pathing::Walk;
    default: return Pathing::Walk;
  }
}

PathRoute trace_route(int32_t x, int32_t y, Pathing cls, const PathMaps& maps) {
  // Visits are numbered from the tent first; the numbers are turned round at
  // the end, once the length of the route is known.
  std::vector<std::pair<IVec2, RouteStep>> visits;
  const IVec2 first = pathfinding::best_direction(maps, x, y, cls);
  visits.push_back({{x, y}, {first, 0}});
  const PathMap& map = maps.map(cls);
  // A state is a cell together with a direction, so a route may pass one cell more than once; the
  // route's map therefore keeps several visits for a cell.
  PathState state{int16_t(x), int16_t(y), uint8_t(dir::from_ivec2(first))};
  int32_t n = 0;
  // Each state's successor was settled before it by the search, so the chain
  // ends within one visit per state; the bound only guards against maps that
  // are not the search's own.
  const size_t most = map.nodes.size();
  for (std::optional<PathState> next = map.next_step(state); next && size_t(n) < most; next = map.next_step(state)) {
    state = *next;
    ++n;
    visits.push_back({{state.x, state.y}, {dir::to_ivec2(Dir(state.dir)), n}});
  }
  PathRoute route;
  route.x = x;
  route.y = y;
  route.pathing = cls;
  for (auto& [cell, step] : visits) {
    // With n = 3 the visits numbered 0, 1, 2, 3 become 3, 2, 1, 0. If the maps give no next state,
    // n is 0 and the route is the tent's cell alone.
    step.steps_left = n - step.steps_left;
    route.cells.insert(cell, step);
  }
  return route;
}

std::optional<IVec2> shed_cell(const World& world) {
  for (IVec2 c : world.chunk_order()) {
    const Chunk& ch = *world.chunk(c);
    for (int32_t i = 0; i < int32_t(ch.entities.size()); ++i) {
      if (ch.entities[size_t(i)] && ch.entities[size_t(i)]->ty.kind == EntityType::GardenShed) return chunk::cell_of(c, i);
    }
  }
  return std::nullopt;
}

namespace {

// Calls f(cell, entity) for every entity in world order.
template <typename F>
void for_each_entity(const World& world, F&& f) {
  for (IVec2 c : world.chunk_order()) {
    const Chunk& ch = *world.chunk(c);
    for (int32_t i = 0; i < int32_t(ch.entities.size()); ++i) {
      if (ch.entities[size_t(i)]) f(chunk::cell_of(c, i), *ch.entities[size_t(i)]);
    }
  }
}

using CellSet = std::unordered_set<IVec2, IVec2Hash>;

bool reaches_a_route(const CellSet& route_cells, IVec2 tumkin, AttackPattern pattern, std::optional<IVec2> shed) {
  for (int rotation = 0; rotation < 4; ++rotation) {
    for (IVec2 off : attack_pattern::row(pattern, rotation)) {
      const IVec2 c = tumkin + off;
      // Enemies never stand on the shed cell: they are gone once they reach it.
      if (shed && c == *shed) continue;
      if (route_cells.count(c) != 0) return true;
    }
  }
  return false;
}

}  // namespace

void index_markers(PathPreview& p) {
  // Cleared first, so that a repeated call does not append the same cells again.
  p.blocked_rows.clear();
  p.idle_rows.clear();
  for (IVec2 c : p.blocked) p.blocked_rows[c.y].push_back(c.x);
  for (IVec2 c : p.idle_tumkins) {
    if (p.blocked.count(c) == 0) p.idle_rows[c.y].push_back(c.x);
  }
  // The sets are unordered, so the x values arrive in no fixed order and need sorting.
  for (auto* rows : {&p.blocked_rows, &p.idle_rows}) {
    for (auto& [y, xs] : *rows) std::sort(xs.begin(), xs.end());
  }
}

PathPreview compute(const World& world, std::span<const Relic> relics, const PathMaps& maps) {
  PathPreview p;
  const std::optional<IVec2> shed = shed_cell(world);
  size_t traced = 0;
  for (IVec2 c : world.chunks_holding(EntityType::Spawner)) {
    const Chunk& ch = *world.chunk(c);
    // The limit is tested between tents, so it does not cut a route short, and the last one traced
    // may carry the total past max_visits.
    for (int32_t i = 0; i < int32_t(ch.entities.size()) && traced < max_visits; ++i) {
      const std::optional<Entity>& e = ch.entities[size_t(i)];
      if (!e || e->ty.kind != EntityType::Spawner) continue;
      const IVec2 cell = chunk::cell_of(c, i);
      const PathRoute& route = p.routes[cell] = trace_route(cell.x, cell.y, mover_class(e->ty.enemy_type), maps);
      for (const auto& [at, visits] : route.cells) traced += visits.size();
    }
  }
  // Two sets, because fliers count for a tumkin's reach but not for blocking: an entity on a Fly
  // route alone is not marked.
  CellSet route_cells, ground_route_cells;
  for (const auto& [tent, route] : p.routes) {
    for (const auto& [cell, visits] : route.cells) {
      route_cells.insert(cell);
      if (route.pathing != Pathing::Fly) ground_route_cells.insert(cell);
    }
  }
  for_each_entity(world, [&](IVec2 cell, const Entity& e) {
    if (e.ty.preview_marks_on_path(relics)) {
      if (ground_route_cells.count(cell) != 0) {
        p.blocked.insert(cell);
        // A blocked entity leaves here and is not tested for idleness as well; one off the ground
        // routes goes on to the tumkin test.
        return;
      }
    }
    if (e.ty.kind != EntityType::Tumkin) return;
    if (!reaches_a_route(route_cells, cell, attack_pattern::of_tumkin(e.ty.tumkin_kind, relics), shed)) p.idle_tumkins.insert(cell);
  });
  for (const auto& [tent, route] : p.routes) {
    for (const auto& [cell, visits] : route.cells) {
      for (const RouteStep& v : visits) {
        // The first visit inserts its count and later ones can only lower it: visits with 7 and 4
        // steps left leave 4.
        auto [it, fresh] = p.steps.try_emplace(cell, v.steps_left);
        if (!fresh) it->second = std::min(it->second, v.steps_left);
      }
    }
  }
  index_markers(p);
  return p;
}

}  // namespace path_preview
}  // namespace tk
