// Chunk archetypes: the 66 recipes every generated chunk is made from, by id,
// and the tents a wave group puts into the result (sim/chunk_archetype.cpp).
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "content/enemy.h"
#include "content/relic.h"
#include "core/ivec2.h"
#include "state/chunk.h"

namespace tk {

struct Locale;

struct ChunkArchetype {
  uint8_t id = 0;  // 0..65; any other id builds like 0

  // The chunk of this recipe at chunk coordinate `at`, with one tent for each
  // entry of `enemies`. `rng` is the caller's state, advanced in place; `day`
  // goes to the tents only; `relics` is accepted and read by nothing; `locale`
  // names the entities made. More than 25 enemies is a fatal error ("more than
  // 25 tents in one chunk"): the 26th tent would find no cell.
  Chunk generate(IVec2 at, uint32_t& rng, std::vector<EnemyType> enemies, uint32_t day,
                 std::span<const Relic> relics, const Locale& locale) const;
};

namespace chunk_archetype {

// Ids 0 .. count - 1 have recipes of their own.
inline constexpr uint32_t count = 66;

// For each tile in index order: one draw; when its unit value is below p the
// tile becomes swamp water, its variant the next draw.
void scatter_swamp(std::array<Tile, Chunk::cell_count>& tiles, float p, uint32_t& rng);

}  // namespace chunk_archetype
}  // namespace tk
