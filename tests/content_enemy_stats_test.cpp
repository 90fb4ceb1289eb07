// Enemy strength by kind and level: hit points, ticks per step, riders.
#include <gtest/gtest.h>

#include <vector>

#include "content/enemy.h"

namespace tk {
namespace {

struct HpCase {
  EnemyType kind;
  int32_t level;
  float hp;
  int32_t ticks;
};

TEST(EnemyStats, HitPointsAndTicksByKindAndLevel) {
  std::vector<HpCase> cases = {
      {EnemyType::Regular, 0, 1.0f, 5},
      {EnemyType::Regular, 1, 8.0f, 4},
      {EnemyType::Regular, 3, 64 * 3 + 1 * 64.0f, 4},  // 5 - 1 is below 5: no second step
      {EnemyType::Speedy, 3, 320.0f, 2},
      {EnemyType::Witch, 2, 12.0f, 4},
      {EnemyType::Pixie, 2, 6.25f, 3},
      {EnemyType::king(Biome::EnchantedForest), 2, 437.5f, 8},
      {EnemyType::king(Biome::Desert), 0, 30.0f, 13},
      {EnemyType::king(Biome::Steppe), 3, 64 * 3 + 90 * 64.0f, 4},
      {EnemyType::slime(0), 0, 1.0f / 3.0f, 4},
      {EnemyType::slime(3), 1, 4 + 9 * 4.0f, 8},
      {EnemyType::lava_slime(3), 0, 7.0f, 9},
      {EnemyType::lava_slime(7), 0, 245.0f, 18},
  };
  for (const HpCase& c : cases) {
    SCOPED_TRACE(c.kind.fmt_debug() + " level " + std::to_string(c.level));
    EXPECT_FLOAT_EQ(c.kind.max_hp(c.level), c.hp);
    EXPECT_EQ(c.kind.base_ticks_per_step(c.level), c.ticks);
  }
}

TEST(EnemyStats, RidersAndBlockChances) {
  EXPECT_EQ(EnemyType(EnemyType::HogRider).dismounted(), EnemyType(EnemyType::VikingGoblin));
  EXPECT_EQ(EnemyType(EnemyType::Mech).dismounted(), EnemyType(EnemyType::Regular));
  EXPECT_EQ(EnemyType::king(Biome::Steppe).dismounted(), EnemyType::king(Biome::Forest));
  EXPECT_FALSE(EnemyType::king(Biome::Forest).dismounted().has_value());
  EXPECT_FALSE(EnemyType(EnemyType::Regular).dismounted().has_value());
  EXPECT_EQ(EnemyType::king(Biome::Tundra).base_block_chance(), 0.33f);
  EXPECT_EQ(EnemyType::king(Biome::Desert).base_block_chance(), 0.5f);
  EXPECT_EQ(EnemyType(EnemyType::ShieldZombie).base_block_chance(), 0.5f);
  EXPECT_EQ(EnemyType(EnemyType::Witch).base_block_chance(), 0.0f);
}

}  // namespace
}  // namespace tk
