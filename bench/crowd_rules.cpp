// What a crowd costs the rules that look at the enemies around one: the same
// number of enemies packed on one cell, or on two neighbouring cells, against
// them standing each on a cell of its own, every cell three apart. A rule
// whose cost per enemy does not grow with the crowd gives a ratio near 1.
//   deaths: every enemy dies in the step, a King of Sewers of the Sewers among
//           them (what the feeding looks for);
//   pulses: one shaman in 50 pulses over the crowd at full health (a heal
//           is the rule's own work; looking at those it cannot heal is not);
//   steps:  every enemy carries a banner and asks its step time, as the move
//           step and every hit do.
// Reported: the crowded time, the spread time and their ratio, as counters;
// the plain scans (`Effects::lookup` set to `enemy::Lookup::Scan`) at a smaller crowd beside them, to
// show what the indexes spare.
#include <benchmark/benchmark.h>

#include <chrono>
#include <vector>

#include "sim/enemy_death.h"
#include "sim/enemy_list.h"
#include "sim/enemy_move.h"
#include "support/sim_records.h"

namespace tk {
namespace {

using Raid = bench::SimRecords;

enum class Rule { Deaths, Pulses, Steps };
enum class Layout { OneCell, TwoCells, Spread };

// `n` enemies laid out as asked, filed by cell as a tick begins.
void fill(Raid& raid, Rule rule, Layout layout, size_t n) {
  raid.level.enemies.clear();
  raid.level.relics.clear();
  for (size_t i = 0; i < n; ++i) {
    IVec2 at{0, 0};
    if (layout == Layout::TwoCells) at = {int32_t(i % 2), 0};
    if (layout == Layout::Spread) at = {int32_t(i % 300) * 3, int32_t(i / 300) * 3};
    EnemyType ty(EnemyType::Regular);
    if (rule == Rule::Deaths && i == n / 2) ty = EnemyType::king(Biome::Sewers);
    if (rule == Rule::Pulses && i % 50 == 0) ty = EnemyType(EnemyType::Shaman);
    if (rule == Rule::Steps) ty = EnemyType(EnemyType::Banner);
    Enemy e = Enemy::make(ty, 0, at, {1, 0});
    if (rule == Rule::Deaths) e.hp = ty.kind == EnemyType::King ? 1.0f : 0.0f;
    if (rule == Rule::Pulses) e.need_effect = ty.kind == EnemyType::Shaman;
    enemy::push_enemy(raid.level, raid.effects.banners, std::move(e));
  }
  raid.effects.positions_filed.clear();
  enemy::file_enemy_positions(raid.effects, raid.level.enemies);
}

double time_step(Rule rule, Layout layout, size_t n, enemy::Lookup lookup) {
  Raid raid;
  fill(raid, rule, layout, n);
  raid.effects.lookup = lookup;
  SimContext ctx = raid.ctx();
  const auto t0 = std::chrono::steady_clock::now();
  if (rule == Rule::Deaths) {
    enemy::check_enemy_death(ctx);
  } else if (rule == Rule::Pulses) {
    enemy::process_enemy_effect(ctx);
  } else {
    // As the move step holds them: the carriers filed by cell once.
    enemy::BannerCellsScope cells(raid.effects, raid.level.enemies);
    int64_t sum = 0;
    for (size_t i = 0; i < raid.level.enemies.size(); ++i) sum += enemy::ticks_per_step(ctx, i);
    benchmark::DoNotOptimize(sum);
  }
  const double t = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  benchmark::DoNotOptimize(raid.level.enemies.data());
  return t;
}

// Taking turns, so the machine's load falls on both alike.
void crowd_against_spread(benchmark::State& state, Rule rule, Layout crowded, size_t n, enemy::Lookup lookup) {
  double crowd = 0.0, spread = 0.0;
  for (auto _ : state) {
    crowd += time_step(rule, crowded, n, lookup);
    spread += time_step(rule, Layout::Spread, n, lookup);
  }
  const double k = double(state.iterations());
  state.counters["crowd_ms"] = crowd / k * 1000.0;
  state.counters["spread_ms"] = spread / k * 1000.0;
  state.counters["crowd_x_spread"] = crowd / spread;
  state.counters["enemies"] = double(n);
}

void BM_DeathsOnTwoCells(benchmark::State& state) {
  crowd_against_spread(state, Rule::Deaths, Layout::TwoCells, size_t(state.range(0)), enemy::Lookup::Index);
}
BENCHMARK(BM_DeathsOnTwoCells)->Arg(20'000)->Iterations(5)->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_DeathsOnOneCell(benchmark::State& state) {
  crowd_against_spread(state, Rule::Deaths, Layout::OneCell, size_t(state.range(0)), enemy::Lookup::Index);
}
BENCHMARK(BM_DeathsOnOneCell)->Arg(100'000)->Iterations(3)->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_PulsesOnOneCell(benchmark::State& state) {
  crowd_against_spread(state, Rule::Pulses, Layout::OneCell, size_t(state.range(0)), enemy::Lookup::Index);
}
BENCHMARK(BM_PulsesOnOneCell)->Arg(20'000)->Iterations(3)->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_StepTimesAmongBanners(benchmark::State& state) {
  crowd_against_spread(state, Rule::Steps, Layout::OneCell, size_t(state.range(0)), enemy::Lookup::Index);
}
BENCHMARK(BM_StepTimesAmongBanners)->Arg(100'000)->Iterations(3)->UseRealTime()->Unit(benchmark::kMillisecond);

// The plain scans, at a crowd small enough to wait for.
void BM_DeathsOnTwoCellsByScan(benchmark::State& state) {
  crowd_against_spread(state, Rule::Deaths, Layout::TwoCells, size_t(state.range(0)), enemy::Lookup::Scan);
}
BENCHMARK(BM_DeathsOnTwoCellsByScan)->Arg(5'000)->Iterations(3)->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_StepTimesAmongBannersByScan(benchmark::State& state) {
  crowd_against_spread(state, Rule::Steps, Layout::OneCell, size_t(state.range(0)), enemy::Lookup::Scan);
}
BENCHMARK(BM_StepTimesAmongBannersByScan)->Arg(5'000)->Iterations(3)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tk
