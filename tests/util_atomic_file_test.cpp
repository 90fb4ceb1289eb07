#include "util/atomic_file.h"

#include <cerrno>
#include <filesystem>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "support/temp_dir.h"
#include "util/log.h"
#include "util/stop_check.h"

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
    // New bytes each time: a file that already holds them is not written.
    const std::string bytes = fmt::format("new {}", c.err);
    std::optional<std::string> err = atomic_file::write("a.dat", std::string_view(bytes));
    atomic_file::testing::set_folder_sync(nullptr);
    EXPECT_EQ(err.has_value(), c.fails);
    if (err) {
      EXPECT_NE(err->find("sync the folder"), std::string::npos) << *err;
    }
    EXPECT_EQ(test::read_file("a.dat"), bytes);
    EXPECT_EQ(names_in("."), std::vector<std::string>{"a.dat"});
  }
}

// Stands in for the folder's sync: counts the syncs, notes which folder each
// was of, and fails with `errno_to_give` while it is not 0.
struct FolderSyncs {
  static inline int errno_to_give = 0;
  static inline int count = 0;
  static inline std::vector<ino_t> folders;
  static int sync(int fd) {
    ++count;
    struct stat st {};
    folders.push_back(::fstat(fd, &st) == 0 ? st.st_ino : 0);
    if (errno_to_give == 0) return 0;
    errno = errno_to_give;
    return -1;
  }
};

std::optional<std::string> replace_refused(const fs::path&, std::span<const uint8_t>) {
  return "No space left on device (os error 28)";
}

