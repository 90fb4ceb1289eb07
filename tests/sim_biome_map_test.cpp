// The starting map: home chunks, the ring's recipes and the order in which
// the whole map draws, which daily runs rely on.
#include "sim/biome_map.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "sim/chunk_archetype.h"
#include "util/hash_rng.h"
#include "util/locale.h"
#include "util/shuffle_vec.h"

namespace tk {
namespace {

const Locale no_texts;

// Works on a copy of the state and returns it after the given number of draws. Equal states in the
// tests below therefore mean equal draw counts.
uint32_t advanced(uint32_t state, int32_t draws) {
  for (int32_t i = 0; i < draws; ++i) HashRng::next(state);
  return state;
}

// One entry per biome, used to loop over all of them. A shorter list would still compile and fill
// the remaining entries with the zero value, so a new biome has to be added by hand.
constexpr std::array<Biome, biome::count> every_biome = {
    Biome::Swamp,  Biome::Forest, Biome::Jungle,     Biome::Desert,     Biome::Caves,
    Biome::Graveyard, Biome::Wasteland, Biome::Islands, Biome::Portal, Biome::Tundra,
    Biome::Underworld, Biome::EnchantedForest, Biome::Sewers, Biome::Steppe};

// Compares the kind and ignores the payload, so tiles with drawn variants count as well.
int32_t count_tiles(const Chunk& c, Tile::Kind k) {
  return static_cast<int32_t>(std::count_if(c.tiles.begin(), c.tiles.end(), [&](Tile t) { return t.kind == k; }));
}

TEST(BiomeMap, HomeChunksHaveTheirLayoutGroundAndShed) {
  struct Case {
    Biome biome;
    Tile::Kind ground;
    int32_t fertile;
    int32_t swamp_fertile;
    IVec2 shed;
    int32_t draws;
  };
  // A home chunk takes one draw for the shed's seed. The three biomes with 26 take one more for
  // each of the 25 tiles.
  const Case cases[] = {
      {Biome::Swamp, Tile::SwampGrass, 0, 7, {2, 2}, 1},
      {Biome::Forest, Tile::Grass, 9, 0, {2, 3}, 1},
      {Biome::Jungle, Tile::SwampGrass, 0, 0, {2, 2}, 1},
      {Biome::Desert, Tile::Sand, 9, 0, {2, 3}, 1},
      {Biome::Caves, Tile::Cave, 9, 0, {2, 3}, 1},
      {Biome::Graveyard, Tile::GraveyardGrass, 0, 0, {2, 2}, 1},
      {Biome::Wasteland, Tile::Sand, 2, 0, {2, 2}, 1},
      {Biome::Islands, Tile::Grass, 9, 0, {2, 3}, 1},
      {Biome::Portal, Tile::Grass, 9, 0, {2, 3}, 1},
      {Biome::Tundra, Tile::Snow, 9, 0, {2, 3}, 1},
      {Biome::Underworld, Tile::Obsidian, 0, 0, {2, 2}, 26},
      {Biome::EnchantedForest, Tile::EnchantedGrass, 0, 0, {2, 2}, 26},
      {Biome::Sewers, Tile::SewerGrass, 0, 0, {2, 2}, 26},
      {Biome::Steppe, Tile::SteppeGrass, 0, 0, {2, 2}, 1},
  };
  for (const Case& c : cases) {
    const std::string name(biome::fmt_name(c.biome));
    uint32_t rng = 500;
    const Chunk home = biome_map::start_chunk(c.biome, rng);
    EXPECT_EQ(rng, advanced(500, c.draws)) << name;
    EXPECT_EQ(count_tiles(home, Tile::Fertile), c.fertile) << name;
    EXPECT_EQ(count_tiles(home, Tile::SwampFertile), c.swamp_fertile) << name;
    // Bed and ground must add up to 25, which rules out any third kind. For the Swamp that is 25 -
    // 0 - 7 = 18 cells of SwampGrass.
    EXPECT_EQ(count_tiles(home, c.ground), 25 - c.fertile - c.swamp_fertile) << name;
    for (int32_t i = 0; i < 25; ++i) {
      // Cells are stored row by row: a shed at (2, 3) is index 5 * 3 + 2 = 17. Every other cell
      // has to be empty.
      const bool shed_cell = i == 5 * c.shed.y + c.shed.x;
      ASSERT_EQ(home.entities[i].has_value(), shed_cell) << name << " cell " << i;
      if (!shed_cell) continue;
      EXPECT_EQ(home.entities[i]->ty.kind, EntityType::GardenShed);
      EXPECT_EQ(home.entities[i]->seed, rng) << name << ": the shed's seed is the last draw";
    }
    // The drawn variants are the 25 draws before the shed's.
    if (c.draws == 26) {
      // Replays the draws from the same start, which also proves that the tiles are drawn in index
      // order and before the shed.
      uint32_t replay = 500;
      for (const Tile& t : home.tiles) EXPECT_EQ(t.payload, HashRng::next(replay)) << name;
    } else {
      for (const Tile& t : home.tiles) EXPECT_EQ(t.payload, 0u) << name;
    }
  }
}

TEST(BiomeMap, TheForestGardenLaysTheBedAboveTheShed) {
  uint32_t rng = 69;
  const Chunk home = biome_map::start_chunk(Biome::Forest, rng);
  for (int32_t y = 0; y < 5; ++y) {
    for (int32_t x = 0; x < 5; ++x) {
      // Three columns by three rows give the 9 fertile cells of the table above, and the shed at
      // (2, 3) touches the bed's lower edge.
      const bool bed = x >= 1 && x <= 3 && y <= 2;
      EXPECT_EQ(home.tiles[5 * y + x].kind, bed ? Tile::Fertile : Tile::Grass) << x << "," << y;
    }
  }
}

TEST(BiomeMap, OnlyPortalDrawsForItsRing) {
  for (Biome b : every_biome) {
    uint32_t rng = 42;
    const std::array<uint8_t, 8> ids = biome_map::ring_archetypes(b, rng);
    if (b == Biome::Portal) {
      // Shuffling the 56 merged entries takes one draw for each but the last, hence 55. The state
      // must stay untouched for the other biomes, or their maps would shift.
      EXPECT_EQ(rng, advanced(42, 55));
      std::vector<uint8_t> merged;
      for (Biome source : biome::PORTAL_BIOMES) {
        merged.insert(merged.end(), biome::map_table(source).ring.begin(), biome::map_table(source).ring.end());
      }
      ASSERT_EQ(merged.size(), 56u);
      // Only membership is checked here, because which eight ids come out depends on the draws.
      for (uint8_t id : ids) EXPECT_NE(std::find(merged.begin(), merged.end(), id), merged.end()) << int(id);
    } else {
      // Without a draw the ids come straight from the table in its order; new_world shuffles them
      // later.
      EXPECT_EQ(rng, 42u) << biome::fmt_name(b);
      EXPECT_TRUE(std::equal(ids.begin(), ids.end(), biome::map_table(b).ring.begin())) << biome::fmt_name(b);
    }
  }
}

TEST(BiomeMap, SpawnerListsHaveTheirLengthsAndPortalMergesSorted) {
  // Sorted and free of repeats, unlike the other lists: Forest keeps its own order 0, 4, 6, 5, 1
  // and Wasteland holds id 36 twenty times.
  const std::vector<uint8_t> portal = {0,  1,  2,  3,  4,  5,  6,  8,  9,  10, 11, 12, 13, 14, 22, 23,
                                       24, 25, 26, 28, 30, 31, 32, 33, 34, 35, 36, 39, 40, 41, 42};
  EXPECT_EQ(biome::spawner_archetypes(Biome::Portal), portal);
  EXPECT_EQ(biome::spawner_archetypes(Biome::Islands), std::vector<uint8_t>{12});
  EXPECT_EQ(biome::spawner_archetypes(Biome::Steppe), std::vector<uint8_t>{57});
  EXPECT_EQ(biome::spawner_archetypes(Biome::Forest), (std::vector<uint8_t>{0, 4, 6, 5, 1}));
  const std::vector<uint8_t> wasteland = biome::spawner_archetypes(Biome::Wasteland);
  EXPECT_EQ(wasteland.size(), 27u);
  EXPECT_EQ(std::count(wasteland.begin(), wasteland.end(), 36), 20);
  // Indexed by biome::code and not by the position in every_biome, so the entries must follow the
  // codes.
  const size_t lengths[biome::count] = {9, 5, 4, 9, 6, 10, 27, 1, 31, 13, 4, 9, 10, 1};
  for (Biome b : every_biome) {
    EXPECT_EQ(biome::spawner_archetypes(b).size(), lengths[biome::code(b)]) << biome::fmt_name(b);
    // An id beyond the last recipe would not fail by itself: generate builds recipe 0 for it.
    for (uint8_t id : biome::spawner_archetypes(b)) EXPECT_LT(id, chunk_archetype::count);
  }
}

// A fresh level's map: the garden home and, around it in RING_OFFSETS order,
// the Forest's eight ring recipes in some order, each chunk drawn from the
// state the one before it left, starting eight draws after 69 (the shed's
// seed and the seven of the ring shuffle).
TEST(BiomeMap, TheForestMapOfState69IsTheGardenAndAShuffledRing) {
  uint32_t rng = biome_map::new_level_seed;
  const World world = biome_map::new_world(Biome::Forest, rng, no_texts);
  ASSERT_EQ(world.chunk_count(), 9u);
  // A separate state starting at 69, so the home chunk is rebuilt without touching the one
  // new_world advanced.
  uint32_t home_rng = 69;
  EXPECT_EQ(*world.chunk({0, 0}), biome_map::start_chunk(Biome::Forest, home_rng));

  // The eight ids with their repeats: 4 stands five times and must be matched five times.
  std::vector<uint8_t> left = {4, 4, 4, 4, 6, 1, 4, 0};
  uint32_t state = advanced(69, 8);
  for (IVec2 at : biome::RING_OFFSETS) {
    const Chunk* chunk = world.chunk(at);
    ASSERT_NE(chunk, nullptr);
    bool matched = false;
    for (size_t k = 0; k < left.size() && !matched; ++k) {
      // Each candidate starts from a copy. A failed attempt must not advance state, or the
      // following candidates would be tried from the wrong draw.
      uint32_t trial = state;
      if (ChunkArchetype{left[k]}.generate(at, trial, {}, 1, {}, no_texts) == *chunk) {
        matched = true;
        state = trial;
        // Removing one entry uses up one copy of a repeated id. The loop ends right after, since
        // matched is now true.
        left.erase(left.begin() + static_cast<std::ptrdiff_t>(k));
      }
    }
    EXPECT_TRUE(matched) << "ring chunk " << at.x << "," << at.y;
  }
  // Eight matches for eight offsets leave nothing over, so the ring is a true reordering of the
  // table.
  EXPECT_TRUE(left.empty());
  EXPECT_EQ(rng, state) << "nothing is drawn after the last ring chunk";

  EXPECT_EQ(world::count_kind(world, EntityType::Spawner), 0u) << "ring chunks carry no tents";
  EXPECT_EQ(world::iter_garden_sheds(world).collect(), (std::vector<IVec2>{IVec2{2, 3}}));
}

// Portal's ring comes from a 55-draw merge shuffle and then the 7-draw ring
// shuffle, after the home chunk's one draw.
TEST(BiomeMap, PortalDrawsItsMergeBeforeTheRingShuffle) {
  uint32_t rng = 77;
  const World world = biome_map::new_world(Biome::Portal, rng, no_texts);
  // Skips the home chunk's draw. The merge then ends at 1 + 55 = 56 draws and the shuffle of eight
  // ids at 56 + 7 = 63.
  uint32_t merge = advanced(77, 1);
  std::array<uint8_t, 8> ids = biome_map::ring_archetypes(Biome::Portal, merge);
  EXPECT_EQ(merge, advanced(77, 56));
  uint32_t state = merge;
  shuffle_vec(ids, state);
  EXPECT_EQ(state, advanced(77, 63));
  // state runs on from chunk to chunk, so the offsets must be visited in this order. One chunk
  // drawing too much would break all that follow.
  for (size_t k = 0; k < 8; ++k) {
    EXPECT_EQ(*world.chunk(biome::RING_OFFSETS[k]),
              ChunkArchetype{ids[k]}.generate(biome::RING_OFFSETS[k], state, {}, 1, {}, no_texts));
  }
  EXPECT_EQ(rng, state);
}

TEST(BiomeMap, EveryBiomeGivesTheSameWorldForTheSameState) {
  for (Biome b : every_biome) {
    // Two separate copies of one state: equal worlds and equal end states show that nothing
    // carries over from the first call to the second.
    uint32_t a = 1234;
    uint32_t c = 1234;
    EXPECT_EQ(biome_map::new_world(b, a, no_texts), biome_map::new_world(b, c, no_texts)) << biome::fmt_name(b);
    EXPECT_EQ(a, c);
  }
}

TEST(BiomeMap, ANewLevelHasTheDefaultsOnTheForestMapOf69) {
  // Only the world is replaced, so the comparison also requires every other field of a new level
  // to keep the default from create().
  Level expected = Level::create();
  uint32_t rng = 69;
  expected.world = biome_map::new_world(Biome::Forest, rng, no_texts);
  EXPECT_EQ(biome_map::new_level(no_texts), expected);
}

// Every fresh level starts on this map, and saved daily seeds replay their
// maps: any change to a recipe's draws or to the draw order moves this state.
TEST(BiomeMap, TheForestMapOf69EndsOnAPinnedState) {
  uint32_t rng = biome_map::new_level_seed;
  biome_map::new_world(Biome::Forest, rng, no_texts);
  // The state depends on the seed and the number of draws, so this pins the total for the home
  // chunk, the shuffle and the eight ring chunks.
  EXPECT_EQ(rng, 2045370712u);
}

}  // namespace
}  // namespace tk
