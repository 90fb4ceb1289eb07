#include "game/ui/ui_main.h"

#include <algorithm>

#include "game/game.h"
#include "game/ui/ui_world.h"

namespace tk::ui_main {
namespace {

// The actions every screen performs, each once per frame when pressed.
// Waiting for the full set of performed actions: only the two debug actions act yet.
void perform_frame_actions(Game& game) {
  const std::vector<Action>& pressed = game.input.actions_pressed;
  auto was_pressed = [&](Action::Kind kind) {
    return std::any_of(pressed.begin(), pressed.end(), [&](const Action& a) { return a.kind == kind; });
  };
  if (was_pressed(Action::Kind::ToggleDebug)) game.debug_overlay = !game.debug_overlay;
  if (was_pressed(Action::Kind::ResetDebug)) game.profiler.reset();
}

}  // namespace

void show_ui(Game& game, SpriteList& list, float /*dt*/) {
  // The world view comes first. Until the screens exist it is drawn under
  // every screen; the HUD, the menus and the build input come with the
  // in-game interface and the menus.
  ui_world::draw_world_overlays(game, list);
  perform_frame_actions(game);
}

}  // namespace tk::ui_main
