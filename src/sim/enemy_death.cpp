#include "sim/enemy_death.h"

#include "sim/sim_context.h"

namespace tk::enemy {

void process_enemy_effect(SimContext& /*ctx*/) {
  // Healing pulses come with the death and healing rules.
}

void check_enemy_death(SimContext& /*ctx*/) {
  // Death effects come with the death and healing rules.
}

}  // namespace tk::enemy
