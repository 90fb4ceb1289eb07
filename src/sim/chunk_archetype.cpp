#include "sim/chunk_archetype.h"

#include "lib/lib.h"
#include "sim/spawner.h"

namespace tk {

Chunk ChunkArchetype::generate(IVec2 /*at*/, uint32_t& rng, std::vector<EnemyType> enemies, uint32_t day,
                               std::span<const Relic> /*relics*/, const Locale& /*locale*/) const {
  // Until the recipes land: plain grass with the tents in the first cells.
  Chunk chunk;
  if (enemies.size() > static_cast<size_t>(Chunk::cell_count)) TK_FATAL("more than 25 tents in one chunk");
  for (size_t i = 0; i < enemies.size(); ++i) {
    chunk.entities[i] = spawner::make_spawn_entity(enemies[i], static_cast<int32_t>(day), rng);
  }
  return chunk;
}

}  // namespace tk
