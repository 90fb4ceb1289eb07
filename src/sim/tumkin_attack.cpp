// The tumkins' attack, once per wave tick.
//
// Sections: [Vocabulary] sounds and weapon effects by kind, [Summons] where a
// wizard's summon may go and whether the homes take it, [Reach] the tumkins
// an enemy can draw a strike from, [Strike] one tumkin's attack, [Attack] the
// step.
//
// Every random draw of a strike comes from the level's rng_other, in a fixed
// order (the crit roll, the summon's draws, then the block rolls of the hits
// interleaved with the shrapnel's crit re-rolls): saved runs replay only if it
// never changes.
#include "sim/tumkin_attack.h"

#include <algorithm>
#include <optional>
#include <string_view>
#include <utility>

#include "content/attack_pattern.h"
#include "content/type_entity.h"
#include "core/dir.h"
#include "sim/damage.h"
#include "sim/enemy_list.h"
#include "sim/frame_figures.h"
#include "sim/place.h"
#include "sim/sim_context.h"
#include "sim/tumkin_stats.h"
#include "sim/wave_tick.h"
#include "state/level.h"
#include "util/hash_rng.h"

namespace tk::tumkin {
namespace {

bool owned(const Level& level, Relic r) { return relic::is_owned(level.relics, r); }


// ---------------------------------------------------------------------------
// [Vocabulary]

std::string_view attack_sound(TumkinKind k) {
  switch (k) {
    case TumkinKind::KnifeTumkin: return "event:/Events/TumkinKnife";
    case TumkinKind::SpearTumkin: return "event:/Events/TumkinSpear";
    case TumkinKind::ArcherTumkin: return "event:/Events/TumkinArcher";
    case TumkinKind::AxeTumkin: return "event:/Events/TumkinAxe";
    case TumkinKind::FlailTumkin: return "event:/Events/TumkinFlail";
    case TumkinKind::BlunderbussTumkin: return "event:/Events/TumkinBlunderbuss";
    case TumkinKind::WizardTumkin: return "event:/Events/TumkinWizard";
  }
  TK_FATAL("tumkin kind {} out of range", tumkin::code(k));
}

// An effect on a map cell, centred on it, one sheet row per fake tick.
Effect cell_effect(SpriteName name, IVec2 grid, IVec2 sheet_cell, IVec2 cell, float depth, uint32_t frames) {
  const Vec2 at{(static_cast<float>(cell.x) + 0.5f) * 16.0f + 320.0f,
                (static_cast<float>(cell.y) + 0.5f) * 16.0f + 180.0f};
  Sprite s{std::move(name), Colour{1.0f, 1.0f, 1.0f, 1.0f}, Vec2{0.0f, 0.0f}, grid, sheet_cell, at, depth, true, true};
  return Effect{std::move(s), frames, 0, 1, false};
}

// The weapon's flash for direction index r (right, up, left, down): on the
// tumkin's own cell, a column of a four-way sheet; the wizard's blast in the
// middle of its target block instead. Knives, axes, flails (and spears
// without the Pike) show nothing.
std::optional<Effect> weapon_effect(const Level& level, TumkinKind k, IVec2 at, int32_t r) {
  const IVec2 own_column{r, 0};
  switch (k) {
    case TumkinKind::SpearTumkin:
      if (!owned(level, Relic::Pike)) return std::nullopt;
      return cell_effect(SpriteName("pike_vfx"), {4, 4}, own_column, at, -0.8f, 4);
    case TumkinKind::ArcherTumkin:
      return cell_effect(SpriteName("archer_tumkin_vfx"), {4, 4}, own_column, at, -0.8f, 4);
    case TumkinKind::BlunderbussTumkin:
      return cell_effect(SpriteName("blunderbuss_tumkin_vfx"), {4, 4}, own_column, at, -0.8f, 4);
    case TumkinKind::WizardTumkin: {
      const int32_t reach = owned(level, Relic::Palantir) ? 4 : 3;
      const IVec2 d = dir::sheet_column_order[static_cast<size_t>(r)];
      return cell_effect(SpriteName("big_explosion"), {1, 1}, {0, 0}, at + IVec2{d.x * reach, d.y * reach}, -0.8f,
                         8);
    }
    default: return std::nullopt;
  }
}

// ---------------------------------------------------------------------------
// [Summons]

// Whether one more tumkin fits the homes. A tumkin that weighs nothing (the
// GoldTop with the Shackles) always fits.
bool housing_allows_one_more(const Level& level) {
  const int32_t weight = (owned(level, Relic::GoldTop) ? 0 : 1) + (owned(level, Relic::Morel) ? 1 : 0) -
                         (owned(level, Relic::Shackles) ? 1 : 0);
  if (weight <= 0) return true;
  return logic::population(level) + weight <= housing_capacity(level.world, level.relics);
}

// The wizard's summon roll and, on success, the new tumkin and its cell. The
// draws stop where the summon fails: no cell means no kind drawn, no room
// means no seed or name drawn.
std::optional<std::pair<Entity, IVec2>> roll_summon(SimContext& ctx, IVec2 at) {
  Level& level = ctx.level;
  if (!HashRng::chance(level.rng_other, 0.1f)) return std::nullopt;
  const std::vector<IVec2> cells = summon_cells(level.world, at, level.relics);
  if (cells.empty()) return std::nullopt;
  const IVec2 cell = cells[HashRng::pick(level.rng_other, cells.size())];
  const TumkinKind kind = *tumkin::kind_from_code(HashRng::pick(level.rng_other, tumkin::kind_count));
  if (!housing_allows_one_more(level)) return std::nullopt;
  TK_ASSERT(ctx.locale != nullptr, "a summoned tumkin needs the locale for its name");
  // Entity::make draws the seed and then the name from the same state.
  return std::pair{Entity::make(EntityType::tumkin(kind), level.rng_other, *ctx.locale), cell};
}

// ---------------------------------------------------------------------------
// [Strike]

void strike(SimContext& ctx, const ApplyHit& apply_hit, WorldCounts& counts, IVec2 at) {
  Level& level = ctx.level;
  const Entity& self = *level.world.entity(at.x, at.y);
  const TumkinKind kind = self.ty.tumkin_kind;
  const IVec2 facing = self.dir;
  const AttackPattern pattern = attack_pattern::of_tumkin(kind, level.relics);

  const float chance = crit_chance(kind, level, counts, at.x, at.y, level.banish_credits);
  const float multiplier = enemy::attacker_damage_multiplier(level, at.x, at.y);
  const float damage_per_hit = damage(level, counts, at.x, at.y).second;
  bool crit = HashRng::chance(level.rng_other, chance);
  const bool unblockable = kind == TumkinKind::ArcherTumkin && owned(level, Relic::BodkinArrow);

  std::optional<std::pair<Entity, IVec2>> summon;
  if (kind == TumkinKind::WizardTumkin && owned(level, Relic::SummoningPortal)) summon = roll_summon(ctx, at);

  // Hits go out from a copy of the cell's list: a hit may change the records
  // the list lives in. A kill is told by the hit that made it.
  bool killed = false;
  auto hit = [&](IVec2 cell, float base) {
    const std::vector<uint64_t>* on_cell = ctx.effects.enemy_positions.get(cell);
    if (on_cell == nullptr) return;
    const std::vector<uint64_t> targets = *on_cell;
    for (uint64_t i : targets) {
      if (apply_hit(ctx, DamageEvent{i, 1, at.x, at.y, base, multiplier, unblockable, crit})) killed = true;
    }
  };

  const bool all_round = crit && owned(level, Relic::BerserkerAmulet);
  if (all_round) {
    for (int32_t r = 0; r < 4; ++r) {
      for (IVec2 o : attack_pattern::row(pattern, r)) hit(at + o, damage_per_hit);
    }
  } else {
    const bool frag_shot = kind == TumkinKind::BlunderbussTumkin && owned(level, Relic::FragShot);
    for (IVec2 o : attack_pattern::row(pattern, dir::rotation_of(facing))) {
      const IVec2 cell = at + o;
      if (frag_shot && ctx.effects.enemy_positions.contains(cell)) {
        ctx.sound.play_one_shot("event:/Events/Shrapnel");
        ctx.effects.effects.push(cell_effect(SpriteName("shrapnel"), {1, 1}, {0, 0}, cell, -0.82f, 3));
        for (IVec2 n : dir::n4) {
          // Each piece of shrapnel rolls its own crit, and the last roll
          // stands for the rest of the strike.
          crit = HashRng::chance(level.rng_other, chance);
          hit(cell + n, 1.0f);
        }
      }
      hit(cell, damage_per_hit);
    }
  }

  if (summon) {
    const IVec2 cell = summon->second;
    build::place_entity(ctx, std::move(summon->first), cell, build::PlaceFlags{});
    counts.tumkins += 1;
    ctx.sound.play_one_shot("event:/Events/Summon");
    ctx.effects.effects.push(cell_effect(SpriteName("summon_vfx"), {1, 1}, {0, 0}, cell, -0.9f, 12));
  }

  const int32_t next_cooldown = cooldown(level, counts, at.x, at.y, true).second;
  Entity& striker = *level.world.entity_mut(at.x, at.y);
  striker.attacking = true;
  if (crit) striker.crit = true;
  striker.anim = 0;
  // The hood shortens the wait after a kill; it must come after the reset, or
  // the reset would undo what the killing hit gave.
  striker.cooldown = killed && owned(level, Relic::ExecutionersHood) ? 2 * next_cooldown / 3 : next_cooldown;

  ctx.sound.play_one_shot(attack_sound(kind));

  // Read after the hits: a shrapnel re-roll can turn an amulet strike's
  // flash to all four sides.
  const bool flash_all_round = crit && owned(level, Relic::BerserkerAmulet);
  const int32_t facing_index = dir::sprite_row(facing);
  for (int32_t r = 0; r < 4; ++r) {
    if (!flash_all_round && r != facing_index) continue;
    if (std::optional<Effect> e = weapon_effect(level, kind, at, r)) ctx.effects.effects.push(std::move(*e));
  }
}

// Whether some cell of the tumkin's facing row holds an enemy now.
bool enemy_in_row(const Level& level, const Effects& effects, const Entity& e, IVec2 at) {
  const AttackPattern pattern = attack_pattern::of_tumkin(e.ty.tumkin_kind, level.relics);
  for (IVec2 o : attack_pattern::row(pattern, dir::rotation_of(e.dir))) {
    if (effects.enemy_positions.contains(at + o)) return true;
  }
  return false;
}

}  // namespace

// ---------------------------------------------------------------------------
// [Reach]

std::vector<IVec2> tumkins_in_reach(const World& world, const MultiMap<uint64_t>& enemy_positions) {
  // Every offset any pattern covers in any facing.
  std::vector<IVec2> offsets;
  for (uint32_t p = 0; p < attack_pattern::count; ++p) {
    for (int rotation = 0; rotation < 4; ++rotation) {
      for (IVec2 o : attack_pattern::row(AttackPattern(p), rotation)) offsets.push_back(o);
    }
  }
  auto less = [](IVec2 a, IVec2 b) { return a.x != b.x ? a.x < b.x : a.y < b.y; };
  std::sort(offsets.begin(), offsets.end(), less);
  offsets.erase(std::unique(offsets.begin(), offsets.end()), offsets.end());

  size_t enemy_cells = 0;
  for (const auto& entry : enemy_positions) enemy_cells += entry.second.empty() ? 0 : 1;
  if (world.count_of(EntityType::Tumkin) <= enemy_cells * offsets.size()) return world::iter_tumkins(world).collect();

  std::vector<IVec2> out;
  for (const auto& [cell, list] : enemy_positions) {
    if (list.empty()) continue;
    for (IVec2 o : offsets) {
      const IVec2 t = cell - o;
      const Entity* e = world.entity(t.x, t.y);
      if (e != nullptr && e->ty.kind == EntityType::Tumkin) out.push_back(t);
    }
  }
  // World order: chunks by row, then column; within a chunk by slot.
  auto world_less = [](IVec2 a, IVec2 b) {
    const IVec2 ca = chunk::chunk_of(a.x, a.y), cb = chunk::chunk_of(b.x, b.y);
    if (ca.y != cb.y) return ca.y < cb.y;
    if (ca.x != cb.x) return ca.x < cb.x;
    return chunk::cell_index(a.x, a.y) < chunk::cell_index(b.x, b.y);
  };
  std::sort(out.begin(), out.end(), world_less);
  out.erase(std::unique(out.begin(), out.end()), out.end());
  return out;
}

// ---------------------------------------------------------------------------
// [Summons]

std::vector<IVec2> summon_cells(const World& world, IVec2 cell, std::span<const Relic> relics) {
  std::vector<IVec2> out;
  for (IVec2 o : dir::r8) {
    const IVec2 c = cell + o;
    const std::optional<Entity>* slot = world.slot(c.x, c.y);
    if (slot == nullptr || slot->has_value()) continue;
    if (!type_entity::can_place(EntityType(EntityType::Tumkin), world.tile(c.x, c.y).kind, nullptr, relics)) continue;
    out.push_back(c);
  }
  return out;
}

int32_t housing_value(const EntityType& kind, std::span<const Relic> relics) {
  const int32_t per_home = relic::is_owned(relics, Relic::BunkBed) ? 2 : 1;
  switch (kind.kind) {
    case EntityType::House:
    case EntityType::Caravan:
    case EntityType::Tent:
    case EntityType::TreeHouse: return per_home;
    case EntityType::Barrel: return relic::is_owned(relics, Relic::PhilosophersSpoon) ? per_home : 0;
    default: return 0;
  }
}

int32_t housing_need(const EntityType& kind, std::span<const Relic> relics) {
  if (kind.kind != EntityType::Tumkin) return 0;
  const int32_t n = (relic::is_owned(relics, Relic::GoldTop) ? 0 : 1) + (relic::is_owned(relics, Relic::Morel) ? 1 : 0) -
                    (relic::is_owned(relics, Relic::Shackles) ? 1 : 0);
  return std::max(n, 0);
}

int32_t housing_capacity(const World& world, std::span<const Relic> relics) {
  // A home's value depends on its kind alone, so the kind counts give the sum.
  int32_t total = 0;
  for (EntityType::Kind k : {EntityType::House, EntityType::Caravan, EntityType::Tent, EntityType::TreeHouse,
                             EntityType::Barrel}) {
    total += int32_t(world.count_of(k)) * housing_value(EntityType(k), relics);
  }
  return total;
}

// ---------------------------------------------------------------------------
// [Attack]

void attack(SimContext& ctx) { attack(ctx, process_damage::apply_damage); }

void attack(SimContext& ctx, const ApplyHit& apply_hit) {
  Level& level = ctx.level;
  World& world = level.world;

  // Every cooldown above 0 counts down by one. A tumkin at 0 stays there, so
  // only those still cooling need a visit while the map is unchanged.
  std::optional<CoolingWatch>& watch = ctx.paths.cooling;
  std::vector<IVec2> cooling;
  if (watch && watch->world == &world && watch->revision == world.revision()) {
    for (IVec2 cell : watch->cells) {
      Entity& e = *world.entity_mut(cell.x, cell.y);
      e.cooldown = e.cooldown > 0 ? e.cooldown - 1 : 0;
      if (e.cooldown > 0) cooling.push_back(cell);
    }
  } else {
    for (world::EntityAt t : world::iter_entities_mut(world, EntityType::Tumkin)) {
      t.entity.cooldown = t.entity.cooldown > 0 ? t.entity.cooldown - 1 : 0;
      if (t.entity.cooldown > 0) cooling.push_back(t.cell);
    }
  }
  const uint64_t revision = world.revision();
  watch = CoolingWatch{.world = &world, .revision = revision, .cells = std::move(cooling)};

  std::vector<IVec2> ready;
  for (IVec2 cell : tumkins_in_reach(world, ctx.effects.enemy_positions)) {
    const Entity& tumkin = *world.entity(cell.x, cell.y);
    if (tumkin.cooldown == 0 && enemy_in_row(level, ctx.effects, tumkin, cell)) ready.push_back(cell);
  }
  if (ready.empty()) return;

  // Every hit asks its enemy's step time for where its number rises; a hit
  // moves no enemy and changes no kind.
  enemy::BannerCellsScope banner_cells(ctx.effects, level.enemies);
  WorldCounts counts = world_counts(ctx.paths, world);
  for (IVec2 cell : ready) strike(ctx, apply_hit, counts, cell);
  // The strikers wait now. A strike that changed the map (a summon, a tile)
  // leaves the next tick to count every tumkin, and so does one whose hits
  // made the level stale, which drops the watch.
  if (world.revision() != revision) {
    watch.reset();
    return;
  }
  if (!watch) return;
  for (IVec2 cell : ready) {
    if (world.entity(cell.x, cell.y)->cooldown > 0) watch->cells.push_back(cell);
  }
}

}  // namespace tk::tumkin
