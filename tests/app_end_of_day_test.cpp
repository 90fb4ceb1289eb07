// A whole run driven day by day with the next-day cheat, up to the victory.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/game.h"
#include "state/save_encoding.h"
#include "support/bad_counts.h"
#include "support/headless_game.h"
#include "support/one_tent_level.h"
#include "support/temp_dir.h"
#include "ui/menu/victory.h"
#include "util/log.h"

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

// A run whose lists a file filled to its reader's limits, as no run fills
// them: full banished and sightings lists of entries the shop never offers,
// the most coming chunks, and every statistics key a file can hold. It
// loads; its raid, begun holding the most enemies (dead, about to be cleared)
// with a tent still to send, plays to its end, then its day's end (offers
// drawn, chunks coming) and a cheat that banishes a whole rarity; every save
// it writes is one its reader takes.
TEST(EndOfDayGame, ARunWithEveryListAtItsLimitStaysSaveable) {
  namespace limit = save_encoding::limit;
  std::string saved;
  {
    test::HeadlessGame made;
    ASSERT_NO_FATAL_FAILURE(test::one_tent_level(made, 17, 3));
    Level& level = made->level;
    for (const StatKey& k : test::every_stat_key()) level.stats.emplace(k, 1u);
    for (uint32_t g = 0; level.banished.size() < limit::banished; ++g) {
      level.banished.push_back(Upgrade::entity(EntityType::spawner(EnemyType::king(Biome(g % biome::count)))));
    }
    for (uint64_t g = 0; level.upgrade_sightings.size() < limit::sightings; ++g) {
      level.upgrade_sightings[SightingKey{SlotMarker{Rarity::Uncommon, 1'000'000 + g}}] = 0;
    }
    // Copies of the shed's chunk, landing on it.
    level.coming_chunks.assign(limit::coming_chunks,
                               ComingChunk{{0, 0}, 0.0f, 0.0, *level.world.chunk({0, 0}), true});
    Result<std::vector<uint8_t>> bytes = level.encode();
    ASSERT_TRUE(bytes.has_value()) << bytes.error();
    saved.assign(bytes.value().begin(), bytes.value().end());
  }
  test::HeadlessOptions options;
  options.files = {{level::file_name, saved}};
  test::HeadlessGame h(options);
  Level& level = h->level;
  ASSERT_TRUE(level.loaded);
  const size_t stat_keys = level.stats.size();
  ASSERT_EQ(stat_keys, test::every_stat_key().size());
  ASSERT_EQ(level.coming_chunks.size(), limit::coming_chunks);
  Enemy dead = Enemy::make(EnemyType(EnemyType::Regular), 0, {10, 3}, {1, 0});
  dead.hp = 0.0f;
  level.enemies.assign(limit::enemies, dead);
  const int32_t day = level.day_n;

  log::LogCapture log;
  h->input.actions_pressed = {Action::Kind::EndTurn};
  size_t most_enemies = 0;
  for (int i = 0; i < 3000 && !(level.day_n > day && level.game_state == GameState::Build); ++i) {
    h.frame();
    most_enemies = std::max(most_enemies, level.enemies.size());
  }
  ASSERT_GT(level.day_n, day);
  ASSERT_EQ(level.game_state, GameState::Build);
  EXPECT_LE(most_enemies, limit::enemies);
  EXPECT_EQ(h->level.lives, 10 - 3) << "the tent sent its three in the end";

  h->cheats = true;
  h->input.actions_pressed = {Action::Kind::CheatBanishCommon};
  h.frame();
  EXPECT_EQ(level.stats.size(), stat_keys);
  EXPECT_EQ(level.banished.size(), limit::banished);
  EXPECT_EQ(level.upgrade_sightings.size(), limit::sightings);

  // The end of day's save, and one now.
  level.save(h->saves, level::file_name);
  for (const char* file : {level::endturn_file_name, level::file_name}) {
    SCOPED_TRACE(file);
    Result<Level> read = Level::read_file(h.folder() / file);
    ASSERT_TRUE(read.has_value()) << read.error();
    EXPECT_EQ(read.value().day_n, day + 1);
  }
  EXPECT_FALSE(log.contains("Error saving"));
}

}  // namespace
}  // namespace tk
