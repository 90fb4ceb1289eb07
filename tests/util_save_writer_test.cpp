#include "util/save_writer.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "state/level.h"
#include "support/child_process.h"
#include "support/fake_log_clock.h"
#include "support/save_fixtures.h"
#include "support/temp_dir.h"
#include "util/atomic_file.h"
#include "util/log.h"

namespace tk {
namespace {

namespace fs = std::filesystem;

std::vector<uint8_t> bytes_of(const std::string& s) { return std::vector<uint8_t>(s.begin(), s.end()); }

TEST(SaveWriter, WritesInTheOrderSavesWereMadeAcrossFiles) {
  test::TempCwd cwd;
  test::FakeLogClock clock;  // every failure in one second of the log's budget
  log::LogCapture capture;
  {
    SaveWriter saves;
    // Writes into a missing folder fail, and their log lines show the order in
    // which the thread wrote: each names its save, so none is folded into a
    // count, however many fail within a second.
    // No two saves in a row are of one file, so none gives way to a later
    // one; the files that can be written end with the last content given.
    for (int i = 0; i < 300; ++i) {
      std::string name = i % 3 == 0 ? "a.dat" : i % 3 == 1 ? "b.dat" : "missing/c.dat";
      saves.write(name, bytes_of(name + std::to_string(i)), "save " + std::to_string(i));
    }
    saves.drain();
    EXPECT_EQ(saves.pending(), 0u);
    EXPECT_EQ(test::read_file("a.dat"), "a.dat297");
    EXPECT_EQ(test::read_file("b.dat"), "b.dat298");
  }
  clock.seconds += 1.0;
  TK_LOG("the next second");  // would bring a count of failures left out
  std::vector<std::string> lines = capture.messages();
  ASSERT_EQ(lines.size(), 101u) << "every failed save is named, and nothing is counted";
  for (size_t k = 0; k < 100; ++k) {
    EXPECT_TRUE(lines[k].starts_with(fmt::format("Error saving save {}: ", 3 * k + 2))) << lines[k];
  }
}

// Sees the files from inside the writer: the folder sync that ends a write
// comes after its rename, so each call finds the files as the disk holds them
// after one more completed write. The first write waits there until `release`,
// so every save made meanwhile waits in the queue behind it.
class WritesSeen {
 public:
  explicit WritesSeen(std::vector<fs::path> files) : files_(std::move(files)) {
    current_ = this;
    atomic_file::testing::set_folder_sync(&WritesSeen::on_sync);
  }
  ~WritesSeen() {
    atomic_file::testing::set_folder_sync(nullptr);
    current_ = nullptr;
  }
  WritesSeen(const WritesSeen&) = delete;
  WritesSeen& operator=(const WritesSeen&) = delete;

  void wait_held() {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return !seen_.empty(); });
  }
  void release() {
    {
      std::lock_guard lock(mutex_);
      released_ = true;
    }
    changed_.notify_all();
  }
  // After each completed write, the files' contents joined by "/".
  std::vector<std::string> seen() const {
    std::lock_guard lock(mutex_);
    return seen_;
  }

 private:
  static int on_sync(int) {
    WritesSeen& self = *current_;
    std::string files;
    for (const fs::path& file : self.files_) files += (files.empty() ? "" : "/") + test::read_file(file);
    std::unique_lock lock(self.mutex_);
    self.seen_.push_back(files);
    self.changed_.notify_all();
    self.changed_.wait(lock, [&] { return self.released_; });
    return 0;
  }

  static inline WritesSeen* current_ = nullptr;
  std::vector<fs::path> files_;
  mutable std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<std::string> seen_;
  bool released_ = false;
};

// Queues the saves while the writer is held inside an earlier write, then lets
// it go; returns the files after each completed write, the held one first.
std::vector<std::string> writes_behind_a_held_one(const std::vector<fs::path>& files,
                                                  const std::vector<std::pair<fs::path, std::string>>& saves_made) {
  WritesSeen writes(files);
  {
    SaveWriter saves;
    saves.write("held.dat", bytes_of("held"), "held");
    writes.wait_held();
    for (const auto& [file, content] : saves_made) saves.write(file, bytes_of(content), file.string());
    writes.release();
    saves.drain();
  }
  return writes.seen();
}

