#include "game/ui/ui_main.h"

namespace tk::ui_main {

void show_ui(Game& /*game*/, SpriteList& /*list*/, float /*dt*/) {
  // The world view, the HUD, the menus and the build input come with the
  // in-game interface and the menus.
}

}  // namespace tk::ui_main
