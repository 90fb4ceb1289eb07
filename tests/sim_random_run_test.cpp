// The random run's set-up: its tables, one seed followed draw by draw through
// all fifteen steps, the shared list steps (companion items, natural order,
// prerequisite filter, display order) and the properties every seed keeps.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "sim/random_run.h"
#include "support/random_step.h"
#include "util/log.h"

namespace tk {
namespace {

namespace rr = random_run;

// The game's random step, written out again so the traced states below do not
// rest on the code under test.
using test::step;

Upgrade item(const char* name) { return rr::resolve_item(name); }
std::vector<Upgrade> items(std::initializer_list<const char*> names) {
  std::vector<Upgrade> out;
  for (const char* n : names) out.push_back(item(n));
  return out;
}

TEST(RandomRunTables, SizesAndTheEntriesTheDrawsLandOn) {
  EXPECT_EQ(rr::table_s().size(), 26u);
  EXPECT_EQ(rr::table_h().size(), 4u);
  EXPECT_EQ(rr::table_r().size(), 2u);
  EXPECT_EQ(rr::table_c(false).size(), 26u);
  EXPECT_EQ(rr::table_c(true).size(), 30u);
  EXPECT_EQ(rr::table_u().size(), 60u);
  EXPECT_EQ(rr::table_b().size(), 8u);
  struct Case {
    std::span<const Upgrade> table;
    size_t index;
    const char* name;
  };
  const Case cases[] = {
      {rr::table_s(), 0, "KnifeTumkin"},      {rr::table_s(), 6, "FlailTumkin"},
      {rr::table_s(), 20, "FlailTumkin"},     {rr::table_s(), 21, "Cactus"},
      {rr::table_s(), 25, "Daisies"},         {rr::table_h(), 3, "relic GoldTop"},
      {rr::table_r(), 1, "relic SeedPods"},   {rr::table_c(true), 22, "Tavern"},
      {rr::table_c(true), 25, "relic CursedIdol"}, {rr::table_c(true), 26, "relic FishingHook"},
      {rr::table_c(true), 29, "relic Jackhammer"}, {rr::table_u(), 17, "relic DreamCatcher"},
      {rr::table_u(), 38, "relic DreamCatcher"},   {rr::table_u(), 54, "relic GoldTop"},
      {rr::table_u(), 59, "Beehive"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.table[c.index], item(c.name)) << c.name << " at " << c.index;
  const std::vector<Biome> b(rr::table_b().begin(), rr::table_b().end());
  EXPECT_EQ(b, (std::vector<Biome>{Biome::Forest, Biome::Swamp, Biome::Desert, Biome::Graveyard, Biome::Jungle,
                                   Biome::Wasteland, Biome::Tundra, Biome::Portal}));
}

TEST(RandomRunTables, GoldValues) {
  struct Case {
    const char* name;
    int32_t value;
  };
  const Case cases[] = {
      {"House", -2},           {"KnifeTumkin", -2},    {"relic Dice", -2},     {"relic PiggyBank", -3},
      {"relic CursedIdol", -3}, {"relic FoolsGold", -6}, {"relic GoldNugget", -6}, {"relic StrongTubers", -6},
      {"relic Coal", -6},      {"relic Morel", -1},    {"relic Deathcap", 0},  {"relic Poverty", -5},
      {"relic VikingRaid", 10}, {"relic AncientSeal", -8},
  };
  for (const Case& c : cases) EXPECT_EQ(rr::gold_value(item(c.name)), c.value) << c.name;
}

// Seed 9, every draw in order: the state it leaves, then what it decides.
TEST(RandomRunSetup, SeedNineDrawByDraw) {
  struct Draw {
    const char* step;
    uint32_t state;
    uint32_t table_size;  // 0 for a chance
    uint32_t index;       // the pick, or 1/0 for a chance won/lost
  };
  const Draw draws[] = {
      {"2 pick S", 1802022502u, 26, 20},  // FlailTumkin
      {"3 chance 0.2", 106019225u, 0, 1},  // 0.0247 < 0.2
      {"3 pick S", 670746950u, 26, 16},   // SpearTumkin
      {"4 pick H", 3028800616u, 4, 0},    // Tent (a tumkin, no housing yet)
      {"6 pick C", 2389285488u, 30, 18},  // Sawmill; tumkins chosen, so all 30 entries
      {"6 chance 0.2", 3237808683u, 0, 0},
      {"7 pick U", 943588815u, 60, 15},   // relic ExecutionersHood
      {"7 chance 0.5", 1287438718u, 0, 1},
      {"7 pick U", 309122959u, 60, 19},   // relic Mead
      {"7 chance 0.2", 730220404u, 0, 1},
      {"7 pick U", 683969393u, 60, 53},   // relic Gumboots
      {"7 chance 0.1", 1012220209u, 0, 0},
      {"13 pick B", 3594698463u, 8, 7},   // Portal
  };
  const float chances[] = {0.2f, 0.2f, 0.5f, 0.2f, 0.1f};
  uint32_t s = 9;
  size_t next_chance = 0;
  for (const Draw& d : draws) {
    SCOPED_TRACE(d.step);
    s = step(s);
    ASSERT_EQ(s, d.state);
    if (d.table_size != 0) {
      EXPECT_EQ(s % d.table_size, d.index);
    } else {
      const bool won = static_cast<float>(s) * 0x1p-32f < chances[next_chance++];
      EXPECT_EQ(won, d.index == 1);
    }
  }

  log::LogCapture capture;
  const RunSetup setup = rr::generate(9);
  // Step 8: natural order (kinds by code, tumkins by kind, then relics by code).
  // Step 10 keeps everything: Tent houses the tumkins, the tumkins allow the relics.
  const std::string list =
      "[Entity(Tumkin(SpearTumkin)), Entity(Tumkin(FlailTumkin)), Entity(Sawmill), Entity(Tent), "
      "Relic(ExecutionersHood), Relic(Gumboots), Relic(Mead)]";
  EXPECT_TRUE(capture.contains("before filtering: " + list));
  EXPECT_TRUE(capture.contains("after filtering: " + list));
  // Step 12: 34 and −2 for each of the seven items.
  EXPECT_EQ(setup.gold, 20);
  EXPECT_EQ(setup.biome, Biome::Portal);
  // Step 14: common relics, then the rare one, then the entity kinds.
  EXPECT_EQ(setup.upgrades, items({"relic Gumboots", "relic Mead", "relic ExecutionersHood", "SpearTumkin",
                                   "FlailTumkin", "Sawmill", "Tent"}));
  // Step 15 from the argument: H(9 ^ 0x2D4B).
  EXPECT_EQ(setup.seed, step(9u ^ 0x2D4Bu));
  EXPECT_EQ(setup.seed, 1688517978u);
  EXPECT_TRUE(setup.banished.empty());
}

TEST(RandomRunSetup, SameSeedSameSetUpAndLogLines) {
  for (uint32_t seed : {0u, 9u, 25u, 0xFFFFFFFFu}) {
    std::vector<std::string> first_lines, second_lines;
    RunSetup first, second;
    {
      log::LogCapture capture;
      first = rr::generate(seed);
      first_lines = capture.messages();
    }
    {
      log::LogCapture capture;
      second = rr::generate(seed);
      second_lines = capture.messages();
    }
    EXPECT_EQ(first, second) << seed;
    ASSERT_EQ(first_lines.size(), 2u);
    EXPECT_EQ(first_lines, second_lines);
    EXPECT_TRUE(first_lines[0].starts_with("before filtering: ["));
    EXPECT_TRUE(first_lines[1].starts_with("after filtering: ["));
  }
}

// Seeds whose set-ups show the rare cases of the set-up end to end.
TEST(RandomRunSetup, EdgeSeeds) {
  struct Case {
    const char* what;
    uint32_t seed;
    const char* before;
    std::vector<Upgrade> upgrades;
    int32_t gold;
    Biome biome;
  };
  const Case cases[] = {
      {"Cactus alone: step 5 adds nothing; RedHat and Ruby need a tumkin and are not counted", 13,
       "[Entity(Cactus), Entity(Yams), Relic(RedHat), Relic(Ruby)]", items({"Cactus", "Yams"}), 34 - 4,
       Biome::Jungle},
      {"Landmine alone brings RecyclingBin; its unused draw shifts every later pick", 34,
       "[Entity(Landmine), Entity(Garlic), Relic(Dice), Relic(RecyclingBin)]",
       items({"relic Dice", "relic RecyclingBin", "Landmine", "Garlic"}), 34 - 8, Biome::Desert},
      {"PiggyBank picked twice counts once; Sprinkler has no crop and is dropped", 25,
       "[Entity(Tumkin(KnifeTumkin)), Entity(Sprinkler), Entity(Tent), Relic(PiggyBank), Relic(FishingHook), "
       "Relic(GoldNugget)]",
       items({"relic PiggyBank", "relic FishingHook", "relic GoldNugget", "KnifeTumkin", "Tent"}),
       34 - 3 - 2 - 6 - 2 - 2, Biome::Tundra},
      {"a tumkin start draws from all 30 crops (GoblinEar is entry 27)", 19,
       "[Entity(Tumkin(KnifeTumkin)), Entity(Peppers), Relic(GoldTop), Relic(GoblinEar), Relic(BerserkerAmulet)]",
       {}, 0, Biome::Wasteland},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    log::LogCapture capture;
    const RunSetup setup = rr::generate(c.seed);
    EXPECT_TRUE(capture.contains(std::string("before filtering: ") + c.before)) << capture.messages()[0];
    if (!c.upgrades.empty()) {
      EXPECT_EQ(setup.upgrades, c.upgrades) << rr::fmt_items(setup.upgrades);
      EXPECT_EQ(setup.gold, c.gold);
    }
    EXPECT_EQ(setup.biome, c.biome);
  }
}

// Steps 4 and 5 on their own: what the starting entries bring and how many
// draws that costs.
TEST(RandomRunSteps, CompanionOfTheStartingEntry) {
  struct Case {
    const char* what;
    std::vector<Upgrade> chosen;
    int draws;
    size_t added;
  };
  const Case cases[] = {
      {"a tumkin gets housing", items({"KnifeTumkin"}), 1, 1},
      {"two tumkins get one housing", items({"KnifeTumkin", "AxeTumkin"}), 1, 1},
      {"a tumkin with a Cactus gets housing", items({"KnifeTumkin", "Cactus"}), 1, 1},
      {"Cactus alone: no draw, nothing", items({"Cactus"}), 0, 0},
      {"two Cactus: no draw, nothing", items({"Cactus", "Cactus"}), 0, 0},
      {"Landmine: one unused draw and RecyclingBin", items({"Landmine"}), 1, 1},
      {"Lantana: a weed relic", items({"Lantana"}), 1, 1},
      {"Daisies before Landmine: the weed rule wins", items({"Landmine", "Daisies"}), 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (uint32_t seed : {1u, 2u, 3u, 77u, 1000u}) {
      std::vector<Upgrade> chosen = c.chosen;
      uint32_t s = seed;
      rr::add_companion(chosen, s, rr::table_h());
      uint32_t expected = seed;
      for (int k = 0; k < c.draws; ++k) expected = step(expected);
      EXPECT_EQ(s, expected);
      ASSERT_EQ(chosen.size(), c.chosen.size() + c.added);
      if (c.added == 0) continue;
      const Upgrade& added = chosen.back();
      if (rr::has_tumkin(c.chosen)) {
        EXPECT_TRUE(added.is_in_list(rr::table_h()));
      } else if (c.chosen[0] == item("Landmine") && c.chosen.size() == 1) {
        EXPECT_EQ(added, item("relic RecyclingBin"));
      } else {
        EXPECT_TRUE(added.is_in_list(rr::table_r()));
      }
    }
  }
  // A tumkin that already has one of the four housing items gets no second and no draw.
  std::vector<Upgrade> housed = items({"KnifeTumkin", "relic GoldTop"});
  uint32_t s = 5;
  rr::add_companion(housed, s, rr::table_h());
  EXPECT_EQ(s, 5u);
  EXPECT_EQ(housed.size(), 2u);
}

TEST(RandomRunSteps, NaturalOrderRemovesRepeats) {
  std::vector<Upgrade> list =
      items({"relic Mead", "Tent", "relic DreamCatcher", "FlailTumkin", "Cactus", "relic DreamCatcher", "KnifeTumkin",
             "Cactus", "relic ExecutionersHood"});
  rr::sort_natural_unique(list);
  EXPECT_EQ(rr::fmt_items(list),
            "[Entity(Tumkin(KnifeTumkin)), Entity(Tumkin(FlailTumkin)), Entity(Cactus), Entity(Tent), "
            "Relic(ExecutionersHood), Relic(DreamCatcher), Relic(Mead)]");
}

TEST(RandomRunSteps, PrerequisiteFilterIsOnePassOverTheWholeList) {
  struct Case {
    const char* what;
    std::vector<Upgrade> in;
    std::vector<Upgrade> out;
  };
  const Case cases[] = {
      {"nothing needed", items({"Cactus", "relic Dice"}), items({"Cactus", "relic Dice"})},
      {"a tumkin without housing is dropped", items({"KnifeTumkin", "Cactus"}), items({"Cactus"})},
      // The dropped tumkin still provides AnyTumkin for the relic.
      {"what a dropped item provides still counts", items({"KnifeTumkin", "relic Mead"}), items({"relic Mead"})},
      {"housing keeps the tumkin", items({"relic GoldTop", "KnifeTumkin"}), items({"relic GoldTop", "KnifeTumkin"})},
      {"Sprinkler needs a crop", items({"Sprinkler", "Rice"}), items({"Sprinkler", "Rice"})},
      // The count conditions come only from a map, which a set-up has not got.
      {"FoolsGold, Kilt and Coal never pass", items({"relic FoolsGold", "relic Kilt", "relic Coal", "Tent", "AxeTumkin"}),
       items({"Tent", "AxeTumkin"})},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(rr::filter_prerequisites(c.in), c.out) << c.what << ": " << rr::fmt_items(rr::filter_prerequisites(c.in));
  }
}

TEST(RandomRunSteps, DisplayOrderIsByRarityThenEntityKinds) {
  // Poverty is a curse, Dice and Mead common, ExecutionersHood rare.
  std::vector<Upgrade> list = items({"Cactus", "relic Poverty", "relic Dice", "relic ExecutionersHood", "relic Mead"});
  rr::sort_display(list);
  EXPECT_EQ(list, items({"relic Poverty", "relic Dice", "relic Mead", "relic ExecutionersHood", "Cactus"}));
}

// Every seed keeps the set-up's promises; a few thousand cost a few milliseconds.
TEST(RandomRunSetup, PropertiesOverManySeeds) {
  log::LogCapture capture;  // keeps the 2 × 4000 lines out of the log file
  for (uint32_t seed = 0; seed < 4000; ++seed) {
    const uint32_t mixed = step(seed);
    const RunSetup setup = rr::generate(mixed);
    SCOPED_TRACE(mixed);
    EXPECT_TRUE(setup.banished.empty());
    // One copy of each item, in display order, nothing the filter would drop.
    for (size_t i = 0; i < setup.upgrades.size(); ++i) {
      for (size_t j = i + 1; j < setup.upgrades.size(); ++j) {
        ASSERT_FALSE(setup.upgrades[i] == setup.upgrades[j]);
        ASSERT_LE(setup.upgrades[i].sort_rank(), setup.upgrades[j].sort_rank());
      }
    }
    int32_t gold = rr::base_gold;
    for (const Upgrade& u : setup.upgrades) gold += rr::gold_value(u);
    EXPECT_EQ(setup.gold, gold);
    EXPECT_EQ(setup.seed, step(mixed ^ 0x2D4Bu));
    EXPECT_TRUE(std::find(rr::table_b().begin(), rr::table_b().end(), setup.biome) != rr::table_b().end());
    // A tumkin in the set-up always has housing (Table U may add GoldTop as a second).
    if (rr::has_tumkin(setup.upgrades)) {
      EXPECT_TRUE(std::any_of(setup.upgrades.begin(), setup.upgrades.end(),
                              [](const Upgrade& u) { return u.is_in_list(rr::table_h()); }));
    }
  }
}

}  // namespace
}  // namespace tk
