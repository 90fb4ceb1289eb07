// Where a coming chunk lands: a free chunk coordinate on the rim of the map as
// it stood at the start of the day, chosen at random but leaning hard towards
// the home chunk, so the map grows as a rough ring rather than in long arms.
// No chunk lands where it would widen the map past the path search's box.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "core/ivec2.h"
#include "state/coming_chunk.h"
#include "state/world.h"

namespace tk::place_menu {

// True when the world holds no chunk at the coordinate.
bool is_free_chunk_slot(const World& world, IVec2 chunk_pos);

// What the landing rule reads of the world: its free side neighbours and its
// box. The world does not change while a day's chunks are placed, so the end
// of a day gathers it once for all its groups (a scan of every chunk).
struct WorldRim {
  std::vector<IVec2> places;  // the free side neighbours of the chunks, sorted by x then y, each once
  IVec2 lo;                   // the world's box of chunk coordinates (no chunk: no places)
  IVec2 hi;
};
WorldRim world_rim(const World& world);

// A free side neighbour of a world chunk that no coming chunk already claims
// and that keeps the map, with the day's coming chunks, inside the path
// search's box (`pathfinding::max_box_cells`); none when there is no such
// place (then nothing is drawn). Draws n - 1 for the shuffle of n candidates
// (when n >= 2) and one for the pick.
std::optional<IVec2> pick_landing_place(const World& world, std::span<const ComingChunk> coming, uint32_t& rng);
// The same from the world's rim gathered beforehand.
std::optional<IVec2> pick_landing_place(const WorldRim& rim, std::span<const ComingChunk> coming, uint32_t& rng);

}  // namespace tk::place_menu
