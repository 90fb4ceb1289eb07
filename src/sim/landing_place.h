// Where a coming chunk lands: a free chunk coordinate on the rim of the map as
// it stood at the start of the day, chosen at random but leaning hard towards
// the home chunk, so the map grows as a rough ring rather than in long arms.
#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "core/ivec2.h"
#include "state/coming_chunk.h"
#include "state/world.h"

namespace tk::place_menu {

// True when the world holds no chunk at the coordinate.
bool is_free_chunk_slot(const World& world, IVec2 chunk_pos);

// A free side neighbour of a world chunk that no coming chunk already claims,
// or none when there is no such place (then nothing is drawn). Draws n - 1
// for the shuffle of n candidates (when n >= 2) and one for the pick.
std::optional<IVec2> pick_landing_place(const World& world, std::span<const ComingChunk> coming, uint32_t& rng);

}  // namespace tk::place_menu
