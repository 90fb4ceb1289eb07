#include "sim/spawner.h"

#include "sim/enemy_list.h"
#include "sim/pathfinding.h"
#include "sim/sim_context.h"
#include "state/level.h"
#include "util/hash_rng.h"

namespace tk::spawner {

Entity make_spawn_entity(EnemyType enemy, int32_t day, uint32_t& rng) {
  const uint32_t seed = HashRng::next(rng);
  const uint32_t phase = HashRng::next(rng);
  const uint32_t interval = enemy.spawn_interval();
  const uint32_t count = static_cast<uint32_t>(enemy.tent_spawn_count(day));
  return Entity{
      .ty = EntityType::spawner(enemy),
      .dir = IVec2{0, 1},
      .cooldown = 0,
      .attacking = false,
      .anim = 0,
      .xp = 0.0f,
      .seed = seed,
      .t_placed = -5.0,
      .pop = 1.0f,
      .spawn_interval = interval,
      // A random phase keeps the tents of one chunk from releasing in step.
      .spawn_phase = (phase >> 1) % interval,
      .spawn_count = count,
      .spawns_left = count,
      .raids_left = 1,
      .level_tier = day_tier(day),
      .kills = 0,
      .damage_dealt = 0.0f,
      .name = {},
      .crit = false,
      .kill_coin_taken = false,
  };
}

namespace {

// Riders announce themselves over the common spawn sound.
const char* extra_spawn_sound(EnemyType::Kind kind) {
  switch (kind) {
    case EnemyType::Mech: return "event:/Events/MechSpawn";
    case EnemyType::Biker: return "event:/Events/BikerNoises";
    case EnemyType::HotRod: return "event:/Events/HotRodNoises";
    default: return nullptr;
  }
}

}  // namespace

void spawn(SimContext& ctx) {
  // A tent rests between raids: the wave tick runs on while the tents retire,
  // and a tent refilled for its next raid would otherwise send into the
  // evening, its enemies standing on the map through the build phase.
  if (ctx.level.game_state != GameState::Raid) return;
  World& world = ctx.level.world;
  const PathMaps* maps = level_stale::maps(ctx.paths);
  for (world::EntityAt at : world::iter_entities_mut(world, EntityType::Spawner)) {
    Entity& tent = at.entity;
    if (tent.spawns_left == 0) continue;
    if (tent.spawn_phase > 0) tent.spawn_phase -= 1;
    if (tent.spawn_phase > 0) continue;

    // While the raid holds as many enemies as a save may, the tent waits at
    // phase 0 with its count, and sends as soon as one leaves the raid.
    if (enemy::list_is_full(ctx.level)) continue;

    const IVec2 cell = at.cell;
    const EnemyType kind = tent.ty.enemy_type;
    // Before the first path search has answered there is no map to ask.
    const IVec2 dir = maps ? pathfinding::best_direction(*maps, cell.x, cell.y, kind.pathing()) : IVec2{1, 0};
    enemy::push_enemy(ctx.level, ctx.effects.banners, Enemy::make(kind, tent.level_tier, cell, dir));
    tent.spawn_phase = tent.spawn_interval;
    tent.spawns_left -= 1;
    ctx.sound.play_one_shot("event:/Events/GoblinSpawn");
    if (const char* extra = extra_spawn_sound(kind.kind)) ctx.sound.play_one_shot(extra);
    tent.t_placed = ctx.now;
  }
}

}  // namespace tk::spawner
