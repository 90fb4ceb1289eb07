/*
 * Builds the map a run begins on from the biome tables and one random state passed by reference.
 * new_world drives the steps: start_chunk fills the home chunk, ring_archetypes picks eight recipe
 * ids, and after a shuffle each id is generated at its offset. All steps advance the same state,
 * so an added, dropped or moved draw changes everything drawn after it.
 */
#include "sim/biome_map.h"

#include <vector>

#include "sim/chunk_archetype.h"
#include "util/hash_rng.h"
#include "util/locale.h"
#include "util/shuffle_vec.h"

namespace tk::biome_map {

Chunk start_chunk(Biome biome, uint32_t& rng) {
  const biome::BiomeMap& row = biome::map_table(biome);
  const biome::HomeLayout& layout = biome::home_layout(row.layout);
  Chunk home;
  for (Tile& tile : home.tiles) tile = Tile{row.ground, 0};
  // Cells are stored row by row: with a size of 5, cell (2, 1) is index 7.
  for (IVec2 c : layout.fertile_cells) home.tiles[c.y * Chunk::size + c.x] = Tile{layout.fertile_kind, 0};
  // Must follow the fertile cells, because laying a Tile resets its payload to 0 and would wipe
  // the variant drawn for it.
  if (row.ground_variants) {
    for (Tile& tile : home.tiles) tile.payload = HashRng::next(rng);
  }
  // A garden shed is no tumkin: it needs no texts for a name.
  const Locale no_texts;
  home.entities[layout.shed.y * Chunk::size + layout.shed.x] = Entity::make(EntityType::GardenShed, rng, no_texts);
  return home;
}

std::array<uint8_t, 8> ring_archetypes(Biome biome, uint32_t& rng) {
  std::vector<uint8_t> ids;
  if (biome == Biome::Portal) {
    for (Biome source : biome::PORTAL_BIOMES) {
      std::span<const uint8_t> ring = biome::map_table(source).ring;
      ids.insert(ids.end(), ring.begin(), ring.end());
    }
    shuffle_vec(ids, rng);
  } else {
    std::span<const uint8_t> ring = biome::map_table(biome).ring;
    ids.assign(ring.begin(), ring.end());
  }
  std::array<uint8_t, 8> first{};
  // copy_n checks no bounds, so a biome's ring table must list at least eight ids.
  std::copy_n(ids.begin(), first.size(), first.begin());
  return first;
}

World new_world(Biome biome, uint32_t& rng, const Locale& locale) {
  Chunk home = start_chunk(biome, rng);
  std::array<uint8_t, 8> ids = ring_archetypes(biome, rng);
  shuffle_vec(ids, rng);
  World world = World::make(std::move(home));
  for (size_t k = 0; k < biome::RING_OFFSETS.size(); ++k) {
    const IVec2 at = biome::RING_OFFSETS[k];
    world.insert_chunk(at, ChunkArchetype{ids[k]}.generate(at, rng, {}, 1, {}, locale));
  }
  return world;
}

Level new_level(const Locale& locale) {
  Level level = Level::create();
  uint32_t rng = new_level_seed;
  level.world = new_world(Biome::Forest, rng, locale);
  return level;
}

}  // namespace tk::biome_map
