// Day waves: the worked examples draw for draw, the draws each kind of day
// makes, Portal's borrowed biomes and king days, and the procedural rules'
// bounds over many states.
#include "sim/waves.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <vector>

#include <gtest/gtest.h>

#include "util/hash_rng.h"

namespace tk {
namespace {

using E = EnemyType;

// The state `draws` steps after `s`.
uint32_t after(uint32_t s, int draws) {
  for (int i = 0; i < draws; ++i) HashRng::next(s);
  return s;
}

size_t tents(const std::vector<WaveGroup>& groups) {
  size_t n = 0;
  for (const WaveGroup& g : groups) n += g.enemies.size();
  return n;
}

std::vector<std::vector<EnemyType>> enemies_of(const std::vector<WaveGroup>& groups) {
  std::vector<std::vector<EnemyType>> out;
  for (const WaveGroup& g : groups) out.push_back(g.enemies);
  return out;
}

std::vector<uint8_t> archetypes_of(const std::vector<WaveGroup>& groups) {
  std::vector<uint8_t> out;
  for (const WaveGroup& g : groups) out.push_back(g.archetype);
  return out;
}

// The recipes a procedural group may carry: the biome's tent-chunk list.
bool from_list(Biome b, uint8_t archetype) {
  const std::vector<uint8_t> list = biome::spawner_archetypes(b);
  return std::find(list.begin(), list.end(), archetype) != list.end();
}

// Swamp's tent-chunk list as the biome table writes it. The worked examples'
// recipes are checked when the list in use is that one; any other list still
// has to supply every recipe.
const std::vector<uint8_t> swamp_list = {13, 13, 13, 11, 11, 14, 12, 12, 12};

TEST(ProceduralWaves, SwampDaySeventeenFromStateOne) {
  uint32_t s = 1;
  std::vector<WaveGroup> groups = biome::wave_groups(Biome::Swamp, 17, s);
  EXPECT_EQ(enemies_of(groups), (std::vector<std::vector<EnemyType>>{
                                    {E::Armour, E::Baby, E::BigGoblin, E::BigGoblin, E::Armour},
                                    {E::Armour, E::WolfRider, E::Armour, E::Baby},
                                    {E::Baby, E::Baby, E::Armour, E::Witch},
                                }));
  EXPECT_EQ(s, after(1, 18));
  if (biome::spawner_archetypes(Biome::Swamp) == swamp_list) {
    EXPECT_EQ(archetypes_of(groups), (std::vector<uint8_t>{12, 13, 11}));
  }
  for (const WaveGroup& g : groups) EXPECT_TRUE(from_list(Biome::Swamp, g.archetype));
}

TEST(ProceduralWaves, SwampDayTwentyEndsWithTheKingGroup) {
  uint32_t s = 1;
  std::vector<WaveGroup> groups = biome::wave_groups(Biome::Swamp, 20, s);
  std::vector<size_t> sizes;
  for (const WaveGroup& g : groups) sizes.push_back(g.enemies.size());
  EXPECT_EQ(sizes, (std::vector<size_t>{3, 3, 3, 3, 2, 2, 7}));
  EXPECT_EQ(groups.back(), (WaveGroup{{E::king(Biome::Swamp), E::Kingsguard, E::Kingsguard, E::Kingsguard,
                                       E::Kingsguard, E::Armour, E::BigGoblin},
                                      14}));
  EXPECT_EQ(s, after(1, 26));
  if (biome::spawner_archetypes(Biome::Swamp) == swamp_list) {
    EXPECT_EQ(archetypes_of(groups), (std::vector<uint8_t>{12, 12, 13, 11, 13, 12, 14}));
  }
}

// The king group closes the last day of each tier: 37 and 38 share a tier.
TEST(ProceduralWaves, KingGroupOnlyOnATiersLastDay) {
  struct Case {
    int32_t day;
    bool king;
  };
  const Case cases[] = {{17, false}, {19, false}, {20, true}, {21, false}, {24, true}, {27, true}, {28, false},
                        {30, true},  {32, true},  {34, true}, {36, true},  {37, false}, {38, true}, {39, true},
                        {40, true},  {100, true}};
  for (const Case& c : cases) {
    for (Biome b : {Biome::Forest, Biome::Wasteland, Biome::Steppe}) {
      uint32_t s = 7;
      std::vector<WaveGroup> groups = biome::wave_groups(b, c.day, s);
      const WaveGroup& last = groups.back();
      EXPECT_EQ(!last.enemies.empty() && last.enemies[0] == E::king(b), c.king) << c.day;
      if (c.king) {
        EXPECT_EQ(last.archetype, biome::KING_ARCHETYPES[biome::code(b)]);
      }
      size_t kings = 0;
      for (const WaveGroup& g : groups) kings += std::count(g.enemies.begin(), g.enemies.end(), E::king(b));
      EXPECT_EQ(kings, c.king ? 1u : 0u) << c.day;
    }
  }
}

// Over many states: the group and tent counts stay in their ranges, the
// tents spread evenly with the larger groups first, every tent comes from
// the pool, and the state moves by exactly the draws the rules name.
TEST(ProceduralWaves, CountsSpreadAndDrawsOverManyStates) {
  struct Case {
    Biome biome;
    int32_t day;
  };
  const Case cases[] = {{Biome::Swamp, 17},  {Biome::Wasteland, 20}, {Biome::Underworld, 33},
                        {Biome::Tundra, 37}, {Biome::Sewers, 100},   {Biome::Islands, 18}};
  for (const Case& c : cases) {
    const std::vector<EnemyType> pool = biome::enemy_pool(c.biome);
    for (uint32_t start = 0; start < 200; ++start) {
      uint32_t s = start;
      std::vector<WaveGroup> groups = biome::procedural_wave_groups(c.biome, c.day, s);
      const bool king = day_tier(c.day) != day_tier(c.day + 1);
      const size_t count = groups.size() - (king ? 1 : 0);
      const size_t total = tents(groups) - (king ? 7 : 0);
      ASSERT_GE(count, static_cast<size_t>(c.day - 15));
      ASSERT_LE(count, static_cast<size_t>(c.day - 12));
      ASSERT_GE(total, static_cast<size_t>(c.day - 7));
      ASSERT_LE(total, static_cast<size_t>(c.day - 2));
      for (size_t m = 0; m < count; ++m) {
        const size_t size = groups[m].enemies.size();
        EXPECT_TRUE(size == total / count || size == total / count + 1);
        if (m > 0) {
          EXPECT_LE(size, groups[m - 1].enemies.size());
        }
        EXPECT_TRUE(from_list(c.biome, groups[m].archetype));
        for (const EnemyType& e : groups[m].enemies) {
          EXPECT_NE(std::find(pool.begin(), pool.end(), e), pool.end()) << e.fmt_debug();
        }
      }
      EXPECT_EQ(s, after(start, static_cast<int>(2 + count + total + (king ? 2 : 0))));
    }
  }
}

// A day far past any the map has room for sends the groups the largest map
// has chunks for, each with one or two tents as the day's own count gives it.
TEST(ProceduralWaves, AFarDaySendsNoMoreGroupsThanTheLargestMapHoldsChunks) {
  struct Case {
    int32_t day;
    size_t fewest, most;  // groups
  };
  const Case cases[] = {{10'012, 9'997, 10'000}, {10'016, 10'000, 10'000}, {INT32_MAX, 10'000, 10'000}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.day);
    uint32_t s = 7;
    std::vector<WaveGroup> groups = biome::procedural_wave_groups(Biome::Swamp, c.day, s);
    EXPECT_GE(groups.size(), c.fewest);
    EXPECT_LE(groups.size(), c.most + 1);  // and perhaps a king
    for (const WaveGroup& g : groups) {
      EXPECT_GE(g.enemies.size(), 1u);
      EXPECT_LE(g.enemies.size(), 7u);
    }
    EXPECT_GE(tents(groups), groups.size() + 5);
  }
}

TEST(DayWaves, AuthoredDaysDrawNothingAndRepeat) {
  for (uint32_t c = 0; c < biome::count; ++c) {
    const Biome b = *biome::from_code(c);
    if (b == Biome::Portal) continue;
    for (int32_t day = 1; day <= 16; ++day) {
      uint32_t s = 99;
      std::vector<WaveGroup> first = biome::wave_groups(b, day, s);
      EXPECT_EQ(s, 99u) << biome::fmt_name(b) << " day " << day;
      EXPECT_EQ(first, biome::wave_groups(b, day, s));
      EXPECT_EQ(first, wave_table::authored_groups(b, day));
    }
  }
}

TEST(DayWaves, SwampDayNineIsFiveBabiesOnTheirRecipes) {
  uint32_t s = 3;
  std::vector<WaveGroup> groups = biome::wave_groups(Biome::Swamp, 9, s);
  EXPECT_EQ(archetypes_of(groups), (std::vector<uint8_t>{13, 12, 14, 11, 12}));
  for (const WaveGroup& g : groups) EXPECT_EQ(g.enemies, std::vector<EnemyType>{E::Baby});
}

TEST(DayWaves, DaysBelowOneHaveNoWaveAndDrawNothing) {
  for (int32_t day : {0, -1, -16, std::numeric_limits<int32_t>::min()}) {
    for (Biome b : {Biome::Swamp, Biome::Portal}) {
      uint32_t s = 5;
      EXPECT_TRUE(biome::wave_groups(b, day, s).empty()) << day;
      EXPECT_EQ(s, 5u) << day;
    }
  }
}

// Portal borrows the biome of one draw, before that biome's own draws.
TEST(DayWaves, PortalBorrowsASourceBiomeEachDay) {
  uint32_t start = 0;
  while (after(start, 1) % 7 != 1) ++start;  // a first draw that picks Swamp
  uint32_t s = start;
  EXPECT_EQ(biome::wave_groups(Biome::Portal, 5, s), (std::vector<WaveGroup>{{{E::BigGoblin}, 14}}));
  EXPECT_EQ(s, after(start, 1));

  for (uint32_t seed : {1u, 2u, 3u, 40u}) {
    const Biome borrowed = biome::PORTAL_BIOMES[after(seed, 1) % 7];
    uint32_t portal = seed;
    uint32_t own = after(seed, 1);
    EXPECT_EQ(biome::wave_groups(Biome::Portal, 17, portal), biome::procedural_wave_groups(borrowed, 17, own));
    EXPECT_EQ(portal, own);
    // The king group of a borrowed biome carries that biome's king.
    portal = seed;
    std::vector<WaveGroup> day30 = biome::wave_groups(Biome::Portal, 30, portal);
    EXPECT_EQ(day30.back().enemies[0], E::king(borrowed));
  }
}

TEST(DayWaves, PortalKingDaysSendSevenLoneKings) {
  for (int32_t day : {16, 20, 24, 28, 64}) {
    uint32_t s = 11;
    std::vector<WaveGroup> groups = biome::wave_groups(Biome::Portal, day, s);
    ASSERT_EQ(groups.size(), 7u) << day;
    for (size_t i = 0; i < groups.size(); ++i) {
      const Biome b = biome::PORTAL_BIOMES[i];
      EXPECT_EQ(groups[i].enemies, std::vector<EnemyType>{E::king(b)}) << day;
      EXPECT_TRUE(from_list(b, groups[i].archetype)) << day;
    }
    EXPECT_EQ(s, after(11, 7)) << day;
  }
  // Multiples of four before day 16 borrow a biome's wave as other days do.
  for (int32_t day : {4, 8, 12}) {
    uint32_t portal = 11;
    uint32_t own = after(11, 1);
    const Biome borrowed = biome::PORTAL_BIOMES[own % 7];
    EXPECT_EQ(biome::wave_groups(Biome::Portal, day, portal), biome::wave_groups(borrowed, day, own)) << day;
    EXPECT_EQ(portal, own) << day;
  }
  // Other biomes follow their rules on those days.
  uint32_t s = 1;
  std::vector<WaveGroup> swamp = biome::wave_groups(Biome::Swamp, 20, s);
  ASSERT_EQ(swamp.size(), 7u);
  EXPECT_EQ(swamp.front().enemies.size(), 3u);
}

}  // namespace
}  // namespace tk
