// The menus' per-frame entry: the frame's Cancel, then the one screen that
// belongs to the top of the menu stack; and the mode selection.
#pragma once

#include "render/sprite.h"

namespace tk {

struct Game;

namespace menu_state {

void show_menus(Game& game, SpriteList& list);
void show_mode_select(Game& game, SpriteList& list);

}  // namespace menu_state
}  // namespace tk
