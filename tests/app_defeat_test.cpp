// The defeat in the running game: the screens, the save, the slow-down.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "sim/damage.h"
#include "support/drawn_box.h"
#include "support/headless_game.h"
#include "ui/menu/list_menu_item.h"
#include "ui/menu/menu_state.h"
#include "ui/menu/transitions.h"
#include "ui/warning.h"
#include "util/log.h"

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

std::optional<std::string> read_only_folder(const std::filesystem::path&) { return "Permission denied (os error 13)"; }
std::optional<std::string> disk_error(const std::filesystem::path&) { return "Input/output error (os error 5)"; }

// A defeat that could not remove the lost run's save says so on the defeat
// screen, under its rows, for as long as the screen shows (the next start
// would offer the lost run to Continue), and logs it; a save removed, or one
// already gone, says nothing.
TEST(Defeat, ALostRunWhoseSaveStaysIsToldOnTheDefeatScreen) {
  struct Case {
    const char* what;
    bool saved;
    SaveWriter::RemoveFn remove;
    bool file_after;
    const char* shown;  // nullptr: nothing
    const char* logged;
  };
  const Case cases[] = {
      {"removed", true, nullptr, false, nullptr, nullptr},
      {"never saved", false, nullptr, false, nullptr, nullptr},
      {"read-only folder", true, read_only_folder, true, "Lost run not deleted: the folder is read-only",
       "Error removing level: Permission denied (os error 13)"},
      {"disk error", true, disk_error, true, "Lost run not deleted: could not write",
       "Error removing level: Input/output error (os error 5)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    test::HeadlessGame h;
    h.setup().stack({MenuState::Game}).phase(GameState::Raid).tutorial(false);
    h->level.lives = 1;
    if (c.saved) h->level.save(level::file_name);
    h->saves.set_file_remover_for_tests(c.remove);
    log::LogCapture capture;
    {
      SimContext ctx = h->sim_context();
      process_damage::lose_lives(ctx, 1);
    }
    EXPECT_EQ(std::filesystem::exists(h.folder() / level::file_name), c.file_after);
    EXPECT_EQ(capture.contains("Error removing"), c.logged != nullptr);
    if (c.logged) {
      EXPECT_TRUE(capture.contains(c.logged));
    }

    h->phase_started = h.seconds();
    h.advance_seconds(2.0);
    h.frame();
    ASSERT_EQ(menu_state::top(h->menu_stack), MenuState::DefeatScreen);
    h.advance_seconds(warning::save_failed_seconds + 1);
    h.texts().clear();
    h.frame();
    EXPECT_TRUE(h->warnings.empty()) << "told once, on the screen, not also as a passing warning";
    std::vector<render_text::CapturedText> reasons;
    std::vector<render_text::CapturedText> others;
    for (const auto& t : h.texts().entries()) {
      (t.text.find("not deleted") != std::string::npos ? reasons : others).push_back(t);
    }
    if (!c.shown) {
      EXPECT_TRUE(reasons.empty());
      continue;
    }
    ASSERT_EQ(reasons.size(), 1u);
    EXPECT_EQ(reasons[0].text, std::string("|cA53030FF") + c.shown);
    const ArenaShelf16& atlas = h->render_context.atlas;
    const test::Box reason = test::text_box(reasons[0], atlas);
    EXPECT_TRUE(test::inside_view(reason));
    for (const auto& t : others) {
      EXPECT_FALSE(test::overlap(reason, test::text_box(t, atlas))) << t.text;
    }
    size_t rows = 0;
    for (const Sprite& s : h.sprites()) {
      if (!s.name.view().starts_with("menu_button")) continue;
      ++rows;
      EXPECT_FALSE(test::overlap(reason, test::sprite_box(s, atlas))) << s.name.view();
    }
    EXPECT_GT(rows, 0u) << "the Next row is drawn";
  }
}

// The reason a lost run stayed belongs to that defeat: after a restart, a
// defeat whose save is removed says nothing on its screen, and one whose save
// stays again says so afresh.
TEST(Defeat, ASecondDefeatInOneSessionTellsOnlyItsOwnReason) {
  test::HeadlessGame h;
  h.setup().stack({MenuState::Game}).tutorial(false);
  // One defeat after another, each with its lost run saved; true when its
  // screen tells that the save stayed.
  auto lose = [&](SaveWriter::RemoveFn remove) {
    h.setup().phase(GameState::Raid);
    h->level.lives = 1;
    h->level.save(level::file_name);
    h->saves.set_file_remover_for_tests(remove);
    {
      SimContext ctx = h->sim_context();
      process_damage::lose_lives(ctx, 1);
    }
    h->phase_started = h.seconds();
    h.advance_seconds(2.0);
    h.frame();
    EXPECT_EQ(menu_state::top(h->menu_stack), MenuState::DefeatScreen);
    h.texts().clear();
    h.frame();
    const std::vector<std::string>& drawn = h.texts().texts();
    return std::any_of(drawn.begin(), drawn.end(),
                       [](const std::string& t) { return t.find("not deleted") != std::string::npos; });
  };
  // From the end options, as the player restarts.
  auto restart = [&] {
    list_menu_item::activate(ListMenuItem::Kind::RestartYes, h.game());
    for (int i = 0; i < 600 && (h->fade.state != FadeState::None || h->menu_stack.size() != 1); ++i) {
      h.advance_seconds(1.0 / 60.0);
      h.frame();
    }
    ASSERT_EQ(h->menu_stack, std::vector<MenuState>{MenuState::Game});
  };
  EXPECT_TRUE(lose(read_only_folder));
  restart();
  EXPECT_FALSE(lose(nullptr)) << "the first defeat's reason shows again";
  EXPECT_FALSE(std::filesystem::exists(h.folder() / level::file_name));
  restart();
  EXPECT_TRUE(lose(disk_error));
}

}  // namespace
}  // namespace tk
