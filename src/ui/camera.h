// The camera: what part of the map the view shows. `camera_offset` is the one
// whole-pixel position every drawing of the map subtracts; `move_camera` is
// the per-frame control (keys, window edges, right-button drag).
#pragma once

#include "core/vec2.h"

namespace tk {

struct Game;

namespace tooltip {

// The camera's drawn position: floor(camera + shake + 0.5 - drag) per axis,
// the drag being the pointer's way since the right press while dragging.
// World pixel w is drawn at view w - offset + (320, 180).
Vec2 camera_offset(const Game& game);

}  // namespace tooltip

namespace tutorial {

// First thing of the interface pass. With the game on top: the camera-move
// keys and the window's edges scroll at 250 px/s per axis, a right press starts
// a drag. A right release, or anything else coming on top, ends the drag and
// commits its way into the camera. Moving, edge-scrolling or ending a drag
// completes the MoveCamera stage of the tutorial.
void move_camera(Game& game, float dt);

}  // namespace tutorial
}  // namespace tk
