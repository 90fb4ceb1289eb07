// Chunk recipes: draw counts and layouts the recipes fix whatever the state,
// the recipes that read the chunk coordinate, determinism, and the tents.
#include "sim/chunk_archetype.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <vector>

#include "util/hash_rng.h"
#include "util/locale.h"

namespace tk {
namespace {

using K = EntityType::Kind;

const Locale no_texts;

Chunk make(uint8_t id, uint32_t& rng, std::vector<EnemyType> enemies = {}, IVec2 at = {0, 0}, uint32_t day = 1) {
  return ChunkArchetype{id}.generate(at, rng, std::move(enemies), day, {}, no_texts);
}

uint32_t advanced(uint32_t state, int32_t draws) {
  for (int32_t i = 0; i < draws; ++i) HashRng::next(state);
  return state;
}

std::optional<K> kind_at(const Chunk& c, int32_t x, int32_t y) {
  const std::optional<Entity>& e = c.entities[5 * y + x];
  return e ? std::optional<K>(e->ty.kind) : std::nullopt;
}

int32_t count_kind(const Chunk& c, K k) {
  return static_cast<int32_t>(
      std::count_if(c.entities.begin(), c.entities.end(), [&](const auto& e) { return e && e->ty.kind == k; }));
}

// The cells (x, y) holding the kind, in index order.
std::vector<IVec2> cells_holding(const Chunk& c, K k) {
  std::vector<IVec2> out;
  for (int32_t i = 0; i < 25; ++i) {
    if (c.entities[i] && c.entities[i]->ty.kind == k) out.push_back({i % 5, i / 5});
  }
  return out;
}

TEST(ChunkArchetype, RecipesWithAFixedNumberOfDrawsMakeExactlyThatMany) {
  struct Case {
    uint8_t id;
    int32_t draws;
  };
  const Case cases[] = {{23, 5}, {41, 25}, {54, 25}, {51, 52}, {52, 37}, {65, 77}};
  for (const Case& c : cases) {
    for (uint32_t start : {1u, 69u, 123456u, 0xFFFFFFFFu}) {
      uint32_t rng = start;
      make(c.id, rng);
      EXPECT_EQ(rng, advanced(start, c.draws)) << "recipe " << int(c.id) << " from state " << start;
    }
  }
}

TEST(ChunkArchetype, AnIdAbove65BuildsRecipe0) {
  for (uint8_t id : {uint8_t{66}, uint8_t{100}, uint8_t{255}}) {
    uint32_t a = 77;
    uint32_t b = 77;
    EXPECT_EQ(make(id, a), make(0, b)) << int(id);
    EXPECT_EQ(a, b);
  }
}

TEST(ChunkArchetype, SameInputsGiveTheSameChunkAndLeaveTheSameState) {
  const std::vector<EnemyType> enemies = {EnemyType::Regular, EnemyType::Speedy, EnemyType::king(Biome::Forest)};
  for (uint32_t id = 0; id < chunk_archetype::count; ++id) {
    uint32_t a = 1000 + id;
    uint32_t b = 1000 + id;
    const Chunk first = make(uint8_t(id), a, enemies, {3, -2}, 7);
    const Chunk second = make(uint8_t(id), b, enemies, {3, -2}, 7);
    EXPECT_EQ(first, second) << "recipe " << id;
    EXPECT_EQ(a, b) << "recipe " << id;
  }
}

TEST(ChunkArchetype, WithoutEnemiesNoTentAndNoDrawAfterTheRecipe) {
  for (uint32_t id = 0; id < chunk_archetype::count; ++id) {
    uint32_t rng = 5 + id;
    EXPECT_EQ(count_kind(make(uint8_t(id), rng), K::Spawner), 0) << "recipe " << id;
  }
  // Recipe 54 makes 25 draws and leaves every cell empty, so a tent's cell
  // takes one draw and the tent two: with no enemy nothing follows the recipe.
  uint32_t none = 9;
  make(54, none);
  EXPECT_EQ(none, advanced(9, 25));
  uint32_t one = 9;
  const Chunk c = make(54, one, {EnemyType::Regular});
  EXPECT_EQ(one, advanced(9, 28));
  EXPECT_EQ(count_kind(c, K::Spawner), 1);
}

// The day reaches the tents only: tiles, other entities and the tents' cells
// stay, while the tents' own strength follows the day.
TEST(ChunkArchetype, TheDayChangesOnlyTheTents) {
  const std::vector<EnemyType> enemies = {EnemyType::Regular, EnemyType::Armour};
  for (uint8_t id : {uint8_t{0}, uint8_t{17}, uint8_t{24}, uint8_t{58}}) {
    uint32_t a = 31;
    uint32_t b = 31;
    const Chunk day1 = make(id, a, enemies, {0, 0}, 1);
    const Chunk day30 = make(id, b, enemies, {0, 0}, 30);
    EXPECT_EQ(a, b);
    EXPECT_EQ(day1.tiles, day30.tiles) << int(id);
    bool some_tent_differs = false;
    for (int32_t i = 0; i < 25; ++i) {
      ASSERT_EQ(day1.entities[i].has_value(), day30.entities[i].has_value()) << int(id) << " cell " << i;
      if (!day1.entities[i]) continue;
      ASSERT_EQ(day1.entities[i]->ty, day30.entities[i]->ty);
      if (day1.entities[i]->ty.kind == K::Spawner) {
        some_tent_differs = some_tent_differs || !(*day1.entities[i] == *day30.entities[i]);
      } else {
        EXPECT_EQ(*day1.entities[i], *day30.entities[i]) << int(id) << " cell " << i;
      }
    }
    EXPECT_TRUE(some_tent_differs) << int(id);
  }
}

// Hedges stand on the map lines 7 cells from (2, 2), with gaps on row and
// column 2; a chunk coordinate far out must not wrap round onto those lines.
TEST(ChunkArchetype, Recipe63HedgesFollowTheMapPosition) {
  auto hedges = [](IVec2 at) {
    uint32_t rng = 3;
    return cells_holding(make(63, rng, {}, at), K::Hedge);
  };
  struct Case {
    IVec2 at;
    std::vector<IVec2> expected;
  };
  const std::vector<Case> cases = {
      {{1, 0}, {{4, 0}, {4, 1}, {4, 3}, {4, 4}}},
      {{-1, 0}, {{0, 0}, {0, 1}, {0, 3}, {0, 4}}},
      {{0, 1}, {{0, 4}, {1, 4}, {3, 4}, {4, 4}}},
      {{1, 1}, {{4, 0}, {4, 1}, {4, 2}, {4, 3}, {0, 4}, {1, 4}, {2, 4}, {3, 4}, {4, 4}}},
      {{0, 0}, {}},
      {{2, 0}, {}},
      {{2, 2}, {}},
      {{-5, 9}, {}},
      // 5 × 858993461 wraps to 9 in 32 bits, which would put hedges on column 0.
      {{858993461, 0}, {}},
      {{-2147483647 - 1, 2147483647}, {}},
  };
  for (const Case& c : cases) EXPECT_EQ(hedges(c.at), c.expected) << c.at.x << ", " << c.at.y;
}

TEST(ChunkArchetype, Recipe22GravesFollowTheParityOfTheChunk) {
  struct Case {
    IVec2 at;
    std::vector<int32_t> columns;
    std::vector<int32_t> rows;
  };
  const Case cases[] = {
      {{0, 0}, {0, 2, 4}, {0, 3}},
      {{1, 1}, {1, 3}, {1}},
      {{-1, -1}, {1, 3}, {1}},
      {{-2, 3}, {0, 2, 4}, {1}},
  };
  for (const Case& c : cases) {
    for (uint32_t start = 1; start <= 20; ++start) {
      uint32_t rng = start;
      const Chunk chunk = make(22, rng, {}, c.at);
      for (IVec2 p : cells_holding(chunk, K::Tombstone)) {
        EXPECT_NE(std::find(c.columns.begin(), c.columns.end(), p.x), c.columns.end()) << c.at.x << "," << c.at.y;
        EXPECT_NE(std::find(c.rows.begin(), c.rows.end(), p.y), c.rows.end()) << c.at.x << "," << c.at.y;
        EXPECT_EQ(chunk.tiles[5 * (p.y + 1) + p.x].kind, Tile::Fertile);
        EXPECT_FALSE(chunk.entities[5 * (p.y + 1) + p.x].has_value()) << "the grave's front stays clear";
      }
    }
  }
}

// Whichever six graves the first draw picks, the cleared cross leaves the
// same walled yard.
TEST(ChunkArchetype, Recipe24KeepsItsLayoutWhateverItsFirstDraw) {
  auto layout = [](const Chunk& c) {
    std::vector<std::optional<K>> kinds;
    for (int32_t i = 0; i < 25; ++i) kinds.push_back(kind_at(c, i % 5, i / 5));
    return kinds;
  };
  uint32_t odd_start = 1;
  while (advanced(odd_start, 1) % 2 == 0) ++odd_start;
  uint32_t even_start = 1;
  while (advanced(even_start, 1) % 2 == 1) ++even_start;
  uint32_t a = odd_start;
  uint32_t b = even_start;
  const Chunk odd = make(24, a);
  const Chunk even = make(24, b);
  EXPECT_EQ(layout(odd), layout(even));
  EXPECT_EQ(count_kind(odd, K::Ruins), 12);
  EXPECT_EQ(count_kind(odd, K::Tombstone), 4);
  for (IVec2 p : {IVec2{1, 1}, IVec2{3, 1}, IVec2{1, 3}, IVec2{3, 3}}) EXPECT_EQ(kind_at(odd, p.x, p.y), K::Tombstone);
  for (int32_t k = 0; k < 5; ++k) {
    EXPECT_FALSE(kind_at(odd, 2, k).has_value());
    EXPECT_FALSE(kind_at(odd, k, 2).has_value());
  }
}

// Radial recipes visit column by column: recipe 41's ice follows the draws in
// that order, not in index order.
TEST(ChunkArchetype, RadialRecipesVisitColumnByColumn) {
  for (uint32_t start : {2u, 40u, 999u}) {
    uint32_t rng = start;
    const Chunk c = make(41, rng);
    uint32_t replay = start;
    for (int32_t x = 0; x < 5; ++x) {
      for (int32_t y = 0; y < 5; ++y) {
        const float d = std::sqrt(float((x - 2) * (x - 2) + (y - 2) * (y - 2)));
        const bool ice = HashRng::unit(replay) < 2.5f - d;
        EXPECT_EQ(c.tiles[5 * y + x].kind, ice ? Tile::Ice : Tile::Snow) << x << "," << y;
      }
    }
  }
}

TEST(ChunkArchetype, ScatterSwampDrawsOncePerTileAndOnceMorePerPond) {
  std::array<Tile, 25> dry{};
  uint32_t rng = 8;
  chunk_archetype::scatter_swamp(dry, 0.0f, rng);
  EXPECT_EQ(rng, advanced(8, 25));
  EXPECT_TRUE(std::all_of(dry.begin(), dry.end(), [](Tile t) { return t.kind == Tile::Grass; }));

  std::array<Tile, 25> wet{};
  rng = 8;
  chunk_archetype::scatter_swamp(wet, 1.0f, rng);  // below 1 unless a draw is within 128 of the top
  EXPECT_EQ(rng, advanced(8, 50));
  uint32_t replay = 8;
  for (const Tile& t : wet) {
    HashRng::next(replay);
    EXPECT_EQ(t, (Tile{Tile::Swamp, HashRng::next(replay)}));
  }
}

// The totem (recipes 25 to 30) comes up about every second chunk, the bomb
// (31 to 36) about every third; both replace what stands on their cell, and
// the bomb's cell is sand even on a road.
TEST(ChunkArchetype, TotemAndBombStepsComeUpAtTheirRates) {
  int32_t totems = 0;
  int32_t bombs = 0;
  constexpr int32_t chunks = 600;
  for (uint32_t start = 1; start <= chunks; ++start) {
    uint32_t rng = start;
    const Chunk jungle = make(uint8_t(25 + start % 6), rng);
    totems += count_kind(jungle, K::TotemPole);
    const Chunk wasteland = make(uint8_t(31 + start % 6), rng);
    for (int32_t i = 0; i < 25; ++i) {
      if (wasteland.entities[i] && wasteland.entities[i]->ty.kind == K::NuclearBomb) {
        ++bombs;
        EXPECT_EQ(wasteland.tiles[i].kind, Tile::Sand);
      }
    }
  }
  EXPECT_NEAR(double(totems) / chunks, 0.5, 0.08);
  EXPECT_NEAR(double(bombs) / chunks, 1.0 / 3.0, 0.08);
}

TEST(ChunkArchetype, Recipe43PutsFiveGoatsOnFreeCells) {
  for (uint32_t start = 1; start <= 50; ++start) {
    uint32_t rng = start;
    EXPECT_EQ(count_kind(make(43, rng), K::Goat), 5) << start;
  }
}

// A state for which recipe 17 leaves no cell empty: a cave rock on all 25.
uint32_t full_cave_state() {
  for (uint32_t start = 1;; ++start) {
    uint32_t rng = start;
    if (count_kind(make(17, rng), K::CaveRock) == 25) return start;
  }
}

TEST(ChunkArchetype, TentsTakeEmptyCellsAndNeverReplaceATent) {
  // All cells empty: 25 tents fill the chunk, one each.
  uint32_t rng = 12;
  std::vector<EnemyType> many(25, EnemyType::Regular);
  EXPECT_EQ(count_kind(make(54, rng, many), K::Spawner), 25);

  // No cell empty: each tent replaces a rock, never a tent placed before it.
  const uint32_t full = full_cave_state();
  for (size_t n : {size_t{1}, size_t{10}, size_t{25}}) {
    uint32_t state = full;
    const Chunk c = make(17, state, std::vector<EnemyType>(n, EnemyType::Speedy));
    EXPECT_EQ(count_kind(c, K::Spawner), int32_t(n));
    EXPECT_EQ(count_kind(c, K::CaveRock), 25 - int32_t(n));
  }
}

TEST(ChunkArchetypeDeathTest, A26thTentIsFatal) {
  uint32_t rng = 12;
  std::vector<EnemyType> too_many(26, EnemyType::Regular);
  EXPECT_DEATH(make(54, rng, too_many), "more than 25 tents in one chunk");
}

}  // namespace
}  // namespace tk
