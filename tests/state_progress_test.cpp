/*
 * Checks the stored record of best days: its byte layout, how it loads, how a new day is saved and
 * what it unlocks. The file tests run inside a temporary game folder, because load() and
 * record_day() use paths relative to the current directory. Loading follows a fixed chain:
 * progress.dat, the demo's copy, the playtest's copy, then an empty record; a progress.dat that
 * exists but fails is first renamed aside. The captured log shows which steps ran and in what
 * order, so a LogCapture has to exist before the call it observes.
 */
#include "state/progress.h"

#include <filesystem>
#include <system_error>

#include <gtest/gtest.h>

#include "state/file_backup.h"
#include "support/temp_dir.h"
#include "util/log.h"

namespace tk {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

// The game runs in "<temp>/game", so the sibling editions' folders
// "../Tumkins Demo" and "../Tumkins Playtest" lie inside the test's own folder.
class ProgressFiles : public testing::Test {
 protected:
  // The sibling folders are not created here, so each test starts without a fallback file; a test
  // that writes into one relies on test::write_file to make the missing parent.
  void SetUp() override {
    fs::create_directory("game");
    fs::current_path("game");
  }
  // TearDown runs before the member cwd_ is destroyed, so the process has already left "game" when
  // TempCwd ends.
  void TearDown() override { fs::current_path(cwd_.path()); }

  // The string is built from a pair of iterators, so the zero bytes that fill much of an encoded
  // record do not cut it short.
  static void write_bytes(const fs::path& p, const Bytes& b) {
    test::write_file(p, std::string(b.begin(), b.end()));
  }

