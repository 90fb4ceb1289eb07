// Run statistics: counting by key.
#include <gtest/gtest.h>

#include "state/stats.h"

#include "state/save_encoding.h"

namespace tk {
namespace {

TEST(Stats, IncrementCountsByKeyAndPayload) {
  Stats s;
  stats::increment(s, StatKey::Damage, 5);
  EXPECT_EQ(s.at(StatKey::Damage), 5u);
  stats::increment(s, StatKey::Damage, 7);
  EXPECT_EQ(s.at(StatKey::Damage), 12u);
  stats::increment(s, StatKey::Kills, 1);
  stats::increment(s, StatKey(StatKey::Biome, Biome::Forest), 1);
  stats::increment(s, StatKey(StatKey::Biome, Biome::Swamp), 2);
  EXPECT_EQ(s.at(StatKey(StatKey::Biome, Biome::Forest)), 1u);
  EXPECT_EQ(s.at(StatKey(StatKey::Biome, Biome::Swamp)), 2u);
  EXPECT_EQ(s.size(), 4u);
}

TEST(Stats, IncrementWrapsInsteadOfOverflowing) {
  Stats s;
  stats::increment(s, StatKey::GoldCoins, 0xFFFFFFFFu);
  stats::increment(s, StatKey::GoldCoins, 3);
  EXPECT_EQ(s.at(StatKey::GoldCoins), 2u);
}

// A map holding the most keys a save may hold (a file's, never a run's: the
// rules count four) takes no new key, so the run stays saveable; the keys it
// holds go on counting.
TEST(Stats, AMapAtItsLimitCountsTheKeysItHoldsAndTakesNoNewOne) {
  Stats s;
  for (uint32_t g = 0; s.size() < save_encoding::limit::stats - 1; ++g) {
    s[StatKey(StatKey::EntityType, EntityType::spawner(EnemyType::slime(g)))] = 1;
  }
  stats::increment(s, StatKey::Kills, 2);  // the last key there is room for
  stats::increment(s, StatKey::Damage, 5);
  EXPECT_EQ(s.size(), save_encoding::limit::stats);
  EXPECT_EQ(s.at(StatKey::Kills), 2u);
  EXPECT_EQ(s.count(StatKey::Damage), 0u);
  stats::increment(s, StatKey::Kills, 1);
  EXPECT_EQ(s.at(StatKey::Kills), 3u);
}

}  // namespace
}  // namespace tk
