#include "game/logic.h"

namespace tk::logic {

void tick(Game& /*game*/) {
  // The wave step (enemy movement, tumkin attacks, explosions, spawning) comes
  // with the wave simulation; the frame loop's schedule and gating are in place.
}

void check_raid_end(Game& /*game*/) {
  // Deciding that a raid is over comes with the wave simulation.
}

}  // namespace tk::logic
