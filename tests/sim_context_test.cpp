// The rules run on a simulation context built from local records, with no
// window and no game object: phase changes, coins, achievements, the wave tick
// and the path exchange.
#include "sim/sim_context.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "sim/achievements.h"
#include "sim/coin.h"
#include "sim/end_of_day.h"
#include "sim/level_phase.h"
#include "sim/path_requests.h"
#include "sim/wave_tick.h"
#include "support/sim_records.h"
#include "support/temp_dir.h"

namespace tk {
namespace {

// The records a game object would own, and a context over them at a chosen instant.
struct Records : test::SimRecords {
  bool cheats = false;
  std::vector<std::string> sent;  // achievements that reached the sink, by API name

  SimContext at(double instant) {
    now = instant;
    SimContext c = ctx();
    c.cheats = cheats;
    c.send_achievement = [this](const Achievement& a) { sent.push_back(a.api_name()); };
    return c;
  }
};

TEST(SimContext, PhaseChangeStampsTheTimeAndRunsTheEntryActions) {
  test::TempCwd cwd;  // the end of the day saves its start
  Records r;
  r.level.game_state = GameState::ShopOpen;
  SimContext ctx = r.at(12.5);
  level::set_game_state(ctx, GameState::ShopSlideOut);
  EXPECT_EQ(r.level.game_state, GameState::ShopSlideOut);
  EXPECT_EQ(r.phase_started, 12.5);
  EXPECT_EQ(r.sounds->events, std::vector<std::string>{"event:/Events/ShopExit"});

  level::set_game_state(ctx, GameState::EndOfDay);
  EXPECT_TRUE(std::filesystem::exists(level::endturn_file_name));

  // Leaving the end of the day lands the coming chunks on the map.
  IVec2 far{40, 40};
  ASSERT_FALSE(r.level.world.has_chunk(far));
  r.level.coming_chunks.push_back(ComingChunk{far, 0.0f, 0.0, Chunk{}, false});
  SimContext later = r.at(20.0);
  level::set_game_state(later, GameState::ShopSlideIn);
  EXPECT_TRUE(r.level.world.has_chunk(far));
  EXPECT_TRUE(r.level.coming_chunks.empty());
  EXPECT_EQ(r.phase_started, 20.0);
  EXPECT_EQ(r.sounds->events.size(), 1u);  // no sound of its own
}

TEST(SimContext, GoldCoinCountsAtOnceAndShowsWhenItLands) {
  Records r;
  r.level.gold = 999;
  r.level.disp_gold = 999;
  SimContext ctx = r.at(100.0);
  coin::spawn_gold_coin(ctx, {162, 10});
  EXPECT_EQ(r.level.gold, 1000);
  EXPECT_EQ(r.level.disp_gold, 999);
  ASSERT_EQ(r.effects.coins.size(), 1u);
  EXPECT_EQ(r.effects.coins[0].t_start, 100.0);
  EXPECT_EQ(r.sent, std::vector<std::string>{"HAVE_1000_GOLD"});

  // Near the counter the flight takes about 0.74 s.
  SpriteList sprites;
  SimContext flying = r.at(100.5);
  coin::update_coins(flying, sprites);
  EXPECT_EQ(r.level.disp_gold, 999);
  EXPECT_EQ(sprites.size(), 1u);
  SimContext landed = r.at(101.0);
  coin::update_coins(landed, sprites);
  EXPECT_EQ(r.level.disp_gold, 1000);
  EXPECT_TRUE(r.effects.coins.empty());
  EXPECT_EQ(r.sounds->events, std::vector<std::string>{"event:/Events/GoldCoins"});

  // Sent once per set of records, however often it is earned again.
  coin::spawn_gold_coin(landed, {162, 10});
  EXPECT_EQ(r.sent.size(), 1u);
}

TEST(SimContext, AchievementsAreNotSentInCheatsModeOrOutsideTheCampaign) {
  {
    Records r;
    r.cheats = true;
    SimContext ctx = r.at(0.0);
    achievements::unlock(ctx, Achievement::HAVE_30_HP);
    EXPECT_TRUE(r.sent.empty());
    // Cheats mode leaves it unhandled, so a clean run may still earn it.
    EXPECT_TRUE(r.effects.achievements_sent.empty());
  }
  {
    Records r;
    r.level.run_type = RunRandom{7};
    SimContext ctx = r.at(0.0);
    achievements::unlock(ctx, Achievement::HAVE_30_HP);
    EXPECT_TRUE(r.sent.empty());
    EXPECT_EQ(r.effects.achievements_sent.count(Achievement::HAVE_30_HP), 1u);
  }
}

TEST(SimContext, TickCountsTheStepAndPathsAnswerTheNewestChange) {
  Records r;
  SimContext ctx = r.at(0.0);
  logic::tick(ctx);
  logic::tick(ctx);
  EXPECT_EQ(r.level.tick, 2u);

  level_stale::mark_stale(ctx.paths);
  level_stale::wait_path_result(ctx.paths, PathInputs{r.level, {0, 0}, {}});
  ASSERT_TRUE(r.paths.pathing.has_value());
  EXPECT_EQ(r.paths.pathing->number, 2u);
}

TEST(SimContext, TheEndOfADayDropsThePathMapsAndTheRoutesTracedOnThem) {
  Records r;
  SimContext ctx = r.at(0.0);
  level_stale::mark_stale(ctx.paths);
  level_stale::wait_path_result(ctx.paths, PathInputs{r.level, {0, 0}, {}});
  level_stale::mark_stale(ctx.paths);
  level_stale::wait_path_result(ctx.paths, PathInputs{r.level, {0, 0}, {}});
  ASSERT_TRUE(r.paths.pathing && r.paths.pathing_prev && r.paths.preview && r.paths.preview_prev);

  logic::end_day(ctx);
  EXPECT_FALSE(r.paths.pathing || r.paths.pathing_prev || r.paths.preview || r.paths.preview_prev);
  EXPECT_EQ(level_stale::preview(r.paths), nullptr);
}

}  // namespace
}  // namespace tk