// A save reported done is on disk. A save whose rename went through but whose
// folder could not be synced is a failed save, though the file holds its new
// bytes; saving them again finds them on disk, and must sync the folder before
// it reports them kept (and fail again when the sync fails again). After a
// save that went well, the same bytes again touch nothing, so a read-only
// folder cannot fail them. The file is the one a link points at, under any
// name: the sync owed is looked up by it and is of its folder, where the
// rename was, not the link's.
TEST(AtomicFile, AfterAFailedSaveTheSameBytesAreKeptOnlyOnceTheFolderIsSynced) {
  struct Step {
    const char* path;
    const char* bytes;
    int sync_errno;  // what the folder's sync gives, 0 when it works
    bool refuse;     // the write itself fails, before any rename
    bool fails;
    int syncs;
  };
  struct Case {
    const char* what;
    std::vector<Step> steps;
  };
  const Case cases[] = {
      {"the sync fails once",
       {{"a.dat", "new", EIO, false, true, 1},
        {"a.dat", "new", 0, false, false, 1},
        {"a.dat", "new", EIO, false, false, 0}}},
      {"the sync fails again, then works",
       {{"a.dat", "new", ENOSPC, false, true, 1},
        {"a.dat", "new", EIO, false, true, 1},
        {"a.dat", "new", 0, false, false, 1},
        {"a.dat", "new", EIO, false, false, 0}}},
      {"saves that went well owe no sync",
       {{"a.dat", "old", 0, false, false, 1}, {"a.dat", "old", EIO, false, false, 0}}},
      {"a file system that does not sync folders",
       {{"a.dat", "new", EINVAL, false, false, 1}, {"a.dat", "new", EIO, false, false, 0}}},
      {"a failed write, then the bytes on disk again",
       {{"a.dat", "old", 0, false, false, 1},
        {"a.dat", "new", 0, true, true, 0},
        {"a.dat", "old", EIO, false, true, 1},
        {"a.dat", "old", 0, false, false, 1}}},
      {"through a link, a failed save, then the bytes on disk again",
       {{"link.dat", "new", EIO, false, true, 1},
        {"link.dat", "new", EIO, false, true, 1},
        {"link.dat", "new", 0, false, false, 1},
        {"link.dat", "new", EIO, false, false, 0}}},
      {"the same file under another name",
       {{"link.dat", "new", EIO, false, true, 1},
        {"./real/a.dat", "new", EIO, false, true, 1},
        {"real/../real/a.dat", "new", 0, false, false, 1},
        {"link.dat", "new", EIO, false, false, 0}}},
      {"another file's failure owes this one nothing",
       {{"a.dat", "new", 0, false, false, 1},
        {"b.dat", "new", EIO, false, true, 1},
        {"a.dat", "new", EIO, false, false, 0},
        {"b.dat", "new", 0, false, false, 1}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    test::TempCwd cwd;
    fs::create_directory("real");
    fs::create_symlink("real/a.dat", "link.dat");
    atomic_file::testing::set_folder_sync(&FolderSyncs::sync);
    for (size_t i = 0; i < c.steps.size(); ++i) {
      const Step& step = c.steps[i];
      SCOPED_TRACE(fmt::format("step {}: {} \"{}\"", i + 1, step.path, step.bytes));
      FolderSyncs::errno_to_give = step.sync_errno;
      FolderSyncs::count = 0;
      FolderSyncs::folders.clear();
      const std::string_view bytes = step.bytes;
      std::optional<std::string> err =
          atomic_file::write(step.path, std::span(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()),
                             step.refuse ? &replace_refused : nullptr);
      EXPECT_EQ(err.has_value(), step.fails) << err.value_or("");
      if (err && !step.refuse) {
        EXPECT_NE(err->find("sync the folder"), std::string::npos) << *err;
      }
      EXPECT_EQ(FolderSyncs::count, step.syncs);
      if (!step.refuse) {
        EXPECT_EQ(test::read_file(step.path), step.bytes);
        struct stat folder {};
        ASSERT_EQ(::stat(fs::canonical(step.path).parent_path().c_str(), &folder), 0);
        for (ino_t synced : FolderSyncs::folders) EXPECT_EQ(synced, folder.st_ino) << "the folder synced";
      }
    }
    atomic_file::testing::set_folder_sync(nullptr);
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

// A file is written only when its bytes change. What counts is the file on
// disk: through a link, and never a pipe or a folder standing in its place.
TEST(AtomicFile, HoldsComparesTheBytesOnDisk) {
  test::TempCwd cwd;
  test::write_file("a.dat", "same");
  test::write_file("empty.dat", "");
  fs::create_directory("folder.dat");
  fs::create_symlink("a.dat", "link.dat");
  ASSERT_EQ(::mkfifo("pipe.dat", 0644), 0);
  struct Case {
    const char* path;
    std::string_view bytes;
    bool holds;
  };
  const Case cases[] = {
      {"a.dat", "same", true},
      {"a.dat", "sane", false},
      {"a.dat", "sam", false},
      {"a.dat", "same!", false},
      {"a.dat", "", false},
      {"empty.dat", "", true},
      {"empty.dat", "x", false},
      {"missing.dat", "", false},
      {"folder.dat", "", false},
      {"link.dat", "same", true},
      {"link.dat", "other", false},
      {"pipe.dat", "", false},
  };
  for (const Case& c : cases) {
    const std::span<const uint8_t> bytes(reinterpret_cast<const uint8_t*>(c.bytes.data()), c.bytes.size());
    EXPECT_EQ(atomic_file::holds(c.path, bytes), c.holds) << c.path << " against \"" << c.bytes << "\"";
  }
}

// The same bytes again leave the very file in place (a rename would give a
// new one); new bytes, or a file removed meanwhile, are written.
TEST(AtomicFile, WritingWhatTheFileHoldsLeavesItAsItIs) {
  test::TempCwd cwd;
  auto inode = [](const char* path) {
    struct stat st {};
    EXPECT_EQ(::stat(path, &st), 0) << path;
    return st.st_ino;
  };
  ASSERT_EQ(atomic_file::write("a.dat", std::string_view("same")), std::nullopt);
  const ino_t first = inode("a.dat");
  EXPECT_EQ(atomic_file::write("a.dat", std::string_view("same")), std::nullopt);
  EXPECT_EQ(inode("a.dat"), first) << "nothing written";
  EXPECT_EQ(atomic_file::write("a.dat", std::string_view("new")), std::nullopt);
  EXPECT_NE(inode("a.dat"), first);
  EXPECT_EQ(test::read_file("a.dat"), "new");
  fs::remove("a.dat");
  EXPECT_EQ(atomic_file::write("a.dat", std::string_view("new")), std::nullopt);
  EXPECT_EQ(test::read_file("a.dat"), "new");
  EXPECT_EQ(names_in("."), std::vector<std::string>{"a.dat"});
}

TEST(AtomicFile, StaleTemporaryFilesAreRemovedAndNothingElse) {
  test::TempCwd cwd;
  // A pid that is surely not running: a child that has already exited.
  pid_t dead = fork();
  if (dead == 0) _exit(0);
  ASSERT_GT(dead, 0);
  waitpid(dead, nullptr, 0);
  fs::create_directories("elsewhere");
  fs::create_symlink("elsewhere/mine.json", "controls.json");
  const std::string stale[] = {
      fmt::format(".settings.json.{}.0.tmp", dead),
      fmt::format(".level.dat.{}.17.tmp", dead),
      fmt::format(".level.dat.{}.3.tmp", getpid()),  // this process, from before it wrote anything
      // Beside the file a link points at, named after that file.
      fmt::format("elsewhere/.mine.json.{}.2.tmp", dead),
  };
  const std::string kept[] = {
      ".settings.json.1.0.tmp",  // pid 1 is running
      fmt::format("settings.json.{}.0.tmp", dead),
      fmt::format(".settings.json.{}.x.tmp", dead),
      fmt::format(".settings.json.{}.0.tmp.bak", dead),
      fmt::format(".settings.json.x.{}.0.tmp", dead),
      fmt::format(".{}.0.tmp", dead),
      ".settings.json.0.0.tmp",
      // Not one of the files the game writes, though named the same way.
      fmt::format(".notes.txt.{}.1.tmp", dead),
      ".notes.txt.4000001.1.tmp",
      fmt::format(".a.b.{}.3.tmp", getpid()),
      fmt::format(".controls.json.{}.1.tmp", dead),  // a link's own name is not what a write uses
      fmt::format("elsewhere/.settings.json.{}.0.tmp", dead),
      "settings.json",
      "level.dat",
  };
  for (const std::string& name : stale) test::write_file(name, "x");
  for (const std::string& name : kept) test::write_file(name, "x");
  fs::create_directories(fmt::format(".progress.dat.{}.0.tmp", dead));
  fs::create_directories("sub");
  test::write_file(fmt::format("sub/.settings.json.{}.0.tmp", dead), "x");
  fs::create_symlink("settings.json", fmt::format(".level_endturn.dat.{}.0.tmp", dead));

  constexpr std::string_view own[] = {"level.dat", "level_endturn.dat", "progress.dat", "settings.json",
                                      "controls.json"};
  log::LogCapture capture;
  EXPECT_EQ(atomic_file::remove_stale_temporary_files(".", own), 4);
  for (const std::string& name : stale) {
    EXPECT_FALSE(fs::exists(name)) << name;
    EXPECT_TRUE(capture.contains("removed a temporary file an interrupted save left: ")) << name;
  }
  EXPECT_TRUE(capture.contains(fmt::format("removed a temporary file an interrupted save left: ./.level.dat.{}.17.tmp", dead)));
  for (const std::string& name : kept) EXPECT_TRUE(fs::exists(name)) << name;
  EXPECT_TRUE(fs::is_directory(fmt::format(".progress.dat.{}.0.tmp", dead)));
  EXPECT_TRUE(fs::exists(fmt::format("sub/.settings.json.{}.0.tmp", dead)));
  EXPECT_TRUE(fs::is_symlink(fmt::format(".level_endturn.dat.{}.0.tmp", dead)));
}

// Only a regular file is read, and a size over the caller's limit is refused
// before anything is allocated: a named pipe would block the start, a sparse
// file of 64 GB would exhaust the memory. A file whose content outgrows the
// size its entry shows (a /proc file shows 0) is held to the limit all the
// same, by what the read gives.
TEST(AtomicFile, ReadTakesOnlyRegularFilesWithinTheLimit) {
  test::TempCwd cwd;
  ASSERT_EQ(mkfifo("pipe", 0644), 0);
  {
    int fd = ::open("huge", O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(ftruncate(fd, off_t{64} << 30), 0);
    ::close(fd);
  }
  test::write_file("ten", "0123456789");
  struct Case {
    const char* file;
    uint64_t limit;
    const char* error;  // null: read
  };
  const Case cases[] = {
      {"pipe", 1 << 20, "not a regular file (a named pipe)"},
      {"huge", 1 << 20, "larger than the 1048576 bytes allowed"},
      {"ten", 9, "larger than the 9 bytes allowed"},
      {"ten", 10, nullptr},
      {"/proc/self/status", 8, "larger than the 8 bytes allowed"},
      {"/proc/self/status", 1 << 20, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(fmt::format("{} within {}", c.file, c.limit));
    Result<std::vector<uint8_t>> read = atomic_file::read(c.file, c.limit);
    if (!c.error) {
      ASSERT_TRUE(read) << read.error();
      if (fs::path(c.file).is_absolute()) {
        // Its entry says 0 bytes: all of it is read, and it starts as such a file does.
        EXPECT_TRUE(std::string(read.value().begin(), read.value().end()).starts_with("Name:\t"));
      } else {
        EXPECT_EQ(read.value().size(), 10u);
      }
      continue;
    }
    ASSERT_FALSE(read);
    EXPECT_EQ(read.error(), c.error);
  }
  // The pipe is refused without waiting for a writer, also by the unlimited read.
  Result<std::vector<uint8_t>> pipe = atomic_file::read("pipe");
  ASSERT_FALSE(pipe);
  EXPECT_EQ(pipe.error(), "not a regular file (a named pipe)");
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

// Notes the bytes read after each block, and asks for a stop once
// `stop_after` are read (0: never).
struct Blocks {
  static inline std::vector<uint64_t> read;
  static inline uint64_t stop_after = 0;
  static void hook(const fs::path&, uint64_t bytes_read) {
    read.push_back(bytes_read);
    if (stop_after != 0 && bytes_read >= stop_after) stop_check::request();
  }
};

// A stop asked while a long read goes on ends it between two blocks: the
// start-up read of the largest save must not hold a SIGTERM or the window's
// close for the second it takes. The plain read reads on, and a file of one
// block is read whole whatever was asked.
TEST(AtomicFile, AStopEndsAReadBetweenItsBlocks) {
  constexpr uint64_t block = 65536;
  struct Case {
    const char* what;
    uint64_t size;
    bool stop_before;     // asked before the read begins
    uint64_t stop_after;  // asked by the hook once this many bytes are read
    bool stoppable;
    std::vector<uint64_t> blocks_read;
    bool read_whole;
  };
  const Case cases[] = {
      {"no stop", 3 * block + 5, false, 0, true, {block, 2 * block, 3 * block, 3 * block + 5}, true},
      {"a stop after the first block", 3 * block + 5, false, block, true, {block}, false},
      {"a stop after the third block", 3 * block + 5, false, 3 * block, true, {block, 2 * block, 3 * block}, false},
      {"a stop before the read", 3 * block + 5, true, 0, true, {block}, false},
      {"a stop after the first block, the plain read", 3 * block + 5, false, block, false,
       {block, 2 * block, 3 * block, 3 * block + 5}, true},
      {"a stop before the read of one block", 100, true, 0, true, {100}, true},
      {"a stop as the last block ends", 2 * block, false, 2 * block, true, {block, 2 * block}, true},
  };
  test::TempCwd cwd;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string content(c.size, '\0');
    for (size_t i = 0; i < content.size(); ++i) content[i] = char('a' + i % 26);
    test::write_file("big.dat", content);
    stop_check::reset();
    if (c.stop_before) stop_check::request();
    Blocks::read.clear();
    Blocks::stop_after = c.stop_after;
    atomic_file::testing::set_block_hook(&Blocks::hook);
    std::optional<Result<std::vector<uint8_t>>> read;
    if (c.stoppable) {
      read = atomic_file::read_unless_stopped("big.dat", 1 << 20);
    } else {
      read = atomic_file::read("big.dat", 1 << 20);
    }
    atomic_file::testing::set_block_hook(nullptr);
    stop_check::reset();  // process-wide: the next case and test start without it
    EXPECT_EQ(Blocks::read, c.blocks_read);
    ASSERT_EQ(read.has_value(), c.read_whole);
    if (read) {
      ASSERT_TRUE(*read) << read->error();
      EXPECT_EQ(std::string(read->value().begin(), read->value().end()), content);
    }
  }
  // Its errors are the plain read's.
  Result<std::vector<uint8_t>> too_large = *atomic_file::read_unless_stopped("big.dat", 9);
  ASSERT_FALSE(too_large);
  EXPECT_EQ(too_large.error(), "larger than the 9 bytes allowed");
  EXPECT_EQ(atomic_file::read_unless_stopped("missing.dat", 9)->error(), "No such file or directory (os error 2)");
}

// The largest saves are read into a buffer of their size, taken at once: a
// buffer grown by doubling copies all it holds at each step (128 MB in one go
// at 220 MB), with no stop looked for meanwhile. So once read, the buffer is
// exactly the size the file's entry gave, however many blocks it took; past
// the 64 MiB a size was once trusted up to, too.
TEST(AtomicFile, AReadOfAKnownSizeNeverGrowsItsBuffer) {
  test::TempCwd cwd;
  constexpr uint64_t block = 65536;
  for (uint64_t size : {uint64_t{0}, uint64_t{10}, 3 * block + 5, (uint64_t{64} << 20) + 3 * block + 5}) {
    SCOPED_TRACE(size);
    {
      int fd = ::open("big.dat", O_WRONLY | O_CREAT | O_TRUNC, 0644);
      ASSERT_GE(fd, 0);
      ASSERT_EQ(ftruncate(fd, off_t(size)), 0);  // sparse: read fast, zeros
      ::close(fd);
    }
    for (bool stoppable : {false, true}) {
      Result<std::vector<uint8_t>> read =
          stoppable ? *atomic_file::read_unless_stopped("big.dat", 256 << 20) : atomic_file::read("big.dat", 256 << 20);
      ASSERT_TRUE(read) << read.error();
      EXPECT_EQ(read.value().size(), size);
      EXPECT_EQ(read.value().capacity(), size) << (stoppable ? "read_unless_stopped" : "read");
    }
  }
}

}  // namespace
}  // namespace tk
