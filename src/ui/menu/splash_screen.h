// The splash screen shown once at start-up, before the main menu.
#pragma once

#include "render/sprite.h"

namespace tk {

struct Game;

namespace splash_screen {

void show_splash_screen(Game& game, SpriteList& list);

}  // namespace splash_screen
}  // namespace tk
