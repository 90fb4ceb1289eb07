// One wave tick late in a run: the starting Forest map grown by the waves of
// its sixteen days (each day's chunks generated and landed as the end of
// day does), 500 enemies spread along the routes of the tents, a hundred
// tumkins of every kind beside the routes, and four blasts going off among
// the enemies in the tick. Timed the way Game::tick runs it: the enemies are
// filed by cell, then `logic::tick`.
//
// The tick as the game runs it, against the same tick with the step time
// counting banners by a whole-list scan and each blast cell scanning the whole
// list for its enemies (the plain rules the fast paths are checked against in
// the tests), the two taking turns in one benchmark; and each plain rule alone. Each variant must leave the same
// enemies as the game's tick, or it reports an error. Every run starts from a
// copy of the same state; only the tick itself is timed.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <numeric>
#include <optional>
#include <vector>

#include "sim/biome_map.h"
#include "sim/coming_chunks.h"
#include "sim/damage.h"
#include "sim/enemy_death.h"
#include "sim/enemy_list.h"
#include "sim/enemy_move.h"
#include "sim/explosion.h"
#include "sim/path_preview.h"
#include "sim/sim_context.h"
#include "sim/spawner.h"
#include "sim/tumkin_attack.h"
#include "sim/tumkin_stats.h"
#include "sim/wave_tick.h"
#include "support/sim_records.h"
#include "state/entity.h"
#include "util/locale.h"

namespace tk {
namespace {

constexpr int32_t days_grown = 16;
constexpr size_t enemy_count = 500;
constexpr size_t tumkin_count = 100;
constexpr size_t blast_count = 4;

struct Raid : bench::SimRecords {
  Raid() { level = biome_map::new_level(locale); }

