// Tumkin stats from relics and neighbours.
#include <gtest/gtest.h>

#include "support/entities.h"

#include "state/level.h"
#include "sim/wave_tick.h"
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

// The edge cases of the rules, each on a knife tumkin at (2, 2) unless the
// case places another kind there.
TEST(TumkinStats, EdgeCases) {
  enum class Stat { Damage, Cooldown, Crit, CritFactor, XpRate };
  using T = TumkinKind;
  struct Case {
    const char* name;
    T kind;
    std::vector<std::pair<IVec2, EntityType>> around;
    std::vector<Relic> relics;
    Stat stat;
    float expected;
    std::vector<EntityType> build_menu = {EntityType::tumkin(T::KnifeTumkin)};
  };
  const EntityType knife = EntityType::tumkin(T::KnifeTumkin);
  const std::vector<std::pair<IVec2, EntityType>> three_coffee = {
      {{1, 2}, EntityType::Coffee}, {{3, 2}, EntityType::Coffee}, {{2, 1}, EntityType::Coffee}};
  const std::vector<std::pair<IVec2, EntityType>> two_hops = {{{0, 4}, EntityType::Hops}, {{4, 0}, EntityType::Hops}};
  const std::vector<std::pair<IVec2, EntityType>> one_pepper = {{{1, 1}, EntityType::Peppers}};
  const std::vector<std::pair<IVec2, EntityType>> partner = {{{3, 2}, knife}};
  const Case cases[] = {
      {"balisong tier 1", T::KnifeTumkin, {}, {Relic::Balisong}, Stat::Damage, 1},
      {"balisong and mead", T::KnifeTumkin, {}, {Relic::Balisong, Relic::Mead}, Stat::Damage, 1},
      {"balisong on a spear", T::SpearTumkin, {}, {Relic::Balisong}, Stat::Damage, 2},
      {"tactics manual, no tumkin kind", T::KnifeTumkin, {}, {Relic::TacticsManual}, Stat::Damage, 0, {}},
      {"tactics manual, two kinds", T::KnifeTumkin, {}, {Relic::TacticsManual}, Stat::Damage, 2,
       {knife, EntityType::tumkin(T::AxeTumkin), EntityType::Coffee}},
      {"three coffee", T::KnifeTumkin, three_coffee, {}, Stat::Cooldown, 5},
      {"two hops", T::KnifeTumkin, two_hops, {}, Stat::Cooldown, 11},
      {"pollinators reach the far coffee", T::KnifeTumkin, {{{4, 4}, EntityType::Coffee}}, {Relic::Pollinators},
       Stat::Cooldown, 7},
      {"wedding ring pair takes the knife's", T::WizardTumkin, partner, {Relic::WeddingRing}, Stat::Cooldown, 8},
      {"no ring, no bond", T::WizardTumkin, partner, {}, Stat::Cooldown, 27},
      {"kilt alone", T::AxeTumkin, {}, {Relic::Kilt}, Stat::Damage, 4},
      {"kilt with company", T::AxeTumkin, partner, {Relic::Kilt}, Stat::Damage, 2},
      {"kilt speed", T::AxeTumkin, {}, {Relic::Kilt}, Stat::Cooldown, 13},
      {"bagpipes alone", T::AxeTumkin, {}, {Relic::Bagpipes}, Stat::Crit, 0.5f},
      {"bagpipes factor", T::AxeTumkin, {}, {Relic::Bagpipes}, Stat::CritFactor, 3},
      {"ectoplasm", T::KnifeTumkin, {}, {Relic::Ectoplasm, Relic::Ruby}, Stat::Crit, 0.2f - 1.0f},
      {"pepper in the chance", T::KnifeTumkin, one_pepper, {}, Stat::Crit, 0.2f},
      {"pepper not in the factor", T::KnifeTumkin, one_pepper, {}, Stat::CritFactor, 2},
      {"pepperx takes it from the chance", T::KnifeTumkin, one_pepper, {Relic::PepperX}, Stat::Crit, 0},
      {"pepperx gives it to the factor", T::KnifeTumkin, one_pepper, {Relic::PepperX}, Stat::CritFactor, 2.2f},
      {"mead and social media", T::KnifeTumkin, {}, {Relic::Mead, Relic::SocialMedia}, Stat::XpRate, 0},
      {"social media alone", T::KnifeTumkin, {}, {Relic::SocialMedia}, Stat::XpRate, 0.5f},
      // 26 × 1.25 = 32.5 exactly: away from zero, not to even.
      {"half rounds up", T::BlunderbussTumkin, {}, {Relic::FlyAgaric}, Stat::Cooldown, 33},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Map m;
    m.level.relics = c.relics;
    m.level.build_menu = c.build_menu;
    m.place(2, 2, make_entity(EntityType::tumkin(c.kind)));
    for (const auto& [cell, ty] : c.around) m.place(cell.x, cell.y, make_entity(ty));
    float got = 0.0f;
    switch (c.stat) {
      case Stat::Damage: got = tumkin::damage(m.level, m.counts(), 2, 2).second; break;
      case Stat::Cooldown: got = float(tumkin::cooldown(m.level, m.counts(), 2, 2, true).second); break;
      case Stat::Crit: got = tumkin::crit_chance(c.kind, m.level, m.counts(), 2, 2, 0); break;
      case Stat::CritFactor: got = tumkin::crit_damage_factor(c.kind, m.level, m.counts(), 2, 2); break;
      case Stat::XpRate: got = tumkin::xp_rate(m.level.relics, m.level.world, 2, 2); break;
    }
    EXPECT_FLOAT_EQ(got, c.expected);
  }
}

