#include "util/atomic_file.h"

#include <cerrno>
#include <filesystem>

#include <sys/wait.h>
#include <unistd.h>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "support/temp_dir.h"
#include "util/log.h"

namespace tk {
namespace {

namespace fs = std::filesystem;

TEST(AtomicFile, WritesReplacesAndLeavesNoTemporaryFile) {
  test::TempCwd cwd;
  EXPECT_EQ(atomic_file::write("a.dat", std::string_view("first")), std::nullopt);
  EXPECT_EQ(test::read_file("a.dat"), "first");
  EXPECT_EQ(atomic_file::write("a.dat", std::string_view("2")), std::nullopt);
  EXPECT_EQ(test::read_file("a.dat"), "2");
  size_t files = 0;
  for ([[maybe_unused]] const auto& e : fs::directory_iterator(".")) ++files;
  EXPECT_EQ(files, 1u);

  Result<std::vector<uint8_t>> back = atomic_file::read("a.dat");
  ASSERT_TRUE(back);
  EXPECT_EQ(back.value(), (std::vector<uint8_t>{'2'}));
}

TEST(AtomicFile, AFailedWriteKeepsTheOldFile) {
  test::TempCwd cwd;
  test::write_file("keep.dat", "old");
  // A folder in the way of the rename makes the write fail at its last step.
  fs::create_directory("dir.dat");
  test::write_file("dir.dat/x", "");
  std::optional<std::string> err = atomic_file::write("dir.dat", std::string_view("new"));
  ASSERT_TRUE(err.has_value());
  EXPECT_NE(err->find("os error"), std::string::npos) << *err;
  EXPECT_EQ(test::read_file("keep.dat"), "old");
  size_t files = 0;
  for ([[maybe_unused]] const auto& e : fs::directory_iterator(".")) ++files;
  EXPECT_EQ(files, 2u) << "no temporary file left behind";
  // A missing folder fails at the start.
  EXPECT_TRUE(atomic_file::write("no/such/folder/x.dat", std::string_view("x")).has_value());
}

std::vector<std::string> names_in(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(folder)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

TEST(AtomicFile, AFolderThatCannotBeSyncedIsAFailedSave) {
  test::TempCwd cwd;
  struct Case {
    int err;
    bool fails;
  };
  for (Case c : {Case{EIO, true}, Case{ENOSPC, true}, Case{EINVAL, false}}) {
    SCOPED_TRACE(c.err);
    static int injected;
    injected = c.err;
    atomic_file::testing::set_folder_sync([](int) {
      errno = injected;
      return -1;
    });
    std::optional<std::string> err = atomic_file::write("a.dat", std::string_view("new"));
    atomic_file::testing::set_folder_sync(nullptr);
    EXPECT_EQ(err.has_value(), c.fails);
    if (err) {
      EXPECT_NE(err->find("sync the folder"), std::string::npos) << *err;
    }
    EXPECT_EQ(test::read_file("a.dat"), "new");
    EXPECT_EQ(names_in("."), std::vector<std::string>{"a.dat"});
  }
}

TEST(AtomicFile, WritesThroughLinksToTheirTarget) {
  test::TempCwd cwd;
  fs::create_directories("real");
  test::write_file("real/settings.json", "old");
  fs::create_symlink("real/settings.json", "settings.json");
  fs::create_symlink("settings.json", "again.json");  // a link to a link
  fs::create_symlink("real/later.json", "dangling.json");

  EXPECT_EQ(atomic_file::write("settings.json", std::string_view("new")), std::nullopt);
  EXPECT_TRUE(fs::is_symlink("settings.json"));
  EXPECT_EQ(test::read_file("real/settings.json"), "new");

  EXPECT_EQ(atomic_file::write("again.json", std::string_view("newer")), std::nullopt);
  EXPECT_TRUE(fs::is_symlink("again.json"));
  EXPECT_TRUE(fs::is_symlink("settings.json"));
  EXPECT_EQ(test::read_file("real/settings.json"), "newer");

  // A link whose file is not there yet makes the file.
  EXPECT_EQ(atomic_file::write("dangling.json", std::string_view("made")), std::nullopt);
  EXPECT_TRUE(fs::is_symlink("dangling.json"));
  EXPECT_EQ(test::read_file("real/later.json"), "made");

  EXPECT_EQ(names_in("real"), (std::vector<std::string>{"later.json", "settings.json"}));
  EXPECT_EQ(names_in("."), (std::vector<std::string>{"again.json", "dangling.json", "real", "settings.json"}));
}

TEST(AtomicFile, StaleTemporaryFilesAreRemovedAndNothingElse) {
  test::TempCwd cwd;
  // A pid that is surely not running: a child that has already exited.
  pid_t dead = fork();
  if (dead == 0) _exit(0);
  ASSERT_GT(dead, 0);
  waitpid(dead, nullptr, 0);
  const std::string stale[] = {
      fmt::format(".settings.json.{}.0.tmp", dead),
      fmt::format(".level.dat.{}.17.tmp", dead),
      fmt::format(".a.b.{}.3.tmp", getpid()),  // this process, from before it wrote anything
  };
  const std::string kept[] = {
      ".settings.json.1.0.tmp",  // pid 1 is running
      fmt::format("settings.json.{}.0.tmp", dead),
      fmt::format(".settings.json.{}.x.tmp", dead),
      fmt::format(".settings.json.{}.0.tmp.bak", dead),
      fmt::format(".{}.0.tmp", dead),
      ".settings.json.0.0.tmp",
      "settings.json",
      "level.dat",
  };
  for (const std::string& name : stale) test::write_file(name, "x");
  for (const std::string& name : kept) test::write_file(name, "x");
  fs::create_directories(fmt::format(".folder.{}.0.tmp", dead));
  fs::create_directories("sub");
  test::write_file(fmt::format("sub/.settings.json.{}.0.tmp", dead), "x");
  fs::create_symlink("settings.json", fmt::format(".link.{}.0.tmp", dead));

  log::LogCapture capture;
  EXPECT_EQ(atomic_file::remove_stale_temporary_files("."), 3);
  for (const std::string& name : stale) {
    EXPECT_FALSE(fs::exists(name)) << name;
    EXPECT_TRUE(capture.contains("removed a temporary file an interrupted save left: ./" + name)) << name;
  }
  for (const std::string& name : kept) EXPECT_TRUE(fs::exists(name)) << name;
  EXPECT_TRUE(fs::is_directory(fmt::format(".folder.{}.0.tmp", dead)));
  EXPECT_TRUE(fs::exists(fmt::format("sub/.settings.json.{}.0.tmp", dead)));
  EXPECT_TRUE(fs::is_symlink(fmt::format(".link.{}.0.tmp", dead)));
}

TEST(AtomicFile, ReadErrorsAreTheSystemText) {
  test::TempCwd cwd;
  Result<std::vector<uint8_t>> missing = atomic_file::read("missing.dat");
  ASSERT_FALSE(missing);
  EXPECT_EQ(missing.error(), "No such file or directory (os error 2)");
  fs::create_directory("folder");
  EXPECT_FALSE(atomic_file::read("folder"));
  test::write_file("empty.dat", "");
  ASSERT_TRUE(atomic_file::read("empty.dat"));
  EXPECT_TRUE(atomic_file::read("empty.dat").value().empty());
}

}  // namespace
}  // namespace tk
