// Saving happens after every build action and every build action pushes a
// level snapshot onto the undo history, so encoding, decoding and cloning a
// grown level, the memory of a full history and the cost of one snapshot are
// what these measure. The level: 100 chunks holding 1,000 entities (a tenth of
// them named tumkins), 500 enemies, a few offers, statistics and sightings;
// the history is also measured over 400 chunks.
#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <new>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

#include "state/level.h"
#include "state/world.h"
#include "support/quiet_log.h"
#include "util/hash_rng.h"
#include "util/locale.h"
#include "util/save_writer.h"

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

// `chunks` chunks (a square of them), ten entities to a chunk (a tenth of them
// named tumkins), 500 enemies, a few offers, statistics and sightings.
Level grown_level(int32_t chunks = 100) {
  Level level;
  level.world = World();
  uint32_t rng = 7;
  const Locale no_names;
  int32_t side = 1;
  while (side * side < chunks) ++side;
  int placed = 0;
  for (int32_t n = 0; n < chunks; ++n) {
    Chunk chunk{};
    for (int i = 0; i < Chunk::cell_count; ++i) {
      chunk.tiles[i] = {HashRng::next(rng) % 4 == 0 ? Tile::ToxicWaste : Tile::Grass, HashRng::next(rng) % 4};
      if (i % 5 < 2) {
        const bool tumkin = placed % 10 == 0;
        Entity e = Entity::make(tumkin ? EntityType::tumkin(TumkinKind::ArcherTumkin) : EntityType(EntityType::Wheat),
                                rng, no_names);
        e.t_placed = -5.0;
        e.pop = 1.0f;
        if (tumkin) e.name = "Bramble Thistlewood";
        chunk.entities[i] = std::move(e);
        ++placed;
      }
    }
    level.world.insert_chunk({n % side - side / 2, n / side - side / 2}, std::move(chunk));
  }
  for (int i = 0; i < 500; ++i) {
    level.enemies.push_back(Enemy::make(EnemyType(EnemyType::Armour), 0, {i % 50, i / 50}, {1, 0}));
  }
  level.choices_upgrade = {ShopEntry{Upgrade::relic(Relic::Dice), 4, false}, std::nullopt,
                           ShopEntry{Upgrade::entity(EntityType::House), 1, true}, std::nullopt};
  for (uint32_t r = 0; r < 60; ++r) level.upgrade_sightings[SightingKey{Upgrade::relic(Relic(r))}] = r;
  for (uint32_t r = 0; r < 20; ++r) level.stats[StatKey(StatKey::Relic, Relic(r))] = r;
  level.stats[StatKey(StatKey::Kills)] = 1234;
  return level;
}

