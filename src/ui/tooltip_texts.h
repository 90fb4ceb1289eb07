// Tooltips for what the pointer shows outside the buttons: the entity or tile
// under it and the top bar's counters; and the hover sound of entities.
#pragma once

#include "render/sprite.h"

namespace tk {

struct Game;

namespace tooltip {

void request_entity_tooltip(Game& game, SpriteList& list);
void play_hover_sound(Game& game);
void request_resource_tooltips(Game& game);

}  // namespace tooltip
}  // namespace tk
