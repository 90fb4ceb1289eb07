// Explosions and the destroy queue.
// Waiting for the wave simulation: the blast record's fields and the removal
// of queued entities. The frame loop calls the queue after every tick.
#pragma once

namespace tk {

struct SimContext;

// One pending blast. Its cell, damage, due tick and effects come with the
// wave simulation; the game object keeps the list of them, empty at start.
struct Explosion {};

namespace explosion {

// Removes the entities queued for destruction and queues the resulting
// explosions; called after every tick, whether or not the wave step ran.
void process_destroy_queue(SimContext& ctx);

}  // namespace explosion
}  // namespace tk
