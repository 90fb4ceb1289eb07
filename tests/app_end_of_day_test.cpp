// A whole run driven day by day with the next-day cheat, up to the victory.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/game.h"
#include "support/headless_game.h"
#include "support/temp_dir.h"
#include "ui/menu/victory.h"

namespace tk {
namespace {

bool has(const std::vector<std::string>& list, std::string_view s) {
  return std::find(list.begin(), list.end(), s) != list.end();
}

// Plays a fresh level to the end of day 16 -> 17 with the cheat; returns the
// bytes of the "level.dat" the victory wrote.
std::string play_to_victory(test::HeadlessGame& h) {
  h->settings.vsync = false;
  h->settings.fps_cap = 60;
  h->settings.tutorial = false;
  h->cheats = true;
  const int32_t gold = h->level.gold;
  bool warned = false;
  for (int frame = 0; frame < 5000 && h->level.day_n < 17; ++frame) {
    if (h->level.game_state == GameState::Build) h->input.actions_pressed = {Action::Kind::CheatNextDay};
    h.frame();
    if (h->level.day_n == 16 && !warned) {
      warned = true;
      EXPECT_TRUE(has(h.sounds().events, "event:/Events/FinalRound"));
      EXPECT_TRUE(std::any_of(h->warnings.begin(), h->warnings.end(),
                              [](const Warning& w) { return w.kind == WarningKind::FinalRound; }));
    }
  }
  EXPECT_TRUE(warned);
  EXPECT_EQ(h->level.day_n, 17);
  // The cheat skips every raid: no tumkin fights, and nothing on the fresh
  // map earns or is bought.
  EXPECT_EQ(h->level.stats[StatKey::Kills], 0u);
  EXPECT_EQ(h->level.gold, gold);
  return test::read_file(h.folder() / level::file_name);
}

TEST(EndOfDayGame, CheatedDaysReachTheFinalRoundAndTheVictory) {
  test::HeadlessGame h;
  const std::string saved = play_to_victory(h);
  EXPECT_EQ(h->menu_stack, (std::vector<MenuState>{MenuState::Game, MenuState::EndOptions, MenuState::UnlockScreen,
                                                   MenuState::VictoryScreen}));
  EXPECT_TRUE(has(h.sounds().events, "event:/Events/GameOverWin"));
  EXPECT_TRUE(has(h.sounds().events, "event:/Events/FluteMotif"));
  EXPECT_TRUE(has(h.sounds().bus_stops, "bus:/Ambience"));
  EXPECT_TRUE(has(h.sounds().bus_stops, "bus:/Music"));
  Result<Level> level = Level::read_file(h.folder() / level::file_name);
  ASSERT_TRUE(level.has_value()) << level.error();
  EXPECT_EQ(level.value().day_n, 17);
  // The sixteen days' save saves again the same.
  const Result<std::vector<uint8_t>> again = level.value().encode();
  ASSERT_TRUE(again) << again.error();
  EXPECT_EQ(std::string(again.value().begin(), again.value().end()), saved);
  // A run with cheats never counts towards the long-term record.
  EXPECT_FALSE(std::filesystem::exists(h.folder() / progress::file_name));
}

TEST(EndOfDayGame, TwoRunsWriteTheSameWinningLevel) {
  std::string first, second;
  {
    test::HeadlessGame h;
    first = play_to_victory(h);
  }
  {
    test::HeadlessGame h;
    second = play_to_victory(h);
  }
  ASSERT_FALSE(first.empty());
  EXPECT_TRUE(first == second);
}

TEST(EndOfDayGame, OnlyACleanDailyRunOfItsDateSubmitsItsScore) {
  struct Case {
    const char* name;
    RunType run;
    uint64_t flags;
    bool counts;
  };
  const Case cases[] = {
      {"daily", RunDaily{}, 0, true},
      {"cheated daily", RunDaily{}, level_flag::cheated, false},
      {"daily of another date", RunDaily{}, 256, false},
      {"campaign", RunCampaign{}, 0, false},
  };
  for (const Case& c : cases) {
    test::HeadlessGame h;
    h->level.run_type = c.run;
    h->level.flags = c.flags;
    EXPECT_EQ(transitions::daily_score_counts(h.game()), c.counts) << c.name;
  }
}

}  // namespace
}  // namespace tk
