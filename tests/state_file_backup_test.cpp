/*
 * Tests that file_backup::keep_aside renames a file to a timestamped backup name and returns that
 * name, or an empty optional when there is nothing to keep. The paths are relative, so a test sets
 * up its TempCwd before it touches a file. The last test replaces the rename step through a shared
 * hook and has to put it back.
 */
#include "state/file_backup.h"

#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <system_error>

#include <gtest/gtest.h>

#include "support/temp_dir.h"

namespace tk {
namespace {

namespace fs = std::filesystem;

// "<stem>_backup_YYYY-MM-DDTHH-MM-SS" then the suffix.
bool is_backup_name(const fs::path& p, const std::string& stem, const std::string& suffix) {
  // The length check fixes the width of the timestamp, not its digits: for "settings" and ".json"
  // it asks for 8 + 27 + 5 = 40 characters.
  std::string name = p.filename().string();
  return name.starts_with(stem + "_backup_") &&
         name.size() == stem.size() + std::string("_backup_2025-08-06T21-05-09").size() + suffix.size() &&
         name.ends_with(suffix);
}

TEST(FileBackup, WhatIsKeptAndUnderWhichName) {
  struct Case {
    const char* what;
    std::function<void()> make;  // prepares "settings.json"
    bool kept;
  };
  const Case cases[] = {
      {"no file", [] {}, false},
      {"an empty file", [] { test::write_file("settings.json", ""); }, false},
      {"a file", [] { test::write_file("settings.json", "{"); }, true},
      {"a folder in its place", [] { fs::create_directory("settings.json"); }, true},
      {"a dangling link", [] { fs::create_symlink("nowhere", "settings.json"); }, true},
  };
  for (const Case& c : cases) {
    test::TempCwd cwd;
    c.make();
    Result<std::optional<fs::path>> kept = file_backup::keep_aside("settings.json");
    ASSERT_TRUE(kept) << c.what << ": " << kept.error();
    EXPECT_EQ(kept.value().has_value(), c.kept) << c.what;
    if (!c.kept) continue;
    EXPECT_TRUE(is_backup_name(*kept.value(), "settings", ".json")) << c.what << ": " << kept.value()->string();
    // symlink_status looks at the link itself. Plain exists would follow the dangling link and
    // report it missing in both checks.
    EXPECT_FALSE(fs::exists(fs::symlink_status("settings.json"))) << c.what;
    EXPECT_TRUE(fs::exists(fs::symlink_status(*kept.value()))) << c.what;
  }
}

TEST(FileBackup, NeverReplacesAnEarlierBackup) {
  test::TempCwd cwd;
  for (const char* text : {"one", "two", "three"}) {
    test::write_file("level.dat", text);
    ASSERT_TRUE(file_backup::keep_aside("level.dat"));
  }
  std::set<std::string> kept;
  // Comparing contents reveals a lost backup whatever the names are. The three calls can fall
  // within one second, the resolution of the timestamp.
  for (const auto& e : fs::directory_iterator(".")) kept.insert(test::read_file(e.path()));
  EXPECT_EQ(kept, (std::set<std::string>{"one", "two", "three"}));
}

TEST(FileBackup, AFailedRenameNamesBothFilesAndLeavesTheFile) {
  test::TempCwd cwd;
  test::write_file("progress.dat", "x");
  file_backup::set_rename_for_tests(
      [](const fs::path&, const fs::path&) { return std::make_error_code(std::errc::read_only_file_system); });
  Result<std::optional<fs::path>> kept = file_backup::keep_aside("progress.dat");
  // Reset before the assertions, because a failing ASSERT returns at once and would leave the hook
  // set for later tests.
  file_backup::set_rename_for_tests(nullptr);
  ASSERT_FALSE(kept);
  EXPECT_TRUE(kept.error().starts_with("progress.dat could not be renamed to progress_backup_")) << kept.error();
  EXPECT_NE(kept.error().find("Read-only file system"), std::string::npos) << kept.error();
  EXPECT_EQ(test::read_file("progress.dat"), "x");
}

}  // namespace
}  // namespace tk
