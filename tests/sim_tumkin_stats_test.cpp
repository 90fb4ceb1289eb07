// Tumkin stats from relics and neighbours.
#include <gtest/gtest.h>

#include "support/entities.h"

#include "state/level.h"
#include "sim/tumkin_stats.h"

namespace tk {
namespace {

Entity make_entity(EntityType ty, float xp = 0.0f) {
  Entity e = test::placed_entity(ty);
  e.xp = xp;
  return e;
}

struct Map {
  Level level;
  Map() { level.world = World::make(Chunk{}); }
  std::optional<uint64_t> coffee;
  std::optional<uint64_t> peppers;
  void place(int32_t x, int32_t y, Entity e) { *level.world.slot_mut(x, y) = std::move(e); }
  tumkin::WorldCounts counts() { return {coffee, peppers, tumkin::count_tumkins(level.world)}; }
};

TEST(TumkinStats, BalisongNeverTakesAKnifeBelowOne) {
  struct Case {
    float xp;
    std::vector<Relic> relics;
    float damage;
  };
  for (const Case& c : std::vector<Case>{{0, {Relic::Balisong}, 1},
                                         {0, {Relic::Balisong, Relic::Mead}, 1},
                                         {150, {Relic::Balisong}, 2},
                                         {0, {}, 1}}) {
    Map m;
    m.level.relics = c.relics;
    m.place(2, 2, make_entity(EntityType::tumkin(TumkinKind::KnifeTumkin), c.xp));
    EXPECT_EQ(tumkin::damage(m.level, m.counts(), 2, 2).second, c.damage);
  }
}

TEST(TumkinStats, CoffeeSpeedsUpAndHopsSlowDown) {
  Map coffee;
  coffee.place(2, 2, make_entity(EntityType::tumkin(TumkinKind::KnifeTumkin)));
  for (IVec2 p : {IVec2{1, 2}, IVec2{3, 2}, IVec2{2, 1}}) coffee.place(p.x, p.y, make_entity(EntityType::Coffee));
  EXPECT_EQ(tumkin::cooldown(coffee.level, coffee.counts(), 2, 2, true), (std::pair<int32_t, int32_t>{8, 5}));

  Map hops;
  hops.place(2, 2, make_entity(EntityType::tumkin(TumkinKind::KnifeTumkin)));
  hops.place(0, 4, make_entity(EntityType::Hops));
  hops.place(4, 0, make_entity(EntityType::Hops));
  EXPECT_EQ(tumkin::cooldown(hops.level, hops.counts(), 2, 2, true).second, 11);
}

TEST(TumkinStats, WeddingRingPairSharesTheShorterCooldown) {
  Map m;
  m.level.relics = {Relic::WeddingRing};
  m.place(1, 1, make_entity(EntityType::tumkin(TumkinKind::KnifeTumkin)));
  m.place(2, 1, make_entity(EntityType::tumkin(TumkinKind::WizardTumkin)));
  EXPECT_EQ(tumkin::cooldown(m.level, m.counts(), 2, 1, true).second, 8);
  // A third tumkin touching the wizard breaks the bond for both.
  m.place(2, 2, make_entity(EntityType::tumkin(TumkinKind::AxeTumkin)));
  EXPECT_EQ(tumkin::cooldown(m.level, m.counts(), 2, 1, true).second, 27);
  EXPECT_EQ(tumkin::cooldown(m.level, m.counts(), 1, 1, true).second, 8);
}

TEST(TumkinStats, SingleTumkinWithKiltAndBagpipes) {
  Map m;
  m.level.relics = {Relic::Kilt, Relic::Bagpipes};
  m.place(0, 0, make_entity(EntityType::tumkin(TumkinKind::AxeTumkin)));
  EXPECT_EQ(tumkin::damage(m.level, m.counts(), 0, 0).second, 4.0f);
  EXPECT_EQ(tumkin::cooldown(m.level, m.counts(), 0, 0, true).second, 13);  // 17 / 1.33 = 12.8
  EXPECT_FLOAT_EQ(tumkin::crit_chance(TumkinKind::AxeTumkin, m.level, m.counts(), 0, 0, 0), 0.5f);
  EXPECT_FLOAT_EQ(tumkin::crit_damage_factor(TumkinKind::AxeTumkin, m.level, m.counts(), 0, 0), 3.0f);
}

TEST(TumkinStats, XpRateByKind) {
  Map m;
  m.place(0, 0, make_entity(EntityType::tumkin(TumkinKind::AxeTumkin)));
  m.place(1, 0, make_entity(EntityType::Cactus));
  m.place(2, 0, make_entity(EntityType::Wheat));
  EXPECT_EQ(tumkin::xp_rate({}, m.level.world, 0, 0), 1.0f);
  std::vector<Relic> mead_media = {Relic::Mead, Relic::SocialMedia};
  EXPECT_EQ(tumkin::xp_rate(mead_media, m.level.world, 0, 0), 0.0f);
  EXPECT_EQ(tumkin::xp_rate({}, m.level.world, 1, 0), 0.0f);
  std::vector<Relic> sombrero = {Relic::Sombrero};
  EXPECT_EQ(tumkin::xp_rate(sombrero, m.level.world, 1, 0), 1.0f);
  EXPECT_EQ(tumkin::xp_rate(sombrero, m.level.world, 2, 0), 0.0f);
  EXPECT_EQ(tumkin::xp_rate({}, m.level.world, 3, 3), 0.0f);
}

TEST(TumkinStatsDeathTest, DamageOfACellWithoutATumkinIsFatal) {
  Map m;
  m.place(0, 0, make_entity(EntityType::Rock));
  EXPECT_EXIT(tumkin::damage(m.level, m.counts(), 0, 0), testing::ExitedWithCode(101), "not a tumkin");
}

}  // namespace
}  // namespace tk
