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

// One "relic_slot" frame per relic slot of the level, slot i centred at
// (24 i + 15 + x, 28 + y), depth -0.94. The owned relics' icons in them wait
// for the relic presentation.
void draw_relic_slots(const Game& game, SpriteList& list, float x, float y);

}  // namespace ui_main
}  // namespace tk
