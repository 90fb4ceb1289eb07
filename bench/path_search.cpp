// The path search over a 300 × 300-cell map (60 × 60 chunks; rocks, trees,
// bamboo, houses and tents among mostly open grass; one cell in ten ice),
// against a plain std::priority_queue Dijkstra in the same binary, and the
// same over the largest box a request may cover (100 × 100 chunks, full or
// with nine chunks spread over it). The two
// searches' maps are checked equal on all three grids before anything is
// timed. Reported time
// is per map, and per request (Walk, Chop and Fly maps) for the whole request,
// against the plain Dijkstra on the same three grids.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <utility>

#include "../tests/support/reference_dijkstra.h"
#include "sim/pathfinding.h"
#include "sim/pathfinding_inner.h"
#include "util/hash_rng.h"

namespace tk {
namespace {

World mixed_world(int32_t chunks_across) {
  static const EntityType kinds[] = {EntityType::Rock, EntityType::Tree, EntityType::Bamboo, EntityType::House,
                                     EntityType::spawner(EnemyType::Regular)};
  uint32_t rng = 77;
  World w;
  for (int32_t cy = 0; cy < chunks_across; ++cy) {
    for (int32_t cx = 0; cx < chunks_across; ++cx) {
      Chunk c;
      for (int32_t i = 0; i < Chunk::cell_count; ++i) {
        if (HashRng::pick(rng, 10) == 0) c.tiles[i].kind = Tile::Ice;
        if (HashRng::pick(rng, 4) == 0) {
          Entity e{};
          e.ty = kinds[HashRng::pick(rng, 5)];
          c.entities[i] = e;
        }
      }
      if (cx == chunks_across / 2 && cy == 0) {
        Entity shed{};
        shed.ty = EntityType::GardenShed;
        c.entities[2] = shed;
        c.entities[7].reset();
      }
      w.insert_chunk({cx, cy}, std::move(c));
    }
  }
  return w;
}

// One grid of a request and its no-turn flags.
using Grid = std::pair<const std::vector<CostCell>*, const std::vector<uint8_t>*>;

PathRequest checked_request(int32_t chunks_across) {
  PathRequest built = pathfinding::build_request(mixed_world(chunks_across), {}, {});
  if (built.walk_costs.empty()) {
    std::fprintf(stderr, "the map is too large to search\n");
    std::abort();
  }
  const std::vector<uint8_t> no_flags(built.no_turn.size(), 0);
  for (const auto& [costs, flags] : {Grid{&built.walk_costs, &built.no_turn}, Grid{&built.chop_costs, &built.no_turn},
                                     Grid{&built.fly_costs, &no_flags}}) {
    PathMap ours = pathfinding_inner::dijkstra(built.goal, built.min_x, built.min_y, built.max_x, built.max_y, *costs,
                                               *flags);
    PathMap plain = test::reference_dijkstra(built.goal, built.min_x, built.min_y, built.max_x, built.max_y, *costs,
                                             *flags);
    if (!(ours == plain)) {
      std::fprintf(stderr, "the path search and the plain Dijkstra disagree\n");
      std::abort();
    }
  }
  return built;
}

const PathRequest& request() {
  static const PathRequest r = checked_request(60);
  return r;
}

// 100 chunks across: the largest box a request may cover.
const PathRequest& request_at_the_cap() {
  static_assert(int64_t(100 * 5) * (100 * 5) == pathfinding::max_box_cells);
  static const PathRequest r = checked_request(100);
  return r;
}

// Nine chunks spread over the largest box, as a damaged or edited level may
// hold them: the cells between them do not exist.
const PathRequest& sparse_request_at_the_cap() {
  static const PathRequest r = [] {
    World w = mixed_world(1);
    for (int32_t cy : {0, 50, 99}) {
      for (int32_t cx : {0, 50, 99}) {
        if (cx != 0 || cy != 0) w.insert_chunk({cx, cy}, *w.chunk({0, 0}));
      }
    }
    PathRequest built = pathfinding::build_request(w, {}, {});
    if (built.walk_costs.empty()) std::abort();
    return built;
  }();
  return r;
}

void BM_PathSearchOn(benchmark::State& state, const PathRequest& r) {
  for (auto _ : state) {
    state.PauseTiming();
    std::vector<CostCell> costs = r.walk_costs;
    std::vector<uint8_t> flags = r.no_turn;
    state.ResumeTiming();
    PathMap map = pathfinding_inner::dijkstra(r.goal, r.min_x, r.min_y, r.max_x, r.max_y, std::move(costs),
                                              std::move(flags));
    benchmark::DoNotOptimize(map.nodes.data());
  }
}
void BM_PathSearch(benchmark::State& state) { BM_PathSearchOn(state, request()); }
void BM_PathSearchAtTheCap(benchmark::State& state) { BM_PathSearchOn(state, request_at_the_cap()); }
BENCHMARK(BM_PathSearch)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PathSearchAtTheCap)->Unit(benchmark::kMillisecond);

void BM_PlainDijkstraOn(benchmark::State& state, const PathRequest& r) {
  for (auto _ : state) {
    PathMap map = test::reference_dijkstra(r.goal, r.min_x, r.min_y, r.max_x, r.max_y, r.walk_costs, r.no_turn);
    benchmark::DoNotOptimize(map.nodes.data());
  }
}
void BM_PlainDijkstra(benchmark::State& state) { BM_PlainDijkstraOn(state, request()); }
void BM_PlainDijkstraAtTheCap(benchmark::State& state) { BM_PlainDijkstraOn(state, request_at_the_cap()); }
BENCHMARK(BM_PlainDijkstra)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainDijkstraAtTheCap)->Unit(benchmark::kMillisecond);

// The plain Dijkstra on the request's three grids, as compute_path_maps
// searches them.
void BM_PlainWholeRequest(benchmark::State& state) {
  const PathRequest& r = request();
  const std::vector<uint8_t> no_flags(r.no_turn.size(), 0);
  for (auto _ : state) {
    for (const auto& [costs, flags] :
         {Grid{&r.walk_costs, &r.no_turn}, Grid{&r.chop_costs, &r.no_turn}, Grid{&r.fly_costs, &no_flags}}) {
      PathMap map = test::reference_dijkstra(r.goal, r.min_x, r.min_y, r.max_x, r.max_y, *costs, *flags);
      benchmark::DoNotOptimize(map.nodes.data());
    }
  }
}
BENCHMARK(BM_PlainWholeRequest)->Unit(benchmark::kMillisecond);

void BM_WholeRequestOn(benchmark::State& state, const PathRequest& r) {
  for (auto _ : state) {
    state.PauseTiming();
    PathRequest copy = r;
    state.ResumeTiming();
    PathMaps maps = pathfinding::compute_path_maps(std::move(copy));
    benchmark::DoNotOptimize(maps.maps[0].nodes.data());
  }
}
void BM_WholeRequest(benchmark::State& state) { BM_WholeRequestOn(state, request()); }
void BM_WholeRequestAtTheCap(benchmark::State& state) { BM_WholeRequestOn(state, request_at_the_cap()); }
BENCHMARK(BM_WholeRequest)->Unit(benchmark::kMillisecond);
void BM_WholeRequestSparseAtTheCap(benchmark::State& state) { BM_WholeRequestOn(state, sparse_request_at_the_cap()); }
BENCHMARK(BM_WholeRequestAtTheCap)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WholeRequestSparseAtTheCap)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tk
