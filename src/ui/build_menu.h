// The build bar along the bottom of the in-game screen: its panel, the shop
// and end-turn buttons at its ends and one slot per kind on the level's build
// menu; and its read-only twin that slides away before a raid.
#pragma once

#include <cstddef>

#include "core/vec2.h"
#include "render/sprite.h"

namespace tk {

struct Game;

namespace build_menu {

// The centre of live slot i: left-aligned from x 131, 42 px apart, on the
// bottom row at `row_y`.
Vec2 slot_centre(size_t i, float row_y);
// The centre of slot i of n in the read-only twin: the n slots centred on x 320.
Vec2 readonly_slot_centre(size_t n, size_t i, float row_y);

// The live bar, with the game on top in phases 0..3: panel, Shop and EndTurn,
// ten slot backgrounds, the kinds' icons, their prices in the build phase and
// the slot buttons. A slot's click (or its hotkey, when `hotkeys_allowed`)
// puts back what the hand holds and takes a new entity of the kind.
void show_build_menu(Game& game, SpriteList& sprites, bool hotkeys_allowed);

// The twin drawn in phase 4: the panel sinking out of view in 0.1 s with the
// kinds, their prices and buttons whose clicks do nothing.
void draw_build_menu_readonly(Game& game, SpriteList& sprites);

}  // namespace build_menu
}  // namespace tk
