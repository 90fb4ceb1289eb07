/*
 * Places, draws and runs the in-game screen's buttons and writes the raid speed as text. A button
 * is only a tag and an index: its place, size and action are worked out from the game's state on
 * every call, so drawing and hit testing share one source and nothing has to be kept in step. The
 * control row changes meaning with the phase, from undo, idle and centring to pause and speed.
 * show_hud_button ties it together: it settles the action, draws the button and its icon, and
 * performs the action last.
 */
#include "ui/hud.h"

#include <algorithm>

#include "app/game.h"
#include "render/render_text.h"
#include "sim/path_requests.h"

namespace tk {

// ---------------------------------------------------------------------------
// [Buttons]

namespace {

// The bottom row's centre once it has slid in. It starts 64 pixels lower, at 394, which is below
// the 360-pixel view.
constexpr float bottom_row_rest_y = 330.0f;
constexpr float control_row_y = 29.0f;

// Phases 4 to 7, both included. The test compares numbers, so it depends on the order of the
// GameState values.
bool raid_time(const Game& game) {
  const auto phase = static_cast<int32_t>(game.level.game_state);
  return phase >= 4 && phase <= 7;
}

// Side of the square used both for drawing a button and for testing the pointer against it.
float hit_size(HudButton b) { return b.tag == HudButton::Control ? 24.0f : 32.0f; }

}  // namespace

float hud::bottom_row_y(const Game& game) {
  const double t = std::clamp((lib::seconds_since_start() - game.day_end_time) / 0.4, 0.0, 1.0);
  return bottom_row_rest_y + 64.0f * (1.0f - static_cast<float>(t));
}

// Counts from the path preview level_stale offers at the moment, and gives 0 while there is none.
int32_t hud::idle_tumkin_count(const Game& game) {
  const PathPreview* shown = level_stale::preview(game.level_stale);
  return shown ? static_cast<int32_t>(shown->idle_tumkins.size()) : 0;
}

// Speed 4 is normal and each step doubles or halves it: 6 gives "4X", 4 gives "1X" and 2 gives
// "1/4X". Capping the shift at 30 keeps the power of two inside an int32_t.
std::string hud::speed_text(int32_t speed) {
  const int32_t up = speed >= 5 ? 1 << std::min(speed - 4, 30) : 1;
  const int32_t down = speed <= 3 ? 1 << std::min(4 - speed, 30) : 1;
  if (down == 1) return std::to_string(up) + "X";
  return "1/" + std::to_string(down) + "X";
}

HudButton::Place HudButton::position(const Game& game) const {
  const float row = hud::bottom_row_y(game);
  const auto phase = static_cast<int32_t>(game.level.game_state);
  switch (tag) {
    // In phases 0 and 1, where this button closes the shop, it is drawn much nearer the viewer
    // than the other buttons.
    case Shop: return {{36.0f, row}, phase <= 1 ? -0.999f : -0.9001f};
    case EndTurn: return {{604.0f, row}, -0.9001f};
    // The same spacing as the build bar's live slots: index 2 stands at x 215.
    case BuildMenu: return {{131.0f + 42.0f * static_cast<float>(index), row}, -0.9001f};
    case Control: return {{562.0f + 30.0f * static_cast<float>(index), control_row_y}, -0.9001f};
  }
  return {{0.0f, 0.0f}, -0.9f};
}

// Uses the drawn position, so the clickable area slides together with the bottom row.
bool HudButton::contains(Vec2 point, const Game& game) const {
  const float s = hit_size(*this);
  return ui_component::rect_contains(position(game).position, Vec2{s, s}, point);
}

// The answer changes with the phase and, during a raid, with the pause. Code that draws a button
// and then acts on it should ask once and keep the result.
Action HudButton::action(const Game& game) const {
  using K = Action::Kind;
  const bool raid = raid_time(game);
  switch (tag) {
    case Shop:
      if (!raid && static_cast<int32_t>(game.level.game_state) <= 1) return K::CloseShop;
      return K::OpenShop;
    case EndTurn: return K::EndTurn;
    case BuildMenu: return Action::build_menu(static_cast<int32_t>(index));
    case Control:
      if (index == 0) {
        if (!raid) return K::Undo;
        return game.paused ? K::Resume : K::Pause;
      }
      // Index 0 has returned by now, so every index other than 1 takes the last line, not just 2.
      if (index == 1) return raid ? K::SpeedDown : K::IdleTumkin;
      return raid ? K::SpeedUp : K::CenterCamera;
  }
  return K::EndTurn;
}

// ---------------------------------------------------------------------------
// [Drawing]

std::vector<std::string> ui_buttons::hud_button_tooltip(HudButton button, const Game& game) {
  const Action a = button.action(game);
  std::string key_text;
  // The first binding of the action decides. If it has no key, the search still stops and the
  // brackets in the title stay empty.
  for (const Binding& b : game.keybinds.keybinds) {
    if (b.action == a) {
      if (b.key) key_text = key::display_text(*b.key);
      break;
    }
  }
  std::vector<std::string> lines;
  lines.push_back("|cA8CA58FF" + action::title(a, game) + " " + "|cA8CA58FF[|cFFFFFFFF" + key_text +
                  "|cA8CA58FF]|cFFFFFFFF");
  for (std::string& line : action::tooltip(a, game)) lines.push_back(std::move(line));
  return lines;
}

namespace {

// The shared body of the two public variants, which differ only in the upgrade handed on and in
// `centred`.
Interaction draw_button(HudButton button, Game& game, SpriteList& sprites, bool enabled,
                        std::optional<Upgrade> item, bool centred) {
  const Action a = button.action(game);
  const HudButton::Place place = button.position(game);
  const float s = hit_size(button);
  return ui_component::draw_sprite_button(place.position, place.depth, game, sprites, a, enabled,
                                          action::button_sprite(a), Vec2{s, s},
                                          ui_buttons::hud_button_tooltip(button, game), centred, std::move(item));
}

}  // namespace

Interaction ui_buttons::draw_hud_button(HudButton button, Game& game, SpriteList& sprites, bool enabled) {
  return draw_button(button, game, sprites, enabled, std::nullopt, true);
}

Interaction ui_buttons::draw_hud_button_with_preview(HudButton button, Game& game, SpriteList& sprites,
                                                     bool enabled, std::optional<Upgrade> item) {
  return draw_button(button, game, sprites, enabled, std::move(item), false);
}

void ui_buttons::draw_hud_button_icon(HudButton button, Game& game, SpriteList& sprites) {
  const Action a = button.action(game);
  const HudButton::Place place = button.position(game);
  // During a raid the same button slows the game, so the count shows only outside it. Its depth of
  // -0.901 puts the digits in front of the icon at -0.9002.
  if (button.tag == HudButton::Control && button.index == 1 && a.kind == Action::Kind::IdleTumkin) {
    Sprite digits =
        sprite::natural(render_text::digit_sheet, Vec2{place.position.x + 3.0f, 32.0f}, -0.901f, false, false);
    digits.colour = Colour{207.0f / 255.0f, 87.0f / 255.0f, 60.0f / 255.0f, 1.0f};
    render_text::draw_number(sprites, std::to_string(hud::idle_tumkin_count(game)), digits);
  }
  // A hint to open the shop, from the second day on and until it has been visited.
  if (button.tag == HudButton::Shop && a.kind == Action::Kind::OpenShop && !game.shop_visited &&
      game.level.day_n > 1) {
    // Between the build-bar panel (-0.9) and the button (-0.9001): behind the
    // panel it would never show.
    Sprite glow = sprite::natural("ui_button_glow", Vec2{36.0f, hud::bottom_row_y(game)}, -0.90005f, true, true);
    glow.grid = {1, 16};
    // Sixteen frames of two ticks each, so the glow repeats every 32 ticks: tick 37 shows frame 2.
    // The remainder is taken before the cast, so a large tick count still fits.
    glow.cell = {0, static_cast<int32_t>((game.level.fake_tick / 2) % 16)};
    sprites.push_back(std::move(glow));
  }
  // A hair in front of its own button. Going by the button's depth keeps this true when the shop
  // button moves forward to -0.999.
  sprites.push_back(sprite::natural(action::icon_sprite(a), place.position, place.depth - 0.0001f, true, true));
}

// The game may be anywhere in the menu stack, so the buttons stay visible under a menu opened over
// it. The action is fixed before drawing and performed after it, because performing it can change
// the state that the icon's drawing reads.
void ui_buttons::show_hud_button(HudButton button, Game& game, SpriteList& sprites) {
  const auto& stack = game.menu_stack;
  if (std::find(stack.begin(), stack.end(), MenuState(MenuState::Game)) == stack.end()) return;
  const Action a = button.action(game);
  const bool enabled = action::is_enabled(a, game);
  const Interaction in = draw_hud_button(button, game, sprites, enabled);
  draw_hud_button_icon(button, game, sprites);
  if (in.clicked) action::perform(a, game);
}

// ---------------------------------------------------------------------------
// [Control row]

void ui_main::show_control_buttons(Game& game, SpriteList& sprites) {
  for (uint32_t n = 0; n < 3; ++n) ui_buttons::show_hud_button(HudButton::control(n), game, sprites);
  // Narrower than raid_time: the speed text shows in the Raid state alone, while the buttons
  // switch for all of phases 4 to 7.
  if (game.level.game_state != GameState::Raid) return;
  const std::string text = hud::speed_text(game.speed);
  const float w = render_text::measure_text(text, game.render_context.atlas);
  // Centred on x 592, the middle control button: a text 20 pixels wide starts at 582. The speed is
  // read after the buttons have run.
  render_text::draw_text(sprites, text, 592.0f - w / 2.0f, 43.0f, -0.9001f, game.render_context.atlas, 1.0f, false);
}

}  // namespace tk
