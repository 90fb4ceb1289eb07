// The game object built headless: start-up order and its log lines, the
// fallbacks for missing files, the frame's clocks, drawing order pieces (flash,
// fade, cheats, debug overlay) and the mouse half of the input.
#include "app/game.h"

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <SDL.h>
#include <sys/stat.h>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "ui/credits.h"

#include "sim/biome_map.h"
#include "state/save_encoding.h"
#include "support/gl_test_window.h"
#include "support/headless_game.h"
#include "support/locale_files.h"
#include "support/temp_dir.h"
#include "support/world_builder.h"
#include "ui/shop.h"
#include "support/zip_writer.h"
#include "util/log.h"
#include "util/sound_context_recorder.h"
#include "util/stop_check.h"

namespace tk {
namespace {

using namespace std::chrono_literals;

// True when `wanted` appears in `messages` in this order (each as a prefix of
// some message, later ones after earlier ones).
::testing::AssertionResult in_order(const std::vector<std::string>& messages, const std::vector<std::string>& wanted) {
  size_t at = 0;
  for (const std::string& w : wanted) {
    auto it = std::find_if(messages.begin() + static_cast<ptrdiff_t>(at), messages.end(),
                           [&](const std::string& m) { return m.starts_with(w); });
    if (it == messages.end()) {
      std::string all;
      for (const std::string& m : messages) all += "  " + m + "\n";
      return ::testing::AssertionFailure() << "missing (in order): \"" << w << "\"\nlog:\n" << all;
    }
    at = static_cast<size_t>(it - messages.begin()) + 1;
  }
  return ::testing::AssertionSuccess();
}

TEST(GameStartUp, StepsLogInTheFixedOrder) {
  log::LogCapture capture;
  test::HeadlessGame h;
  EXPECT_TRUE(in_order(capture.messages(), {
                                               "Creating new game instance...",
                                               "initializing steam",
                                               "Failed to initialize Steam: ",
                                               "Window builder...",
                                               "Window cursor...",
                                               "Render context...",
                                               "Loading resources...",
                                               "Sound context...",
                                               "Initializing sound context...",
                                               "Sound context initialized successfully.",
                                               "Applying settings",
                                           }));
  // The sanity check went out through the one-shot gate.
  EXPECT_EQ(h.sounds().events, std::vector<std::string>{"event:/Events/SanityCheck"});
  EXPECT_EQ(h->sound.budget, 1);
}

TEST(GameStartUp, InitialStateOfTheGameObject) {
  test::HeadlessOptions options;
  options.real_start = true;
  test::HeadlessGame h(options);
  Game& g = h.game();
  EXPECT_EQ(g.menu_stack, std::vector<MenuState>{MenuState::SplashScreen});
  EXPECT_FALSE(g.level.loaded);
  ASSERT_EQ(g.tutorial_stages.size(), 7u);
  for (const auto& [stage, done] : g.tutorial_stages) EXPECT_FALSE(done);
  EXPECT_EQ(g.tutorial_stages.front().first, TutorialStage::MoveCamera);
  EXPECT_EQ(g.tutorial_stages.back().first, TutorialStage::CheckShop);
  EXPECT_EQ(g.camera, (Vec2{40, 40}));
  EXPECT_EQ(g.speed, 4);
  EXPECT_EQ(g.frame_dt, std::chrono::nanoseconds(16'666'001));
  EXPECT_EQ(g.phase_started, -5.0);
  EXPECT_TRUE(g.undo_history.is_empty());
  EXPECT_EQ(g.undo_history.capacity(), 1024u);
  EXPECT_EQ(g.installed_locales.count("en"), 1u);
  EXPECT_TRUE(g.today.ok());
  EXPECT_EQ(g.daily_date, g.today);
}

TEST(GameStartUp, CreditsAndAFreshLevelFromTheFolder) {
  test::HeadlessOptions options;
  options.credits = false;
  options.files = {{"credits.md", "# Tumkins\n## Made by\nsomeone\n"}};
  test::HeadlessGame h(options);
  // The start only reads the file: the Credits screen splits it into lines
  // and places them when it first shows.
  EXPECT_EQ(h->credits.unread, "# Tumkins\n## Made by\nsomeone\n");
  EXPECT_TRUE(h->credits.lines.empty());
  SpriteList list;
  credits::show_credits(h.game(), list);
  EXPECT_TRUE(h->credits.unread.empty());
  ASSERT_EQ(h->credits.lines.size(), 3u);
  EXPECT_EQ(h->credits.lines[0].kind, 3);
  EXPECT_EQ(h->credits.lines[2].text, "someone");
  ASSERT_EQ(h->credits.rows.size(), 3u);
  EXPECT_EQ(h->credits.rows[2].top, 60.0f + 45.0f);
}

// A level.dat whose hand holds the most items its reader takes, all around
// the origin of the start map of 3 x 3 chunks, so that most lie off the map:
// the start puts back what fits, drops the rest with one log line and reaches
// the main menu (it once searched the whole map for every item, for minutes).
TEST(GameStartUp, ALoadedHandAtTheHeldItemsLimitGoesBackQuietly) {
  const size_t n = save_encoding::limit::held_items;
  const int32_t side = 500;
  ASSERT_EQ(size_t(side) * side, n);
  test::HeadlessOptions options;
  options.real_start = true;
  uint64_t rocks = 0;
  options.prepare = [&](const std::filesystem::path& dir) {
    Level level = biome_map::new_level(Locale{});
    rocks = world::count_kind(level.world, EntityType::Rock);
    Hand::Moving moving;
    moving.items.reserve(n);
    uint32_t rng = 0;
    const Entity rock = Entity::make(EntityType(EntityType::Rock), rng, Locale{});
    for (int32_t y = -side / 2; y < side / 2; ++y) {
      for (int32_t x = -side / 2; x < side / 2; ++x) moving.items.push_back(HeldItem{rock, {x, y}});
    }
    level.hand = std::move(moving);
    ASSERT_FALSE(level.write_file(dir / level::file_name).has_value());
  };
  log::LogCapture capture;
  test::HeadlessGame h(options);
  EXPECT_TRUE(h->level.loaded);
  EXPECT_TRUE(h->level.hand.is_empty());
  size_t return_lines = 0;
  for (const std::string& m : capture.messages()) {
    EXPECT_EQ(m.find("shouldnt happen"), std::string::npos);
    EXPECT_EQ(m.find("Could not find placement"), std::string::npos);
    return_lines += m.find("held items read with the level") != std::string::npos;
  }
  EXPECT_EQ(return_lines, 1u);
  // The free cells of the map took their rocks.
  EXPECT_GT(world::count_kind(h->level.world, EntityType::Rock), rocks);
  h.tap_key(KeyCode::Escape);
  h.frames(2);
  EXPECT_TRUE(h->menu_stack.empty()) << "the main menu";
}

TEST(GameStartUp, ASavedRunSkipsTheTutorialAndResumesWithAnEmptyHand) {
  test::HeadlessOptions options;
  options.prepare = [](const std::filesystem::path& dir) {
    Level level = Level::create();
    uint32_t rng = 0;
    level.hand = Hand::Building{Entity::make(EntityType(EntityType::House), rng, Locale{}), 0};
    ASSERT_FALSE(level.write_file(dir / "level.dat").has_value());
  };
  test::HeadlessGame h(options);
  EXPECT_TRUE(h->level.loaded);
  for (const auto& [stage, done] : h->tutorial_stages) EXPECT_TRUE(done);
  EXPECT_TRUE(h->level.hand.is_empty());
  // The loaded world is a change, and putting the hand back is another.
  EXPECT_EQ(h->level_stale.clear_number, 3u);
}

TEST(GameStartUp, MissingFilesFallBackWithTheirLogLines) {
  log::LogCapture capture;
  test::HeadlessOptions options;
  options.credits = false;
  test::HeadlessGame h(options);
  EXPECT_TRUE(capture.contains("could not load credits file: "));
  EXPECT_TRUE(h->credits.lines.empty());
  EXPECT_TRUE(h->credits.rows.empty());
  EXPECT_FALSE(h->level.loaded);
  // The game runs on.
  h.frames(10);
  EXPECT_GT(h->level.fake_tick, 0u);
}

// Files of the player's that the game cannot use: each is moved aside under a
// backup name before any save could replace it, and the log names the backup.
// Nothing blocks the start or runs it out of memory: a named pipe is not
// waited on, a file far larger than any the game writes is not read.
// A language code is not a file of the player's but becomes a path: only an
// installed language is used.
TEST(GameStartUp, BadFilesKeepWhatThePlayerHad) {
  namespace fs = std::filesystem;
  enum class Form {
    Bytes,   // the file holds `content`
    Folder,  // a folder in the file's place, holding `content`
    Pipe,    // a named pipe
    Huge,    // a sparse file of 64 GB
  };
  struct Case {
    const char* what;
    const char* file;
    std::string content;
    Form form;
    const char* backup_prefix;  // null: no backup of anything
    const char* log;
  };
  constexpr uintmax_t huge_bytes = uintmax_t{64} << 30;
  const Case cases[] = {
      {"unreadable settings", "settings.json", "{\"vol_master\": 3}", Form::Folder, "settings_backup_",
       "settings.json was rejected (Is a directory (os error 21)); using defaults. The rejected file is kept as "
       "settings_backup_"},
      {"settings as a pipe", "settings.json", "", Form::Pipe, "settings_backup_",
       "settings.json was rejected (not a regular file (a named pipe)); using defaults. The rejected file is kept as "
       "settings_backup_"},
      {"huge settings", "settings.json", "", Form::Huge, "settings_backup_",
       "settings.json was rejected (larger than the 1048576 bytes allowed); using defaults."},
      {"undecodable level", "level.dat", "not a level", Form::Bytes, "level_backup_",
       "The unusable level.dat is kept as level_backup_"},
      {"level as a pipe", "level.dat", "", Form::Pipe, "level_backup_",
       "failed to load level.dat not a regular file (a named pipe)"},
      {"huge level", "level.dat", "", Form::Huge, "level_backup_",
       "failed to load level.dat larger than the 268435456 bytes allowed"},
      {"unreadable progress", "progress.dat", "the record", Form::Folder, "progress_backup_",
       "The unreadable progress.dat is kept as progress_backup_"},
      {"undecodable progress", "progress.dat", "\x01\x02\x03", Form::Bytes, "progress_backup_",
       "PROGRESS FILE IS CORRUPTED. Backup saved as progress_backup_"},
      {"progress as a pipe", "progress.dat", "", Form::Pipe, "progress_backup_",
       "progress.dat cannot be read: not a regular file (a named pipe)"},
      {"huge progress", "progress.dat", "", Form::Huge, "progress_backup_",
       "progress.dat cannot be read: larger than the 1048576 bytes allowed"},
      {"controls as a pipe", "controls.json", "", Form::Pipe, "controls_backup_",
       "Error loading keybinds: not a regular file (a named pipe)"},
      {"huge controls", "controls.json", "", Form::Huge, "controls_backup_",
       "Error loading keybinds: larger than the 1048576 bytes allowed"},
      {"locale outside the locale folder", "settings.json", "../assets", Form::Bytes, nullptr,
       "locale \"../assets\" is not an installed language; using en"},
      {"locale not installed", "settings.json", "zz", Form::Bytes, nullptr,
       "locale \"zz\" is not an installed language; using en"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    log::LogCapture capture;
    test::HeadlessOptions options;
    options.prepare = [&](const fs::path& dir) {
      switch (c.form) {
        case Form::Folder:
          fs::create_directory(dir / c.file);
          test::write_file(dir / c.file / "inside", c.content);
          break;
        case Form::Pipe:
          ASSERT_EQ(mkfifo((dir / c.file).c_str(), 0644), 0);
          break;
        case Form::Huge:
          test::write_file(dir / c.file, "");
          fs::resize_file(dir / c.file, huge_bytes);
          break;
        case Form::Bytes:
          if (!c.backup_prefix) {
            // A valid settings file whose language is the case's text (the
            // folder is already the working directory).
            ASSERT_FALSE(Settings::create(c.content).write_file());
          } else {
            test::write_file(dir / c.file, c.content);
          }
          break;
      }
    };
    test::HeadlessGame h(options);
    EXPECT_TRUE(capture.contains(c.log));
    EXPECT_EQ(h->settings.locale, "en");
    EXPECT_FALSE(h->level.loaded);

    // Every save the game can make at once; none may touch the backup.
    h->settings.save();
    h->level.save(level::file_name);
    h->progress.save();
    h->keybinds.save();
    std::vector<fs::path> backups;
    for (const auto& e : fs::directory_iterator(h.folder())) {
      if (e.path().filename().string().find("_backup_") != std::string::npos) backups.push_back(e.path());
    }
    if (!c.backup_prefix) {
      EXPECT_TRUE(backups.empty());
      continue;
    }
    ASSERT_EQ(backups.size(), 1u);
    EXPECT_TRUE(backups[0].filename().string().starts_with(c.backup_prefix)) << backups[0];
    EXPECT_TRUE(capture.contains(backups[0].filename().string()));
    switch (c.form) {
      case Form::Folder: EXPECT_EQ(test::read_file(backups[0] / "inside"), c.content); break;
      case Form::Pipe: EXPECT_TRUE(fs::is_fifo(backups[0])); break;
      case Form::Huge: EXPECT_EQ(fs::file_size(backups[0]), huge_bytes); break;
      case Form::Bytes: EXPECT_EQ(test::read_file(backups[0]), c.content); break;
    }
  }
}

TEST(GameStartUp, MissingBanksRunSilentButPlaysStillCount) {
  log::LogCapture capture;
  test::HeadlessOptions options;
  options.sound_failures = {"FMOD_Studio_System_LoadBankFile"};
  test::HeadlessGame h(options);
  EXPECT_TRUE(capture.contains("Error initializing sound context: FMOD_Studio_System_LoadBankFile"));
  EXPECT_FALSE(h->sound.present());
  EXPECT_TRUE(h.sounds().events.empty());
  EXPECT_EQ(h->sound.budget, 1);  // the sanity check still counted
  h.frames(2);
}

TEST(GameStartUp, DamagedZipsAmongTheAssetsAreSkippedWithALogLine) {
  namespace fs = std::filesystem;
  log::LogCapture capture;
  test::HeadlessOptions options;
  options.prepare = [](const fs::path& dir) {
    // Copies in place of the linked folders, so a zip can sit among them.
    for (const char* name : {"assets", "locale"}) {
      fs::path real = fs::read_symlink(dir / name);
      fs::remove(dir / name);
      fs::copy(real, dir / name, fs::copy_options::recursive);
    }
    // Flags 0x2041 claim encryption: libarchive refuses the entry without a reason.
    const std::vector<test::ZipEntry> locked = {
        {"secret.png", std::vector<uint8_t>(64, 1), test::ZipMethod::Stored, false, 0x2041}};
    test::write_zip(dir / "assets" / "locked.zip", locked);
    test::write_zip(dir / "locale" / "en" / "locked.zip", locked);
  };
  test::HeadlessGame h(options);
  EXPECT_TRUE(capture.contains("skipping asset: cannot read secret.png in archive ./assets/locked.zip"));
  EXPECT_TRUE(capture.contains("skipping asset: cannot read secret.png in archive ./locale/en/locked.zip"));
  EXPECT_TRUE(h->render_context.atlas.rect_of("grass"));
  h.frames(2);
}

// Forty translation files of a player's beside the shipped English, each
// inside the language's budget but passing it together, and one more that
// also gives the main menu's "New game" its own words: the start keeps the
// shipped files and the first of the forty, leaves the other 40 out with one
// line, and the menu shows the shipped English, including the button whose
// words a left-out file replaced.
TEST(GameStartUp, PlayerFilesThatPassTheBudgetTogetherLeaveTheShippedTextsLoaded) {
  namespace fs = std::filesystem;
  log::LogCapture capture;
  test::HeadlessOptions options;
  options.prepare = [](const fs::path& dir) {
    // A copy in place of the linked folder, so the files can sit among the shipped ones.
    fs::path real = fs::read_symlink(dir / "locale");
    fs::remove(dir / "locale");
    fs::copy(real, dir / "locale", fs::copy_options::recursive);
    test::write_referring_files(dir / "locale" / "en", 40);
    std::string json = R"({"Text_Menu_NewGame": {"text": "Mine"}, "Own": {"x": ")" +
                       std::string(test::referred_bytes, 'b') + "\"}";
    for (int i = 0; i < 100; ++i) json += fmt::format(R"js(, "Mine{}": {{"x": "|(Own_x)"}})js", i);
    test::write_file(dir / "locale" / "en" / "zz_mine.json", json + "}");
  };
  test::HeadlessGame h(options);
  size_t about_the_language = 0;
  for (const std::string& m : capture.messages()) about_the_language += m.starts_with("Skipping") ? 1 : 0;
  EXPECT_EQ(about_the_language, 1u) << testing::PrintToString(capture.messages());
  EXPECT_TRUE(capture.contains("Skipping 40 locale files of ./locale/en: with each, the texts would resolve to more "
                               "than"));
  EXPECT_EQ(locale::text(h->locale, "Mine0", "x"), "Mine0 x MISSING");
  EXPECT_EQ(locale::text(h->locale, "T0_0", "x").size(), test::referred_bytes);
  EXPECT_EQ(locale::text(h->locale, "T1_0", "x"), "T1_0 x MISSING");
  h->menu_stack = {MenuState::MainMenu};
  h.frames(2);
  const std::vector<std::string>& drawn = h.texts().texts();
  EXPECT_TRUE(std::any_of(drawn.begin(), drawn.end(), [](const std::string& t) { return t == "New game"; }))
      << testing::PrintToString(drawn);
  EXPECT_FALSE(std::any_of(drawn.begin(), drawn.end(),
                           [](const std::string& t) { return t.find("MISSING") != std::string::npos; }));
}

TEST(GameStartUpDeath, MissingLocaleFolderIsFatalBeforeAnyWindow) {
  EXPECT_EXIT(
      {
        test::HeadlessOptions options;
        options.locale = false;
        test::HeadlessGame h(options);
      },
      ::testing::ExitedWithCode(101), "locale");
}

TEST(GameStartUpDeath, MalformedTranslationFileIsFatal) {
  EXPECT_EXIT(
      {
        test::HeadlessOptions options;
        options.locale = false;
        options.prepare = [](const std::filesystem::path& dir) {
          std::filesystem::create_directories(dir / "locale" / "en");
          test::write_file(dir / "locale" / "en" / "broken.json", "{ \"a\": { \"b\": ");
          test::write_file(dir / "settings.json", "");
        };
        test::HeadlessGame h(options);
      },
      ::testing::ExitedWithCode(101), "broken.json");
}

// --- the frame's clocks -----------------------------------------------------

TEST(GameFrame, FirstFrameShowsTheFlashFromBlack) {
  test::HeadlessGame h;
  h.frame();
  const SpriteList& s = h.sprites();
  auto square = std::find_if(s.begin(), s.end(), [](const Sprite& sp) {
    return sp.name == "debug_square" && sp.depth == -1.0f && sp.size == Vec2{640, 360};
  });
  ASSERT_NE(square, s.end());
  EXPECT_FLOAT_EQ(square->colour.a, 1.0f);
  EXPECT_EQ(square->colour.r, 0.0f);
  // 0.25 s later the flash is gone.
  h.advance(300ms);
  h.frame();
  h.frame();
  EXPECT_TRUE(std::none_of(h.sprites().begin(), h.sprites().end(),
                           [](const Sprite& sp) { return sp.name == "debug_square" && sp.depth == -1.0f; }));
}

TEST(GameFrame, FakeTicksRunWhilePausedAndStopUnderTheDefeatScreen) {
  test::HeadlessGame h;
  Game& g = h.game();
  g.settings.fps_cap = 60;
  g.level.game_state = GameState::Build;
  h.frames(2);  // settle: frames now come 1/60 s apart
  struct Case {
    const char* what;
    bool paused;
    MenuState top;
    int frames;
    uint32_t min_fake, max_fake;
  };
  const Case cases[] = {
      {"normal: about one fake tick every other frame", false, MenuState::Game, 60, 29, 31},
      {"paused: fake ticks go on", true, MenuState::Game, 60, 29, 31},
      {"defeat screen: no fake tick", false, MenuState::DefeatScreen, 60, 0, 0},
  };
  for (const Case& c : cases) {
    g.paused = c.paused;
    g.menu_stack = {MenuState::Game, c.top};
    g.tick_accumulator = {};
    g.fake_tick_accumulator = {};
    uint32_t before = g.level.fake_tick;
    h.frames(c.frames);
    uint32_t ran = g.level.fake_tick - before;
    EXPECT_GE(ran, c.min_fake) << c.what;
    EXPECT_LE(ran, c.max_fake) << c.what;
    if (c.paused) {
      EXPECT_EQ(g.tick_accumulator, std::chrono::nanoseconds::zero()) << c.what;
    }
  }
  // The defeat screen let both accumulators grow; the first frame after it
  // runs one step and drops the rest.
  EXPECT_GT(g.fake_tick_accumulator, 500ms);
  g.menu_stack = {MenuState::Game};
  uint32_t before = g.level.fake_tick;
  h.frame();
  EXPECT_EQ(g.level.fake_tick - before, 1u);
  EXPECT_EQ(g.fake_tick_accumulator, std::chrono::nanoseconds::zero());
}

// Wave ticks counted by the level over a second of frames at 60 a second, by
// phase, speed and screen: the speed counts only in the raid phases, the
// defeat screen stops the clock and the defeat slow-down stretches it.
TEST(GameFrame, WaveTicksBySpeedPhaseAndScreen) {
  struct Case {
    const char* what;
    GameState phase;
    int32_t speed;
    MenuState top;
    bool paused;
    uint32_t min_ticks, max_ticks;
  };
  const Case cases[] = {
      {"raid at speed 4", GameState::Raid, 4, MenuState::Game, false, 29, 31},
      {"raid at speed 7", GameState::Raid, 7, MenuState::Game, false, 238, 242},
      {"raid at speed 1", GameState::Raid, 1, MenuState::Game, false, 3, 4},
      {"raid, paused", GameState::Raid, 4, MenuState::Game, true, 0, 0},
      {"build ignores speed (no wave tick outside the raid)", GameState::Build, 7, MenuState::Game, false, 0, 0},
      {"raid under the pause menu: no wave tick", GameState::Raid, 4, MenuState::PauseMenu, false, 0, 0},
      {"raid under the victory screen", GameState::RaidOver, 4, MenuState::VictoryScreen, false, 29, 31},
      // Under the game screen the retreat ends after 0.15 s; the victory screen holds it.
      {"tents retiring at speed 5", GameState::TentsRetiring, 5, MenuState::VictoryScreen, false, 59, 61},
      {"defeat screen", GameState::Raid, 4, MenuState::DefeatScreen, false, 0, 0},
      // 1/30 s stretched by 1 / (1 - t / 1.9) over the first second: about 22 ticks.
      {"being defeated slows to a stop", GameState::Raid, 4, MenuState::BeingDefeated, false, 18, 23},
  };
  for (const Case& c : cases) {
    test::HeadlessGame h;
    Game& g = h.game();
    g.settings.fps_cap = 60;
    h.frames(2);
    g.level.game_state = c.phase;
    g.speed = c.speed;
    g.paused = c.paused;
    g.menu_stack = {MenuState::Game, c.top};
    g.phase_started = lib::seconds_since_start();
    g.tick_accumulator = {};
    // One enemy alive keeps the raid from ending.
    Enemy alive{};
    alive.hp = 1.0f;
    g.level.enemies = {alive};
    uint32_t before = g.level.tick;
    h.frames(60);
    uint32_t ran = g.level.tick - before;
    EXPECT_GE(ran, c.min_ticks) << c.what;
    EXPECT_LE(ran, c.max_ticks) << c.what;
  }
}

TEST(GameFrame, AStallCostsOneStep) {
  test::HeadlessGame h;
  Game& g = h.game();
  h.frames(2);
  uint32_t before = g.level.fake_tick;
  h.advance(3s);  // the frame after the stall measures it
  h.frame();
  h.frame();
  EXPECT_EQ(g.level.fake_tick - before, 1u);
}

// The fastest raid at frame rates down to 20 a second: each frame runs every
// tick and fake tick it owes (12 at 20 frames a second), so the raid keeps its
// speed however slow the frames.
TEST(GameFrame, TheFastestRaidKeepsItsSpeedAtLowFrameRates) {
  const int32_t caps[] = {30, 28, 25, 20};
  for (int32_t cap : caps) {
    SCOPED_TRACE(cap);
    test::HeadlessGame h;
    Game& g = h.game();
    g.settings.vsync = false;
    g.settings.fps_cap = cap;
    h.frames(2);
    g.level.game_state = GameState::Raid;
    g.speed = 7;
    g.menu_stack = {MenuState::Game};
    g.level.world.insert_chunk({-20, -20}, Chunk{});  // a corner of its own, far from any tumkin
    Enemy still = Enemy::make(EnemyType(EnemyType::Regular), 0, {-100, -100}, {1, 0});
    still.ticks_stun = 1 << 20;
    g.level.enemies = {still};
    h.frames(2);
    const uint32_t ticks = g.level.tick;
    const uint32_t fake_ticks = g.level.fake_tick;
    const lib::Instant start = h.now();
    h.frames(cap);
    // The limiter moves the fake clock to each frame's target.
    const double owed = std::chrono::duration<double>(h.now() - start).count() / (1.0 / 240.0);
    EXPECT_NEAR(g.level.tick - ticks, owed, 1.5);
    EXPECT_NEAR(g.level.fake_tick - fake_ticks, owed, 1.5);
  }
}

TEST(GameFrame, PacingTargetsFollowEachOtherByTheCapsInterval) {
  test::HeadlessGame h;
  Game& g = h.game();
  g.settings.vsync = false;
  g.settings.fps_cap = 120;
  const Game::Duration interval = event_handler_impl::frame_interval(false, 120);
  h.frame();
  // The limiter waited (on the fake clock) until the target, then swapped.
  lib::Instant first = g.frame_target;
  EXPECT_EQ(g.last_frame, first);
  EXPECT_EQ(g.frame_dt, interval);

  // The target is set before the sleep from the previous one, so the frame's
  // own work does not push it back.
  h.advance(3ms);
  h.frame();
  EXPECT_EQ(g.frame_target, first + interval);
  EXPECT_EQ(g.frame_dt, interval);

  // A stall resyncs: the next frame is one interval after it, not a burst.
  h.advance(50ms);
  h.frame();
  EXPECT_EQ(g.frame_target, g.last_frame);
  EXPECT_EQ(g.frame_dt, 50ms);
  h.frame();
  EXPECT_EQ(g.frame_dt, interval);

  // With vsync the swap paces and nothing waits.
  g.settings.vsync = true;
  h.advance(1ms);
  h.frame();
  EXPECT_EQ(g.frame_dt, 1ms);
  EXPECT_EQ(g.frame_target, g.last_frame);
}

// --- drawing ---------------------------------------------------------------

TEST(GameDraw, FadeOutReachesBlackRunsItsActionAndFadesIn) {
  test::HeadlessGame h;
  Game& g = h.game();
  h.advance(1s);
  h.frame();
  int ran = 0;
  g.fade.state = FadeState::FadingOut;
  g.fade.start = lib::seconds_since_start();
  g.fade.action = [&](Game&) { ++ran; };
  h.frame();  // ~8 ms in: nearly transparent, action not yet run
  EXPECT_EQ(ran, 0);
  h.advance(250ms);
  h.frame();
  EXPECT_EQ(ran, 1);
  EXPECT_EQ(g.fade.state, FadeState::FadingIn);
  auto fade_alphas = [&] {
    std::vector<float> alphas;
    for (const Sprite& s : h.sprites()) {
      if (s.name.view() == "debug_square" && s.depth == -1.0f && s.size == Vec2{640, 360}) alphas.push_back(s.colour.a);
    }
    return alphas;
  };
  h.advance(125ms);
  h.frame();
  ASSERT_EQ(fade_alphas().size(), 1u);
  EXPECT_NEAR(fade_alphas()[0], 0.5f, 1e-3f);
  h.advance(1s);
  h.frame();
  EXPECT_EQ(ran, 1);
  EXPECT_EQ(g.fade.state, FadeState::FadingIn);  // never left by itself
  // ...but its square, now transparent, is no longer drawn: it would change no pixel.
  EXPECT_TRUE(fade_alphas().empty());
  for (const Sprite& s : h.sprites()) EXPECT_GT(s.colour.a, 0.0f) << s.name.view();
}

TEST(GameDraw, FiveClicksOnTheHotSpotToggleCheats) {
  test::HeadlessGame h;
  Game& g = h.game();
  g.menu_stack = {MenuState::MainMenu};
  g.render_context.window_size = {640, 360};
  auto click = [&] {
    g.on_mouse_down(0);
    h.frame();
    g.on_mouse_up(0);
    h.frame();
  };
  g.on_mouse_motion(310, 78);
  for (int i = 0; i < 4; ++i) click();
  EXPECT_FALSE(g.cheats);
  EXPECT_EQ(g.cheat_clicks, 4);
  // Moving off the spot restarts the count.
  g.on_mouse_motion(200, 200);
  h.frame();
  EXPECT_EQ(g.cheat_clicks, 0);
  g.on_mouse_motion(310, 78);
  h.sounds().events.clear();
  for (int i = 0; i < 5; ++i) click();
  EXPECT_TRUE(g.cheats);
  EXPECT_EQ(g.level.flags & 1, 1u);
  EXPECT_EQ(h.sounds().events, std::vector<std::string>{"event:/Events/UpgradeBanish"});
  h.texts().clear();
  h.frame();
  // The label is drawn before the interface pass (whose version text follows it).
  ASSERT_FALSE(h.texts().texts().empty());
  EXPECT_EQ(h.texts().texts()[0], locale::text(g.locale, "UI_Text_Cheats_Mode", "text"));
  EXPECT_FALSE(h.texts().drew(locale::text(g.locale, "UI_Text_Cheated_Level", "text")));
  // Off again: the level stays marked, and its label shows once a game is on the stack.
  for (int i = 0; i < 5; ++i) click();
  EXPECT_FALSE(g.cheats);
  EXPECT_EQ(g.level.flags & 1, 1u);
  g.menu_stack = {MenuState::Game};
  h.texts().clear();
  h.frame();
  ASSERT_FALSE(h.texts().texts().empty());
  EXPECT_EQ(h.texts().texts()[0], locale::text(g.locale, "UI_Text_Cheated_Level", "text"));
  EXPECT_FALSE(h.texts().drew(locale::text(g.locale, "UI_Text_Cheats_Mode", "text")));
}

TEST(GameDraw, CheatsHotSpotHasRaggedEdgesAndWorksOnlyOnTheMainMenu) {
  test::HeadlessGame h;
  Game& g = h.game();
  struct Case {
    Vec2 mouse;
    bool on;
  };
  const Case cases[] = {
      {{310, 78}, true},   {{308.5f, 77}, true}, {{313.5f, 80}, true}, {{308, 78}, true},  {{308, 80}, true},
      {{308, 77}, false},  {{314, 77}, true},    {{314, 79}, true},    {{314, 80}, false}, {{310, 76.9f}, false},
      {{310, 80.1f}, false}, {{307.9f, 78}, false}, {{314.1f, 78}, false},
  };
  SpriteList list;
  for (const Case& c : cases) {
    g.menu_stack = {MenuState::MainMenu};
    g.cheat_clicks = 2;
    g.input.mouse = c.mouse;
    g.input.left_pressed = true;
    g.cheats_toggle(list);
    EXPECT_EQ(g.cheat_clicks, c.on ? 3 : 0) << c.mouse.x << ", " << c.mouse.y;
  }
  // An empty stack counts as the main menu; any other screen leaves the count alone.
  g.menu_stack.clear();
  g.input.mouse = {310, 78};
  g.cheat_clicks = 2;
  g.cheats_toggle(list);
  EXPECT_EQ(g.cheat_clicks, 3);
  g.menu_stack = {MenuState::Game};
  g.input.mouse = {0, 0};
  g.cheats_toggle(list);
  EXPECT_EQ(g.cheat_clicks, 3);
}

TEST(GameDraw, DebugOverlayShowsLastFrameCountsAndResolution) {
  test::HeadlessGame h;
  Game& g = h.game();
  h.frame();
  size_t without_overlay = g.sprites_drawn;
  size_t kept_without_overlay = g.sprites_kept;
  double covered_without_overlay = g.render_context.last_frame.covered;
  EXPECT_GT(covered_without_overlay, 0.5);  // the map and the HUD
  g.debug_overlay = true;
  g.settings.resolution = {1280, 720};
  // The overlay's lines in drawing order, from its first line on (the HUD draws before it).
  auto overlay_lines = [&]() -> std::vector<std::string> {
    const auto& all = h.texts().texts();
    auto first = std::find(all.begin(), all.end(), "RESET WITH F10 CLOSE WITH F1");
    return std::vector<std::string>(first, all.end());
  };
  h.texts().clear();
  h.frame();
  std::vector<std::string> t = overlay_lines();
  ASSERT_GE(t.size(), 9u);
  EXPECT_EQ(t[1], fmt::format("SPRITES: {} CULLED: {}", without_overlay, kept_without_overlay));
  EXPECT_EQ(t[8], "RESOLUTION 1280X720");
  EXPECT_EQ(t[9], fmt::format("PIXELS: {:.2f}X THE VIEW", covered_without_overlay));
  // The overlay's own glyphs count, and show in the next frame's line.
  EXPECT_GT(g.sprites_drawn, without_overlay);
  size_t with_overlay = g.sprites_drawn;
  size_t kept = g.sprites_kept;
  h.texts().clear();
  h.frame();
  t = overlay_lines();
  ASSERT_GE(t.size(), 2u);
  EXPECT_EQ(t[1], fmt::format("SPRITES: {} CULLED: {}", with_overlay, kept));
  // Profiler sections follow the fixed lines; off again, nothing is drawn.
  EXPECT_GT(t.size(), 10u);
  g.debug_overlay = false;
  h.texts().clear();
  h.frame();
  EXPECT_TRUE(overlay_lines().empty());
}

TEST(GameDraw, F1TogglesTheOverlayAndF10EmptiesTheProfiler) {
  test::HeadlessGame h;
  Game& g = h.game();
  h.frames(3);
  ASSERT_FALSE(g.profiler.totals.empty());
  auto press = [&](KeyCode code) {
    g.on_key_down(static_cast<uint32_t>(code), KeyMods{});
    g.on_key_up(static_cast<uint32_t>(code), KeyMods{});
  };
  press(KeyCode::F1);
  h.texts().clear();
  h.frame();
  EXPECT_TRUE(g.debug_overlay);
  EXPECT_TRUE(h.texts().drew("RESET WITH F10 CLOSE WITH F1"));
  press(KeyCode::F10);
  h.frame();
  // Emptied during the frame's interface pass: only the sections marked since are left.
  EXPECT_EQ(g.profiler.totals.count("Tick"), 0u);
  EXPECT_EQ(g.profiler.totals.count("Fake Tick"), 0u);
  press(KeyCode::F1);
  h.frame();
  EXPECT_FALSE(g.debug_overlay);
}

// --- input ---------------------------------------------------------------

TEST(GameInput, ButtonsAreSeenByOneFrameAndHeldStays) {
  test::HeadlessGame h;
  Game& g = h.game();
  g.render_context.window_size = {1920, 1080};
  g.on_mouse_motion(960, 540);
  EXPECT_EQ(g.input.mouse, (Vec2{320, 180}));
  g.on_mouse_down(0);
  g.on_mouse_down(2);
  g.on_mouse_down(1);  // the middle button does nothing
  g.on_mouse_wheel(0, 1);
  g.on_mouse_wheel(0, -1);
  EXPECT_TRUE(g.input.left_pressed);
  EXPECT_TRUE(g.input.right_pressed);
  EXPECT_EQ(g.input.wheel, -1);
  EXPECT_EQ(g.input.left_press_pos, (Vec2{320, 180}));
  h.frame();
  EXPECT_FALSE(g.input.left_pressed);
  EXPECT_FALSE(g.input.right_pressed);
  EXPECT_TRUE(g.input.left_held);
  EXPECT_EQ(g.input.wheel, 0);
  EXPECT_EQ(g.input.mouse_prev, (Vec2{320, 180}));
  g.on_mouse_up(0);
  EXPECT_TRUE(g.input.left_released);
  EXPECT_FALSE(g.input.left_held);
  g.on_mouse_wheel(0, 0.5f);
  EXPECT_EQ(g.input.wheel, 0);
  g.on_focus_lost();
  EXPECT_TRUE(g.input.unfocused);
  g.on_focus_gained();
  EXPECT_FALSE(g.input.unfocused);
}

// The left button's events of one frame in their order, as far as the flags
// tell them: a double click within a frame folds into one click.
TEST(GameInput, AFramesPressesAndReleasesInTheirOrder) {
  using E = event_handler_impl::ButtonEdge;
  struct Case {
    const char* what;
    bool held_before;
    std::string events;  // 'd' down, 'u' up
    std::vector<E> edges;
  };
  const std::vector<Case> cases = {
      {"nothing", false, "", {}},
      {"a press", false, "d", {E::Press}},
      {"a release", true, "u", {E::Release}},
      {"a click", false, "du", {E::Press, E::Release}},
      {"a double click", false, "dudu", {E::Press, E::Release}},
      {"a click, then down again", false, "dud", {E::Press, E::Release, E::Press}},
      {"let go and pressed again", true, "ud", {E::Release, E::Press}},
      {"let go, then a click", true, "udu", {E::Release, E::Press, E::Release}},
      {"let go, then a double click ending down", true, "udud", {E::Release, E::Press}},
  };
  for (const Case& c : cases) {
    test::HeadlessGame h;
    Game& g = h.game();
    if (c.held_before) {
      g.on_mouse_down(0);
      g.on_mouse_down(2);
      h.frame();
    }
    for (char e : std::string(c.events)) {
      if (e == 'd') {
        g.on_mouse_down(0);
        g.on_mouse_down(2);
      } else {
        g.on_mouse_up(0);
        g.on_mouse_up(2);
      }
    }
    const event_handler_impl::ButtonEdges left = event_handler_impl::left_edges(g.input);
    const event_handler_impl::ButtonEdges right = event_handler_impl::right_edges(g.input);
    EXPECT_EQ(std::vector<E>(left.begin(), left.end()), c.edges) << c.what;
    EXPECT_EQ(std::vector<E>(right.begin(), right.end()), c.edges) << c.what;
    // The order is the frame's own: the next frame starts afresh.
    h.frame();
    EXPECT_EQ(event_handler_impl::left_edges(g.input).count, 0u) << c.what;
  }
}

// A click does the same whether its press and release fall in two frames or
// land in one (a quick click, a touchpad tap, a slow frame).
TEST(GameInput, AClickWithinOneFrameDoesWhatItDoesOverTwo) {
  const EntityType house{EntityType::House};
  const EntityType knife = EntityType::tumkin(TumkinKind::KnifeTumkin);
  // The centre of a map cell in the view (the camera puts cell (0, 0) at (320, 180)).
  const auto cell = [](int32_t x, int32_t y) { return Vec2{328.0f + 16.0f * float(x), 188.0f + 16.0f * float(y)}; };
  const auto on_map = [=](test::HeadlessGame& h) {
    h.setup()
        .tutorial(false)
        .phase(GameState::Build)
        .stack({MenuState::Game})
        .gold(100)
        .relics({Relic::GoldTop})
        .build_menu({house, knife});
    h->camera = {0.0f, 0.0f};
    h->level.world = test::world_from_picture({".....", ".k...", ".....", ".....", "....."});
    h->level.hand = Hand::Empty{};
  };
  // What the map, the hand and the gold are after the clicks.
  const auto map_outcome = [](test::HeadlessGame& h) {
    std::string out = "hand " + std::to_string(h->level.hand.index()) + ", gold " + std::to_string(h->level.gold);
    for (int32_t y = 0; y < 5; ++y) {
      for (int32_t x = 0; x < 5; ++x) {
        if (const Entity* e = h->level.world.entity(x, y)) out += fmt::format(", {} on ({}, {})", e->ty.fmt_name(), x, y);
      }
    }
    return out;
  };
  const auto in_shop = [](test::HeadlessGame& h) {
    h.setup().tutorial(false).stack({MenuState::Game}).phase(GameState::ShopOpen).day(3).gold(100).build_menu({});
    h->phase_started = h.seconds();
    h->level.choices_upgrade = {ShopEntry{Upgrade::entity(EntityType(EntityType::Wheat)), 7, false}, std::nullopt,
                                std::nullopt, std::nullopt};
  };
  const auto shop_outcome = [](test::HeadlessGame& h) {
    return "gold " + std::to_string(h->level.gold) + ", kinds " + std::to_string(h->level.build_menu.size());
  };
  const auto stack_outcome = [](test::HeadlessGame& h) { return "screens " + std::to_string(h->menu_stack.size()); };
  struct Case {
    const char* what;
    std::function<void(test::HeadlessGame&)> setup;
    std::vector<Vec2> clicks;
    std::function<std::string(test::HeadlessGame&)> outcome;
    std::string expected;
  };
  const int32_t after_house = 100 - house.build_cost();
  const std::vector<Case> cases = {
      {"lifting a tumkin", on_map, {cell(1, 1)}, map_outcome, "hand 1, gold 100"},
      {"lifting it and laying it down", on_map, {cell(1, 1), cell(3, 2)}, map_outcome,
       "hand 0, gold 100, Tumkin on (3, 2)"},
      {"a click on grass lifts nothing", on_map, {cell(2, 2)}, map_outcome,
       "hand 0, gold 100, Tumkin on (1, 1)"},
      {"a kind from the build bar, built on the map", on_map, {{131.0f, 330.0f}, cell(2, 0)}, map_outcome,
       fmt::format("hand 2, gold {}, House on (2, 0), Tumkin on (1, 1)", after_house)},
      {"buying in the shop", in_shop, {{shop::offer_slot_x(4, 0, 0.0f), 80.0f + 32.0f + 9.0f}}, shop_outcome,
       "gold 93, kinds 1"},
      {"Resume on the pause menu",
       [](test::HeadlessGame& h) { h.setup().tutorial(false).stack({MenuState::Game, MenuState::PauseMenu}); },
       {{320.0f, 109.0f}}, stack_outcome, "screens 1"},
      {"a click on the master volume's track", [](test::HeadlessGame& h) { h.setup().stack({MenuState::Audio}); },
       {{380.0f, 109.0f}}, [](test::HeadlessGame& h) { return "volume " + std::to_string(h->settings.vol_master); },
       "volume 87"},
  };
  for (const Case& c : cases) {
    for (const bool one_frame : {false, true}) {
      SCOPED_TRACE(std::string(c.what) + (one_frame ? ", within one frame" : ", over two frames"));
      test::HeadlessGame h;
      c.setup(h);
      h.move_to({600.0f, 200.0f});
      h.frame();
      for (Vec2 at : c.clicks) {
        h.move_to(at);
        h.press_left();
        if (!one_frame) h.frame();
        h.release_left();
        h.frame();
        h.frame();
      }
      EXPECT_EQ(c.outcome(h), c.expected);
    }
  }
}

TEST(GameInput, ResizeSavesTheResolutionAtOnce) {
  test::HeadlessGame h;
  Game& g = h.game();
  g.on_resize(1280, 720);
  EXPECT_EQ(g.render_context.window_size, (IVec2{1280, 720}));
  std::string json = test::read_file(h.folder() / "settings.json");
  EXPECT_NE(json.find("1280"), std::string::npos);
  EXPECT_NE(json.find("720"), std::string::npos);
}

// A stop asked during the start-up read (SIGTERM, Ctrl+C, the window's close)
// is answered as soon as the read ends, before the window shows: a shown
// window and its first swaps cost time, and so does the atlas a worker is
// still clearing. That worker sees the stop too, ends early and is joined
// when the game object goes; the loop then quits before the first frame.
TEST(GameStartUp, AStopAskedDuringTheReadShowsNoWindowAndWaitsForNoAtlas) {
  TK_REQUIRE_DISPLAY();
  for (bool stop : {false, true}) {
    SCOPED_TRACE(stop ? "a stop" : "no stop");
    test::TempCwd cwd;
    test::prepare_run_folder(cwd.path(), {});
    GameConfig config;
    config.path_worker = WorkerMode::Synchronous;
    config.save_writer = WorkerMode::Synchronous;
    config.make_sound = [] { return recording_sound_context(std::make_shared<SoundRecord>()); };
    log::LogCapture capture;
    stop_check::reset();
    if (stop) stop_check::request();
    std::unique_ptr<Game> game = Game::create(config);
    ASSERT_TRUE(game->window.has_value());
    const bool shown = (SDL_GetWindowFlags(game->window->sdl_window()) & SDL_WINDOW_SHOWN) != 0;
    EXPECT_EQ(shown, !stop);
    const bool worker = !capture.contains("Making the atlas on the main thread");
    EXPECT_EQ(game->render_context.atlas_pending(), stop && worker);
    game.reset();
    stop_check::reset();  // process-wide: the next case and test start without it
    EXPECT_EQ(capture.contains("A stop was asked during the start-up: quitting before the window shows"), stop);
    EXPECT_EQ(capture.contains("The atlas worker saw the stop and ended early"), stop && worker);
  }
}

}  // namespace
}  // namespace tk
