// The wave tick: its own steps (sheds, sprinklers, the removal of the dead),
// the count and its sections, and how many ticks fall in a stretch of frames.
#include "sim/wave_tick.h"

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "sim/sim_context.h"
#include "support/entities.h"
#include "support/headless_game.h"

namespace tk {
namespace {

using namespace std::chrono_literals;

// A game whose world is one empty chunk in the raid, ready for direct ticks.
void empty_raid(test::HeadlessGame& h) {
  h->level.world = World::make(Chunk{});
  h->level.enemies.clear();
  h->level.game_state = GameState::Raid;
}

TEST(WaveTick, SprinklerWithSeedFivePulsesEverySixteenTicksFromEleven) {
  test::HeadlessGame h;
  empty_raid(h);
  h->level.world.chunk_mut({0, 0})->entities[6] = test::placed_entity(EntityType(EntityType::Sprinkler), 5);
  std::vector<uint32_t> pulses;
  for (int i = 0; i < 50; ++i) {
    h->sound.budget = 0;
    const size_t before = h.sounds().events.size();
    const uint32_t tick = h->level.tick;
    SimContext ctx = h->sim_context();
    logic::tick(ctx);
    if (h.sounds().events.size() != before) {
      EXPECT_EQ(h.sounds().events.back(), "event:/Events/SprinklerActive");
      pulses.push_back(tick);
    }
  }
  EXPECT_EQ(pulses, (std::vector<uint32_t>{11, 27, 43}));
  size_t sprays = 0;
  for (const Effect& e : h->effects.effects) {
    if (e.sprite.name != "sprinkler_vfx") continue;
    ++sprays;
    EXPECT_EQ(e.sprite.position, (Vec2{1.5f * 16 + 320, 1.5f * 16 + 180}));
    EXPECT_EQ(e.frames, 4u);
    EXPECT_EQ(e.divisor, 1u);
  }
  EXPECT_EQ(sprays, 3u);
}

TEST(WaveTick, SprinklerPhaseWrapsWithTheTickCounter) {
  test::HeadlessGame h;
  empty_raid(h);
  h->level.world.chunk_mut({0, 0})->entities[0] = test::placed_entity(EntityType(EntityType::Sprinkler), 0xFFFFFFFBu);
  SimContext ctx = h->sim_context();
  auto pulses_at = [&](uint32_t tick) {
    h->level.tick = tick;
    const size_t before = h.sounds().events.size();
    logic::update_sprinklers(ctx);
    return h.sounds().events.size() != before;
  };
  EXPECT_FALSE(pulses_at(4));  // 0xFFFFFFFF
  EXPECT_TRUE(pulses_at(5));   // wraps to 0
  EXPECT_TRUE(pulses_at(21));
}

TEST(WaveTick, ShedHitShowsFiveSixSevenThenRests) {
  test::HeadlessGame h;
  empty_raid(h);
  Entity shed = test::placed_entity(EntityType(EntityType::GardenShed));
  shed.anim = 4;  // as an enemy reaching it sets it in the tick's first step
  h->level.world.chunk_mut({0, 0})->entities[12] = shed;
  std::vector<int32_t> frames;
  for (int i = 0; i < 5; ++i) {
    SimContext ctx = h->sim_context();
    logic::tick(ctx);
    frames.push_back(h->level.world.entity(2, 2)->anim);
  }
  EXPECT_EQ(frames, (std::vector<int32_t>{5, 6, 7, 0, 0}));
}

TEST(WaveTick, CleanEnemiesRemovesTheDeadAndKeepsTheOrder) {
  Level level = Level::create();
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float hps[] = {3.0f, 0.0f, 1.0f, -3.0f, nan, 0.5f};
  for (float hp : hps) {
    Enemy e{};
    e.hp = hp;
    e.max_hp = hp;  // tells the survivors apart
    level.enemies.push_back(e);
  }
  std::vector<uint64_t> banners;
  logic::clean_enemies(level, banners);
  std::vector<float> left;
  for (const Enemy& e : level.enemies) left.push_back(e.hp);
  EXPECT_EQ(left, (std::vector<float>{3.0f, 1.0f, 0.5f}));
}

TEST(WaveTick, TickRunsItsSectionsAndCountsItself) {
  test::HeadlessGame h;
  empty_raid(h);
  h->profiler.reset();
  h->level.tick = 41;
  SimContext ctx = h->sim_context();
  logic::tick(ctx);
  EXPECT_EQ(h->level.tick, 42u);
  h->profiler.mark("after");
  for (const char* section : {"Move Enemies", "Process Enemy Effect", "Tumkin Attack", "Do Explosions",
                              "Check Enemy Death", "Spawn", "Clean Enemies"}) {
    EXPECT_EQ(h->profiler.totals.count(section), 1u) << section;
  }
  // The counts the tumkins' attack reads are filled in the tick.
  EXPECT_TRUE(h->level_stale.coffee_count.has_value());
  EXPECT_TRUE(h->level_stale.peppers_count.has_value());
}

// Wave ticks in eight frames of exactly 1/30 s each, by speed step.
TEST(WaveTick, TicksPerThirtiethOfASecondFollowTheSpeedStep) {
  struct Case {
    int32_t speed;
    uint32_t ticks;  // in 8/30 s
  };
  const Case cases[] = {{1, 1}, {4, 8}, {7, 64}};
  for (const Case& c : cases) {
    test::HeadlessGame h;
    Game& g = h.game();
    Enemy alive{};
    alive.hp = 1.0f;
    g.level.enemies = {alive};  // keeps the raid from ending
    g.speed = c.speed;
    g.phase_started = lib::seconds_since_start();
    g.tick_accumulator = {};
    const uint32_t before = g.level.tick;
    for (int i = 0; i < 8; ++i) {
      g.frame_dt = std::chrono::nanoseconds(33'333'335);
      h.frame();
    }
    const uint32_t ran = g.level.tick - before;
    // The float interval may leave the last tick a nanosecond short.
    EXPECT_GE(ran + 1, c.ticks) << c.speed;
    EXPECT_LE(ran, c.ticks) << c.speed;
  }
}

}  // namespace
}  // namespace tk