void BM_EncodeLevel(benchmark::State& state) {
  bench::QuietLog quiet(state);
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
  bench::QuietLog quiet(state);
  std::vector<uint8_t> bytes = grown_level().encode().value();
  for (auto _ : state) {
    Result<Level> level = Level::decode(bytes);
    benchmark::DoNotOptimize(level);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(BM_DecodeLevel)->Unit(benchmark::kMicrosecond);

void BM_CloneLevel(benchmark::State& state) {
  bench::QuietLog quiet(state);
  Level level = grown_level();
  for (auto _ : state) {
    Level copy = level.clone();
    benchmark::DoNotOptimize(copy);
  }
}
BENCHMARK(BM_CloneLevel)->Unit(benchmark::kMicrosecond);

// One build action's worth of change: the gold and one cell.
void build_step(Level& level, uint32_t& rng) {
  std::span<const IVec2> order = level.world.chunk_order();
  Chunk& chunk = *level.world.chunk_mut(order[HashRng::next(rng) % order.size()]);
  std::optional<Entity>& slot = chunk.entities[HashRng::next(rng) % Chunk::cell_count];
  if (slot) {
    slot.reset();
  } else {
    slot = Entity::make(EntityType(EntityType::House), rng, Locale{});
  }
  level.gold = static_cast<int32_t>(HashRng::next(rng) % 1000);
}

// A full undo history of the grown level (argument: chunks), one build step
// between snapshots: its memory, and the time to fill it (1,024 pushes).
// Beside it, once per run, the baseline measured the same way: the same 1,024
// steps each keeping a whole copy of the level (`copies_MiB`); `ratio` is the
// history's bytes over the copies'. `push_us` is one snapshot, `copy_us` one
// copy of the level after the same steps, timed alike, and `push_vs_copy` the
// one over the other.
void BM_UndoHistoryOf1024Snapshots(benchmark::State& state) {
  bench::QuietLog quiet(state);
  Level level = grown_level(static_cast<int32_t>(state.range(0)));
  int64_t per_history = 0;
  size_t held = 0;
  int64_t push_ns = 0;
  for (auto _ : state) {
    state.PauseTiming();
    Level working = level.clone();
    uint32_t rng = 11;
    int64_t before = live_bytes.load();
    state.ResumeTiming();
    {
      UndoHistory history = new_undo_history();
      push_ns = 0;
      for (size_t i = 0; i < level::undo_capacity; ++i) {
        auto t0 = std::chrono::steady_clock::now();
        history.push(working);
        push_ns += std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - t0).count();
        build_step(working, rng);
      }
      per_history = live_bytes.load() - before;
      held = history.held_bytes();
      benchmark::DoNotOptimize(history);
    }
  }
  int64_t per_copies = 0;
  int64_t copy_ns = 0;
  {
    Level working = level.clone();
    uint32_t rng = 11;
    const int64_t before = live_bytes.load();
    std::vector<Level> copies;
    copies.reserve(level::undo_capacity);
    for (size_t i = 0; i < level::undo_capacity; ++i) {
      copies.push_back(working.clone());
      build_step(working, rng);
    }
    per_copies = live_bytes.load() - before;
    benchmark::DoNotOptimize(copies);
  }
  {
    // The time of a copy as the undo itself would pay it, without the fresh
    // memory a thousand kept copies fault in.
    Level working = level.clone();
    uint32_t rng = 11;
    for (size_t i = 0; i < level::undo_capacity; ++i) {
      auto t0 = std::chrono::steady_clock::now();
      Level copy = working.clone();
      benchmark::DoNotOptimize(copy);
      copy_ns += std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - t0).count();
      build_step(working, rng);
    }
  }
  state.counters["history_MiB"] = static_cast<double>(per_history) / (1 << 20);
  state.counters["copies_MiB"] = static_cast<double>(per_copies) / (1 << 20);
  state.counters["ratio"] = static_cast<double>(per_history) / static_cast<double>(per_copies);
  state.counters["held_MiB"] = static_cast<double>(held) / (1 << 20);
  state.counters["file_KiB"] = static_cast<double>(level.encoded_size()) / 1024;
  state.counters["push_us"] = static_cast<double>(push_ns) / 1e3 / static_cast<double>(level::undo_capacity);
  state.counters["copy_us"] = static_cast<double>(copy_ns) / 1e3 / static_cast<double>(level::undo_capacity);
  state.counters["push_vs_copy"] = static_cast<double>(push_ns) / static_cast<double>(copy_ns);
}
BENCHMARK(BM_UndoHistoryOf1024Snapshots)->Arg(100)->Arg(400)->Unit(benchmark::kMillisecond)->Iterations(3);

// One undo of a full history: decode the newest, rebuild the next from its
// delta (`pop_us`). Beside it, in the same run, the baseline: one whole copy
// of the level, as an undo kept as copies would make (`copy_us`);
// `pop_vs_copy` is the one over the other.
void BM_UndoPop(benchmark::State& state) {
  bench::QuietLog quiet(state);
  Level level = grown_level();
  uint32_t rng = 11;
  UndoHistory history = new_undo_history();
  int64_t pop_ns = 0;
  int64_t pops = 0;
  for (auto _ : state) {
    state.PauseTiming();
    if (history.is_empty()) {
      for (size_t i = 0; i < level::undo_capacity; ++i) {
        history.push(level);
        build_step(level, rng);
      }
    }
    state.ResumeTiming();
    auto t0 = std::chrono::steady_clock::now();
    std::optional<Level> back = history.pop();
    pop_ns += std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - t0).count();
    ++pops;
    if (!back) {
      state.SkipWithError("an undo snapshot did not decode");
      break;
    }
    benchmark::DoNotOptimize(back);
  }
  if (pops == 0) return;
  int64_t copy_ns = 0;
  for (int64_t i = 0; i < pops; ++i) {
    auto t0 = std::chrono::steady_clock::now();
    Level copy = level.clone();
    benchmark::DoNotOptimize(copy);
    copy_ns += std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - t0).count();
  }
  state.counters["pop_us"] = static_cast<double>(pop_ns) / 1e3 / static_cast<double>(pops);
  state.counters["copy_us"] = static_cast<double>(copy_ns) / 1e3 / static_cast<double>(pops);
  state.counters["pop_vs_copy"] = static_cast<double>(pop_ns) / static_cast<double>(copy_ns);
}
BENCHMARK(BM_UndoPop)->Unit(benchmark::kMicrosecond);

