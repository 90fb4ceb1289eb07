// Damage: every hit on an enemy goes through process_damage::apply_damage;
// lives are lost through process_damage::lose_lives; every heal goes through
// enemy::heal_enemy. The floating numbers are drawn by view/damage_number_draw.
#pragma once

#include <cstdint>

#include "core/ivec2.h"
#include "core/vec2.h"

namespace tk {

struct Level;
struct SimContext;

// One hit, built by the caller and consumed at once.
struct DamageEvent {
  uint64_t enemy = 0;         // index in Level::enemies
  int32_t source = 0;         // 1 when the entity at (x, y) deals the hit; 0 for tiles and blasts
  int32_t x = 0;              // the attacker's cell, read only when source is 1
  int32_t y = 0;
  float base = 0.0f;          // damage before bonuses
  float multiplier = 1.0f;    // applied after the garlic bonus
  bool unblockable = false;
  bool crit = false;
};

// One floating number of the damage-number pool.
struct DamageNumber {
  double t = 0.0;          // seconds since start of the hit
  IVec2 cell{};            // the enemy's cell
  Vec2 offset{};           // sub-cell offset in tiles
  float value = 0.0f;      // the number shown
  uint32_t seed = 0;       // the number's fixed jitter
  uint8_t style = empty;   // 0 hit, 1 critical hit, 2 heal; 3 marks an empty slot

  static constexpr uint8_t empty = 3;
  bool is_empty() const { return style == empty; }
};

namespace process_damage {

// One hit on an enemy, whoever deals it; a hit on an enemy taken out of the
// raid does nothing. An invalid enemy index is fatal. True when the hit killed:
// it left the enemy at 0 hit points or below (a hit on an enemy already there
// kills again). Only the hit knows: the attacker's kill count stops at its top.
bool apply_damage(SimContext& ctx, const DamageEvent& event);
// Credits experience to the entity at `cell`, scaled by its XP rate.
void award_xp(SimContext& ctx, IVec2 cell, float xp);
// Loses n lives: relic payments, shake, sound, and the defeat at 0 or below.
void lose_lives(SimContext& ctx, int32_t n);

}  // namespace process_damage

namespace enemy {

// Heals enemy i by `amount` (a dead enemy can be healed, but not one whose
// hit points are NaN or one taken out of the raid), with its sound, number and
// effect.
void heal_enemy(SimContext& ctx, uint64_t i, float amount);
// The chance that a blockable hit on enemy i is blocked; not clamped.
float block_chance(const Level& level, uint64_t i);

}  // namespace enemy
}  // namespace tk
