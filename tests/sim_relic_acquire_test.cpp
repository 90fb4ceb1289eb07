// What gaining a relic does at once: coins, the two clearing relics, Dice,
// Ectoplasm, Mirror's return of the banished items and MysteryBox's draw.
#include "sim/relic_acquire.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "sim/shop_offers.h"
#include "state/save_encoding.h"
#include "support/sim_records.h"
#include "util/hash_rng.h"

namespace tk {
namespace {

using K = EntityType::Kind;
using test::SimRecords;

// Checks what relic::on_acquire changes in the level, the effects and the path state at the moment
// a relic is gained. A test builds SimRecords from a picture of an open map, sets the level's
// fields, takes a context from the records, makes the call and reads the same records back. Where
// a relic must be owned, the test puts it in the list first. Where a draw matters, rng_other must
// either stay put or move by exactly one step.
const std::vector<std::string_view> open5 = {".....", ".....", ".....", ".....", "....."};

// Coins of other kinds are skipped, so a call speaks for one kind, and a count of 0 asserts that
// there are none of it. Each coin may lie up to 8 units from the origin on either axis, which
// leaves room for scatter.
void expect_coins_from(const Effects& effects, Coin::Kind kind, Vec2 origin, size_t count) {
  size_t seen = 0;
  for (const Coin& c : effects.coins) {
    if (c.kind != kind) continue;
    ++seen;
    EXPECT_LE(std::abs(c.pos.x - origin.x), 8.0f);
    EXPECT_LE(std::abs(c.pos.y - origin.y), 8.0f);
  }
  EXPECT_EQ(seen, count);
}

TEST(RelicAcquire, OneTimeEffectsByRelic) {
  struct Case {
    Relic relic;
    int32_t banish, lives;
    bool free_reroll;
    // How far paths.clear_number must rise: 1 means the relic marked the paths stale once, 0 that
    // it left them alone.
    uint64_t stale_marks;
  };
  const Case cases[] = {
      {Relic::Dice, 0, 0, true, 0},     {Relic::BlackHole, 5, 0, false, 0}, {Relic::HealthPotion, 0, 5, false, 0},
      {Relic::Ectoplasm, 0, 0, false, 1}, {Relic::Supplies, 0, 0, false, 0}, {Relic::RustyShiv, 0, 0, false, 0},
  };
  const Vec2 origin{200.0f, 150.0f};
  for (const Case& c : cases) {
    SimRecords r(open5);
    // The relic is already in the list when on_acquire runs; the comparison with the copy taken
    // next shows that the call adds no second one and takes none away.
    r.level.relics.push_back(c.relic);
    const Level before = r.level;
    const uint64_t clears = r.paths.clear_number;
    SimContext ctx = r.ctx();
    relic::on_acquire(ctx, c.relic, origin);
    SCOPED_TRACE(relic::names[static_cast<size_t>(c.relic)]);
    EXPECT_EQ(r.level.banish_credits, before.banish_credits + c.banish);
    EXPECT_EQ(r.level.lives, before.lives + c.lives);
    EXPECT_EQ(r.level.free_reroll, c.free_reroll);
    EXPECT_EQ(r.paths.clear_number, clears + c.stale_marks);
    expect_coins_from(r.effects, Coin::Banish, origin, size_t(c.banish));
    expect_coins_from(r.effects, Coin::Life, origin, size_t(c.lives));
    EXPECT_EQ(r.level.relics, before.relics);
    EXPECT_EQ(r.level.world, before.world);
  }
}

TEST(RelicAcquire, SewerPipeAndHerbicideClearOnlyTheirPlantsOnTheirTilesWithoutMarkingStale) {
  // Row 0: crops; row 1: weeds; columns: grass, swamp, fertile, toxic waste, swamp-fertile.
  const Tile::Kind tiles[] = {Tile::Grass, Tile::Swamp, Tile::Fertile, Tile::ToxicWaste, Tile::SwampFertile};
  // Gives each column one tile kind over three rows, with a Rock in row 2 as the control that
  // neither relic may remove.
  auto fill = [&](SimRecords& r) {
    uint32_t rng = 1;
    for (int32_t x = 0; x < 5; ++x) {
      for (int32_t y = 0; y < 3; ++y) r.level.world.tile_mut(x, y)->kind = tiles[x];
      *r.level.world.slot_mut(x, 0) = Entity::make(EntityType(K::Sunflower), rng, r.locale);
      *r.level.world.slot_mut(x, 1) = Entity::make(EntityType(K::Bamboo), rng, r.locale);
      *r.level.world.slot_mut(x, 2) = Entity::make(EntityType(K::Rock), rng, r.locale);
    }
  };
  struct Case {
    Relic relic;
    std::vector<IVec2> removed;
  };
  // SewerPipe takes only the Sunflower on plain swamp and spares the one on swamp-fertile in
  // column 4. Herbicide takes the Bamboo on fertile, toxic waste and swamp-fertile but leaves it
  // on grass and swamp.
  const Case cases[] = {
      {Relic::SewerPipe, {{1, 0}}},
      {Relic::Herbicide, {{2, 1}, {3, 1}, {4, 1}}},
  };
  for (const Case& c : cases) {
    SimRecords r(open5);
    fill(r);
    const uint64_t clears = r.paths.clear_number;
    SimContext ctx = r.ctx();
    relic::on_acquire(ctx, c.relic, {0, 0});
    for (int32_t x = 0; x < 5; ++x) {
      for (int32_t y = 0; y < 3; ++y) {
        const bool gone = std::find(c.removed.begin(), c.removed.end(), IVec2{x, y}) != c.removed.end();
        EXPECT_EQ(r.level.world.entity(x, y) == nullptr, gone) << x << "," << y;
      }
    }
    EXPECT_EQ(r.paths.clear_number, clears);
  }
}

SightingKey item_key(const Upgrade& u) { return SightingKey{u}; }

TEST(RelicAcquire, MirrorReturnsTheBanishedAtOneBelowTheirTiersTopAndSkipsCurses) {
  SimRecords r(open5);
  const Upgrade common = Upgrade::entity(EntityType(K::Sunflower));
  ASSERT_EQ(common.rarity(), Rarity::Common);
  const Upgrade uncommon = Upgrade::relic(Relic::Palantir);
  const Upgrade rare = Upgrade::relic(Relic::Diamond);
  ASSERT_EQ(uncommon.rarity(), Rarity::Uncommon);
  ASSERT_EQ(rare.rarity(), Rarity::Rare);
  const Upgrade curse = Upgrade::relic(Relic::Poverty);
  // Common tier: an Uncommon slot marker (drawn in the Common tier) seen 7
  // times; Uncommon tier: no key at all; Rare tier: an item seen 3 times.
  r.level.upgrade_sightings = {
      {SightingKey{SlotMarker{Rarity::Uncommon, 0}}, 7},
      {item_key(Upgrade::entity(EntityType(K::Wheat))), 4},
      {item_key(Upgrade::relic(Relic::Trowel)), 3},
      {item_key(Upgrade::relic(Relic::StoneAmulet)), 1},
  };
  r.level.banished = {common, curse, uncommon, rare};
  r.level.relics.push_back(Relic::Mirror);
  SimContext ctx = r.ctx();
  relic::on_acquire(ctx, Relic::Mirror, {0, 0});
  EXPECT_TRUE(r.level.banished.empty());
  // The Common tier's top is the marker's 7, not Wheat's 4, so the Sunflower comes back at 7 - 1 =
  // 6.
  EXPECT_EQ(r.level.upgrade_sightings.at(item_key(common)), 6u);
  // A tier without keys has a top of 0, and the result stays at 0 instead of wrapping below zero;
  // at() also requires that the key was really added.
  EXPECT_EQ(r.level.upgrade_sightings.at(item_key(uncommon)), 0u);
  EXPECT_EQ(r.level.upgrade_sightings.at(item_key(rare)), 2u);
  EXPECT_FALSE(r.level.upgrade_sightings.contains(item_key(curse)));
  // The restored table still serves a draw (a curse key would stop it).
  EXPECT_TRUE(upgrade::generate_offer(r.level, OfferPool::All, {}).has_value());
}

// A table holding the most keys a save may hold takes none of the returned
// items; the banished list is emptied all the same.
TEST(RelicAcquire, MirrorIntoAFullSightingsTableAddsNoKey) {
  SimRecords r(open5);
  // The slime number only makes the spawner keys differ; the loop ends on the table's size, so it
  // follows the limit if that changes.
  for (uint32_t g = 0; r.level.upgrade_sightings.size() < save_encoding::limit::sightings; ++g) {
    r.level.upgrade_sightings[item_key(Upgrade::entity(EntityType::spawner(EnemyType::slime(g))))] = 0;
  }
  const SightingsTable before = r.level.upgrade_sightings;
  r.level.banished = {Upgrade::entity(EntityType(K::Sunflower)), Upgrade::relic(Relic::Palantir)};
  SimContext ctx = r.ctx();
  relic::on_acquire(ctx, Relic::Mirror, {0, 0});
  EXPECT_TRUE(r.level.banished.empty());
  EXPECT_EQ(r.level.upgrade_sightings, before);
}

TEST(RelicAcquire, MirrorWithNothingBanishedChangesNothing) {
  SimRecords r(open5);
  r.level.upgrade_sightings = {{item_key(Upgrade::relic(Relic::Sundial)), 3}};
  r.level.relics.push_back(Relic::Mirror);
  const Level before = r.level;
  SimContext ctx = r.ctx();
  relic::on_acquire(ctx, Relic::Mirror, {0, 0});
  // The whole level is compared, with Mirror already in the copy: unlike the MysteryBox, Mirror
  // stays owned after its effect.
  EXPECT_EQ(r.level, before);
}

TEST(RelicAcquire, MysteryBoxWithNoRoomIsStillConsumedAndDrawsNothing) {
  SimRecords r(open5);
  // Ten entries fill the build menu, and once the box is gone the other six relics, Poverty
  // included, fill the six slots, so neither an entity nor a relic can be given.
  r.level.build_menu = std::vector<EntityType>(10, EntityType(K::House));
  r.level.relic_slots = 6;
  // A curse fills a slot like any relic.
  r.level.relics = {Relic::Poverty, Relic::MysteryBox, Relic::Dice, Relic::Salt,
                    Relic::Whetstone, Relic::Trowel,  Relic::Hammer};
  const uint32_t rng_other = r.level.rng_other;
  SimContext ctx = r.ctx();
  relic::on_acquire(ctx, Relic::MysteryBox, {0, 0});
  EXPECT_EQ(r.level.relics, (std::vector<Relic>{Relic::Poverty, Relic::Dice, Relic::Salt, Relic::Whetstone,
                                                Relic::Trowel, Relic::Hammer}));
  EXPECT_EQ(r.level.banished, (std::vector<Upgrade>{Upgrade::relic(Relic::MysteryBox)}));
  EXPECT_EQ(r.level.build_menu.size(), 10u);
  // With nowhere to put an item the random state must not move, or later draws from it would
  // change.
  EXPECT_EQ(r.level.rng_other, rng_other);
  EXPECT_EQ(r.level.flags, 0u);

  // A second box (the cheats may have banished boxes already) is listed once.
  r.level.relics.push_back(Relic::MysteryBox);
  relic::on_acquire(ctx, Relic::MysteryBox, {0, 0});
  EXPECT_EQ(r.level.banished, (std::vector<Upgrade>{Upgrade::relic(Relic::MysteryBox)}));
}

// Every relic of the `All` list but one banished, so that the box can only draw it.
std::vector<Upgrade> all_relics_but(Relic keep) {
  std::vector<Upgrade> out;
  for (const Upgrade& u : upgrade::full_item_list()) {
    if (u.is_relic() && *u.as_relic() != keep) out.push_back(u);
  }
  return out;
}

TEST(RelicAcquire, MysteryBoxDrawingBlackHoleSendsItsCoinsFromTheNewRelicsPlace) {
  SimRecords r(open5);
  r.level.build_menu = std::vector<EntityType>(10, EntityType(K::House));
  r.level.banished = all_relics_but(Relic::BlackHole);
  r.level.relics = {Relic::Dice, Relic::MysteryBox};
  const int32_t credits = r.level.banish_credits;
  // A copy is stepped once to know where rng_other must end; a draw from a single candidate still
  // costs its step.
  uint32_t expected_rng = r.level.rng_other;
  HashRng::next(expected_rng);
  SimContext ctx = r.ctx();
  relic::on_acquire(ctx, Relic::MysteryBox, {300, 300});
  EXPECT_EQ(r.level.relics, (std::vector<Relic>{Relic::Dice, Relic::BlackHole}));
  EXPECT_EQ(r.level.banish_credits, credits + 5);
  // A slot's x is 24 times its index plus 15. Index 2 gives 63, counted after Dice and the box,
  // although the relic ends at index 1. The origin passed in, 300, 300, plays no part here.
  expect_coins_from(r.effects, Coin::Banish, {24.0f * 2 + 15.0f, 28.0f}, 5);
  EXPECT_EQ(r.level.rng_other, expected_rng) << "one step of rng_other";
  EXPECT_EQ(r.level.flags, upgrade::gain_flags(Upgrade::relic(Relic::BlackHole)));
  EXPECT_EQ(r.level.flags, 8u | 64u);
  // The box was among the banished relics already: it is listed once.
  EXPECT_EQ(r.level.banished, all_relics_but(Relic::BlackHole));
}

TEST(RelicAcquire, MysteryBoxWithFullSlotsGivesAnEntityKindNeverOwnedBanishedOrOffered) {
  for (uint32_t seed = 1; seed <= 40; ++seed) {
    SimRecords r(open5);
    r.level.rng_other = seed;
    // Dice and Salt fill both slots once the box is gone, while the menu has only two of its ten
    // places taken, so the gift can only be an entity.
    r.level.relic_slots = 2;
    r.level.relics = {Relic::Dice, Relic::MysteryBox, Relic::Salt};
    r.level.build_menu = {EntityType(K::House), EntityType::tumkin(TumkinKind::KnifeTumkin)};
    r.level.banished = {Upgrade::entity(EntityType(K::Sunflower))};
    r.level.choices_upgrade = {ShopEntry{Upgrade::entity(EntityType(K::Wheat)), 5, false}, std::nullopt,
                               ShopEntry{Upgrade::entity(EntityType(K::Tent)), 5, false}, std::nullopt};
    const std::vector<Upgrade> excluded = {Upgrade::entity(EntityType(K::House)),
                                           Upgrade::entity(EntityType::tumkin(TumkinKind::KnifeTumkin)),
                                           Upgrade::entity(EntityType(K::Sunflower)),
                                           Upgrade::entity(EntityType(K::Wheat)), Upgrade::entity(EntityType(K::Tent))};
    SimContext ctx = r.ctx();
    relic::on_acquire(ctx, Relic::MysteryBox, {0, 0});
    // An ASSERT, because the next line takes back() as the gift; without a third entry it would
    // judge KnifeTumkin, which was there already.
    ASSERT_EQ(r.level.build_menu.size(), 3u) << seed;
    const Upgrade got = Upgrade::entity(r.level.build_menu.back());
    EXPECT_FALSE(got.is_in_list(excluded)) << seed;
    EXPECT_EQ(r.level.flags, upgrade::gain_flags(got));
    EXPECT_TRUE(r.level.flags & 128u);
    EXPECT_EQ(r.level.relics, (std::vector<Relic>{Relic::Dice, Relic::Salt}));
  }
}

TEST(RelicAcquire, GainFlagsByRarityAndSort) {
  struct Case {
    Upgrade item;
    uint64_t flags;
  };
  // The bits add up: 8, 16 or 32 for Common, Uncommon or Rare, and 64 for a relic or 128 for an
  // entity. A curse has no rarity bit, so Poverty gives 64 alone.
  const Case cases[] = {
      {Upgrade::entity(EntityType(K::Sunflower)), 8 | 128},
      {Upgrade::relic(Relic::BlackHole), 8 | 64},
      {Upgrade::relic(Relic::Palantir), 16 | 64},
      {Upgrade::relic(Relic::Mirror), 32 | 64},
      {Upgrade::relic(Relic::Poverty), 64},
  };
  for (const Case& c : cases) EXPECT_EQ(upgrade::gain_flags(c.item), c.flags);
}

}  // namespace
}  // namespace tk
