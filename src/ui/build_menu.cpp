#include "ui/build_menu.h"

#include <algorithm>

#include "app/game.h"
#include "ui/hud.h"

namespace tk::build_menu {

void show_build_menu(Game& game, SpriteList& sprites, bool /*hotkeys_allowed*/) {
  // The panel rises in the 0.4 s after the bar's appear time.
  const double p = std::clamp((lib::seconds_since_start() - game.build_bar_time) / 0.4, 0.0, 1.0);
  sprites.push_back(sprite::natural("ui_bottom", {320.0f, 324.0f + 64.0f * (1.0f - static_cast<float>(p))}, -0.9f,
                                    true, true));
  ui_buttons::show_hud_button(HudButton::shop(), game, sprites);
  ui_buttons::show_hud_button(HudButton::end_turn(), game, sprites);
}

void draw_build_menu_readonly(Game& /*game*/, SpriteList& /*sprites*/) {}

}  // namespace tk::build_menu
