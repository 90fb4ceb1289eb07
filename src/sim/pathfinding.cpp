/*
 * Turns a level into a path request, runs the three searches on it and answers the movers'
 * questions from the finished maps. build_request flattens the chunks into cost grids over one
 * box, then writes the held items over them; compute_path_maps passes each grid to dijkstra and
 * stamps the result with the request's number. best_direction compares the four states of a cell
 * through state_cost. Requests and maps own their data, so the search needs no access to the
 * level.
 */
#include "sim/pathfinding.h"

#include <algorithm>
#include <limits>
#include <variant>

#include "core/dir.h"
#include "sim/pathfinding_inner.h"
#include "state/level.h"
#include "util/log.h"

namespace tk {

// [Queries]

namespace {

// The node of state s, or null off the box or past the node list (always so
// in the empty map).
const PathNode* node_of(const PathMap& map, int32_t x, int32_t y, uint32_t dir) {
  // The box is tested before the index is formed, because a cell off the side would alias one in
  // the next row: with x from 0 to 4, (5, 0) gives cell 5, which is (0, 1).
  if (x < map.min_x || x > map.max_x || y < map.min_y || y > map.max_y) return nullptr;
  const int64_t width = int64_t(map.max_x) - map.min_x + 1;
  const uint64_t cell = uint64_t((int64_t(y) - map.min_y) * width + (int64_t(x) - map.min_x));
  // In a box from (0, 0) to (4, 4), state (2, 1) facing 3 is cell 1 * 5 + 2 = 7 and node 3 + 4 * 7
  // = 31.
  const uint64_t index = (dir & 3u) + 4 * cell;
  // A map left at its defaults has the box (0, 0)-(0, 0), so cell (0, 0) passes the test above and
  // is caught only here.
  if (index >= map.nodes.size()) return nullptr;
  return &map.nodes[index];
}

}  // namespace

std::optional<PathState> PathMap::next_step(PathState s) const {
  // The goal's node names itself as predecessor, so without this test a caller following the route
  // would loop there.
  if (s == goal) return std::nullopt;
  const PathNode* node = node_of(*this, s.x, s.y, s.dir);
  if (node == nullptr || node->valid == 0) return std::nullopt;
  return path_state::unpack(node->predecessor);
}

float PathMap::state_cost(PathState s) const {
  const PathNode* node = node_of(*this, s.x, s.y, s.dir);
  // Infinity makes a state without a route lose to every finite cost in compare_directions.
  if (node == nullptr || node->valid == 0) return std::numeric_limits<float>::infinity();
  return node->cost;
}

std::partial_ordering PathMap::compare_directions(PathState a, PathState b) const {
  return state_cost(a) <=> state_cost(b);
}

namespace pathfinding {

IVec2 best_direction(const PathMaps& maps, int32_t x, int32_t y, Pathing p) {
  const PathMap& map = maps.map(p);
  // The maps hold 16-bit cells; a mover's cell is read the same way.
  const int16_t sx = int16_t(x);
  const int16_t sy = int16_t(y);
  uint8_t best = 0;
  for (uint8_t d = 1; d < 4; ++d) {
    // Strictly less keeps the earlier direction on a tie: costs 7, 5, 5, 9 give 1 (down), and four
    // infinities leave 0 (up).
    if (map.compare_directions(PathState{sx, sy, d}, PathState{sx, sy, best}) < 0) best = d;
  }
  return dir::to_ivec2(Dir(best));
}

// [Search]

PathMaps compute_path_maps(PathRequest request) {
  PathMaps result;
  // Stamped before the early return below, so even empty maps advance recv_number when they are
  // taken.
  result.number = request.number;
  const int64_t cells = (int64_t(request.max_x) - request.min_x + 1) * (int64_t(request.max_y) - request.min_y + 1);
  // Too large a box comes without grids (build_request); searching one would
  // take more memory than the game has.
  if (cells > max_box_cells) {
    TK_LOG("error pathing world too large");
    return result;
  }
  // Read now because walk_costs is moved away by the first search.
  const size_t flags = request.walk_costs.size();
  // One set of buffers serves all three searches, which run one after another, so the queue's
  // lists keep their memory between them.
  pathfinding_inner::SearchBuffers buffers;
  auto search = [&](std::vector<CostCell> costs, std::vector<uint8_t> no_turn) {
    return pathfinding_inner::dijkstra(request.goal, request.min_x, request.min_y, request.max_x, request.max_y,
                                       std::move(costs), std::move(no_turn), buffers);
  };
  result.maps[size_t(Pathing::Walk)] = search(std::move(request.walk_costs), request.no_turn);
  result.maps[size_t(Pathing::Chop)] = search(std::move(request.chop_costs), request.no_turn);
  // Flyers turn anywhere at the ordinary cost.
  result.maps[size_t(Pathing::Fly)] = search(std::move(request.fly_costs), std::vector<uint8_t>(flags, 0));
  return result;
}

// [Building requests]

PathBox world_box(const World& world) {
  std::span<const IVec2> order = world.chunk_order();
  if (order.empty()) return PathBox{0, 0, Chunk::size - 1, Chunk::size - 1};
  IVec2 lo = order.front();
  IVec2 hi = order.front();
  for (IVec2 c : order) {
    lo = IVec2{std::min(lo.x, c.x), std::min(lo.y, c.y)};
    hi = IVec2{std::max(hi.x, c.x), std::max(hi.y, c.y)};
  }
  // Both corners are inclusive. With 5-cell chunks, chunks (-1, 0) and (1, 2) give the box (-5,
  // 0)-(9, 14).
  return PathBox{Chunk::size * lo.x, Chunk::size * lo.y, Chunk::size * hi.x + Chunk::size - 1,
                 Chunk::size * hi.y + Chunk::size - 1};
}

PathState goal_state(const World& world) {
  // Returns on the first shed. A shed on (4, 6) gives the goal (4, 7) facing up, so the route's
  // last step leads into the shed.
  for (IVec2 shed : world::iter_garden_sheds(world)) return PathState{int16_t(shed.x), int16_t(shed.y + 1), 0};
  return PathState{2, 3, 0};
}

// The box must cover every chunk, as the one from world_box does, because box.index checks no
// bounds. Cells inside the box that belong to no chunk stay invalid, and the search does not enter
// them.
void fill_base_costs(const World& world, const PathBox& box, std::vector<uint8_t>& no_turn,
                     std::vector<CostCell>& grid) {
  const size_t cells = size_t(box.cell_count());
  grid.assign(cells, CostCell{0, 0.0f});
  no_turn.assign(cells, 0);
  for (IVec2 c : world.chunk_order()) {
    const Chunk& chunk = *world.chunk(c);
    for (int32_t i = 0; i < Chunk::cell_count; ++i) {
      IVec2 cell = chunk::cell_of(c, i);
      size_t index = box.index(cell.x, cell.y);
      grid[index] = CostCell{1, 1.0f};
      if (chunk.tiles[i].kind == Tile::Ice) no_turn[index] = 1;
    }
  }
}

std::vector<HeldAt> held_items_at_cursor(std::span<const HeldItem> held, IVec2 cursor) {
  std::vector<HeldAt> out;
  if (held.empty()) return out;
  const IVec2 anchor = held.front().cell;
  out.reserve(held.size());
  for (const HeldItem& item : held) {
    // Offsets from the first item are kept: items from (3, 3) and (4, 3) with the cursor on (10,
    // 7) land on (10, 7) and (11, 7).
    out.emplace_back(item.entity, IVec2{item.cell.x - anchor.x + cursor.x, item.cell.y - anchor.y + cursor.y});
  }
  return out;
}

std::vector<HeldAt> held_list(const Level& level, IVec2 cursor, const SwapRule& can_swap) {
  const Hand& hand = level.hand;
  if (const auto* b = std::get_if<Hand::Building>(&hand)) return {HeldAt{b->entity, cursor}};
  if (const auto* b = std::get_if<Hand::BuildingImmediateDrag>(&hand)) return {HeldAt{b->entity, cursor}};
  const std::vector<HeldItem>* items = nullptr;
  if (const auto* m = std::get_if<Hand::Moving>(&hand)) items = &m->items;
  if (const auto* m = std::get_if<Hand::BuildingMultiple>(&hand)) items = &m->items;
  if (items == nullptr) return {};
  std::vector<HeldAt> out = held_items_at_cursor(*items, cursor);
  // What stands on the cursor cell would trade places with an item that may swap with it.
  const Entity* there = level.world.entity(cursor.x, cursor.y);
  // Calling an empty SwapRule would throw, so a level without a rule simply adds no swaps. Swapped
  // entities go after the held items, and build_request lets a later entry overwrite an earlier
  // one on the same cell.
  if (there != nullptr && can_swap) {
    for (const HeldItem& item : *items) {
      if (can_swap(item.entity, cursor, item.cell)) out.emplace_back(*there, item.cell);
    }
  }
  return out;
}

PathRequest build_request(const World& world, std::span<const Relic> relics, std::span<const HeldAt> held) {
  PathRequest r;
  const PathBox box = world_box(world);
  r.min_x = box.min_x;
  r.min_y = box.min_y;
  r.max_x = box.max_x;
  r.max_y = box.max_y;
  r.goal = goal_state(world);
  if (box.cell_count() > max_box_cells) return r;  // answered with empty maps

  std::vector<CostCell> base;
  fill_base_costs(world, box, r.no_turn, base);
  r.walk_costs = base;
  r.chop_costs = base;
  r.fly_costs = std::move(base);
  for (IVec2 c : world.chunk_order()) {
    const Chunk& chunk = *world.chunk(c);
    for (int32_t i = 0; i < Chunk::cell_count; ++i) {
      if (!chunk.entities[i]) continue;
      const EntityType& t = chunk.entities[i]->ty;
      IVec2 cell = chunk::cell_of(c, i);
      size_t index = box.index(cell.x, cell.y);
      // An entity replaces the ground's cost of 1 and leaves the cell valid, so obstacles are dear
      // rather than closed.
      r.walk_costs[index] = CostCell{1, t.path_cost(mover::walker, relics)};
      r.chop_costs[index] = CostCell{1, t.path_cost(mover::tree_cutter, relics)};
      const bool blocks_flyers = t.kind == EntityType::Spawner || t.kind == EntityType::GardenShed;
      // Flyers go round these two kinds whenever the detour costs less than 1e7, yet still get a
      // route when there is no way round.
      r.fly_costs[index] = CostCell{1, blocks_flyers ? 1e7f : 1.0f};
    }
  }
  // Flyers ignore what the player holds.
  for (const auto& [entity, p] : held) {
    // A held group can hang over the map's edge; box.index would then point at a wrong cell or
    // past the grid.
    if (world.tile(p.x, p.y).kind == Tile::NoTile || !box.contains(p.x, p.y)) continue;
    size_t index = box.index(p.x, p.y);
    r.walk_costs[index] = CostCell{1, type_entity::cell_path_cost(entity.ty, p.x, p.y, world, mover::walker, relics)};
    r.chop_costs[index] =
        CostCell{1, type_entity::cell_path_cost(entity.ty, p.x, p.y, world, mover::tree_cutter, relics)};
  }
  return r;
}

// The hand is resolved into a plain list first, so the overload above needs only a world, relics
// and cells.
PathRequest build_request(const Level& level, IVec2 cursor, const SwapRule& can_swap) {
  std::vector<HeldAt> held = held_list(level, cursor, can_swap);
  return build_request(level.world, level.relics, held);
}

}  // namespace pathfinding
}  // namespace tk
