// Day waves: which tents each day's coming chunks carry. Days 1 to 16 follow
// the authored table (content/wave_table), later days the procedural rules
// below; Portal borrows one of its source biomes anew each day and sends its
// seven kings on day 16 and every fourth day after. Every function is a pure
// function of its arguments and the caller's random state, advanced in place,
// so a day's wave is reproducible draw for draw.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "content/biome.h"
#include "content/wave_table.h"

namespace tk {

namespace biome {

// `Biome::wave_groups`: the wave of `day` (the coming day), new on each call.
// Days below 1 have no wave and draw nothing. Other biomes than Portal draw
// nothing on days 1 … 16.
std::vector<WaveGroup> wave_groups(Biome b, int32_t day, uint32_t& rng);

// The rules for a day above 16 (a fatal error otherwise) and a biome other
// than Portal: about one more tent and one more group per day, the tents
// spread evenly, a king group closing the last day of every tier. Draws, in
// order: two for the sizes, then per group one for its recipe and one per
// tent, then two for the king group's extra kinds.
std::vector<WaveGroup> procedural_wave_groups(Biome b, int32_t day, uint32_t& rng);

}  // namespace biome

namespace biome_chunks {

// One lone king per listed biome, in list order, each on a recipe drawn from
// its own biome's tent-chunk list: one draw per biome.
std::vector<WaveGroup> king_groups(std::span<const Biome> biomes, uint32_t& rng);

}  // namespace biome_chunks
}  // namespace tk
