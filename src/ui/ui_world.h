// The live map under the camera: the view offset of the frame, the world drawn
// at it (view/world_draw.h) and the map tile under the mouse pointer.
#pragma once

#include "core/ivec2.h"
#include "core/vec2.h"
#include "render/sprite.h"

namespace tk {

struct Game;

namespace ui_world {

// The world of the game's level at the camera's drawn position
// (tooltip::camera_offset), layer by layer (view/world_draw.h), with the
// entity under the pointer drawn hovered.
void draw_world_overlays(Game& game, SpriteList& sprites);

// Exclamation markers over the cells the route preview (current, else
// previous) finds in the enemies' way, and over idle tumkins when the setting
// asks for them.
void draw_warning_markers(const Game& game, SpriteList& sprites);

// The map cell under a view point, with the camera as drawn this frame
// (shake and drag included). A point on a cell border belongs to the cell to
// its right and below; points beyond the integer range saturate.
IVec2 screen_to_tile(const Game& game, Vec2 point);

// The map tile under the mouse pointer.
IVec2 mouse_tile(const Game& game);

}  // namespace ui_world
}  // namespace tk
