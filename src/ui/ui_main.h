// The whole in-game interface of one frame, and the HUD's frame and top bar.
// The frame draw calls `show_ui` once per frame between its "UI" and
// "Effects" marks.
#pragma once

#include <cstdint>
#include <limits>
#include <string>

#include "render/sprite.h"
#include "util/arena2d.h"

namespace tk {

struct Game;
struct Level;

namespace ui_main {

// The pass: camera, global hotkeys, HUD and top bar, path results with the
// control buttons between taking the maps and sending the next request, the
// build phase's route preview and tutorial, the world and relic row, pointer
// tooltips, hand preview, menus, build input, version text.
void show_ui(Game& game, SpriteList& list, float dt);

// The pointer is on the map part of the view: 14 < y < 300 and off the
// three control buttons.
bool is_mouse_in_play_area(const Game& game);

void draw_hud_frame(SpriteList& list);
// Day, housing, gold and income, lives, banish credits and the menu button.
void show_top_bar(Game& game, SpriteList& list);

// The tile income of the map plus every owned relic's income.
float top_bar_income(const Level& level);
// "|cA8CA58FF+" and the income to the nearest whole, ties to even ("+-2",
// "+0"), fitted to `room` px (hud::fit_figure; unbounded by default).
std::string income_text(float income, float room = std::numeric_limits<float>::infinity(),
                        const ArenaShelf16* atlas = nullptr);
// "Day 5/16" up to day 16, "Day 17" after.
std::string day_text(const Game& game);

}  // namespace ui_main
}  // namespace tk
