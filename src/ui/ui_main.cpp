#include "ui/ui_main.h"

#include <algorithm>

#include "app/game.h"
#include "ui/build.h"
#include "ui/path_ui.h"
#include "ui/ui_world.h"

namespace tk::ui_main {
namespace {

// The actions every screen performs: ToggleDebug up to RotateCCW in their
// declaration order, each once per frame when pressed (pressed twice in one
// frame still performs once). None of them is ever disabled.
void perform_frame_actions(Game& game) {
  const std::vector<Action>& pressed = game.input.actions_pressed;
  const auto first = static_cast<uint8_t>(Action::Kind::ToggleDebug);
  const auto last = static_cast<uint8_t>(Action::Kind::RotateCCW);
  for (uint8_t code = first; code <= last; ++code) {
    const auto kind = static_cast<Action::Kind>(code);
    if (std::any_of(pressed.begin(), pressed.end(), [&](const Action& a) { return a.kind == kind; })) {
      action::perform(Action(kind), game);
    }
  }
}

}  // namespace

void show_ui(Game& game, SpriteList& list, float /*dt*/) {
  level_stale::poll_path_result(game.level_stale, game.level);
  level_stale::send_path_request(game.level_stale, build::path_inputs(game));
  if (game.level.game_state == GameState::Build && !game.menu_stack.empty() && game.menu_stack.back() == MenuState::Game) {
    level_stale::update_path_ui(game, list);
  }
  // The world view comes first. Until the screens exist it is drawn under
  // every screen; the HUD, the menus and the build input come with the
  // in-game interface and the menus.
  ui_world::draw_world_overlays(game, list);
  perform_frame_actions(game);
}

}  // namespace tk::ui_main
