// World lookups over a 100-chunk map (10 × 10 chunks, every third cell
// occupied): tile and entity lookups, the path cost of a cell, and one full
// scan. Reported time is per lookup. The random probes read the tile and the
// entity of cells drawn uniformly over the map, and the same probes on a plain
// 2D array of the same cells give the floor a sparse world is measured against.
#include <benchmark/benchmark.h>

#include <chrono>
#include <optional>
#include <random>
#include <vector>

#include "content/type_entity.h"
#include "state/world.h"

namespace tk {
namespace {

World hundred_chunks() {
  static const EntityType kinds[] = {EntityType::Rock, EntityType::Wheat, EntityType::tumkin(TumkinKind::AxeTumkin),
                                     EntityType::Tree, EntityType::House, EntityType::spawner(EnemyType::Miner)};
  World w;
  int n = 0;
  for (int32_t cy = -5; cy < 5; ++cy) {
    for (int32_t cx = -5; cx < 5; ++cx) {
      Chunk c;
      for (int32_t i = 0; i < Chunk::cell_count; ++i) {
        c.tiles[i] = Tile{static_cast<Tile::Kind>(n % Tile::kind_count), uint32_t(n)};
        if (n % 3 == 0) {
          Entity e{};
          e.ty = kinds[n % 6];
          c.entities[i] = e;
        }
        ++n;
      }
      w.insert_chunk({cx, cy}, std::move(c));
    }
  }
  return w;
}

// Cells spread over the map and a little beyond it (some lookups miss).
std::vector<IVec2> probe_cells() {
  std::vector<IVec2> cells;
  uint32_t s = 12345;
  for (int i = 0; i < 4096; ++i) {
    s = s * 1664525u + 1013904223u;
    cells.push_back({int32_t(s >> 16) % 60 - 30, int32_t(s >> 8) % 60 - 30});
  }
  return cells;
}

void BM_TileLookup(benchmark::State& state) {
  const World w = hundred_chunks();
  const std::vector<IVec2> cells = probe_cells();
  size_t i = 0;
  for (auto _ : state) {
    IVec2 p = cells[i++ & 4095];
    benchmark::DoNotOptimize(w.tile(p.x, p.y));
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_TileLookup);

void BM_EntityLookup(benchmark::State& state) {
  const World w = hundred_chunks();
  const std::vector<IVec2> cells = probe_cells();
  size_t i = 0;
  for (auto _ : state) {
    IVec2 p = cells[i++ & 4095];
    benchmark::DoNotOptimize(w.entity(p.x, p.y));
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_EntityLookup);

void BM_PathCostOfCell(benchmark::State& state) {
  const World w = hundred_chunks();
  const std::vector<IVec2> cells = probe_cells();
  const std::vector<Relic> relics = {Relic::Dice, Relic::Trowel, Relic::Ectoplasm};
  size_t i = 0;
  for (auto _ : state) {
    IVec2 p = cells[i++ & 4095];
    const Entity* e = w.entity(p.x, p.y);
    float cost = e != nullptr ? e->ty.path_cost(int32_t(i & 3), relics) : path_cost::free;
    benchmark::DoNotOptimize(cost);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PathCostOfCell);

void BM_CellPathCostOfHeldKind(benchmark::State& state) {
  const World w = hundred_chunks();
  const std::vector<IVec2> cells = probe_cells();
  const std::vector<Relic> relics = {Relic::Dice};
  const EntityType held = EntityType::House;
  size_t i = 0;
  for (auto _ : state) {
    IVec2 p = cells[i++ & 4095];
    benchmark::DoNotOptimize(type_entity::cell_path_cost(held, p.x, p.y, w, mover::walker, relics));
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_CellPathCostOfHeldKind);

// One full scan of the 2500 cells, in world order.
void BM_ScanTumkins(benchmark::State& state) {
  const World w = hundred_chunks();
  for (auto _ : state) {
    int n = 0;
    for (IVec2 p : world::iter_tumkins(w)) n += p.x;
    benchmark::DoNotOptimize(n);
  }
}
BENCHMARK(BM_ScanTumkins);

// The map as a dense 50 × 50 array of the same cells: the fastest lookup
// there could be, for a map that never grew.
struct DenseGrid {
  static constexpr int32_t origin = -25;
  static constexpr int32_t side = 50;
  std::vector<Tile> tiles;
  std::vector<std::optional<Entity>> entities;

  explicit DenseGrid(const World& w) : tiles(side * side), entities(side * side) {
    for (int32_t y = 0; y < side; ++y) {
      for (int32_t x = 0; x < side; ++x) {
        tiles[size_t(y * side + x)] = w.tile(x + origin, y + origin);
        if (const Entity* e = w.entity(x + origin, y + origin)) entities[size_t(y * side + x)] = *e;
      }
    }
  }
  Tile tile(int32_t x, int32_t y) const {
    uint32_t gx = uint32_t(x - origin), gy = uint32_t(y - origin);
    if (gx >= side || gy >= side) return Tile{Tile::NoTile};
    return tiles[gy * side + gx];
  }
  const Entity* entity(int32_t x, int32_t y) const {
    uint32_t gx = uint32_t(x - origin), gy = uint32_t(y - origin);
    if (gx >= side || gy >= side) return nullptr;
    const std::optional<Entity>& slot = entities[gy * side + gx];
    return slot ? &*slot : nullptr;
  }
};

// 64Ki cells drawn uniformly over the map, so consecutive probes share no chunk.
std::vector<IVec2> random_cells() {
  std::mt19937 rng(2024);
  std::uniform_int_distribution<int32_t> coord(-25, 24);
  std::vector<IVec2> cells(65536);
  for (IVec2& c : cells) c = {coord(rng), coord(rng)};
  return cells;
}

// One probe: the cell's tile kind and whether an entity stands on it.
template <typename Map>
uint32_t probe(const Map& m, IVec2 p) {
  return uint32_t(m.tile(p.x, p.y).kind) + (m.entity(p.x, p.y) != nullptr ? 1u : 0u);
}

void BM_RandomProbeWorld(benchmark::State& state) {
  const World w = hundred_chunks();
  const std::vector<IVec2> cells = random_cells();
  size_t i = 0;
  for (auto _ : state) benchmark::DoNotOptimize(probe(w, cells[i++ & 65535]));
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_RandomProbeWorld);

void BM_RandomProbeDenseGrid(benchmark::State& state) {
  const DenseGrid g(hundred_chunks());
  const std::vector<IVec2> cells = random_cells();
  size_t i = 0;
  for (auto _ : state) benchmark::DoNotOptimize(probe(g, cells[i++ & 65535]));
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_RandomProbeDenseGrid);

// Both over the same 64Ki cells in one run, so the ratio compares like with like.
void BM_RandomProbeRatio(benchmark::State& state) {
  const World w = hundred_chunks();
  const DenseGrid g(w);
  const std::vector<IVec2> cells = random_cells();
  using Clock = std::chrono::steady_clock;
  Clock::duration world_time{}, grid_time{};
  for (auto _ : state) {
    uint32_t sum = 0;
    auto t0 = Clock::now();
    for (IVec2 p : cells) sum += probe(w, p);
    auto t1 = Clock::now();
    for (IVec2 p : cells) sum += probe(g, p);
    auto t2 = Clock::now();
    world_time += t1 - t0;
    grid_time += t2 - t1;
    benchmark::DoNotOptimize(sum);
  }
  double probes = double(state.iterations()) * double(cells.size());
  double world_ns = double(std::chrono::duration_cast<std::chrono::nanoseconds>(world_time).count()) / probes;
  double grid_ns = double(std::chrono::duration_cast<std::chrono::nanoseconds>(grid_time).count()) / probes;
  state.counters["world_ns"] = world_ns;
  state.counters["grid_ns"] = grid_ns;
  state.counters["ratio"] = world_ns / grid_ns;
}
BENCHMARK(BM_RandomProbeRatio)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace tk
