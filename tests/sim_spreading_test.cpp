// Plants spreading, the soil changes and the shared placement core, on small
// drawn worlds.
#include "sim/spreading.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "content/tumkin.h"
#include "sim/place.h"
#include "support/sim_records.h"
#include "util/hash_rng.h"
#include "util/locale.h"

namespace tk {
namespace {

using K = EntityType::Kind;

// Adds direct access to cells by world coordinates. Setup made this way bypasses the placement
// code, so it plays no sound, leaves the paths' clear_number alone and does not draw from
// level.rng_world. Tests can therefore compare those values before and after the call they
// examine.
struct Records : test::SimRecords {
  using SimRecords::SimRecords;
  void put(IVec2 c, K k) {
    // The local state keeps the world's random state untouched. It restarts on each call, so two
    // entities of the same kind put down this way get the same seed.
    uint32_t rng = 99;
    *level.world.slot_mut(c.x, c.y) = Entity::make(EntityType(k), rng, Locale{});
  }
  // Only the kind changes; the tile's payload stays as it was.
  void ground(IVec2 c, Tile::Kind t) { level.world.tile_mut(c.x, c.y)->kind = t; }
  std::optional<K> kind_at(IVec2 c) const {
    const Entity* e = level.world.entity(c.x, c.y);
    return e ? std::optional<K>(e->ty.kind) : std::nullopt;
  }
  int count(K k) const {
    int n = 0;
    for (int32_t y = 0; y < 5; ++y) {
      // An empty optional never equals a kind, so cells without an entity add 0. Only the 25 cells
      // from (0, 0) to (4, 4) are counted.
      for (int32_t x = 0; x < 5; ++x) n += kind_at({x, y}) == k;
    }
    return n;
  }
};

const std::vector<std::string_view> open5 = {".....", ".....", ".....", ".....", "....."};

TEST(SpreadPlant, CropTestsEveryTargetThenSpreadsEastThenNorth) {
  Records r(open5);
  r.put({2, 2}, K::Sunflower);
  r.ground({2, 2}, Tile::Fertile);
  {
    SimContext ctx = r.ctx();
    logic::spread_plant(ctx, 2, 2, false, true);  // grass all around: nowhere to grow
  }
  EXPECT_EQ(r.count(K::Sunflower), 1);

  r.ground({3, 2}, Tile::Fertile);  // east
  r.ground({2, 1}, Tile::Fertile);  // north
  // Replaying the draws on a copy gives the seeds the new plants must have. East takes the first
  // and north the second; west and south are still grass and take none. Swapping the visiting
  // order would swap the two seeds and fail the test.
  uint32_t expected = r.level.rng_world;
  const uint32_t east_seed = HashRng::next(expected);
  const uint32_t north_seed = HashRng::next(expected);
  SimContext ctx = r.ctx();
  logic::spread_plant(ctx, 2, 2, false, true);
  EXPECT_EQ(r.level.rng_world, expected);  // one draw per new plant
  ASSERT_EQ(r.kind_at({3, 2}), K::Sunflower);
  ASSERT_EQ(r.kind_at({2, 1}), K::Sunflower);
  EXPECT_EQ(r.level.world.entity(3, 2)->seed, east_seed);
  EXPECT_EQ(r.level.world.entity(2, 1)->seed, north_seed);
  EXPECT_EQ(r.level.world.entity(3, 2)->t_placed, 7.5);
  EXPECT_EQ(r.sounds->events, (std::vector<std::string>{"event:/Events/PlaceObject", "event:/Events/PlaceObject"}));
}

// The cells north and south of the plant are taken, which leaves west and east. Unlike the
// sunflower above, bamboo needs no fertile soil to grow there.
TEST(SpreadPlant, BambooFillsBothFreeSides) {
  Records r({".....", "..#..", ".....", "..#..", "....."});
  r.put({2, 2}, K::Bamboo);
  SimContext ctx = r.ctx();
  logic::spread_plant(ctx, 2, 2, false, false);
  EXPECT_EQ(r.kind_at({1, 2}), K::Bamboo);
  EXPECT_EQ(r.kind_at({3, 2}), K::Bamboo);
  EXPECT_TRUE(r.sounds->events.empty());  // spread without sound
}

TEST(SpreadPlant, HerbicideKeepsWeedsOffRichSoil) {
  for (Tile::Kind t : {Tile::Fertile, Tile::SwampFertile, Tile::ToxicWaste}) {
    Records r(open5);
    r.level.relics.push_back(Relic::Herbicide);
    r.put({2, 2}, K::Bamboo);
    // All four neighbours get the rich soil while the plant's own cell keeps its grass, so it is
    // the target's ground that stops the spread.
    for (IVec2 c : {IVec2{3, 2}, IVec2{2, 1}, IVec2{1, 2}, IVec2{2, 3}}) r.ground(c, t);
    const uint32_t rng = r.level.rng_world;
    SimContext ctx = r.ctx();
    logic::spread_plant(ctx, 2, 2, false, true);
    EXPECT_EQ(r.count(K::Bamboo), 1) << "ground " << t;
    // A refused target must cost no draw, or owning the relic would shift every later result taken
    // from the world's state.
    EXPECT_EQ(r.level.rng_world, rng);
  }
}

TEST(SpreadPlant, TreesOnlyWhenAsked) {
  Records r(open5);
  r.put({2, 2}, K::Tree);
  {
    SimContext ctx = r.ctx();
    logic::spread_plant(ctx, 2, 2, false, true);
  }
  EXPECT_EQ(r.count(K::Tree), 1);
  SimContext ctx = r.ctx();
  // The world is the same as in the first call, so the flag alone makes the difference. The count
  // of 5 is the first tree plus one on each side.
  logic::spread_plant(ctx, 2, 2, true, true);
  EXPECT_EQ(r.count(K::Tree), 5);
}

TEST(SpreadPlant, NothingToSpreadDrawsNothing) {
  struct Case {
    const char* what;
    std::optional<K> kind;
  };
  const Case cases[] = {{"empty cell", std::nullopt}, {"tumkin", K::Tumkin}, {"house", K::House}, {"rock", K::Rock}};
  for (const Case& c : cases) {
    Records r(open5);
    if (c.kind) r.put({2, 2}, *c.kind);
    const uint32_t rng = r.level.rng_world;
    const uint64_t stale = r.paths.clear_number;
    SimContext ctx = r.ctx();
    // Trees are allowed here, so these cells yield nothing even under the wider setting. An
    // unchanged clear_number also shows that the path maps were not marked stale for nothing.
    logic::spread_plant(ctx, 2, 2, true, true);
    EXPECT_EQ(r.level.rng_world, rng) << c.what;
    EXPECT_EQ(r.paths.clear_number, stale) << c.what;
    EXPECT_TRUE(r.sounds->events.empty()) << c.what;
  }
}

TEST(SpreadPlant, SpreadTulsiPaysABanishCoin) {
  Records r(open5);
  r.put({2, 2}, K::Tulsi);
  r.ground({2, 2}, Tile::Fertile);
  // East is the only fertile neighbour, so one plant grows and exactly one credit and one coin are
  // due. The payment does not depend on sound, which is off in this call.
  r.ground({3, 2}, Tile::Fertile);
  const int32_t credits = r.level.banish_credits;
  SimContext ctx = r.ctx();
  logic::spread_plant(ctx, 2, 2, false, false);
  EXPECT_EQ(r.kind_at({3, 2}), K::Tulsi);
  EXPECT_EQ(r.level.banish_credits, credits + 1);
  EXPECT_EQ(r.effects.coins.size(), 1u);
}

TEST(SpreadPlant, OutsideTheMapNothingGrows) {
  Records r(open5);
  r.put({4, 0}, K::Bamboo);  // east and north lie in missing chunks
  SimContext ctx = r.ctx();
  logic::spread_plant(ctx, 4, 0, false, false);
  // The three are the first plant at (4, 0) and the new ones at (3, 0) and (4, 1).
  EXPECT_EQ(r.count(K::Bamboo), 3);  // west and south only
}

TEST(MakeFertile, SoilByBiomeAndOnlyOnce) {
  struct Case {
    Biome biome;
    Tile::Kind soil;
  };
  for (Case c : {Case{Biome::Forest, Tile::Fertile}, Case{Biome::Swamp, Tile::SwampFertile}}) {
    Records r(open5);
    r.level.biome = c.biome;
    // A payload other than zero shows that the change of soil keeps it.
    r.level.world.tile_mut(1, 1)->payload = 3;
    {
      SimContext ctx = r.ctx();
      logic::make_fertile(ctx, 1, 1);
    }
    EXPECT_EQ(r.level.world.tile(1, 1), (Tile{c.soil, 3}));
    const Level before = r.level.clone();
    SimContext ctx = r.ctx();
    // The second call finds soil that is already fertile and must leave both the tile and the
    // random state as they are.
    logic::make_fertile(ctx, 1, 1);
    EXPECT_EQ(r.level.world.tile(1, 1), (Tile{c.soil, 3}));
    EXPECT_EQ(r.level.rng_world, before.rng_world);
  }
}

TEST(MakeFertile, RemovesWhatMayNotStandOnFertileSoil) {
  struct Case {
    K kind;
    bool herbicide;
    bool stays;
  };
  // The two bamboo rows differ only in the relic, so it decides whether bamboo may stay. Manure
  // goes even without it. In each row the tile turns fertile, whether or not the occupant stays.
  const Case cases[] = {
      {K::Manure, false, false}, {K::Bamboo, true, false}, {K::Bamboo, false, true},
      {K::Sunflower, false, true}, {K::Tumkin, false, true},
  };
  for (const Case& c : cases) {
    Records r(open5);
    if (c.herbicide) r.level.relics.push_back(Relic::Herbicide);
    r.put({1, 1}, c.kind);
    SimContext ctx = r.ctx();
    logic::make_fertile(ctx, 1, 1);
    EXPECT_EQ(r.level.world.tile(1, 1).kind, Tile::Fertile);
    EXPECT_EQ(r.kind_at({1, 1}).has_value(), c.stays) << static_cast<int>(c.kind);
  }
}

TEST(MakeWasteTile, DrawsAVariantOnceAndLeavesWasteAlone) {
  Records r(open5);
  r.ground({1, 1}, Tile::Fertile);
  r.put({1, 1}, K::Wheat);
  uint32_t expected = r.level.rng_world;
  // The raw draw becomes the tile's payload. A second draw on ground that is already waste would
  // change its look and shift the later draws from the world's state, so the repeat call below
  // must change neither.
  const uint32_t variant = HashRng::next(expected);
  {
    SimContext ctx = r.ctx();
    logic::make_waste_tile(ctx, 1, 1);
  }
  EXPECT_EQ(r.level.world.tile(1, 1), (Tile{Tile::ToxicWaste, variant}));
  EXPECT_EQ(r.level.rng_world, expected);
  EXPECT_EQ(r.kind_at({1, 1}), K::Wheat);  // crops stay on waste

  SimContext ctx = r.ctx();
  logic::make_waste_tile(ctx, 1, 1);
  EXPECT_EQ(r.level.world.tile(1, 1), (Tile{Tile::ToxicWaste, variant}));
  EXPECT_EQ(r.level.rng_world, expected);
}

TEST(PlaceEntity, OrdinaryEntityGetsTheClockAndMarksTheWorldStale) {
  Records r(open5);
  r.level.same_square_flag = false;
  uint32_t rng = 5;
  Entity e = Entity::make(EntityType(K::House), rng, Locale{});
  // Both pop here and same_square_flag above start at values the placement has to change, so the
  // checks below cannot pass by default.
  e.pop = 0.0f;
  // The seed is saved now because the entity is moved into the call.
  const uint32_t seed = e.seed;
  const uint64_t stale = r.paths.clear_number;
  SimContext ctx = r.ctx();
  build::place_entity(ctx, std::move(e), {1, 1}, build::PlaceFlags{.sound = true});
  const Entity* placed = r.level.world.entity(1, 1);
  ASSERT_NE(placed, nullptr);
  EXPECT_EQ(placed->t_placed, 7.5);
  EXPECT_EQ(placed->pop, 1.0f);
  EXPECT_EQ(placed->seed, seed);  // not in Building mode: identity kept
  EXPECT_TRUE(r.level.same_square_flag);
  EXPECT_EQ(r.paths.clear_number, stale + 1);
  EXPECT_EQ(r.sounds->events, std::vector<std::string>{"event:/Events/PlaceObject"});
}

TEST(PlaceEntity, BuildingModeGivesAFreshSeedAndName) {
  Records r(open5);
  uint32_t rng = 5;
  Entity e = Entity::make(EntityType(K::House), rng, Locale{});
  uint32_t rng_free = 42;
  uint32_t expected = rng_free;
  const uint32_t seed = HashRng::next(expected);
  const Locale locale;
  SimContext ctx = r.ctx();
  // The seed is the first draw from rng_free, and the name then draws further from it. That is why
  // the state must end up past the single draw replayed in expected.
  build::place_entity(ctx, std::move(e), {1, 1}, build::PlaceFlags{.fresh_identity = &rng_free, .locale = &locale});
  EXPECT_EQ(r.level.world.entity(1, 1)->seed, seed);
  EXPECT_FALSE(r.level.world.entity(1, 1)->name.empty());
  EXPECT_NE(rng_free, expected);  // the name drew from the same state
}

// The plants a growth hormone grows are placements of the hand that threw it:
// in Building mode each takes its seed and name from the game's random state,
// like the hand's own; otherwise they keep the seeds the world's state gave.
TEST(PlaceEntity, GrowthHormoneInBuildingModeGivesEachNewPlantAFreshSeedAndName) {
  for (bool building : {true, false}) {
    Records r(open5);
    r.put({2, 2}, K::Tree);
    uint32_t rng = 5;
    Entity hormone = Entity::make(EntityType(K::GrowthHormone), rng, Locale{});
    uint32_t rng_free = 42;
    const Locale locale;
    // East, north, west, south, as the spread visits them.
    std::vector<uint32_t> seeds;
    uint32_t free_state = rng_free;
    // Two states are followed side by side. The world's state advances once per plant in both
    // modes, because the spread draws a seed even when Building mode then replaces it. The free
    // state moves only in Building mode.
    uint32_t world_state = r.level.rng_world;
    for (int i = 0; i < 4; ++i) {
      const uint32_t world_seed = HashRng::next(world_state);
      if (building) {
        seeds.push_back(HashRng::next(free_state));
        // The name itself is not needed. The call moves free_state past the name's draws, so that
        // the next plant's seed is taken from the right place.
        tumkin::random_name(free_state, locale);
      } else {
        seeds.push_back(world_seed);
      }
    }
    build::PlaceFlags flags;
    if (building) flags = build::PlaceFlags{.fresh_identity = &rng_free, .locale = &locale};
    SimContext ctx = r.ctx();
    build::place_entity(ctx, std::move(hormone), {2, 2}, flags);
    // The order must match the one in which the seeds were collected, as cell i is compared with
    // seed i.
    const IVec2 cells[] = {{3, 2}, {2, 1}, {1, 2}, {2, 3}};
    for (int i = 0; i < 4; ++i) {
      const Entity* grown = r.level.world.entity(cells[i].x, cells[i].y);
      ASSERT_NE(grown, nullptr) << building << " " << i;
      EXPECT_EQ(grown->seed, seeds[size_t(i)]) << building << " " << i;
      EXPECT_EQ(grown->name.empty(), !building) << building << " " << i;
    }
    // Equal final states rule out extra draws. Outside Building mode rng_free must still be 42.
    EXPECT_EQ(rng_free, free_state) << building;
    EXPECT_EQ(r.level.rng_world, world_state) << "the world's draws stay as they were";
  }
}

TEST(PlaceEntity, KindsThatActInsteadOfStanding) {
  Records r(open5);
  uint32_t rng = 5;
  r.put({3, 3}, K::Tree);
  {
    SimContext ctx = r.ctx();
    build::place_entity(ctx, Entity::make(EntityType(K::Manure), rng, Locale{}), {1, 1}, {});
    // The order of these calls matters: the hormone needs the tree at (3, 3) to spread from, and
    // the dynamite then removes that tree. One tree plus four new ones less one leaves the 4
    // counted below.
    build::place_entity(ctx, Entity::make(EntityType(K::GrowthHormone), rng, Locale{}), {3, 3}, {});
    build::place_entity(ctx, Entity::make(EntityType(K::Dynamite), rng, Locale{}), {3, 3}, {});
  }
  EXPECT_EQ(r.level.world.tile(1, 1).kind, Tile::Fertile);
  EXPECT_FALSE(r.kind_at({1, 1}).has_value());  // the manure is used up
  // The hormone spreads trees too (four new ones); the dynamite then takes
  // the one it was thrown at, at once.
  EXPECT_EQ(r.count(K::Tree), 4);
  EXPECT_FALSE(r.kind_at({3, 3}).has_value());
  // The removal is carried out within the placement, so nothing is left queued for a later step.
  EXPECT_TRUE(r.effects.destroy_queue.empty());
  // The order is checked as well as the set: the four new trees sound before the squish, and the
  // dynamite's own sound comes before that of the tree it destroys.
  EXPECT_EQ(r.sounds->events,
            (std::vector<std::string>{"event:/Events/BuildManure", "event:/Events/PlaceObject",
                                      "event:/Events/PlaceObject", "event:/Events/PlaceObject",
                                      "event:/Events/PlaceObject", "event:/Events/SlimeSquish",
                                      "event:/Events/BuildDynamite", "event:/Events/DestroyTree"}));
}

}  // namespace
}  // namespace tk
