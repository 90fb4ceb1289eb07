/*
 * Plays the start-up splash from the clock alone: the time since game.splash_start becomes a step
 * number, which picks the animation cell and the strength of the fade. Dropped frames therefore
 * skip cells instead of slowing it down. At the end step it hands over to the main menu.
 */
#include "ui/menu/splash_screen.h"

#include <algorithm>

#include "app/game.h"
#include "core/saturate.h"
#include "ui/menu/transitions.h"

namespace tk::splash_screen {
namespace {

void finish(Game& game) {
  // Empties the stack, which takes the splash off it, so this runs once. The buses are stopped
  // before the menu music starts, so the stop cannot cut the new music.
  menu_state::drill(game.menu_stack, MenuState::MainMenu);
  transitions::stop_buses(game);
  transitions::play_menu_music(game);
  game.sound.set_parameter("parameter:/DeathSlowdown", 1.0f);
  game.sound.set_parameter("parameter:/HealthRemaining", 1.0f);
  game.flash_start = lib::now();
}

}  // namespace

std::optional<int32_t> splash_cell(int32_t d) {
  if (d < 0) return std::nullopt;
  if (d <= 37) return d;
  if (d <= 45) return 37;  // half a second's hold
  // Takes off the 8 held steps: step 46 shows cell 38, and step 67 shows cell 59, the last of the
  // 60.
  if (d <= 67) return d - 8;
  return std::nullopt;
}

void show_splash_screen(Game& game, SpriteList& list) {
  const float t = event_handler_impl::seconds_f32(
      std::chrono::duration_cast<Game::Duration>(lib::now() - game.splash_start));
  const int32_t d = saturating_cast<int32_t>(16.0f * t);
  if (d >= end_step) {
    finish(game);
    return;
  }
  if (std::optional<int32_t> cell = splash_cell(d)) {
    Sprite s = sprite::natural("brellwick_splash", {320.0f, 180.0f}, -0.95f, true, true);
    s.grid = {6, 10};
    // Cells run row by row, six to a row: cell 38 is column 2, row 6.
    s.cell = {*cell % 6, *cell / 6};
    list.push_back(s);
  }
  list.push_back(sprite::natural("fmod_logo", {32.0f, 328.0f}, -0.95f, false, false));
  // The fade starts once the animation has ended: step 68 gives 0, step 74 gives 0.5 and step 80
  // full black, just before the end step.
  const float a = std::clamp(static_cast<float>(d - 68) / 12.0f, 0.0f, 1.0f);
  list.push_back(Sprite{.name = SpriteName("debug_square"),
                        .colour = Colour{0.0f, 0.0f, 0.0f, a},
                        .size = {640.0f, 360.0f},
                        .grid = {1, 1},
                        .cell = {0, 0},
                        .position = {0.0f, 0.0f},
                        .depth = -0.999f,
                        .centre_x = false,
                        .centre_y = false});
}

}  // namespace tk::splash_screen
