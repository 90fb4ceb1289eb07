/*
 * Turns tumkins toward the facing that serves them best. For each of the four rotations, the cells
 * of the attack pattern are scored against the enemies standing there and the steps of the path
 * preview; the scores are sorted and the first one gives the new direction. The per-tick pass
 * keeps a watch in ctx.paths between calls, so that while map, preview and relics stay the same it
 * rescores only tumkins with an enemy in reach now or at the last pass. It ends by ageing the
 * attack poses that a strike starts.
 */
#include "sim/tumkin_facing.h"

#include <algorithm>
#include <iterator>
#include <optional>
#include <vector>

#include "core/dir.h"
#include "core/saturate.h"
#include "sim/end_of_day.h"
#include "sim/frame_figures.h"
#include "sim/path_preview.h"
#include "sim/path_requests.h"
#include "sim/sim_context.h"
#include "sim/tumkin_attack.h"
#include "state/level.h"

namespace tk::tumkin {
namespace {

// Whether a comes before b.
bool ranks_before(const RotationScore& a, const RotationScore& b) {
  // The lowest step count that holds an enemy decides first: an enemy at step 4 beats five enemies
  // at step 6. The later figures only break ties.
  if (a.nearest_enemy_steps != b.nearest_enemy_steps) return a.nearest_enemy_steps < b.nearest_enemy_steps;
  if (a.enemies != b.enemies) return a.enemies > b.enemies;
  if (a.route_cells != b.route_cells) return a.route_cells > b.route_cells;
  return a.farthest_route_steps > b.farthest_route_steps;
}

}  // namespace

std::array<RotationScore, 4> rotation_scores(AttackPattern pattern, IVec2 cell,
                                             const MultiMap<uint64_t>& enemy_positions, const PathPreview* preview) {
  std::array<RotationScore, 4> scores{};
  for (int32_t r = 0; r < 4; ++r) {
    RotationScore& s = scores[static_cast<size_t>(r)];
    s.rotation = static_cast<uint8_t>(r);
    for (IVec2 o : attack_pattern::row(pattern, r)) {
      const IVec2 c = cell + o;
      const std::vector<uint64_t>* here = enemy_positions.get(c);
      const int32_t count = here ? static_cast<int32_t>(here->size()) : 0;
      // Enemies off the preview's route, or with no preview at all, still count here but never set
      // nearest_enemy_steps.
      s.enemies += count;
      if (preview == nullptr) continue;
      auto step = preview->steps.find(c);
      if (step == preview->steps.end()) continue;
      s.route_cells += 1;
      s.farthest_route_steps = std::max(s.farthest_route_steps, step->second);
      if (count > 0) s.nearest_enemy_steps = std::min(s.nearest_enemy_steps, step->second);
    }
  }
  return scores;
}

void sort_rotation_scores(std::array<RotationScore, 4>& scores) {
  // Insertion sort: stable, and four records need nothing more.
  for (size_t i = 1; i < scores.size(); ++i) {
    // Only a strictly better score moves forward, so ties keep rotation order and four equal
    // scores leave rotation 0 first.
    for (size_t j = i; j > 0 && ranks_before(scores[j], scores[j - 1]); --j) std::swap(scores[j], scores[j - 1]);
  }
}

void face_target(SimContext& ctx, int32_t x, int32_t y) {
  Level& level = ctx.level;
  Entity* e = level.world.entity_mut(x, y);
  if (e == nullptr || e->ty.kind != EntityType::Tumkin) return;
  const AttackPattern pattern = attack_pattern::of_tumkin(e->ty.tumkin_kind, level.relics);
  std::array<RotationScore, 4> scores =
      rotation_scores(pattern, IVec2{x, y}, ctx.effects.enemy_positions, level_stale::preview(ctx.paths));
  sort_rotation_scores(scores);
  const int32_t best = scores[0].rotation;
  // Leaving here keeps the turn sound to real changes of direction.
  if (dir::rotation_of(e->dir) == best) return;
  e->dir = dir::rotation_order[static_cast<size_t>(best)];
  ctx.sound.play_one_shot("event:/Events/TumkinRotate");
}

void face_targets(SimContext& ctx) {
  World& world = ctx.level.world;
  const PathPreview* preview = level_stale::preview(ctx.paths);
  const LevelStale& paths = ctx.paths;
  const std::optional<FacingWatch>& last = paths.facing;
  // The pointer alone would miss a preview replaced or refilled at the same address, so its
  // numbers and size are compared too.
  const bool settled = last && last->world == &world && last->revision == world.revision() &&
                       last->preview == preview && last->preview_number == paths.recv_number &&
                       last->clear_number == paths.clear_number &&
                       last->preview_cells == (preview ? preview->steps.size() : 0) && last->relics == ctx.level.relics;
  std::vector<IVec2> engaged = tumkins_in_reach(world, ctx.effects.enemy_positions);
  if (!settled) {
    // The same query the end of day uses, complete before any tumkin turns.
    for (IVec2 cell : logic::positions_of_tumkins(world)) face_target(ctx, cell.x, cell.y);
  } else {
    // Only a tumkin with an enemy in reach now or at the last turn can score
    // otherwise than it did; the others already face their best target.
    std::vector<IVec2> turning;
    // Both lists must already be in the order this comparison defines, the world order
    // tumkins_in_reach returns. With A and B engaged last time and B and C now, A, B and C are
    // each visited once; A needs it because its enemy has left.
    std::set_union(last->engaged.begin(), last->engaged.end(), engaged.begin(), engaged.end(),
                   std::back_inserter(turning), [](IVec2 a, IVec2 b) {
                     const IVec2 ca = chunk::chunk_of(a.x, a.y), cb = chunk::chunk_of(b.x, b.y);
                     if (ca.y != cb.y) return ca.y < cb.y;
                     if (ca.x != cb.x) return ca.x < cb.x;
                     return chunk::cell_index(a.x, a.y) < chunk::cell_index(b.x, b.y);
                   });
    for (IVec2 cell : turning) face_target(ctx, cell.x, cell.y);
  }
  // `last` refers to this same field, so the watch may be replaced only after the union has read
  // the old engaged list.
  ctx.paths.facing = FacingWatch{.world = &world,
                                 .revision = world.revision(),
                                 .preview = preview,
                                 .preview_number = paths.recv_number,
                                 .clear_number = paths.clear_number,
                                 .preview_cells = preview ? preview->steps.size() : 0,
                                 .relics = ctx.level.relics,
                                 .engaged = std::move(engaged)};
  // A strike sets anim to 0, so the attack pose shows for three fake ticks.
  for (world::EntityAt t : world::iter_entities_mut(world, EntityType::Tumkin)) {
    Entity& e = t.entity;
    // An idle tumkin's count is never reset here and grows on each call, so the addition must
    // saturate.
    e.anim = saturating_add(e.anim, 1);
    if (e.anim >= 3 && e.attacking) {
      e.anim = 0;
      e.attacking = false;
      // A strike only ever sets this flag, so without the reset a later ordinary strike would
      // still be marked as a crit.
      e.crit = false;
    }
  }
}

}  // namespace tk::tumkin
