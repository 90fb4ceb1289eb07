#include "sim/explosion.h"

namespace tk::explosion {

void process_destroy_queue(SimContext& /*ctx*/) {
  // Removing queued entities and queueing their blasts comes with the wave simulation.
}

}  // namespace tk::explosion
