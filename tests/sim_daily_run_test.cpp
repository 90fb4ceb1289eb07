// The daily run's set-up: the worked dates, the biome cycles of both rule
// sets and their cut-over, the tables built from the random run's, dates
// before the first daily date, and what every date keeps.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <set>
#include <string_view>
#include <vector>

#include "sim/daily_run.h"
#include "sim/random_run.h"
#include "support/random_step.h"

namespace tk {
namespace {

namespace dr = daily_run;
using std::chrono::year_month_day;

year_month_day date(int y, unsigned m, unsigned d) {
  return year_month_day{std::chrono::year(y), std::chrono::month(m), std::chrono::day(d)};
}
year_month_day plus_days(year_month_day from, int64_t days) {
  return year_month_day{std::chrono::sys_days(from) + std::chrono::days(days)};
}

// The game's random step, written out again for the expected seeds.
using test::step;

TEST(DailyRunDates, WorkedExamples) {
  struct Case {
    year_month_day date;
    int64_t day;
    uint32_t date_seed;  // 0: not given
    Biome biome;
    bool update1;
  };
  const Case cases[] = {
      {date(2025, 4, 4), 0, 1862743866u, Biome::Tundra, false},
      {date(2025, 8, 5), 123, 0, Biome::Forest, false},
      {date(2025, 8, 6), 124, 3390373633u, Biome::Wasteland, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(dr::day_number(c.date));
    EXPECT_EQ(dr::day_number(c.date), c.day);
    if (c.date_seed != 0) {
      EXPECT_EQ(dr::date_seed(c.date), c.date_seed);
    }
    EXPECT_EQ(dr::uses_update1(c.date), c.update1);
    const RunSetup setup = dr::generate(c.date);
    EXPECT_EQ(setup.biome, c.biome);
    // The seed comes from the date seed itself, without the later rules' 69.
    EXPECT_EQ(setup.seed, step(dr::date_seed(c.date) ^ 0x2D4Bu));
    EXPECT_TRUE(setup.banished.empty());
  }
  EXPECT_EQ(dr::cycle_order(0, dr::table_b8()),
            (std::vector<Biome>{Biome::Tundra, Biome::Jungle, Biome::Swamp, Biome::Desert, Biome::Wasteland,
                                Biome::Portal, Biome::Forest, Biome::Graveyard}));
  // The date seed: H(Y)·H(M) + H(D).
  EXPECT_EQ(dr::date_seed(date(2025, 4, 4)), step(2025) * step(4) + step(4));
}

// The first date and the first date of the later rules, draw by draw: the
// state each draw leaves and what it decides.
TEST(DailyRunSetup, TwoDatesDrawByDraw) {
  struct Draw {
    const char* step;
    uint32_t state;
    uint32_t table_size;  // a pick from so many entries; 0 for a chance or the gold draw
    float chance;         // the chance's p; 0 for the gold reduction
    uint32_t result;      // the pick's index, 1/0 for a chance won/lost, or the reduction
  };
  struct Case {
    year_month_day date;
    uint32_t first_state;
    std::vector<Draw> draws;
    std::vector<const char*> upgrades;
    int32_t gold;
  };
  const Case cases[] = {
      {date(2025, 4, 4),
       1862743866u,  // the date seed
       {
           {"1 pick S", 1888054434u, 26, 0, 6},      // FlailTumkin
           {"2 pick H7", 3472400764u, 7, 0, 0},      // Tent
           {"4 pick C26+4", 3332606501u, 30, 0, 11}, // Coffee
           {"5 pick U64", 1100041182u, 64, 0, 30},   // relic ShoppingBasket
           {"5 chance", 4214041096u, 0, 0.5f, 0},
           {"5 chance", 2847647803u, 0, 0.2f, 0},
           {"7 chance", 2903546290u, 0, 0.5f, 0},    // no extra
       },
       {"relic ShoppingBasket", "FlailTumkin", "Coffee", "Tent"},
       36 - 8 + 2},  // four items; Tundra
      {date(2025, 8, 6),
       3390373633u + 69u,
       {
           {"1 pick S", 922811522u, 26, 0, 22},     // Cactus: no tumkin, weed or Landmine, so no draw in 2-3
           {"4 pick C27", 3766529625u, 27, 0, 6},    // Hops
           {"5 pick U78", 639588991u, 78, 0, 67},    // relic PepperX (needs Peppers and a tumkin: filtered)
           {"5 chance", 583865411u, 0, 0.5f, 1},
           {"5 pick U78", 4077354613u, 78, 0, 7},    // TumkinStatue (needs a tumkin: filtered)
           {"7 chance", 1434457919u, 0, 0.5f, 1},
           // Eligible after the filter: Sombrero, GalaxyHops, Sombrero, GalaxyHops, BriarHeart.
           {"7 pick eligible", 2872374724u, 5, 0, 4},  // relic BriarHeart
           {"9 gold reduction", 57493967u, 0, 0, 0},   // f(s) * 3 = 0.04: nothing taken off
       },
       {"relic BriarHeart", "Cactus", "Hops"},
       36 - 0 - 6 + 2},  // Wasteland
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(dr::day_number(c.date));
    uint32_t s = c.first_state;
    for (const Draw& d : c.draws) {
      SCOPED_TRACE(d.step);
      s = step(s);
      ASSERT_EQ(s, d.state);
      const float f = static_cast<float>(s) * 0x1p-32f;
      if (d.table_size != 0) {
        EXPECT_EQ(s % d.table_size, d.result);
      } else if (d.chance != 0) {
        EXPECT_EQ(f < d.chance ? 1u : 0u, d.result);
      } else {
        EXPECT_EQ(static_cast<uint32_t>(f * 3.0f), d.result);
      }
    }
    const RunSetup setup = dr::generate(c.date);
    std::vector<Upgrade> expected;
    for (const char* name : c.upgrades) expected.push_back(random_run::resolve_item(name));
    EXPECT_EQ(setup.upgrades, expected) << random_run::fmt_items(setup.upgrades);
    EXPECT_EQ(setup.gold, c.gold);
  }
}

TEST(DailyRunDates, TheCutOverHandsOnToTheLaterRules) {
  EXPECT_EQ(dr::generate(date(2025, 8, 6)), daily_run_update1::generate(date(2025, 8, 6)));
  EXPECT_EQ(dr::generate(date(2031, 2, 28)), daily_run_update1::generate(date(2031, 2, 28)));
  // The day before keeps the 8-day cycle over Table B8.
  EXPECT_EQ(dr::generate(date(2025, 8, 5)).biome, dr::biome_of_day(123, dr::table_b8()));
  EXPECT_NE(dr::generate(date(2025, 8, 5)), daily_run_update1::generate(date(2025, 8, 5)));
}

TEST(DailyRunBiomes, EveryCycleShowsEachBiomeOfItsTableOnce) {
  struct Rules {
    std::span<const Biome> table;
    const char* name;
  };
  for (const Rules& r : {Rules{dr::table_b8(), "B8"}, Rules{dr::table_b12(), "B12"}}) {
    const int64_t n = static_cast<int64_t>(r.table.size());
    const std::set<Biome> all(r.table.begin(), r.table.end());
    ASSERT_EQ(all.size(), r.table.size()) << r.name;
    EXPECT_FALSE(all.contains(Biome::Caves));
    EXPECT_FALSE(all.contains(Biome::Islands));
    for (int64_t cycle = -40; cycle < 200; ++cycle) {
      SCOPED_TRACE(testing::Message() << r.name << " cycle " << cycle);
      std::vector<Biome> days;
      for (int64_t p = 0; p < n; ++p) days.push_back(dr::biome_of_day(cycle * n + p, r.table));
      EXPECT_EQ(std::set<Biome>(days.begin(), days.end()), all);
      // The first day from the table's first half, the last from its second.
      const auto index = [&](Biome b) { return std::find(r.table.begin(), r.table.end(), b) - r.table.begin(); };
      EXPECT_LT(index(days.front()), n / 2);
      EXPECT_GE(index(days.back()), n / 2);
    }
  }
  const std::vector<Biome> b12(dr::table_b12().begin(), dr::table_b12().end());
  EXPECT_EQ(b12, (std::vector<Biome>{Biome::Forest, Biome::Swamp, Biome::Desert, Biome::Tundra, Biome::Jungle,
                                     Biome::Graveyard, Biome::Wasteland, Biome::Portal, Biome::Steppe, Biome::Sewers,
                                     Biome::EnchantedForest, Biome::Underworld}));
}

// A clock set back or an edited save may bring a date before the first daily
// date: the day number is negative, but the cycle and the position in it come
// from floor division, so the set-up is an ordinary one.
TEST(DailyRunDates, DatesBeforeTheFirstGiveASetUp) {
  struct Case {
    year_month_day date;
    int64_t day;
  };
  const Case cases[] = {
      {date(2025, 4, 3), -1},
      {date(2025, 3, 28), -7},
      {date(2025, 3, 27), -8},
      {date(2024, 1, 1), -459},
      {date(1970, 1, 1), -20182},
      {date(1, 1, 1), -739344},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.day);
    EXPECT_EQ(dr::day_number(c.date), c.day);
    const RunSetup setup = dr::generate(c.date);
    const auto b8 = dr::table_b8();
    EXPECT_NE(std::find(b8.begin(), b8.end(), setup.biome), b8.end());
    EXPECT_FALSE(setup.upgrades.empty());
    EXPECT_EQ(setup, dr::generate(c.date));
  }
  // Day −1 is the last day of cycle −1, so it comes from the second half of B8.
  const std::vector<Biome> cycle = dr::cycle_order(-1, dr::table_b8());
  EXPECT_EQ(dr::biome_of_day(-1, dr::table_b8()), cycle.back());
  EXPECT_EQ(dr::biome_of_day(-8, dr::table_b8()), cycle.front());
}

TEST(DailyRunTables, BuiltFromTheRandomRunsTables) {
  EXPECT_EQ(dr::table_h7().size(), 7u);
  EXPECT_EQ(dr::table_h8().size(), 8u);
  EXPECT_EQ(dr::table_c26(false).size(), 26u);
  EXPECT_EQ(dr::table_c26(true).size(), 30u);
  EXPECT_EQ(dr::table_c27(false).size(), 27u);
  EXPECT_EQ(dr::table_c27(true).size(), 31u);
  EXPECT_EQ(dr::table_u64().size(), 64u);
  EXPECT_EQ(dr::table_u78().size(), 78u);
  EXPECT_EQ(dr::table_x55().size(), 55u);
  EXPECT_EQ(dr::table_x58().size(), 58u);
  struct Case {
    std::span<const Upgrade> table;
    size_t index;
    const char* name;
  };
  const Case cases[] = {
      {dr::table_h7(), 3, "Tent"},                  {dr::table_h7(), 6, "relic GoldTop"},
      {dr::table_h8(), 7, "relic Shackles"},        {dr::table_c26(true), 22, "Foxglove"},
      {dr::table_c26(true), 25, "relic Coal"},      {dr::table_c26(true), 26, "relic FishingHook"},
      {dr::table_c27(true), 26, "relic AncientSeal"}, {dr::table_c27(true), 30, "relic Jackhammer"},
      {dr::table_u64(), 38, "relic DreamCatcher"},  {dr::table_u64(), 56, "relic AirDrop"},
      {dr::table_u64(), 57, "relic Bagpipes"},      {dr::table_u64(), 63, "relic PlutoniumRod"},
      {dr::table_u78(), 53, "relic Gumboots"},      {dr::table_u78(), 54, "relic Chanterelle"},
      {dr::table_u78(), 63, "relic Sapphire"},      {dr::table_u78(), 75, "TreeHouse"},
      {dr::table_u78(), 77, "relic FullMoon"},      {dr::table_x55(), 13, "relic MorningStar"},
      {dr::table_x55(), 14, "Tavern"},              {dr::table_x55(), 15, "relic MasterBroth"},
      {dr::table_x55(), 26, "relic PhilosophersSpoon"}, {dr::table_x55(), 27, "relic RustyShiv"},
      {dr::table_x55(), 52, "relic PhilosophersSpoon"}, {dr::table_x55(), 54, "relic Salad"},
      {dr::table_x58(), 57, "Church"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.table[c.index], random_run::resolve_item(c.name)) << c.name;
  // GoldTop reaches the later rules' runs only through Table H8.
  const Upgrade gold_top = random_run::resolve_item("relic GoldTop");
  EXPECT_FALSE(gold_top.is_in_list(dr::table_u78()));
  EXPECT_FALSE(gold_top.is_in_list(dr::table_c27(true)));
  EXPECT_FALSE(random_run::resolve_item("Tavern").is_in_list(dr::table_c26(true)));
}

TEST(DailyRunTables, BiomeGoldBonus) {
  const std::pair<Biome, int32_t> cases[] = {
      {Biome::Swamp, 2},     {Biome::Forest, 0},      {Biome::Jungle, 4},  {Biome::Desert, 2},
      {Biome::Caves, 0},     {Biome::Graveyard, 3},   {Biome::Wasteland, 2}, {Biome::Islands, 0},
      {Biome::Portal, 2},    {Biome::Tundra, 2},      {Biome::Underworld, 4}, {Biome::EnchantedForest, 2},
      {Biome::Sewers, 3},    {Biome::Steppe, 2},
  };
  for (auto [b, bonus] : cases) EXPECT_EQ(dr::biome_gold_bonus(b), bonus) << biome::fmt_name(b);
}

// What every date of a few years keeps, under both rule sets.
TEST(DailyRunSetup, PropertiesOverManyDates) {
  bool shackles_seen = false;
  for (int64_t d = -30; d < 2000; ++d) {
    const year_month_day day = plus_days(dr::first_date, d);
    const RunSetup setup = dr::generate(day);
    SCOPED_TRACE(d);
    EXPECT_TRUE(setup.banished.empty());
    for (size_t i = 0; i < setup.upgrades.size(); ++i) {
      for (size_t j = i + 1; j < setup.upgrades.size(); ++j) {
        ASSERT_FALSE(setup.upgrades[i] == setup.upgrades[j]);
        ASSERT_LE(setup.upgrades[i].sort_rank(), setup.upgrades[j].sort_rank());
      }
    }
    EXPECT_EQ(random_run::filter_prerequisites(setup.upgrades), setup.upgrades);
    int32_t items = 0;
    for (const Upgrade& u : setup.upgrades) items += random_run::gold_value(u);
    const int32_t reduction = dr::base_gold + items + dr::biome_gold_bonus(setup.biome) - setup.gold;
    if (dr::uses_update1(day)) {
      EXPECT_GE(reduction, 0);
      EXPECT_LE(reduction, 3);
      // Nothing but Table H8 holds housing under the later rules: exactly one.
      if (random_run::has_tumkin(setup.upgrades)) {
        const auto housing = std::count_if(setup.upgrades.begin(), setup.upgrades.end(),
                                           [](const Upgrade& u) { return u.is_in_list(dr::table_h8()); });
        EXPECT_EQ(housing, 1);
        shackles_seen = shackles_seen || random_run::resolve_item("relic Shackles").is_in_list(setup.upgrades);
      }
    } else {
      EXPECT_EQ(reduction, 0);
    }
  }
  EXPECT_TRUE(shackles_seen);
}

}  // namespace
}  // namespace tk
