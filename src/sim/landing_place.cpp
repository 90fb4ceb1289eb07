#include "sim/landing_place.h"

#include <algorithm>
#include <vector>

#include "core/dir.h"
#include "core/saturate.h"
#include "util/hash_rng.h"
#include "util/shuffle_vec.h"

namespace tk::place_menu {
namespace {

int32_t distance_key(IVec2 p) { return p.x * p.x + p.y * p.y; }

}  // namespace

bool is_free_chunk_slot(const World& world, IVec2 chunk_pos) { return !world.has_chunk(chunk_pos); }

std::optional<IVec2> pick_landing_place(const World& world, std::span<const ComingChunk> coming, uint32_t& rng) {
  std::vector<IVec2> candidates;
  for (IVec2 key : world.chunk_order()) {
    // Side neighbours only: a chunk touching the map at a corner alone would
    // leave its tents unreachable by road.
    for (IVec2 offset : dir::n4) {
      if (is_free_chunk_slot(world, key + offset)) candidates.push_back(key + offset);
    }
  }
  // Sorted and unique, so the shuffle below starts from the same list however
  // the chunks were visited.
  std::sort(candidates.begin(), candidates.end(),
            [](IVec2 a, IVec2 b) { return a.x != b.x ? a.x < b.x : a.y < b.y; });
  candidates.erase(std::unique(candidates.begin(), candidates.end()), candidates.end());
  std::erase_if(candidates, [&](IVec2 c) {
    return std::any_of(coming.begin(), coming.end(), [&](const ComingChunk& cc) { return cc.pos == c; });
  });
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
