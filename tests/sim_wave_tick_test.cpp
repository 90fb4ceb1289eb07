// The wave tick: its own steps (sheds, sprinklers, the removal of the dead),
// the order of all its steps, the count and its sections, and how many ticks
// fall in a stretch of frames.
#include "sim/wave_tick.h"

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "sim/sim_context.h"
#include "support/entities.h"
#include "support/headless_game.h"
#include "support/raid_records.h"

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
    Enemy e = Enemy::make(EnemyType(EnemyType::Regular), 0, {0, 0}, {1, 0});
    e.hp = hp;
    e.max_hp = hp;  // tells the survivors apart
    level.enemies.push_back(e);
  }
  Effects effects;
  logic::clean_enemies(level, effects);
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

// The order of the tick's steps, seen in what one tick leaves behind:
// - enemies move before tumkins strike: a stun dealt this tick is still whole
//   at its end (struck first, the move would already have counted it down);
// - the strike comes before the death check, and the death check before the
//   clean-up: an enemy killed this tick has its death sound and is gone;
// - tents release after the move: a new enemy has not yet counted a tick;
// - the counter goes up last, once.
TEST(WaveTick, StepsRunInTheirOrder) {
  test::RaidRecords r(test::open10);
  auto tumkin = [&](IVec2 at, TumkinKind kind) {
    r.put(at, EntityType::tumkin(kind));
    Entity& t = *r.level.world.entity_mut(at.x, at.y);
    t.dir = {1, 0};
    t.cooldown = 0;
  };
  tumkin({1, 2}, TumkinKind::FlailTumkin);
  const uint64_t stunned = r.add(EnemyType::Regular, {2, 2});
  r.at(stunned).hp = 100.0f;
  tumkin({5, 7}, TumkinKind::KnifeTumkin);
  const uint64_t killed = r.add(EnemyType::Regular, {6, 7});
  r.at(killed).hp = 1.0f;
  r.put({8, 1}, EntityType::spawner(EnemyType::Regular));
  Entity& tent = *r.level.world.entity_mut(8, 1);
  tent.spawns_left = 1;
  tent.spawn_phase = 1;
  tent.spawn_interval = 17;
  r.level.tick = 30;
  r.file_positions();

  SimContext ctx = r.ctx();
  logic::tick(ctx);

  EXPECT_EQ(r.level.tick, 31u);
  ASSERT_EQ(r.level.enemies.size(), 2u);
  const Enemy& s = r.level.enemies[0];
  EXPECT_EQ(s.pos, (IVec2{2, 2}));
  EXPECT_LT(s.hp, 100.0f);
  EXPECT_EQ(s.ticks_stun, 12);
  EXPECT_EQ(s.ticks_stun_immunity, 24);
  EXPECT_EQ(s.ticks_here, 1);
  EXPECT_EQ(r.count_event("event:/Events/GoblinDeath"), 1u);
  EXPECT_EQ(r.level.stats[StatKey::Kills], 1u);
  const Enemy& released = r.level.enemies[1];
  EXPECT_EQ(released.pos, (IVec2{8, 1}));
  EXPECT_EQ(released.ticks_here, 0);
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
    // A microsecond over 1/30 s per frame: the float interval may otherwise
    // leave the last tick a nanosecond short, and 8 µs is far from the next.
    for (int i = 0; i < 8; ++i) {
      g.frame_dt = std::chrono::nanoseconds(33'334'335);
      h.frame();
    }
    EXPECT_EQ(g.level.tick - before, c.ticks) << c.speed;
  }
}

}  // namespace
}  // namespace tk
