// Chunk archetypes: the 66 recipes every generated chunk is made from, by id.
#pragma once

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
  // names the entities made.
  Chunk generate(IVec2 at, uint32_t& rng, std::vector<EnemyType> enemies, uint32_t day,
                 std::span<const Relic> relics, const Locale& locale) const;
};

}  // namespace tk
