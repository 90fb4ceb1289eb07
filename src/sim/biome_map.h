// The starting map of a run: the biome's home chunk at (0, 0) and the ring of
// eight generated chunks around it, and the new level that starts on it. The
// biomes' tables are in content/biome.h; the chunk recipes in
// sim/chunk_archetype.h.
//
// Daily runs replay a seed, so the order of the draws is part of the map:
// the home chunk's, Portal's merge shuffle, the ring shuffle, then each ring
// chunk's own, in RING_OFFSETS order.
#pragma once

#include <array>
#include <cstdint>

#include "content/biome.h"
#include "state/chunk.h"
#include "state/level.h"
#include "state/world.h"

namespace tk {

struct Locale;

namespace biome_map {

// The state a fresh level's Forest map is drawn from: every new level starts
// on the same map.
inline constexpr uint32_t new_level_seed = 69;

// `Biome::start_chunk`: the biome's ground and fertile soil, and the
// GardenShed. One draw (the shed's seed), or 26 where the ground draws a
// variant per tile first.
Chunk start_chunk(Biome biome, uint32_t& rng);

// `Biome::ring_archetypes`: the eight recipes around the home chunk, in the
// table's order. Portal shuffles the seven biomes' 56 ring ids (55 draws) and
// takes the first eight; no other biome draws.
std::array<uint8_t, 8> ring_archetypes(Biome biome, uint32_t& rng);

// `Biome::new_world`: the nine chunks a run starts on, all drawn from `rng`.
// The ring chunks carry no tents.
World new_world(Biome biome, uint32_t& rng, const Locale& locale);

// A fresh level (the defaults of `Level::create`) on the Forest map of
// `new_level_seed`: what a new game starts with when no run is saved.
Level new_level(const Locale& locale);

}  // namespace biome_map
}  // namespace tk
