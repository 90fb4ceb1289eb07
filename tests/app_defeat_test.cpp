// The defeat in the running game: the screens, the save, the slow-down.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "sim/damage.h"
#include "support/headless_game.h"
#include "ui/menu/menu_state.h"

namespace tk {
namespace {

TEST(Defeat, LosingTheLastLifeStacksTheScreensDeletesTheSaveAndStopsTheRaid) {
  test::HeadlessGame h;
  Game& g = h.game();
  g.settings.fps_cap = 60;
  h.frames(2);
  g.level.game_state = GameState::Raid;
  g.level.lives = 1;
  Enemy alive{};  // keeps the raid from ending
  alive.hp = 1.0f;
  g.level.enemies = {alive};
  g.level.save("level.dat");
  ASSERT_TRUE(std::filesystem::exists(h.folder() / "level.dat"));
  g.paused = true;
  g.phase_started = lib::seconds_since_start();
  g.tick_accumulator = {};
  const int32_t gold = g.level.gold;
  const uint32_t kills = g.level.stats[StatKey::Kills];

  {
    // As an enemy reaching the shed does.
    SimContext ctx = g.sim_context();
    process_damage::lose_lives(ctx, 1);
  }
  const std::vector<MenuState> defeat_stack = {MenuState::Game, MenuState::EndOptions, MenuState::UnlockScreen,
                                               MenuState::DefeatScreen, MenuState::BeingDefeated};
  EXPECT_EQ(g.menu_stack, defeat_stack);
  EXPECT_FALSE(std::filesystem::exists(h.folder() / "level.dat"));
  EXPECT_FALSE(g.paused);
  EXPECT_EQ(g.speed, 4);
  EXPECT_TRUE(g.defeat_under_way);

  // The raid goes on, ever slower, and stops within 1.9 s.
  const uint32_t start = g.level.tick;
  h.frames(60);
  const uint32_t first_second = g.level.tick - start;
  EXPECT_GE(first_second, 15u);
  EXPECT_LE(first_second, 23u);
  h.frames(60);
  const uint32_t settled = g.level.tick;
  h.frames(60);
  EXPECT_EQ(g.level.tick, settled);

  // The shed is gone, and its blast went off in the first tick after the loss.
  EXPECT_TRUE(world::iter_garden_sheds(g.level.world).collect().empty());
  const std::vector<std::string>& played = h.sounds().events;
  EXPECT_NE(std::find(played.begin(), played.end(), "event:/Events/LoudExplosion"), played.end());

  // 1.9 s in, the defeat screen took the top.
  const std::vector<MenuState> after_defeat(defeat_stack.begin(), defeat_stack.end() - 1);
  EXPECT_EQ(g.menu_stack, after_defeat);

  // Another loss (a relic's life cost) stacks nothing more.
  {
    SimContext ctx = g.sim_context();
    process_damage::lose_lives(ctx, 1);
  }
  EXPECT_EQ(g.menu_stack, after_defeat);
  EXPECT_EQ(g.level.lives, -1);
  // The defeat pays nothing, and the raid's last ticks killed nothing.
  EXPECT_EQ(g.level.gold, gold);
  EXPECT_EQ(g.level.stats[StatKey::Kills], kills);
  ASSERT_EQ(g.level.enemies.size(), 1u);
  EXPECT_FLOAT_EQ(g.level.enemies[0].hp, 1.0f);
}

}  // namespace
}  // namespace tk
