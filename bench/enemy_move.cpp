// The raid's enemy steps on a 100-chunk map crowded with enemies: one "Move
// Enemies" step and the step time of every enemy, with one enemy in twenty
// carrying a banner and GalaxyHops owned (the costliest step time). Reported
// time is per step of the whole list; the enemies are put back between runs
// so each run moves the same crowd.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "sim/enemy_list.h"
#include "sim/enemy_move.h"
#include "sim/sim_context.h"
#include "util/sound_context_recorder.h"

namespace tk {
namespace {

struct Crowd {
  Level level = Level::create();
  Effects effects;
  std::shared_ptr<SoundRecord> sounds = std::make_shared<SoundRecord>();
  SoundContext sound = recording_sound_context(sounds);
  LevelStale paths{WorkerMode::Synchronous};
  SaveWriter saves{WorkerMode::Synchronous};
  uint32_t rng_fx = 1;
  uint32_t rng_free = 2;
  double phase_started = 0.0;
  Vec2 shake{};
  std::vector<Enemy> start;

  explicit Crowd(int32_t count) {
    level.world = World();
    for (int32_t cy = -5; cy < 5; ++cy) {
      for (int32_t cx = -5; cx < 5; ++cx) level.world.insert_chunk({cx, cy}, Chunk{});
    }
    level.relics = {Relic::GalaxyHops};
    uint32_t s = 99;
    for (int32_t n = 0; n < count; ++n) {
      s = s * 1664525u + 1013904223u;
      const IVec2 cell{int32_t(s >> 16) % 48 - 24, int32_t(s >> 8) % 48 - 24};
      const EnemyType ty = n % 20 == 0 ? EnemyType(EnemyType::Banner) : EnemyType(EnemyType::Regular);
      enemy::push_enemy(level, effects.banners, Enemy::make(ty, 0, cell, IVec2{int32_t(s & 1) * 2 - 1, 0}));
    }
    start = level.enemies;
  }
  SimContext ctx() {
    SimContext c{.level = level, .effects = effects, .sound = sound, .paths = paths, .saves = saves,
                 .rng_fx = rng_fx, .phase_started = phase_started, .now = 1.0, .send_achievement = nullptr};
    c.rng_free = &rng_free;
    c.camera_shake = &shake;
    return c;
  }
};

void BM_MoveEnemies(benchmark::State& state) {
  Crowd crowd(int32_t(state.range(0)));
  for (auto _ : state) {
    state.PauseTiming();
    crowd.level.enemies = crowd.start;
    crowd.sound.budget = 0;
    state.ResumeTiming();
    SimContext ctx = crowd.ctx();
    enemy::move_enemies(ctx);
    benchmark::DoNotOptimize(crowd.level.enemies.data());
  }
}
BENCHMARK(BM_MoveEnemies)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);

void BM_TicksPerStepOfEveryEnemy(benchmark::State& state) {
  Crowd crowd(int32_t(state.range(0)));
  for (auto _ : state) {
    int64_t sum = 0;
    for (uint64_t i = 0; i < crowd.level.enemies.size(); ++i) {
      sum += enemy::ticks_per_step(crowd.level, crowd.effects.banners, i);
    }
    benchmark::DoNotOptimize(sum);
  }
}
BENCHMARK(BM_TicksPerStepOfEveryEnemy)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace tk