  test::TempCwd cwd_;
};

// Gives the three tables different entry counts (two, one and one), so a table that is dropped or
// swapped changes the result.
Progress sample() {
  Progress p;
  p.maps_day_survived = {{Biome::Forest, 8}, {Biome::Swamp, 3}};
  p.guilds_day_survived = {{Guild::Rogues, 8}};
  p.map_guilds_day_survived = {{{Biome::Forest, Guild::Rogues}, 8}};
  return p;
}

// Each table is a 64-bit little-endian count followed by its entries, and an entry is its 32-bit
// key codes followed by a 32-bit day. The pair table has two codes per key, so its entries take 12
// bytes and not 8.
TEST(Progress, EncodingLayoutAndSize) {
  Progress p;
  p.maps_day_survived = {{Biome::Desert, 15}};
  p.map_guilds_day_survived = {{{Biome::Steppe, Guild::Capitalists}, 7}};
  const Bytes expected = {
      1, 0, 0, 0, 0, 0, 0, 0, 3, 0, 0, 0, 15, 0, 0, 0,            // maps: Desert -> 15
      0, 0, 0, 0, 0, 0, 0, 0,                                     // guilds: none
      1, 0, 0, 0, 0, 0, 0, 0, 13, 0, 0, 0, 24, 0, 0, 0, 7, 0, 0, 0,  // (Steppe, Capitalists) -> 7
  };
  EXPECT_EQ(p.encode(), expected);
  // Three counts of 8 bytes, two biome entries, one guild entry and one pair: 24 + 16 + 8 + 12 =
  // 60 bytes.
  EXPECT_EQ(sample().encode().size(), 24u + 8 * 2 + 8 * 1 + 12 * 1);

  // Twenty-four zero bytes are three counts of zero, which is a valid empty record and not an
  // error.
  Result<Progress> empty = Progress::decode(Bytes(24, 0));
  ASSERT_TRUE(empty) << empty.error();
  EXPECT_EQ(empty.value(), Progress{});

  Result<Progress> back = Progress::decode(sample().encode());
  ASSERT_TRUE(back);
  EXPECT_EQ(back.value(), sample());
}

TEST(Progress, DecodeRejections) {
  struct Case {
    const char* what;
    Bytes bytes;
    const char* error;
  };
  // Three bytes are too few for the first count. Codes 14 and 25 are one past the last biome and
  // guild. The last case claims 2^63 - 1 entries with no bytes behind them, so the count has to be
  // refused before anything is sized or looped by it.
  const Case cases[] = {
      {"three bytes", {1, 2, 3}, "unexpected end of file"},
      {"unknown biome", {1, 0, 0, 0, 0, 0, 0, 0, 14, 0, 0, 0, 1, 0, 0, 0}, "unknown Biome code 14"},
      {"unknown guild",
       {0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 25, 0, 0, 0, 1, 0, 0, 0},
       "unknown Guild code 25"},
      {"count past the end", {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F}, "is more than the"},
  };
  for (const Case& c : cases) {
    Result<Progress> r = Progress::decode(c.bytes);
    ASSERT_FALSE(r) << c.what;
    EXPECT_NE(r.error().find(c.error), std::string::npos) << c.what << ": " << r.error();
  }
}

// A missing file is a normal first start: the system's reason is logged, but nothing is called
// corrupted and no backup is made. The reason's wording and number are those of Linux.
TEST_F(ProgressFiles, NoFileAnywhereLogsTheFallbacksAndGivesTheDefault) {
  log::LogCapture capture;
  EXPECT_EQ(Progress::load(), Progress{});
  const std::vector<std::string> expected = {
      "No such file or directory (os error 2)",
      "Failed to load progress.dat, trying fallback ../Tumkins Demo/progress.dat",
      "Failed to load ../Tumkins Demo/progress.dat, trying fallback ../Tumkins Playtest/progress.dat",
      "All progress file loading attempts failed. Returning default.",
  };
  EXPECT_EQ(capture.messages(), expected);
  EXPECT_FALSE(fs::exists("progress.dat")) << "the fallback is written only by the next save";
}

TEST_F(ProgressFiles, AGoodFileLoadsSilently) {
  write_bytes("progress.dat", sample().encode());
  log::LogCapture capture;
  EXPECT_EQ(Progress::load(), sample());
  EXPECT_TRUE(capture.messages().empty());
}

TEST_F(ProgressFiles, ACorruptFileIsBackedUpThenTheSiblingsAreTried) {
  write_bytes("progress.dat", {1, 2, 3});
  write_bytes("../Tumkins Playtest/progress.dat", sample().encode());
  log::LogCapture capture;
  EXPECT_EQ(Progress::load(), sample());

  // The backup's name holds the time of the call, so the test looks for the prefix in the folder
  // instead of predicting the name.
  std::vector<fs::path> backups;
  for (const auto& e : fs::directory_iterator(".")) {
    if (e.path().filename().string().starts_with("progress_backup_")) backups.push_back(e.path().filename());
  }
  ASSERT_EQ(backups.size(), 1u);
  std::string name = backups[0].string();
  // progress_backup_YYYY-MM-DDTHH-MM-SS.dat
  ASSERT_EQ(name.size(), std::string("progress_backup_2025-08-06T21-05-09.dat").size()) << name;
  EXPECT_TRUE(name.ends_with(".dat"));
  // The prefix "progress_backup_" has 16 characters and the date has 10, so the T stands at index
  // 26.
  EXPECT_EQ(name[26], 'T');
  EXPECT_EQ(test::read_file(name), std::string("\x01\x02\x03"));
  EXPECT_FALSE(fs::exists("progress.dat")) << "moved aside before the next save replaces it";

  // The backup is reported before the decode error. That error's text is taken from decode()
  // itself, so this test keeps passing if its wording changes.
  const std::vector<std::string> expected = {
      "PROGRESS FILE IS CORRUPTED. Backup saved as " + name + ", please contact us about this in the Discord",
      "progress.dat failed to decode: " + Progress::decode(std::vector<uint8_t>{1, 2, 3}).error(),
      "Failed to load progress.dat, trying fallback ../Tumkins Demo/progress.dat",
      "Failed to load ../Tumkins Demo/progress.dat, trying fallback ../Tumkins Playtest/progress.dat",
  };
  EXPECT_EQ(capture.messages(), expected);
}

TEST_F(ProgressFiles, TheDemoFileComesBeforeThePlaytestFile) {
  Progress demo;
  demo.maps_day_survived = {{Biome::Tundra, 2}};
  write_bytes("../Tumkins Demo/progress.dat", demo.encode());
  write_bytes("../Tumkins Playtest/progress.dat", sample().encode());
  log::LogCapture capture;
  EXPECT_EQ(Progress::load(), demo);
  // One message gives the reason progress.dat failed and one names the demo fallback; a third
  // would mean the playtest file was tried as well.
  EXPECT_EQ(capture.messages().size(), 2u);
}

// A file that cannot be read is not called corrupted: the system's reason is
// logged instead, and the file is still kept aside.
TEST_F(ProgressFiles, AnUnreadableFileIsKeptToo) {
  // A directory can be renamed like a file, so the backup step succeeds although reading fails.
  fs::create_directory("progress.dat");  // fails to read, for root too
  log::LogCapture capture;
  EXPECT_EQ(Progress::load(), Progress{});
  ASSERT_GE(capture.messages().size(), 3u);
  EXPECT_EQ(capture.messages()[0], "progress.dat cannot be read: Is a directory (os error 21)");
  EXPECT_TRUE(capture.messages()[1].starts_with("The unreadable progress.dat is kept as progress_backup_"))
      << capture.messages()[1];
  EXPECT_EQ(capture.messages()[2], "Failed to load progress.dat, trying fallback ../Tumkins Demo/progress.dat");
  EXPECT_FALSE(capture.contains("CORRUPTED"));
  EXPECT_FALSE(fs::exists("progress.dat"));
}

TEST_F(ProgressFiles, AFailedBackupIsLogged) {
  write_bytes("progress.dat", {9});
  // Makes the rename step fail without needing a read-only disk. Loading has to go on through the
  // fallbacks and leave progress.dat where it was.
  file_backup::set_rename_for_tests(
      [](const fs::path&, const fs::path&) { return std::make_error_code(std::errc::read_only_file_system); });
  log::LogCapture capture;
  EXPECT_EQ(Progress::load(), Progress{});
  // The replacement is shared by the whole process, so it is removed before the first ASSERT,
  // which could leave the test early and pass it on to later tests.
  file_backup::set_rename_for_tests(nullptr);
  ASSERT_FALSE(capture.messages().empty());
  EXPECT_TRUE(capture.messages()[0].starts_with("Failed to create backup: progress.dat could not be renamed to "))
      << capture.messages()[0];
  ASSERT_GE(capture.messages().size(), 2u);
  EXPECT_TRUE(capture.messages()[1].starts_with("progress.dat failed to decode: ")) << capture.messages()[1];
  EXPECT_TRUE(fs::exists("progress.dat"));
}

TEST_F(ProgressFiles, RecordDayRaisesTheThreeEntriesAndSaves) {
  Progress p;
  p.maps_day_survived = {{Biome::Forest, 8}};
  p.guilds_day_survived = {{Guild::Rogues, 2}};
  // Each entry keeps the larger day: Forest stays at 8, Rogues rises from 2 to 5, and the missing
  // pair is added with 5. The file is written within the same call.
  p.record_day(5, Biome::Forest, Guild::Rogues);
  EXPECT_EQ(p.maps_day_survived.at(Biome::Forest), 8u);
  EXPECT_EQ(p.guilds_day_survived.at(Guild::Rogues), 5u);
  EXPECT_EQ(p.map_guilds_day_survived.at({Biome::Forest, Guild::Rogues}), 5u);
  Result<Progress> saved = Progress::read_file("progress.dat");
  ASSERT_TRUE(saved) << saved.error();
  EXPECT_EQ(saved.value(), p);

  // Days compare as signed numbers; a day of 0 or less stores 0 when missing.
  p.record_day(-3, Biome::Swamp, Guild::Militia);
  EXPECT_EQ(p.maps_day_survived.at(Biome::Swamp), 0u);
  // Compared as unsigned, this value would beat every later day and the entry could not be raised
  // again; as -1 it loses to day 4.
  p.maps_day_survived[Biome::Desert] = 0xFFFFFFFFu;  // -1 as a signed day
  p.record_day(4, Biome::Desert, Guild::Militia);
  EXPECT_EQ(p.maps_day_survived.at(Biome::Desert), 4u);
}

TEST_F(ProgressFiles, AFailedSaveIsLoggedAndKeepsTheRecord) {
  // A non-empty directory under that name can neither be opened for writing nor replaced by a
  // file, so the save fails while the entry in memory stays raised.
  fs::create_directories("progress.dat/blocked");
  Progress p;
  log::LogCapture capture;
  p.record_day(3, Biome::Jungle, Guild::Weeds);
  EXPECT_EQ(p.maps_day_survived.at(Biome::Jungle), 3u);
  ASSERT_EQ(capture.messages().size(), 1u);
  EXPECT_TRUE(capture.messages()[0].starts_with("Error saving progress: ")) << capture.messages()[0];
}

TEST(Progress, UnlockQuestions) {
  Progress p;
  EXPECT_TRUE(p.biome_unlocked(Biome::Forest));
  EXPECT_FALSE(p.biome_unlocked(Biome::Swamp));
  EXPECT_FALSE(p.biome_unlocked(Biome::Caves));
  EXPECT_TRUE(p.guild_unlocked(Guild::Rogues));
  EXPECT_FALSE(p.guild_unlocked(Guild::Custom));
  EXPECT_TRUE(p.mode_unlocked(Mode::Campaign));
  EXPECT_FALSE(p.mode_unlocked(Mode::Daily));

  // Day 15 on Swamp is one short of opening Daily and day 16 reaches it, which pins the comparison
  // at its boundary.
  p.maps_day_survived[Biome::Swamp] = 15;
  EXPECT_FALSE(p.mode_unlocked(Mode::Daily));
  p.maps_day_survived[Biome::Swamp] = 16;
  EXPECT_TRUE(p.mode_unlocked(Mode::Daily));
  EXPECT_TRUE(p.biome_unlocked(Biome::Desert));
  EXPECT_TRUE(p.guild_unlocked(Guild::Militia));
  // Only the best days per biome count, not those per guild.
  p.guilds_day_survived[Guild::Rogues] = 99;
  EXPECT_FALSE(p.guild_unlocked(Guild::Rangers));
  // A biome without an entry counts as day 0, so a requirement of 0 is met by an empty record and
  // a requirement of 1 is not.
  EXPECT_TRUE(p.requirement_met(Requirement::survive_day(Biome::Islands, 0)));
  EXPECT_FALSE(p.requirement_met(Requirement::survive_day(Biome::Islands, 1)));
}

TEST(Progress, NewlyUnlockedOrder) {
  EXPECT_TRUE(Progress::newly_unlocked(sample(), sample()).empty());

  Progress old;
  Progress next;
  next.maps_day_survived[Biome::Forest] = 15;
  using U = Unlockable;
  const std::vector<Unlockable> forest = {
      {U::Biome, 0},   // Swamp
      {U::Guild, 5},   // Lumberjacks
      {U::Guild, 1},   // Rangers
  };
  // The newer record is the first argument. With the two swapped the list is empty, as something
  // open before and closed now is not reported.
  EXPECT_EQ(Progress::newly_unlocked(next, old), forest);
  EXPECT_TRUE(Progress::newly_unlocked(old, next).empty());

  // Everything reached: every biome but Caves and Islands, every guild but
  // Rogues (always open) and Custom, and the two locked modes, in menu order.
  Progress all;
  // Forest is missing from the expected biomes because the empty old record has it open already:
  // 14 biomes less Forest, Caves and Islands leave 11. Guilds leave 25 - 2 = 23.
  for (uint32_t b = 0; b < biome::count; ++b) all.maps_day_survived[*biome::from_code(b)] = 30;
  std::vector<Unlockable> list = Progress::newly_unlocked(all, old);
  std::vector<uint8_t> biomes, guilds, modes;
  for (const Unlockable& u : list) {
    (u.kind == U::Biome ? biomes : u.kind == U::Guild ? guilds : modes).push_back(u.id);
  }
  const std::vector<uint8_t> biome_order = {0, 3, 9, 2, 5, 6, 8, 13, 12, 11, 10};
  const std::vector<uint8_t> guild_order = {5, 1, 4, 2, 6, 7, 3, 8, 11, 9, 12, 15, 13, 10, 14, 19, 20, 22, 18, 21, 17, 23, 24};
  EXPECT_EQ(biomes, biome_order);
  EXPECT_EQ(guilds, guild_order);
  EXPECT_EQ(modes, (std::vector<uint8_t>{1, 2}));
  ASSERT_EQ(list.size(), biomes.size() + guilds.size() + modes.size());
  // Sorting the items by kind above loses how the kinds follow each other. These two positions
  // restore that check: index 10 is the last biome and index 34 the first mode.
  EXPECT_EQ(list[biomes.size() - 1].kind, U::Biome) << "biomes first, then guilds, then modes";
  EXPECT_EQ(list[biomes.size() + guilds.size()].kind, U::Mode);
}

}  // namespace
}  // namespace tk
