// Enemy strength by kind and level: hit points, ticks per step, riders.
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <utility>
#include <vector>

#include "content/enemy.h"

namespace tk {
namespace {

// Expected strength of one kind at one level. For slimes and kings the kind also carries a size or
// a biome, and the figures depend on that too.
struct HpCase {
  EnemyType kind;
  int32_t level;
  float hp;
  int32_t ticks;
};

TEST(EnemyStats, HitPointsAndTicksByKindAndLevel) {
  // The Regular rows fit 4^level * (level + 1), which gives 1, 8, 48 and 256. The same shape with
  // another base gives slime(3) at level 1 its 4 * (1 + 9) = 40. Pixies grow differently, by a
  // factor of 2.5 a level (2.5, then 6.25), and the EnchantedForest king at level 2 is 70 * 6.25 =
  // 437.5.
  std::vector<HpCase> cases = {
      {EnemyType::Regular, 0, 1.0f, 5},
      {EnemyType::Regular, 1, 8.0f, 4},
      {EnemyType::Regular, 2, 48.0f, 4},
      {EnemyType::Mech, 0, 25.0f, 13},
      {EnemyType::king(Biome::Underworld), 0, 666.0f, 9},
      {EnemyType::Pixie, 1, 2.5f, 3},
      {EnemyType::slime(3), 0, 9.0f, 9},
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
    // Compared with a float tolerance since values such as the 1/3 of slime(0) have no exact
    // binary form; ticks are whole numbers and must match exactly.
    EXPECT_FLOAT_EQ(c.kind.max_hp(c.level), c.hp);
    EXPECT_EQ(c.kind.base_ticks_per_step(c.level), c.ticks);
  }
}

// A kind without a mount gives an empty optional. For kings the biome decides: the Steppe king
// becomes the Forest king, which has nothing further to dismount to, so the chain ends there.
TEST(EnemyStats, RidersAndBlockChances) {
  EXPECT_EQ(EnemyType(EnemyType::HogRider).dismounted(), EnemyType(EnemyType::VikingGoblin));
  EXPECT_EQ(EnemyType(EnemyType::Mech).dismounted(), EnemyType(EnemyType::Regular));
  EXPECT_EQ(EnemyType::king(Biome::Steppe).dismounted(), EnemyType::king(Biome::Forest));
  EXPECT_FALSE(EnemyType::king(Biome::Forest).dismounted().has_value());
  EXPECT_FALSE(EnemyType(EnemyType::Regular).dismounted().has_value());
  // Compared exactly, so the stored chance has to be 0.33f itself; a computed 1.0f / 3.0f would
  // fail.
  EXPECT_EQ(EnemyType::king(Biome::Tundra).base_block_chance(), 0.33f);
  EXPECT_EQ(EnemyType::king(Biome::Desert).base_block_chance(), 0.5f);
  EXPECT_EQ(EnemyType(EnemyType::ShieldZombie).base_block_chance(), 0.5f);
  EXPECT_EQ(EnemyType(EnemyType::Witch).base_block_chance(), 0.0f);
}

// One row of expectations for a fresh enemy. The tent name and kill_xp are asked of the kind
// alone, asset and pathing of both the kind and the built Enemy, and the remaining values of the
// Enemy.
struct RecordCase {
  EnemyType kind;
  int32_t level;
  std::string asset;
  std::string tent;
  // Grows with level + 1: Regular gives 1 at level 0 and 3 at level 2, and the kings 75, 150 and
  // 225. Baby is worth half as much but not less than 1, so levels 0, 1 and 3 give 1, 1 and 2.
  float kill_xp;
  // Kings carry 999999 and Treasure carries 0; the other rows have 1.
  uint32_t life_damage;
  float height;
  int32_t frame_divisor;
  Pathing pathing;
  // False for Sapper, Skeleton and Wisp in this table; Sapper is also the one row that explodes.
  bool needs_blood;
  bool explodes;
};

TEST(EnemyStats, TheRecordOfANewEnemyByKind) {
  const std::vector<RecordCase> cases = {
      {EnemyType::Regular, 0, "goblin", "tent", 1, 1, 16, 2, Pathing::Walk, true, false},
      {EnemyType::Regular, 2, "goblin", "tent", 3, 1, 16, 2, Pathing::Walk, true, false},
      {EnemyType::Baby, 0, "baby_goblin", "baby_tent", 1, 1, 8, 2, Pathing::Walk, true, false},
      {EnemyType::Baby, 1, "baby_goblin", "baby_tent", 1, 1, 8, 2, Pathing::Walk, true, false},
      {EnemyType::Baby, 3, "baby_goblin", "baby_tent", 2, 1, 8, 2, Pathing::Walk, true, false},
      {EnemyType::RatRider, 0, "rat_rider", "rat_rider_tent", 1, 1, 16, 2, Pathing::Walk, true, false},
      {EnemyType::Witch, 2, "witch_goblin", "witch_tent", 12, 1, 16, 2, Pathing::Fly, true, false},
      {EnemyType::Sapper, 0, "sapper_goblin", "sapper_tent", 7, 1, 16, 2, Pathing::Walk, false, true},
      {EnemyType::Armour, 0, "armour_goblin", "armour_tent", 6, 1, 16, 3, Pathing::Walk, true, false},
      {EnemyType::Skeleton, 0, "skeleton_goblin", "skeleton_tent", 2, 1, 16, 1, Pathing::Walk, false, false},
      {EnemyType::ShieldZombie, 0, "shield_zombie", "shield_zombie_tent", 6, 1, 16, 4, Pathing::Walk, true, false},
      {EnemyType::Lumberjack, 0, "lumberjack_goblin", "lumberjack_tent", 4, 1, 16, 2, Pathing::Chop, true, false},
      {EnemyType::Miner, 0, "miner_goblin", "miner_tent", 6, 1, 16, 2, Pathing::Mine, true, false},
      {EnemyType::Lancer, 1, "wolf_rider", "wolf_rider_tent", 14, 1, 16, 2, Pathing::Walk, true, false},
      {EnemyType::Treasure, 0, "treasure_goblin", "treasure_tent", 20, 0, 16, 2, Pathing::Walk, true, false},
      {EnemyType::Mech, 0, "mech_goblin", "mech_tent", 20, 1, 24, 4, Pathing::Walk, true, false},
      {EnemyType::Wisp, 0, "wisp_goblin", "wisp_tent", 2, 1, 16, 2, Pathing::Walk, false, false},
      {EnemyType::king(Biome::Forest), 0, "king_goblin", "king_tent", 75, 999999, 24, 4, Pathing::Walk, true, false},
      {EnemyType::king(Biome::Underworld), 1, "lava_king_goblin", "lava_king_tent", 150, 999999, 24, 4,
       Pathing::Walk, true, false},
      {EnemyType::king(Biome::EnchantedForest), 2, "pixie_king_goblin", "pixie_king_tent", 225, 999999, 24, 4,
       Pathing::Fly, true, false},
      {EnemyType::slime(3), 0, "slime3", "slime_tent3", 27, 1, 16, 2, Pathing::Walk, true, false},
      {EnemyType::lava_slime(3), 1, "fireslime3", "fire_slime_tent3", 54, 1, 16, 2, Pathing::Walk, true, false},
      {EnemyType::slime(0), 0, "slime0", "slime_tent0", 1, 1, 16, 2, Pathing::Walk, true, false},
  };
  for (const RecordCase& c : cases) {
    SCOPED_TRACE(c.kind.fmt_debug() + " level " + std::to_string(c.level));
    EXPECT_EQ(c.kind.asset_name(), c.asset);
    EXPECT_EQ(c.kind.tent_asset_name(), c.tent);
    EXPECT_EQ(c.kind.kill_xp(c.level), c.kill_xp);
    EXPECT_EQ(c.kind.pathing(), c.pathing);
    // Position and direction have the same type, so they get different values here: swapping the
    // two arguments would fail the next two checks.
    const Enemy e = Enemy::make(c.kind, c.level, IVec2{3, -2}, IVec2{0, 1});
    EXPECT_EQ(e.dir, (IVec2{0, 1}));
    EXPECT_EQ(e.pos, (IVec2{3, -2}));
    EXPECT_EQ(e.asset_name, c.asset);
    // Speed and hit points are compared with the kind's own functions, whose actual numbers are
    // pinned by the HitPointsAndTicksByKindAndLevel test.
    EXPECT_EQ(e.speed, c.kind.base_ticks_per_step(c.level));
    EXPECT_EQ(e.max_hp, c.kind.max_hp(c.level));
    EXPECT_EQ(e.hp, e.max_hp);
    EXPECT_EQ(e.frame_divisor, c.frame_divisor);
    EXPECT_EQ(e.pathing, c.pathing);
    EXPECT_EQ(e.needs_blood, c.needs_blood);
    EXPECT_EQ(e.explodes, c.explodes);
    EXPECT_EQ(e.life_damage, c.life_damage);
    EXPECT_EQ(e.height, c.height);
    EXPECT_EQ(e.ty, c.kind);
    EXPECT_EQ(e.level, c.level);
    // This field starts at -5.0, unlike the counters below, which start at 0.
    EXPECT_EQ(e.t_squish, -5.0);
    // Adding the six counters checks them in one line; a failure reports their total.
    EXPECT_EQ(e.ticks_here + e.ticks_stun + e.ticks_stunned + e.ticks_stun_immunity + e.frame + e.generations, 0);
    EXPECT_FALSE(e.damaged || e.need_effect);
  }
}

TEST(EnemyStats, TentCountsByDayAndKindGroup) {
  struct Case {
    EnemyType kind;
    int32_t day;
    int32_t count;
  };
  // Regular stays at 5 up to day 16, climbs to 12 on day 22 and stays there. Baby and ShieldZombie
  // send twice that (24 on day 22), while Mech and BigPixie send half, rounded up: 5 gives 3, 7
  // gives 4 and 12 gives 6. Kings, Sapper and Treasure send one on the days tested. The negative
  // day and INT32_MAX check that days outside the climb hold the end values without overflowing.
  const std::vector<Case> cases = {
      {EnemyType::Regular, -3, 5}, {EnemyType::Regular, 0, 5},  {EnemyType::Regular, 16, 5},
      {EnemyType::Regular, 17, 6}, {EnemyType::Regular, 18, 7}, {EnemyType::Regular, 19, 8},
      {EnemyType::Regular, 20, 10}, {EnemyType::Regular, 21, 11}, {EnemyType::Regular, 22, 12},
      {EnemyType::Regular, 40, 12}, {EnemyType::Regular, INT32_MAX, 12},
      {EnemyType::Baby, 10, 10},   {EnemyType::Baby, 22, 24},   {EnemyType::ShieldZombie, 17, 12},
      {EnemyType::Mech, 10, 3},    {EnemyType::Mech, 17, 3},    {EnemyType::Mech, 18, 4},
      {EnemyType::Mech, 22, 6},    {EnemyType::BigPixie, 22, 6},
      {EnemyType::king(Biome::Forest), 10, 1}, {EnemyType::king(Biome::Forest), 40, 1},
      {EnemyType::Sapper, 22, 1},  {EnemyType::Treasure, 30, 1}, {EnemyType::slime(3), 22, 12},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind.fmt_debug() + " day " + std::to_string(c.day));
    EXPECT_EQ(c.kind.tent_spawn_count(c.day), c.count);
  }
}

TEST(EnemyStats, DayTiersAndReleaseIntervals) {
  // Tiers get shorter as days pass: four days each for 17 to 20 and 21 to 24, three for 25 to 27
  // and 28 to 30, then two for 31 and 32. From day 39 the rows fit day - 30, so 40 gives 10 and
  // 100 gives 70, with no upper limit in that range. Days up to 16, negative ones included, are
  // tier 0.
  const std::vector<std::pair<int32_t, int32_t>> tiers = {
      {-1, 0}, {16, 0}, {17, 1}, {20, 1}, {21, 2}, {24, 2}, {25, 3}, {27, 3}, {28, 4}, {30, 4},
      {31, 5}, {32, 5}, {33, 6}, {35, 7}, {37, 8}, {38, 8}, {39, 9}, {40, 10}, {100, 70}};
  for (auto [day, tier] : tiers) EXPECT_EQ(day_tier(day), tier) << "day " << day;

  // The Steppe king and slime(2) share the 17 of Regular, while the other kinds listed have
  // intervals of their own.
  const std::vector<std::pair<EnemyType, uint32_t>> intervals = {
      {EnemyType::Regular, 17}, {EnemyType::Pixie, 5},  {EnemyType::RatGoblin, 6},
      {EnemyType::Zombie, 10},  {EnemyType::PoopGoblin, 21}, {EnemyType::Banner, 30},
      {EnemyType::king(Biome::Steppe), 17}, {EnemyType::slime(2), 17}};
  for (auto [kind, interval] : intervals) EXPECT_EQ(kind.spawn_interval(), interval) << kind.fmt_debug();
}

}  // namespace
}  // namespace tk
