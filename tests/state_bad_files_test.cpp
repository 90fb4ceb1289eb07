// Level and progress files that hold few bytes but claim lists longer than the
// game ever makes: the reader refuses each at its count, before reserving
// anything for it, and the file is kept aside as any bad file is; the writer
// refuses the same lists, so the game never writes a file it would refuse.
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "state/level.h"
#include "state/progress.h"
#include "state/save_encoding.h"
#include "support/bad_counts.h"
#include "support/save_fixtures.h"
#include "support/temp_dir.h"
#include "util/log.h"

namespace tk {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;
namespace limit = save_encoding::limit;

void write_bytes(const fs::path& p, const Bytes& b) { test::write_file(p, std::string(b.begin(), b.end())); }

std::string over_limit_text(std::string_view what, size_t count, size_t limit) {
  return fmt::format("count {} of {} is more than the {} the game ever makes", count, what, limit);
}

struct LevelList {
  const char* what;  // the list's name in the file's error texts
  size_t limit;
  // Gives the level `n` entries in the list (distinct keys for a map).
  std::function<void(Level&, size_t)> fill;
  // The most entries a file can hold that every reader check takes: fewer
  // than the limit where the list's keys run out first.
  size_t most = SIZE_MAX;
};

std::vector<LevelList> level_lists() {
  const Entity rock = test::entity(EntityType(EntityType::Rock));
  return {
      {"world", limit::chunks,
       [](Level& l, size_t n) {
         l.world = World();
         for (size_t i = 0; i < n; ++i) l.world.insert_chunk({int32_t(i % 128), int32_t(i / 128)}, Chunk{});
       }},
      {"enemies", limit::enemies,
       [](Level& l, size_t n) { l.enemies.assign(n, test::enemy(EnemyType(EnemyType::Regular))); }},
      {"choices_upgrade", limit::offer_slots, [](Level& l, size_t n) { l.choices_upgrade.assign(n, std::nullopt); }},
      {"coming_chunks", limit::coming_chunks, [](Level& l, size_t n) { l.coming_chunks.assign(n, ComingChunk{}); }},
      {"held items", limit::held_items,
       [rock](Level& l, size_t n) { l.hand = HandMoving{std::vector<HeldItem>(n, HeldItem{rock, {1, 2}})}; }},
      // Past the keys a file can hold, slimes of generations none has (the
      // reader refuses the count before any of them).
      {"stats", limit::stats,
       [](Level& l, size_t n) {
         l.stats.clear();
         const std::vector<StatKey> keys = test::every_stat_key();
         for (size_t i = 0; i < n; ++i) {
           const StatKey past{StatKey::EntityType, EntityType::spawner(EnemyType::slime(uint32_t(100 + i)))};
           l.stats[i < keys.size() ? keys[i] : past] = 1;
         }
       },
       test::every_stat_key().size()},
      {"build_menu", limit::build_menu,
       [](Level& l, size_t n) { l.build_menu.assign(n, EntityType(EntityType::Wheat)); }},
      {"relics", limit::relics, [](Level& l, size_t n) { l.relics.assign(n, Relic::Dice); }},
      {"banished", limit::banished, [](Level& l, size_t n) { l.banished.assign(n, Upgrade::relic(Relic::Dice)); }},
      {"upgrade_sightings", limit::sightings,
       [](Level& l, size_t n) {
         l.upgrade_sightings.clear();
         for (size_t i = 0; i < n; ++i) l.upgrade_sightings[SightingKey{SlotMarker{Rarity::Uncommon, i}}] = 1;
       }},
  };
}

TEST(BadFiles, ALevelListLongerThanTheGameMakesIsRefusedAndKept) {
  for (const LevelList& c : level_lists()) {
    SCOPED_TRACE(c.what);
    test::TempCwd cwd;
    const Bytes bytes = test::level_with_count(c.fill, c.limit + 1);
    write_bytes(level::file_name, bytes);
    log::LogCapture capture;
    EXPECT_EQ(Level::load(level::file_name), Level::create());
    EXPECT_TRUE(capture.contains(over_limit_text(c.what, c.limit + 1, c.limit)));
    // Moved aside before the new level's first save could replace it.
    EXPECT_FALSE(fs::exists(level::file_name));
    std::optional<fs::path> backup = test::only_file_starting("level_backup_");
    ASSERT_TRUE(backup);
    EXPECT_TRUE(capture.contains("The unusable level.dat is kept as " + backup->filename().string()));
    EXPECT_EQ(test::read_file(*backup), std::string(bytes.begin(), bytes.end()));

    // A count at the limit passes it (and fails only on the bytes after it).
    Result<Level> at_limit = Level::decode(test::level_with_count(c.fill, c.limit));
    ASSERT_FALSE(at_limit);
    EXPECT_FALSE(at_limit.error().starts_with(over_limit_text(c.what, c.limit, c.limit))) << at_limit.error();
  }
}

// The files above hold a count and nothing after it, which the check of the
// count against the bytes left refuses as well. These hold every element, so
// only the list's limit stands between them and a run the game never made: a
// reader without the limits takes each of them whole.
TEST(BadFiles, AWholeLevelWithAListOverItsLimitIsRefusedAndKept) {
  struct Case {
    const char* what;
    size_t count;
    size_t limit;
    std::function<void(Level&)> fill;
  };
  const Case cases[] = {
      {"relics", 65, limit::relics,
       [](Level& l) {
         for (uint32_t i = 0; i < 65; ++i) l.relics.push_back(static_cast<Relic>(i));
       }},
      {"choices_upgrade", 17, limit::offer_slots,
       [](Level& l) {
         l.choices_upgrade.clear();
         for (uint32_t i = 0; i < 17; ++i) l.choices_upgrade.push_back(ShopEntry{Upgrade::relic(static_cast<Relic>(i)), 5});
       }},
      {"banished", 1'025, limit::banished,
       [](Level& l) {
         for (uint32_t i = 0; i < 1'025; ++i) l.banished.push_back(Upgrade::relic(static_cast<Relic>(i % 125)));
       }},
      {"world", 10'001, limit::chunks,
       [](Level& l) {
         l.world = World();
         for (int32_t i = 0; i < 10'001; ++i) l.world.insert_chunk({i % 128, i / 128}, Chunk{});
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    test::TempCwd cwd;
    Level level = Level::create();
    c.fill(level);
    const Bytes bytes = test::level_without_limits(level);
    Result<Level> unlimited = test::decode_without_limits(bytes);
    ASSERT_TRUE(unlimited) << unlimited.error();
    ASSERT_TRUE(unlimited.value() == level);

    write_bytes(level::file_name, bytes);
    log::LogCapture capture;
    EXPECT_EQ(Level::load(level::file_name), Level::create());
    EXPECT_TRUE(capture.contains(over_limit_text(c.what, c.count, c.limit)));
    EXPECT_FALSE(fs::exists(level::file_name));
    std::optional<fs::path> backup = test::only_file_starting("level_backup_");
    ASSERT_TRUE(backup);
    EXPECT_EQ(test::read_file(*backup), std::string(bytes.begin(), bytes.end()));
  }
}

// The largest of them, 10,001 empty chunks (1.3 MB), is refused at its count,
// before a chunk is read: a fault in its last chunk is never reached.
TEST(BadFiles, AWorldOverItsLimitIsRefusedBeforeItsChunks) {
  Level level = Level::create();
  level.world = World();
  for (int32_t i = 0; i < 10'001; ++i) level.world.insert_chunk({i % 128, i / 128}, Chunk{});
  Bytes bytes = test::level_without_limits(level);
  EXPECT_GT(bytes.size(), 1'300'000u);
  // The last chunk's first tile kind: its 25 grass tiles and 25 empty slots
  // (125 bytes) end where the fields after the world begin; a new level's
  // world is empty, so those fields are the rest of its file after the count.
  const size_t after_world = Level::create().encode().value().size() - 52 - 8;
  Bytes bad_tile = bytes;
  bad_tile[bytes.size() - after_world - 125] = 99;
  Result<Level> unlimited = test::decode_without_limits(bad_tile);
  ASSERT_FALSE(unlimited);
  EXPECT_TRUE(unlimited.error().starts_with("unknown tile kind code 99")) << unlimited.error();
  for (const Bytes& b : {bytes, bad_tile}) {
    Result<Level> read = Level::decode(b);
    ASSERT_FALSE(read);
    // At byte 52, where the world's count begins.
    EXPECT_EQ(read.error(), over_limit_text("world", 10'001, limit::chunks) + " (at byte 52)");
  }
}

TEST(BadFiles, TheWriterRefusesWhatTheReaderWouldRefuse) {
  for (const LevelList& c : level_lists()) {
    SCOPED_TRACE(c.what);
    test::TempCwd cwd;
    Level level;
    c.fill(level, c.limit + 1);
    ASSERT_FALSE(Level::create().write_file(level::file_name));
    const std::string before = test::read_file(level::file_name);
    std::optional<std::string> refused = level.write_file(level::file_name);
    if (c.most <= c.limit) {
      // The entries past the keys there are have keys outside their ranges:
      // brought into range, they meet keys the list holds and are left out,
      // and the rest is written.
      ASSERT_FALSE(refused) << *refused;
      Level most;
      c.fill(most, c.most);
      Result<Level> saved = Level::read_file(level::file_name);
      ASSERT_TRUE(saved) << saved.error();
      EXPECT_TRUE(saved.value() == most);
    } else {
      ASSERT_TRUE(refused);
      EXPECT_EQ(*refused,
                fmt::format("{} holds {}, more than the {} its reader accepts", c.what, c.limit + 1, c.limit));
      EXPECT_EQ(test::read_file(level::file_name), before) << "the last good save stays";
    }

    // At the limit the writer writes, and the reader takes what it wrote.
    c.fill(level, std::min(c.limit, c.most));
    Result<std::vector<uint8_t>> bytes = level.encode();
    ASSERT_TRUE(bytes) << bytes.error();
    Result<Level> back = Level::decode(bytes.value());
    ASSERT_TRUE(back) << back.error();
    EXPECT_TRUE(back.value() == level);
  }
}

// The progress maps cannot hold more entries than they have keys; a file can
// claim more. The game runs in "<temp>/game", so the sibling editions'
// fallbacks lie inside the test's own folder and do not exist.
TEST(BadFiles, AProgressMapLongerThanItsKeysIsRefusedAndKept) {
  struct Case {
    const char* what;
    size_t limit;
    std::function<void(Progress&, size_t)> fill;
  };
  const Case cases[] = {
      {"maps_day_survived", limit::progress_biomes,
       [](Progress& p, size_t n) {
         if (n > 0) p.maps_day_survived[Biome::Forest] = 3;
       }},
      {"guilds_day_survived", limit::progress_guilds,
       [](Progress& p, size_t n) {
         if (n > 0) p.guilds_day_survived[Guild::Rogues] = 3;
       }},
      {"map_guilds_day_survived", limit::progress_pairs,
       [](Progress& p, size_t n) {
         if (n > 0) p.map_guilds_day_survived[{Biome::Forest, Guild::Rogues}] = 3;
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    test::TempCwd cwd;
    fs::create_directory("game");
    fs::current_path("game");
    const Bytes bytes = test::progress_with_count(c.fill, c.limit + 1);
    write_bytes(progress::file_name, bytes);
    log::LogCapture capture;
    EXPECT_EQ(Progress::load(), Progress{});
    EXPECT_TRUE(capture.contains(over_limit_text(c.what, c.limit + 1, c.limit)));
    EXPECT_FALSE(fs::exists(progress::file_name));
    std::optional<fs::path> backup = test::only_file_starting("progress_backup_");
    ASSERT_TRUE(backup);
    EXPECT_TRUE(capture.contains("PROGRESS FILE IS CORRUPTED. Backup saved as " + backup->filename().string()));
    EXPECT_EQ(test::read_file(*backup), std::string(bytes.begin(), bytes.end()));

    Result<Progress> at_limit = Progress::decode(test::progress_with_count(c.fill, c.limit));
    ASSERT_FALSE(at_limit);
    EXPECT_FALSE(at_limit.error().starts_with(over_limit_text(c.what, c.limit, c.limit))) << at_limit.error();
    fs::current_path(cwd.path());
  }
}

// Counters whose range a rule relies on, at a value no run makes: a negative
// reroll price would pay the player, a negative day is read as a day four
// billion on, a best day past the last day a run reaches was never reached,
// relic slots past the last one sold let relics outgrow their list. Each file is refused at the field and kept; the last
// value a run can hold still loads.
TEST(BadFiles, ACounterNoRunHoldsIsRefusedAndKept) {
  struct Case {
    const char* what;
    const char* file;
    std::function<Bytes(bool past)> bytes;  // the file at the last good value, or one past it
    std::string log;
    const char* backup_prefix;
  };
  const auto level_with = [](std::function<void(Level&, bool)> edit) {
    return [edit](bool past) {
      Level l = Level::create();
      edit(l, past);
      return test::encode_unchecked(l);
    };
  };
  const auto progress_with = [](std::function<void(Progress&, uint32_t)> edit) {
    return [edit](bool past) {
      Progress p;
      edit(p, past ? uint32_t{level::max_day} + 1 : uint32_t{level::max_day});
      return test::encode_unchecked(p);
    };
  };
  const Case cases[] = {
      {"reroll_cost", level::file_name, level_with([](Level& l, bool past) { l.reroll_cost = past ? -1 : 0; }),
       "reroll_cost -1 is below 0 (at byte 32)", "level_backup_"},
      {"reroll_cost at the bottom", level::file_name,
       level_with([](Level& l, bool past) { l.reroll_cost = past ? INT32_MIN : 3; }),
       "reroll_cost -2147483648 is below 0 (at byte 32)", "level_backup_"},
      {"day_n", level::file_name, level_with([](Level& l, bool past) { l.day_n = past ? -1 : 0; }),
       "day_n -1 is below 0 (at byte 36)", "level_backup_"},
      // Slots are bought up to the twenty-second; past it relics could
      // outgrow their list, below 0 the slot on sale lies off the screen.
      {"relic_slots above", level::file_name,
       level_with([](Level& l, bool past) { l.relic_slots = past ? 23 : 22; }), "relic_slots 23 is above 22",
       "level_backup_"},
      {"relic_slots below", level::file_name, level_with([](Level& l, bool past) { l.relic_slots = past ? -1 : 0; }),
       "relic_slots -1 is below 0", "level_backup_"},
      {"relic_slots at the bottom", level::file_name,
       level_with([](Level& l, bool past) { l.relic_slots = past ? INT32_MIN : 6; }),
       "relic_slots -2147483648 is below 0", "level_backup_"},
      {"the progress snapshot of a level", level::file_name,
       level_with([](Level& l, bool past) {
         l.progress_snapshot.maps_day_survived[Biome::Forest] = past ? uint32_t{level::max_day} + 1 : level::max_day;
       }),
       "progress_snapshot/maps_day_survived day 1001 is above 1000", "level_backup_"},
      {"maps_day_survived", progress::file_name,
       progress_with([](Progress& p, uint32_t day) { p.maps_day_survived[Biome::Swamp] = day; }),
       "maps_day_survived day 1001 is above 1000 (at byte 12)", "progress_backup_"},
      {"guilds_day_survived", progress::file_name,
       progress_with([](Progress& p, uint32_t day) { p.guilds_day_survived[Guild::Rangers] = day > uint32_t{level::max_day} ? UINT32_MAX : day; }),
       "guilds_day_survived day 4294967295 is above 1000 (at byte 20)", "progress_backup_"},
      {"map_guilds_day_survived", progress::file_name,
       progress_with([](Progress& p, uint32_t day) { p.map_guilds_day_survived[{Biome::Desert, Guild::Wizards}] = day; }),
       "map_guilds_day_survived day 1001 is above 1000 (at byte 32)", "progress_backup_"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    test::TempCwd cwd;
    // The game runs in "<temp>/game": the progress file's fallbacks are not there.
    fs::create_directory("game");
    fs::current_path("game");
    const bool is_level = std::string_view(c.file) == level::file_name;
    const Bytes good = c.bytes(false);
    if (is_level) {
      Result<Level> read = Level::decode(good);
      ASSERT_TRUE(read) << read.error();
    } else {
      Result<Progress> read = Progress::decode(good);
      ASSERT_TRUE(read) << read.error();
    }

    const Bytes bytes = c.bytes(true);
    write_bytes(c.file, bytes);
    log::LogCapture capture;
    if (is_level) {
      EXPECT_EQ(Level::load(level::file_name), Level::create());
    } else {
      EXPECT_EQ(Progress::load(), Progress{});
    }
    EXPECT_TRUE(capture.contains(c.log));
    EXPECT_FALSE(fs::exists(c.file));
    std::optional<fs::path> backup = test::only_file_starting(c.backup_prefix);
    ASSERT_TRUE(backup);
    EXPECT_TRUE(capture.contains(backup->filename().string()));
    EXPECT_EQ(test::read_file(*backup), std::string(bytes.begin(), bytes.end()));
    fs::current_path(cwd.path());
  }
}

}  // namespace
}  // namespace tk
