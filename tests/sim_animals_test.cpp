// Animals at the end of a day: manure, wandering and the calls.
#include "sim/animals.h"

#include <gtest/gtest.h>

#include <vector>

#include "support/day_records.h"

namespace tk {
namespace {

using K = EntityType::Kind;
using test::DayRecords;

// Rocks everywhere but a cross of free cells around (2, 2).
const std::vector<std::string_view> cross = {"#####", "##.##", "#...#", "##.##", "#####"};

// Runs the whole end-of-day pass once. The results are read back from r: the world, the sounds and
// level.rng_other.
void run(DayRecords& r) {
  SimContext ctx = r.ctx();
  logic::animals_end_of_day(ctx);
}

// Takes the state by value, so the caller's copy stays as it was. Comparing the result with
// level.rng_other checks the exact number of draws.
uint32_t after_draws(uint32_t s, int n) {
  for (int i = 0; i < n; ++i) HashRng::next(s);
  return s;
}

TEST(Animals, AGoatPrefersGroundNotYetFertileAndManuresWhereItStood) {
  DayRecords r(cross);
  // Of the four neighbours, rocks fill (2, 1) and (1, 2) and (3, 2) is fertile, so (2, 3) is the
  // one cell the goat prefers.
  r.put({2, 2}, K::Goat);
  r.put({2, 1}, K::Rock);
  r.put({1, 2}, K::Rock);
  r.ground({3, 2}, Tile::Fertile);  // free but already fertile
  const uint32_t s = r.level.rng_other;
  run(r);
  ASSERT_EQ(r.kind_at({2, 3}), K::Goat);  // the only grass target
  EXPECT_EQ(r.ground_at({2, 2}), Tile::Fertile);
  EXPECT_FALSE(r.kind_at({2, 2}).has_value());
  EXPECT_EQ(r.level.world.entity(2, 3)->t_placed, 7.5);
  // Choosing costs a draw even when there is a single candidate.
  EXPECT_EQ(r.level.rng_other, after_draws(s, 1));
  EXPECT_EQ(r.sounds->events, (std::vector<std::string>{"event:/Events/BuildManure", "event:/Events/GoatCall"}));
}

TEST(Animals, AGoatAmongFertileCellsPicksOneByTheDraw) {
  DayRecords r(cross);
  r.put({2, 2}, K::Goat);
  // No preferred ground is left, so all four neighbours become candidates.
  for (IVec2 c : {IVec2{3, 2}, IVec2{2, 1}, IVec2{1, 2}, IVec2{2, 3}}) r.ground(c, Tile::SwampFertile);
  uint32_t s = r.level.rng_other;
  // The order of the cells is part of the rule, since the draw indexes it: a draw of 6 gives 6 % 4
  // = 2, the cell (1, 2). Daily results would shift if it changed.
  const IVec2 sides[] = {{3, 2}, {2, 1}, {1, 2}, {2, 3}};
  const IVec2 expected = sides[HashRng::next(s) % 4];
  run(r);
  EXPECT_EQ(r.kind_at(expected), K::Goat);
  // s was moved on by the draw above, so this asserts exactly one draw.
  EXPECT_EQ(r.level.rng_other, s);
}

TEST(Animals, ABoxedGoatStaysManuresAndCallsWithoutADraw) {
  // Only the centre is free of rock. With no candidate there is no draw, yet manure and the call
  // still happen.
  DayRecords r({"#####", "#####", "##.##", "#####", "#####"});
  r.put({2, 2}, K::Goat);
  const uint32_t s = r.level.rng_other;
  run(r);
  EXPECT_EQ(r.kind_at({2, 2}), K::Goat);
  EXPECT_EQ(r.ground_at({2, 2}), Tile::Fertile);
  EXPECT_EQ(r.level.rng_other, s);
  EXPECT_EQ(r.events("event:/Events/GoatCall"), 1);
}

TEST(Animals, ManureByGroundBiomeAndKind) {
  struct Case {
    const char* name;
    K animal;
    Biome biome;
    Tile::Kind under;
    Tile::Kind left;
    int draws;  // manure draws and the move's draw
  };
  // In the rows where grass or snow turns fertile, the biome picks the kind: grass in the Swamp
  // becomes SwampFertile, snow in the Forest becomes Fertile. Cave ground and soil already fertile
  // stay as they are. One draw is the move's; toxic waste adds its own.
  const Case cases[] = {
      {"goat on grass", K::Goat, Biome::Forest, Tile::Grass, Tile::Fertile, 1},
      {"yak in the swamp", K::Yak, Biome::Swamp, Tile::SwampGrass, Tile::SwampFertile, 1},
      {"goat in the swamp", K::Goat, Biome::Swamp, Tile::Grass, Tile::SwampFertile, 1},
      {"goat on snow", K::Goat, Biome::Forest, Tile::Snow, Tile::Fertile, 1},
      {"goat in a cave", K::Goat, Biome::Forest, Tile::Cave, Tile::Cave, 1},
      {"unicorn on sand", K::Unicorn, Biome::Forest, Tile::Sand, Tile::ToxicWaste, 2},
      {"unicorn on fertile soil", K::Unicorn, Biome::Forest, Tile::Fertile, Tile::Fertile, 1},
      {"yak on fertile soil", K::Yak, Biome::Forest, Tile::Fertile, Tile::Fertile, 1},
  };
  for (const Case& c : cases) {
    DayRecords r(cross);
    r.level.biome = c.biome;
    r.put({2, 2}, c.animal);
    r.ground({2, 2}, c.under);
    const uint32_t s = r.level.rng_other;
    run(r);
    EXPECT_EQ(r.ground_at({2, 2}), c.left) << c.name;
    EXPECT_FALSE(r.kind_at({2, 2}).has_value()) << c.name;
    EXPECT_EQ(r.level.rng_other, after_draws(s, c.draws)) << c.name;
    if (c.left == Tile::ToxicWaste) {
      // A draw returns the state it leaves, so this payload is the first draw and the move uses
      // the second. Swapping the two steps would change both.
      EXPECT_EQ(r.level.world.tile(2, 2).payload, after_draws(s, 1)) << c.name;
    }
  }
}

TEST(Animals, NoAnimalEntersWaterLavaRoadsOrIce) {
  for (Tile::Kind blocked : {Tile::Swamp, Tile::Lava, Tile::Road, Tile::RoadTile, Tile::Ice}) {
    DayRecords r(cross);
    r.put({2, 2}, K::Yak);
    // These cells hold no entity, so the ground alone must keep the yak out. Cave ground at (2, 3)
    // is the one way left.
    for (IVec2 c : {IVec2{3, 2}, IVec2{2, 1}, IVec2{1, 2}}) r.ground(c, blocked);
    r.ground({2, 3}, Tile::Cave);
    run(r);
    EXPECT_EQ(r.kind_at({2, 3}), K::Yak) << int(blocked);
  }
}

TEST(Animals, ToiletPaperMakesTumkinsManure) {
  for (bool paper : {false, true}) {
    DayRecords r({".....", ".....", "..k..", ".....", "....."});
    r.ground({2, 2}, Tile::Snow);
    if (paper) r.level.relics = {Relic::ToiletPaper};
    // Read before the run, because manuring sets a new time on the entity. Without the relic the
    // old value must survive.
    const double placed = r.level.world.entity(2, 2)->t_placed;
    run(r);
    // Unlike a goat, the tumkin manures and stays on its cell, so the entity is still at (2, 2)
    // afterwards.
    EXPECT_EQ(r.ground_at({2, 2}), paper ? Tile::Fertile : Tile::Snow);
    ASSERT_NE(r.level.world.entity(2, 2), nullptr);
    EXPECT_EQ(r.level.world.entity(2, 2)->t_placed, paper ? 7.5 : placed);
    EXPECT_EQ(r.sounds->events, paper ? std::vector<std::string>{"event:/Events/BuildManure"}
                                      : std::vector<std::string>{});
  }
}

TEST(Animals, EachKindMovesOnceAndBlocksTheCellsAfterIt) {
  // A goat and a yak in a corridor with one free cell between them: the
  // goats move first, and the yak then finds the cell taken.
  DayRecords r({"#####", "#...#", "#####", "#####", "#####"});
  r.put({1, 1}, K::Goat);
  r.put({3, 1}, K::Yak);
  const uint32_t s = r.level.rng_other;
  run(r);
  EXPECT_EQ(r.kind_at({2, 1}), K::Goat);
  EXPECT_EQ(r.kind_at({3, 1}), K::Yak);
  // The single draw is the goat's move. The yak has no free neighbour left, so it draws nothing
  // but still calls.
  EXPECT_EQ(r.level.rng_other, after_draws(s, 1));
  EXPECT_EQ(r.sounds->events, (std::vector<std::string>{"event:/Events/BuildManure", "event:/Events/GoatCall",
                                                        "event:/Events/YakCall"}));
}

}  // namespace
}  // namespace tk
