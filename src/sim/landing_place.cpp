#include "sim/landing_place.h"

#include <algorithm>
#include <vector>

#include "core/dir.h"
#include "core/saturate.h"
#include "sim/pathfinding.h"
#include "util/hash_rng.h"
#include "util/shuffle_vec.h"

namespace tk::place_menu {
namespace {

int32_t distance_key(IVec2 p) { return p.x * p.x + p.y * p.y; }

bool x_then_y(IVec2 a, IVec2 b) { return a.x != b.x ? a.x < b.x : a.y < b.y; }

// Whether a chunk at `place` keeps the map, whose chunks span `lo` to `hi`,
// inside the box the path search covers. Past it, raids would get empty path
// maps and the save would hold more chunks than its reader takes; a map that
// stays inside holds at most 100 x 100 chunks.
bool keeps_map_searchable(IVec2 lo, IVec2 hi, IVec2 place) {
  const int64_t chunks_x = int64_t(std::max(hi.x, place.x)) - std::min(lo.x, place.x) + 1;
  const int64_t chunks_y = int64_t(std::max(hi.y, place.y)) - std::min(lo.y, place.y) + 1;
  return chunks_x * Chunk::size * chunks_y * Chunk::size <= pathfinding::max_box_cells;
}

}  // namespace

bool is_free_chunk_slot(const World& world, IVec2 chunk_pos) { return !world.has_chunk(chunk_pos); }

WorldRim world_rim(const World& world) {
  WorldRim rim;
  std::span<const IVec2> order = world.chunk_order();
  if (order.empty()) return rim;
  rim.lo = rim.hi = order.front();
  for (IVec2 key : order) {
    rim.lo = IVec2{std::min(rim.lo.x, key.x), std::min(rim.lo.y, key.y)};
    rim.hi = IVec2{std::max(rim.hi.x, key.x), std::max(rim.hi.y, key.y)};
    // Side neighbours only: a chunk touching the map at a corner alone would
    // leave its tents unreachable by road.
    for (IVec2 offset : dir::n4) {
      if (is_free_chunk_slot(world, key + offset)) rim.places.push_back(key + offset);
    }
  }
  // Sorted and unique, so the shuffle below starts from the same list however
  // the chunks were visited.
  std::sort(rim.places.begin(), rim.places.end(), x_then_y);
  rim.places.erase(std::unique(rim.places.begin(), rim.places.end()), rim.places.end());
  return rim;
}

std::optional<IVec2> pick_landing_place(const World& world, std::span<const ComingChunk> coming, uint32_t& rng) {
  return pick_landing_place(world_rim(world), coming, rng);
}

std::optional<IVec2> pick_landing_place(const WorldRim& rim, std::span<const ComingChunk> coming, uint32_t& rng) {
  if (rim.places.empty()) return std::nullopt;
  // The map once the day's coming chunks have landed.
  IVec2 lo = rim.lo;
  IVec2 hi = rim.hi;
  std::vector<IVec2> taken;
  taken.reserve(coming.size());
  for (const ComingChunk& c : coming) {
    lo = IVec2{std::min(lo.x, c.pos.x), std::min(lo.y, c.pos.y)};
    hi = IVec2{std::max(hi.x, c.pos.x), std::max(hi.y, c.pos.y)};
    taken.push_back(c.pos);
  }
  std::sort(taken.begin(), taken.end(), x_then_y);
  // Places a coming chunk takes go, and so do places that would take the map
  // past the search box: while every place keeps it inside, the draws are
  // those of an unbounded map.
  std::vector<IVec2> candidates;
  for (IVec2 c : rim.places) {
    if (!std::binary_search(taken.begin(), taken.end(), c, x_then_y) && keeps_map_searchable(lo, hi, c)) {
      candidates.push_back(c);
    }
  }
  if (candidates.empty()) return std::nullopt;

  // The shuffle is the only tie-break between places equally far from home.
  shuffle_vec(candidates, rng);
  std::stable_sort(candidates.begin(), candidates.end(),
                   [](IVec2 a, IVec2 b) { return distance_key(a) < distance_key(b); });
  // Squaring the draw leans the pick to the front: the index is below i with
  // chance sqrt(i / n). The top 128 states make u exactly 1, which would index
  // one past the end; they take the last place.
  const float u = HashRng::unit(rng);
  const float n = static_cast<float>(candidates.size());
  const size_t index = std::min(saturating_cast<size_t>(n * (u * u)), candidates.size() - 1);
  return candidates[index];
}

}  // namespace tk::place_menu
