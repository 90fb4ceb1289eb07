#include "sim/wave_tick.h"

#include <algorithm>
#include <cstddef>
#include <utility>
#include <variant>

#include "core/saturate.h"
#include "sim/enemy_death.h"
#include "sim/enemy_list.h"
#include "sim/enemy_move.h"
#include "sim/explosion.h"
#include "sim/sim_context.h"
#include "sim/spawner.h"
#include "sim/tumkin_attack.h"
#include "sim/tumkin_stats.h"
#include "state/level.h"

namespace tk {

namespace {

void mark(SimContext& ctx, std::string_view section) {
  if (ctx.profiler) ctx.profiler->mark(section);
}

}  // namespace

namespace logic {

void tick(SimContext& ctx) {
  mark(ctx, "Move Enemies");
  enemy::move_enemies(ctx);
  mark(ctx, "Process Enemy Effect");
  enemy::process_enemy_effect(ctx);
  mark(ctx, "Tumkin Attack");
  level_stale::refresh_counts(ctx.paths, ctx.level.world);
  tumkin::attack(ctx);
  mark(ctx, "Do Explosions");
  explosion::do_explosions(ctx);
  mark(ctx, "Check Enemy Death");
  enemy::check_enemy_death(ctx);
  mark(ctx, "Spawn");
  spawner::spawn(ctx);
  animate_sheds(ctx);
  update_sprinklers(ctx);
  mark(ctx, "Clean Enemies");
  clean_enemies(ctx.level, ctx.effects);
  explosion::process_destroy_queue(ctx);
  ctx.level.tick += 1;
}

void animate_sheds(SimContext& ctx) {
  World& world = ctx.level.world;
  for (Entity& shed : world::iter_garden_sheds_mut(world)) {
    if (shed.anim != 0) shed.anim = saturating_add(shed.anim, 1) % 8;
  }
}

void update_sprinklers(SimContext& ctx) {
  World& world = ctx.level.world;
  for (auto [cell, sprinkler] : world::iter_sprinklers(world)) {
    // Unsigned, so the sum wraps as the seed's phase intends.
    if ((ctx.level.tick + sprinkler->seed) % 16 != 0) continue;
    Vec2 at{(static_cast<float>(cell.x) + 0.5f) * 16.0f + 320.0f, (static_cast<float>(cell.y) + 0.5f) * 16.0f + 180.0f};
    Sprite spray{SpriteName("sprinkler_vfx"), Colour{1.0f, 1.0f, 1.0f, 1.0f}, Vec2{0.0f, 0.0f}, IVec2{1, 1},
                 IVec2{0, 0}, at, -0.8f, true, true};
    ctx.effects.effects.push(Effect{spray, 4, 0, 1, false});
    ctx.sound.play_one_shot("event:/Events/SprinklerActive");
  }
}

void clean_enemies(Level& level, Effects& effects) {
  // One stable pass: `!(hp > 0)` so that a NaN counts as dead. The banner
  // index is rebuilt in the same pass, since every survivor may move down.
  std::vector<Enemy>& enemies = level.enemies;
  std::vector<uint64_t>& banners = effects.banners;
  banners.clear();
  size_t kept = 0;
  for (size_t i = 0; i < enemies.size(); ++i) {
    if (!(enemies[i].hp > 0.0f) || enemy::is_removed(effects.removed_enemies, i)) continue;
    if (kept != i) enemies[kept] = std::move(enemies[i]);
    if (enemy::carries_banner(enemies[kept].ty)) banners.push_back(kept);
    ++kept;
  }
  enemies.erase(enemies.begin() + static_cast<std::ptrdiff_t>(kept), enemies.end());
  // The indices named enemies of the list as it was.
  effects.removed_enemies.clear();
}

int32_t population(const Level& level) {
  // Only lifted tumkins are still the player's; what a build hand holds is not
  // placed yet and weighs nothing.
  const int32_t need = tumkin::housing_need(EntityType(EntityType::Tumkin), level.relics);
  int32_t count = tumkin::count_tumkins(level.world);
  if (const auto* moving = std::get_if<Hand::Moving>(&level.hand)) {
    for (const HeldItem& item : moving->items) count += item.entity.ty.kind == EntityType::Tumkin ? 1 : 0;
  }
  return need * count;
}

}  // namespace logic
}  // namespace tk
