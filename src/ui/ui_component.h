// Interface components: immediate-mode buttons. A screen calls a component
// once per frame; the call tests the pointer and the hotkey against the
// component's rectangle, plays the interface sounds, appends the sprites and
// queues the tooltip, and returns what happened this frame. Nothing is kept
// between frames but the game's `hover_starts` (the small buttons' shimmer).
//
// Sections: [Test] the rectangle test and the two interaction tests,
// [Sprite buttons] buttons drawn from a sprite family, [Labelled buttons] the
// four fixed button kinds with a text label.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "content/action.h"
#include "content/upgrade.h"
#include "core/vec2.h"
#include "render/sprite.h"

namespace tk {

struct Game;

// What a component did this frame.
struct Interaction {
  bool clicked = false;  // activated: a press inside it, its hotkey, or an outside activation
  bool hovered = false;  // the pointer is inside its rectangle
  bool held = false;     // to be drawn pressed
};

namespace ui_component {

// ---------------------------------------------------------------------------
// [Test]

// Whether p lies in the rectangle centred on `centre`: edges count as inside
// except the exact top-left and bottom-right corner points.
bool rect_contains(Vec2 centre, Vec2 size, Vec2 p);

// The pointer and the hotkey against the rectangle. A disabled component is
// held (drawn pressed), never clicked and silent.
Interaction interact_rect(Vec2 centre, Game& game, std::optional<Action> hotkey, bool enabled, Vec2 size);
// The twin for list-menu rows and slider arrows: `activated` is a click from
// outside (a confirmed keyboard selection, an auto-repeat tick).
Interaction interact_rect_plain(Vec2 centre, Game& game, std::optional<Action> hotkey, bool activated, Vec2 size);

// ---------------------------------------------------------------------------
// [Sprite buttons]

// The sprite name + "_in" (held or clicked), "_hover" or "_out", centred on
// `position`; the tooltip (priority 256) is queued while hovered.
Interaction draw_sprite_button(Vec2 position, float depth, Game& game, SpriteList& sprites,
                               std::optional<Action> hotkey, bool enabled, std::string_view name, Vec2 size,
                               std::vector<std::string> tooltip_lines, bool tooltip_centred,
                               std::optional<Upgrade> tooltip_preview);
// The same with `position` the top centre.
Interaction draw_sprite_button_top(Vec2 position, float depth, Game& game, SpriteList& sprites,
                                   std::optional<Action> hotkey, bool enabled, std::string_view name, Vec2 size,
                                   std::vector<std::string> tooltip_lines, bool tooltip_centred,
                                   std::optional<Upgrade> tooltip_preview);
// Without hotkey, on the twin test.
Interaction draw_sprite_button_plain(Vec2 position, float depth, Game& game, SpriteList& sprites, bool activated,
                                     std::string_view name, Vec2 size, std::vector<std::string> tooltip_lines,
                                     bool tooltip_centred, std::optional<Upgrade> tooltip_preview);

// ---------------------------------------------------------------------------
// [Labelled buttons] `position` is the button's top centre.

// The size of draw_text_button's button.
inline constexpr Vec2 text_button_size{60.0f, 18.0f};

Interaction draw_text_button(Vec2 position, float depth, Game& game, std::string_view label, SpriteList& sprites,
                             std::optional<Action> hotkey, bool enabled, std::vector<std::string> tooltip_lines);
Interaction draw_menu_button(Vec2 position, float depth, Game& game, std::string_view label, SpriteList& sprites,
                             bool activated);
Interaction draw_slider_button(Vec2 position, float depth, Game& game, std::string_view label, SpriteList& sprites,
                               std::optional<Action> hotkey, bool enabled, std::vector<std::string> tooltip_lines);
// Also plays the shimmer once for ten 1/30-s frames each time the pointer enters.
Interaction draw_small_button(Vec2 position, float depth, Game& game, std::string_view label, SpriteList& sprites,
                              std::optional<Action> hotkey, bool enabled, std::vector<std::string> tooltip_lines);

}  // namespace ui_component
}  // namespace tk
