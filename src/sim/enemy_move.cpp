// Enemy movement.
//
// Sections: [Step time] [Effects and hits] [Stepping] [Move Enemies]
//
// Cost: the step time of an enemy looks at the banner index (a handful of
// enemies; when they are many, their counts by cell: 25 cells) and, with
// GalaxyHops, 24 cells; a step looks at its new cell and at
// most 8 around it. Nothing here scans the world or the whole enemy list per
// enemy.
#include "sim/enemy_move.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <optional>

#include "core/dir.h"
#include "core/saturate.h"
#include "sim/damage.h"
#include "sim/enemy_list.h"
#include "sim/pathfinding.h"
#include "sim/sim_context.h"
#include "sim/tumkin_stats.h"
#include "state/level.h"
#include "state/run_limits.h"
#include "util/hash_rng.h"
#include "util/log.h"
#include "util/per_reason_log.h"

namespace tk::enemy {

namespace {

using K = EntityType::Kind;

bool owns(const Level& level, Relic r) { return relic::is_owned(level.relics, r); }

bool is_king_of(const EnemyType& ty, Biome b) { return ty.kind == EnemyType::King && ty.king_biome == b; }

}  // namespace

// ---------------------------------------------------------------------------
// [Step time]

int32_t ticks_per_step(const Level& level, std::span<const uint64_t> banners, uint64_t i,
                       const BannerCells* cells) {
  const Enemy& e = level.enemies.at(i);

  // Every other carrier within two cells; a carrier never counts itself. An
  // index that does not name a carrier (a list replaced under it) is passed over.
  int32_t near_banners = cells ? cells->near(e.pos, i) : 0;
  for (uint64_t b : cells ? std::span<const uint64_t>() : banners) {
    if (b == i || b >= level.enemies.size()) continue;
    const Enemy& other = level.enemies[b];
    if (!carries_banner(other.ty)) continue;
    const int64_t dx = int64_t(other.pos.x) - e.pos.x;
    const int64_t dy = int64_t(other.pos.y) - e.pos.y;
    if (std::llabs(dx) <= 2 && std::llabs(dy) <= 2) ++near_banners;
  }

  float hops = 1.0f;
  if (owns(level, Relic::GalaxyHops)) {
    for (IVec2 o : dir::r24) {
      const Entity* ent = level.world.entity(e.pos.x + o.x, e.pos.y + o.y);
      if (ent != nullptr && ent->ty.kind == K::Hops) hops += 0.2f;
    }
  }

  Tile::Kind k = level.world.tile(e.pos.x, e.pos.y).kind;
  if (k == Tile::NoTile) {
    // Asked for every enemy every tick and frame: one text, so the log's
    // budget folds a flood of them.
    TK_LOG("an enemy stands on a cell without a tile; it walks as on grass");
    k = Tile::Grass;
  }

  const bool road = k == Tile::Road || k == Tile::RoadTile;
  float factor = 1.0f;
  if (e.ty.kind == EnemyType::Witch) {
    factor = 1.0f;
  } else if (is_king_of(e.ty, Biome::Swamp) && k == Tile::Swamp) {
    factor = 1.0f;
  } else if (k == Tile::Swamp || k == Tile::Lava) {
    factor = 1.5f;
  } else if ((e.ty.kind == EnemyType::Biker || e.ty.kind == EnemyType::HotRod) && road) {
    factor = 0.5f;
  } else if (road) {
    factor = 0.75f;
  }

  float t = hops * ((factor * float(e.speed)) / (1.0f + 0.33f * float(near_banners)));
  if (e.ty.kind == EnemyType::Berserker || e.ty.kind == EnemyType::ShieldBerserker) {
    // std::min keeps 1.0 when the ratio is NaN.
    t = t * std::min(1.0f, (e.hp / e.max_hp) * 1.2f);
  }
  const int32_t ticks = saturating_cast<int32_t>(t);
  return ticks < 3 ? 2 : ticks;
}

int32_t ticks_per_step(const SimContext& ctx, uint64_t i) {
  const std::optional<BannerCells>& cells = ctx.effects.banner_cells;
  return ticks_per_step(ctx.level, ctx.effects.banners, i, cells ? &*cells : nullptr);
}

namespace {

// ---------------------------------------------------------------------------
// [Effects and hits]

// A one-shot effect of the raid: white, natural size, one frame per sheet row.
void push_effect(SimContext& ctx, std::string_view sprite, Vec2 at, bool centred, uint32_t frames) {
  Sprite s{SpriteName(sprite), Colour{1.0f, 1.0f, 1.0f, 1.0f}, Vec2{0.0f, 0.0f}, IVec2{1, 1}, IVec2{0, 0},
           at, -0.9f, centred, centred};
  ctx.effects.effects.push(Effect{s, frames, 0, 1, false});
}

Vec2 cell_top_left(IVec2 c) { return Vec2{16.0f * float(c.x) + 320.0f, 16.0f * float(c.y) + 180.0f}; }
Vec2 cell_centre(IVec2 c) { return Vec2{16.0f * float(c.x) + 8.0f + 320.0f, 16.0f * float(c.y) + 8.0f + 180.0f}; }

// A hit from no entity (a tile, the cold, trampling).
void hit(SimContext& ctx, uint64_t i, float base, float multiplier, bool unblockable) {
  process_damage::apply_damage(ctx, DamageEvent{.enemy = i, .source = 0, .x = 0, .y = 0, .base = base,
                                                .multiplier = multiplier, .unblockable = unblockable, .crit = false});
}

void queue_destroy(SimContext& ctx, IVec2 cell) { ctx.effects.destroy_queue.push_back(DestroyRequest{cell, true}); }

uint32_t& free_rng(SimContext& ctx) {
  TK_ASSERT(ctx.rng_free != nullptr, "the raid needs the free random state");
  return *ctx.rng_free;
}

// The lava hit's multiplier: kings of fire walk on it, the Tundra king melts.
float lava_multiplier(const EnemyType& ty) {
  switch (ty.kind) {
    case EnemyType::King:
      if (ty.king_biome == Biome::Tundra) return 3.0f;
      if (ty.king_biome == Biome::Underworld) return 0.0f;
      return 1.0f;
    case EnemyType::Imp: case EnemyType::LavaSlime: case EnemyType::Ankou: case EnemyType::Demon:
    case EnemyType::Fiend:
      return 0.0f;
    default:
      return 1.0f;
  }
}

// What a Wisp on toxic waste becomes, by a draw of the free state mod 6.
constexpr std::array<EnemyType, 6> wisp_changes = {EnemyType(EnemyType::Shaman), EnemyType(EnemyType::ShieldBerserker),
                                                   EnemyType(EnemyType::Biker),  EnemyType(EnemyType::Banner),
                                                   EnemyType::slime(3),          EnemyType(EnemyType::Armour)};

// ---------------------------------------------------------------------------
// [Stepping] Each takes the enemy by index: raising appends to the list and
// changing kind replaces the record, so no reference is kept across them.

// Thorns and Tombstones beside the new cell, in N4 order.
void step_neighbours(SimContext& ctx, uint64_t i, IVec2 next, IVec2 old_pos) {
  Level& level = ctx.level;
  const bool kiss = owns(level, Relic::KissOfDeath);
  for (size_t k = 0; k < dir::n4.size(); ++k) {
    const IVec2 c = next + dir::n4[k];
    const Entity* ent = level.world.entity(c.x, c.y);
    if (ent == nullptr) continue;
    if (ent->ty.kind == K::Cactus || ent->ty.kind == K::WildCactus || (ent->ty.kind == K::Rose && kiss)) {
      const float tier = float(tumkin::level_tier(ent->xp));
      process_damage::apply_damage(
          ctx, DamageEvent{.enemy = i, .source = 1, .x = c.x, .y = c.y, .base = tier,
                           .multiplier = attacker_damage_multiplier(level, c.x, c.y),
                           .unblockable = owns(level, Relic::CrownOfThorns), .crit = false});
      push_effect(ctx, "hit_vfx_generic", cell_top_left(next), false, 3);
      ctx.sound.play_one_shot("event:/Events/CactusHit");
    } else if (ent->ty.kind == K::Tombstone) {
      const Enemy& raiser = level.enemies[i];
      std::optional<EnemyType> raised;
      if (raiser.ty.kind == EnemyType::Necromancer) raised = EnemyType(EnemyType::Skeleton);
      if (is_king_of(raiser.ty, Biome::Portal) || is_king_of(raiser.ty, Biome::Graveyard)) {
        raised = EnemyType(EnemyType::Necromancer);
      }
      if (!raised) continue;
      Enemy r = Enemy::make(*raised, raiser.level, old_pos, raiser.dir);
      // Staggered by the Tombstone's place so the raised do not walk in step.
      r.ticks_here = int32_t(k);
      r.t_squish = ctx.now;
      // None is raised while the raid holds as many enemies as a save may.
      if (push_enemy(level, ctx.effects.banners, std::move(r))) ctx.sound.play_one_shot("event:/Events/RaiseSkeleton");
    }
  }
}

void grow_into(SimContext& ctx, uint64_t i, EnemyType kind, IVec2 next) {
  const Enemy& old = ctx.level.enemies[i];
  replace_enemy(ctx.level, ctx.effects.banners, i, Enemy::make(kind, old.level, old.pos, old.dir));
  ctx.sound.play_one_shot("event:/Events/GoblinLevelUp");
  push_effect(ctx, "goblin_level_up", cell_centre(next), true, 8);
}

// What the tile of the new cell does to the enemy (still on its old cell).
void step_tile(SimContext& ctx, uint64_t i, IVec2 next) {
  Level& level = ctx.level;
  const Tile::Kind k = level.world.tile(next.x, next.y).kind;
  const EnemyType ty = level.enemies[i].ty;
  const bool flies = level.enemies[i].pathing == Pathing::Fly;
  switch (k) {
    case Tile::Fertile:
      if (ty.kind == EnemyType::PoopGoblin) heal_enemy(ctx, i, 4.0f);
      break;
    case Tile::ToxicWaste:
      if (ty.kind == EnemyType::Wisp) {
        const uint32_t pick = HashRng::next(free_rng(ctx)) % uint32_t(wisp_changes.size());
        grow_into(ctx, i, wisp_changes[pick], next);
      }
      break;
    case Tile::Swamp:
      if (is_king_of(ty, Biome::Swamp) || is_king_of(ty, Biome::Portal)) heal_enemy(ctx, i, 3.0f);
      if (flies) break;
      if (owns(level, Relic::SewerPipe)) {
        hit(ctx, i, 1.0f, 1.0f, true);
        ctx.sound.play_one_shot("event:/Events/SewerPipe");
      }
      ctx.sound.play_one_shot("event:/Events/SlowTile");
      push_effect(ctx, "swamp_vfx", cell_centre(next), true, 4);
      break;
    case Tile::Lava: {
      if (flies) break;
      hit(ctx, i, 2.0f, lava_multiplier(ty), true);
      ctx.sound.play_one_shot("event:/Events/SewerPipe");
      ctx.sound.play_one_shot("event:/Events/SlowTile");
      push_effect(ctx, "lava_vfx", cell_centre(next), true, 4);
      if (ty.kind == EnemyType::LavaSlime && ty.generation <= 3) {
        const uint8_t generations = level.enemies[i].generations;
        grow_into(ctx, i, EnemyType::lava_slime(ty.generation + 1), next);
        level.enemies[i].generations = generations == 255 ? 255 : uint8_t(generations + 1);
      }
      break;
    }
    default:
      break;
  }
}

// The next direction from the maps of the enemy's class, asked at its old cell.
void turn(SimContext& ctx, Enemy& e) {
  const PathMaps* maps = level_stale::maps(ctx.paths);
  if (maps == nullptr) return;
  // Path states pack 15-bit coordinates; off that range no map knows the cell.
  if (e.pos.x < path_state::coord_min || e.pos.x > path_state::coord_max || e.pos.y < path_state::coord_min ||
      e.pos.y > path_state::coord_max) {
    return;
  }
  // Only a record built by hand has another direction; no map state names it.
  const auto unit = std::find(dir::n4.begin(), dir::n4.end(), e.dir);
  if (unit == dir::n4.end()) return;
  const PathState here{int16_t(e.pos.x), int16_t(e.pos.y), uint8_t(dir::from_ivec2(e.dir))};
  if (std::optional<PathState> next = maps->map(e.pathing).next_step(here)) e.dir = dir::to_ivec2(Dir(next->dir));
}

// Salt and the Ankou act on the ring around the new cell.
void step_ring(SimContext& ctx, const Enemy& e) {
  Level& level = ctx.level;
  if (owns(level, Relic::Salt)) {
    for (IVec2 o : dir::r8) {
      // Asking for the tile to change counts as a change of the map: only when it will.
      const Tile::Kind kind = level.world.tile(e.pos.x + o.x, e.pos.y + o.y).kind;
      if (kind == Tile::Fertile || kind == Tile::ToxicWaste) {
        *level.world.tile_mut(e.pos.x + o.x, e.pos.y + o.y) = Tile{biome::base_tile(level.biome), 0};
      }
    }
  }
  if (e.ty.kind == EnemyType::Ankou) {
    for (IVec2 o : dir::r8) {
      const IVec2 c = e.pos + o;
      const Entity* ent = level.world.entity(c.x, c.y);
      if (ent == nullptr || !type_entity::is_tree_like(ent->ty.kind)) continue;
      queue_destroy(ctx, c);
      push_effect(ctx, "small_explosion", cell_centre(c), true, 8);
      ctx.sound.play_one_shot("event:/Events/BuildDynamite");
    }
  }
}

// The enemy has walked into the shed: it costs its lives and dies without blood.
void reach_shed(SimContext& ctx, uint64_t i, Entity& shed) {
  shed.anim = 4;
  shed.t_placed = ctx.now;
  Enemy& e = ctx.level.enemies[i];
  e.hp = 0.0f;
  e.needs_blood = false;
  const uint32_t lives = e.life_damage;
  const IVec2 at = e.pos;
  if (lives == 0) return;
  process_damage::lose_lives(ctx, saturating_cast<int32_t>(double(lives)));
  levelns::push_heart_notice(ctx.effects.heart_notices,
                             HeartNotice{ctx.now, 16.0f * float(at.x), 16.0f * float(at.y), true});
}

// Trampling whatever stands on the new cell. False when the enemy flew over
// it and is done for the tick.
bool step_on_entity(SimContext& ctx, uint64_t i) {
  Level& level = ctx.level;
  const IVec2 at = level.enemies[i].pos;
  const float m = attacker_damage_multiplier(level, at.x, at.y);
  Entity* ent = level.world.entity_mut(at.x, at.y);
  if (ent == nullptr) return true;
  const K kind = ent->ty.kind;
  if (kind == K::GardenShed) {
    reach_shed(ctx, i, *ent);
    return true;
  }
  if (kind == K::Tumkin && owns(level, Relic::Ectoplasm)) return true;
  if (level.enemies[i].pathing == Pathing::Fly) return false;

  float d = 0.0f;
  if (type_entity::is_plant(kind) && owns(level, Relic::Pesticide)) d += 2.0f;
  if (kind == K::Pumpkin && owns(level, Relic::JackOLantern)) d += 2.0f;
  switch (kind) {
    case K::Spawner:
      break;
    case K::Lantana:
    case K::Daisies:
      d += 1.0f;
      queue_destroy(ctx, at);
      break;
    case K::Rose:
      coin::spawn_life_coin(ctx, cell_centre(at) - ctx.view_offset);
      queue_destroy(ctx, at);
      if (owns(level, Relic::KissOfDeath)) hit(ctx, i, 3.0f, m, false);
      break;
    case K::Campfire:
      queue_destroy(ctx, at);
      hit(ctx, i, 3.0f, 1.0f, false);
      break;
    default:
      queue_destroy(ctx, at);
      break;
  }
  if (d != 0.0f) hit(ctx, i, d, m, owns(level, Relic::CrownOfThorns));
  return true;
}

// Lava behind the Underworld king, road behind the Engineer.
void leave_tile(SimContext& ctx, const Enemy& e) {
  // Asking for the tile to change counts as a change of the map: only when it will.
  if (!is_king_of(e.ty, Biome::Underworld) && e.ty.kind != EnemyType::Engineer) return;
  Tile* t = ctx.level.world.tile_mut(e.pos.x, e.pos.y);
  if (t == nullptr) return;
  if (is_king_of(e.ty, Biome::Underworld)) {
    *t = Tile{Tile::Lava, HashRng::next(ctx.rng_fx)};
  } else if (e.ty.kind == EnemyType::Engineer) {
    if (t->kind != Tile::Swamp && t->kind != Tile::Lava && t->kind != Tile::Road && t->kind != Tile::Ice) {
      *t = Tile{Tile::Road, 0};
    }
  }
}

// One step of enemy i onto the cell ahead of it.
void step(SimContext& ctx, uint64_t i) {
  Level& level = ctx.level;
  const IVec2 old_pos = level.enemies[i].pos;
  const IVec2 next = old_pos + level.enemies[i].dir;

  // Until it moves the enemy stands on its old cell, where these hits find it.
  step_neighbours(ctx, i, next, old_pos);
  step_tile(ctx, i, next);
  if (is_king_of(level.enemies[i].ty, Biome::Tundra) && level.world.tile(next.x, next.y).kind != Tile::Lava) {
    hit(ctx, i, 1.0f, 1.0f, true);
  }

  Enemy& e = level.enemies[i];
  turn(ctx, e);
  e.pos = next;
  step_ring(ctx, e);
  if (e.ty.kind == EnemyType::Shaman || is_king_of(e.ty, Biome::Jungle) || is_king_of(e.ty, Biome::Portal)) {
    e.need_effect = true;
  }
  e.ticks_here = 0;

  if (!step_on_entity(ctx, i)) return;
  leave_tile(ctx, level.enemies[i]);
}

// An enemy further than this outside the map's box of chunks has left the
// world: no path map knows its cells, so it would keep walking away for good.
// A whole view's width, so it walks out of sight before it goes.
constexpr int32_t off_world_margin = 40;

// Takes enemy i out of the raid (no death, no blood, no pay; the clean-up
// drops it) once it stands that far off the map, counted in one log line for
// the tick (naming the first). The box is computed only for an enemy on a cell
// without a tile, and once per move step.
void remove_if_off_world(Level& level, std::vector<uint64_t>& removed, uint64_t i,
                         std::optional<pathfinding::PathBox>& box, PerReasonLog& log) {
  const Enemy& e = level.enemies[i];
  if (level.world.tile(e.pos.x, e.pos.y).kind != Tile::NoTile) return;
  if (!box) box = pathfinding::world_box(level.world);
  const int64_t x = e.pos.x, y = e.pos.y;
  if (x >= int64_t(box->min_x) - off_world_margin && x <= int64_t(box->max_x) + off_world_margin &&
      y >= int64_t(box->min_y) - off_world_margin && y <= int64_t(box->max_y) + off_world_margin) {
    return;
  }
  log.add("left the map", "enemy {} at {} has left the map and is removed", e.asset_name, to_debug_string(e.pos));
  remove_enemy(removed, i);
}

}  // namespace

// ---------------------------------------------------------------------------
// [Move Enemies]

void move_enemies(SimContext& ctx) {
  Level& level = ctx.level;
  // Enemies raised during the step join the list but first move next tick.
  const size_t n = level.enemies.size();
  std::optional<pathfinding::PathBox> box;
  BannerCellsScope banner_cells(ctx.effects, level.enemies);
  PerReasonLog log;  // written as the tick's moves end
  for (size_t i = 0; i < n; ++i) {
    Enemy& e = level.enemies[i];
    // The counters come from the save as they are: each stops at its top
    // rather than wrap to the bottom (an enemy whose step count wrapped would
    // never step again, and its raid never end); the stun's count at the top
    // of the range a save holds.
    if (e.ticks_stun > 0) {
      e.ticks_stun -= 1;
      e.ticks_stunned = std::min(saturating_add(e.ticks_stunned, 1), save_encoding::range::stun.highest);
    } else {
      // The walk animation pauses on ice.
      if (level.world.tile(e.pos.x, e.pos.y).kind != Tile::Ice) e.frame = saturating_add(e.frame, 1);
      e.ticks_here = saturating_add(e.ticks_here, 1);
      e.ticks_stunned = 0;
    }
    if (e.ticks_stun_immunity > 0) e.ticks_stun_immunity -= 1;
    // Stunned enemies are tested too: a stun freezes the count but does not
    // cancel a step whose count is already reached.
    if (e.ticks_here < ticks_per_step(ctx, i)) continue;
    step(ctx, i);
    // The step may have moved the enemy, changed its kind or raised others.
    if (ctx.effects.banner_cells) ctx.effects.banner_cells->refile(level.enemies, ctx.effects.banners, i);
    remove_if_off_world(level, ctx.effects.removed_enemies, i, box, log);
  }
}

}  // namespace tk::enemy
