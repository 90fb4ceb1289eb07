// The live map as the in-game view shows it: every chunk's ground, the road
// overlay, the entities and the hedge and ruins overlays, each cell at
// 16 x tile + (320, 180) minus the view offset. Unlike a chunk drawn apart, the
// overlays connect across chunk borders.
#pragma once

#include "core/vec2.h"
#include "render/sprite.h"
#include "util/arena2d.h"

namespace tk {

struct Level;

namespace world {

// The whole world of the level: tiles and roads at depth 0, entities, hedges
// and ruins at -0.1; animations by the level's fake tick. Chunks wholly outside
// the view are skipped unless `only_in_view` is false (the full-map
// screenshot needs every chunk).
void draw_world(const Level& level, Vec2 offset, SpriteList& sprites, const ArenaShelf16& atlas,
                bool only_in_view = true);

}  // namespace world
}  // namespace tk
