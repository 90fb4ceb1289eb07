// Tooltips for what the pointer shows outside the buttons: the entity or tile
// under it and the top bar's counters; and the hover sound of entities.
#pragma once

#include "render/sprite.h"

namespace tk {

struct Game;

namespace tooltip {

// The map tooltip from the build phase on (never in the shop phases): the
// entity under the pointer (with its range drawn while the hand is empty) at
// priority 128, else the tile of an existing chunk at 64; nothing off the map.
void request_entity_tooltip(Game& game, SpriteList& list);
// Plays once as the pointer enters a cell holding an entity, outside the shop
// phases and the raid: the tent's, the animal's or the tumkin's own sound, or
// the interface hover; a kind that may be picked up also pops.
void play_hover_sound(Game& game);
// The top bar's counters (lives, gold, day, population, banish credits),
// each explaining itself while the pointer is over it, at priority 512.
void request_resource_tooltips(Game& game);

}  // namespace tooltip
}  // namespace tk
