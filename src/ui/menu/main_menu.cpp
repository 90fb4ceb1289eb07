#include "ui/menu/main_menu.h"

namespace tk::ui_main_menu {

void show_main_menu(Game& /*game*/, SpriteList& /*list*/) {}
void scroll_and_draw_background(Game& /*game*/, SpriteList& /*list*/, float /*dt*/) {}
void draw_dim_overlay(SpriteList& /*list*/) {}

}  // namespace tk::ui_main_menu
