// World lookups over a 100-chunk map (10 × 10 chunks, every third cell
// occupied): tile and entity lookups, the path cost of a cell, and one full
// scan. Reported time is per lookup.
#include <benchmark/benchmark.h>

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

}  // namespace
}  // namespace tk
