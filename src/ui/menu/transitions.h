// The fade to and from black behind screen changes, and the changes of screen
// it hides: entering the saved game, starting a run, replaying the last wave
// and returning to the main menu run while the view is black; the daily run's
// start, the end-of-run steps and the daily-run screen change at once.
//
// Sections: [Fade] the record and its start, [Loops] the biome music,
// [Deferred] the actions a fade runs, [Immediate] the changes without a fade.
#pragma once

#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

#include "content/biome.h"
#include "sim/run_start.h"
#include "ui/menu/menu_state.h"

namespace tk {

struct Game;
struct Level;

// ---------------------------------------------------------------------------
// [Fade]

enum class FadeState : uint8_t { None = 0, FadingIn = 1, FadingOut = 2 };

struct FadeTransition {
  FadeState state = FadeState::None;
  double start = 0.0;                 // seconds since start when this half of the fade began
  std::function<void(Game&)> action;  // run once when the view is fully black
};

namespace transitions {

// Starts a fade to black towards `action`; a fade under way is replaced, and
// only the newest action runs.
void start_fade(Game& game, void (*action)(Game&));

// ---------------------------------------------------------------------------
// [Loops]

// The music loop and the ambience loop a run of the biome plays.
struct BiomeLoops {
  std::string_view music;
  std::string_view ambience;
};
BiomeLoops biome_loops(Biome biome);

// Plays the level's biome music, then its ambience.
void start_biome_loops(Game& game);
// Stops "bus:/Ambience", then "bus:/Music" (the menu loop with it).
void stop_buses(Game& game);
// Plays the menu loop and remembers that it plays.
void play_menu_music(Game& game);
// The screens of the main menu and those reached from it while no run is on
// the stack; the credits roll in silence and the splash has its own ending.
bool is_menu_screen(const std::vector<MenuState>& stack);
// Starts the menu loop when a menu screen shows and it does not play, so no
// way onto the menus (a skipped splash, the credits, a run left) leaves them
// silent. Once: the loop plays until the music bus is stopped again.
void keep_menu_music(Game& game);

// The entity kinds, and the relics, among a run's starting items, in order.
using run_start::entity_upgrades;
using run_start::relic_upgrades;

// ---------------------------------------------------------------------------
// [Deferred] run by the fade while the view is black.

// Takes the pending run and starts it on a new level: the road of every new
// campaign, daily and random run and of every restart. Without a pending run
// it logs and leaves everything as it is.
void start_run(Game& game);
// The level as it was saved at the end of the last day ("level_endturn.dat"),
// or a fresh level when that file cannot be loaded, resumed as
// `resume_loaded_run` resumes any run read from its file; the tutorial stays
// where it was.
void replay_last_wave(Game& game);
// Empties the menu stack and plays the menu music.
void return_to_main_menu(Game& game);

// Puts `level` in place of the current one and drops everything that belonged
// to the old run: effects in flight (the achievements already sent stay),
// warnings, the remembered selection and the defeat under way.
void replace_level(Game& game, Level level);
// A run read from its file becomes the run in play, as the game resumes its
// saved run at start-up: `replace_level`, with the undo steps, the tooltips
// and the old world's path maps dropped too; whatever the file's hand held
// goes back on the map, the new path maps are asked for at once (a run saved
// during a raid finds them ready at its first tick), and a saved run does not
// show the tutorial again.
void resume_loaded_run(Game& game, Level level);

// ---------------------------------------------------------------------------
// [Immediate]

// Pops the top screen (nothing when the stack is empty) and plays the motif.
void pop_menu_with_motif(Game& game);
// Opens the daily-run screen on today's date (never before the first daily
// date) and asks for its leaderboard.
void open_daily_run_screen(Game& game);
// 1.9 s into the defeat: stops the music, pops `BeingDefeated` (the defeat
// screen shows), submits a daily score that counts and plays the loss.
void finish_defeat(Game& game);

}  // namespace transitions

namespace menu_state {

// Continue: the saved level under the game screen, with its biome's loops.
void enter_game(Game& game);
// The Start item of the daily-run screen: a run of `daily_date`.
void start_daily_run(Game& game);

}  // namespace menu_state
}  // namespace tk
