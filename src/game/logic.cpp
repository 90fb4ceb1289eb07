#include "game/logic.h"

#include "game/game.h"

namespace tk::logic {

void tick(Game& game) {
  // The wave step (enemy movement, tumkin attacks, explosions, spawning) comes
  // with the wave simulation; the frame loop's schedule and gating are in
  // place, and the step is counted at its end as the wave rules expect.
  game.level.tick += 1;
}

void check_raid_end(Game& /*game*/) {
  // Deciding that a raid is over comes with the wave simulation.
}

}  // namespace tk::logic
