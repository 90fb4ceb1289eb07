// The authored wave table against the design sheet's two count columns, its
// notable days, the notation's reader, and the enemy pools.
#include "content/wave_table.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

namespace tk {
namespace {

struct Counts {
  size_t groups, tents;
};

size_t tents(const std::vector<WaveGroup>& groups) {
  size_t n = 0;
  for (const WaveGroup& g : groups) n += g.enemies.size();
  return n;
}

// Groups and tents of days 1 … 16, as the design sheet counts them.
const std::vector<std::pair<Biome, std::vector<Counts>>>& sheet_counts() {
  static const std::vector<std::pair<Biome, std::vector<Counts>>> sheet = {
      {Biome::Swamp, {{1, 1}, {1, 1}, {1, 1}, {1, 1}, {1, 1}, {1, 1}, {1, 1}, {1, 3},
                      {5, 5}, {1, 3}, {1, 4}, {1, 5}, {1, 4}, {5, 15}, {2, 12}, {4, 13}}},
      {Biome::Forest, {{1, 1}, {1, 1}, {1, 1}, {1, 1}, {1, 1}, {1, 3}, {1, 2}, {1, 1},
                       {1, 4}, {1, 3}, {3, 3}, {1, 1}, {1, 6}, {1, 3}, {3, 3}, {3, 15}}},
      {Biome::Islands, {{1, 1}, {1, 1}, {1, 1}, {1, 1}, {1, 1}, {1, 3}, {1, 2}, {1, 1},
                        {1, 4}, {1, 3}, {3, 3}, {1, 1}, {2, 8}, {1, 3}, {3, 3}, {3, 15}}},
      {Biome::Jungle, {{1, 1}, {1, 1}, {1, 2}, {1, 1}, {1, 2}, {1, 2}, {1, 2}, {1, 3},
                       {1, 2}, {1, 3}, {3, 6}, {1, 5}, {2, 8}, {2, 8}, {1, 8}, {5, 20}}},
      {Biome::Desert, {{1, 1}, {1, 1}, {1, 1}, {1, 2}, {1, 1}, {1, 1}, {1, 1}, {3, 3},
                       {1, 5}, {2, 2}, {3, 3}, {1, 3}, {1, 1}, {1, 4}, {2, 20}, {4, 19}}},
      {Biome::Caves, {{1, 1}, {1, 1}, {1, 1}, {1, 1}, {1, 1}, {1, 3}, {1, 2}, {1, 1},
                      {1, 4}, {1, 1}, {3, 3}, {1, 1}, {2, 8}, {1, 3}, {3, 3}, {3, 17}}},
      {Biome::Graveyard, {{1, 1}, {1, 1}, {1, 1}, {1, 1}, {1, 1}, {1, 1}, {1, 2}, {1, 3},
                          {2, 2}, {5, 5}, {1, 1}, {1, 2}, {1, 4}, {3, 6}, {3, 9}, {4, 20}}},
      {Biome::Wasteland, {{1, 1}, {1, 1}, {2, 2}, {1, 1}, {1, 1}, {1, 2}, {1, 3}, {1, 1},
                          {3, 6}, {2, 2}, {3, 6}, {1, 1}, {2, 4}, {3, 9}, {1, 4}, {4, 21}}},
      {Biome::Tundra, {{1, 1}, {1, 1}, {1, 1}, {1, 1}, {1, 2}, {1, 2}, {1, 2}, {1, 1},
                       {1, 1}, {1, 2}, {1, 4}, {1, 4}, {1, 1}, {1, 2}, {3, 6}, {3, 14}}},
      {Biome::Underworld, {{1, 1}, {2, 2}, {1, 1}, {3, 3}, {1, 1}, {1, 1}, {1, 1}, {3, 3},
                           {3, 3}, {1, 1}, {3, 3}, {1, 1}, {1, 3}, {4, 4}, {9, 9}, {3, 18}}},
      {Biome::EnchantedForest, {{1, 1}, {1, 1}, {1, 1}, {1, 2}, {1, 1}, {1, 2}, {1, 1}, {2, 2},
                                {1, 1}, {1, 2}, {1, 3}, {3, 9}, {5, 5}, {4, 16}, {4, 4}, {10, 12}}},
      {Biome::Sewers, {{1, 1}, {1, 1}, {1, 1}, {1, 1}, {2, 2}, {1, 1}, {2, 2}, {3, 3},
                       {1, 1}, {3, 3}, {1, 3}, {4, 8}, {3, 9}, {2, 4}, {1, 4}, {5, 12}}},
      {Biome::Steppe, {{1, 1}, {1, 1}, {1, 1}, {1, 1}, {1, 1}, {1, 1}, {1, 1}, {2, 2},
                       {1, 1}, {3, 3}, {1, 3}, {1, 1}, {2, 8}, {1, 1}, {4, 8}, {3, 12}}},
  };
  return sheet;
}

TEST(WaveTable, EveryAuthoredDayHasTheSheetsGroupAndTentCounts) {
  ASSERT_EQ(sheet_counts().size(), biome::count - 1) << "every biome but Portal";
  for (const auto& [b, days] : sheet_counts()) {
    ASSERT_EQ(days.size(), 16u);
    for (int32_t day = 1; day <= 16; ++day) {
      std::vector<WaveGroup> groups = wave_table::authored_groups(b, day);
      const Counts& want = days[static_cast<size_t>(day - 1)];
      EXPECT_EQ(groups.size(), want.groups) << biome::fmt_name(b) << " day " << day;
      EXPECT_EQ(tents(groups), want.tents) << biome::fmt_name(b) << " day " << day;
      for (const WaveGroup& g : groups) {
        EXPECT_FALSE(g.enemies.empty()) << biome::fmt_name(b) << " day " << day;
        EXPECT_LE(g.archetype, 65) << biome::fmt_name(b) << " day " << day;
      }
    }
  }
}

// Day 16 brings the biome's own king, once: fifth in its group in Wasteland,
// first everywhere else.
TEST(WaveTable, DaySixteenHoldsExactlyTheBiomesKing) {
  for (const auto& [b, days] : sheet_counts()) {
    std::vector<WaveGroup> groups = wave_table::authored_groups(b, 16);
    size_t kings = 0;
    for (const WaveGroup& g : groups) {
      kings += static_cast<size_t>(std::count(g.enemies.begin(), g.enemies.end(), EnemyType::king(b)));
    }
    EXPECT_EQ(kings, 1u) << biome::fmt_name(b);
    const size_t at = b == Biome::Wasteland ? 4 : 0;
    ASSERT_GT(groups[0].enemies.size(), at);
    EXPECT_EQ(groups[0].enemies[at], EnemyType::king(b)) << biome::fmt_name(b);
    // No other day has a king of any biome.
    for (int32_t day = 1; day < 16; ++day) {
      for (const WaveGroup& g : wave_table::authored_groups(b, day)) {
        for (const EnemyType& e : g.enemies) EXPECT_NE(e.kind, EnemyType::King) << biome::fmt_name(b) << day;
      }
    }
  }
}

TEST(WaveTable, IslandsPlaysForestsDaysButTwo) {
  for (int32_t day = 1; day <= 16; ++day) {
    std::vector<WaveGroup> islands = wave_table::authored_groups(Biome::Islands, day);
    std::vector<WaveGroup> forest = wave_table::authored_groups(Biome::Forest, day);
    if (day == 13 || day == 16) {
      EXPECT_NE(islands, forest) << day;
    } else {
      EXPECT_EQ(islands, forest) << day;
    }
  }
  const std::vector<EnemyType> lumber = {EnemyType::Lumberjack, EnemyType::Lumberjack, EnemyType::Lumberjack,
                                         EnemyType::BigGoblin};
  EXPECT_EQ(wave_table::authored_groups(Biome::Islands, 13),
            (std::vector<WaveGroup>{{lumber, 1}, {lumber, 1}}));
  EXPECT_EQ(wave_table::authored_groups(Biome::Islands, 16)[0].enemies[0], EnemyType::king(Biome::Islands));
}

TEST(WaveTable, NotableDaysReadAsWritten) {
  using E = EnemyType;
  // Steppe's first day is on a recipe its own tent-chunk list does not hold.
  EXPECT_EQ(wave_table::authored_groups(Biome::Steppe, 1), (std::vector<WaveGroup>{{{E::Regular}, 7}}));
  EXPECT_EQ(wave_table::authored_groups(Biome::Desert, 15),
            (std::vector<WaveGroup>{{std::vector<EnemyType>(10, E::Sapper), 9},
                                    {std::vector<EnemyType>(10, E::Sapper), 9}}));
  std::vector<WaveGroup> underworld = wave_table::authored_groups(Biome::Underworld, 15);
  ASSERT_EQ(underworld.size(), 9u);
  EXPECT_EQ(underworld[4], (WaveGroup{{E::lava_slime(1)}, 46}));
  EXPECT_EQ(underworld[5], (WaveGroup{{E::lava_slime(1)}, 45}));
  // Order inside a group is kept, repeats expand in place.
  EXPECT_EQ(wave_table::authored_groups(Biome::Graveyard, 13),
            (std::vector<WaveGroup>{{{E::Zombie, E::Necromancer, E::Necromancer, E::Zombie}, 22}}));
  EXPECT_EQ(wave_table::authored_groups(Biome::Wasteland, 8), (std::vector<WaveGroup>{{{E::slime(2)}, 36}}));
}

TEST(WaveTable, ReaderRefusesWhatTheNotationDoesNotSay) {
  const char* bad[] = {
      "[Goblin] on 1",           // no such kind
      "[Regular] 12",            // no recipe
      "[Regular] on 66",         // recipes stop at 65
      "[Regular] on -1",
      "[Regular x0] on 1",       // a repeat is at least one
      "0 x [Regular] on 1",
      "2 [Regular] on 1",        // repeat without its x
      "[Regular(3)] on 1",       // a payload the kind does not carry
      "[King] on 1",             // a king without his biome
      "[King(Atlantis)] on 1",
      "[Slime(x)] on 1",
      "[Slime(2] on 1",
      "[] on 1",                 // a group without tents
      "Regular on 1",
      "[Regular] on 1;",         // an empty group after the split
  };
  for (const char* row : bad) {
    Result<std::vector<WaveGroup>> read = wave_table::parse_row(row);
    EXPECT_FALSE(read.has_value()) << row;
    EXPECT_FALSE(read.error().empty()) << row;
  }
  Result<std::vector<WaveGroup>> good = wave_table::parse_row(" 2 x [King(Steppe), Baby x2] on 65 ; [Slime(0)] on 0");
  ASSERT_TRUE(good.has_value()) << good.error();
  const WaveGroup king{{EnemyType::king(Biome::Steppe), EnemyType::Baby, EnemyType::Baby}, 65};
  EXPECT_EQ(good.value(), (std::vector<WaveGroup>{king, king, {{EnemyType::slime(0)}, 0}}));
}

TEST(EnemyPool, SizesAndPayloads) {
  const size_t sizes[biome::count] = {5, 4, 5, 5, 5, 5, 4, 4, 20, 4, 7, 4, 4, 4};
  for (uint32_t c = 0; c < biome::count; ++c) {
    const Biome b = *biome::from_code(c);
    std::vector<EnemyType> pool = biome::enemy_pool(b);
    EXPECT_EQ(pool.size(), sizes[c]) << biome::fmt_name(b);
    for (const EnemyType& e : pool) {
      EXPECT_NE(e.kind, EnemyType::King) << biome::fmt_name(b);
      if (e.kind == EnemyType::Slime || e.kind == EnemyType::LavaSlime) {
        EXPECT_EQ(e.generation, 3u);
      }
    }
  }
  EXPECT_EQ(biome::enemy_pool(Biome::Islands), biome::enemy_pool(Biome::Forest));
  std::vector<EnemyType> waste = biome::enemy_pool(Biome::Wasteland);
  EXPECT_NE(std::find(waste.begin(), waste.end(), EnemyType::slime(3)), waste.end());
  std::vector<EnemyType> under = biome::enemy_pool(Biome::Underworld);
  EXPECT_NE(std::find(under.begin(), under.end(), EnemyType::lava_slime(3)), under.end());
}

// Portal's pool is every kind of its seven sources once.
TEST(EnemyPool, PortalGathersItsSourcesOnce) {
  std::vector<EnemyType> portal = biome::enemy_pool(Biome::Portal);
  for (size_t i = 0; i < portal.size(); ++i) {
    for (size_t j = i + 1; j < portal.size(); ++j) EXPECT_FALSE(portal[i] == portal[j]) << i << " " << j;
  }
  for (Biome source : biome::PORTAL_BIOMES) {
    for (const EnemyType& e : biome::enemy_pool(source)) {
      EXPECT_NE(std::find(portal.begin(), portal.end(), e), portal.end()) << e.fmt_debug();
    }
  }
}

}  // namespace
}  // namespace tk
