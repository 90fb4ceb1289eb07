// Run statistics: counting by key.
#include <gtest/gtest.h>

#include "state/stats.h"

#include "state/save_encoding.h"
#include "support/bad_counts.h"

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

// Counting never makes a run unsaveable: a map of every key a file can hold
// (each payload its ranges allow) still has room under the reader's limit,
// and counting any of them keeps it there.
TEST(Stats, EveryKeyAFileCanHoldFitsUnderTheReadersLimit) {
  const std::vector<StatKey> keys = test::every_stat_key();
  ASSERT_LT(keys.size(), save_encoding::limit::stats);
  Stats s;
  for (const StatKey& k : keys) stats::increment(s, k, 1);
  for (const StatKey& k : keys) stats::increment(s, k, 1);
  EXPECT_EQ(s.size(), keys.size());
  EXPECT_EQ(s.at(StatKey::Kills), 2u);
}

}  // namespace
}  // namespace tk
