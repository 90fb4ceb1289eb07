// The level reader on the largest files a run makes or a file may hold,
// against a walk of the same bytes (a sum of them) in the same run:
//   endless:  the map an endless run grows in 250 days with the four relics
//             that add or double wave groups, each day's chunks landing as
//             they were made: the path search's box full, some 10,000 chunks;
//   limits:   10,000 chunks with a named tumkin on every cell and 100,000
//             enemies, every list of the map at its limit (some 37 MB).
// Reported per map: the decode's and the walk's milliseconds of the thread's
// CPU time, taking turns, their ratio and the file's megabytes. The start-up reads the file whole first (one read of
// a few tens of milliseconds at most), then decodes it; the decode is the
// part measured.
//
// With TK_WRITE_ENDLESS_LEVEL or TK_WRITE_LIMITS_LEVEL set to a path, that
// map's file is also written there (to try the start-up read on it in the
// real window).
#include <benchmark/benchmark.h>

#include <time.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <vector>

#include "app/game.h"
#include "sim/coming_chunks.h"
#include "sim/sim_context.h"
#include "state/level.h"
#include "state/save_encoding.h"
#include "support/silent_game.h"

namespace tk {
namespace {

// The thread's own CPU time: on a busy machine the wall clock counts the
// time other processes took from it, which would blur the ratio.
double cpu_seconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

std::vector<uint8_t> encoded(const Level& level) {
  Result<std::vector<uint8_t>> bytes = level.encode();
  if (!bytes) TK_FATAL("the benchmark's level does not encode: {}", bytes.error());
  return std::move(bytes).value();
}

std::vector<uint8_t> endless_level_bytes() {
  bench::SilentGame game("read_endless");
  Level& level = game->level;
  level.biome = Biome::Forest;
  level.relics = {Relic::Map, Relic::VikingRaid, Relic::WolfDefense, Relic::Deathcap};
  for (int32_t day = 2; day <= 250; ++day) {
    level.day_n = day;
    SimContext ctx = game->sim_context();
    coming_chunk::create_coming_chunks(ctx);
    for (ComingChunk& cc : level.coming_chunks) level.world.insert_chunk(cc.pos, std::move(cc.chunk));
    level.coming_chunks.clear();
  }
  return encoded(level);
}

std::vector<uint8_t> limits_level_bytes() {
  Level level = Level::create();
  level.world = World();
  Entity tumkin{};
  tumkin.ty = EntityType::tumkin(TumkinKind::SpearTumkin);
  tumkin.dir = {0, 1};
  tumkin.t_placed = -5.0;
  tumkin.pop = 1.0f;
  tumkin.raids_left = 1;
  tumkin.spawn_interval = 1;
  tumkin.level_tier = 1;
  tumkin.name = "Bramble Thistlewood";
  Chunk chunk;
  for (Tile& t : chunk.tiles) t = Tile{Tile::Grass, 0};
  for (std::optional<Entity>& slot : chunk.entities) slot = tumkin;
  constexpr int32_t side = 100;
  for (int32_t cy = -side / 2; cy < side / 2; ++cy) {
    for (int32_t cx = -side / 2; cx < side / 2; ++cx) level.world.insert_chunk({cx, cy}, chunk);
  }
  level.enemies.reserve(save_encoding::limit::enemies);
  for (size_t i = 0; i < save_encoding::limit::enemies; ++i) {
    const IVec2 cell{int32_t(i % 500) - 250, int32_t(i / 500) - 250};
    level.enemies.push_back(Enemy::make(EnemyType(EnemyType::Regular), 1, cell, {1, 0}));
  }
  return encoded(level);
}

// The baseline: every byte looked at once.
uint64_t walk(const std::vector<uint8_t>& bytes) {
  uint64_t sum = 0;
  for (uint8_t b : bytes) sum += b;
  return sum;
}

void write_if_asked(const char* variable, const std::vector<uint8_t>& bytes) {
  if (const char* out = std::getenv(variable)) {
    std::ofstream(out, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  }
}

void decode_against_walk(benchmark::State& state, const std::vector<uint8_t>& bytes) {
  double decode_s = 0.0;
  double walk_s = 0.0;
  int64_t rounds = 0;
  for (auto _ : state) {
    double t0 = cpu_seconds();
    Result<Level> level = Level::decode(bytes);
    decode_s += cpu_seconds() - t0;
    if (!level) {
      state.SkipWithError(level.error().c_str());
      return;
    }
    benchmark::DoNotOptimize(level);
    t0 = cpu_seconds();
    benchmark::DoNotOptimize(walk(bytes));
    walk_s += cpu_seconds() - t0;
    ++rounds;
  }
  const double n = double(std::max<int64_t>(rounds, 1));
  state.counters["decode_ms"] = decode_s / n * 1000.0;
  state.counters["walk_ms"] = walk_s / n * 1000.0;
  state.counters["decode_x_walk"] = decode_s / walk_s;
  state.counters["file_MB"] = double(bytes.size()) / 1e6;
}

void BM_DecodeEndless250Days(benchmark::State& state) {
  static const std::vector<uint8_t> bytes = endless_level_bytes();
  write_if_asked("TK_WRITE_ENDLESS_LEVEL", bytes);
  decode_against_walk(state, bytes);
}
BENCHMARK(BM_DecodeEndless250Days)->Iterations(10)->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_DecodeAtTheLimits(benchmark::State& state) {
  static const std::vector<uint8_t> bytes = limits_level_bytes();
  write_if_asked("TK_WRITE_LIMITS_LEVEL", bytes);
  decode_against_walk(state, bytes);
}
BENCHMARK(BM_DecodeAtTheLimits)->Iterations(5)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tk
