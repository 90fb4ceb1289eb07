// The level's phase machine driven frame by frame in a headless game (1/60-s
// frames on the fake clock), and its pieces on their own: the shop's slide,
// the tents' retreat and the phase's save bytes.
#include "sim/level_phase.h"

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "sim/sim_context.h"
#include "state/save_encoding.h"
#include "state/stats.h"
#include "support/entities.h"
#include "support/headless_game.h"
#include "support/save_fixtures.h"

namespace tk {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// A headless game whose frames move the clock by 1/60 s.
void sixty_frames_a_second(test::HeadlessGame& h) {
  h->settings.vsync = false;
  h->settings.fps_cap = 60;
}

// Runs frames until the phase is `until` (at most `limit`), recording every
// phase seen at the end of a frame, without repeats.
std::vector<GameState> run_until(test::HeadlessGame& h, GameState until, int limit = 120) {
  std::vector<GameState> seen{h->level.game_state};
  for (int i = 0; i < limit && h->level.game_state != until; ++i) {
    h.frame();
    if (h->level.game_state != seen.back()) seen.push_back(h->level.game_state);
  }
  return seen;
}

Entity tent(uint32_t per_raid, uint32_t left, uint32_t raids_left) {
  Entity e = test::placed_entity(EntityType(EntityType::Spawner));
  e.spawn_count = per_raid;
  e.spawns_left = left;
  e.spawn_phase = 7;
  e.raids_left = raids_left;
  return e;
}

TEST(LevelPhases, NewLevelReachesTheFirstBuildPhaseWithoutInput) {
  test::HeadlessGame h;
  sixty_frames_a_second(h);
  Level& level = h->level;
  ASSERT_EQ(level.game_state, GameState::Raid);
  ASSERT_EQ(level.day_n, 0);
  level.reroll_cost = 9;
  h->shop_visited = true;

  std::vector<GameState> seen{level.game_state};
  int endturn_writes = 0;
  for (int i = 0; i < 60; ++i) {
    h.frame();
    if (level.game_state != seen.back()) seen.push_back(level.game_state);
    if (fs::exists(level::endturn_file_name)) {
      // The save holds the level already at the end of the new day.
      Level saved = Level::load(level::endturn_file_name);
      EXPECT_EQ(saved.game_state, GameState::EndOfDay);
      EXPECT_EQ(saved.day_n, 1);
      fs::remove(level::endturn_file_name);
      ++endturn_writes;
    }
  }
  EXPECT_EQ(seen, (std::vector<GameState>{GameState::Raid, GameState::RaidOver, GameState::TentsRetiring,
                                          GameState::EndOfDay, GameState::Build}));
  EXPECT_EQ(endturn_writes, 1);
  EXPECT_EQ(level.day_n, 1);
  EXPECT_EQ(level.reroll_cost, 3);
  EXPECT_FALSE(h->shop_visited);
  EXPECT_GT(h->day_end_time, 0.0);
  // The first day is not a day survived.
  EXPECT_EQ(level.stats.count(StatKey::Days), 0u);
}

// The day completes only once every coming chunk has landed; leaving it lands
// them for good, whole, over whatever stood there, and asks for new paths.
TEST(LevelPhases, EndOfDayWaitsForTheChunksAndCommitsThem) {
  test::HeadlessGame h;
  Level& level = h->level;
  level.game_state = GameState::EndOfDay;
  level.day_n = 4;
  level.reroll_cost = 7;
  Chunk dropped;
  dropped.entities[0] = tent(2, 2, 3);
  const IVec2 home{0, 0};
  ASSERT_TRUE(level.world.has_chunk(home));
  level.coming_chunks = {ComingChunk{home, 100.0f, 50.0, dropped, false}};
  const uint64_t changes = h->level_stale.clear_number;

  SimContext falling = h->sim_context();
  falling.now = 50.04;  // 100 - 80 pixels still to fall
  level::update_game_state(falling);
  EXPECT_EQ(level.game_state, GameState::EndOfDay);
  EXPECT_EQ(level.coming_chunks.size(), 1u);

  SimContext landed = h->sim_context();
  landed.now = 50.06;
  level::update_game_state(landed);
  EXPECT_EQ(level.game_state, GameState::Build);
  EXPECT_EQ(level.reroll_cost, 3);
  EXPECT_TRUE(level.coming_chunks.empty());
  EXPECT_EQ(*level.world.chunk(home), dropped);
  EXPECT_GT(h->level_stale.clear_number, changes);
  EXPECT_EQ(h->phase_started, 50.06);
}

// A file's coming chunks may lie anywhere: those that would take the map past
// the chunks a save may hold do not land; one landing on a chunk of the map
// replaces it, as always.
TEST(LevelPhases, NoChunkLandsPastTheChunksASaveMayHold) {
  test::HeadlessGame h;
  Level& level = h->level;
  level.world = World();
  for (int32_t i = 0; level.world.chunk_count() < save_encoding::limit::chunks; ++i) {
    level.world.insert_chunk({i % 100, i / 100}, Chunk{});
  }
  Chunk dropped;
  dropped.entities[0] = tent(2, 2, 3);
  level.coming_chunks = {ComingChunk{{500, 500}, 0.0f, 0.0, dropped, true},
                         ComingChunk{{3, 4}, 0.0f, 0.0, dropped, true}};
  level.game_state = GameState::EndOfDay;
  SimContext ctx = h->sim_context();
  level::set_game_state(ctx, GameState::Build);
  EXPECT_EQ(level.world.chunk_count(), save_encoding::limit::chunks);
  EXPECT_FALSE(level.world.has_chunk({500, 500}));
  EXPECT_EQ(*level.world.chunk({3, 4}), dropped);
  EXPECT_TRUE(level.coming_chunks.empty());
}

TEST(LevelPhases, EndTurnKeyStartsTheRaidAfterItsDelay) {
  test::HeadlessGame h;
  sixty_frames_a_second(h);
  h->settings.tutorial = false;
  run_until(h, GameState::Build);
  ASSERT_EQ(h->level.game_state, GameState::Build);
  // Day 1's tent has nothing left to send: only the enemy keeps the raid going.
  for (IVec2 key : h->level.world.chunk_order()) {
    for (std::optional<Entity>& slot : h->level.world.chunk_mut(key)->entities) {
      if (slot && slot->ty.kind == EntityType::Spawner) slot->spawns_left = 0;
    }
  }
  // One living enemy keeps the raid going.
  Enemy alive{};
  alive.hp = 5.0f;
  h->level.enemies = {alive};
  h->paused = true;

  h->input.actions_pressed = {Action::Kind::EndTurn};
  h.frame();
  EXPECT_EQ(h->level.game_state, GameState::PreRaid);
  EXPECT_FALSE(h->paused) << "entering PreRaid lifts the pause";
  const double started = h->phase_started;
  // 0.15 s is nine frames and a bit: the strict wait ends on the tenth.
  std::vector<GameState> seen = run_until(h, GameState::Raid, 30);
  EXPECT_EQ(seen, (std::vector<GameState>{GameState::PreRaid, GameState::Raid}));
  EXPECT_GT(h->phase_started - started, 0.15);
  EXPECT_LT(h->phase_started - started, 0.15 + 2.0 / 60.0);

  // While an enemy lives the raid goes on; without one it ends.
  h.frames(5);
  EXPECT_EQ(h->level.game_state, GameState::Raid);
  h->level.enemies.clear();
  h.frame();
  EXPECT_EQ(h->level.game_state, GameState::RaidOver);
  h.frame();
  EXPECT_EQ(h->level.game_state, GameState::TentsRetiring) << "RaidOver is left once any time has passed";
}

TEST(LevelPhases, RaidDoesNotEndWhileATentHasEnemiesToSend) {
  test::HeadlessGame h;
  Chunk chunk = *h->level.world.chunk({0, 0});
  chunk.entities[24] = tent(3, 1, 2);
  h->level.world.insert_chunk({0, 0}, chunk);
  h.frames(3);
  EXPECT_EQ(h->level.game_state, GameState::Raid);
  h->level.world.entity_mut(4, 4)->spawns_left = 0;
  h.frame();
  EXPECT_EQ(h->level.game_state, GameState::RaidOver);
}

// The timed waits stand still under any other screen; back on the game
// screen, a wait already over ends on the first frame.
TEST(LevelPhases, PauseMenuFreezesTheTimedPhases) {
  struct Case {
    GameState phase, next;
  };
  const Case cases[] = {
      {GameState::PreRaid, GameState::Raid},
      {GameState::TentsRetiring, GameState::EndOfDay},
      {GameState::ShopSlideIn, GameState::ShopOpen},
      {GameState::ShopSlideOut, GameState::Build},
  };
  for (const Case& c : cases) {
    test::HeadlessGame h;
    sixty_frames_a_second(h);
    run_until(h, GameState::Build);
    Enemy alive{};
    alive.hp = 5.0f;
    h->level.enemies = {alive};
    SimContext ctx = h->sim_context();
    level::set_game_state(ctx, c.phase);
    h->menu_stack = {MenuState::Game, MenuState::PauseMenu};
    h.frames(60);
    EXPECT_EQ(h->level.game_state, c.phase) << int(c.phase);
    h->menu_stack = {MenuState::Game};
    h.frame();
    EXPECT_EQ(h->level.game_state, c.next) << int(c.phase);
  }
}

TEST(LevelPhases, RaidDoesNotEndUnderThePauseMenu) {
  test::HeadlessGame h;
  h->menu_stack = {MenuState::Game, MenuState::PauseMenu};
  h.frames(5);
  EXPECT_EQ(h->level.game_state, GameState::Raid);
  h->menu_stack = {MenuState::Game};
  h.frame();
  EXPECT_EQ(h->level.game_state, GameState::RaidOver);
}

TEST(LevelPhases, NextDayCheatRunsThroughTheEndOfTheDayFromTheBuildPhase) {
  test::HeadlessGame h;
  sixty_frames_a_second(h);
  run_until(h, GameState::Build);
  ASSERT_EQ(h->level.day_n, 1);

  // Without cheats mode the key does nothing.
  h->input.actions_pressed = {Action::Kind::CheatNextDay};
  h.frame();
  EXPECT_EQ(h->level.game_state, GameState::Build);

  h->cheats = true;
  h->input.actions_pressed = {Action::Kind::CheatNextDay};
  h.frame();
  EXPECT_EQ(h->level.game_state, GameState::RaidOver);
  std::vector<GameState> seen = run_until(h, GameState::Build);
  EXPECT_EQ(seen, (std::vector<GameState>{GameState::RaidOver, GameState::TentsRetiring, GameState::EndOfDay,
                                          GameState::Build}));
  EXPECT_EQ(h->level.day_n, 2);
  EXPECT_EQ(h->level.stats[StatKey::Days], 1u);
}

TEST(LevelPhases, ShopSlidesInWithAnOvershootAndOutTheSameWay) {
  test::HeadlessGame h;
  h->level.game_state = GameState::Build;
  struct Case {
    GameState phase;
    double t;  // seconds since the phase began
    float y, visibility;
  };
  const Case cases[] = {
      {GameState::ShopSlideIn, 0.0, -500.0f, 0.0f},
      {GameState::ShopSlideIn, 0.15, 500.0f * 0.25f * 0.2f, 0.5f},
      {GameState::ShopSlideIn, 0.3, 0.0f, 1.0f},
      {GameState::ShopOpen, 5.0, 0.0f, 1.0f},
      {GameState::ShopSlideOut, 0.0, 0.0f, 1.0f},
      {GameState::ShopSlideOut, 0.15, 500.0f * 0.25f * 0.2f, 0.5f},
      {GameState::ShopSlideOut, 0.3, -500.0f, 0.0f},
  };
  for (const Case& c : cases) {
    h->level.game_state = c.phase;
    h->phase_started = 100.0;
    SimContext ctx = h->sim_context();
    ctx.now = 100.0 + c.t;
    std::optional<level::ShopSlide> slide = level::update_game_state(ctx);
    ASSERT_TRUE(slide) << int(c.phase) << " " << c.t;
    EXPECT_NEAR(slide->offset_y, c.y, 0.01f) << int(c.phase) << " " << c.t;
    EXPECT_NEAR(slide->visibility, c.visibility, 1e-5f) << int(c.phase) << " " << c.t;
  }

  // Both slides dip about 35 pixels below the rest place on the way.
  for (GameState phase : {GameState::ShopSlideIn, GameState::ShopSlideOut}) {
    float lowest = -1000.0f;
    for (int ms = 0; ms <= 300; ++ms) {
      h->level.game_state = phase;
      h->phase_started = 100.0;
      SimContext ctx = h->sim_context();
      ctx.now = 100.0 + ms / 1000.0;
      lowest = std::max(lowest, level::update_game_state(ctx)->offset_y);
    }
    EXPECT_NEAR(lowest, 35.3f, 0.2f) << int(phase);
  }

  // The waits are strict, and the slide's values are the ones from before the change.
  h->level.game_state = GameState::ShopSlideIn;
  h->phase_started = 100.0;
  SimContext ctx = h->sim_context();
  ctx.now = 100.31;
  std::optional<level::ShopSlide> last = level::update_game_state(ctx);
  EXPECT_EQ(h->level.game_state, GameState::ShopOpen);
  ASSERT_TRUE(last);
  EXPECT_FLOAT_EQ(last->visibility, 1.0f);

  h->level.game_state = GameState::Build;
  EXPECT_FALSE(level::update_game_state(ctx)) << "no panel outside the shop";
}

TEST(LevelPhases, CancelClosesTheShopWithoutAPhaseChange) {
  test::HeadlessGame h;
  h->level.game_state = GameState::ShopOpen;
  h->phase_started = -2.0;
  h->input.actions_pressed = {Action::Kind::Cancel};
  h.frame();
  // The slide-out is timed from the shop's opening, long over: the phase
  // machine of the same frame goes on to the build phase.
  EXPECT_EQ(h->level.game_state, GameState::Build);
  EXPECT_TRUE(std::find(h.sounds().events.begin(), h.sounds().events.end(), "event:/Events/ShopExit") ==
              h.sounds().events.end());
}

TEST(LevelPhases, ShopKeysOpenAndCloseTheShop) {
  test::HeadlessGame h;
  sixty_frames_a_second(h);
  h->settings.tutorial = false;
  run_until(h, GameState::Build);
  // Q is also the speed-down key, which is on screen only in raid time.
  h->input.actions_pressed = {Action::Kind::OpenShop, Action::Kind::CloseShop, Action::Kind::SpeedDown};
  h.frame();
  EXPECT_EQ(h->level.game_state, GameState::ShopSlideIn) << "the close key is not on screen in the build phase";
  EXPECT_TRUE(h->shop_visited);
  EXPECT_EQ(h->speed, 4);
  EXPECT_EQ(run_until(h, GameState::ShopOpen, 30).back(), GameState::ShopOpen);
  h->input.actions_pressed = {Action::Kind::CloseShop};
  h.frame();
  EXPECT_EQ(h->level.game_state, GameState::ShopSlideOut);
  EXPECT_EQ(run_until(h, GameState::Build, 30).back(), GameState::Build);
}

TEST(LevelPhases, TentWithTwoRaidsLeftTakesPartInTwoRaids) {
  test::HeadlessGame h;
  Chunk chunk;
  chunk.entities[7] = tent(4, 0, 2);
  h->level.world = World::make(chunk);
  SimContext ctx = h->sim_context();

  logic::retire_tents(ctx);
  const Entity* after_first = h->level.world.entity(2, 1);
  ASSERT_NE(after_first, nullptr);
  EXPECT_EQ(after_first->spawns_left, 4u);
  EXPECT_EQ(after_first->spawn_phase, 0u);
  EXPECT_EQ(after_first->raids_left, 1u);
  EXPECT_TRUE(logic::exhausted_tent_positions(h->level.world).empty());

  const size_t sounds_before = h.sounds().events.size();
  logic::retire_tents(ctx);
  EXPECT_EQ(h->level.world.entity(2, 1), nullptr);
  ASSERT_EQ(h.sounds().events.size(), sounds_before + 1);
  EXPECT_EQ(h.sounds().events.back(), "event:/Events/SmokePoof");
  size_t puffs = 0;
  for (const Effect& e : h->effects.effects) {
    if (e.sprite.name != "smoke_poof") continue;
    ++puffs;
    EXPECT_EQ(e.sprite.position, (Vec2{2.5f * 16 + 320, 1.5f * 16 + 180}));
    EXPECT_EQ(e.frames, 9u);
    EXPECT_EQ(e.divisor, 2u);
  }
  EXPECT_EQ(puffs, 1u);
}

TEST(LevelPhases, ExhaustedTentsAreListedInWorldThenSlotOrder) {
  Chunk a;
  a.entities[3] = tent(1, 0, 0);
  a.entities[1] = tent(1, 0, 0);
  a.entities[2] = tent(1, 0, 1);  // still has a raid
  World world = World::make(a);
  Chunk b;
  b.entities[0] = tent(1, 0, 0);
  world.insert_chunk({-1, 0}, b);  // first in world order: smaller x on the same row
  EXPECT_EQ(logic::exhausted_tent_positions(world), (std::vector<IVec2>{{-5, 0}, {1, 0}, {3, 0}}));
}

TEST(LevelPhases, TentAlreadyAtZeroRaidsGoesInsteadOfWrappingRound) {
  test::HeadlessGame h;
  Chunk chunk;
  chunk.entities[0] = tent(2, 0, 0);
  h->level.world = World::make(chunk);
  SimContext ctx = h->sim_context();
  logic::retire_tents(ctx);
  EXPECT_EQ(h->level.world.entity(0, 0), nullptr);
}

// The phase in a save: phases 3..8 as codes 0..5, the shop phases as code 6
// with a sub-code.
TEST(LevelPhases, PhaseSaveBytes) {
  using test::le32;
  using Bytes = std::vector<uint8_t>;
  auto cat = [](Bytes a, const Bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
  };
  const std::pair<GameState, Bytes> cases[] = {
      {GameState::ShopSlideIn, cat(le32(6), le32(0))}, {GameState::ShopOpen, cat(le32(6), le32(1))},
      {GameState::ShopSlideOut, cat(le32(6), le32(2))}, {GameState::Build, le32(0)},
      {GameState::PreRaid, le32(1)},                    {GameState::Raid, le32(2)},
      {GameState::RaidOver, le32(3)},                   {GameState::TentsRetiring, le32(4)},
      {GameState::EndOfDay, le32(5)},
  };
  auto visit = [](auto& io, auto& r) { save_encoding::visit(io, r); };
  for (const auto& [phase, bytes] : cases) {
    EXPECT_EQ(bincode::encode(phase, visit).value(), bytes) << int(phase);
    Result<GameState> back = bincode::decode<GameState>(bytes, visit);
    ASSERT_TRUE(back) << int(phase);
    EXPECT_EQ(back.value(), phase);
  }
  EXPECT_FALSE(bincode::decode<GameState>(le32(7), visit));
  EXPECT_FALSE(bincode::decode<GameState>(cat(le32(6), le32(3)), visit));
}

}  // namespace
}  // namespace tk