  // Fresh maps and routes for the world as it is now, from the synchronous
  // worker, as the build phase's frame gets them.
  void compute_paths() {
    const GameState phase = level.game_state;
    level.game_state = GameState::Build;
    level_stale::mark_stale(paths);
    level_stale::send_path_request(
        paths, PathInputs{level, IVec2{-100000, -100000}, [](const Entity&, IVec2, IVec2) { return false; }});
    level_stale::poll_path_result(paths, level);
    level.game_state = phase;
  }
};

// The end of each day: the coming day's chunks generated, then landed into
// the world as the phase machine does when the day completes.
void grow_over_days(Raid& raid) {
  for (int32_t day = 1; day <= days_grown; ++day) {
    raid.level.day_n = day;
    SimContext ctx = raid.ctx();
    coming_chunk::create_coming_chunks(ctx);
    for (ComingChunk& coming : raid.level.coming_chunks) {
      raid.level.world.insert_chunk(coming.pos, std::move(coming.chunk));
    }
    raid.level.coming_chunks.clear();
  }
}

// Every cell of the walkers' routes once (its visit nearest the shed),
// nearest the shed first, then by position, so the scene does not depend on
// hash order.
std::vector<std::pair<IVec2, RouteStep>> route_cells(const PathPreview& preview) {
  std::map<IVec2, RouteStep, CellLess> nearest;
  for (const auto& [tent, route] : preview.routes) {
    if (route.pathing != Pathing::Walk) continue;
    for (const auto& [cell, visits] : route.cells) {
      for (const RouteStep& v : visits) {
        auto [at, fresh] = nearest.emplace(cell, v);
        if (!fresh && v.steps_left < at->second.steps_left) at->second = v;
      }
    }
  }
  std::vector<std::pair<IVec2, RouteStep>> cells(nearest.begin(), nearest.end());
  std::stable_sort(cells.begin(), cells.end(),
                   [](const auto& a, const auto& b) { return a.second.steps_left < b.second.steps_left; });
  return cells;
}

// Tumkins of the seven kinds on empty ground beside the routes, facing them.
void place_tumkins(Raid& raid, const std::vector<std::pair<IVec2, RouteStep>>& route) {
  std::vector<IVec2> on_route;
  for (const auto& c : route) on_route.push_back(c.first);
  std::sort(on_route.begin(), on_route.end(), CellLess{});
  uint32_t rng = 5;
  size_t placed = 0;
  for (size_t k = 0; k < route.size() && placed < tumkin_count; ++k) {
    for (IVec2 o : {IVec2{1, 0}, IVec2{-1, 0}, IVec2{0, 1}, IVec2{0, -1}}) {
      const IVec2 c = route[k].first + o;
      std::optional<Entity>* slot = raid.level.world.slot_mut(c.x, c.y);
      if (slot == nullptr || slot->has_value()) continue;
      if (std::binary_search(on_route.begin(), on_route.end(), c, CellLess{})) continue;
      const auto kind = *tumkin::kind_from_code(uint32_t(placed % tumkin::kind_count));
      Entity t = Entity::make(EntityType::tumkin(kind), rng, raid.locale);
      t.dir = IVec2{-o.x, -o.y};
      *slot = std::move(t);
      ++placed;
      break;
    }
  }
}

// The enemies spread along the routes, each of its tent's kind (one in
// twenty-five a banner carrier), facing the way its route goes, at every
// stage of a step.
void place_enemies(Raid& raid, const std::vector<std::pair<IVec2, RouteStep>>& route) {
  for (size_t n = 0; n < enemy_count; ++n) {
    const auto& [cell, visit] = route[(n * 7919) % route.size()];
    EnemyType ty(EnemyType::Regular);
    if (n % 25 == 0) ty = EnemyType(EnemyType::Banner);
    Enemy e = Enemy::make(ty, 2, cell, visit.direction);
    e.ticks_here = int32_t(n % 4);
    enemy::push_enemy(raid.level, raid.effects.banners, std::move(e));
  }
}

// Blasts due this tick on the cells of a few enemies.
void queue_blasts(Raid& raid) {
  for (size_t b = 0; b < blast_count; ++b) {
    const Enemy& target = raid.level.enemies[b * enemy_count / blast_count + 3];
    raid.effects.explosions.push_back(
        Explosion{.cell = target.pos, .damage = 4.0f, .due = raid.level.tick, .hurts = true});
  }
}

// What Game::tick does before the wave step: every enemy filed by its cell,
// the banner index renewed.
void file_enemies(Effects& effects, const Level& level) {
  effects.enemy_positions = explosion::enemies_by_cell(level.enemies);
  effects.banners = enemy::banner_indices(level.enemies);
}

// --- The plain rules ----------------------------------------------------------

// Hits dealt by the plain blast step, to show the blasts find enemies.
size_t blast_hits = 0;

// "Do Explosions" with each blast cell scanning the whole list for the
// enemies on it. The hits come first; the rest of each blast (sound, sprite,
// destroy queue, ground) is the game's own step with its hits taken out.
void do_explosions_by_scan(SimContext& ctx) {
  const uint32_t tick = ctx.level.tick;
  std::vector<Explosion>& pending = ctx.effects.explosions;
  for (size_t k = 0; k < pending.size(); ++k) {
    const Explosion ex = pending[k];
    if (ex.due > tick || !ex.hurts) continue;
    for (IVec2 o : explosion::blast_pattern(ex.nuclear)) {
      for (uint64_t i : explosion::enemies_on_cell_by_scan(ctx.level.enemies, ex.cell + o)) {
        process_damage::apply_damage(ctx, DamageEvent{i, 0, 0, 0, ex.damage, 1.0f, true, false});
        ++blast_hits;
      }
    }
  }
  for (Explosion& ex : pending) {
    if (ex.due <= tick) ex.hurts = false;
  }
  explosion::do_explosions(ctx);
}

// `logic::tick`'s steps in its order with either plain rule or both. The
// plain banner count: handed an index naming every enemy, `ticks_per_step`
// passes over those that carry none, which is the whole-list count. The list
// only grows during a tick and push_enemy/replace_enemy keep such an index a
// sorted superset of the carriers; the clean-up renews it.
template <bool plain_banner_count, bool plain_blast_scan>
void reference_tick(SimContext& ctx) {
  if (plain_banner_count) {
    std::vector<uint64_t>& every = ctx.effects.banners;
    every.resize(ctx.level.enemies.size());
    std::iota(every.begin(), every.end(), uint64_t{0});
  }
  enemy::move_enemies(ctx);
  enemy::process_enemy_effect(ctx);
  level_stale::refresh_counts(ctx.paths, ctx.level.world);
  tumkin::attack(ctx);
  if (plain_blast_scan) {
    do_explosions_by_scan(ctx);
  } else {
    explosion::do_explosions(ctx);
  }
  enemy::check_enemy_death(ctx);
  spawner::spawn(ctx);
  logic::animate_sheds(ctx);
  logic::update_sprinklers(ctx);
  logic::clean_enemies(ctx.level, ctx.effects);
  explosion::process_destroy_queue(ctx);
  ctx.level.tick += 1;
}

// --- The scene and the runs ---------------------------------------------------

struct Scene {
  Raid raid;
  Level start_level;
  Effects start_effects;
  std::optional<PathMaps> maps;
  std::optional<PathPreview> preview;
  uint64_t clear_number = 0;
  size_t blast_hits = 0;  // enemies hit by the blasts of one tick
  size_t tumkins = 0;

