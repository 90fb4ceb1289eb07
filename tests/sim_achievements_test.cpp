// The grouped achievement checks (relics, world, end of a raid) and the one
// gate every award passes: cheats, cheated levels and non-campaign runs.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "sim/achievements.h"
#include "support/entities.h"
#include "support/sim_records.h"
#include "util/log.h"

namespace tk {
namespace {

// A campaign level in the Desert with the Rogues, and the achievements sent.
struct Awards {
  // One level and its outputs for the checks. The awards can be seen in two places: sent, filled
  // by the callback, and r.effects.achievements_sent, which also fills when a run type keeps the
  // callback from being used. Tests compare both to tell "used up" from "refused".
  test::SimRecords r;
  // Names in the order the callback received them. Tests compare whole vectors, so the order of
  // the awards is checked too.
  std::vector<std::string> sent;
  bool cheats = false;

  // Biome and guild appear in the expected names, such as SLAY_GOBLIN_KING_DESERT and
  // SLAY_GOBLIN_KING_ROGUES. With flags at 0 no win is held back, so a test sets just the bits it
  // is about.
  Awards() {
    r.level.world = World::make(Chunk{});
    r.level.biome = Biome::Desert;
    r.level.guild = Guild::Rogues;
    r.level.run_type = RunCampaign{Biome::Desert, Guild::Rogues};
    r.level.flags = 0;
  }
  // Built anew for each check, so a change to cheats between two calls takes effect. The callback
  // captures this, so the context must not outlive the fixture.
  SimContext ctx() {
    SimContext c = r.ctx();
    c.cheats = cheats;
    c.send_achievement = [this](const Achievement& a) { sent.push_back(a.api_name()); };
    return c;
  }
  // Repeated calls act on the same level and effects, which lets a test show what an earlier award
  // does to a later one.
  void day_end(int32_t day) {
    r.level.day_n = day;
    SimContext c = ctx();
    achievements::check_day_end_achievements(c);
  }
  void world() {
    SimContext c = ctx();
    achievements::check_world_achievements(c);
  }
  void relics() {
    SimContext c = ctx();
    achievements::check_relic_achievements(c);
  }
  // Fills `n` cells of as many chunks as needed with the kind.
  void place(EntityType ty, int32_t n, int32_t row = 0) {
    // Cells run from x = 0 along one row and overwrite what is there: 99 and then 100 of a kind on
    // the same row leaves 100, not 199. The row must not be negative, because integer division
    // would put row -1 in chunk row 0.
    for (int32_t i = 0; i < n; ++i) {
      const int32_t x = i, y = row;
      const IVec2 chunk{x >= 0 ? x / 5 : -1, y / 5};
      // The chunk has to exist before slot_mut, whose result is dereferenced at once. With n = 100
      // the last cell is x = 99 in chunk 19, so chunks 0 to 19 are needed.
      if (r.level.world.chunk(chunk) == nullptr) r.level.world.insert_chunk(chunk, Chunk{});
      *r.level.world.slot_mut(x, y) = test::placed_entity(ty);
    }
  }
};

TEST(KingTier, ByDay) {
  // Both ends of each tier are listed, so a boundary moved by one day fails. The tiers last 4, 4,
  // 3, 3, 2, 2, 2, 2 days and then one day each for 9 and 10.
  const std::pair<int32_t, int32_t> cases[] = {{16, 1}, {19, 1}, {20, 2}, {23, 2}, {24, 3}, {26, 3}, {27, 4},
                                               {29, 4}, {30, 5}, {31, 5}, {32, 6}, {33, 6}, {34, 7}, {35, 7},
                                               {36, 8}, {37, 8}, {38, 9}, {39, 10}, {40, 11}};
  for (auto [day, tier] : cases) EXPECT_EQ(achievements::king_tier(day), tier) << "day " << day;
}

// Day 15 is the last day before tier 1. The capture is created before the check so that it is in
// place when the line is logged.
TEST(DayEndAchievements, Day15OnlyLogs) {
  Awards a;
  log::LogCapture log;
  a.day_end(15);
  EXPECT_TRUE(a.sent.empty());
  EXPECT_TRUE(log.contains("check_have_achievements_day_end 15"));
  EXPECT_TRUE(a.r.effects.achievements_sent.empty());
}

TEST(DayEndAchievements, Day16AwardsTheKingsTheQuietWinsAndTier1) {
  Awards a;
  a.day_end(16);
  EXPECT_EQ(a.sent, (std::vector<std::string>{"SLAY_GOBLIN_KING_DESERT", "SLAY_GOBLIN_KING_ROGUES", "WIN_NO_SHOP",
                                              "WIN_LOW_INCOME", "SLAY_GOBLIN_KING_1"}));
}

// Same level as on day 16, but each of the two marks removes one win: used_shop takes WIN_NO_SHOP
// and income_11 takes WIN_LOW_INCOME. Day 20 also moves the tier from 1 to 2.
TEST(DayEndAchievements, TheShopAndTheIncomeMarksHoldBackTheirWins) {
  Awards a;
  a.r.level.flags = level_flag::used_shop | level_flag::income_11;
  a.day_end(20);
  EXPECT_EQ(a.sent, (std::vector<std::string>{"SLAY_GOBLIN_KING_DESERT", "SLAY_GOBLIN_KING_ROGUES",
                                              "SLAY_GOBLIN_KING_2"}));
}

TEST(DayEndAchievements, Day30WinsByWhatTheRunGained) {
  struct Case {
    const char* what;
    uint64_t flags;
    std::vector<std::string> wins;  // after the tier
  };
  // The rows show what the bits hold back. Adding 8 to 2 | 64 drops the uncommon and rare wins,
  // while 2 | 128 | 16 keeps WIN_NO_RELICS but loses WIN_ALL_RELICS. The last row combines bits
  // until no win is left.
  const Case cases[] = {
      {"nothing gained", 0,
       {"WIN_NO_RELICS", "WIN_ALL_RELICS", "WIN_ALL_COMMON", "WIN_ALL_UNCOMMON", "WIN_ALL_RARE"}},
      {"only curses bought", 2 | 64, {"WIN_ALL_RELICS", "WIN_ALL_COMMON", "WIN_ALL_UNCOMMON", "WIN_ALL_RARE"}},
      {"common relics", 2 | 64 | 8, {"WIN_ALL_RELICS", "WIN_ALL_COMMON"}},
      {"uncommon kinds", 2 | 128 | 16, {"WIN_NO_RELICS", "WIN_ALL_UNCOMMON"}},
      {"rare and common", 2 | 64 | 128 | 8 | 32, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Awards a;
    a.r.level.flags = c.flags;
    a.day_end(30);
    // Two kings and the tier come before the wins, so fewer than three awards means the part
    // before them is already wrong.
    ASSERT_GE(a.sent.size(), 3u);
    std::vector<std::string> after_tier;
    auto tier = std::find(a.sent.begin(), a.sent.end(), "SLAY_GOBLIN_KING_5");
    // Must stop the test here: if the tier were missing, tier + 1 would step past the end of the
    // vector.
    ASSERT_NE(tier, a.sent.end());
    after_tier.assign(tier + 1, a.sent.end());
    EXPECT_EQ(after_tier, c.wins);
  }
}

TEST(AchievementGate, ADailyOrRandomRunUsesTheAchievementUp) {
  for (RunType run : {RunType(RunDaily{}), RunType(RunRandom{7})}) {
    Awards a;
    a.r.level.run_type = run;
    a.day_end(16);
    EXPECT_TRUE(a.sent.empty());
    // The same five awards as a campaign's day 16 are recorded, though none reached the callback.
    EXPECT_EQ(a.r.effects.achievements_sent.size(), 5u);
    // A campaign run later in the same process does not send them either.
    a.r.level.run_type = RunCampaign{Biome::Desert, Guild::Rogues};
    a.day_end(16);
    EXPECT_TRUE(a.sent.empty());
  }
}

TEST(AchievementGate, CheatsAndCheatedLevelsAwardNothing) {
  // Each pass uses one cause alone: first cheats in the context with clean flags, then the cheated
  // flag with cheats off. Either must be enough.
  for (bool cheats : {true, false}) {
    Awards a;
    a.cheats = cheats;
    if (!cheats) a.r.level.flags = level_flag::cheated;
    // Day 30 and 100 houses would both earn awards otherwise. Unlike a daily run, a refusal here
    // leaves no record, so the achievement is not used up.
    a.day_end(30);
    a.place(EntityType(EntityType::House), 100);
    a.world();
    EXPECT_TRUE(a.sent.empty());
    EXPECT_TRUE(a.r.effects.achievements_sent.empty());
  }
}

TEST(AchievementGate, TiersAreDifferentAchievements) {
  Awards a;
  // Flags stay 0, so WIN_NO_SHOP is earned on both days but sent once, while each day's tier has
  // its own name and goes out.
  a.day_end(16);
  a.day_end(20);
  EXPECT_EQ(std::count(a.sent.begin(), a.sent.end(), "SLAY_GOBLIN_KING_1"), 1);
  EXPECT_EQ(std::count(a.sent.begin(), a.sent.end(), "SLAY_GOBLIN_KING_2"), 1);
  EXPECT_EQ(std::count(a.sent.begin(), a.sent.end(), "WIN_NO_SHOP"), 1);
}

TEST(WorldAchievements, HundredsOfAKind) {
  struct Case {
    const char* what;
    EntityType kind;
    std::vector<std::string> sent;
  };
  // Each row uses one member of a group, such as a TreeHouse for houses, to show that the count
  // goes by group and not by a single kind.
  const Case cases[] = {
      {"houses", EntityType(EntityType::TreeHouse), {"HAVE_100_HOUSES"}},
      {"crops", EntityType(EntityType::Yams), {"HAVE_100_CROPS"}},
      {"tumkins of any kind", EntityType::tumkin(TumkinKind::WizardTumkin), {"HAVE_100_TUMKINS"}},
      {"weeds", EntityType(EntityType::Daisies), {"HAVE_100_WEEDS"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Awards a;
    // A field of crops may earn the income achievement as well; only the
    // counts are looked at here.
    auto counted = [&] {
      std::vector<std::string> out;
      for (const std::string& s : a.sent) {
        if (s != "HAVE_100_INCOME") out.push_back(s);
      }
      return out;
    };
    a.place(c.kind, 99);
    a.world();
    EXPECT_TRUE(counted().empty());
    // Rewrites the 99 cells and adds one, so the total goes from 99 to exactly 100.
    a.place(c.kind, 100);
    a.world();
    EXPECT_EQ(counted(), c.sent);
  }
}

TEST(WorldAchievements, ABarrelIsAHouseOnlyWithThePhilosophersSpoon) {
  for (bool spoon : {false, true}) {
    SCOPED_TRACE(spoon);
    Awards a;
    // One house short of the award. The barrel goes to row 1 of chunk (0, 0), which exists
    // already, and makes 100 only if it counts as a house.
    a.place(EntityType(EntityType::House), 99);
    *a.r.level.world.slot_mut(0, 1) = test::placed_entity(EntityType(EntityType::Barrel));
    if (spoon) a.r.level.relics = {Relic::PhilosophersSpoon};
    a.world();
    EXPECT_EQ(a.sent, spoon ? std::vector<std::string>{"HAVE_100_HOUSES"} : std::vector<std::string>{});
  }
}

TEST(RelicAchievements, WolfSetMushroomsAndTheEmptiedShop) {
  Awards a;
  // Day 1 rules out BANISH_EVERYTHING, so the shop slots cannot add to the lists compared here.
  a.r.level.day_n = 1;
  a.r.level.relics = {Relic::WolfClaw, Relic::WolfMantle};
  a.relics();
  EXPECT_TRUE(a.sent.empty());
  a.r.level.relics.push_back(Relic::WolfHeart);
  // Seven mushrooms, one short of the award, so the check that follows may send the wolf set
  // alone.
  a.r.level.relics.insert(a.r.level.relics.end(), {Relic::FlyAgaric, Relic::Morel, Relic::Deathcap, Relic::GoldTop,
                                                    Relic::Chanterelle, Relic::LionsMane, Relic::Shiitake});
  a.relics();
  ASSERT_EQ(a.sent, (std::vector<std::string>{"HAVE_WOLF_SET"}));
  a.r.level.relics.push_back(Relic::PennyBun);
  a.relics();
  EXPECT_EQ(a.sent.back(), "HAVE_8_MUSHROOMS");
}

TEST(RelicAchievements, BanishEverythingNeedsEmptySlotsOrMirrorsFromDay2) {
  struct Case {
    const char* what;
    int32_t day;
    std::vector<std::optional<ShopEntry>> slots;
    bool holds;
  };
  // A mirror counts as an empty slot, a house does not. The "offer left" row has three empty slots
  // and still fails because of the one house.
  const ShopEntry mirror{Upgrade::relic(Relic::Mirror), 10, false};
  const ShopEntry house{Upgrade::entity(EntityType(EntityType::House)), 10, false};
  const Case cases[] = {
      {"all empty on day 2", 2, {std::nullopt, std::nullopt, std::nullopt, std::nullopt}, true},
      {"empty and mirrors", 5, {mirror, std::nullopt, mirror, std::nullopt}, true},
      {"day 1 never", 1, {std::nullopt, std::nullopt, std::nullopt, std::nullopt}, false},
      {"an offer left", 5, {std::nullopt, house, std::nullopt, std::nullopt}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Awards a;
    a.r.level.day_n = c.day;
    a.r.level.choices_upgrade = c.slots;
    // Calls the single check instead of relics(), so other relic awards cannot mix into the
    // result.
    SimContext ctx = a.ctx();
    achievements::check_banish_everything(ctx);
    EXPECT_EQ(a.sent, c.holds ? std::vector<std::string>{"BANISH_EVERYTHING"} : std::vector<std::string>{});
  }
}

}  // namespace
}  // namespace tk
