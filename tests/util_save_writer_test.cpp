#include "util/save_writer.h"

#include <chrono>
#include <csignal>
#include <filesystem>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "state/level.h"
#include "support/child_process.h"
#include "support/save_fixtures.h"
#include "support/temp_dir.h"
#include "util/log.h"

namespace tk {
namespace {

namespace fs = std::filesystem;

std::vector<uint8_t> bytes_of(const std::string& s) { return std::vector<uint8_t>(s.begin(), s.end()); }

TEST(SaveWriter, WritesInTheOrderSavesWereMadeAcrossFiles) {
  test::TempCwd cwd;
  log::LogCapture capture;
  {
    SaveWriter saves;
    // Writes into a missing folder fail, and their log lines show the order in
    // which the thread wrote (saves still queued may have been replaced by
    // later ones); the files that can be written end with the last content given.
    for (int i = 0; i < 300; ++i) {
      std::string name = i % 3 == 0 ? "a.dat" : i % 3 == 1 ? "b.dat" : "missing/c.dat";
      saves.write(name, bytes_of(name + std::to_string(i)), "save " + std::to_string(i));
    }
    saves.drain();
    EXPECT_EQ(saves.pending(), 0u);
    EXPECT_EQ(test::read_file("a.dat"), "a.dat297");
    EXPECT_EQ(test::read_file("b.dat"), "b.dat298");
  }
  std::vector<std::string> lines = capture.messages();
  ASSERT_FALSE(lines.empty());
  int last = -1;
  for (const std::string& line : lines) {
    ASSERT_TRUE(line.starts_with("Error saving save ")) << line;
    const int i = std::stoi(line.substr(std::string("Error saving save ").size()));
    EXPECT_EQ(i % 3, 2) << line;
    EXPECT_GT(i, last) << line;
    last = i;
  }
  EXPECT_EQ(last, 299) << "the last save of a file is never dropped";
}

// While the thread writes a large file, every save made meanwhile waits in the
// queue: a file saved again replaces its waiting save, and the files still
// land in the order of their latest saves.
TEST(SaveWriter, AQueuedSaveOfTheSameFileIsReplacedByTheNewerOne) {
  test::TempCwd cwd;
  log::LogCapture capture;
  {
    SaveWriter saves;
    saves.write("big.dat", std::vector<uint8_t>(64 << 20, 7), "big");
    for (int i = 0; i < 50; ++i) {
      saves.write("missing/c.dat", bytes_of("c"), "c " + std::to_string(i));
      saves.write("a.dat", bytes_of("a" + std::to_string(i)), "a");
      saves.write("missing/d.dat", bytes_of("d"), "d " + std::to_string(i));
    }
    // Saved again last of all: it now lands after d.
    saves.write("missing/c.dat", bytes_of("c"), "c 50");
    saves.drain();
  }
  EXPECT_EQ(test::read_file("a.dat"), "a49");
  const std::vector<std::string> lines = capture.messages();
  ASSERT_EQ(lines.size(), 2u) << "one write for each failing file";
  EXPECT_TRUE(lines[0].starts_with("Error saving d 49: ")) << lines[0];
  EXPECT_TRUE(lines[1].starts_with("Error saving c 50: ")) << lines[1];
}

TEST(SaveWriter, EndingTheWriterWritesEverythingQueued) {
  test::TempCwd cwd;
  const std::vector<uint8_t> big(1 << 20, 7);
  {
    SaveWriter saves;
    for (int i = 0; i < 20; ++i) saves.write("f" + std::to_string(i), big, "file");
    saves.write("last", bytes_of("done"), "file");
  }
  for (int i = 0; i < 20; ++i) EXPECT_EQ(fs::file_size("f" + std::to_string(i)), big.size()) << i;
  EXPECT_EQ(test::read_file("last"), "done");
}

TEST(SaveWriter, SynchronousWritesBeforeReturning) {
  test::TempCwd cwd;
  SaveWriter saves(WorkerMode::Synchronous);
  saves.write("s.json", bytes_of("{}"), "settings");
  EXPECT_EQ(test::read_file("s.json"), "{}");
  log::LogCapture capture;
  saves.write("missing/s.json", bytes_of("{}"), "settings");
  ASSERT_EQ(capture.messages().size(), 1u);
  EXPECT_TRUE(capture.messages()[0].starts_with("Error saving settings: ")) << capture.messages()[0];
}

TEST(SaveWriterDeathTest, AFatalErrorWaitsForTheSavesBeforeIt) {
  // The death test's child runs this body again from the start, so the folder
  // is one both find from the shared working folder, not a fresh temporary one.
  const fs::path dir = "save_writer_fatal";
  fs::remove_all(dir);
  fs::create_directories(dir);
  const std::vector<uint8_t> big(1 << 20, 7);
  EXPECT_EXIT(
      {
        SaveWriter saves;
        saves.drain_on_fatal_error();
        for (int i = 0; i < 20; ++i) saves.write(dir / ("f" + std::to_string(i)), big, "file");
        saves.write(dir / "last", bytes_of("done"), "file");
        TK_FATAL("failed after saving");
      },
      testing::ExitedWithCode(101), "failed after saving");
  for (int i = 0; i < 20; ++i) EXPECT_EQ(fs::file_size(dir / ("f" + std::to_string(i))), big.size()) << i;
  EXPECT_EQ(test::read_file(dir / "last"), "done");
  fs::remove_all(dir);
}

// Run only as the child of the test below: saves a growing level through a
// writer thread as fast as it can until it is killed.
TEST(SaveWriterChild, DISABLED_SavesLevelsUntilKilled) {
  Level level = test::rich_level();
  SaveWriter saves;
  level.save(saves, level::file_name);
  saves.drain();
  test::write_file("ready", "");
  for (uint32_t step = 0;; ++step) {
    level.gold = static_cast<int32_t>(step);
    level.enemies.push_back(level.enemies.front());  // the file grows with every save
    level.save(saves, level::file_name);
    if (saves.pending() > 8) saves.drain();
  }
}

TEST(SaveWriter, AKilledGameLeavesAWholeLevelFile) {
  for (int round = 0; round < 5; ++round) {
    SCOPED_TRACE(round);
    test::TempCwd cwd;
    test::ChildOptions options;
    options.program = fs::read_symlink("/proc/self/exe");
    options.args = {"--gtest_also_run_disabled_tests", "--gtest_filter=SaveWriterChild.DISABLED_SavesLevelsUntilKilled"};
    options.working_dir = cwd.path();
    options.stdout_file = cwd.path() / "stdout.txt";
    options.stderr_file = cwd.path() / "stderr.txt";
    test::ChildProcess child(options);
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!fs::exists(cwd.path() / "ready") && std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_TRUE(fs::exists(cwd.path() / "ready")) << test::read_file(cwd.path() / "stderr.txt");
    std::this_thread::sleep_for(std::chrono::milliseconds(3 + 7 * round));
    child.signal(SIGKILL);
    EXPECT_EQ(child.wait(std::chrono::seconds(10)), 128 + SIGKILL);
    Result<Level> saved = Level::read_file(cwd.path() / level::file_name);
    ASSERT_TRUE(saved) << saved.error();
    // One moment's level, whole: step s saved gold s with s + 1 enemies more.
    size_t added = saved.value().enemies.size() - test::rich_level().enemies.size();
    if (added > 0) {
      EXPECT_EQ(static_cast<size_t>(saved.value().gold) + 1, added);
    }
  }
}

}  // namespace
}  // namespace tk
