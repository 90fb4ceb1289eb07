#include "ui/menu/splash_screen.h"

#include "app/game.h"

namespace tk::splash_screen {

void show_splash_screen(Game& game, SpriteList& /*list*/) { menu_state::drill(game.menu_stack, MenuState::MainMenu); }

}  // namespace tk::splash_screen
