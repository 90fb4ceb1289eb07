/*
 * Builds one row of label and two arrows, and turns clicks, hotkeys and a held arrow into at most
 * one step to each side a frame. stepper_row does the drawing and asks auto_repeat about the held
 * button; the four step functions then carry the steps out on the menu stack, the daily date or
 * the leaderboard page. The repeat count and last repeat time live in Game and are shared by all
 * rows, which works because one pointer can hold only one arrow.
 */
#include "ui/menu/stepper_row.h"

#include <algorithm>
#include <cmath>

#include "app/game.h"
#include "ui/menu/victory.h"
#include "ui/ui_component.h"
#include "ui/warning.h"
#include "util/locale.h"

namespace tk::menu_state {
namespace {

constexpr Vec2 arrow_size{18.0f, 18.0f};
// Distance from the row's centre to each arrow's centre: a row at x = 320 has its left arrow at
// 229, covering 220 to 238.
constexpr float arrow_offset = 91.0f;

// Whether p lies in the arrow square whose centre is `centre_x` (edges included).
bool in_arrow_square(Vec2 p, float centre_x, float top) {
  return p.x >= centre_x - 9.0f && p.x <= centre_x + 9.0f && p.y >= top && p.y <= top + 18.0f;
}

// Swaps the top entry instead of adding one, so however many pages were turned, a single step back
// leaves the selection.
void replace_top(Game& game, MenuState state) {
  if (!game.menu_stack.empty()) game.menu_stack.pop_back();
  game.menu_stack.push_back(state);
}

}  // namespace

// The wait shrinks by a fifth with each repeat: 0.3 s, 0.24 s, 0.192 s and so on, with no lower
// limit.
double repeat_delay(int32_t repeats) { return 0.3 * std::pow(0.8, static_cast<double>(repeats)); }

StepperSteps auto_repeat(Vec2 position, Game& game, bool left_hovered, bool left_enabled, bool right_hovered,
                         bool right_enabled) {
  const auto& in = game.input;
  StepperSteps steps;
  // Letting go, or holding a button that does not count for this screen, resets the count, so the
  // next hold starts at the slow pace again.
  if (!event_handler_impl::left_held_here(in, game.menu_stack)) {
    game.slider_repeats = 0;
    return steps;
  }
  if (!(left_hovered || right_hovered) || !in.left_press_pos) return steps;
  const Vec2 start = *in.left_press_pos;
  // The side comes from where the press began, not from where the pointer is now: a press begun on
  // the left arrow and dragged onto the right one still steps left.
  const bool from_left = left_enabled && in_arrow_square(start, position.x - arrow_offset, position.y);
  const bool from_right = right_enabled && in_arrow_square(start, position.x + arrow_offset, position.y);
  if (!from_left && !from_right) return steps;
  const lib::Instant now = lib::now();
  const double elapsed = std::chrono::duration<double>(now - game.last_click).count();
  // last_click is also what a fresh press is measured against, so a press more than 0.3 s after it
  // counts as the first repeat at once, and the next follows after 0.24 s.
  if (!(elapsed > repeat_delay(game.slider_repeats))) return steps;
  game.slider_repeats += 1;
  // The press frame is left out, so this sound marks only the repeats of a held button.
  if (!in.left_pressed) game.play_sound("event:/Events/DragObject");
  game.last_click = now;
  steps.left = from_left;
  steps.right = from_right && !from_left;
  return steps;
}

StepperSteps stepper_row(Vec2 position, float depth, Game& game, SpriteList& sprites, bool left_hotkey,
                         bool left_enabled, bool right_hotkey, bool right_enabled, std::string_view label) {
  const Interaction slider =
      ui_component::draw_slider_button(position, depth, game, label, sprites, std::nullopt, true, {});
  // Sprite buttons are placed by their centre, hence the 9 added to the row's top. This makes the
  // drawn arrow cover the same square that in_arrow_square tests.
  const Interaction left =
      ui_component::draw_sprite_button_plain(Vec2{position.x - arrow_offset, position.y + 9.0f}, depth, game, sprites,
                                             left_hotkey, "menu_button_arrow_down", arrow_size, {}, true, std::nullopt);
  const Interaction right =
      ui_component::draw_sprite_button_plain(Vec2{position.x + arrow_offset, position.y + 9.0f}, depth, game, sprites,
                                             right_hotkey, "menu_button_arrow_up", arrow_size, {}, true, std::nullopt);
  const StepperSteps repeat = auto_repeat(position, game, left.hovered, left_enabled, right.hovered, right_enabled);
  StepperSteps steps;
  // The sources are joined with "or", so a click and a repeat in the same frame make one step. A
  // disabled side ignores its hotkey too, so callers can pass the key state unfiltered.
  steps.left = left_enabled && (left.clicked || left_hotkey || repeat.left);
  steps.right = right_enabled && (slider.clicked || right.clicked || right_hotkey || repeat.right);
  return steps;
}

bool camera_key_pressed(const Game& game, bool right) {
  const Direction d = right ? Direction::Right : Direction::Left;
  const auto& pressed = game.input.actions_pressed;
  return std::any_of(pressed.begin(), pressed.end(), [d](const Action& a) {
    return (a.kind == Action::Kind::MoveCamera1 || a.kind == Action::Kind::MoveCamera2) && a.direction == d;
  });
}

void step_map_page(Vec2 position, float depth, Game& game, SpriteList& sprites, bool left_hotkey, bool left_enabled,
                   bool right_hotkey, bool right_enabled, std::string_view label, uint64_t page) {
  const StepperSteps steps =
      stepper_row(position, depth, game, sprites, left_hotkey, left_enabled, right_hotkey, right_enabled, label);
  // There are two map pages, so both directions lead to the other one: 0 goes to 1, and anything
  // else goes to 0.
  const MenuState other(MenuState::LevelSelect, page == 0 ? 1 : 0);
  if (steps.left) {
    replace_top(game, other);
    game.play_sound("event:/Events/BigButton");
  }
  if (steps.right) {
    replace_top(game, other);
    game.play_sound("event:/Events/BigButton");
  }
}

void step_guild_page(Vec2 position, float depth, Game& game, SpriteList& sprites, bool left_hotkey,
                     bool left_enabled, bool right_hotkey, bool right_enabled, std::string_view label,
                     uint64_t page) {
  const StepperSteps steps =
      stepper_row(position, depth, game, sprites, left_hotkey, left_enabled, right_hotkey, right_enabled, label);
  // Keeps the page within 0 to 2. A left step adds 2 rather than taking 1, because the page is
  // unsigned: from 0 it gives 2, and a right step from 2 gives 0.
  const uint64_t p = page % 3;
  if (steps.left) {
    replace_top(game, MenuState(MenuState::GuildSelect, (p + 2) % 3));
    game.play_sound("event:/Events/BigButton");
  }
  if (steps.right) {
    replace_top(game, MenuState(MenuState::GuildSelect, (p + 1) % 3));
    game.play_sound("event:/Events/BigButton");
  }
}

void step_daily_date(Vec2 position, float depth, Game& game, SpriteList& sprites, bool left_hotkey,
                     bool left_enabled, bool right_hotkey, bool right_enabled, std::string_view label) {
  const StepperSteps steps =
      stepper_row(position, depth, game, sprites, left_hotkey, left_enabled, right_hotkey, right_enabled, label);
  auto move = [&game](int days) {
    // Goes through a day count, so month and year ends carry over: a step left from the first of a
    // month lands on the last day of the month before.
    game.daily_date = std::chrono::year_month_day(std::chrono::sys_days(game.daily_date) + std::chrono::days(days));
    // The setup belongs to the old date and must not outlive it. The board goes back to its first
    // page for all players, and the request for ranks 1 to 11 matches that state.
    game.daily_setup.reset();
    game.leaderboard_friends = false;
    game.leaderboard_page = 0;
    game.steam.request_scores(transitions::daily_board_name(game.daily_date), false, 1, 11);
  };
  if (steps.left) move(-1);
  if (steps.right) move(1);
}

void step_leaderboard_page(Vec2 position, float depth, Game& game, SpriteList& sprites, bool left_hotkey,
                           bool left_enabled, bool right_hotkey, bool right_enabled, std::string_view label) {
  const StepperSteps steps =
      stepper_row(position, depth, game, sprites, left_hotkey, left_enabled, right_hotkey, right_enabled, label);
  // Called after the page has changed, since it reads the new value. Page 0 asks for ranks 1 to 11
  // and page 2 for 21 to 31, so the last rank asked for is also the first of the next page.
  auto request = [&game] {
    const uint64_t p = game.leaderboard_page;
    game.steam.request_scores(transitions::daily_board_name(game.daily_date), game.leaderboard_friends, 10 * p + 1,
                              10 * p + 11);
  };
  if (steps.left) {
    // Nothing here stops at page 0, so the caller must pass left_enabled as false there.
    game.leaderboard_page -= 1;
    request();
  }
  if (steps.right) {
    game.leaderboard_page += 1;
    request();
  }
}

}  // namespace tk::menu_state
