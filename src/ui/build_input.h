// The pointer on the map in the build phase: placing, lifting, dragging and
// box selection, and the preview of what the hand holds.
#pragma once

#include "render/sprite.h"

namespace tk {

struct Game;

namespace build {

void handle_build_input(Game& game);
void draw_hand_preview(Game& game, SpriteList& list);

}  // namespace build
}  // namespace tk
