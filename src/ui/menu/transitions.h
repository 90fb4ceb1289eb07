// The fade to and from black behind screen changes, and the changes of screen
// it hides: entering the saved game, starting a run, replaying the last wave
// and returning to the main menu run while the view is black; the daily run's
// start, the end-of-run steps and the daily-run screen change at once.
#pragma once

#include <cstdint>
#include <functional>

namespace tk {

struct Game;

enum class FadeState : uint8_t { None = 0, FadingIn = 1, FadingOut = 2 };

struct FadeTransition {
  FadeState state = FadeState::None;
  double start = 0.0;                 // seconds since start when this half of the fade began
  std::function<void(Game&)> action;  // run once when the view is fully black
};

namespace transitions {

// Starts a fade to black towards `action`; a fade under way is replaced.
void start_fade(Game& game, void (*action)(Game&));

// Deferred actions, run by the fade while the view is black.
void start_run(Game& game);
void replay_last_wave(Game& game);
void return_to_main_menu(Game& game);

// Immediate changes of screen.
void pop_menu_with_motif(Game& game);
void open_daily_run_screen(Game& game);
void finish_defeat(Game& game);

// The music and ambience loops of the level's biome; stopping both buses.
void start_biome_loops(Game& game);
void stop_buses(Game& game);

}  // namespace transitions

namespace menu_state {

// Continue: the saved level under the game screen, with its biome's loops.
void enter_game(Game& game);
// The Start item of the daily-run screen.
void start_daily_run(Game& game);

}  // namespace menu_state
}  // namespace tk
