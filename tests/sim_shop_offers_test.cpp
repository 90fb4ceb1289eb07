// The shop's offers: pools, prerequisites, one draw traced by hand, the
// properties every refill keeps, and the slot count the Supplies relic sets.
#include "sim/shop_offers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "app/game.h"
#include "core/saturate.h"
#include "state/level.h"
#include "state/save_encoding.h"
#include "support/headless_game.h"
#include "support/random_step.h"
#include "support/world_builder.h"
#include "ui/action.h"
#include "util/hash_rng.h"

namespace tk {
namespace {

using upgrade::pool_items;

Upgrade item(std::string_view name) {
  if (std::optional<TumkinKind> t = tumkin::kind_from_name(name)) return Upgrade::entity(EntityType::tumkin(*t));
  if (std::optional<EntityType::Kind> k = EntityType::kind_from_name(name)) return Upgrade::entity(EntityType(*k));
  std::optional<Relic> r = relic::from_name(name);
  EXPECT_TRUE(r.has_value()) << name;
  return Upgrade::relic(r.value_or(Relic::Dice));
}

std::vector<Upgrade> items(const std::vector<std::string_view>& names) {
  std::vector<Upgrade> out;
  for (std::string_view n : names) out.push_back(item(n));
  return out;
}

std::string name_of(const Upgrade& u) {
  if (const Relic* r = u.as_relic()) return std::string(relic::fmt_name(*r));
  const EntityType& t = *u.as_entity();
  return t.kind == EntityType::Tumkin ? std::string(tumkin::fmt_name(t.tumkin_kind)) : std::string(t.fmt_name());
}

std::vector<std::string> names_of(std::span<const Upgrade> list) {
  std::vector<std::string> out;
  for (const Upgrade& u : list) out.push_back(name_of(u));
  return out;
}

// A plain level: an empty map of grass, nothing owned, an empty table.
Level plain_level(uint32_t rng_shop) {
  Level level = Level::create();
  level.rng_shop = rng_shop;
  return level;
}

// [Pools] ------------------------------------------------------------------------

TEST(OfferPools, SizesOrdersAndMembers) {
  struct Case {
    OfferPool pool;
    size_t size;
    std::vector<std::string> first, last;
  };
  const std::vector<Case> cases = {
      {OfferPool::Economy, 39, {"Sunflower", "Wheat", "Coffee"}, {"Windmill", "Coal", "AncientSeal"}},
      {OfferPool::Combat, 67, {"KnifeTumkin", "AxeTumkin", "ArcherTumkin"}, {"PennyBun", "Fleam", "FullMoon"}},
      {OfferPool::Utility, 57, {"Sprinkler", "House", "Caravan"}, {"Church", "TreeHouse", "TempleBell"}},
      {OfferPool::All, 162, {"Sunflower", "Wheat", "Coffee"}, {"TreeHouse", "TempleBell", "FullMoon"}},
  };
  for (const Case& c : cases) {
    const std::vector<std::string> names = names_of(pool_items(c.pool));
    ASSERT_EQ(names.size(), c.size);
    EXPECT_EQ(std::vector<std::string>(names.begin(), names.begin() + 3), c.first);
    EXPECT_EQ(std::vector<std::string>(names.end() - 3, names.end()), c.last);
    EXPECT_EQ(std::set<std::string>(names.begin(), names.end()).size(), c.size) << "an item twice";
  }
  // Pool order matters (candidates keep it): a few places inside the lists.
  EXPECT_EQ(name_of(pool_items(OfferPool::Economy)[23]), "PiggyBank");
  EXPECT_EQ(name_of(pool_items(OfferPool::Combat)[7]), "Landmine");
  EXPECT_EQ(name_of(pool_items(OfferPool::Combat)[55]), "Daisies");
  EXPECT_EQ(name_of(pool_items(OfferPool::Utility)[45]), "PhilosophersSpoon");
  EXPECT_EQ(name_of(pool_items(OfferPool::All)[35]), "KnifeTumkin");
  EXPECT_TRUE(std::equal(pool_items(OfferPool::All).begin(), pool_items(OfferPool::All).end(),
                         upgrade::full_item_list().begin()));

  // All is the union of the other three plus three rare relics of its own.
  std::set<std::string> economy, combat, utility, all;
  for (const Upgrade& u : pool_items(OfferPool::Economy)) economy.insert(name_of(u));
  for (const Upgrade& u : pool_items(OfferPool::Combat)) combat.insert(name_of(u));
  for (const Upgrade& u : pool_items(OfferPool::Utility)) utility.insert(name_of(u));
  for (const Upgrade& u : pool_items(OfferPool::All)) all.insert(name_of(u));
  std::set<std::string> both;
  std::set_intersection(economy.begin(), economy.end(), combat.begin(), combat.end(), std::inserter(both, both.end()));
  EXPECT_EQ(both, (std::set<std::string>{"Cactus", "Daisies", "Garlic", "GoblinEar"}));
  std::set<std::string> unioned = economy;
  unioned.insert(combat.begin(), combat.end());
  unioned.insert(utility.begin(), utility.end());
  unioned.insert({"PepperX", "Shiitake", "BarrowsArmour"});
  EXPECT_EQ(unioned, all);
  EXPECT_EQ(economy.size() + combat.size() + utility.size(), 163u);
}

TEST(OfferPools, NeverOfferCursesUnsellableRelicsOrFreeKinds) {
  const std::set<std::string> never = {"Binoculars", "PotOfGold", "Hatchet", "Pickaxe"};
  for (OfferPool pool : {OfferPool::Economy, OfferPool::Combat, OfferPool::Utility, OfferPool::All}) {
    for (const Upgrade& u : pool_items(pool)) {
      EXPECT_NE(u.rarity(), Rarity::Curse) << name_of(u);
      EXPECT_EQ(never.count(name_of(u)), 0u) << name_of(u);
      if (u.is_entity()) {
        EXPECT_GT(u.price(), 0u) << name_of(u);
      }
    }
  }
}

// [Prerequisites] --------------------------------------------------------------

TEST(OfferPrerequisites, WhatItemsRequireAndProvide) {
  using P = Prerequisite;
  auto tag = [](std::string_view kind) { return Prerequisite::of(*item(kind).as_entity()); };
  struct Case {
    std::string_view item;
    std::vector<Prerequisite> requires_, provides;
  };
  const std::vector<Case> cases = {
      {"ArcherTumkin", {{P::TumkinHousing}}, {tag("ArcherTumkin"), {P::AnyTumkin}}},
      {"Peppers", {{P::AnyTumkin}}, {tag("Peppers"), {P::Crop}, {P::Plant}, {P::TumkinBoostCrop}, {P::CritSource}}},
      {"Windmill", {{P::Grain}}, {tag("Windmill")}},
      {"Wheat", {}, {tag("Wheat"), {P::Crop}, {P::Plant}, {P::Grain}}},
      {"Daisies", {}, {tag("Daisies"), {P::Weed}, {P::Plant}, {P::ThornSource}}},
      {"TreeHouse", {}, {tag("TreeHouse"), {P::Housing}, {P::TumkinHousing}}},
      {"IceWand", {}, {tag("IceWand"), {P::Ice}}},
      {"PropertyDeed", {{P::Housing}, {P::AnyTumkin}}, {}},
      {"MorningStar", {tag("FlailTumkin"), {P::CritSource}}, {}},
      {"PepperX", {tag("Peppers"), {P::AnyTumkin}}, {}},
      {"Kilt", {{P::AtMostOneTumkin}, {P::AnyTumkin}}, {}},
      {"GoldTop", {{P::AnyTumkin}}, {{P::MushroomRelic}, {P::TumkinHousing}}},
      {"FlyAgaric", {{P::AnyTumkin}}, {{P::MushroomRelic}, {P::CritSource}}},
      {"PhilosophersSpoon", {tag("Barrel")}, {{P::Housing}, {P::TumkinHousing}}},
      {"Deathcap", {}, {{P::MushroomRelic}}},
      {"Supplies", {}, {}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(upgrade::prerequisites(item(c.item)), c.requires_) << c.item;
    EXPECT_EQ(upgrade::provided_prerequisites(item(c.item)), c.provides) << c.item;
  }
}

TEST(OfferPrerequisites, CandidatesFollowTheMapAndTheOwnedItems) {
  struct Case {
    std::string what;
    std::vector<std::string_view> picture;
    std::vector<std::string_view> owned;
    std::vector<std::string_view> offerable, not_offerable;
  };
  const std::vector<Case> cases = {
      {"nothing yet",
       {".....", ".....", ".....", ".....", "....."},
       {},
       {"FoolsGold", "Coal", "Sunflower", "House"},
       {"KnifeTumkin", "GoblinEar", "Kilt", "Tavern", "IceSkates", "Sprinkler", "ChilliJam", "MasterBroth"}},
      {"one tumkin and ice",
       {"k....", "i....", ".....", ".....", "....."},
       {},
       {"Kilt", "Bagpipes", "FoolsGold", "GoblinEar", "IceSkates", "Coffee", "RustyShiv"},
       {"KnifeTumkin", "ArcherTumkin", "BodkinArrow"}},
      {"two tumkins",
       {"kk...", ".....", ".....", ".....", "....."},
       {},
       {"FoolsGold", "RustyShiv"},
       {"Kilt", "Bagpipes", "IceSkates"}},
      {"three tumkins and three crops",
       {"kkk..", "ccp..", ".....", ".....", "....."},
       {},
       {"ChilliJam", "Espresso", "PepperX", "Sprinkler", "Pollinators", "Pesticide"},
       {"FoolsGold", "Coal", "Kilt"}},
      {"a house on the map",
       {"H....", ".....", ".....", ".....", "....."},
       {},
       {"KnifeTumkin", "WizardTumkin", "Tavern", "BunkBed", "Church"},
       {"PropertyDeed", "Coffee"}},
      {"owned items provide their tags; relics not their own",
       {".....", ".....", ".....", ".....", "....."},
       {"GoldTop", "Wheat", "Peppers"},
       {"MasterBroth", "ArcherTumkin", "Windmill", "ChilliJam", "Sprinkler"},
       {"GoldTop", "Wheat", "Peppers", "Tavern", "PepperX"}},
  };
  for (const Case& c : cases) {
    const World world = test::world_from_picture(c.picture);
    const std::vector<Upgrade> owned = items(c.owned);
    const std::vector<Upgrade> got =
        upgrade::offerable_candidates(pool_items(OfferPool::All), owned, {}, {}, world);
    for (std::string_view n : c.offerable) EXPECT_TRUE(item(n).is_in_list(got)) << c.what << ": " << n;
    for (std::string_view n : c.not_offerable) EXPECT_FALSE(item(n).is_in_list(got)) << c.what << ": " << n;
  }
  // Candidates keep pool order and skip the banished and the offered.
  const World empty = test::world_from_picture({".....", ".....", ".....", ".....", "....."});
  const std::vector<Upgrade> got = upgrade::offerable_candidates(
      pool_items(OfferPool::Economy), {}, items({"Sunflower"}), items({"Wheat"}), empty);
  ASSERT_GE(got.size(), 2u);
  EXPECT_EQ(names_of(std::span(got).subspan(0, 2)), (std::vector<std::string>{"Beans", "Sawmill"}));
}

// [Offer draw] -----------------------------------------------------------------

// The random step (written out again in the test support, apart from the code
// under test), moving the state on in place.
uint32_t step(uint32_t& s) { return s = test::step(s); }

// One draw from Economy worked through on paper. Owned: the relic PiggyBank
// and Wheat in the build bar; Beans already on offer; 22 Economy items
// banished; 11 more fail their prerequisites on an empty map (Coffee,
// Foxglove, Peppers, GoblinEar, FruitBasket, FishingHook and Jackhammer want a
// tumkin, Tavern a house, MasterBroth a mushroom, StrongTubers Yams, Sun a
// Sunflower). That leaves Sunflower (Common), Lotus (Rare) and Cotton
// (Uncommon), then the 24 Uncommon markers and the 8 Rare markers: 35 keys,
// all at count 0.
TEST(OfferDraw, OneDrawTracedByHand) {
  Level level = plain_level(2);
  level.relics = {Relic::PiggyBank};
  level.build_menu = {EntityType(EntityType::Wheat)};
  level.banished = items({"Sawmill", "Rice", "Pumpkin", "Garlic", "Daisies", "Huckleberries", "Corn", "MysterySeeds",
                          "Cactus", "Beehive", "Tulsi", "Rose", "Hops", "Yams", "BoneChimes", "BloodChalice",
                          "FoolsGold", "Map", "GoldNugget", "Windmill", "Coal", "AncientSeal"});
  const std::vector<Upgrade> offered = items({"Beans"});

  const std::vector<Upgrade> candidates = upgrade::offerable_candidates(
      pool_items(OfferPool::Economy), upgrade::owned_items(level), level.banished, offered, level.world);
  ASSERT_EQ(names_of(candidates), (std::vector<std::string>{"Sunflower", "Lotus", "Cotton"}));

  // Keys in order: the items, Uncommon markers 0, 1, 2, 4 … 24, Rare 0 … 7.
  // Written "S", "L", "C" for the items, "U5" and "R0" for markers.
  std::vector<std::string> keys = {"S", "L", "C"};
  for (int n = 0; n <= 24; ++n) {
    if (n != 3) keys.push_back("U" + std::to_string(n));
  }
  for (int n = 0; n <= 7; ++n) keys.push_back("R" + std::to_string(n));
  ASSERT_EQ(keys.size(), 35u);

  // The shuffle from i = 35 down to 2: j = state mod i, swap i - 1 and j.
  const std::vector<uint32_t> swaps = {29, 1, 4, 12, 0, 25, 26, 22, 24, 15, 14, 3, 12, 18, 11, 8, 0,
                                       10, 9, 14, 14, 11, 4, 8, 6, 2, 3, 0, 1, 1, 1, 2, 2, 0};
  uint32_t s = 2;
  for (uint32_t i = 35; i >= 2; --i) {
    ASSERT_EQ(step(s) % i, swaps[35 - i]) << "i = " << i;
    std::swap(keys[i - 1], keys[swaps[35 - i]]);
  }
  // Every count is 0, so the stable sort keeps the shuffled order.
  EXPECT_EQ(keys, (std::vector<std::string>{"R0", "U5", "U11", "U14", "U2", "U15", "R6", "U19", "U21", "C",
                                            "U4", "U17", "R5", "U18", "R7", "R1", "U7", "U8", "R3", "U6",
                                            "U9", "U16", "R4", "U0", "U12", "U13", "U22", "U20", "U24", "U23",
                                            "S", "U10", "U1", "L", "R2"}));
  // Common tier (S and the U markers): U5 comes first, so the draw moves on to
  // the Uncommon tier (C and the R markers): R0 is first, so on to the Rare
  // tier, which holds only L. Three keys are counted.
  // Price: Lotus costs 6; one more step gives t = 442977591 / 2^32 =
  // 0.10313876; lo = 5.1, hi = 6.9, p = 5.1 + 1.8 t = 5.28565, so 5 gold.
  EXPECT_EQ(step(s), 442977591u);

  std::optional<ShopEntry> got = upgrade::generate_offer(level, OfferPool::Economy, offered);
  ASSERT_TRUE(got.has_value());
  EXPECT_EQ(name_of(got->item), "Lotus");
  EXPECT_EQ(got->price, 5u);
  EXPECT_FALSE(got->locked);
  EXPECT_EQ(level.rng_shop, 442977591u);
  const SightingsTable want = {{SightingKey{SlotMarker{Rarity::Uncommon, 5}}, 1},
                               {SightingKey{SlotMarker{Rarity::Rare, 0}}, 1},
                               {SightingKey{item("Lotus")}, 1}};
  EXPECT_EQ(level.upgrade_sightings, want);
}

// With counts in the table, the least-seen key wins; an unseen key counts as
// one below its tier's highest count.
TEST(OfferDraw, TheLeastSeenKeyWinsAndUnseenKeysCountOneBelowTheMost) {
  Level level = plain_level(77);
  // Only Sunflower and Cotton are left in Economy.
  for (const Upgrade& u : pool_items(OfferPool::Economy)) {
    if (name_of(u) != "Sunflower" && name_of(u) != "Cotton") level.banished.push_back(u);
  }
  // Common tier: every Uncommon marker seen 4 times, Sunflower 3: Sunflower
  // (3) comes before the markers (4) whatever the shuffle.
  for (const SlotMarker& m : upgrade::slot_markers()) {
    if (m.rarity == Rarity::Uncommon) level.upgrade_sightings[SightingKey{m}] = 4;
  }
  level.upgrade_sightings[SightingKey{item("Sunflower")}] = 3;
  EXPECT_EQ(upgrade::max_common_sightings(level.upgrade_sightings), 4u);
  EXPECT_EQ(upgrade::max_uncommon_sightings(level.upgrade_sightings), 0u);
  std::optional<ShopEntry> got = upgrade::generate_offer(level, OfferPool::Economy, {});
  ASSERT_TRUE(got.has_value());
  EXPECT_EQ(name_of(got->item), "Sunflower");
  EXPECT_EQ((level.upgrade_sightings[SightingKey{item("Sunflower")}]), 4u);

  // Now Sunflower (4) ties with the markers; marker U7 at 2 is least seen.
  // The Uncommon tier is empty, so Cotton and the Rare markers all count 0;
  // Cotton is chosen only when it comes before the eight markers, and a Rare
  // marker leads to an empty Rare tier and an All draw. Either way U7 rises by
  // one in the Economy draw.
  level.upgrade_sightings[SightingKey{SlotMarker{Rarity::Uncommon, 7}}] = 2;
  got = upgrade::generate_offer(level, OfferPool::Economy, {});
  ASSERT_TRUE(got.has_value());
  EXPECT_GE((level.upgrade_sightings[SightingKey{SlotMarker{Rarity::Uncommon, 7}}]), 3u);
  EXPECT_EQ(upgrade::max_uncommon_sightings(level.upgrade_sightings), 1u);
}

// A Rare step that finds no rare candidate fails; the markers it counted keep
// their increments and the draw starts again from All.
TEST(OfferDraw, AFailedRareStepKeepsItsCountsAndFallsBackToAll) {
  Level level = plain_level(5);
  for (const Upgrade& u : pool_items(OfferPool::Economy)) {
    if (u.rarity() == Rarity::Rare) level.banished.push_back(u);
  }
  // Every Common-tier key but marker U0 and every Uncommon-tier key but R0 is
  // seen often, so the chain U0, R0, Rare is certain.
  for (const SlotMarker& m : upgrade::slot_markers()) level.upgrade_sightings[SightingKey{m}] = 10;
  level.upgrade_sightings[SightingKey{SlotMarker{Rarity::Uncommon, 0}}] = 0;
  level.upgrade_sightings[SightingKey{SlotMarker{Rarity::Rare, 0}}] = 0;

  std::optional<ShopEntry> got = upgrade::generate_offer(level, OfferPool::Economy, {});
  ASSERT_TRUE(got.has_value());
  EXPECT_EQ(got->item.rarity(), Rarity::Rare);
  EXPECT_FALSE(got->item.is_in_list(pool_items(OfferPool::Economy)));
  // Once in the failed Economy draw, once in the All draw that followed.
  EXPECT_EQ((level.upgrade_sightings[SightingKey{SlotMarker{Rarity::Uncommon, 0}}]), 2u);
  EXPECT_EQ((level.upgrade_sightings[SightingKey{SlotMarker{Rarity::Rare, 0}}]), 2u);
  // No rare key was in the table: the rare item starts from 0.
  EXPECT_EQ((level.upgrade_sightings[SightingKey{got->item}]), 1u);

  // With every rare item banished, All fails too: no offer, counts kept.
  for (const Upgrade& u : pool_items(OfferPool::All)) {
    if (u.rarity() == Rarity::Rare) level.banished.push_back(u);
  }
  level.upgrade_sightings[SightingKey{SlotMarker{Rarity::Uncommon, 0}}] = 0;
  level.upgrade_sightings[SightingKey{SlotMarker{Rarity::Rare, 0}}] = 0;
  EXPECT_FALSE(upgrade::generate_offer(level, OfferPool::All, {}).has_value());
  EXPECT_EQ((level.upgrade_sightings[SightingKey{SlotMarker{Rarity::Uncommon, 0}}]), 1u);
  EXPECT_EQ((level.upgrade_sightings[SightingKey{SlotMarker{Rarity::Rare, 0}}]), 1u);
}

// A table holding the most keys a save may hold (a file's; a run's holds some
// two hundred) takes no new key: the draw goes on, the table stays saveable.
TEST(OfferDraw, ASightingsTableAtItsLimitTakesNoNewKey) {
  for (size_t room : {0u, 1u}) {
    SCOPED_TRACE(room);
    Level level = plain_level(9);
    for (uint32_t g = 0; level.upgrade_sightings.size() < save_encoding::limit::sightings - room; ++g) {
      level.upgrade_sightings[SightingKey{Upgrade::entity(EntityType::spawner(EnemyType::slime(g)))}] = 0;
    }
    const SightingsTable before = level.upgrade_sightings;
    ASSERT_TRUE(upgrade::generate_offer(level, OfferPool::All, {}).has_value());
    EXPECT_EQ(level.upgrade_sightings.size(), save_encoding::limit::sightings);
    for (const auto& [key, count] : before) EXPECT_EQ(level.upgrade_sightings.at(key), count);
  }
}

// Each item is kept once, and a list holding the most a save may hold (a
// file's; the shop has some 160 items) takes no more.
TEST(Banished, EachItemOnceAndNonePastTheLimit) {
  const Upgrade sunflower = item("Sunflower");
  std::vector<Upgrade> banished;
  upgrade::add_banished(banished, sunflower);
  upgrade::add_banished(banished, sunflower);
  EXPECT_EQ(banished, std::vector<Upgrade>{sunflower});
  for (uint32_t g = 0; banished.size() < save_encoding::limit::banished - 1; ++g) {
    banished.push_back(Upgrade::entity(EntityType::spawner(EnemyType::slime(g))));
  }
  upgrade::add_banished(banished, item("Wheat"));
  EXPECT_EQ(banished.size(), save_encoding::limit::banished);
  EXPECT_EQ(banished.back(), item("Wheat"));
  upgrade::add_banished(banished, item("Rice"));
  EXPECT_EQ(banished.size(), save_encoding::limit::banished);
  EXPECT_FALSE(item("Rice").is_in_list(banished));
}

TEST(OfferDraw, DeathcapIsFreeAndTakesNoPriceDraw) {
  Level level = plain_level(123456);
  for (const Upgrade& u : pool_items(OfferPool::All)) {
    if (name_of(u) != "Deathcap") level.banished.push_back(u);
  }
  // The Rare markers are seen more than Deathcap's baseline, so the Uncommon
  // step takes Deathcap.
  for (const SlotMarker& m : upgrade::slot_markers()) level.upgrade_sightings[SightingKey{m}] = 5;
  std::optional<ShopEntry> got = upgrade::generate_offer(level, OfferPool::Utility, {});
  ASSERT_TRUE(got.has_value());
  EXPECT_EQ(name_of(got->item), "Deathcap");
  EXPECT_EQ(got->price, 0u);
  // 33 keys: 32 shuffle steps and nothing else.
  uint32_t s = 123456;
  for (int i = 0; i < 32; ++i) step(s);
  EXPECT_EQ(level.rng_shop, s);
}

TEST(OfferDraw, PricesStayInTheirBandAndDoubleUnderTariff) {
  struct Case {
    std::string_view item;
    bool tariff;
    uint32_t lo, hi;
  };
  const std::vector<Case> cases = {
      {"Supplies", false, 4, 5},   {"Supplies", true, 8, 11},   {"Sunflower", false, 1, 1},
      {"Sunflower", true, 2, 2},   {"StingrayBarb", false, 25, 34}, {"Deathcap", true, 0, 0},
  };
  for (const Case& c : cases) {
    std::set<uint32_t> seen;
    for (uint32_t seed = 1; seed <= 400; ++seed) {
      Level level = plain_level(seed);
      if (c.tariff) level.relics.push_back(Relic::Tariff);
      const uint32_t p = upgrade::offer_price(level, item(c.item));
      EXPECT_GE(p, c.lo) << c.item;
      EXPECT_LE(p, c.hi) << c.item;
      seen.insert(p);
      EXPECT_EQ(level.rng_shop == seed, c.lo == 0) << c.item << ": a free item draws nothing, any other once";
    }
    EXPECT_TRUE(seen.count(c.lo) && seen.count(c.hi)) << c.item << ": both ends of the band come up";
  }
}

// [Refill] ---------------------------------------------------------------------

// Random fixtures: owned items, banished items and a map drawn from the seed.
Level random_level(uint32_t seed) {
  Level level = plain_level(seed);
  uint32_t r = seed * 2654435761u + 1;
  std::span<const Upgrade> all = pool_items(OfferPool::All);
  const uint32_t owned = step(r) % 12;
  for (uint32_t i = 0; i < owned; ++i) {
    const Upgrade& u = all[step(r) % all.size()];
    if (u.is_in_list(upgrade::owned_items(level))) continue;
    if (const Relic* rel = u.as_relic()) {
      level.relics.push_back(*rel);
    } else {
      level.build_menu.push_back(*u.as_entity());
    }
  }
  if (step(r) % 4 == 0) level.relics.push_back(Relic::Tariff);
  if (step(r) % 3 == 0) level.relics.push_back(Relic::Supplies);
  const uint32_t banished = step(r) % 40;
  for (uint32_t i = 0; i < banished; ++i) level.banished.push_back(all[step(r) % all.size()]);
  const std::vector<std::vector<std::string_view>> maps = {
      {".....", ".....", ".....", ".....", "....."},
      {"k.H..", "ccp..", "i....", ".t...", "....."},
      {"kk...", "b....", ".....", "....#", "....."},
  };
  level.world = test::world_from_picture(maps[step(r) % maps.size()]);
  return level;
}

void expect_sound_slots(const Level& level, const std::string& where) {
  const std::vector<Upgrade> owned = upgrade::owned_items(level);
  const std::vector<Upgrade> offered = upgrade::offered_upgrades(level.choices_upgrade);
  for (size_t i = 0; i < offered.size(); ++i) {
    const Upgrade& u = offered[i];
    EXPECT_FALSE(u.is_in_list(std::span(offered).subspan(0, i))) << where << ": " << name_of(u) << " twice";
    EXPECT_FALSE(u.is_in_list(owned)) << where << ": owned " << name_of(u);
    EXPECT_FALSE(u.is_in_list(level.banished)) << where << ": banished " << name_of(u);
    // Offerable with the other offers taken away: prerequisites hold.
    std::vector<Upgrade> others = offered;
    others.erase(others.begin() + long(i));
    const std::vector<Upgrade> candidates =
        upgrade::offerable_candidates(pool_items(OfferPool::All), owned, level.banished, others, level.world);
    EXPECT_TRUE(u.is_in_list(candidates)) << where << ": " << name_of(u) << " lacks a prerequisite";
  }
  for (const std::optional<ShopEntry>& slot : level.choices_upgrade) {
    if (!slot) continue;
    const float base = float(slot->item.price());
    float lo = std::max(0.85f * base, 1.0f);
    float hi = std::max(1.15f * base, 1.0f);
    if (relic::is_owned(level.relics, Relic::Tariff)) {
      lo *= 2.0f;
      hi *= 2.0f;
    }
    if (base == 0.0f) lo = hi = 0.0f;
    EXPECT_GE(slot->price, saturating_cast<uint32_t>(lo)) << where << ": " << name_of(slot->item);
    EXPECT_LE(slot->price, saturating_cast<uint32_t>(hi)) << where << ": " << name_of(slot->item);
  }
}

TEST(OfferRefill, PropertiesOverManySeeds) {
  for (uint32_t seed = 1; seed <= 150; ++seed) {
    Level level = random_level(seed);
    const std::string where = "seed " + std::to_string(seed);
    upgrade::refill_offers(level, true);
    const size_t slots = relic::is_owned(level.relics, Relic::Supplies) ? 5 : 4;
    ASSERT_EQ(level.choices_upgrade.size(), slots) << where;
    expect_sound_slots(level, where + " structured");
    for (int round = 0; round < 4; ++round) {
      // Lock some offers; a reroll keeps them in their slots.
      uint32_t r = seed + 1000u * uint32_t(round);
      std::vector<std::optional<ShopEntry>> locked(level.choices_upgrade.size());
      for (size_t i = 0; i < level.choices_upgrade.size(); ++i) {
        std::optional<ShopEntry>& slot = level.choices_upgrade[i];
        if (slot && step(r) % 3 == 0) {
          slot->locked = true;
          locked[i] = slot;
        } else if (slot) {
          slot->locked = false;
        }
      }
      upgrade::refill_offers(level, false);
      ASSERT_EQ(level.choices_upgrade.size(), slots) << where;
      for (size_t i = 0; i < locked.size(); ++i) {
        if (locked[i]) {
          EXPECT_EQ(level.choices_upgrade[i], locked[i]) << where << " slot " << i;
        }
      }
      expect_sound_slots(level, where + " round " + std::to_string(round));
    }
  }
}

TEST(OfferRefill, SuppliesDecidesTheSlotCountAtRefillTime) {
  struct Case {
    size_t slots_before;
    bool supplies;
    bool last_locked;
    size_t slots_after;
  };
  const std::vector<Case> cases = {
      {4, false, false, 4}, {4, true, false, 5},  {5, true, false, 5}, {5, false, false, 4},
      {5, false, true, 4},  // the last slot goes even when it is locked
      {6, false, false, 5}, {3, true, false, 4},  {2, false, false, 2},
  };
  for (const Case& c : cases) {
    Level level = plain_level(9);
    if (c.supplies) level.relics.push_back(Relic::Supplies);
    level.choices_upgrade.assign(c.slots_before, std::nullopt);
    const ShopEntry kept{item("Sunflower"), 1, true};
    if (c.last_locked) level.choices_upgrade.back() = kept;
    upgrade::refill_offers(level, false);
    EXPECT_EQ(level.choices_upgrade.size(), c.slots_after) << c.slots_before << (c.supplies ? " with" : " without");
    for (const std::optional<ShopEntry>& slot : level.choices_upgrade) {
      EXPECT_TRUE(slot.has_value());
      if (slot) {
        EXPECT_FALSE(slot->locked) << "the removed locked offer came back";
      }
    }
  }
}

TEST(OfferRefill, ARerolledAwayOfferMayComeStraightBack) {
  Level level = plain_level(31);
  for (const Upgrade& u : pool_items(OfferPool::All)) {
    if (name_of(u) != "Sunflower") level.banished.push_back(u);
  }
  // The markers are seen once already, so the unseen Sunflower comes first.
  for (const SlotMarker& m : upgrade::slot_markers()) level.upgrade_sightings[SightingKey{m}] = 1;
  level.choices_upgrade = {ShopEntry{item("Sunflower"), 1, false}, std::nullopt, std::nullopt, std::nullopt};
  upgrade::refill_offers(level, false);
  ASSERT_TRUE(level.choices_upgrade[0].has_value());
  EXPECT_EQ(name_of(level.choices_upgrade[0]->item), "Sunflower");
  // The pool is then exhausted: the other slots stay empty.
  EXPECT_FALSE(level.choices_upgrade[1] || level.choices_upgrade[2] || level.choices_upgrade[3]);
}

// The first shop: Economy, Combat, Utility, Utility (All for a fifth slot),
// drawn in slot order with the slots already filled as offered, then every
// slot, locked ones too, shuffled.
TEST(OfferRefill, TheStructuredRefillDrawsByPoolAndThenShuffles) {
  for (uint32_t seed : {1u, 2u, 3u, 40u}) {
    Level level = random_level(seed);
    level.relics.push_back(Relic::Supplies);
    const ShopEntry locked{item("Hedge"), 3, true};
    level.choices_upgrade = {std::nullopt, locked, std::nullopt, std::nullopt};
    Level by_hand = level;

    upgrade::refill_offers(level, true);

    std::vector<std::optional<ShopEntry>> slots = by_hand.choices_upgrade;
    slots.emplace_back();
    const std::vector<OfferPool> pools = {OfferPool::Economy, OfferPool::Combat, OfferPool::Utility,
                                          OfferPool::Utility, OfferPool::All};
    for (size_t j = 0; j < slots.size(); ++j) {
      if (slots[j]) continue;
      slots[j] = upgrade::generate_offer(by_hand, pools[j], upgrade::offered_upgrades(slots));
    }
    uint32_t s = by_hand.rng_shop;
    for (size_t i = slots.size(); i >= 2; --i) std::swap(slots[i - 1], slots[step(s) % i]);
    EXPECT_EQ(level.choices_upgrade, slots) << "seed " << seed;
    EXPECT_EQ(level.rng_shop, s);
    EXPECT_EQ(level.upgrade_sightings, by_hand.upgrade_sightings);
    EXPECT_EQ(std::count(level.choices_upgrade.begin(), level.choices_upgrade.end(), locked), 1);
  }
}

// Each slot is drawn with the offers on show so far, locked ones included:
// the refill keeps that list as it goes instead of gathering it per slot.
// With more slots than candidates the later slots stay empty, and every draw
// still counts its keys, as a slot-by-slot gathering would.
TEST(OfferRefill, ManySlotsAreEachDrawnWithTheOffersBeforeThem) {
  Level level = plain_level(77);
  level.relics.push_back(Relic::Supplies);
  level.choices_upgrade.assign(200, std::nullopt);
  level.choices_upgrade[3] = ShopEntry{item("Hedge"), 3, true};
  level.choices_upgrade[9] = ShopEntry{item("Sunflower"), 2, true};
  Level by_hand = level;

  upgrade::refill_offers(level, false);

  std::vector<std::optional<ShopEntry>> slots = by_hand.choices_upgrade;
  for (size_t j = 0; j < slots.size(); ++j) {
    if (slots[j]) continue;
    slots[j] = upgrade::generate_offer(by_hand, OfferPool::All, upgrade::offered_upgrades(slots));
  }
  EXPECT_EQ(level.choices_upgrade, slots);
  EXPECT_EQ(level.rng_shop, by_hand.rng_shop);
  EXPECT_EQ(level.upgrade_sightings, by_hand.upgrade_sightings);
  EXPECT_FALSE(level.choices_upgrade.back().has_value()) << "more slots than candidates";
}

// The two callers in a running game: the end of the first day gives the
// structured first shop, the cheat reroll an unstructured one.
TEST(OfferRefill, TheEndOfDayAndTheCheatRerollRefillTheSlots) {
  test::HeadlessGame h;
  h->menu_stack = {MenuState::Game};
  h->level.game_state = GameState::EndOfDay;
  h->level.day_n = 1;
  h->level.coming_chunks.clear();
  h->level.reroll_cost = 7;
  h.frame();
  EXPECT_EQ(h->level.game_state, GameState::Build);
  EXPECT_EQ(h->level.reroll_cost, 3);
  ASSERT_EQ(h->level.choices_upgrade.size(), 4u);
  for (const std::optional<ShopEntry>& slot : h->level.choices_upgrade) EXPECT_TRUE(slot.has_value());
  const SightingsTable after_day = h->level.upgrade_sightings;
  EXPECT_FALSE(after_day.empty());

  const uint32_t rng = h->level.rng_shop;
  h->cheats = true;
  action::perform(Action(Action::Kind::CheatReroll), h.game());
  EXPECT_NE(h->level.rng_shop, rng);
  EXPECT_NE(h->level.upgrade_sightings, after_day);
  for (const std::optional<ShopEntry>& slot : h->level.choices_upgrade) EXPECT_TRUE(slot.has_value());
}

}  // namespace
}  // namespace tk
