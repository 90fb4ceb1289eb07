// The shop panel, drawn by the level's phases while the shop slides in, stays
// open and slides out.
#pragma once

#include "core/vec2.h"
#include "render/sprite.h"

namespace tk {

struct Game;

namespace shop {

// `offset` displaces the whole panel; `t` is the slide's progress (0..1).
void show_shop(Game& game, SpriteList& list, Vec2 offset, float t);

}  // namespace shop
}  // namespace tk
