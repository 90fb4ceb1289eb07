// Drawing the floating damage numbers of the wave simulation (sim/damage).
#pragma once

#include "core/vec2.h"
#include "render/sprite.h"
#include "sim/damage.h"
#include "util/pool_random.h"

namespace tk::process_damage {

// Appends the sprites of the floating numbers alive at `now` (seconds since
// start), in pool order, moved by the camera's `view_offset`; nothing while
// the damage-number setting (`shown`) is off. A hit hops up and settles, a
// critical hit blinks red and drifts up, a heal drifts up in green; each fades
// out over its lifetime and keeps a small fixed jitter from its seed.
void draw_damage_numbers(const RandomPool<DamageNumber>& numbers, bool shown, double now, Vec2 view_offset,
                         SpriteList& list);

}  // namespace tk::process_damage
