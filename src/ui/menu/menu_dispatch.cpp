#include "ui/menu/menu_dispatch.h"

#include <algorithm>
#include <optional>
#include <variant>

#include "app/game.h"
#include "sim/level_phase.h"
#include "ui/shop.h"
#include "view/coming_chunk_draw.h"

namespace tk::menu_state {

// Until the screens exist only the game screen's share runs (the phase
// machine) and the shop's Cancel.
void show_menus(Game& game, SpriteList& list) {
  MenuState top = menu_state::top(game.menu_stack);
  if (top == MenuState::Game || top == MenuState::BeingDefeated) {
    SimContext ctx = game.sim_context();
    if (game.level.game_state == GameState::EndOfDay) {
      coming_chunk::draw_coming_chunks(ctx, list, game.render_context.atlas);
    }
    if (std::optional<level::ShopSlide> slide = level::update_game_state(ctx)) {
      shop::show_shop(game, list, Vec2{0.0f, slide->offset_y}, slide->visibility);
    }
  }
  const std::vector<Action>& pressed = game.input.actions_pressed;
  const bool cancel =
      std::any_of(pressed.begin(), pressed.end(), [](const Action& a) { return a.kind == Action::Kind::Cancel; });
  const GameState phase = game.level.game_state;
  if (cancel && std::holds_alternative<HandEmpty>(game.level.hand) &&
      (phase == GameState::ShopSlideIn || phase == GameState::ShopOpen)) {
    game.level.game_state = GameState::ShopSlideOut;
  }
}

void show_mode_select(Game& /*game*/, SpriteList& /*list*/) {}

}  // namespace tk::menu_state
