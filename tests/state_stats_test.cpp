// Run statistics: counting by key.
#include <gtest/gtest.h>

#include "state/stats.h"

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

}  // namespace
}  // namespace tk
