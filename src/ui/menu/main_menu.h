// The main menu over the drifting map backdrop, and the dim that lies under
// every menu screen.
#pragma once

#include "render/sprite.h"

namespace tk {

struct Game;

namespace ui_main_menu {

void show_main_menu(Game& game, SpriteList& list);
// The frame's backdrop step: drifts the camera and draws the map behind the
// title screens.
void scroll_and_draw_background(Game& game, SpriteList& list, float dt);
void draw_dim_overlay(SpriteList& list);

}  // namespace ui_main_menu
}  // namespace tk
