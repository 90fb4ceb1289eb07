// The first wave arriving in a whole game: a fresh run drops its day-1 chunk
// in and lands it, the same on every start, and a run saved at the end of a
// day lands its chunks on the first frame after loading.
#include <algorithm>
#include <chrono>
#include <optional>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "sim/level_phase.h"
#include "support/headless_game.h"
#include "support/temp_dir.h"

namespace tk {
namespace {

void sixty_frames_a_second(test::HeadlessGame& h) {
  h->settings.vsync = false;
  h->settings.fps_cap = 60;
}

size_t chunk_place_sounds(test::HeadlessGame& h) {
  const std::vector<std::string>& events = h.sounds().events;
  return static_cast<size_t>(std::count(events.begin(), events.end(), "event:/Events/ChunkPlace"));
}

bool drew_square(test::HeadlessGame& h) {
  return std::any_of(h.sprites().begin(), h.sprites().end(),
                     [](const Sprite& s) { return s.name == "debug_square"; });
}

// Frames until Build (at most two seconds of them); true when a falling
// chunk's square was drawn on the way.
bool run_to_build(test::HeadlessGame& h) {
  bool square = false;
  for (int i = 0; i < 120 && h->level.game_state != GameState::Build; ++i) {
    h.frame();
    square = square || (h->level.game_state == GameState::EndOfDay && drew_square(h));
  }
  return square;
}

TEST(ComingChunksInGame, AFreshRunLandsItsFirstChunk) {
  test::HeadlessGame h;
  sixty_frames_a_second(h);
  const World start = h->level.world;
  EXPECT_TRUE(run_to_build(h)) << "the chunk is seen falling";
  ASSERT_EQ(h->level.game_state, GameState::Build);
  EXPECT_EQ(h->level.day_n, 1);
  EXPECT_TRUE(h->level.coming_chunks.empty());
  ASSERT_EQ(h->level.world.chunk_count(), start.chunk_count() + 1);
  EXPECT_EQ(chunk_place_sounds(h), 1u);

  std::vector<Entity> tents;
  for (IVec2 key : h->level.world.chunk_order()) {
    if (start.has_chunk(key)) continue;
    for (const std::optional<Entity>& slot : h->level.world.chunk(key)->entities) {
      if (slot && slot->ty.kind == EntityType::Spawner) tents.push_back(*slot);
    }
  }
  ASSERT_EQ(tents.size(), 1u);
  EXPECT_EQ(tents[0].ty.enemy_type, EnemyType(EnemyType::Regular));
  EXPECT_EQ(tents[0].spawn_count, 5u);
  EXPECT_EQ(tents[0].spawns_left, 5u);
  EXPECT_EQ(tents[0].level_tier, 0);
}

// The file holds the clock time of the drop, so both games start their first
// frame at one instant of the process's clock.
TEST(ComingChunksInGame, TwoFreshRunsSaveTheSameEndOfDay) {
  std::string bytes[2];
  std::optional<lib::Instant> first_frame;
  for (std::string& b : bytes) {
    test::HeadlessGame h;
    sixty_frames_a_second(h);
    if (!first_frame) first_frame = h.now() + std::chrono::seconds(60);
    h.advance(*first_frame - h.now());
    run_to_build(h);
    ASSERT_EQ(h->level.game_state, GameState::Build);
    b = test::read_file(h.folder() / level::endturn_file_name);
  }
  EXPECT_FALSE(bytes[0].empty());
  EXPECT_EQ(bytes[0], bytes[1]);
}

TEST(ComingChunksInGame, ASavedEndOfDayLandsItsChunksAtOnce) {
  std::string saved;
  World landed;
  {
    test::HeadlessGame h;
    sixty_frames_a_second(h);
    run_to_build(h);
    saved = test::read_file(h.folder() / level::endturn_file_name);
    landed = h->level.world;
  }
  test::HeadlessOptions options;
  options.files = {{"level.dat", saved}};
  test::HeadlessGame h(options);
  sixty_frames_a_second(h);
  ASSERT_EQ(h->level.game_state, GameState::EndOfDay);
  ASSERT_EQ(h->level.coming_chunks.size(), 1u);
  h.frame();
  EXPECT_EQ(h->level.game_state, GameState::Build);
  EXPECT_TRUE(h->level.coming_chunks.empty());
  ASSERT_EQ(h->level.world.chunk_count(), landed.chunk_count());
  for (IVec2 key : landed.chunk_order()) EXPECT_TRUE(h->level.world.has_chunk(key)) << key.x << "," << key.y;
  EXPECT_EQ(chunk_place_sounds(h), 1u) << "the landing not yet heard is heard once";
}

}  // namespace
}  // namespace tk
