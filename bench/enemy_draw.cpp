// Drawing a raid's enemies: 1,000 enemies, walking, some stunned, some
// wounded, drawn into the frame's list, culled, sorted and turned into
// vertices by a headless render context. Each benchmark times two sets of
// enemies taking turns every iteration; `ratio` is the first's time over the
// second's (the baseline).
//
// - BM_RecordNamesVsRealNames: records carrying names of the given length (64
//   is the longest a level file may hold, 250,000 what one could hold before
//   names had a limit) against the same enemies with their kind's own name,
//   for one kind (0) or every kind (1). Drawing takes the sheet from the kind,
//   so the record's name must cost nothing: the ratio should be 1.
// - BM_RaidEnemiesVsOneKind: 1,000 enemies of every kind (kings of every
//   biome, slimes of five generations) against the same enemies all of one
//   kind. Kings add a marker each and many kinds have larger bodies, so some
//   of the difference is work the raid really has; `sprites` and
//   `one_kind_sprites` count the sprites drawn, `per_sprite_ratio` compares
//   the time per sprite.
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>
#include <vector>

#include "render/render_context.h"
#include "state/level.h"
#include "view/enemy_draw.h"

namespace tk {
namespace {

constexpr int enemy_count = 1000;

std::vector<EnemyType> every_kind() {
  std::vector<EnemyType> kinds;
  for (uint32_t k = 0; k < EnemyType::kind_count; ++k) {
    if (k != EnemyType::King && k != EnemyType::Slime && k != EnemyType::LavaSlime) {
      kinds.emplace_back(static_cast<EnemyType::Kind>(k));
    }
  }
  for (uint32_t b = 0; b < biome::count; ++b) kinds.push_back(EnemyType::king(static_cast<Biome>(b)));
  for (uint32_t g = 1; g <= 5; ++g) {
    kinds.push_back(EnemyType::slime(g));
    kinds.push_back(EnemyType::lava_slime(g));
  }
  return kinds;
}

// The i-th enemy of a raid, of the given kind: spread over the view, facing
// and walking, every seventh stunned, every fifth wounded.
Enemy raid_enemy(int i, EnemyType kind) {
  static constexpr IVec2 dirs[] = {{1, 0}, {0, -1}, {-1, 0}, {0, 1}};
  Enemy e = Enemy::make(kind, 2, {i % 40 - 20, (i / 40) % 22 - 11}, dirs[i % 4]);
  e.ticks_here = i % 3;
  e.frame = i;
  if (i % 7 == 0) e.ticks_stun = 3;
  if (i % 5 == 0) e.hp = e.max_hp / 2.0f;
  return e;
}

// Every sheet the enemies draw, blank, so each name finds its rectangle.
void add_sheets(RenderContext& rc, const std::vector<EnemyType>& kinds) {
  rc.atlas.alloc("null_character", Image(7, 16));
  rc.atlas.alloc("pixel", Image(1, 1));
  rc.atlas.alloc("stun_status", Image(16, 48));
  rc.atlas.alloc("boss_indicator", Image(16, 32));
  for (const EnemyType& kind : kinds) {
    const std::string name = kind.asset_name();
    if (rc.atlas.rect_of(name)) continue;
    const int32_t s = enemy::draw_size(kind).cell;
    rc.atlas.alloc(name, Image(4 * s, kind.anim_frame_count() * s));
  }
}

double draw_seconds(RenderContext& rc, const std::vector<Enemy>& enemies, SpriteList& list) {
  const auto t0 = std::chrono::steady_clock::now();
  list.clear();
  for (const Enemy& e : enemies) enemy::draw_enemy(e, {0.0f, 0.0f}, -0.7f, 4, list);
  sprite::cull_sprites(list);
  Sprite::sort_for_drawing(list);
  rc.render_frame(list, false);
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

struct Timed {
  double seconds = 0.0;
  size_t sprites = 0;
};

// Draws the two sets in turns; the counters name them.
void compare(benchmark::State& state, const std::vector<Enemy>& first, const std::vector<Enemy>& baseline,
             const char* first_name, const char* baseline_name) {
  RenderContext rc = RenderContext::headless();
  add_sheets(rc, every_kind());
  SpriteList list;
  Timed a, b;
  for (auto _ : state) {
    a.seconds += draw_seconds(rc, first, list);
    a.sprites = list.size();
    b.seconds += draw_seconds(rc, baseline, list);
    b.sprites = list.size();
    benchmark::ClobberMemory();
  }
  const double n = static_cast<double>(state.iterations());
  state.counters[std::string(first_name) + "_us"] = a.seconds / n * 1e6;
  state.counters[std::string(baseline_name) + "_us"] = b.seconds / n * 1e6;
  state.counters["ratio"] = a.seconds / b.seconds;
  state.counters["per_sprite_ratio"] =
      (a.seconds / static_cast<double>(a.sprites)) / (b.seconds / static_cast<double>(b.sprites));
  state.counters["sprites"] = static_cast<double>(a.sprites);
  state.counters[std::string(baseline_name) + "_sprites"] = static_cast<double>(b.sprites);
}

void BM_RecordNamesVsRealNames(benchmark::State& state) {
  const bool every = state.range(0) != 0;
  const size_t name_bytes = static_cast<size_t>(state.range(1));
  const std::vector<EnemyType> kinds = every_kind();
  std::vector<Enemy> named, real;
  for (int i = 0; i < enemy_count; ++i) {
    real.push_back(raid_enemy(i, every ? kinds[size_t(i) % kinds.size()] : EnemyType(EnemyType::Regular)));
    named.push_back(real.back());
    named.back().asset_name = std::string(name_bytes, 'n');
  }
  compare(state, named, real, "named", "real");
}
BENCHMARK(BM_RecordNamesVsRealNames)
    ->Args({0, 64})
    ->Args({0, 250'000})
    ->Args({1, 64})
    ->Args({1, 250'000})
    ->Unit(benchmark::kMicrosecond);

void BM_RaidEnemiesVsOneKind(benchmark::State& state) {
  const std::vector<EnemyType> kinds = every_kind();
  std::vector<Enemy> raid, one_kind;
  for (int i = 0; i < enemy_count; ++i) {
    raid.push_back(raid_enemy(i, kinds[size_t(i) % kinds.size()]));
    one_kind.push_back(raid_enemy(i, EnemyType::Regular));
  }
  compare(state, raid, one_kind, "raid", "one_kind");
}
BENCHMARK(BM_RaidEnemiesVsOneKind)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace tk
