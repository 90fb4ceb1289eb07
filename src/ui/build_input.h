// The pointer on the map in the build phase: placing, lifting, dragging and
// box selection (build_input.cpp), and the preview of what the hand holds
// (build_preview.cpp).
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "core/ivec2.h"
#include "core/vec2.h"
#include "render/sprite.h"
#include "state/hand.h"

namespace tk {

struct Game;

namespace build {

// The build input of one frame, the last step of the interface pass: returns
// the hand outside the build phase or behind a menu, cancels it on a right
// click, and turns the left button into building, lifting, dropping, box
// selection and build-bar drags. It owns the undo snapshots and the
// "level.dat" saves of building by hand.
void handle_build_input(Game& game);

// Draws the pointer and what the hand holds as the previous frame left it:
// ghosts coloured by whether they can go where they would land, their range
// markers, a dragged box's outline, and the held items stacked under the
// pointer while it is off the play area. Appends sprites only.
void draw_hand_preview(Game& game, SpriteList& list);

// The anchor of a moving selection: per axis, (smallest + largest cell
// coordinate) / 2 truncated toward zero; (0, 0) for an empty list.
IVec2 selection_center(std::span<const HeldItem> items);

// The first build-bar slot in [first, end), in increasing order, whose HUD
// square contains the pointer.
std::optional<uint64_t> find_hovered_build_slot(uint64_t first, uint64_t end, const Game& game);

// The cells of the box between corner cells a and b (bounds included, corners
// in any order) whose entity can be lifted, column by column from the left,
// each column from the top.
std::vector<IVec2> pickable_positions_in_box(const Game& game, IVec2 a, IVec2 b);

// The cells of `a` that are not in `b`, in the order of `a`.
std::vector<IVec2> positions_not_in(std::span<const IVec2> a, std::span<const IVec2> b);

// A box's outline between view points a and b: four one-pixel "pixel"
// sprites (top, left, bottom, right edge), white, at depth -0.89.
void draw_selection_outline(SpriteList& list, Vec2 a, Vec2 b);

// The world pixel point under a view position with the frame's camera offset
// (truncated toward zero, saturating). Its cell is `build::cell_of_point`.
IVec2 world_point_under(const Game& game, Vec2 view);
// The view position of a map cell's top-left corner with the frame's camera offset.
Vec2 cell_view_position(const Game& game, IVec2 cell);

// The one-shot played when an entity of the kind enters or leaves a dragged
// move box.
std::string_view hover_sound(const EntityType& kind);

}  // namespace build
}  // namespace tk
