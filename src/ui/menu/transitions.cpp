#include "ui/menu/transitions.h"

#include "app/game.h"

namespace tk::transitions {

void start_fade(Game& game, void (*action)(Game&)) {
  game.fade.state = FadeState::FadingOut;
  game.fade.start = lib::seconds_since_start();
  game.fade.action = action;
}

void start_run(Game& game) { menu_state::drill(game.menu_stack, MenuState::Game); }
void replay_last_wave(Game& game) { menu_state::drill(game.menu_stack, MenuState::Game); }
void return_to_main_menu(Game& game) { menu_state::drill(game.menu_stack, MenuState::MainMenu); }
void pop_menu_with_motif(Game& game) {
  if (!game.menu_stack.empty()) game.menu_stack.pop_back();
}
void open_daily_run_screen(Game& game) { game.menu_stack.push_back(MenuState::DailyRunScreen); }
void finish_defeat(Game& game) {
  if (!game.menu_stack.empty()) game.menu_stack.pop_back();
}
void start_biome_loops(Game& /*game*/) {}
void stop_buses(Game& game) {
  game.sound.stop_bus("bus:/Ambience");
  game.sound.stop_bus("bus:/Music");
}

}  // namespace tk::transitions

namespace tk::menu_state {

void enter_game(Game& game) { game.menu_stack.push_back(MenuState::Game); }
void start_daily_run(Game& game) { transitions::start_fade(game, transitions::start_run); }

}  // namespace tk::menu_state
