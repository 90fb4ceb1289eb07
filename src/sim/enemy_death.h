// Enemy death and healing pulses: the "Process Enemy Effect" and "Check Enemy
// Death" steps of the wave tick.
#pragma once

namespace tk {

struct SimContext;

namespace enemy {

// Delivers the pending healing pulses of shamans and healing kings.
void process_enemy_effect(SimContext& ctx);
// Gives every enemy whose hp has run out its death, last to first.
void check_enemy_death(SimContext& ctx);

}  // namespace enemy
}  // namespace tk
