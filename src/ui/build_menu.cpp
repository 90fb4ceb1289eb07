#include "ui/build_menu.h"

#include <algorithm>
#include <string>
#include <variant>

#include "app/game.h"
#include "render/render_text.h"
#include "sim/path_requests.h"
#include "ui/build.h"
#include "ui/hud.h"
#include "ui/ui_component.h"
#include "ui/warning.h"

namespace tk::build_menu {
namespace {

constexpr Colour white{1.0f, 1.0f, 1.0f, 1.0f};

// "$" and the build cost, red when the gold does not cover it, centred under the slot.
void draw_price(Game& game, SpriteList& sprites, const EntityType& kind, Vec2 slot, float depth) {
  const int32_t cost = kind.build_cost();
  const std::string text = (cost > game.level.gold ? std::string(render_text::red) + "$" : "$") + std::to_string(cost);
  const float w = render_text::measure_text(text, game.render_context.atlas);
  render_text::draw_text(sprites, text, slot.x + 1.0f - w / 2.0f, slot.y + 16.0f, depth,
                         game.render_context.atlas, 1.0f, false);
}

// A slot's click: whatever the hand holds goes back, then a new entity of the
// kind is taken if it can be paid for and housed.
void take_kind(Game& game, size_t slot) {
  Level& level = game.level;
  if (std::holds_alternative<HandStartBox>(level.hand)) return;
  build::return_held_entity(game);
  level_stale::mark_stale(game.level_stale);
  const EntityType kind = level.build_menu[slot];
  if (!build::can_buy_item(game, kind)) {
    if (kind.build_cost() > level.gold) {
      warning::warn_gold(game);
    } else {
      warning::warn_houses(game);
    }
    return;
  }
  Entity entity = Entity::make(kind, level.rng_other, game.locale);
  // A click whose release lands in the same frame still takes the kind as a
  // drag; the build input's release then leaves it to build.
  if (event_handler_impl::left_down_here(game.input, game.menu_stack)) {
    level.hand = Hand{HandBuildingImmediateDrag{std::move(entity), slot}};
  } else {
    level.hand = Hand{HandBuilding{std::move(entity), slot}};
    level.same_square_flag = false;
  }
}

}  // namespace

Vec2 slot_centre(size_t i, float row_y) { return {131.0f + 42.0f * float(i), row_y}; }

Vec2 readonly_slot_centre(size_t n, size_t i, float row_y) {
  return {341.0f - 21.0f * float(n) + 42.0f * float(i), row_y};
}

void show_build_menu(Game& game, SpriteList& sprites, bool hotkeys_allowed) {
  // The bar rises with the bottom row of HUD buttons after each end of day.
  const float row = hud::bottom_row_y(game);
  sprites.push_back(sprite::natural("ui_bottom", {320.0f, row - 6.0f}, -0.9f, true, true));
  // The back draws at the world's depth: warnings may sink onto its top
  // edge, never onto its buttons.
  ui_buttons::show_hud_button(HudButton::shop(), game, sprites);
  ui_buttons::show_hud_button(HudButton::end_turn(), game, sprites);
  for (size_t i = 0; i < 10; ++i) {
    sprites.push_back(sprite::natural("button_in", slot_centre(i, row), -0.900001f, true, true));
  }
  const bool prices = static_cast<int32_t>(game.level.game_state) > 2;
  const size_t n = game.level.build_menu.size();
  for (size_t i = 0; i < n && i < game.level.build_menu.size(); ++i) {
    const EntityType kind = game.level.build_menu[i];
    const Vec2 at = slot_centre(i, row);
    kind.draw_icon(sprites, at.x - 8.0f, at.y - 8.0f, -0.9501f, white);
    if (prices) draw_price(game, sprites, kind, at, -0.952f);
    const HudButton button = HudButton::build_menu(uint32_t(i));
    const bool enabled = hotkeys_allowed && action::is_enabled(button.action(game), game);
    const Interaction in =
        ui_buttons::draw_hud_button_with_preview(button, game, sprites, enabled, Upgrade::entity(kind));
    if (in.clicked) take_kind(game, i);
  }
}

void draw_build_menu_readonly(Game& game, SpriteList& sprites) {
  const float q =
      static_cast<float>(std::clamp((lib::seconds_since_start() - game.phase_started) / 0.1, 0.0, 1.0));
  sprites.push_back(sprite::natural("ui_bottom", {320.0f, 324.0f + 64.0f * q}, -0.9f, true, true));
  const size_t n = game.level.build_menu.size();
  for (size_t i = 0; i < n; ++i) {
    const EntityType kind = game.level.build_menu[i];
    const Vec2 at = readonly_slot_centre(n, i, 330.0f + 64.0f * q);
    kind.draw_icon(sprites, at.x - 8.0f, at.y - 8.0f, -0.9001f, white);
    draw_price(game, sprites, kind, at, -0.901f);
    const auto* held = std::get_if<HandBuilding>(&game.level.hand);
    const bool enabled = !(held && held->slot == i);
    ui_component::draw_sprite_button(at, -0.90005f, game, sprites, Action::build_menu(int32_t(i)), enabled, "button",
                                     Vec2{32.0f, 32.0f}, {}, true, std::nullopt);
  }
}

}  // namespace tk::build_menu
