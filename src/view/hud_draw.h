// Pieces of the HUD that only show the run's state, drawn by the in-game
// interface and again over the full-map screenshot.
#pragma once

#include "render/sprite.h"

namespace tk {

struct Level;

namespace hud {

// One "relic_slot" frame per relic slot of the level, slot i centred at
// (24 i + 15 + x, 28 + y), depth -0.94. The owned relics' icons in them wait
// for the relic presentation.
void draw_relic_slots(const Level& level, SpriteList& list, float x, float y);

}  // namespace hud
}  // namespace tk
