// The start of a run on a fresh level: what each run type sets, the order of
// the starting items, the random states chained from the map generation, and
// the daily run of another date.
#include <gtest/gtest.h>

#include <chrono>

#include "sim/biome_map.h"
#include "sim/daily_run.h"
#include "sim/random_run.h"
#include "sim/run_start.h"
#include "util/hash_rng.h"
#include "util/locale.h"
#include "util/log.h"

namespace tk {
namespace {

using std::chrono::year_month_day;
// Starts campaign, random and daily runs on a fresh level through run_start::set_up_level and
// compares the result with maps, items and random states worked out separately. The call reads a
// running random state and leaves it changed: the campaign builds its map from it, while a random
// run puts its own seed in its place. The date is fixed so that a daily run can be of this day or
// another.
constexpr year_month_day today{std::chrono::year(2025), std::chrono::August, std::chrono::day(6)};

// Takes a copy, so the caller's state stays put and the checks can chain one value from the last.
uint32_t hashed(uint32_t v) { return HashRng::next(v); }

struct Started {
  Level level;
  uint32_t game_rng;
};

Started start(const RunType& run, uint32_t game_rng) {
  log::LogCapture quiet;
  Started s{Level::create(), game_rng};
  // Both the level and the running state are changed in place, which is why Started carries the
  // two.
  run_start::set_up_level(s.level, s.game_rng, run, today, Locale{});
  return s;
}

TEST(RunStart, CampaignTakesItsMapFromTheRunningStateAndTheGuildsItems) {
  const Started s = start(RunCampaign{Biome::Desert, Guild::Scavengers}, 777);
  EXPECT_EQ(s.level.biome, Biome::Desert);
  EXPECT_EQ(s.level.guild, Guild::Scavengers);
  EXPECT_EQ(s.level.gold, Level::create().gold);
  EXPECT_EQ(s.level.build_menu, (std::vector<EntityType>{EntityType::Caravan,
                                                         EntityType::tumkin(TumkinKind::BlunderbussTumkin),
                                                         EntityType::Landmine}));
  EXPECT_EQ(s.level.relics, std::vector<Relic>{Relic::RecyclingBin});
  // The map advances the running state; the level's states follow from what it leaves.
  uint32_t v = 777;
  // new_world moves v on, so the states below can be worked out only after this call. They then
  // follow in a chain: v, rng_other, rng_world, rng_shop, and back to the running state.
  const World world = biome_map::new_world(Biome::Desert, v, Locale{});
  EXPECT_EQ(s.level.world, world);
  EXPECT_EQ(s.level.rng_other, hashed(v));
  EXPECT_EQ(s.level.rng_world, hashed(s.level.rng_other));
  EXPECT_EQ(s.level.rng_shop, hashed(s.level.rng_world));
  EXPECT_EQ(s.game_rng, s.level.rng_shop);
  EXPECT_EQ(s.level.flags, 0u);
  EXPECT_TRUE(run_start::plays_tutorial(RunCampaign{Biome::Forest, Guild::Rogues}));
  EXPECT_FALSE(run_start::plays_tutorial(RunCampaign{Biome::Desert, Guild::Scavengers}));
}

TEST(RunStart, RandomRunIsFixedByItsSeedAlone) {
  const RunType run = RunRandom{9};
  const Started a = start(run, 1);
  const Started b = start(run, 123456);  // whatever the running state was before
  EXPECT_EQ(a.level, b.level);
  EXPECT_EQ(a.game_rng, b.game_rng);

  log::LogCapture quiet;
  const RunSetup setup = random_run::generate(9);
  EXPECT_EQ(a.level.guild, Guild::Custom);
  EXPECT_EQ(a.level.biome, setup.biome);
  EXPECT_EQ(a.level.gold, setup.gold);
  EXPECT_EQ(a.level.disp_gold, setup.gold);
  // The setup's seed takes the place of the running state, which is why 1 and 123456 gave the same
  // level and the same final state.
  uint32_t v = setup.seed;
  EXPECT_EQ(a.level.world, biome_map::new_world(setup.biome, v, Locale{}));
  EXPECT_EQ(a.level.rng_other, hashed(v));
  EXPECT_EQ(a.level.relics, run_start::relic_upgrades(setup.upgrades));
  EXPECT_EQ(a.level.build_menu, run_start::entity_upgrades(setup.upgrades));
  EXPECT_TRUE(a.level.banished.empty());
  EXPECT_FALSE(run_start::plays_tutorial(run));
}

TEST(RunStart, DailyRunOfAnotherDateIsFlagged) {
  // Goes through sys_days because a year_month_day has no arithmetic in days; the first of a month
  // then rolls back correctly.
  const year_month_day yesterday{std::chrono::sys_days(today) - std::chrono::days(1)};
  const Started on_the_day = start(RunDaily{today}, 5);
  const Started later = start(RunDaily{yesterday}, 5);
  EXPECT_EQ(on_the_day.level.flags & run_start::other_date_flag, 0u);
  EXPECT_EQ(later.level.flags & run_start::other_date_flag, run_start::other_date_flag);
  EXPECT_EQ(on_the_day.level.biome, daily_run::generate(today).biome);
  EXPECT_EQ(on_the_day.level.run_type, RunType(RunDaily{today}));
}

}  // namespace
}  // namespace tk
