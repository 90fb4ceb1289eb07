#include "ui/menu/end_screens.h"

namespace tk::menu_state {

void show_victory_screen(Game& /*game*/, SpriteList& /*list*/) {}
void show_defeat_screen(Game& /*game*/, SpriteList& /*list*/) {}
void show_unlock_screen(Game& /*game*/, SpriteList& /*list*/) {}
void draw_run_statistics(Game& /*game*/, Vec2 /*position*/, SpriteList& /*list*/) {}

}  // namespace tk::menu_state
