// The screens at the end of a run: victory, defeat and what the run unlocked.
#pragma once

#include <cstddef>

#include "core/vec2.h"
#include "render/sprite.h"

namespace tk {

struct Game;

namespace menu_state {

void show_victory_screen(Game& game, SpriteList& list);
void show_defeat_screen(Game& game, SpriteList& list);
void show_unlock_screen(Game& game, SpriteList& list);
// Gold collected, goblins killed, damage dealt and days survived, one line
// each, centred on position.x from position.y down, 18 px apart.
void draw_run_statistics(Game& game, Vec2 position, SpriteList& list);

// The centre of card k of n on the unlock screen: a row 128 px apart centred on x 320.
Vec2 unlock_card_centre(size_t k, size_t n);

}  // namespace menu_state
}  // namespace tk