// A crash may stop the writer after any write, so after every one the files
// together must be a moment the game went through, and no older one than the
// write before showed.
TEST(SaveWriter, EveryWriteLeavesTheFilesAtAMomentTheGameWentThrough) {
  test::TempCwd cwd;
  test::write_file("a.dat", "A0");
  test::write_file("b.dat", "B0");
  const std::vector<std::string> seen =
      writes_behind_a_held_one({"a.dat", "b.dat"}, {{"a.dat", "A1"}, {"b.dat", "B1"}, {"a.dat", "A2"}});
  const std::vector<std::string> moments = {"A0/B0", "A1/B0", "A1/B1", "A2/B1"};
  auto at = moments.begin();
  for (const std::string& files : seen) {
    at = std::find(at, moments.end(), files);
    ASSERT_NE(at, moments.end()) << files << " was never the game's state, or comes back from before, in "
                                  << testing::PrintToString(seen);
  }
  EXPECT_EQ(seen.back(), "A2/B1");
}

// A slider drag saves one file in every frame: while that save is the last one
// waiting, each newer one takes its place. Once a save of another file came
// after it, it keeps its turn and the next save of it queues anew.
TEST(SaveWriter, OnlyTheLastWaitingSaveIsReplacedByANewerSaveOfItsFile) {
  test::TempCwd cwd;
  test::write_file("s.json", "S0");
  test::write_file("a.dat", "A0");
  test::write_file("b.dat", "B0");
  std::vector<std::pair<fs::path, std::string>> saves_made;
  for (int i = 1; i <= 50; ++i) saves_made.push_back({"s.json", "S" + std::to_string(i)});
  saves_made.push_back({"a.dat", "A1"});
  for (int i = 51; i <= 60; ++i) saves_made.push_back({"s.json", "S" + std::to_string(i)});
  saves_made.push_back({"b.dat", "B1"});
  saves_made.push_back({"a.dat", "A2"});
  saves_made.push_back({"a.dat", "A3"});
  const std::vector<std::string> seen = writes_behind_a_held_one({"s.json", "a.dat", "b.dat"}, saves_made);
  const std::vector<std::string> expected = {
      "S0/A0/B0",   // the held write
      "S50/A0/B0",  // fifty saves of the drag, one write
      "S50/A1/B0",  //
      "S60/A1/B0",  // the drag's later saves after A1, not in place of S50
      "S60/A1/B1",  //
      "S60/A3/B1",  // A3 took the place of A2, last in the queue
  };
  EXPECT_EQ(seen, expected);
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

// Counts the writes a read-only folder refuses.
std::atomic<int> refused_writes{0};
std::optional<std::string> read_only_writes(const fs::path&, std::span<const uint8_t>) {
  ++refused_writes;
  return "Permission denied (os error 13)";
}

// A save of the bytes the file already holds writes nothing, so a read-only
// folder refuses nothing; the file is compared when the save's turn comes, so
// one removed or changed outside the game is written (and here refused) again.
TEST(SaveWriter, ASaveOfWhatTheFileHoldsWritesNothing) {
  for (WorkerMode mode : {WorkerMode::Synchronous, WorkerMode::Thread}) {
    SCOPED_TRACE(mode == WorkerMode::Thread ? "thread" : "synchronous");
    test::TempCwd cwd;
    test::write_file("settings.json", "{}");
    log::LogCapture capture;
    SaveWriter saves(mode);
    saves.set_file_writer_for_tests(read_only_writes);
    refused_writes = 0;
    struct Step {
      const char* what;
      std::function<void()> outside;  // done to the folder before the save
      std::string bytes;
      bool fails;
    };
    const Step steps[] = {
        {"unchanged", {}, "{}", false},
        {"changed", {}, "{ }", true},
        {"unchanged again", {}, "{}", false},
        {"removed outside the game", [] { fs::remove("settings.json"); }, "{}", true},
        {"put back outside the game", [] { test::write_file("settings.json", "{}"); }, "{}", false},
        {"changed outside the game", [] { test::write_file("settings.json", "{\"x\": 1}"); }, "{}", true},
    };
    int expected_writes = 0;
    for (const Step& step : steps) {
      SCOPED_TRACE(step.what);
      if (step.outside) step.outside();
      const uint64_t n = saves.write("settings.json", bytes_of(step.bytes), "settings");
      EXPECT_EQ(saves.wait(n).has_value(), step.fails);
      expected_writes += step.fails ? 1 : 0;
      EXPECT_EQ(refused_writes.load(), expected_writes);
      EXPECT_EQ(saves.take_failures().size(), step.fails ? 1u : 0u);
    }
    EXPECT_TRUE(capture.contains("Error saving settings: Permission denied (os error 13)"));
  }
}

// Stands in for the folder's sync: counts the syncs, and fails with EIO while told to.
std::atomic<int> folder_syncs{0};
std::atomic<bool> folder_sync_fails{false};
int counted_folder_sync(int) {
  ++folder_syncs;
  if (!folder_sync_fails) return 0;
  errno = EIO;
  return -1;
}

// A save reported done is on disk. A save whose rename went through but whose
// folder could not be synced failed, though the file holds its bytes; the
// same bytes saved again are reported done only once the folder is synced,
// and fail again while it cannot be. After that, the same bytes again touch
// nothing, so they cannot fail.
TEST(SaveWriter, AfterAFailedFolderSyncTheSameBytesAreDoneOnlyOnceItIsSynced) {
  for (WorkerMode mode : {WorkerMode::Synchronous, WorkerMode::Thread}) {
    SCOPED_TRACE(mode == WorkerMode::Thread ? "thread" : "synchronous");
    test::TempCwd cwd;
    log::LogCapture capture;
    SaveWriter saves(mode);
    atomic_file::testing::set_folder_sync(&counted_folder_sync);
    struct Step {
      const char* bytes;
      bool sync_fails;
      bool fails;
      int syncs;
    };
    const Step steps[] = {
        {"run 1", true, true, 1},    // renamed, not synced
        {"run 1", true, true, 1},    // the same bytes: the sync fails again
        {"run 1", false, false, 1},  // the same bytes: synced now
        {"run 1", true, false, 0},   // nothing owed: nothing to fail
        {"run 2", false, false, 1},
    };
    for (size_t i = 0; i < std::size(steps); ++i) {
      const Step& step = steps[i];
      SCOPED_TRACE(fmt::format("step {}", i + 1));
      folder_sync_fails = step.sync_fails;
      folder_syncs = 0;
      const uint64_t n = saves.write("level.dat", bytes_of(step.bytes), "level");
      const std::optional<SaveFailure> failure = saves.wait(n);
      EXPECT_EQ(failure.has_value(), step.fails);
      if (failure) {
        EXPECT_EQ(failure->error, "cannot sync the folder: Input/output error (os error 5)");
      }
      EXPECT_EQ(saves.take_failures().size(), step.fails ? 1u : 0u) << "shown on screen";
      EXPECT_EQ(folder_syncs.load(), step.syncs);
      EXPECT_EQ(test::read_file("level.dat"), step.bytes);
    }
    atomic_file::testing::set_folder_sync(nullptr);
  }
}

// Stands in for the disk in the tests below: "full.dat" cannot be written.
std::optional<std::string> disk_full_for_one_file(const fs::path& path, std::span<const uint8_t> bytes) {
  if (path.filename() == "full.dat") return "No space left on device (os error 28)";
  return atomic_file::write(path, bytes);
}

// The disk above, with a save of "hold.dat" that waits while `hold_gate` is
// locked: the writer thread holds it, and the saves after it wait in the queue.
std::mutex hold_gate;
std::optional<std::string> held_then_disk_full(const fs::path& path, std::span<const uint8_t> bytes) {
  if (path == "hold.dat") {
    hold_gate.lock();
    hold_gate.unlock();
  }
  return disk_full_for_one_file(path, bytes);
}

// The error of a wait's failure record; empty for a save that went well.
std::string error_of(const std::optional<SaveFailure>& failure) { return failure ? failure->error : ""; }

// A caller that waits learns how its own save went; every failure, and every
// save refused before the writer, is kept for the game to show.
TEST(SaveWriter, AWaitGivesTheSavesResultAndFailuresAreKeptToShow) {
  for (WorkerMode mode : {WorkerMode::Synchronous, WorkerMode::Thread}) {
    SCOPED_TRACE(mode == WorkerMode::Thread ? "thread" : "synchronous");
    test::TempCwd cwd;
    log::LogCapture capture;
    SaveWriter saves(mode);
    saves.set_file_writer_for_tests(disk_full_for_one_file);
    const uint64_t good = saves.write("good.dat", bytes_of("kept"), "level");
    const uint64_t full = saves.write("full.dat", bytes_of("lost"), "level");
    EXPECT_EQ(saves.wait(good), std::nullopt);
    EXPECT_EQ(error_of(saves.wait(full)), "No space left on device (os error 28)");
    EXPECT_EQ(test::read_file("good.dat"), "kept");
    EXPECT_FALSE(fs::exists("full.dat"));
    saves.refuse("level.dat", "level", "relics holds 65, more than the 64 its reader accepts");
    EXPECT_TRUE(capture.contains("Error saving level: No space left on device (os error 28)"));
    EXPECT_TRUE(capture.contains("Error saving level: relics holds 65, more than the 64 its reader accepts"));

    std::vector<SaveFailure> failures = saves.take_failures();
    ASSERT_EQ(failures.size(), 2u);
    EXPECT_EQ(failures[0].path, "full.dat");
    EXPECT_EQ(failures[0].what, "level");
    EXPECT_FALSE(failures[0].refused);
    EXPECT_EQ(failures[1].path, "level.dat");
    EXPECT_TRUE(failures[1].refused);
    EXPECT_TRUE(saves.take_failures().empty()) << "each failure is given once";
    EXPECT_EQ(error_of(saves.wait(full)), "No space left on device (os error 28)") << "the result outlives the taking";
  }
}

// A save that a later save of the same file replaced in the queue was never
// written on its own: its result is that of the save that took its place.
TEST(SaveWriter, AReplacedSaveSharesTheResultOfTheSaveThatReplacedIt) {
  test::TempCwd cwd;
  SaveWriter saves;
  // Holds the thread on a first save so the next two wait in the queue.
  hold_gate.lock();
  saves.set_file_writer_for_tests(held_then_disk_full);
  saves.write("hold.dat", bytes_of("h"), "hold");
  const uint64_t first = saves.write("full.dat", bytes_of("1"), "level");
  const uint64_t second = saves.write("full.dat", bytes_of("2"), "level");
  EXPECT_NE(first, second);
  hold_gate.unlock();
  EXPECT_EQ(error_of(saves.wait(first)), "No space left on device (os error 28)");
  EXPECT_EQ(error_of(saves.wait(second)), "No space left on device (os error 28)");
  EXPECT_EQ(saves.take_failures().size(), 1u) << "the two saves were one write";
}

// A caller that waits for its save learns how it went however many other
// saves failed before it asked, also when a later save of its file took its
// place in the queue.
TEST(SaveWriter, AnAwaitedSavesResultIsKeptUntilItsWaitAsks) {
  for (WorkerMode mode : {WorkerMode::Synchronous, WorkerMode::Thread}) {
    SCOPED_TRACE(mode == WorkerMode::Thread ? "thread" : "synchronous");
    test::TempCwd cwd;
    log::LogCapture capture;
    SaveWriter saves(mode);
    saves.set_file_writer_for_tests(held_then_disk_full);
    // The thread holds a first save, so the next ones wait in the queue.
    if (mode == WorkerMode::Thread) hold_gate.lock();
    saves.write("hold.dat", bytes_of("h"), "hold");
    const uint64_t full = saves.write_awaited("full.dat", bytes_of("1"), "level");
    saves.write("full.dat", bytes_of("2"), "level");  // takes the awaited save's place in the queue
    const uint64_t good = saves.write_awaited("good.dat", bytes_of("kept"), "level");
    for (size_t i = 0; i <= SaveWriter::kept_failures; ++i) {
      saves.write("missing/" + std::to_string(i), bytes_of("x"), std::to_string(i));
    }
    if (mode == WorkerMode::Thread) hold_gate.unlock();
    saves.drain();
    EXPECT_EQ(saves.take_failures().size(), SaveWriter::kept_failures);
    EXPECT_EQ(error_of(saves.wait(full)), "No space left on device (os error 28)");
    EXPECT_EQ(saves.wait(good), std::nullopt);
  }
}

std::optional<std::string> read_only_folder(const fs::path&) { return "Permission denied (os error 13)"; }

// A save or a removal that its caller waits for gives that caller the whole
// failure record, and only that caller: the failures to show leave it out, so
// it is never told twice. A removal lands in its place in the queue, after
// the saves queued before it; a file already missing is no failure.
TEST(SaveWriter, AnAwaitedSaveOrRemovalGivesItsFailureRecordToItsWaitAlone) {
  for (WorkerMode mode : {WorkerMode::Synchronous, WorkerMode::Thread}) {
    SCOPED_TRACE(mode == WorkerMode::Thread ? "thread" : "synchronous");
    test::TempCwd cwd;
    log::LogCapture capture;
    SaveWriter saves(mode);
    saves.set_file_writer_for_tests(held_then_disk_full);
    if (mode == WorkerMode::Thread) hold_gate.lock();
    saves.write("hold.dat", bytes_of("h"), "hold");
    saves.write("lost.dat", bytes_of("run"), "level");
    saves.write("other.dat", bytes_of("o"), "progress");  // keeps the removal from replacing the save
    const uint64_t removed = saves.remove_awaited("lost.dat", "level");
    const uint64_t missing = saves.remove_awaited("never.dat", "level");
    const uint64_t full = saves.write_awaited("full.dat", bytes_of("1"), "level");
    if (mode == WorkerMode::Thread) hold_gate.unlock();
    EXPECT_EQ(saves.wait(removed), std::nullopt);
    EXPECT_FALSE(fs::exists("lost.dat")) << "the save queued before the removal landed first";
    EXPECT_EQ(test::read_file("other.dat"), "o");
    EXPECT_EQ(saves.wait(missing), std::nullopt) << "a file already gone is what the caller wanted";
    const std::optional<SaveFailure> full_failure = saves.wait(full);
    ASSERT_TRUE(full_failure.has_value());
    EXPECT_EQ(full_failure->path, "full.dat");
    EXPECT_EQ(full_failure->what, "level");
    EXPECT_EQ(full_failure->error, "No space left on device (os error 28)");
    EXPECT_FALSE(full_failure->removal);

    saves.write("kept.dat", bytes_of("k"), "level");
    saves.drain();  // a removal queued behind it would take its place
    saves.set_file_remover_for_tests(read_only_folder);
    const std::optional<SaveFailure> stayed = saves.wait(saves.remove_awaited("kept.dat", "level"));
    ASSERT_TRUE(stayed.has_value());
    EXPECT_EQ(stayed->path, "kept.dat");
    EXPECT_EQ(stayed->error, "Permission denied (os error 13)");
    EXPECT_TRUE(stayed->removal);
    EXPECT_FALSE(stayed->refused);
    EXPECT_EQ(test::read_file("kept.dat"), "k");
    EXPECT_TRUE(capture.contains("Error removing level: Permission denied (os error 13)"));
    EXPECT_TRUE(capture.contains("Error saving level: No space left on device (os error 28)"));
    EXPECT_TRUE(saves.take_failures().empty()) << "the waiters tell their own failures";
  }
}

TEST(SaveWriter, KeepsOnlyTheNewestFailuresWhenNobodyTakesThem) {
  test::TempCwd cwd;
  SaveWriter saves(WorkerMode::Synchronous);
  log::LogCapture capture;
  for (size_t i = 0; i < SaveWriter::kept_failures + 10; ++i) {
    saves.write("missing/" + std::to_string(i), bytes_of("x"), std::to_string(i));
  }
  std::vector<SaveFailure> failures = saves.take_failures();
  ASSERT_EQ(failures.size(), SaveWriter::kept_failures);
  EXPECT_EQ(failures.front().what, "10");
  EXPECT_EQ(failures.back().what, std::to_string(SaveWriter::kept_failures + 9));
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
  // The parent waits on the FIFO "ready" for this byte.
  const int ready = ::open("ready", O_WRONLY | O_NONBLOCK);
  ASSERT_GE(ready, 0);
  ASSERT_EQ(::write(ready, "r", 1), 1);
  ::close(ready);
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
    const test::ChildOptions options = test::test_binary_rerun(
        cwd.path(), {"--gtest_also_run_disabled_tests", "--gtest_filter=SaveWriterChild.DISABLED_SavesLevelsUntilKilled"});
    // The child says it is saving with a byte through a FIFO: the wait ends
    // then, or when the child ends first, however long a busy machine takes
    // to start it; the guard only ends a hung child's test.
    const fs::path fifo = cwd.path() / "ready";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0) << std::strerror(errno);
    const int ready = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(ready, 0) << std::strerror(errno);
    test::ChildProcess child(options);
    const bool saving = child.wait_readable(ready, std::chrono::minutes(4));
    ::close(ready);
    ASSERT_TRUE(saving) << "the child never said it was saving; its output:\n"
                        << test::read_file(cwd.path() / "stdout.txt") << test::read_file(cwd.path() / "stderr.txt");
    // Killed at a different moment of its saves each round.
    std::this_thread::sleep_for(std::chrono::milliseconds(3 + 7 * round));
    child.signal(SIGKILL);
    EXPECT_EQ(child.wait(std::chrono::minutes(4)), 128 + SIGKILL);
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
