#include "ui/menu/settings_pages.h"

namespace tk::menu_state {

void show_options(Game& /*game*/, SpriteList& /*list*/) {}
void show_audio(Game& /*game*/, SpriteList& /*list*/) {}
void show_hotkeys(Game& /*game*/, SpriteList& /*list*/) {}

}  // namespace tk::menu_state
