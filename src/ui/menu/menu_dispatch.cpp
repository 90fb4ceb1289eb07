/*
 * Runs the menus for one frame: it answers a Cancel press, looks after the menu music, then draws
 * the one screen on top of the menu stack. Drawing and input are one step here, since a card or
 * button call also reports its click, so a screen may change the stack while it is being drawn.
 * Cancel is answered before the top is read, so the screen it leads to is already the one drawn in
 * that frame. The level itself is only advanced while the game or the defeat under way is on top,
 * so any other screen above it halts its phase machine.
 */
#include "ui/menu/menu_dispatch.h"

#include <algorithm>
#include <optional>
#include <string>
#include <variant>

#include "app/game.h"
#include "sim/level_phase.h"
#include "ui/build.h"
#include "ui/credits.h"
#include "ui/menu/daily_run_screen.h"
#include "ui/menu/end_screens.h"
#include "ui/menu/level_select.h"
#include "ui/menu/list_menu.h"
#include "ui/menu/main_menu.h"
#include "ui/menu/settings_pages.h"
#include "ui/menu/splash_screen.h"
#include "ui/menu/transitions.h"
#include "ui/menu/victory.h"
#include "ui/shop.h"
#include "ui/unlock_card.h"
#include "util/hash_rng.h"
#include "util/locale.h"
#include "view/coming_chunk_draw.h"

