// A run saved during a raid comes back in a raid phase, where the frames send
// no path requests. Its request goes out when the game loads it, so the
// worker computes the maps while the menus show and the first wave tick
// takes them instead of waiting for a whole search.
#include <gtest/gtest.h>

#include <filesystem>

#include "sim/path_requests.h"
#include "support/headless_game.h"
#include "support/world_builder.h"
#include "util/log.h"

namespace tk {
namespace {

void save_level_in(const std::filesystem::path& dir, GameState phase) {
  Level level = Level::create();
  level.world = test::world_from_picture({
      "..S..",
      ".....",
      ".....",
      ".....",
      "....T",
  });
  level.game_state = phase;
  ASSERT_FALSE(level.write_file(dir / "level.dat").has_value());
}

TEST(LoadedLevel, ARaidPhaseAsksForItsPathMapsAtLoad) {
  struct Case {
    GameState phase;
    bool asked;
  };
  const Case cases[] = {
      {GameState::PreRaid, true},       {GameState::Raid, true},  {GameState::RaidOver, true},
      {GameState::TentsRetiring, true}, {GameState::Build, false}, {GameState::EndOfDay, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "phase " << static_cast<int>(c.phase));
    test::HeadlessOptions options;
    options.prepare = [&c](const std::filesystem::path& dir) { save_level_in(dir, c.phase); };
    test::HeadlessGame h(options);
    ASSERT_TRUE(h->level.loaded);
    ASSERT_EQ(h->level.game_state, c.phase);
    // Before any frame: numbered for the world as loaded, or left to the
    // frames of a phase that send their own.
    const LevelStale& ls = h->level_stale;
    EXPECT_EQ(ls.send_number, c.asked ? ls.clear_number : 0u);
  }
}

TEST(LoadedLevel, TheFirstWaveTickFindsTheMapsWithoutWaiting) {
  test::HeadlessOptions options;
  options.prepare = [](const std::filesystem::path& dir) { save_level_in(dir, GameState::Raid); };
  test::HeadlessGame h(options);
  log::LogCapture log;
  const uint64_t ticks = h->level.tick;
  for (int i = 0; i < 20 && h->level.tick == ticks; ++i) h.frame();
  ASSERT_GT(h->level.tick, ticks) << "a wave tick ran";
  EXPECT_FALSE(log.contains("no path maps for this level yet")) << "the tick did not wait";
  EXPECT_FALSE(log.contains("force block recv"));
  ASSERT_NE(level_stale::maps(h->level_stale), nullptr);
  EXPECT_EQ(h->level_stale.recv_number, h->level_stale.clear_number) << "maps of the world as loaded";
}

}  // namespace
}  // namespace tk
