#include "ui/menu/list_menu.h"

namespace tk::list_menu {

void show_list_menu(ListMenu /*id*/, Game& /*game*/, SpriteList& /*list*/, Vec2 /*anchor*/, float /*depth*/) {}
void show_list_menu_two_columns(ListMenu /*id*/, Game& /*game*/, SpriteList& /*list*/, Vec2 /*anchor*/,
                                float /*depth*/) {}

}  // namespace tk::list_menu
