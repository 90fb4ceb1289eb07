#include "ui/build_menu.h"

#include <algorithm>

#include "app/game.h"
#include "ui/hud.h"

namespace tk::build_menu {

void show_build_menu(Game& game, SpriteList& sprites, bool /*hotkeys_allowed*/) {
  // The panel rises in the 0.4 s after the bar's appear time.
  const double p = std::clamp((lib::seconds_since_start() - game.build_bar_time) / 0.4, 0.0, 1.0);
  sprites.push_back(Sprite{.name = "ui_bottom",
                           .colour = {1.0f, 1.0f, 1.0f, 1.0f},
                           .size = {0.0f, 0.0f},
                           .grid = {1, 1},
                           .cell = {0, 0},
                           .position = {320.0f, 324.0f + 64.0f * (1.0f - static_cast<float>(p))},
                           .depth = -0.9f,
                           .centre_x = true,
                           .centre_y = true});
  ui_buttons::show_hud_button(HudButton::shop(), game, sprites);
  ui_buttons::show_hud_button(HudButton::end_turn(), game, sprites);
}

void draw_build_menu_readonly(Game& /*game*/, SpriteList& /*sprites*/) {}

}  // namespace tk::build_menu
