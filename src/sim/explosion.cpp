#include "sim/explosion.h"

#include "sim/sim_context.h"

namespace tk::explosion {

void do_explosions(SimContext& /*ctx*/) {
  // Blasts come with the damage rules.
}

void process_destroy_queue(SimContext& /*ctx*/) {
  // Removing queued entities and queueing their blasts comes with the damage rules.
}

}  // namespace tk::explosion
