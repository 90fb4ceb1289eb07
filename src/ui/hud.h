// The HUD's fixed buttons: the shop toggle and end-turn at the ends of the
// bottom row, the build-bar slots between them, the three control buttons at
// the top right. Each carries one action, chosen by the phase: a click and the
// action's key do the same, and the tooltip names the key.
//
// Sections: [Buttons] which action and where, [Drawing] one button a frame,
// [Control row] the three control buttons and the speed text.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "content/action.h"
#include "content/upgrade.h"
#include "core/vec2.h"
#include "render/sprite.h"
#include "ui/ui_component.h"

namespace tk {

struct Game;

// ---------------------------------------------------------------------------
// [Buttons]

struct HudButton {
  enum Tag : uint32_t { Shop = 0, EndTurn = 1, BuildMenu = 2, Control = 3 };
  Tag tag = Shop;
  uint32_t index = 0;  // the build-bar slot, or the control button 0..2

  static constexpr HudButton shop() { return {Shop, 0}; }
  static constexpr HudButton end_turn() { return {EndTurn, 0}; }
  static constexpr HudButton build_menu(uint32_t slot) { return {BuildMenu, slot}; }
  static constexpr HudButton control(uint32_t n) { return {Control, n}; }

  struct Place {
    Vec2 position;
    float depth;
  };
  // The centre and depth now: the bottom row slides up 64 px in the 0.4 s
  // after each end of day began; the control row stays at y 29.
  Place position(const Game& game) const;
  // The rectangle test on the button's square (32, or 24 for Control) where it is now.
  bool contains(Vec2 point, const Game& game) const;
  // The action for the level phase (build time 0..3 and 8, raid time 4..7).
  Action action(const Game& game) const;
};

namespace hud {

// The bottom row's y now: 330 at rest, 394 when an end of day has just begun.
float bottom_row_y(const Game& game);
// The route preview's idle tumkins (current, else previous, else 0).
int32_t idle_tumkin_count(const Game& game);
// "1X" … "8X", "1/2X" … "1/8X" for the game speed 1..7.
std::string speed_text(int32_t speed);

}  // namespace hud

// ---------------------------------------------------------------------------
// [Drawing]

namespace ui_buttons {

// The title with the first bound key ("[]" when unbound), then the action's tooltip.
std::vector<std::string> hud_button_tooltip(HudButton button, const Game& game);
Interaction draw_hud_button(HudButton button, Game& game, SpriteList& sprites, bool enabled);
Interaction draw_hud_button_with_preview(HudButton button, Game& game, SpriteList& sprites, bool enabled,
                                         std::optional<Upgrade> item);
// The idle-tumkin count, the shop's glow and the action's icon.
void draw_hud_button_icon(HudButton button, Game& game, SpriteList& sprites);
// Only while the game is on the menu stack: the button, its icon, and the
// action performed when clicked.
void show_hud_button(HudButton button, Game& game, SpriteList& sprites);

}  // namespace ui_buttons

// ---------------------------------------------------------------------------
// [Control row]

namespace ui_main {

// Control buttons 0, 1, 2 and, in the raid, the speed text under the middle one.
void show_control_buttons(Game& game, SpriteList& sprites);

}  // namespace ui_main
}  // namespace tk
