// Day income: what cells and relics earn, the tax, and the payment's coins and
// draws.
#include "sim/income.h"

#include <gtest/gtest.h>

#include <vector>

#include "support/day_records.h"

namespace tk {
namespace {

using K = EntityType::Kind;
using test::DayRecords;

using test::open10;

// One entity and the cell it stands on. The table below lists these, so a whole neighbourhood can
// be laid down in one loop.
struct Placed {
  IVec2 cell;
  EntityType ty;
};

// A case lays out its own small map and asks tile_income for the single cell in `at`. Distance and
// direction vary between the cases, so the expected values show how far an effect reaches: a
// Windmill two cells off diagonally still counts for Corn, while a Tavern at that distance does
// nothing for a House.
TEST(Income, TileIncomeByKindAndNeighbours) {
  struct Case {
    const char* name;
    std::vector<Placed> placed;
    std::vector<Relic> relics;
    std::vector<std::pair<IVec2, Tile::Kind>> ground;
    IVec2 at;
    float expected;
  };
  const EntityType knife = EntityType::tumkin(TumkinKind::KnifeTumkin);
  // The amounts add up. Wheat earns 1, plus 1 for Wheat at its side, 1 for a Windmill and 1 for
  // each Sprinkler at its side: 1 + 1 + 1 + 2 = 5. A Beehive counts distinct kinds, not plants, so
  // three Wheat and one Corn give 2.
  const Case cases[] = {
      {"bare tumkin", {{{2, 2}, knife}, {{3, 2}, K::Tree}}, {}, {{{2, 2}, Tile::Swamp}}, {2, 2}, 0.0f},
      {"tumkin, basket and hook",
       {{{2, 2}, knife}, {{3, 2}, K::Tree}},
       {Relic::FruitBasket, Relic::FishingHook},
       {{{2, 2}, Tile::Swamp}},
       {2, 2},
       4.0f},
      {"wheat beside wheat, windmill, two sprinklers",
       {{{2, 2}, K::Wheat}, {{3, 2}, K::Wheat}, {{4, 4}, K::Windmill}, {{1, 2}, K::Sprinkler}, {{2, 1}, K::Sprinkler}},
       {},
       {},
       {2, 2},
       5.0f},
      {"wheat with wheat only diagonally", {{{2, 2}, K::Wheat}, {{3, 3}, K::Wheat}, {{1, 1}, K::Wheat}}, {}, {}, {2, 2},
       1.0f},
      {"corn with corn only diagonally", {{{2, 2}, K::Corn}, {{1, 3}, K::Corn}}, {}, {}, {2, 2}, 2.0f},
      {"two windmills count once", {{{2, 2}, K::Corn}, {{0, 0}, K::Windmill}, {{4, 4}, K::Windmill}}, {}, {}, {2, 2}, 3.0f},
      {"beehive with three wheat and a corn",
       {{{2, 2}, K::Beehive}, {{0, 0}, K::Wheat}, {{4, 0}, K::Wheat}, {{1, 2}, K::Wheat}, {{4, 4}, K::Corn}},
       {},
       {},
       {2, 2},
       2.0f},
      {"sawmill beside bamboo and a tree house",
       {{{2, 2}, K::Sawmill}, {{3, 2}, K::Bamboo}, {{2, 3}, K::TreeHouse}, {{1, 1}, K::Tree}},
       {},
       {},
       {2, 2},
       2.0f},
      {"house, tavern diagonally", {{{2, 2}, K::House}, {{3, 3}, K::Tavern}}, {}, {}, {2, 2}, 1.0f},
      {"house, tavern two away", {{{2, 2}, K::House}, {{4, 4}, K::Tavern}}, {}, {}, {2, 2}, 0.0f},
      {"barrel without the spoon", {{{2, 2}, K::Barrel}, {{3, 3}, K::Tavern}}, {}, {}, {2, 2}, 0.0f},
      {"barrel with the spoon", {{{2, 2}, K::Barrel}, {{3, 3}, K::Tavern}}, {Relic::PhilosophersSpoon}, {}, {2, 2}, 1.0f},
      {"cotton beside two swamps",
       {{{2, 2}, K::Cotton}},
       {},
       {{{3, 2}, Tile::Swamp}, {{2, 1}, Tile::Swamp}, {{3, 3}, Tile::Swamp}},
       {2, 2},
       3.0f},
      {"sunflower with the sun", {{{2, 2}, K::Sunflower}}, {Relic::Sun}, {}, {2, 2}, 1.33333f},
      {"hops", {{{2, 2}, K::Hops}}, {}, {}, {2, 2}, 2.0f},
      {"yams", {{{2, 2}, K::Yams}}, {}, {}, {2, 2}, 0.5f},
      {"daisies", {{{2, 2}, K::Daisies}}, {}, {}, {2, 2}, 1.0f / 3.0f},
      {"empty cell", {}, {}, {}, {2, 2}, 0.0f},
  };
  for (const Case& c : cases) {
    // Fresh records keep the entities, ground and relics of one case out of the next.
    DayRecords r(open10);
    for (const Placed& p : c.placed) r.put(p.cell, p.ty);
    for (const auto& [cell, kind] : c.ground) r.ground(cell, kind);
    r.level.relics = c.relics;
    // The comparison is exact: 1.33333f for the Sunflower is that very literal, not 4.0f / 3.0f,
    // which is a different float.
    EXPECT_EQ(income::tile_income(r.level, c.at.x, c.at.y), c.expected) << c.name;
  }
}

// The second argument is a position in level.relics, so the order of the list decides which relic
// is asked about: GoldNugget is 7 because the two Morels take 5 and 6. An index past the eight
// relics must give 0.
TEST(Income, RelicIncomeNeverGoesNegative) {
  DayRecords r(open10);
  for (int i = 0; i < 5; ++i) r.put({i, 0}, EntityType::tumkin(TumkinKind::KnifeTumkin));
  for (int i = 0; i < 10; ++i) r.put({i, 5}, K::Wheat);
  r.level.relics = {Relic::FoolsGold, Relic::Coal, Relic::AncientSeal, Relic::Sundial,
                    Relic::MasterBroth, Relic::Morel, Relic::Morel, Relic::GoldNugget};
  EXPECT_EQ(income::relic_income(r.level, 0), 0.0f);
  EXPECT_EQ(income::relic_income(r.level, 1), 0.0f);
  EXPECT_EQ(income::relic_income(r.level, 2), 10.0f);
  EXPECT_EQ(income::relic_income(r.level, 3), 0.33f);
  EXPECT_EQ(income::relic_income(r.level, 4), 2.0f);
  EXPECT_EQ(income::relic_income(r.level, 7), 3.0f);
  EXPECT_EQ(income::relic_income(r.level, 8), 0.0f);  // past the end
}

// Up to 10 nothing is taken. The next four tens keep 84, 70, 63 and 55 percent, so 15 leaves 10 +
// 5 * 0.84 = 14.2 and 50 leaves 37.2.
TEST(Income, TaxKeepsTheFirstTenAndLessOfEachBand) {
  EXPECT_EQ(income::income_tax(10.0f), 10.0f);
  EXPECT_EQ(income::income_tax(3.5f), 3.5f);
  EXPECT_NEAR(income::income_tax(15.0f), 14.2f, 1e-5f);
  EXPECT_NEAR(income::income_tax(50.0f), 10.0f + 8.4f + 7.0f + 6.3f + 5.5f, 1e-4f);
}

// The whole part of a cell's income is paid for certain and the fraction is the chance of one more
// coin: 2.5 gives two coins, and a third when the draw is below 0.5. Both outcomes are forced by
// choosing the generator's state.
TEST(Income, AFractionPaysOneMoreCoinWithItsChance) {
  // Yams between two sprinklers: 2.5 a day.
  for (bool extra : {true, false}) {
    // The west sprinkler draws first (for nothing), then the Yams.
    const uint32_t s = test::state_giving(
        {[](float) { return true; }, [extra](float r) { return extra ? r < 0.5f : r >= 0.5f; }});
    // Zero is taken to mean that no state gives the wanted draws; the coin count below would then
    // prove nothing.
    ASSERT_NE(s, 0u);
    DayRecords r(open10);
    r.put({2, 2}, K::Yams);
    r.put({1, 2}, K::Sprinkler);
    r.put({3, 2}, K::Sprinkler);
    r.level.rng_other = s;
    // Unequal offsets of opposite sign let the position check notice a view that is left out or
    // applied the wrong way round.
    r.view_offset = {40.0f, -20.0f};
    SimContext ctx = r.ctx();
    income::pay_day_income(ctx);
    ASSERT_EQ(r.coins(Coin::Gold), extra ? 3 : 2);
    for (const Coin& c : r.effects.coins) {
      // The cell's centre is 16 * 2 + 8 = 40, so x is 40 + 320 - 40 = 320 and y is 40 + 180 + 20 =
      // 240. The tolerance of 8, half a cell, leaves room for the coins to scatter.
      EXPECT_NEAR(c.pos.x, 16 * 2 + 8 + 320 - 40.0f, 8.0f);
      EXPECT_NEAR(c.pos.y, 16 * 2 + 8 + 180 + 20.0f, 8.0f);
    }
    EXPECT_EQ(r.level.world.entity(2, 2)->t_placed, 7.5);
    // The sound plays once for the payment, whether two or three coins came out.
    EXPECT_EQ(r.events("event:/Events/UnlockItem"), 1);
  }
}

// A Rock earns nothing yet still uses up a draw, so skipping such cells would shift every later
// result taken from rng_other. Of the three relics held, the Dice alone draws.
TEST(Income, EveryOccupiedCellButDaisiesDrawsAndANoPayDayIsSilent) {
  DayRecords r(open10);
  r.put({0, 0}, K::Rock);
  r.put({1, 0}, K::Rock);
  r.put({2, 0}, K::Daisies);
  r.level.relics = {Relic::Jackhammer, Relic::Sundial, Relic::Dice};
  // A copy of the state is stepped beside the level's own; the two match at the end if the payment
  // made the same three draws.
  uint32_t expected = r.level.rng_other;
  for (int i = 0; i < 3; ++i) HashRng::next(expected);  // two rocks and the dice
  SimContext ctx = r.ctx();
  income::pay_day_income(ctx);
  EXPECT_EQ(r.level.rng_other, expected);
  EXPECT_TRUE(r.effects.coins.empty());
  EXPECT_TRUE(r.sounds->events.empty());
}

// If the tax fell on the day's total, the flowers' gold would shrink too. Here their sum must come
// through whole, and the hive alone loses 0.8.
TEST(Income, IncomeTaxAppliesToEachCellNotTheDay) {
  // A Beehive among fifteen flower kinds earns 15, taxed to 14.2: 14 coins and
  // a fifteenth with chance 0.2. The flowers earn whole amounts, untaxed.
  const K flowers[] = {K::Sunflower, K::Wheat,  K::Coffee, K::Beans,  K::Rice,  K::Cactus, K::Foxglove, K::Pumpkin,
                       K::Lotus,     K::Peppers, K::Garlic, K::Cotton, K::Corn, K::Rose,   K::Hops};
  for (bool extra : {true, false}) {
    DayRecords r(open10);
    r.put({2, 2}, K::Beehive);
    int i = 0;
    for (int32_t y = 0; y < 5 && i < 15; ++y) {
      for (int32_t x = 0; x < 5 && i < 15; ++x) {
        // `i` moves on with a placed flower, not with the skipped hive cell. The fifteen fill rows
        // 0 and 1, four cells of row 2 and the first of row 3, which all lie within two cells of
        // the hive.
        if (x != 2 || y != 2) r.put({x, y}, flowers[i++]);
      }
    }
    r.level.relics = {Relic::IncomeTax};
    // tile_income gives the amount before tax even while the relic is held; the tax comes in with
    // the payment.
    ASSERT_EQ(income::tile_income(r.level, 2, 2), 15.0f);
    int32_t flower_gold = 0;
    for (int32_t y = 0; y < 5; ++y) {
      for (int32_t x = 0; x < 5; ++x) {
        if (x == 2 && y == 2) continue;
        const float g = income::tile_income(r.level, x, y);
        // A whole amount leaves no fraction for a draw to turn into a coin, which makes
        // flower_gold exact.
        ASSERT_EQ(g, float(int32_t(g)));
        flower_gold += int32_t(g);
      }
    }
    // Cells draw in map order: twelve flowers, then the hive.
    std::vector<std::function<bool(float)>> want(13, [](float) { return true; });
    // Index 12 is the hive's draw, after 5 + 5 + 2 flowers. The bounds stay 0.01 away from 0.2
    // because the fraction of 14.2 is not exactly 0.2 in float.
    want[12] = [extra](float f) { return extra ? f < 0.19f : f > 0.21f; };
    const uint32_t s = test::state_giving(want);
    ASSERT_NE(s, 0u);
    r.level.rng_other = s;
    const int32_t gold = r.level.gold;
    SimContext ctx = r.ctx();
    income::pay_day_income(ctx);
    EXPECT_EQ(r.level.gold - gold, flower_gold + 14 + (extra ? 1 : 0));
  }
}

}  // namespace
}  // namespace tk
