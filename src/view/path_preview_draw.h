// Drawing the route preview: one animated path tile per route cell, green for
// walkers, yellow for tree-cutters, purple for flyers, red where a walking or
// tree-cutting route crosses an entity. The tiles of the routes through the
// hovered cell alone, when some route passes it; otherwise of every route.
#pragma once

#include <span>

#include "core/ivec2.h"
#include "core/vec2.h"
#include "render/sprite.h"
#include "sim/path_preview.h"
#include "state/level.h"

namespace tk::path_preview {

// The routes of the selected tents, split by class; Mine routes are never drawn.
// `view` is the camera offset the world is drawn with.
void draw(const PathPreview& preview, SpriteList& list, const Level& level, Vec2 view);

// The routes of `tents`, all of class `cls`, as one group: where two routes of
// the group meet, their tiles connect.
void draw_route(const PathPreview& preview, SpriteList& list, const Level& level, Vec2 view,
                std::span<const IVec2> tents, Pathing cls);

// The exclamation markers over what the routes threaten: red over the blocked
// cells, yellow (only with `idle_warning`) 16 px above the idle tumkins not
// blocked. Cells off the view keep their marker on its nearest edge.
void draw_warning_markers(const PathPreview& preview, SpriteList& list, const Level& level, Vec2 view,
                          bool idle_warning);

}  // namespace tk::path_preview
