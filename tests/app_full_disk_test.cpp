// The whole game on a full disk, in the layout a player has: its files and
// its log/ in one folder on a small disk that a filler takes to the brim.
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/game.h"
#include "core_ui/key.h"
#include "state/level.h"
#include "support/child_process.h"
#include "support/fake_log_clock.h"
#include "support/scoped_tmpfs.h"
#include "support/headless_game.h"
#include "support/temp_dir.h"
#include "ui/warning.h"
#include "util/log.h"

namespace tk {
namespace {

namespace fs = std::filesystem;

bool warns_disk_full(const Game& game, SavedFile saved) {
  return std::any_of(game.warnings.begin(), game.warnings.end(), [&](const Warning& w) {
    return w.kind == WarningKind::SaveFailed && w.saved == saved && w.reason == SaveFailReason::DiskFull;
  });
}

// Run only as the child of the test below, in the folder of a small disk.
TEST(FullDiskChild, DISABLED_PlaysOnAFullDisk) {
  // The game's folder is made on the small disk, and its log with it.
  ::setenv("TMPDIR", fs::current_path().c_str(), 1);
  test::HeadlessGame h;
  h.frames(2);
  test::FakeLogClock log_clock;
  ASSERT_EQ(test::ScopedTmpfs::fill_folder("."), "");
  // A minute of play: fullscreen toggled (the settings saved) and the level
  // saved four times a second, every save failing.
  for (int i = 0; i < 240; ++i) {
    h.tap_key(KeyCode::F11);
    h->level.save(h->saves, level::file_name);
    h.frame();
    h.advance_seconds(0.25);
    log_clock.seconds += 0.25;
    ASSERT_TRUE(warns_disk_full(h.game(), SavedFile::Settings)) << i;
    ASSERT_TRUE(warns_disk_full(h.game(), SavedFile::Run)) << i;
  }
  EXPECT_FALSE(fs::exists(level::file_name));

  // Room made, and a quiet minute: the next toggle's line is written afresh,
  // and the log file is tried again with it.
  test::ScopedTmpfs::make_room(".");
  static_assert(log::quiet_spell_seconds >= log::file_retry_seconds);
  log_clock.seconds += log::quiet_spell_seconds;
  h.advance_seconds(log::quiet_spell_seconds);
  h.tap_key(KeyCode::F11);  // the settings are saved
  h.frame();
  EXPECT_TRUE(fs::exists("settings.json"));
  h->level.gold = 4321;
  h->level.save(h->saves, level::file_name);
  h.frame();
  Result<Level> saved = Level::read_file(level::file_name);
  ASSERT_TRUE(saved) << saved.error();
  EXPECT_EQ(saved.value().gold, 4321);

  std::vector<fs::path> logs;
  for (const auto& e : fs::directory_iterator("log")) logs.push_back(e.path());
  ASSERT_EQ(logs.size(), 1u);
  const std::string text = test::read_file(logs[0]);
  std::smatch m;
  ASSERT_TRUE(std::regex_search(text, m,
                                std::regex(R"(\] (\d+) lines are missing from this file from \[\d+\.\d{3}\] on: it )"
                                           R"(could not be written \(No space left on device\)\n)")))
      << text;
  EXPECT_GT(std::stoi(m[1]), 10) << "a minute of failing saves";
  EXPECT_NE(text.find("] Applying settings\n", size_t(m.position(0))), std::string::npos) << "the lines go on after it:\n"
                                                                                         << text;
}

// The game's saves and its log fail together for a minute of play: the game
// goes on, telling the player each failed save, and once room is made a save
// succeeds and the log says how many lines it missed.
TEST(FullDisk, TheGameGoesOnAndItsLogLaterSaysWhatItMissed) {
  test::TempCwd cwd;
  test::ScopedTmpfs disk(cwd.path() / "disk", 1 << 20);
  if (!disk.error().empty()) GTEST_SKIP() << disk.error();
  test::ChildOptions options = test::test_binary_rerun(
      disk.path(), {"--gtest_also_run_disabled_tests", "--gtest_filter=FullDiskChild.DISABLED_PlaysOnAFullDisk"});
  options.stdout_file = cwd.path() / "stdout.txt";
  options.stderr_file = cwd.path() / "stderr.txt";
  int status = -1;
  {
    test::ChildProcess child(options);
    status = child.wait(std::chrono::minutes(4));
  }
  EXPECT_EQ(status, 0) << test::read_file(cwd.path() / "stdout.txt") << test::read_file(cwd.path() / "stderr.txt");
}

}  // namespace
}  // namespace tk