namespace tk::menu_state {
namespace {

constexpr float list_depth = -0.96f;
constexpr Vec2 list_anchor{320.0f, 60.0f};
// The defeat screen shows once the raid has slowed to a stop.
constexpr double defeat_seconds = 1.9;

// The frame's Cancel, once however often it was pressed: a held hand goes
// back first, then an open shop closes, then the screen goes back a level.
void answer_cancel(Game& game) {
  const std::vector<Action>& pressed = game.input.actions_pressed;
  // One flag for the whole frame: two Cancels in the same frame still undo a single thing.
  const bool cancel =
      std::any_of(pressed.begin(), pressed.end(), [](const Action& a) { return a.kind == Action::Kind::Cancel; });
  if (!cancel) return;
  // Each case returns after acting, so a press that puts back the held entity neither closes the
  // shop nor opens the pause menu.
  if (!std::holds_alternative<HandEmpty>(game.level.hand)) {
    build::return_held_entity(game);
    return;
  }
  const GameState phase = game.level.game_state;
  if (phase == GameState::ShopSlideIn || phase == GameState::ShopOpen) {
    // Written directly: the panel slides out without the exit sound, timed
    // from the phase change that opened it.
    game.level.game_state = GameState::ShopSlideOut;
    return;
  }
  // The selected row belongs to the screen being left. It is zeroed even where back() then keeps
  // the stack, as on the main menu.
  game.menu_selection = 0;
  // Going back a screen would skip Next's reckoning of what the run unlocked.
  const MenuState::Kind top_kind = top(game.menu_stack).kind;
  if (top_kind == MenuState::DefeatScreen || top_kind == MenuState::VictoryScreen) {
    transitions::end_screen_next(game);
    return;
  }
  // On the running game this opens the pause menu instead of closing anything.
  back(game.menu_stack);
}

// The level's phase machine, with the coming chunks of the end of the day and
// the shop panel in the shop phases.
void run_level(Game& game, SpriteList& list) {
  SimContext ctx = game.sim_context();
  // Tested before update_game_state, so the chunks are drawn by the phase the frame began with,
  // even if the update moves on from the end of the day.
  if (game.level.game_state == GameState::EndOfDay) {
    coming_chunk::draw_coming_chunks(ctx, list, game.render_context.atlas);
  }
  // A slide comes back only when the shop panel is to be drawn; it carries the panel's vertical
  // offset and visibility for this frame.
  if (std::optional<level::ShopSlide> slide = level::update_game_state(ctx)) {
    shop::show_shop(game, list, Vec2{0.0f, slide->offset_y}, slide->visibility);
  }
}

// Measures the time since phase_started as a share of defeat_seconds: 0.95 s gives 0.5, and
// anything beyond 1.9 s ends the defeat. It relies on phase_started being the moment the defeat
// began.
void check_defeat_timer(Game& game) {
  const float t = static_cast<float>((lib::seconds_since_start() - game.phase_started) / defeat_seconds);
  if (t > 1.0f) transitions::finish_defeat(game);
}

// Why the last Save and quit did not leave, under the rows.
void show_pause_menu(Game& game, SpriteList& list) {
  // The list returns the height just below its last row, so the reason moves down with the number
  // of rows.
  const float below_rows = list_menu::show_list_menu(ListMenu::Pause, game, list, list_anchor, list_depth);
  if (game.save_exit_failure) list_menu::draw_reason(game, list, *game.save_exit_failure, below_rows, list_depth);
}

// Draws the mode as an unlock card centred on x = 320 and returns whether it was chosen this
// frame; the caller does the rest.
bool draw_mode_card(Game& game, SpriteList& list, Mode mode, float y) {
  const Unlockable card{Unlockable::Mode, static_cast<uint8_t>(mode::code(mode))};
  return requirement::draw_unlock_card(card, true, true, Vec2{320.0f, y}, list, game);
}

}  // namespace

void show_menus(Game& game, SpriteList& list) {
  answer_cancel(game);
  transitions::keep_menu_music(game);
  // The failure text lives as long as a pause menu is anywhere on the stack, so it outlasts a
  // confirmation opened above it. Once the pause menu is gone it is dropped, and a later pause
  // starts without an old reason.
  if (std::find(game.menu_stack.begin(), game.menu_stack.end(), MenuState(MenuState::PauseMenu)) ==
      game.menu_stack.end()) {
    game.save_exit_failure.reset();
  }
  // A copy, not a reference: the screens push to and pop from the stack, which would leave a
  // reference into the vector dangling. A change made below shows from the next frame.
  const MenuState top = menu_state::top(game.menu_stack);
  // There is no default case, so the compiler can warn when a new Kind has no screen here.
  switch (top.kind) {
    case MenuState::MainMenu: ui_main_menu::show_main_menu(game, list); break;
    case MenuState::Game: run_level(game, list); break;
    case MenuState::PauseMenu: show_pause_menu(game, list); break;
    case MenuState::ConfirmRestart:
      list_menu::show_list_menu(ListMenu::ConfirmRestart, game, list, list_anchor, list_depth);
      break;
    case MenuState::ConfirmSaveExit:
      list_menu::show_list_menu(ListMenu::ConfirmSaveExit, game, list, list_anchor, list_depth);
      break;
    case MenuState::Options: show_options(game, list); break;
    case MenuState::Video:
      list_menu::show_list_menu(ListMenu::Video, game, list, list_anchor, list_depth);
      list_menu::draw_back_button(game, list);
      break;
    case MenuState::Audio: show_audio(game, list); break;
    case MenuState::Locale:
      list_menu::show_list_menu_two_columns(ListMenu::Language, game, list, Vec2{320.0f, 30.0f}, list_depth);
      list_menu::draw_back_button(game, list);
      break;
    case MenuState::Credits: credits::show_credits(game, list); break;
    case MenuState::Hotkeys: show_hotkeys(game, list); break;
    case MenuState::LevelSelect: level_select::show_level_select(game, list, top.page); break;
    case MenuState::ModeSelect: show_mode_select(game, list); break;
    case MenuState::GuildSelect: guild_select::show_guild_select(game, list, top.page); break;
    case MenuState::DailyRunScreen: daily_run_screen::show_daily_run_screen(game, list); break;
    case MenuState::VictoryScreen: show_victory_screen(game, list); break;
    case MenuState::BeingDefeated:
      // The level keeps running under the timer, so the slowdown of the defeat stays visible until
      // the defeat screen takes over.
      run_level(game, list);
      check_defeat_timer(game);
      break;
    case MenuState::DefeatScreen: show_defeat_screen(game, list); break;
    case MenuState::UnlockScreen: show_unlock_screen(game, list); break;
    case MenuState::EndOptions:
      list_menu::show_list_menu(ListMenu::EndOptions, game, list, Vec2{320.0f, 180.0f}, list_depth);
      break;
    case MenuState::SplashScreen: splash_screen::show_splash_screen(game, list); break;
  }
}

// The three cards stand 106 apart around the middle of the 360 high view: 74, 180 and 286. Only
// the campaign card pushes a screen itself; the other two hand over to transitions.
void show_mode_select(Game& game, SpriteList& list) {
  if (draw_mode_card(game, list, Mode::Campaign, 74.0f)) {
    game.play_sound("event:/Events/BigButton");
    game.menu_stack.push_back(MenuState(MenuState::LevelSelect, 0));
  }
  if (draw_mode_card(game, list, Mode::Daily, 180.0f)) transitions::open_daily_run_screen(game);
  if (draw_mode_card(game, list, Mode::Random, 286.0f)) {
    // The generator is advanced first and its new state becomes the run's seed, so choosing Random
    // again gives a different run. pending_run is filled before the fade that is handed start_run.
    HashRng::next(game.rng_free);
    game.pending_run = RunRandom{game.rng_free};
    transitions::start_fade(game, transitions::start_run);
    game.play_sound("event:/Events/BigButton");
  }
  list_menu::draw_back_button(game, list);
}

}  // namespace tk::menu_state
