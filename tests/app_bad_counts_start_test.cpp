// A start with a save file that claims far more entries than the game makes
// (the cases that once ran out of memory or froze the game), or holds a few
// more than it makes, or a counter edited to a value no run holds: the file is
// refused where it goes wrong, kept aside, and the game opens on its splash
// screen with a new run.
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/game.h"
#include "state/save_encoding.h"
#include "support/bad_counts.h"
#include "support/headless_game.h"
#include "util/log.h"
#include "util/stop_check.h"

namespace tk {
namespace {

namespace fs = std::filesystem;

TEST(GameStartUp, ASaveFileClaimingTooManyEntriesIsKeptAsideAndTheGameStarts) {
  struct Case {
    const char* what;
    const char* file;
    std::vector<uint8_t> bytes;
    const char* log;
    const char* backup_prefix;
  };
  const Case cases[] = {
      {"1.9 million chunks", level::file_name,
       test::level_with_count([](Level& l, size_t n) { l.world = n ? World::make(Chunk{}) : World(); }, 1'900'000),
       "count 1900000 of world is more than the 10000 the game ever makes", "level_backup_"},
      {"300,000 shop slots", level::file_name,
       test::level_with_count([](Level& l, size_t n) { l.choices_upgrade.assign(n, std::nullopt); }, 300'000),
       "count 300000 of choices_upgrade is more than the 16 the game ever makes", "level_backup_"},
      {"a million relics", level::file_name,
       test::level_with_count([](Level& l, size_t n) { l.relics.assign(n, Relic::Dice); }, 1'000'000),
       "count 1000000 of relics is more than the 64 the game ever makes", "level_backup_"},
      // Whole files a reader without the limits would take: only the limit refuses them.
      {"10,001 empty chunks, each present", level::file_name,
       test::level_without_limits([] {
         Level l = Level::create();
         for (int32_t i = 0; i < 10'001; ++i) l.world.insert_chunk({i % 128, i / 128}, Chunk{});
         return l;
       }()),
       "count 10001 of world is more than the 10000 the game ever makes", "level_backup_"},
      {"65 relics, each present", level::file_name,
       test::level_without_limits([] {
         Level l = Level::create();
         for (uint32_t i = 0; i < 65; ++i) l.relics.push_back(static_cast<Relic>(i));
         return l;
       }()),
       "count 65 of relics is more than the 64 the game ever makes", "level_backup_"},
      {"a million biomes", progress::file_name,
       test::progress_with_count(
           [](Progress& p, size_t n) {
             if (n > 0) p.maps_day_survived[Biome::Forest] = 1;
           },
           1'000'000),
       "count 1000000 of maps_day_survived is more than the 14 the game ever makes", "progress_backup_"},
      {"a reroll price below 0", level::file_name,
       [] {
         Level l = Level::create();
         l.reroll_cost = INT32_MIN;
         return test::encode_unchecked(l);
       }(),
       "reroll_cost -2147483648 is below 0", "level_backup_"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    log::LogCapture capture;
    test::HeadlessOptions options;
    options.real_start = true;
    options.files[c.file] = std::string(c.bytes.begin(), c.bytes.end());
    test::HeadlessGame h(options);
    EXPECT_TRUE(capture.contains(c.log));
    EXPECT_FALSE(h->level.loaded);
    EXPECT_EQ(h->menu_stack, std::vector<MenuState>{MenuState::SplashScreen});
    std::vector<fs::path> backups;
    for (const auto& e : fs::directory_iterator(h.folder())) {
      if (e.path().filename().string().starts_with(c.backup_prefix)) backups.push_back(e.path());
    }
    ASSERT_EQ(backups.size(), 1u);
    EXPECT_TRUE(capture.contains(backups[0].filename().string()));
    EXPECT_EQ(test::read_file(backups[0]), std::string(c.bytes.begin(), c.bytes.end()));
    h.frames(3);
  }
}


// A stop asked while the start-up read goes on (SIGTERM, Ctrl+C) ends the
// read: the file is no worse for it, so it is neither kept aside nor loaded
// nor saved over; the game object is still built, and the platform's loop
// then quits before the first frame. A file whose fault comes before any
// list is refused all the same, as the stop is looked for between records.
TEST(GameStartUp, AStopAskedDuringTheReadLeavesTheSaveAsItIs) {
  auto with_chunks = [](int32_t relic_slots) {
    Level l = Level::create();
    for (int32_t i = 0; i < 50; ++i) l.world.insert_chunk({i % 10, i / 10}, Chunk{});
    l.relic_slots = relic_slots;
    return test::encode_unchecked(l);
  };
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
    bool stop;
    bool loaded;
    bool kept_aside;
  };
  const Case cases[] = {
      {"a good file, no stop", with_chunks(6), false, true, false},
      {"a good file, a stop", with_chunks(6), true, false, false},
      {"a fault after the chunks, no stop", with_chunks(23), false, false, true},
      {"a fault after the chunks, a stop", with_chunks(23), true, false, false},
      {"a fault before any list, a stop", [] {
         Level l = Level::create();
         l.reroll_cost = INT32_MIN;
         return test::encode_unchecked(l);
       }(), true, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    log::LogCapture capture;
    test::HeadlessOptions options;
    options.real_start = true;
    options.files[level::file_name] = std::string(c.bytes.begin(), c.bytes.end());
    options.prepare = [&c](const fs::path&) {
      stop_check::reset();
      if (c.stop) stop_check::request();
    };
    {
      test::HeadlessGame h(options);
      stop_check::reset();  // process-wide: the next case and test start without it
      EXPECT_EQ(h->level.loaded, c.loaded);
      EXPECT_EQ(h->level.world.chunk_count() == 50, c.loaded);
      EXPECT_EQ(capture.contains("the read of level.dat was stopped"), c.stop && !c.kept_aside);
      EXPECT_EQ(capture.contains("failed to load"), c.kept_aside);
      size_t backups = 0;
      for (const auto& e : fs::directory_iterator(h.folder())) {
        backups += e.path().filename().string().starts_with("level_backup_") ? 1 : 0;
      }
      EXPECT_EQ(backups, c.kept_aside ? 1u : 0u);
      if (!c.kept_aside) {
        EXPECT_EQ(test::read_file(h.folder() / level::file_name), std::string(c.bytes.begin(), c.bytes.end()));
      }
    }
  }
}

}  // namespace
}  // namespace tk
