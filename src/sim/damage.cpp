// Damage, experience, lives and healing.
//
// Sections: [Helpers] [Hits] [Experience] [Lives and defeat] [Healing and block]
//
// Three random streams meet in a hit, always in this order: the level's
// `rng_other` for the block roll (only when the hit can be blocked), the
// unsaved `rng_free` for the rounding draw (on every hit), and `rng_fx` for the
// floating number's jitter seed. Saved runs replay raids from `rng_other`, so
// no cosmetic draw may ever come from it.
#include "sim/damage.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <numbers>
#include <system_error>

#include "core/dir.h"
#include "core/saturate.h"
#include "lib/lib.h"
#include "sim/achievements.h"
#include "sim/coin.h"
#include "sim/enemy_list.h"
#include "sim/enemy_move.h"
#include "sim/explosion.h"
#include "sim/sim_context.h"
#include "sim/spreading.h"
#include "sim/tumkin_stats.h"
#include "state/level.h"
#include "state/run_limits.h"
#include "util/hash_rng.h"

namespace tk {
namespace {

// [Helpers]

using K = EntityType::Kind;

bool owns(const Level& level, Relic r) { return relic::is_owned(level.relics, r); }

Sprite effect_sprite(std::string_view name, Vec2 at, float depth, bool centred) {
  return Sprite{SpriteName(name), Colour{1.0f, 1.0f, 1.0f, 1.0f}, Vec2{0.0f, 0.0f}, IVec2{1, 1}, IVec2{0, 0},
                at, depth, centred, centred};
}

// Where a coin earned on a map cell starts: the cell's centre in the view.
Vec2 cell_centre_on_screen(const SimContext& ctx, IVec2 c) {
  return Vec2{16.0f * float(c.x) + 8.0f + 320.0f - ctx.view_offset.x,
              16.0f * float(c.y) + 8.0f + 180.0f - ctx.view_offset.y};
}

// A relic's coins fly from its place in the top bar's relic row.
Vec2 relic_slot_position(const Level& level, Relic r) {
  auto it = std::find(level.relics.begin(), level.relics.end(), r);
  float i = float(it - level.relics.begin());
  return Vec2{24.0f * i + 15.0f, 28.0f};
}

// Garlic next to an enemy makes every hit on it hurt more.
float garlic_bonus(const Level& level, IVec2 pos) {
  const int32_t reach = owns(level, Relic::Pollinators) ? 2 : 1;
  const float per_garlic = owns(level, Relic::GarlicNecklace) ? 2.0f : 1.0f;
  float bonus = 0.0f;
  for (int32_t dy = -reach; dy <= reach; ++dy) {
    for (int32_t dx = -reach; dx <= reach; ++dx) {
      if (dx == 0 && dy == 0) continue;
      const Entity* e = level.world.entity(pos.x + dx, pos.y + dy);
      if (e != nullptr && e->ty.kind == K::Garlic) bonus += per_garlic;
    }
  }
  return bonus;
}

// What the attacking tumkin brings to a hit; the defaults are those of a hit
// no tumkin deals.
struct Attacker {
  bool is_tumkin = false;
  float crit_factor = 2.0f;
  int32_t stun = 0;
  int32_t kill_cooldown = 0;  // the ExecutionersHood's cooldown after a kill
};

Attacker attacker_of(SimContext& ctx, const DamageEvent& ev) {
  Attacker a;
  if (ev.source != 1) return a;
  const Level& level = ctx.level;
  const Entity* e = level.world.entity(ev.x, ev.y);
  if (e == nullptr || e->ty.kind != K::Tumkin) return a;
  const TumkinKind kind = e->ty.tumkin_kind;
  const int32_t tier = tumkin::level_tier(e->xp);
  a.is_tumkin = true;
  a.stun = tumkin::stun_ticks(kind, level.relics);
  // Only the Kilt and the Bagpipes read the world's tumkin count, and counting
  // walks every chunk: a hit pays for it only when one of them is owned.
  const bool needs_count = owns(level, Relic::Kilt) || owns(level, Relic::Bagpipes);
  tumkin::WorldCounts counts{ctx.paths.coffee_count, ctx.paths.peppers_count,
                             needs_count ? tumkin::count_tumkins(level.world) : 0};
  // Both stats are pure; each is worked out only when the hit can use it.
  if (ev.crit) a.crit_factor = tumkin::crit_damage_factor(kind, level, counts, ev.x, ev.y);
  if (owns(level, Relic::ExecutionersHood)) {
    const int32_t c = tumkin::effective_cooldown(kind, tier, level, counts, ev.x, ev.y, true);
    a.kill_cooldown = 2 * c / 3;
  }
  return a;
}

// The enemy's progress along its step, in tiles, so its number starts where
// it is drawn.
Vec2 step_offset(const SimContext& ctx, uint64_t i) {
  const Enemy& e = ctx.level.enemies[i];
  const float tps = float(enemy::ticks_per_step(ctx, i));
  const float f = float(e.ticks_here) / tps;
  return Vec2{f * float(e.dir.x), f * float(e.dir.y)};
}

// Goblins that leave their mark on the ground when they are hurt.
void soil_under_goblin(Level& level, const Enemy& e) {
  if (e.ty.kind != EnemyType::PoopGoblin && e.ty.kind != EnemyType::GlowGoblin) return;
  Tile* t = level.world.tile_mut(e.pos.x, e.pos.y);
  if (t == nullptr || t->kind == Tile::Swamp) return;
  *t = Tile{e.ty.kind == EnemyType::PoopGoblin ? Tile::Fertile : Tile::ToxicWaste, 0};
}

bool is_weed(K k) { return k == K::Lantana || k == K::Bamboo || k == K::WildBamboo || k == K::Daisies; }

// The relic rewards of a kill.
void pay_kill(SimContext& ctx, const DamageEvent& ev, IVec2 pos) {
  Level& level = ctx.level;
  if (ev.crit && ev.source != 0) {
    Entity* killer = level.world.entity_mut(ev.x, ev.y);
    if (killer != nullptr && !killer->kill_coin_taken) {
      const Vec2 from = cell_centre_on_screen(ctx, pos);
      if (owns(level, Relic::GoblinEar)) {
        coin::spawn_gold_coin(ctx, from);
        coin::spawn_gold_coin(ctx, from);
      }
      if (owns(level, Relic::GoblinBone)) coin::spawn_banish_coin(ctx, from);
      // Re-read: a coin spawn never touches the world, but the flag belongs
      // to the entity on the cell, whatever it is.
      if (Entity* k = level.world.entity_mut(ev.x, ev.y)) k->kill_coin_taken = true;
    }
  }
  if (owns(level, Relic::SeedPods)) {
    const Entity* here = level.world.entity(pos.x, pos.y);
    if (here != nullptr && is_weed(here->ty.kind)) logic::spread_plant(ctx, pos.x, pos.y, false, false);
  }
}

}  // namespace

// [Hits]
namespace process_damage {

bool apply_damage(SimContext& ctx, const DamageEvent& ev) {
  Level& level = ctx.level;
  TK_ASSERT(ev.enemy < level.enemies.size(), "damage to enemy {} of {}", ev.enemy, level.enemies.size());
  TK_ASSERT(ctx.rng_free != nullptr, "a hit needs the rounding stream");
  const uint64_t i = ev.enemy;
  // An enemy taken out of the raid is beyond reach: no damage, no kill, no
  // number, and nothing drawn from the random streams for it.
  if (enemy::is_removed(ctx.effects.removed_enemies, i)) return false;

  const Attacker attacker = attacker_of(ctx, ev);
  int32_t stun = attacker.stun;

  bool blocked = false;
  if (!ev.unblockable) {
    blocked = enemy::block_chance(level, i) > HashRng::unit(level.rng_other);
  }

  const IVec2 pos = level.enemies[i].pos;
  float d = ev.base + garlic_bonus(level, pos);
  d *= ev.multiplier;
  if (ev.crit) {
    ctx.sound.play_one_shot("event:/Events/CriticalHit");
    d *= attacker.crit_factor;
  }
  if (blocked) {
    ctx.sound.play_one_shot("event:/Events/GoblinBlock");
    Vec2 at{16.0f * float(pos.x) + 320.0f, 16.0f * float(pos.y) + 180.0f};
    ctx.effects.effects.push(Effect{effect_sprite("goblin_block", at, -0.85f, false), 8, 0, 1, false});
    stun = 0;
    d = 0.0f;
  }
  d = std::max(d, 0.0f);
  if (d > 0.0f) soil_under_goblin(level, level.enemies[i]);

  // Whole damage only: the fraction is the chance of rounding up.
  const float fraction = d - std::trunc(d);
  d = fraction > HashRng::unit(*ctx.rng_free) ? std::ceil(d) : std::floor(d);

  const uint32_t seed = HashRng::next(ctx.rng_fx);
  ctx.effects.damage_numbers.push(
      DamageNumber{ctx.now, pos, step_offset(ctx, i), d, seed, static_cast<uint8_t>(ev.crit ? 1 : 0)});

  Enemy& e = level.enemies[i];
  e.hp -= d;
  stats::increment(level.stats, StatKey::Damage, static_cast<uint32_t>(saturating_cast<int32_t>(d)));
  if (stun > 0 && e.hp > 0.0f && e.ticks_stun_immunity == 0) {
    // No rule stuns longer; a stun read from a file stops there too.
    e.ticks_stun = std::min(saturating_add(e.ticks_stun, stun), save_encoding::range::stun.highest);
    e.ticks_stun_immunity += 2 * stun;
  }
  if (d > 0.0f) {
    e.t_squish = ctx.now;
    e.damaged = true;
  }

  // A hit on an enemy already at 0 or below (dead but not yet cleared away)
  // counts as a kill again.
  const bool killed = e.hp <= 0.0f;
  float xp = 0.0f;
  if (killed) {
    xp = e.ty.kill_xp(e.level);
    stats::increment(level.stats, StatKey::Kills, 1);
    pay_kill(ctx, ev, pos);
  } else if (!blocked) {
    switch (level.enemies[i].ty.kind) {
      case EnemyType::Berserker:
      case EnemyType::ShieldBerserker: ctx.sound.play_one_shot("event:/Events/GoblinBerserker"); break;
      case EnemyType::PoopGoblin: ctx.sound.play_one_shot("event:/Events/BuildManure"); break;
      case EnemyType::RatRider: ctx.sound.play_one_shot("event:/Events/RatRider"); break;
      default: break;
    }
  }

  if (d >= 30.0f) achievements::unlock(ctx, Achievement::DEAL_30_DAMAGE);

  if (ev.source != 0) {
    award_xp(ctx, IVec2{ev.x, ev.y}, xp);
    if (Entity* a = level.world.entity_mut(ev.x, ev.y)) {
      a->damage_dealt += d;
      if (killed) {
        a->kills = saturating_add(a->kills, 1u);
        a->spawn_count = saturating_add(a->spawn_count, 1u);  // a tumkin's kills of the day
      }
    }
  }

  if (killed && owns(level, Relic::GreenThumb)) {
    for (IVec2 o : dir::r8) logic::spread_plant(ctx, pos.x + o.x, pos.y + o.y, false, false);
  }

  if (ev.source != 0 && attacker.is_tumkin && killed && owns(level, Relic::ExecutionersHood)) {
    if (Entity* a = level.world.entity_mut(ev.x, ev.y)) a->cooldown = attacker.kill_cooldown;
  }
  return killed;
}

// [Experience]

void award_xp(SimContext& ctx, IVec2 cell, float xp) {
  Level& level = ctx.level;
  const float rate = tumkin::xp_rate(level.relics, level.world, cell.x, cell.y);
  if (rate == 0.0f) return;
  Entity* e = level.world.entity_mut(cell.x, cell.y);
  TK_ASSERT(e != nullptr, "experience for the empty cell ({}, {})", cell.x, cell.y);
  const float old_xp = e->xp;
  const float new_xp = xp * rate + old_xp;
  e->xp = new_xp;
  if (tumkin::level_tier(old_xp) == tumkin::level_tier(new_xp)) return;
  Vec2 at{16.0f * (float(cell.x) + 0.5f) + 320.0f, 16.0f * (float(cell.y) - 0.5f) + 180.0f};
  ctx.effects.effects.push(Effect{effect_sprite("level_up_vfx", at, -0.9f, true), 6, 0, 1, false});
  ctx.sound.play_one_shot("event:/Events/TumkinLevelUp");
}

// [Lives and defeat]

namespace {

// The shed blows up, the saved run goes and the defeat screens come up.
void defeat(SimContext& ctx) {
  Level& level = ctx.level;
  if (ctx.paused) *ctx.paused = false;
  if (ctx.speed) *ctx.speed = 4;

  std::optional<IVec2> shed;
  for (IVec2 c : world::iter_garden_sheds(level.world)) {
    shed = c;
    break;
  }
  const IVec2 at = shed.value_or(IVec2{0, 0});
  ctx.sound.play_one_shot("event:/Events/BombBeep");
  // Shown only: it destroys, hurts and clears nothing.
  ctx.effects.explosions.push_back(Explosion{at, 9.0f, level.tick, false, false, false, false});
  effect::shake_camera(ctx, 2.4f);
  // Taken away directly: no destroy sound, and the paths need not be redone.
  if (shed) level.world.slot_mut(at.x, at.y)->reset();

  if (ctx.sound.present()) ctx.sound.set_parameter("parameter:/DeathSlowdown", 0.0f);
  level.loaded = false;
  // Removed in its place on the writer's queue, after any save of the run
  // still waiting there, which would otherwise bring the lost run back. A run
  // already without its save (never saved, or removed by hand) is no reason
  // to complain; a file that stays would offer the lost run to Continue at
  // the next start, so the defeat screen says why it stayed.
  std::optional<SaveFailure> kept = ctx.saves.wait(ctx.saves.remove_awaited(level::file_name, "level"));
  if (ctx.lost_run_kept) *ctx.lost_run_kept = std::move(kept);
  if (ctx.push_defeat_screens) ctx.push_defeat_screens();
}

}  // namespace

void lose_lives(SimContext& ctx, int32_t n) {
  Level& level = ctx.level;
  // A loss never gives lives back, and the count stops at its smallest: a run
  // whose lives wrapped to the top could never be lost.
  n = std::max(n, 0);
  level.lives = saturating_sub(level.lives, n);
  level.disp_lives = saturating_sub(level.disp_lives, n);
  effect::shake_camera(ctx, 0.8f * float(std::min(n, 10)));

  if (owns(level, Relic::BloodChalice) && n >= 1 && n <= 10000) {
    const Vec2 from = relic_slot_position(level, Relic::BloodChalice);
    for (int32_t k = 0; k < 2 * n; ++k) coin::spawn_gold_coin(ctx, from);
  }
  if (owns(level, Relic::PrayerBeads)) coin::spawn_banish_coin(ctx, relic_slot_position(level, Relic::PrayerBeads));

  if (ctx.sound.present()) ctx.sound.set_parameter("parameter:/HealthRemaining", float(level.lives) / 10.0f);
  ctx.sound.play_one_shot("event:/Events/LoseHitPoints");

  if (level.lives > 0) return;
  // A second loss in the same defeat (another relic's life cost at the same
  // end of day) must not blow up a second shed or stack more screens.
  if (ctx.defeat_under_way != nullptr) {
    if (*ctx.defeat_under_way) return;
    *ctx.defeat_under_way = true;
  }
  defeat(ctx);
}

}  // namespace process_damage

// [Healing and block]
namespace enemy {

void heal_enemy(SimContext& ctx, uint64_t i, float amount) {
  Level& level = ctx.level;
  TK_ASSERT(i < level.enemies.size(), "healing enemy {} of {}", i, level.enemies.size());
  Enemy& e = level.enemies[i];
  if (amount <= 0.0f || e.hp >= e.max_hp) return;
  // NaN hit points are dead for good: min(max_hp, NaN + amount) would be full
  // health. An enemy taken out of the raid is not brought back either.
  if (std::isnan(e.hp) || is_removed(ctx.effects.removed_enemies, i)) return;
  e.hp = std::min(e.max_hp, e.hp + amount);
  ctx.sound.play_one_shot("event:/Events/ShamanHeal");
  const uint32_t seed = HashRng::next(ctx.rng_fx);
  ctx.effects.damage_numbers.push(DamageNumber{ctx.now, e.pos, Vec2{1.0f, 0.0f}, amount, seed, 2});
  Vec2 at{16.0f * float(e.pos.x) + 320.0f, 16.0f * float(e.pos.y) + 180.0f};
  ctx.effects.effects.push(Effect{effect_sprite("goblin_heal", at, -0.9f, false), 8, 0, 1, false});
}

float block_chance(const Level& level, uint64_t i) {
  const Enemy& e = level.enemies.at(i);
  float chance = e.ty.base_block_chance();
  for (int32_t dy = -2; dy <= 2; ++dy) {
    for (int32_t dx = -2; dx <= 2; ++dx) {
      if (dx == 0 && dy == 0) continue;
      const Entity* t = level.world.entity(e.pos.x + dx, e.pos.y + dy);
      if (t != nullptr && t->ty.kind == K::TotemPole) chance += 0.25f;
    }
  }
  if (owns(level, Relic::IronSkin)) chance += 0.2f;
  return chance;
}

}  // namespace enemy
}  // namespace tk
