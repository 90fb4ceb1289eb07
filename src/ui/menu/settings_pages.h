// The settings pages: options, audio and key bindings.
#pragma once

#include "render/sprite.h"

namespace tk {

struct Game;

namespace menu_state {

void show_options(Game& game, SpriteList& list);
void show_audio(Game& game, SpriteList& list);
void show_hotkeys(Game& game, SpriteList& list);

}  // namespace menu_state
}  // namespace tk
