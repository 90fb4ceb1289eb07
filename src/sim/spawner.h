// Tents: how a tent is made when its chunk is generated, and the wave tick's
// Spawn step, which lets each tent release its enemies one at a time.
#pragma once

#include <cstdint>

#include "content/enemy.h"
#include "state/entity.h"

namespace tk {

struct SimContext;

namespace spawner {

// A tent of `enemy` made on `day`: two draws from `rng` (the chunk
// generation's state, advanced in place), the tent's seed and then its phase,
// so a generated map depends on this order.
Entity make_spawn_entity(EnemyType enemy, int32_t day, uint32_t& rng);

// The Spawn step, during a raid only (a tent refilled for its next raid waits
// for it): every tent still sending counts its phase down and, on reaching 0,
// releases one enemy onto its own cell; while the enemy list is full it waits
// at 0, keeping its count. Tents are visited in world order, so the new
// enemies join the list in a reproducible order.
void spawn(SimContext& ctx);

}  // namespace spawner
}  // namespace tk
