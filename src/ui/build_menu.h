// The build bar along the bottom of the in-game screen: its panel, the shop
// and end-turn buttons at its ends and one slot per kind on the level's build
// menu; and its read-only twin that slides away before a raid.
#pragma once

#include "render/sprite.h"

namespace tk {

struct Game;

namespace build_menu {

// The live bar, with the game on top in phases 0..3. The panel and the Shop
// and EndTurn buttons are drawn; the slots (backgrounds, icons, prices,
// taking a kind into the hand) wait for the build bar's own rules.
void show_build_menu(Game& game, SpriteList& sprites, bool hotkeys_allowed);

// The twin drawn in phase 4. Waiting for the build bar's own rules: draws nothing yet.
void draw_build_menu_readonly(Game& game, SpriteList& sprites);

}  // namespace build_menu
}  // namespace tk
