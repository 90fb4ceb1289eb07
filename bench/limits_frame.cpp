// A whole headless frame of a raid at the fastest speed on maps a file may
// hold with its lists at their limits, against the day-1 map's raid frame in
// the same run. The clock moves 1/30 s a frame (the lowest frame cap), so at
// speed 7 each frame owes 8 ticks and 8 fake ticks. The clock is the fake one,
// which stands still while the steps run: the frame's step budget never ends
// them, and every map runs all it owes. So this is what the steps of a frame
// cost when all of them run; where that is above the budget
// (event_handler_impl::step_budget) the game runs fewer and drops time. The maps,
// grown round the day-1 map to the 100 x 100 chunks a file may hold:
//   tents:    a tent on every free cell (some 250,000) that never runs out,
//             one enemy a tick each: the enemy list fills in the first tick
//             and stays at its limit, the tents waiting;
//   tumkins:  the enemy list at its limit (100,000) spread over the map,
//             standing stunned, a tumkin on every other cell striking them;
//   due:      a tent on every free cell, each due to send, and the enemy
//             list at its limit from the start, as a save holds it: the
//             enemies on the day-1 map's cells, walking to the shed;
//   ten:      the enemy list at its limit on ten cells in a row, ringed by
//             tumkins that strike them, held where they stand and strong
//             enough to live through the timing (a King of Sewers among
//             them); every strike hits the whole cell;
//   one:      the enemy list at its limit on one cell, the same.
// (A crowd's deaths are timed by bench_crowd_rules.)
// Reported: each map's mean and longest frame in ms, its mean's ratio to the
// day-1 frame's, the ticks a frame ran and the enemies the raid held.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "app/game.h"
#include "lib/lib.h"
#include "sim/level_phase.h"
#include "sim/path_requests.h"
#include "sim/sim_context.h"
#include "state/save_encoding.h"
#include "support/silent_game.h"
#include "ui/build.h"
#include "ui/tutorial.h"

