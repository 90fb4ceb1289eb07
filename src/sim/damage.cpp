#include "sim/damage.h"

#include <algorithm>

#include "sim/sim_context.h"
#include "state/level.h"

namespace tk {

// The damage rules come with the wave simulation; until then a hit takes its
// base times its multiplier and nothing else happens.
namespace process_damage {

void apply_damage(SimContext& ctx, const DamageEvent& event) {
  Enemy& e = ctx.level.enemies.at(event.enemy);
  e.hp -= event.base * event.multiplier;
}

void award_xp(SimContext& /*ctx*/, IVec2 /*cell*/, float /*xp*/) {}

void lose_lives(SimContext& ctx, int32_t n) {
  ctx.level.lives -= n;
  ctx.level.disp_lives -= n;
}

}  // namespace process_damage

namespace enemy {

void heal_enemy(SimContext& ctx, uint64_t i, float amount) {
  Enemy& e = ctx.level.enemies.at(i);
  if (!(amount > 0.0f) || e.hp >= e.max_hp) return;
  e.hp = std::min(e.max_hp, e.hp + amount);
}

float block_chance(const Level& level, uint64_t i) { return level.enemies.at(i).ty.base_block_chance(); }

}  // namespace enemy
}  // namespace tk