// The baseline: the same file-system work as the save's own write, done
// directly and nothing else: a new temporary file in the same folder, the
// bytes written to it, fsync, close, renamed over the old file, the folder
// fsynced. No encode, and no look at the old file first (the save reads it to
// skip a write of bytes it already holds).
void bare_write(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
  const std::filesystem::path tmp = path.parent_path() / ("." + path.filename().string() + ".tmp");
  const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0 || ::write(fd, bytes.data(), bytes.size()) != ssize_t(bytes.size()) || ::fsync(fd) != 0 ||
      ::close(fd) != 0 || ::rename(tmp.c_str(), path.c_str()) != 0) {
    std::abort();
  }
  const int folder = ::open(path.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folder < 0 || ::fsync(folder) != 0 || ::close(folder) != 0) std::abort();
}

// The whole save of the grown level as the game makes it on the save writer's
// thread: encode, look at the old file, write a temporary file, fsync, rename,
// fsync the folder. Every save follows a build action, so the gold changes
// between saves: a save of bytes the file already holds would write nothing.
// Beside it, taking turns in the same iterations (which goes first
// alternates), the bare write of the level's bytes.
void BM_SaveLevelWhole(benchmark::State& state) {
  bench::QuietLog quiet(state);
  std::filesystem::create_directories("bench_save_files");
  Level level = grown_level();
  const std::vector<uint8_t> bytes = level.encode().value();
  using Clock = std::chrono::steady_clock;
  Clock::duration whole{}, bare{};
  int32_t n = 0;
  for (auto _ : state) {
    level.gold = n;
    const bool bare_first = n++ % 2 == 1;
    auto t0 = Clock::now();
    if (bare_first) bare_write("bench_save_files/bare.dat", bytes);
    auto t1 = Clock::now();
    if (level.write_file("bench_save_files/level.dat")) std::abort();
    auto t2 = Clock::now();
    if (!bare_first) bare_write("bench_save_files/bare.dat", bytes);
    auto t3 = Clock::now();
    whole += t2 - t1;
    bare += (t1 - t0) + (t3 - t2);
  }
  auto us = [&](Clock::duration d) {
    return double(std::chrono::duration_cast<std::chrono::nanoseconds>(d).count()) / 1e3 / double(state.iterations());
  };
  state.counters["whole_us"] = us(whole);
  state.counters["bare_write_us"] = us(bare);
  state.counters["ratio"] = us(whole) / us(bare);
  std::filesystem::remove_all("bench_save_files");
}
BENCHMARK(BM_SaveLevelWhole)->Unit(benchmark::kMillisecond)->Iterations(200);

// What a save costs the frame now: encode and hand the bytes to the writer.
// The writer is drained outside the timing every 8 saves, as a player cannot
// click faster than the disk for long. The gold changes between saves, as a
// build action changes it, so the writer writes each save it takes.
void BM_SaveLevelQueued(benchmark::State& state) {
  bench::QuietLog quiet(state);
  std::filesystem::create_directories("bench_save_files");
  Level level = grown_level();
  SaveWriter saves;
  int n = 0;
  for (auto _ : state) {
    level.gold = n;
    level.save(saves, "bench_save_files/level.dat");
    if (++n % 8 == 0) {
      state.PauseTiming();
      saves.drain();
      state.ResumeTiming();
    }
  }
  saves.drain();
  std::filesystem::remove_all("bench_save_files");
}
BENCHMARK(BM_SaveLevelQueued)->Unit(benchmark::kMicrosecond)->Iterations(400);

}  // namespace
}  // namespace tk
