// The relics of the end of a day, each rule on its own, and the Jackhammer
// within the whole evening.
#include "sim/relic_day.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "sim/end_of_day.h"
#include "sim/shop_offers.h"
#include "support/day_records.h"

namespace tk {
namespace {

using K = EntityType::Kind;
using test::DayRecords;

// Runs the relic rules of the evening against a small map and checks the coins, sounds, notices
// and random states they leave behind. DayRecords holds the level and the effects; a test sets
// them up, hands their context to a rule and reads the results from the same records. Sundial
// draws from rng_other, and the gifts of WheelOfFortune and AirDrop from rng_shop, so a rule that
// gives nothing must leave its state unmoved. Only the bamboo test goes through end_day, because
// it depends on the order of the steps there.
const std::vector<std::string_view> open5 = {".....", ".....", ".....", ".....", "....."};

TEST(RelicDay, RepairCoinsComeOncePerRelicAndMasterBrothNeedsThreeMushrooms) {
  struct Case {
    const char* name;
    std::vector<Relic> relics;
    int life_coins;
  };
  // Hammer pays one coin however many are owned. Mushrooms count per copy, so Morel twice and
  // Deathcap make three. With both relics active the two coins add up.
  const Case cases[] = {
      {"two hammers", {Relic::Hammer, Relic::Hammer}, 1},
      {"broth, three mushrooms", {Relic::FlyAgaric, Relic::Morel, Relic::Deathcap, Relic::MasterBroth}, 1},
      {"broth, a mushroom twice", {Relic::Morel, Relic::Morel, Relic::MasterBroth, Relic::Deathcap}, 1},
      {"broth, two mushrooms", {Relic::FlyAgaric, Relic::Morel, Relic::MasterBroth}, 0},
      {"both", {Relic::MasterBroth, Relic::Hammer, Relic::GoldTop, Relic::Shiitake, Relic::PennyBun}, 2},
  };
  for (const Case& c : cases) {
    DayRecords r(open5);
    r.level.relics = c.relics;
    const int32_t lives = r.level.lives;
    SimContext ctx = r.ctx();
    logic::relic_repair_coins(ctx);
    EXPECT_EQ(r.coins(Coin::Life), c.life_coins) << c.name;
    // The lives are credited by the rule itself, not when a coin arrives.
    EXPECT_EQ(r.level.lives, lives + c.life_coins) << c.name;
    EXPECT_EQ(r.events("event:/Events/RepairHammer"), c.life_coins) << c.name;
  }
  // The coin leaves from the first Hammer's slot.
  DayRecords r(open5);
  r.level.relics = {Relic::Dice, Relic::Hammer, Relic::Hammer};
  SimContext ctx = r.ctx();
  logic::relic_repair_coins(ctx);
  ASSERT_EQ(r.effects.coins.size(), 1u);
  // The first Hammer has index 1, so x is 24 * 1 + 15 = 39; the second would give 63, well outside
  // the tolerance of 8.
  EXPECT_NEAR(r.effects.coins[0].pos.x, 39.0f, 8.0f);
  EXPECT_NEAR(r.effects.coins[0].pos.y, 28.0f, 8.0f);
}

TEST(RelicDay, FiveLifeCostsTakeSevenLivesWithANoticeOverEachSlot) {
  // Starting from 2, the seven lives lead to -5: the rule does not stop at zero.
  for (int32_t lives : {10, 2}) {
    DayRecords r(open5);
    r.level.lives = lives;
    // BloodWhip is listed twice but charged once, which keeps the notices and sounds at five.
    r.level.relics = {Relic::Hemophilia, Relic::AncientSeal, Relic::Dice,      Relic::Fleam,
                      Relic::CursedIdol, Relic::BloodWhip,   Relic::BloodWhip};
    SimContext ctx = r.ctx();
    logic::relic_life_costs(ctx);
    EXPECT_EQ(r.level.lives, lives - 7);
    EXPECT_EQ(r.events("event:/Events/BloodWhip"), 5);
    // In the rule's order: BloodWhip, CursedIdol, Fleam, AncientSeal, Hemophilia.
    std::vector<float> xs;
    for (const HeartNotice& n : r.effects.heart_notices) {
      xs.push_back(n.x);
      EXPECT_EQ(n.y, 28.0f);
      EXPECT_FALSE(n.in_world);
      EXPECT_EQ(n.time, 7.5);
    }
    // Indices 5, 4, 3, 1 and 0 give 135, 111, 87, 39 and 15; the second BloodWhip, at index 6,
    // gets no notice.
    EXPECT_EQ(xs, (std::vector<float>{24 * 5 + 15, 24 * 4 + 15, 24 * 3 + 15, 24 * 1 + 15, 15}));
  }
}

TEST(RelicDay, JackhammerClearsStonesTreesAndWeedsBesideTumkinsForACoinEach) {
  DayRecords r({".....", ".#k..", "..b..", ".....", "....."});
  r.put({3, 2}, K::Sunflower);
  r.level.relics = {Relic::Jackhammer};
  SimContext ctx = r.ctx();
  // The sets are worked out from the world first and handed over, so they describe the map as it
  // stood before any clearing.
  logic::jackhammer(ctx, logic::jackhammer_sets(r.level.world));
  EXPECT_FALSE(r.kind_at({1, 1}).has_value());
  EXPECT_FALSE(r.kind_at({2, 2}).has_value());
  EXPECT_EQ(r.kind_at({3, 2}), K::Sunflower);
  EXPECT_EQ(r.kind_at({2, 1}), K::Tumkin);
  EXPECT_EQ(r.coins(Coin::Gold), 2);
  EXPECT_EQ(r.events("event:/Events/Jackhammer"), 2);
  EXPECT_EQ(r.events(EntityType(K::Rock).destroy_sound()), 1);
}

TEST(RelicDay, AJackhammeredBambooNoLongerSpreads) {
  DayRecords r({".....", ".....", "..b..", "..k..", "....."});
  r.level.relics = {Relic::Jackhammer};
  r.level.day_n = 3;
  SimContext ctx = r.ctx();
  logic::end_day(ctx);
  // Zero means the Bamboo went before the step that spreads it; cleared afterwards, its offshoots
  // could remain.
  EXPECT_EQ(r.count(K::Bamboo), 0);

  DayRecords without({".....", ".....", "..b..", "..k..", "....."});
  without.level.day_n = 3;
  SimContext plain = without.ctx();
  logic::end_day(plain);
  // The control without the relic: the old Bamboo plus three new ones, as many as its free sides,
  // the fourth being held by the tumkin.
  EXPECT_EQ(without.count(K::Bamboo), 4);
}

TEST(RelicDay, SundialDrawsOneCoinOfThreeKinds) {
  struct Case {
    std::function<bool(float)> roll;
    Coin::Kind kind;
  };
  const Case cases[] = {
      {[](float r) { return r < 0.3333f; }, Coin::Gold},
      {[](float r) { return r >= 0.3333f && r < 0.6666f; }, Coin::Banish},
      {[](float r) { return r >= 0.6666f; }, Coin::Life},
  };
  for (const Case& c : cases) {
    const uint32_t s = test::state_giving({c.roll});
    ASSERT_NE(s, 0u);
    DayRecords r(open5);
    r.level.relics = {Relic::Dice, Relic::Sundial};
    r.level.rng_other = s;
    SimContext ctx = r.ctx();
    logic::sundial(ctx);
    ASSERT_EQ(r.effects.coins.size(), 1u);
    EXPECT_EQ(r.effects.coins[0].kind, c.kind);
    EXPECT_NEAR(r.effects.coins[0].pos.x, 39.0f, 8.0f);
    uint32_t expected = s;
    HashRng::next(expected);
    EXPECT_EQ(r.level.rng_other, expected);
  }
  // Without a Sundial no roll is made, so later draws from rng_other are the same as if the rule
  // had not run.
  DayRecords none(open5);
  const uint32_t before = none.level.rng_other;
  SimContext ctx = none.ctx();
  logic::sundial(ctx);
  EXPECT_EQ(none.level.rng_other, before);
  EXPECT_TRUE(none.effects.coins.empty());
}

std::vector<Upgrade> every_relic_of_the_pool() {
  std::vector<Upgrade> out;
  for (const Upgrade& u : upgrade::full_item_list()) {
    if (u.is_relic()) out.push_back(u);
  }
  return out;
}

TEST(RelicDay, WheelOfFortuneGivesARelicOnlyWithAFreeSlotAndACandidate) {
  {
    DayRecords r(open5);
    r.level.relics = {Relic::WheelOfFortune, Relic::Dice};
    r.level.relic_slots = 2;
    const uint32_t shop = r.level.rng_shop;
    SimContext ctx = r.ctx();
    logic::relic_gifts(ctx);
    EXPECT_EQ(r.level.relics.size(), 2u);
    EXPECT_EQ(r.level.rng_shop, shop);
  }
  {
    DayRecords r(open5);
    r.level.relics = {Relic::WheelOfFortune};
    r.level.banished = every_relic_of_the_pool();
    const uint32_t shop = r.level.rng_shop;
    SimContext ctx = r.ctx();
    logic::relic_gifts(ctx);
    EXPECT_EQ(r.level.relics.size(), 1u);
    EXPECT_EQ(r.level.rng_shop, shop);
    EXPECT_EQ(r.level.flags, 0u);
  }
  {
    DayRecords r(open5);
    r.level.relics = {Relic::WheelOfFortune};
    std::vector<Upgrade> owned = {Upgrade::relic(Relic::WheelOfFortune)};
    for (const EntityType& t : r.level.build_menu) owned.push_back(Upgrade::entity(t));
    const std::vector<Relic> candidates = logic::relic_ids_of(upgrade::offerable_candidates(
        upgrade::full_item_list(), owned, r.level.banished, upgrade::offered_upgrades(r.level.choices_upgrade),
        r.level.world));
    ASSERT_FALSE(candidates.empty());
    uint32_t shop = r.level.rng_shop;
    // The step moves the local copy, and its result modulo the list size picks the index, so both
    // the order and the length of the candidates matter. The same copy then serves as the expected
    // end state of rng_shop.
    const Relic expected = candidates[HashRng::next(shop) % candidates.size()];
    SimContext ctx = r.ctx();
    logic::relic_gifts(ctx);
    ASSERT_EQ(r.level.relics.size(), 2u);
    EXPECT_EQ(r.level.relics[1], expected);
    EXPECT_EQ(r.level.rng_shop, shop);
    EXPECT_EQ(r.level.flags & 64, 64u);
    EXPECT_EQ(r.level.flags & 128, 0u);
  }
}

TEST(RelicDay, AirDropFillsTheBuildMenuUpToTenEntries) {
  // Nine entries leave one free place and ten leave none, so the pair brackets the limit.
  for (size_t entries : {9u, 10u}) {
    DayRecords r(open5);
    r.level.relics = {Relic::AirDrop};
    r.level.build_menu.assign(entries, EntityType(K::Sunflower));
    const uint32_t shop = r.level.rng_shop;
    SimContext ctx = r.ctx();
    logic::relic_gifts(ctx);
    if (entries == 9) {
      ASSERT_EQ(r.level.build_menu.size(), 10u);
      EXPECT_NE(r.level.build_menu.back(), EntityType(K::Sunflower));
      EXPECT_NE(r.level.rng_shop, shop);
      EXPECT_EQ(r.level.flags & 128, 128u);
      // The item is random, so the check accepts whichever rarity bit it brings.
      EXPECT_NE(r.level.flags & (8 | 16 | 32), 0u);
    } else {
      EXPECT_EQ(r.level.build_menu.size(), 10u);
      EXPECT_EQ(r.level.rng_shop, shop);
      EXPECT_EQ(r.level.flags, 0u);
    }
  }
}

TEST(RelicDay, RelicIdsKeepTheRelicItemsInOrder) {
  // The order matters because the wheel picks by index from such a list.
  const std::vector<Relic> ids = logic::relic_ids_of(
      {Upgrade::relic(Relic::Dice), Upgrade::entity(EntityType(K::Wheat)), Upgrade::relic(Relic::Hammer)});
  EXPECT_EQ(ids, (std::vector<Relic>{Relic::Dice, Relic::Hammer}));
}

}  // namespace
}  // namespace tk
