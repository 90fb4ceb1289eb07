// Drawing the live map: a 10 × 10-chunk level (every third cell occupied,
// roads and hedges among them) at the start camera, the sprites of one frame
// appended to a list kept between iterations as the frame keeps its own.
#include <benchmark/benchmark.h>

#include "state/level.h"
#include "view/world_draw.h"

namespace tk {
namespace {

Level big_level() {
  static const EntityType kinds[] = {EntityType::Rock,  EntityType::Wheat, EntityType::tumkin(TumkinKind::AxeTumkin),
                                     EntityType::Tree,  EntityType::House, EntityType::spawner(EnemyType::Miner),
                                     EntityType::Hedge, EntityType::Corn};
  Level level;
  int n = 0;
  for (int32_t cy = -5; cy < 5; ++cy) {
    for (int32_t cx = -5; cx < 5; ++cx) {
      Chunk c;
      for (int32_t i = 0; i < Chunk::cell_count; ++i) {
        c.tiles[i] = Tile{n % 7 == 0 ? Tile::Road : Tile::Grass, 0};
        if (n % 3 == 0) {
          Entity e{};
          e.ty = kinds[n % 8];
          e.dir = {0, 1};
          e.pop = 1.0f;
          e.t_placed = -5.0;
          c.entities[i] = e;
        }
        ++n;
      }
      level.world.insert_chunk({cx, cy}, std::move(c));
    }
  }
  return level;
}

void BM_DrawWorld(benchmark::State& state) {
  Level level = big_level();
  ArenaShelf16 atlas;
  SpriteList sprites;
  for (auto _ : state) {
    sprites.clear();
    world::draw_world(level, world::WorldView{.offset = {40.0f, 40.0f}, .hovered = std::nullopt, .now = 0.0}, sprites, atlas);
    benchmark::DoNotOptimize(sprites.data());
  }
  state.counters["sprites"] = double(sprites.size());
}
BENCHMARK(BM_DrawWorld);

}  // namespace
}  // namespace tk
