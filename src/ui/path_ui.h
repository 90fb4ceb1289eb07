// The route preview in the build view: hovered, drawn and its warnings marked,
// every frame.
#pragma once

#include "render/sprite.h"

namespace tk {

struct Game;

namespace level_stale {

// Once a frame in the Build phase with the game screen on top: the routes
// through the hovered cell (all routes when none passes it), drawn from the
// current preview, else the previous one, with the warning markers over what
// the routes threaten.
void update_path_ui(Game& game, SpriteList& list);

}  // namespace level_stale
}  // namespace tk
