#include "sim/enemy_move.h"

#include <algorithm>

#include "sim/sim_context.h"
#include "state/level.h"

namespace tk::enemy {

void move_enemies(SimContext& /*ctx*/) {
  // Stepping enemies along their path maps comes with the movement rules.
}

int32_t ticks_per_step(const Level& level, std::span<const uint64_t> /*banners*/, uint64_t i) {
  // Until the movement rules land: the kind's own step time.
  return std::max(level.enemies.at(i).speed, 2);
}

}  // namespace tk::enemy
