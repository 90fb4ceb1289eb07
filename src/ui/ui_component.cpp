/*
 * Draws buttons in immediate mode: one call reads the pointer and hotkey for a rectangle, plays
 * the sounds, pushes the sprite, queues a tooltip and returns an Interaction for the caller to act
 * on. read_rect gathers the input, and interact_rect and interact_rect_plain turn it into a
 * result, the first with a disabled state, the second with a forced activation. The labelled
 * buttons add centred text to the sprite buttons. Since sounds and tooltips come with the call,
 * each button should be drawn once a frame.
 */
#include "ui/ui_component.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <utility>

#include "app/game.h"
#include "core/saturate.h"
#include "render/render_text.h"
#include "ui/warning.h"

namespace tk::ui_component {
namespace {

bool listed(const std::vector<Action>& list, const Action& a) {
  return std::find(list.begin(), list.end(), a) != list.end();
}

// Pressed wins over hovered. The suffix is appended to the button's name, so each button needs
// sprites ending in _in, _hover and _out.
std::string state_suffix(const Interaction& in, bool pressed) {
  if (pressed) return "_in";
  return in.hovered ? "_hover" : "_out";
}

void queue_tooltip(Game& game, const Interaction& in, std::vector<std::string>&& lines, bool centred,
                   std::optional<Upgrade>&& preview) {
  // Without lines nothing is queued, even when a preview was given. The arguments are moved from
  // only past this point.
  if (!in.hovered || lines.empty()) return;
  game.tooltip_requests.push_back(
      TooltipRequest{.lines = std::move(lines), .preview = std::move(preview), .priority = 256, .centred = centred});
}

void draw_label(Game& game, SpriteList& sprites, std::string_view label, Vec2 top_left, float depth) {
  render_text::draw_text(sprites, label, top_left.x, top_left.y, depth, game.render_context.atlas, 1.0f, false);
}

float label_width(Game& game, std::string_view label) {
  return render_text::measure_text(label, game.render_context.atlas);
}

// The shimmer restarts each time the pointer enters and runs to its end even
// when the pointer leaves early; one entry per label, shared by equal labels.
void draw_shimmer(Game& game, SpriteList& sprites, std::string_view label, bool hovered, Vec2 position,
                  float depth) {
  const lib::Instant now = lib::now();
  auto it = game.hover_starts.find(std::string(label));
  if (hovered) {
    if (it == game.hover_starts.end()) {
      it = game.hover_starts.emplace(std::string(label), HoverState{true, now}).first;
    } else if (!it->second.hovering) {
      // Only a change from outside to inside resets the start time; resetting it on every hovered
      // frame would hold the shimmer at its first cell.
      it->second = HoverState{true, now};
    }
  } else if (it != game.hover_starts.end()) {
    // The entry and its start time stay, which lets a running shimmer finish.
    it->second.hovering = false;
  }
  // No entry means the pointer has never been over a button with this label.
  if (it == game.hover_starts.end()) return;
  const double elapsed = std::chrono::duration<double>(now - it->second.since).count();
  // The start time can be long past, so the cast saturates where a plain conversion to int32_t
  // could overflow.
  const int32_t frame = saturating_cast<int32_t>(std::floor(30.0 * elapsed));
  // Ten frames at 30 a second make the shimmer last a third of a second.
  if (frame > 9) return;
  Sprite s = sprite::natural("small_menu_button_shimmer", position, depth + 0.001f, true, false);
  s.grid = {1, 8};
  // Frames 0 to 2 all show cell 0, then each frame moves on by one: 0.2 s is frame 6 and cell 4,
  // and frame 9 shows the last cell, 7.
  s.cell = {0, std::max(frame - 2, 0)};
  sprites.push_back(std::move(s));
}

}  // namespace

// ---------------------------------------------------------------------------
// [Test]

bool rect_contains(Vec2 centre, Vec2 size, Vec2 p) {
  // A size of 80 by 18 centred at (100, 50) spans x 60 to 140 and y 41 to 59. The edges count, but
  // (60, 41) and (140, 59) do not, while the other two corners do. A rectangle of size zero
  // contains nothing, as its single point is both excluded corners.
  const Vec2 min = centre - size * 0.5f;
  const Vec2 max = centre + size * 0.5f;
  const bool above_min = p.x >= min.x && p.y >= min.y && !(p == min);
  const bool below_max = p.x <= max.x && p.y <= max.y && !(p == max);
  return above_min && below_max;
}

namespace {

// What the pointer and the hotkey do to a rectangle this frame.
struct RectInput {
  bool inside = false;
  bool entered = false;
  bool key_held = false;
  bool key_triggered = false;
  bool pressed_inside = false;
  bool left_held_inside = false;
};

RectInput read_rect(Vec2 centre, const Game& game, std::optional<Action> hotkey, Vec2 size) {
  const auto& in = game.input;
  RectInput r;
  r.inside = rect_contains(centre, size, in.mouse);
  // Both pointer positions are tested against the rectangle's present place, so a button sliding
  // under a resting pointer does not count as entered.
  r.entered = r.inside && !rect_contains(centre, size, in.mouse_prev);
  // Testing hotkey first keeps an empty optional from being dereferenced, here and in the next
  // line.
  r.key_held = hotkey && in.actions_held.contains(*hotkey);
  r.key_triggered = hotkey && listed(in.actions_pressed, *hotkey);
  r.pressed_inside = r.inside && in.left_pressed;
  r.left_held_inside = r.inside && in.left_held;
  return r;
}

// The hover sound on entering, the press sound on a click or the hotkey.
void play_rect_sounds(Game& game, const RectInput& r) {
  if (r.entered) game.play_sound("event:/Events/UiHover");
  if (r.pressed_inside) game.play_sound("event:/Events/UiPress");
  if (r.key_triggered) game.play_sound("event:/Events/UiPress");
}

}  // namespace

// A disabled control reports held, so the sprite buttons draw it pressed in. It never reports a
// click and makes no sound, but it still reports hovering, so its tooltip can explain it.
Interaction interact_rect(Vec2 centre, Game& game, std::optional<Action> hotkey, bool enabled, Vec2 size) {
  // The rectangle is reported to the warning code whatever the input, disabled controls included.
  warning::keep_clear_of_control(game, centre, size);
  const RectInput r = read_rect(centre, game, hotkey, size);
  Interaction result;
  result.held = r.key_held || r.left_held_inside || !enabled;
  result.clicked = enabled && (r.pressed_inside || r.key_triggered);
  result.hovered = r.inside;
  if (enabled) play_rect_sounds(game, r);
  return result;
}

// `activated` acts as a click from elsewhere: it sets held and clicked and plays the press sound
// wherever the pointer is. It does so on every call that passes true, so it should be true for a
// single frame per activation.
Interaction interact_rect_plain(Vec2 centre, Game& game, std::optional<Action> hotkey, bool activated, Vec2 size) {
  warning::keep_clear_of_control(game, centre, size);
  const RectInput r = read_rect(centre, game, hotkey, size);
  Interaction result;
  result.held = r.key_held || r.left_held_inside || activated;
  result.clicked = r.pressed_inside || r.key_triggered || activated;
  result.hovered = r.inside;
  play_rect_sounds(game, r);
  if (activated) game.play_sound("event:/Events/UiPress");
  return result;
}

// ---------------------------------------------------------------------------
// [Sprite buttons]

Interaction draw_sprite_button(Vec2 position, float depth, Game& game, SpriteList& sprites,
                               std::optional<Action> hotkey, bool enabled, std::string_view name, Vec2 size,
                               std::vector<std::string> tooltip_lines, bool tooltip_centred,
                               std::optional<Upgrade> tooltip_preview) {
  // `position` is the centre of both the sprite and the hit area.
  Interaction in = interact_rect(position, game, hotkey, enabled, size);
  sprites.push_back(
      sprite::natural(std::string(name) + state_suffix(in, in.held || in.clicked), position, depth, true, true));
  queue_tooltip(game, in, std::move(tooltip_lines), tooltip_centred, std::move(tooltip_preview));
  return in;
}

Interaction draw_sprite_button_top(Vec2 position, float depth, Game& game, SpriteList& sprites,
                                   std::optional<Action> hotkey, bool enabled, std::string_view name, Vec2 size,
                                   std::vector<std::string> tooltip_lines, bool tooltip_centred,
                                   std::optional<Upgrade> tooltip_preview) {
  // `position` is the middle of the top edge, so the hit area's centre lies half a height lower: a
  // button 18 high at y 100 is tested around y 109. The sprite is centred in x only, to match.
  Interaction in = interact_rect(Vec2{position.x, position.y + size.y / 2.0f}, game, hotkey, enabled, size);
  sprites.push_back(
      sprite::natural(std::string(name) + state_suffix(in, in.held || in.clicked), position, depth, true, false));
  queue_tooltip(game, in, std::move(tooltip_lines), tooltip_centred, std::move(tooltip_preview));
  return in;
}

Interaction draw_sprite_button_plain(Vec2 position, float depth, Game& game, SpriteList& sprites, bool activated,
                                     std::string_view name, Vec2 size, std::vector<std::string> tooltip_lines,
                                     bool tooltip_centred, std::optional<Upgrade> tooltip_preview) {
  Interaction in = interact_rect_plain(position, game, std::nullopt, activated, size);
  // There is no disabled look: this sprite shows pressed only from real input or an activation.
  const bool pressed = activated || in.clicked || in.held;
  sprites.push_back(sprite::natural(std::string(name) + state_suffix(in, pressed), position, depth, true, true));
  queue_tooltip(game, in, std::move(tooltip_lines), tooltip_centred, std::move(tooltip_preview));
  return in;
}

// ---------------------------------------------------------------------------
// [Labelled buttons]

Interaction draw_text_button(Vec2 position, float depth, Game& game, std::string_view label, SpriteList& sprites,
                             std::optional<Action> hotkey, bool enabled, std::vector<std::string> tooltip_lines) {
  // Half the width goes to the left of position.x: a label 50 wide at x 320 starts at 295.
  const float w = label_width(game, label);
  // The smaller depth puts the label in front of the button, although it is pushed first.
  draw_label(game, sprites, label, Vec2{position.x - w / 2.0f, position.y + 3.0f}, depth - 0.001f);
  return draw_sprite_button_top(position, depth, game, sprites, hotkey, enabled, "text_button", text_button_size,
                                std::move(tooltip_lines), true, std::nullopt);
}

Interaction draw_menu_button(Vec2 position, float depth, Game& game, std::string_view label, SpriteList& sprites,
                             bool activated) {
  const float w = label_width(game, label);
  draw_label(game, sprites, label, Vec2{position.x - w / 2.0f, position.y + 4.0f}, depth - 0.001f);
  // 9 is half the height of 18, which turns the top edge in `position` into the centre the callee
  // expects. The empty line list means no tooltip is queued.
  return draw_sprite_button_plain(Vec2{position.x, position.y + 9.0f}, depth, game, sprites, activated,
                                  "menu_button", Vec2{200.0f, 18.0f}, {}, true, std::nullopt);
}

Interaction draw_slider_button(Vec2 position, float depth, Game& game, std::string_view label, SpriteList& sprites,
                               std::optional<Action> hotkey, bool enabled, std::vector<std::string> tooltip_lines) {
  const float w = label_width(game, label);
  draw_label(game, sprites, label, Vec2{position.x - w / 2.0f, position.y + 4.0f}, depth - 0.001f);
  // The same step of 9 from top edge to centre as in draw_menu_button; the hit area is 160 wide
  // instead of 200.
  return draw_sprite_button(Vec2{position.x, position.y + 9.0f}, depth, game, sprites, hotkey, enabled,
                            "menu_button_slider", Vec2{160.0f, 18.0f}, std::move(tooltip_lines), true,
                            std::nullopt);
}

Interaction draw_small_button(Vec2 position, float depth, Game& game, std::string_view label, SpriteList& sprites,
                              std::optional<Action> hotkey, bool enabled, std::vector<std::string> tooltip_lines) {
  // The button comes first because the shimmer needs its hover result.
  Interaction in = draw_sprite_button(Vec2{position.x, position.y + 9.0f}, depth, game, sprites, hotkey, enabled,
                                      "small_menu_button", Vec2{80.0f, 18.0f}, std::move(tooltip_lines), true,
                                      std::nullopt);
  // Hovering is reported for a disabled button as well, so that one shimmers too. The shimmer
  // takes the top edge, not the centre used for the button.
  draw_shimmer(game, sprites, label, in.hovered, position, depth);
  const float w = label_width(game, label);
  draw_label(game, sprites, label, Vec2{position.x - w / 2.0f, position.y + 4.0f}, depth - 0.001f);
  return in;
}

}  // namespace tk::ui_component
