// The level's phase changes with their exit and entry actions. The per-frame
// phase machine, retiring the tents and the end-of-day step come with the wave
// simulation.
#pragma once

#include "state/level.h"

namespace tk {

struct SimContext;

namespace level {

// The one way the game changes the phase: stamps `phase_started`, sets the
// phase, commits the coming chunks when leaving the end of the day, then runs
// the new phase's entry actions.
void set_game_state(SimContext& ctx, GameState phase);

}  // namespace level
}  // namespace tk
