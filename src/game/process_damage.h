// Damage and the floating damage numbers as the frame reaches them.
// Waiting for the wave simulation: the damage rules and the number sprites.
#pragma once

#include "game/sprite.h"

namespace tk {

struct Game;

namespace process_damage {

// Appends the sprites of the floating numbers; nothing while the
// damage-number setting is off. Draws nothing until the wave simulation exists.
void draw_damage_numbers(Game& game, SpriteList& list);

}  // namespace process_damage
}  // namespace tk
