// The route preview in the build view: hovered, then drawn, every frame.
#pragma once

#include "render/sprite.h"

namespace tk {

struct Game;

namespace level_stale {

// Once a frame in the Build phase with the game screen on top: the routes
// through the hovered cell (all routes when none passes it), drawn from the
// current preview, else the previous one.
void update_path_ui(Game& game, SpriteList& list);

}  // namespace level_stale
}  // namespace tk
