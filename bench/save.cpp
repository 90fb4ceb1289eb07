// Saving happens after every build action and every build action pushes a
// level snapshot onto the undo history, so encoding, decoding and cloning a
// grown level, and the memory of a full history, are what these measure.
// The level: 100 chunks holding 1,000 entities (a tenth of them named
// tumkins), 500 enemies, a few offers, statistics and sightings.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "state/level.h"
#include "util/hash_rng.h"

namespace {

// Bytes held by the process through operator new, to weigh the undo history.
std::atomic<int64_t> live_bytes{0};

}  // namespace

void* operator new(size_t n) {
  void* p = std::malloc(n + 16);
  if (!p) throw std::bad_alloc();
  *static_cast<size_t*>(p) = n;
  live_bytes += static_cast<int64_t>(n);
  return static_cast<char*>(p) + 16;
}
// The block came from malloc in operator new above; GCC cannot see that.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void operator delete(void* p) noexcept {
  if (!p) return;
  char* base = static_cast<char*>(p) - 16;
  live_bytes -= static_cast<int64_t>(*reinterpret_cast<size_t*>(base));
  std::free(base);
}
#pragma GCC diagnostic pop
void operator delete(void* p, size_t) noexcept { operator delete(p); }

namespace tk {
namespace {

Level grown_level() {
  Level level;
  level.world = World();
  uint32_t rng = 7;
  int placed = 0;
  for (int32_t cy = -5; cy < 5; ++cy) {
    for (int32_t cx = -5; cx < 5; ++cx) {
      Chunk chunk{};
      for (int i = 0; i < Chunk::cell_count; ++i) {
        chunk.tiles[i] = {HashRng::next(rng) % 4 == 0 ? Tile::ToxicWaste : Tile::Grass, HashRng::next(rng) % 4};
        if (i % 5 < 2 && placed < 1000) {
          Entity e{};
          e.ty = placed % 10 == 0 ? EntityType::tumkin(TumkinKind::ArcherTumkin) : EntityType(EntityType::Wheat);
          e.dir = {0, 1};
          e.seed = HashRng::next(rng);
          e.t_placed = -5.0;
          e.pop = 1.0f;
          if (placed % 10 == 0) e.name = "Bramble Thistlewood";
          chunk.entities[i] = std::move(e);
          ++placed;
        }
      }
      level.world.insert_chunk({cx, cy}, std::move(chunk));
    }
  }
  for (int i = 0; i < 500; ++i) {
    Enemy e;
    e.pos = {i % 50, i / 50};
    e.dir = {1, 0};
    e.asset_name = "armour_goblin";
    e.max_hp = e.hp = 8.0f;
    e.ty = EnemyType(EnemyType::Armour);
    level.enemies.push_back(std::move(e));
  }
  level.choices_upgrade = {ShopEntry{Upgrade::relic(Relic::Dice), 4, false}, std::nullopt,
                           ShopEntry{Upgrade::entity(EntityType::House), 1, true}, std::nullopt};
  for (uint32_t r = 0; r < 60; ++r) level.upgrade_sightings[SightingKey{Upgrade::relic(Relic(r))}] = r;
  for (uint32_t r = 0; r < 20; ++r) level.stats[StatKey(StatKey::Relic, Relic(r))] = r;
  level.stats[StatKey(StatKey::Kills)] = 1234;
  return level;
}

void BM_EncodeLevel(benchmark::State& state) {
  Level level = grown_level();
  size_t bytes = 0;
  for (auto _ : state) {
    Result<std::vector<uint8_t>> out = level.encode();
    bytes = out.value().size();
    benchmark::DoNotOptimize(out);
  }
  state.counters["file_bytes"] = static_cast<double>(bytes);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
}
BENCHMARK(BM_EncodeLevel)->Unit(benchmark::kMicrosecond);

void BM_DecodeLevel(benchmark::State& state) {
  std::vector<uint8_t> bytes = grown_level().encode().value();
  for (auto _ : state) {
    Result<Level> level = Level::decode(bytes);
    benchmark::DoNotOptimize(level);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(BM_DecodeLevel)->Unit(benchmark::kMicrosecond);

void BM_CloneLevel(benchmark::State& state) {
  Level level = grown_level();
  for (auto _ : state) {
    Level copy = level.clone();
    benchmark::DoNotOptimize(copy);
  }
}
BENCHMARK(BM_CloneLevel)->Unit(benchmark::kMicrosecond);

// A full undo history of the grown level: its memory, and the time to fill it.
void BM_UndoHistoryOf1024Snapshots(benchmark::State& state) {
  Level level = grown_level();
  int64_t per_history = 0;
  for (auto _ : state) {
    int64_t before = live_bytes.load();
    {
      UndoHistory history = new_undo_history();
      for (size_t i = 0; i < level::undo_capacity; ++i) history.push(level.clone());
      per_history = live_bytes.load() - before;
      benchmark::DoNotOptimize(history);
    }
  }
  state.counters["history_MiB"] = static_cast<double>(per_history) / (1 << 20);
  state.counters["snapshot_KiB"] = static_cast<double>(per_history) / level::undo_capacity / 1024;
}
BENCHMARK(BM_UndoHistoryOf1024Snapshots)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
}  // namespace tk
