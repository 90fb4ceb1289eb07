// The live map under the camera: the view offset of the frame, the world drawn
// at it (view/world_draw.h) and the map tile under the mouse pointer.
#pragma once

#include "core/ivec2.h"
#include "core/vec2.h"
#include "render/sprite.h"

namespace tk {

struct Game;

namespace ui_world {

// The view offset of this frame: camera plus shake minus the drag, floored
// after adding 0.5 on each axis.
Vec2 view_offset(const Game& game);

// `ui_world::draw_world_overlays`: the world of the game's level at this
// frame's view offset.
void draw_world_overlays(Game& game, SpriteList& sprites);

// Exclamation markers over the cells the route preview (current, else
// previous) finds in the enemies' way, and over idle tumkins when the setting
// asks for them.
void draw_warning_markers(const Game& game, SpriteList& sprites);

// The map tile under the mouse pointer.
IVec2 mouse_tile(const Game& game);

}  // namespace ui_world
}  // namespace tk
