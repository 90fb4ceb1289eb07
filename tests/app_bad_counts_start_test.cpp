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
#include "util/atomic_file.h"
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


// Counts the blocks of level.dat read, asking for the stop after the first
// when told to. The start reads other files too, the art on a thread of its own.
struct LevelBlocks {
  static inline int read = 0;
  static inline bool stop_after_first = false;
  static void hook(const fs::path& path, uint64_t) {
    if (path != level::file_name) return;
    if (++read == 1 && stop_after_first) stop_check::request();
  }
};

// A stop asked while the start-up read goes on (SIGTERM, Ctrl+C, the window's
// close) ends the read: the file is no worse for it, so it is neither kept
// aside nor loaded nor saved over; the game object is still built, and the
// platform's loop then quits before the first frame. The stop is looked for
// between the file's blocks and then between its records: a stop asked while
// a large file's blocks are read ends the read before the decoder sees a
// fault, but a file of one block whose fault comes before any list is refused
// all the same.
TEST(GameStartUp, AStopAskedDuringTheReadLeavesTheSaveAsItIs) {
  auto with_chunks = [](int32_t chunks, auto edit) {
    Level l = Level::create();
    for (int32_t i = 0; i < chunks; ++i) l.world.insert_chunk({i % 40, i / 40}, Chunk{});
    edit(l);
    return test::encode_unchecked(l);
  };
  auto relic_slots = [](int32_t n) { return [n](Level& l) { l.relic_slots = n; }; };
  auto bad_reroll_cost = [](Level& l) { l.reroll_cost = INT32_MIN; };
  enum class Stop { None, BeforeTheRead, AfterTheFirstBlock };
  struct Case {
    const char* what;
    int32_t chunks;
    std::vector<uint8_t> bytes;
    Stop stop;
    bool loaded;
    bool kept_aside;
  };
  const Case cases[] = {
      {"a good file, no stop", 50, with_chunks(50, relic_slots(6)), Stop::None, true, false},
      {"a good file, a stop", 50, with_chunks(50, relic_slots(6)), Stop::BeforeTheRead, false, false},
      {"a fault after the chunks, no stop", 50, with_chunks(50, relic_slots(23)), Stop::None, false, true},
      {"a fault after the chunks, a stop", 50, with_chunks(50, relic_slots(23)), Stop::BeforeTheRead, false, false},
      {"a fault before any list, a stop", 0, with_chunks(0, bad_reroll_cost), Stop::BeforeTheRead, false, true},
      // Files of several blocks.
      {"a large good file, a stop after its first block", 1000, with_chunks(1000, relic_slots(6)),
       Stop::AfterTheFirstBlock, false, false},
      {"a large file with a fault before any list, a stop after its first block", 1000,
       with_chunks(1000, bad_reroll_cost), Stop::AfterTheFirstBlock, false, false},
      {"a large file with a fault before any list, no stop", 1000, with_chunks(1000, bad_reroll_cost), Stop::None,
       false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_EQ(c.bytes.size() > 65536, c.chunks == 1000) << "the large files are several blocks, the others one";
    log::LogCapture capture;
    test::HeadlessOptions options;
    options.real_start = true;
    options.files[level::file_name] = std::string(c.bytes.begin(), c.bytes.end());
    options.prepare = [&c](const fs::path&) {
      stop_check::reset();
      if (c.stop == Stop::BeforeTheRead) stop_check::request();
      LevelBlocks::read = 0;
      LevelBlocks::stop_after_first = c.stop == Stop::AfterTheFirstBlock;
      atomic_file::testing::set_block_hook(&LevelBlocks::hook);
    };
    {
      test::HeadlessGame h(options);
      atomic_file::testing::set_block_hook(nullptr);
      stop_check::reset();  // process-wide: the next case and test start without it
      const bool stopped = c.stop != Stop::None && !c.kept_aside;
      if (c.stop == Stop::AfterTheFirstBlock) {
        EXPECT_EQ(LevelBlocks::read, 1) << "no block read after the stop";
      }
      EXPECT_EQ(h->level.loaded, c.loaded);
      EXPECT_EQ(h->level.world.chunk_count() == size_t(c.chunks), c.loaded);
      EXPECT_EQ(capture.contains("the read of level.dat was stopped"), stopped);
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
