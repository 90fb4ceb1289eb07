// A whole raid in the headless game: tumkins beside a tent turn to its route
// when the turn ends, strike the goblins it sends, and the day ends; the same
// level and inputs end the day on the same bytes.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "sim/spawner.h"
#include "support/headless_game.h"
#include "support/world_builder.h"
#include "ui/action.h"

namespace tk {
namespace {

namespace fs = std::filesystem;

constexpr IVec2 tent_cell{4, 1};
constexpr IVec2 west_knife{3, 1};
constexpr IVec2 east_knife{5, 1};

// A build-phase level: a Regular tent (five one-hit goblins) at the top, the
// shed at the bottom, a knife on each side of the tent looking away from it.
// The PiggyBank is the day's only income: one gold.
Level prepared_level() {
  Level level = Level::create();
  level.world = test::world_from_picture({
      "..........",
      "...k.k....",
      "..........",
      "..........",
      "..........",
      "..........",
      "..........",
      "....S.....",
      "..........",
      "..........",
  });
  uint32_t rng = 11;
  *level.world.slot_mut(tent_cell.x, tent_cell.y) = spawner::make_spawn_entity(EnemyType::Regular, 1, rng);
  level.world.entity_mut(west_knife.x, west_knife.y)->dir = {-1, 0};
  level.world.entity_mut(east_knife.x, east_knife.y)->dir = {1, 0};
  level.relics = {Relic::PiggyBank};
  level.lives = 10;
  level.day_n = 1;
  level.game_state = GameState::Build;
  return level;
}

test::HeadlessOptions with_prepared_level() {
  test::HeadlessOptions options;
  options.prepare = [](const fs::path& dir) { ASSERT_FALSE(prepared_level().write_file(dir / "level.dat").has_value()); };
  return options;
}

std::string read_bytes(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

struct RaidRun {
  size_t knife_strikes = 0;
  size_t turns = 0;
  bool west_faced_tent = false;
  bool east_faced_tent = false;
  bool wounded_seen = false;  // some hit showed a damage number above 0
  size_t goblins_seen = 0;
  bool goblin_drawn = false;  // the interface drew a goblin's body
  bool day_ended = false;
  int32_t lives = 0;
  uint32_t kills = 0;        // the run's kill counter
  uint32_t knife_kills = 0;  // the two knives' own counts
  int32_t gold_gained = 0;
  std::string endturn_bytes;
};

// Presses EndTurn and runs frames until the day has ended (or a minute of game
// time has passed), watching the knives and the goblins.
RaidRun run_raid() {
  test::HeadlessGame h(with_prepared_level());
  Game& g = h.game();
  g.settings.fps_cap = 60;
  EXPECT_EQ(g.level.game_state, GameState::Build);
  h.frames(3);
  g.input.actions_pressed.push_back(Action(Action::Kind::EndTurn));
  h.frame();
  RaidRun run;
  const int32_t gold = g.level.gold;
  uint32_t last_tick = g.level.tick;
  for (int i = 0; i < 3600 && !run.day_ended; ++i) {
    h.frame();
    const Entity* west = g.level.world.entity(west_knife.x, west_knife.y);
    const Entity* east = g.level.world.entity(east_knife.x, east_knife.y);
    run.west_faced_tent |= west->dir == IVec2{1, 0};
    run.east_faced_tent |= east->dir == IVec2{-1, 0};
    // One-hit goblins are cleared in the tick that kills them; their numbers stay.
    for (const DamageNumber& n : g.effects.damage_numbers) run.wounded_seen |= n.value > 0.0f;
    for (const Sprite& s : h.sprites()) run.goblin_drawn |= s.name == "goblin";
    if (g.level.tick != last_tick) {
      run.goblins_seen = std::max(run.goblins_seen, g.level.enemies.size());
      last_tick = g.level.tick;
    }
    run.day_ended = g.level.game_state == GameState::EndOfDay || (g.level.day_n > 1);
  }
  const std::vector<std::string>& events = h.sounds().events;
  run.knife_strikes = size_t(std::count(events.begin(), events.end(), "event:/Events/TumkinKnife"));
  run.turns = size_t(std::count(events.begin(), events.end(), "event:/Events/TumkinRotate"));
  run.endturn_bytes = read_bytes(h.folder() / "level_endturn.dat");
  run.lives = g.level.lives;
  run.kills = g.level.stats[StatKey::Kills];
  for (IVec2 c : {west_knife, east_knife}) run.knife_kills += g.level.world.entity(c.x, c.y)->kills;
  run.gold_gained = g.level.gold - gold;
  EXPECT_TRUE(g.level.enemies.empty());
  return run;
}

TEST(TumkinRaid, KnivesTurnToTheTentAndKillWhatItSends) {
  RaidRun run = run_raid();
  EXPECT_TRUE(run.west_faced_tent);
  EXPECT_TRUE(run.east_faced_tent);
  EXPECT_GE(run.turns, 2u);
  // Every goblin of the tent died: the raid could end only then.
  EXPECT_TRUE(run.day_ended);
  EXPECT_GE(run.goblins_seen, 1u);
  EXPECT_TRUE(run.goblin_drawn);
  EXPECT_TRUE(run.wounded_seen);
  // Both knives are ready when a goblin appears: two strikes each.
  EXPECT_GE(run.knife_strikes, 5u);
  // None reached the shed; each of the five was killed, some twice when both
  // knives struck it in the same tick.
  EXPECT_EQ(run.lives, 10);
  EXPECT_GE(run.kills, 5u);
  EXPECT_EQ(run.knife_kills, run.kills);
  EXPECT_EQ(run.gold_gained, 1);
  EXPECT_FALSE(run.endturn_bytes.empty());
}

TEST(TumkinRaid, SameLevelAndInputsEndTheDayOnTheSameBytes) {
  RaidRun first = run_raid();
  RaidRun second = run_raid();
  ASSERT_FALSE(first.endturn_bytes.empty());
  EXPECT_TRUE(first.endturn_bytes == second.endturn_bytes);
  EXPECT_EQ(first.knife_strikes, second.knife_strikes);
}

}  // namespace
}  // namespace tk