namespace tk {
namespace {

double now_seconds() { return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count(); }

enum class Shape { Day1, Tents, Tumkins, TentsDue, TenCells, OneCell };
struct ShapeCase {
  const char* name;
  Shape shape;
};
constexpr std::array<ShapeCase, 6> shapes = {{{"day1", Shape::Day1},
                                              {"tents", Shape::Tents},
                                              {"tumkins", Shape::Tumkins},
                                              {"due", Shape::TentsDue},
                                              {"ten", Shape::TenCells},
                                              {"one", Shape::OneCell}}};

constexpr int32_t side = 100;  // chunks a side: the most a file holds
constexpr auto frame_step = std::chrono::nanoseconds(33'333'333);

Entity plain_entity(EntityType ty) {
  Entity e{};
  e.ty = ty;
  e.dir = {0, 1};
  e.t_placed = -5.0;
  e.pop = 1.0f;
  e.raids_left = 1;
  e.level_tier = 1;
  return e;
}

// Grows the world to the square of chunks round chunk (0, 0), keeping the
// chunks it has, and fills the new ones as the shape says.
void grow(Level& level, Shape shape) {
  if (shape == Shape::Day1) return;
  Chunk grass;
  for (Tile& t : grass.tiles) t = Tile{Tile::Grass, 0};
  if (shape == Shape::Tents || shape == Shape::TentsDue) {
    Entity tent = plain_entity(EntityType::spawner(EnemyType(EnemyType::Regular)));
    tent.spawn_interval = 1;
    tent.spawn_phase = shape == Shape::TentsDue ? 0 : 1;
    tent.spawn_count = tent.spawns_left = 1u << 30;
    for (std::optional<Entity>& slot : grass.entities) slot = tent;
  }
  if (shape == Shape::Tumkins) {
    const Entity tumkin = plain_entity(EntityType::tumkin(TumkinKind::SpearTumkin));
    for (size_t i = 0; i < grass.entities.size(); i += 2) grass.entities[i] = tumkin;
  }
  const int32_t lo = -side / 2;
  for (int32_t cy = lo; cy < lo + side; ++cy) {
    for (int32_t cx = lo; cx < lo + side; ++cx) {
      if (!level.world.has_chunk({cx, cy})) level.world.insert_chunk({cx, cy}, grass);
    }
  }
  if (shape == Shape::TentsDue) {
    // The day-1 map's cells, over and over: the enemies walk its routes.
    std::vector<IVec2> cells;
    for (int32_t y = 0; y < Chunk::size; ++y) {
      for (int32_t x = 0; x < Chunk::size; ++x) cells.push_back({x, y});
    }
    for (size_t i = 0; i < save_encoding::limit::enemies; ++i) {
      level.enemies.push_back(Enemy::make(EnemyType(EnemyType::Regular), 1, cells[i % cells.size()], {1, 0}));
    }
  }
  if (shape == Shape::TenCells || shape == Shape::OneCell) {
    // A ring of tumkins round the crowd's cells, on the grown chunk east of
    // the day-1 map.
    const IVec2 origin{2 * Chunk::size, 0};
    const int32_t cells = shape == Shape::TenCells ? 10 : 1;
    for (int32_t y = -1; y <= 1; ++y) {
      for (int32_t x = -1; x <= cells; ++x) {
        if (y == 0 && x >= 0 && x < cells) continue;
        *level.world.slot_mut(origin.x + x, origin.y + y) = plain_entity(EntityType::tumkin(TumkinKind::SpearTumkin));
      }
    }
    for (size_t i = 0; i < save_encoding::limit::enemies; ++i) {
      const EnemyType ty = i == 0 ? EnemyType::king(Biome::Sewers) : EnemyType(EnemyType::Regular);
      Enemy e = Enemy::make(ty, 1, origin + IVec2{int32_t(i % size_t(cells)), 0}, {1, 0});
      e.max_hp = e.hp = 1e9f;
      e.ticks_stun = 1 << 20;
      level.enemies.push_back(e);
    }
  }
  if (shape == Shape::Tumkins) {
    // Enemies on the free cells of the grown chunks, in rows, strong enough to
    // live through the timing and held where they stand.
    const size_t n = save_encoding::limit::enemies;
    for (size_t i = 0; i < n; ++i) {
      const int32_t x = lo * Chunk::size + int32_t((2 * i + 1) % size_t(side * Chunk::size));
      const int32_t y = lo * Chunk::size + int32_t((2 * i + 1) / size_t(side * Chunk::size));
      Enemy e = Enemy::make(EnemyType(EnemyType::Regular), 1, {x, y}, {1, 0});
      e.max_hp = e.hp = 1e9f;
      e.ticks_stun = 1 << 20;
      level.enemies.push_back(e);
    }
  }
}

void BM_RaidFrameAtTheLimits(benchmark::State& state) {
  lib::Instant clock = std::chrono::steady_clock::now();
  lib::set_fake_clock(&clock);
  {
    std::vector<std::unique_ptr<bench::SilentGame>> games;
    for (const ShapeCase& s : shapes) {
      GameConfig config;
      config.headless = true;
      config.fake_clock = &clock;
      games.push_back(std::make_unique<bench::SilentGame>(std::string("limits_") + s.name, config));
      Game& g = **games.back();
      g.settings.vsync = false;
      g.settings.fps_cap = 600;
      g.tutorial_stages = tutorial::all_stages(true);
      g.menu_stack = {MenuState::Game};
      if (games.size() == 1) {
        // The day-1 map's first raid is empty: play it, so the map has its tent.
        SimContext ctx = g.sim_context();
        level::set_game_state(ctx, GameState::Raid);
        for (int i = 0; i < 600 && !(g.level.game_state == GameState::Build &&
                                     g.level.world.count_of(EntityType::Spawner) > 0);
             ++i) {
          clock += frame_step;
          g.frame();
        }
      } else {
        g.level = (**games.front()).level.clone();
      }
      grow(g.level, s.shape);
      g.level.game_state = GameState::Build;
    }
    auto round = [&](std::array<double, shapes.size()>* seconds, std::array<double, shapes.size()>* longest) {
      clock += frame_step;
      for (size_t k = 0; k < games.size(); ++k) {
        const double t0 = now_seconds();
        (**games[k]).frame();
        const double t = now_seconds() - t0;
        if (seconds) (*seconds)[k] += t;
        if (longest) (*longest)[k] = std::max((*longest)[k], t);
      }
    };
    for (int i = 0; i < 3; ++i) round(nullptr, nullptr);
    for (auto& game : games) {
      Game& g = **game;
      level_stale::wait_path_result(g.level_stale, build::path_inputs(g));
      SimContext ctx = g.sim_context();
      level::set_game_state(ctx, GameState::Raid);
      g.speed = 7;
      g.level.lives = g.level.disp_lives = 1 << 30;
      for (world::EntityAt t : world::iter_entities_mut(g.level.world, EntityType::Spawner)) {
        t.entity.spawns_left = 1u << 30;
      }
    }
    for (int i = 0; i < 10; ++i) round(nullptr, nullptr);  // the raid under way, the lists filled

    std::array<uint32_t, shapes.size()> ticks_before{};
    for (size_t k = 0; k < games.size(); ++k) ticks_before[k] = (**games[k]).level.tick;
    std::array<double, shapes.size()> seconds{};
    std::array<double, shapes.size()> longest{};
    int64_t rounds = 0;
    for (auto _ : state) {
      round(&seconds, &longest);
      ++rounds;
    }
    const double n = double(std::max<int64_t>(rounds, 1));
    bool kept = true;
    for (size_t k = 0; k < games.size(); ++k) {
      Game& g = **games[k];
      const std::string name = shapes[k].name;
      state.counters[name + "_ms"] = seconds[k] / n * 1000.0;
      state.counters[name + "_longest_ms"] = longest[k] * 1000.0;
      if (k > 0) state.counters[name + "_x_day1"] = seconds[k] / seconds[0];
      state.counters[name + "_ticks_a_frame"] = double(g.level.tick - ticks_before[k]) / n;
      state.counters[name + "_enemies"] = double(g.level.enemies.size());
      kept = kept && g.level.game_state == GameState::Raid;
    }
    state.counters["phase_kept"] = kept;
    while (!games.empty()) games.pop_back();
  }
  lib::set_fake_clock(nullptr);
}
BENCHMARK(BM_RaidFrameAtTheLimits)->Iterations(5)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tk
