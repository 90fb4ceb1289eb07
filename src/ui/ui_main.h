// The whole interface pass of a frame: world overlays, HUD, tutorial, tooltip
// requests, the menus, and the build input last.
// Waiting for the in-game interface and the menus; the frame calls it between
// its "UI" and "Effects" marks.
#pragma once

#include "render/sprite.h"

namespace tk {

struct Game;

namespace ui_main {

void show_ui(Game& game, SpriteList& list, float dt);

}  // namespace ui_main
}  // namespace tk