TEST(TumkinStats, WorldCountsComeFromTheCacheAndFillIt) {
  Map m;
  m.place(2, 2, make_entity(EntityType::tumkin(TumkinKind::KnifeTumkin)));
  m.place(0, 0, make_entity(EntityType::Coffee));
  m.place(4, 4, make_entity(EntityType::Peppers));
  m.level.relics = {Relic::Espresso, Relic::ChilliJam};
  // Empty caches are counted and kept.
  tumkin::cooldown(m.level, m.counts(), 2, 2, true);
  tumkin::crit_chance(TumkinKind::KnifeTumkin, m.level, m.counts(), 2, 2, 0);
  EXPECT_EQ(m.coffee, 1u);
  EXPECT_EQ(m.peppers, 1u);
  // A filled cache is read as it is, without counting again.
  m.coffee = 100;  // 8 / 2
  m.peppers = 50;
  EXPECT_EQ(tumkin::cooldown(m.level, m.counts(), 2, 2, true).second, 4);
  EXPECT_FLOAT_EQ(tumkin::crit_chance(TumkinKind::KnifeTumkin, m.level, m.counts(), 2, 2, 0), 0.5f);
}

TEST(TumkinStats, AdjacentTumkinsAndPlantKindsInOffsetOrder) {
  Map m;
  m.place(3, 2, make_entity(EntityType::tumkin(TumkinKind::AxeTumkin)));
  m.place(1, 2, make_entity(EntityType::tumkin(TumkinKind::KnifeTumkin)));
  m.place(2, 1, make_entity(EntityType::Coffee));
  m.place(2, 3, make_entity(EntityType::Coffee));
  m.place(1, 1, make_entity(EntityType::Rock));
  const IVec2 offsets[] = {{-1, 0}, {0, 1}, {1, 0}, {0, -1}, {-1, -1}, {-9, -9}};
  EXPECT_EQ(tumkin::adjacent_tumkins(m.level.world, {2, 2}, offsets), (std::vector<IVec2>{{1, 2}, {3, 2}}));
  EXPECT_EQ(tumkin::adjacent_plant_kinds(m.level.world, {2, 2}, offsets),
            (std::vector<EntityType::Kind>{EntityType::Coffee, EntityType::Coffee}));
}

TEST(Population, RelicsWeighMapTumkinsAndMovedOnes) {
  struct Case {
    std::vector<Relic> relics;
    bool moving;  // else the same items in a build hand, which weigh nothing
    int32_t expected;
  };
  const Case cases[] = {
      {{}, true, 3},
      {{}, false, 2},
      {{Relic::GoldTop, Relic::Shackles}, true, 0},
      {{Relic::GoldTop, Relic::Morel}, true, 3},
      {{Relic::Morel}, true, 6},
      {{Relic::Shackles}, true, 0},
  };
  for (const Case& c : cases) {
    Map m;
    m.level.relics = c.relics;
    m.place(0, 0, make_entity(EntityType::tumkin(TumkinKind::KnifeTumkin)));
    m.place(4, 4, make_entity(EntityType::tumkin(TumkinKind::AxeTumkin)));
    m.place(2, 2, make_entity(EntityType::Coffee));
    std::vector<HeldItem> items = {{make_entity(EntityType::tumkin(TumkinKind::SpearTumkin)), {1, 1}},
                                   {make_entity(EntityType::Coffee), {1, 2}}};
    if (c.moving) {
      m.level.hand = Hand{Hand::Moving{items}};
    } else {
      m.level.hand = Hand{Hand::BuildingMultiple{items}};
    }
    EXPECT_EQ(logic::population(m.level), c.expected);
  }
}

}  // namespace
}  // namespace tk
