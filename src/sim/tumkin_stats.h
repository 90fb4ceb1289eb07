// Tumkin stats (module content/tumkin): damage per hit, attack cooldown,
// critical-hit chance and factor, experience rate and the bonded partner of
// the WeddingRing. Each is a base value by kind and level tier, changed by the
// owned relics and by what stands around the tumkin. Every value is computed
// afresh; only the world-wide counts come from `WorldCounts`, so that no stat
// walks the whole world.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "core/ivec2.h"
#include "content/relic.h"
#include "content/type_entity.h"
#include "content/tumkin.h"

namespace tk {

struct Level;
struct LevelStale;
struct World;

namespace tumkin {

// The world-wide counts the stats read. `coffee` and `peppers` are the level's
// cached counts (LevelStale): an empty one is counted and stored on first use.
// `tumkins` is kept by the caller, counted once and adjusted as tumkins come
// and go, since a wave tick asks for stats many times.
struct WorldCounts {
  std::optional<uint64_t>& coffee;
  std::optional<uint64_t>& peppers;
  int32_t tumkins = 0;
};
// The level's caches with the tumkins counted now.
WorldCounts world_counts(LevelStale& stale, const World& world);

// 1 below 10 xp, 2 below 100, else 3.
int32_t level_tier(float xp);
float base_damage(TumkinKind k, int32_t tier);
int32_t base_cooldown(TumkinKind k, int32_t tier);

// (base, effective) of the tumkin on the cell. Fatal when the cell holds no tumkin.
std::pair<float, float> damage(const Level& level, const WorldCounts& counts, int32_t x, int32_t y);
// Callers pass bond = true; only the bond rule asks for a partner's cooldown
// without it.
std::pair<int32_t, int32_t> cooldown(const Level& level, const WorldCounts& counts, int32_t x, int32_t y,
                                     bool bond);

// No clamp at the end: only the Balisong bounds the value, so the
// TacticsManual can take it to 0 or below.
float effective_damage(TumkinKind k, int32_t tier, std::span<const Relic> relics,
                       std::span<const EntityType> build_menu, const World& world, int32_t tumkin_count, int32_t x,
                       int32_t y);
int32_t effective_cooldown(TumkinKind k, int32_t tier, const Level& level, const WorldCounts& counts, int32_t x,
                           int32_t y, bool bond);
// A probability with no clamp: a negative chance never crits.
float crit_chance(TumkinKind k, const Level& level, const WorldCounts& counts, int32_t x, int32_t y,
                  int32_t banish_credits);
float crit_damage_factor(TumkinKind k, const Level& level, const WorldCounts& counts, int32_t x, int32_t y);
// The factor on experience earned by the entity on the cell: tumkins 1 before
// relics, a cactus only with the Sombrero, everything else 0.
float xp_rate(std::span<const Relic> relics, const World& world, int32_t x, int32_t y);
std::optional<IVec2> bonded_partner(std::span<const Relic> relics, const World& world, int32_t x, int32_t y);
// Walks the whole world: once per caller, never per stat.
int32_t count_tumkins(const World& world);
// The cells at `offsets` from `cell` that hold a tumkin, in offset order.
std::vector<IVec2> adjacent_tumkins(const World& world, IVec2 cell, std::span<const IVec2> offsets);
// The plant kinds at `offsets` from `cell`, in offset order, duplicates kept.
std::vector<EntityType::Kind> adjacent_plant_kinds(const World& world, IVec2 cell, std::span<const IVec2> offsets);

// Stun of a hit in ticks: 12 for the flail and the blunderbuss, +2 with the
// Sapphire, doubled for the flail with the SleepingPotion.
int32_t base_stun_ticks(TumkinKind k);
int32_t stun_ticks(TumkinKind k, std::span<const Relic> relics);

}  // namespace tumkin

namespace enemy {

// The entries of `relics` that are mushroom relics; a relic owned twice counts
// twice.
int32_t count_mushroom_relics(std::span<const Relic> relics);
// The damage multiplier that owned relics give an attacker on the cell; 1.0
// when none applies.
float attacker_damage_multiplier(const Level& level, int32_t x, int32_t y);

}  // namespace enemy
}  // namespace tk
