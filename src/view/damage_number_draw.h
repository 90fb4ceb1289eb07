// Drawing the floating damage numbers of the wave simulation (sim/damage).
#pragma once

#include "render/sprite.h"
#include "sim/damage.h"
#include "util/pool_random.h"

namespace tk::process_damage {

// Appends the sprites of the floating numbers alive at `now` (seconds since
// start); nothing while the damage-number setting (`shown`) is off. Draws
// nothing until the wave simulation exists.
void draw_damage_numbers(const RandomPool<DamageNumber>& numbers, bool shown, double now, SpriteList& list);

}  // namespace tk::process_damage
