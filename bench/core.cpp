// The random step and the push paths of the small containers, which run at
// every draw site, every effect and every frame.
#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <string>

#include "util/circular_buffer.h"
#include "util/hash_rng.h"
#include "util/multimap.h"
#include "util/pool.h"
#include "util/pool_random.h"

namespace tk {
namespace {

void BM_HashRngNext(benchmark::State& state) {
  uint32_t rng = 1;
  for (auto _ : state) benchmark::DoNotOptimize(HashRng::next(rng));
}
BENCHMARK(BM_HashRngNext);

void BM_HashRngChance(benchmark::State& state) {
  uint32_t rng = 1;
  for (auto _ : state) benchmark::DoNotOptimize(HashRng::chance(rng, 0.25f));
}
BENCHMARK(BM_HashRngChance);

// An effect-sized record.
struct Effect {
  std::array<float, 16> data{};
  int sprite = 1;
  bool is_empty() const { return sprite == 0; }
};

// The effects pool at its size of 5000, full: one hash step and a move per push.
void BM_RandomPoolPushFull(benchmark::State& state) {
  RandomPool<Effect> pool(5000, 1);
  for (int i = 0; i < 5000; ++i) pool.push({});
  for (auto _ : state) pool.push({});
  benchmark::DoNotOptimize(pool.start());
}
BENCHMARK(BM_RandomPoolPushFull);

// The undo history: pushes move a snapshot into a slot allocated at start-up.
void BM_PoolPushFull(benchmark::State& state) {
  Pool<std::string> pool(1024);
  std::string snapshot(4096, 'x');
  for (int i = 0; i < 1024; ++i) pool.push(snapshot);
  for (auto _ : state) pool.push(snapshot);
}
BENCHMARK(BM_PoolPushFull);

void BM_CircularBufferPush(benchmark::State& state) {
  CircularBuffer frames(100);
  float t = 0.016f;
  for (auto _ : state) frames.push(t);
  benchmark::DoNotOptimize(frames.average());
}
BENCHMARK(BM_CircularBufferPush);

void BM_CircularBufferPercentile(benchmark::State& state) {
  CircularBuffer frames(100);
  uint32_t rng = 3;
  for (int i = 0; i < 100; ++i) frames.push(HashRng::unit(rng));
  for (auto _ : state) benchmark::DoNotOptimize(frames.percentile(0.5f));
}
BENCHMARK(BM_CircularBufferPercentile);

// Rebuilding the enemies-by-tile map, as every tick does, for 500 enemies.
void BM_MultiMapRebuild(benchmark::State& state) {
  for (auto _ : state) {
    MultiMap<uint32_t> map;
    uint32_t rng = 5;
    for (uint32_t i = 0; i < 500; ++i) {
      map.insert({int32_t(HashRng::pick(rng, 60)) - 30, int32_t(HashRng::pick(rng, 60)) - 30}, i);
    }
    benchmark::DoNotOptimize(map.get({0, 0}));
  }
}
BENCHMARK(BM_MultiMapRebuild);

}  // namespace
}  // namespace tk