  Scene() {
    grow_over_days(raid);
    raid.compute_paths();
    place_tumkins(raid, route_cells(*level_stale::preview(raid.paths)));
    raid.compute_paths();
    place_enemies(raid, route_cells(*level_stale::preview(raid.paths)));
    raid.level.game_state = GameState::Raid;
    raid.level.tick = 1000;
    queue_blasts(raid);
    level_stale::refresh_counts(raid.paths, raid.level.world);
    tumkins = size_t(tumkin::count_tumkins(raid.level.world));
    start_level = raid.level;
    start_effects = raid.effects;
    maps = raid.paths.pathing;
    preview = raid.paths.preview;
    clear_number = raid.paths.clear_number;
  }

  // Back to the scene's state, its maps current again should a blast have
  // changed the world.
  void reset() {
    raid.level = start_level;
    raid.effects = start_effects;
    raid.sound.budget = 0;
    if (raid.paths.clear_number != clear_number) {
      raid.paths.clear_number = clear_number;
      raid.paths.pathing = maps;
      raid.paths.preview = preview;
      level_stale::refresh_counts(raid.paths, raid.level.world);
    }
  }

  template <typename Tick>
  double timed_tick(Tick tick) {
    reset();
    const auto t0 = std::chrono::steady_clock::now();
    file_enemies(raid.effects, raid.level);
    SimContext ctx = raid.ctx();
    tick(ctx);
    const auto t1 = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(raid.level.enemies.data());
    return std::chrono::duration<double>(t1 - t0).count();
  }
};

Scene& scene() {
  static Scene s;
  return s;
}

// A tick timed against the game's must leave the same enemies, or it times
// another rule.
template <typename Tick>
bool same_outcome(Scene& s, Tick tick) {
  s.timed_tick(logic::tick);
  const std::vector<Enemy> fast = s.raid.level.enemies;
  s.timed_tick(tick);
  return fast == s.raid.level.enemies;
}

// The enemies the tick's blasts hit, counted by the plain blast step.
size_t count_blast_hits(Scene& s) {
  blast_hits = 0;
  s.timed_tick(reference_tick<false, true>);
  return blast_hits;
}

void report_scene(benchmark::State& state, Scene& s) {
  state.counters["chunks"] = double(s.start_level.world.chunk_order().size());
  state.counters["enemies"] = double(s.start_level.enemies.size());
  state.counters["banners"] = double(s.start_effects.banners.size());
  state.counters["blasts"] = double(s.start_effects.explosions.size());
  state.counters["blast_hits"] = double(s.blast_hits);
  state.counters["tumkins"] = double(s.tumkins);
}

// Whether the scene is fit to time `tick` on: the same enemies left as the
// game's tick leaves, and blasts that hit. Skips the benchmark when not.
template <typename Tick>
bool ready(benchmark::State& state, Scene& s, Tick tick) {
  if (!same_outcome(s, tick)) {
    state.SkipWithError("the reference tick and the game's tick disagree");
    return false;
  }
  s.blast_hits = count_blast_hits(s);
  if (s.blast_hits == 0) {
    state.SkipWithError("the blasts hit no enemy");
    return false;
  }
  return true;
}

template <typename Tick>
void run(benchmark::State& state, Tick tick) {
  Scene& s = scene();
  if (!ready(state, s, tick)) return;
  for (auto _ : state) state.SetIterationTime(s.timed_tick(tick));
  report_scene(state, s);
}

// The game's tick against both plain rules, taking turns in the same
// iterations (which goes first alternates), so a busier moment of the machine
// falls on both. The time column is the game's tick; `tick_us` and
// `plain_rules_us` are the two, `ratio` the first over the second.
void BM_WaveTick(benchmark::State& state) {
  Scene& s = scene();
  if (!ready(state, s, reference_tick<true, true>)) return;
  double game = 0.0, plain = 0.0;
  int64_t n = 0;
  for (auto _ : state) {
    double g = 0.0, p = 0.0;
    if (n++ % 2 == 0) {
      g = s.timed_tick(logic::tick);
      p = s.timed_tick(reference_tick<true, true>);
    } else {
      p = s.timed_tick(reference_tick<true, true>);
      g = s.timed_tick(logic::tick);
    }
    game += g;
    plain += p;
    state.SetIterationTime(g);
  }
  report_scene(state, s);
  const double iterations = double(state.iterations());
  state.counters["tick_us"] = game / iterations * 1e6;
  state.counters["plain_rules_us"] = plain / iterations * 1e6;
  state.counters["ratio"] = game / plain;
}
BENCHMARK(BM_WaveTick)->UseManualTime()->Unit(benchmark::kMicrosecond);

// Each plain rule alone, to see what each fast path is worth.
void BM_WaveTickPlainBannerCount(benchmark::State& state) { run(state, reference_tick<true, false>); }
BENCHMARK(BM_WaveTickPlainBannerCount)->UseManualTime()->Unit(benchmark::kMicrosecond);

void BM_WaveTickPlainBlastScan(benchmark::State& state) { run(state, reference_tick<false, true>); }
BENCHMARK(BM_WaveTickPlainBlastScan)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace tk
