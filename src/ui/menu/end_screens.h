// The screens at the end of a run: victory, defeat and what the run unlocked.
#pragma once

#include "core/vec2.h"
#include "render/sprite.h"

namespace tk {

struct Game;

namespace menu_state {

void show_victory_screen(Game& game, SpriteList& list);
void show_defeat_screen(Game& game, SpriteList& list);
void show_unlock_screen(Game& game, SpriteList& list);
void draw_run_statistics(Game& game, Vec2 position, SpriteList& list);

}  // namespace menu_state
}  // namespace tk
