// Fertile ground over every ground kind: which grounds the soil change (manure,
// Beans at the end of the day, the Plow under a trampled crop) and the waste
// change (Beans with the PlutoniumRod) turn over, and which they leave exactly
// as they were, variant included.
#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <vector>

#include "sim/end_of_day.h"
#include "sim/explosion.h"
#include "sim/spreading.h"
#include "support/day_records.h"
#include "util/hash_rng.h"

namespace tk {
namespace {

using K = EntityType::Kind;

struct GroundRow {
  Tile::Kind ground;
  bool takes_soil;   // becomes fertile soil (swamp fertile soil in the Swamp)
  bool takes_waste;  // becomes toxic waste with a new variant
};

// Soil takes only plain ground; waste takes plain ground and both soils. Water
// (a pond), lava, roads, ice, caves and waste itself stay.
const GroundRow grounds[] = {
    {Tile::Grass, true, true},          {Tile::GraveyardGrass, true, true}, {Tile::Sand, true, true},
    {Tile::SwampGrass, true, true},     {Tile::Snow, true, true},           {Tile::Cave, false, false},
    {Tile::Fertile, false, true},       {Tile::ToxicWaste, false, false},   {Tile::SwampFertile, false, true},
    {Tile::Swamp, false, false},        {Tile::Lava, false, false},         {Tile::Road, false, false},
    {Tile::RoadTile, false, false},     {Tile::Ice, false, false},          {Tile::Obsidian, true, true},
    {Tile::SteppeGrass, true, true},    {Tile::EnchantedGrass, true, true}, {Tile::SewerGrass, true, true},
};
static_assert(std::size(grounds) == Tile::kind_count, "one row per stored ground kind");

// Every ground starts with this variant, to see that a change keeps it (soil)
// or replaces it (waste), and that a ground left alone keeps it.
constexpr uint32_t soil_variant = 5;

Tile soil_after(const GroundRow& row, Biome biome) {
  if (!row.takes_soil) return Tile{row.ground, soil_variant};
  return Tile{biome == Biome::Swamp ? Tile::SwampFertile : Tile::Fertile, soil_variant};
}

std::string label(const GroundRow& row, Biome biome) {
  return std::string(Tile::fmt_name(row.ground)) + " in " + std::string(biome::fmt_name(biome));
}

const std::vector<std::string_view> open5 = {".....", ".....", ".....", ".....", "....."};

// The four side neighbours of the middle cell.
const IVec2 sides[] = {{3, 2}, {2, 1}, {1, 2}, {2, 3}};

TEST(FertileGround, SoilTakesPlainGroundOnlyWhateverStandsOnIt) {
  for (Biome biome : {Biome::Forest, Biome::Swamp}) {
    for (bool rock : {false, true}) {
      for (const GroundRow& row : grounds) {
        test::DayRecords r(open5);
        r.level.biome = biome;
        *r.level.world.tile_mut(1, 1) = Tile{row.ground, soil_variant};
        if (rock) r.put({1, 1}, EntityType(K::Rock));
        const uint32_t rng = r.level.rng_world;
        SimContext ctx = r.ctx();
        logic::make_fertile(ctx, 1, 1);
        EXPECT_EQ(r.level.world.tile(1, 1), soil_after(row, biome)) << label(row, biome) << (rock ? ", rock" : "");
        EXPECT_EQ(r.kind_at({1, 1}).has_value(), rock) << label(row, biome);
        EXPECT_EQ(r.level.rng_world, rng) << label(row, biome);
      }
    }
  }
}

TEST(FertileGround, WasteTakesPlainGroundAndSoilWithOneDraw) {
  for (const GroundRow& row : grounds) {
    test::DayRecords r(open5);
    *r.level.world.tile_mut(1, 1) = Tile{row.ground, soil_variant};
    uint32_t rng = r.level.rng_world;
    const Tile want = row.takes_waste ? Tile{Tile::ToxicWaste, HashRng::next(rng)} : Tile{row.ground, soil_variant};
    SimContext ctx = r.ctx();
    logic::make_waste_tile(ctx, 1, 1);
    EXPECT_EQ(r.level.world.tile(1, 1), want) << Tile::fmt_name(row.ground);
    EXPECT_EQ(r.level.rng_world, rng) << Tile::fmt_name(row.ground) << ": a draw only for a change";
  }
}

TEST(FertileGround, OutsideTheMapNothingChanges) {
  test::DayRecords r(open5);
  const uint32_t rng = r.level.rng_world;
  SimContext ctx = r.ctx();
  logic::make_fertile(ctx, 5, 2);
  logic::make_waste_tile(ctx, 2, -1);
  EXPECT_EQ(r.level.world.tile(5, 2).kind, Tile::NoTile);
  EXPECT_EQ(r.level.world.tile(2, -1).kind, Tile::NoTile);
  EXPECT_EQ(r.level.rng_world, rng);
}

// Beans turn their side neighbours at the end of the day, by the same rule:
// a pond (swamp water) beside them stays water, soil and waste keep theirs.
TEST(FertileGround, BeansAtTheEndOfTheDayTurnEveryGroundByTheTable) {
  struct Case {
    Biome biome;
    bool plutonium;
  };
  for (Case c : {Case{Biome::Forest, false}, Case{Biome::Swamp, false}, Case{Biome::Forest, true}}) {
    for (const GroundRow& row : grounds) {
      test::DayRecords r(open5);
      r.level.biome = c.biome;
      if (c.plutonium) r.level.relics = {Relic::PlutoniumRod};
      r.put({2, 2}, EntityType(K::Beans));
      r.ground({2, 2}, Tile::Fertile);
      for (IVec2 s : sides) *r.level.world.tile_mut(s.x, s.y) = Tile{row.ground, soil_variant};
      SimContext ctx = r.ctx();
      logic::end_day(ctx);
      const std::string what = label(row, c.biome) + (c.plutonium ? " with PlutoniumRod" : "");
      for (IVec2 s : sides) {
        const Tile got = r.level.world.tile(s.x, s.y);
        if (!c.plutonium) {
          EXPECT_EQ(got, soil_after(row, c.biome)) << what;
        } else if (row.takes_waste) {
          EXPECT_EQ(got.kind, Tile::ToxicWaste) << what;
        } else {
          EXPECT_EQ(got, (Tile{row.ground, soil_variant})) << what;
        }
      }
      EXPECT_EQ(r.level.world.tile(1, 1), (Tile{Tile::Grass, 0})) << what << ": a corner is no neighbour";
    }
  }
}

// A crop trampled in a raid with the Plow owned turns its own cell and its
// side neighbours by the same rule; the player's own dynamite turns nothing.
TEST(FertileGround, PlowTurnsTheCellsAroundATrampledCropByTheTable) {
  for (Biome biome : {Biome::Forest, Biome::Swamp}) {
    for (bool in_raid : {true, false}) {
      for (const GroundRow& row : grounds) {
        test::DayRecords r(open5);
        r.level.biome = biome;
        r.level.relics = {Relic::Plow};
        r.put({2, 2}, EntityType(K::Wheat));
        std::vector<IVec2> cells(std::begin(sides), std::end(sides));
        cells.push_back({2, 2});
        for (IVec2 c : cells) *r.level.world.tile_mut(c.x, c.y) = Tile{row.ground, soil_variant};
        r.effects.destroy_queue = {DestroyRequest{{2, 2}, in_raid}};
        SimContext ctx = r.ctx();
        ctx.rng_free = &r.rng_free;
        ctx.camera_shake = &r.camera_shake;
        explosion::process_destroy_queue(ctx);
        EXPECT_FALSE(r.kind_at({2, 2}).has_value());
        const Tile want = in_raid ? soil_after(row, biome) : Tile{row.ground, soil_variant};
        for (IVec2 c : cells) {
          EXPECT_EQ(r.level.world.tile(c.x, c.y), want) << label(row, biome) << (in_raid ? ", raid" : ", dynamite");
        }
      }
    }
  }
}

}  // namespace
}  // namespace tk
