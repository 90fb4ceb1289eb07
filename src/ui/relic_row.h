// The relic row of the HUD: a frame per relic slot along the top left, the
// owned relics' icons in them (and past them, when a level holds more relics
// than slots) and each relic's tooltip while the pointer is on its icon.
// The plain copy drawn over the full-map screenshot is `hud::draw_relic_slots`.
#pragma once

#include "render/sprite.h"

namespace tk {

struct Game;

namespace ui_main {

// Draws the row for this frame and queues the hovered relic's tooltip
// (priority 200, the relic as preview). True when the pointer is on a relic's
// icon: the frame then requests no pointer tooltip of its own.
bool show_relic_slots(Game& game, SpriteList& list);

}  // namespace ui_main
}  // namespace tk
