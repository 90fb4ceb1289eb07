// Explosions and the destroy queue: the two lists of the game object's
// transient record (Effects) that remove entities and set off blasts.
#pragma once

#include <cstdint>

#include "core/ivec2.h"

namespace tk {

struct SimContext;

// One pending blast.
struct Explosion {
  IVec2 cell{};               // the blast's centre cell
  float damage = 0.0f;        // base damage to each enemy in a blast cell
  uint32_t due = 0;           // the level tick at or after which it goes off
  bool destroys = false;      // queue the entities of the blast cells for destruction
  bool hurts = false;         // damage the enemies in the blast cells
  bool clears_roads = false;  // road tiles of the blast cells go back to ground
  bool nuclear = false;       // the large pattern, the nuclear effect and sound, toxic waste
  friend bool operator==(const Explosion&, const Explosion&) = default;
};

// One entry of the destroy queue. `in_raid` is set by the raid (trampling,
// blasts) and clear for the player's dynamite; only raid requests pay relic
// refunds, fertilise with the Plow and detonate nuclear bombs.
struct DestroyRequest {
  IVec2 cell{};
  bool in_raid = false;
  friend bool operator==(const DestroyRequest&, const DestroyRequest&) = default;
};

namespace explosion {

// The "Do Explosions" step of the wave tick: sets off every blast that is due.
void do_explosions(SimContext& ctx);

// Removes the entities queued for destruction and queues the resulting
// explosions; called after every tick, whether or not the wave step ran, and
// right after a build placement.
void process_destroy_queue(SimContext& ctx);

}  // namespace explosion
}  // namespace tk
