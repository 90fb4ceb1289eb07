// A whole frame (ticks, drawing, culling, sorting, rendering in a 640x360
// window) on maps far larger than a day-1 map, against the day-1 map's frame
// in the same run: a build-phase frame and a raid frame on the day-1 map, on
// 2,500 and 10,000 empty chunks, and on 10,000 chunks with a tumkin on every
// cell. The four games take turns, one frame each per iteration, on one fake
// clock that moves 1/60 s a round, so each sees the same frame time. A raid
// frame is timed with the raid under way: the tent releasing enemies that walk
// their routes, tumkins striking them, and the phase held for the whole timing.
// Reported: each map's frame in ms and its ratio to the day-1 frame, and for a
// raid the enemies on each map and the kills made while timing.
//
// Needs DISPLAY (software OpenGL under Xvfb is what the figures are for).
#include <benchmark/benchmark.h>

#include <array>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "app/game.h"
#include "app/settings_apply.h"
#include "lib/lib.h"
#include "sim/level_phase.h"
#include "sim/sim_context.h"
#include "sim/path_requests.h"
#include "support/silent_game.h"
#include "ui/build.h"
#include "ui/tutorial.h"

namespace tk {
namespace {

double now_seconds() { return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count(); }

struct MapCase {
  const char* name;
  int32_t side;  // chunks a side of the square grown around the day-1 map; 0: the day-1 map
  bool tumkins;  // a tumkin on every cell of the grown chunks
};
constexpr std::array<MapCase, 4> maps = {{
    {"day1", 0, false},
    {"empty2500", 50, false},
    {"empty10000", 100, false},
    {"tumkins10000", 100, true},
}};

// Grows the world to a side x side square of chunks around chunk (0, 0),
// keeping the chunks it has.
void grow(World& world, int32_t side, bool tumkins) {
  if (side == 0) return;
  Chunk grass;
  for (Tile& t : grass.tiles) t = Tile{Tile::Grass, 0};
  if (tumkins) {
    Entity e{};
    e.ty = EntityType::tumkin(TumkinKind::KnifeTumkin);
    e.dir = {0, 1};
    e.t_placed = -5.0;
    e.pop = 1.0f;
    e.raids_left = 1;
    e.level_tier = 1;
    for (std::optional<Entity>& slot : grass.entities) slot = e;
  }
  const int32_t lo = -side / 2;
  for (int32_t cy = lo; cy < lo + side; ++cy) {
    for (int32_t cx = lo; cx < lo + side; ++cx) {
      if (!world.has_chunk({cx, cy})) world.insert_chunk({cx, cy}, grass);
    }
  }
}

// Enemies the tumkins have killed, all told.
uint64_t kills_of(Game& g) {
  uint64_t n = 0;
  for (world::EntityAt t : world::iter_entities_mut(g.level.world, EntityType::Tumkin)) n += t.entity.kills;
  return n;
}

void BM_BigMapFrame(benchmark::State& state) {
  if (!std::getenv("DISPLAY")) {
    state.SkipWithError("needs a display (DISPLAY unset)");
    return;
  }
  const bool raid = state.range(0) != 0;
  lib::Instant clock = std::chrono::steady_clock::now();
  lib::set_fake_clock(&clock);
  {
    std::vector<std::unique_ptr<bench::SilentGame>> games;
    for (const MapCase& m : maps) {
      GameConfig config;
      config.fake_clock = &clock;
      games.push_back(std::make_unique<bench::SilentGame>(std::string("bigmap_") + m.name, config));
      Game& g = **games.back();
      g.settings.fullscreen = false;
      g.settings.resolution = {640, 360};
      g.settings.vsync = false;
      settings::apply(g.settings, &*g.window, g.render_context, nullptr);
      g.render_context.window_size = g.window->drawable_size();
      g.settings.fps_cap = 600;
      g.tutorial_stages = tutorial::all_stages(true);
      g.menu_stack = {MenuState::Game};
      g.input.mouse = {320, 150};
      if (games.size() == 1) {
        // A new run's map has no tent until its first, empty raid is over:
        // the first game plays it, so the map shown has its first tent.
        SimContext ctx = g.sim_context();
        level::set_game_state(ctx, GameState::Raid);
        for (int i = 0; i < 600 && !(g.level.game_state == GameState::Build && g.level.world.count_of(EntityType::Spawner) > 0); ++i) {
          clock += std::chrono::nanoseconds(16'666'667);
          g.frame();
        }
      } else {
        // Every other game plays the first game's map, grown as its case says.
        g.level = (**games.front()).level.clone();
      }
      grow(g.level.world, m.side, m.tumkins);
      g.level.game_state = GameState::Build;
    }
    auto round = [&] {
      clock += std::chrono::nanoseconds(16'666'667);
      for (auto& game : games) (**game).frame();
    };
    for (int i = 0; i < 3; ++i) round();  // the path maps, past the start-up flash
    if (raid) {
      for (auto& game : games) {
        Game& g = **game;
        // As the raid button starts it, with the routes of this map in hand.
        level_stale::wait_path_result(g.level_stale, build::path_inputs(g));
        g.speed = 4;
        SimContext ctx = g.sim_context();
        level::set_game_state(ctx, GameState::Raid);
        // Tents that never run out and lives that never do, so every frame
        // timed is a raid's: enemies leaving the tents, walking their routes
        // and reaching the shed, and tumkins striking them on the way.
        g.level.lives = g.level.disp_lives = 1 << 30;
        for (world::EntityAt t : world::iter_entities_mut(g.level.world, EntityType::Spawner)) {
          t.entity.spawns_left = 1 << 30;
        }
      }
      for (int i = 0; i < 180; ++i) round();  // three seconds of raid: enemies all along the routes
    }
    std::array<size_t, maps.size()> enemies_before{};
    for (size_t k = 0; k < maps.size(); ++k) enemies_before[k] = (**games[k]).level.enemies.size();
    std::array<uint64_t, maps.size()> kills_before{};
    for (size_t k = 0; k < maps.size(); ++k) kills_before[k] = kills_of(**games[k]);
    std::array<double, maps.size()> seconds{};
    int64_t rounds = 0;
    for (auto _ : state) {
      clock += std::chrono::nanoseconds(16'666'667);
      for (size_t k = 0; k < maps.size(); ++k) {
        const double t0 = now_seconds();
        (**games[k]).frame();
        seconds[k] += now_seconds() - t0;
      }
      ++rounds;
    }
    const double n = double(std::max<int64_t>(rounds, 1));
    for (size_t k = 0; k < maps.size(); ++k) {
      state.counters[std::string(maps[k].name) + "_ms"] = seconds[k] / n * 1000.0;
      if (k > 0) state.counters[std::string(maps[k].name) + "_x_day1"] = seconds[k] / seconds[0];
      state.counters[std::string(maps[k].name) + "_chunks"] = double((**games[k]).level.world.chunk_count());
    }
    // What each map's timed frames held: enemies on the map, tumkins' kills
    // during the timing, and whether every game stayed in its phase.
    bool kept = true;
    for (size_t k = 0; k < maps.size(); ++k) {
      Game& g = **games[k];
      kept = kept && g.level.game_state == (raid ? GameState::Raid : GameState::Build);
      if (raid) {
        state.counters[std::string(maps[k].name) + "_enemies"] = double(g.level.enemies.size() + enemies_before[k]) / 2.0;
        state.counters[std::string(maps[k].name) + "_kills"] = double(kills_of(g) - kills_before[k]);
      }
    }
    state.counters["phase_kept"] = kept;
    // Each game's folder was entered from the one before: leave them last in, first out.
    while (!games.empty()) games.pop_back();
  }
  lib::set_fake_clock(nullptr);
}
BENCHMARK(BM_BigMapFrame)->ArgName("raid")->Arg(0)->Arg(1)->MinTime(5.0)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tk
