// Pieces of the HUD that only show the run's state, drawn by the in-game
// interface and again over the full-map screenshot, and the one rule that
// fits a figure (gold, lives, a best day …) to the room it is drawn in.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "core/vec2.h"
#include "render/sprite.h"
#include "util/arena2d.h"

namespace tk {

struct Level;

namespace hud {

// [Relic row] Slot i is a 24-px cell along the top-left of the HUD: its frame
// is centred at (24 i + 15, 28), the i-th owned relic's 16x16 icon has its
// top-left corner at (24 i + 7, 20). Relics past the last slot keep going to
// the right, without a frame.
Vec2 relic_slot_centre(size_t i);
Vec2 relic_icon_corner(size_t i);

// How many of `slots` frames to draw when the row starts at x offset `x` on a
// picture `width` pixels wide: none below 1, and none whose cell starts at or
// right of the picture's edge. An edited level can hold any 32-bit slot count;
// frames nobody can see are not worth two billion sprites a frame.
size_t relic_frames_to_draw(int32_t slots, float x, float width);

// The frame of a slot, centred at `centre`, depth -0.94.
void push_relic_frame(SpriteList& list, SpriteName name, Vec2 centre);

// The plain copy of the row on a picture `width` pixels wide, shifted by
// (x, y): a "relic_slot" frame per slot (curses too), then every owned relic's
// icon at depth -0.941. No pointer, no tooltips.
void draw_relic_slots(const Level& level, SpriteList& list, float x, float y, float width);

// [Figures] The text of figures that must fit `room` px at scale 1, joined
// by `between`: in full when that fits; else each figure of 1000 or more in
// short form, its sign and at most three digits of its size in thousands (K),
// millions (M), billions (B), trillions (T), quadrillions (Q) or quintillions
// (E), cut toward zero ("2.14B", "-999K", "1K"), then at most two digits,
// then one; the first that fits, else the shortest.
std::string fit_figures(std::span<const int64_t> figures, std::string_view between, float room,
                        const ArenaShelf16& atlas);
std::string fit_figure(int64_t figure, float room, const ArenaShelf16& atlas);
// A figure in short form with at most `digits` digits (1 to 3), in full
// under 1000.
std::string short_figure(int64_t figure, int32_t digits);

}  // namespace hud
}  // namespace tk
