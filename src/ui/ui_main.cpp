#include "ui/ui_main.h"

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <variant>

#include "app/game.h"
#include "sim/enemy_move.h"
#include "sim/level_phase.h"
#include "ui/build.h"
#include "ui/path_ui.h"
#include "ui/ui_world.h"
#include "view/coming_chunk_draw.h"
#include "view/enemy_draw.h"

namespace tk::ui_main {
namespace {

bool was_pressed(const Game& game, Action::Kind kind) {
  const std::vector<Action>& pressed = game.input.actions_pressed;
  return std::any_of(pressed.begin(), pressed.end(), [&](const Action& a) { return a.kind == kind; });
}

// The actions every screen performs: ToggleDebug up to RotateCCW in their
// declaration order, each once per frame when pressed (pressed twice in one
// frame still performs once). None of them is ever disabled.
void perform_frame_actions(Game& game) {
  const auto first = static_cast<uint8_t>(Action::Kind::ToggleDebug);
  const auto last = static_cast<uint8_t>(Action::Kind::RotateCCW);
  for (uint8_t code = first; code <= last; ++code) {
    const auto kind = static_cast<Action::Kind>(code);
    if (was_pressed(game, kind)) action::perform(Action(kind), game);
  }
}

bool in_phase(const Game& game, std::initializer_list<GameState> phases) {
  return std::find(phases.begin(), phases.end(), game.level.game_state) != phases.end();
}

// Will run and draw the shop panel, displaced by the offset, its backdrop
// dimmed by the visibility.
void show_shop(Game& /*game*/, std::vector<TooltipRequest>& /*tooltips*/, Vec2 /*offset*/, float /*visibility*/) {}

// Stand-in for the HUD until it exists: the keys of its buttons perform their
// action once a frame, when the button is on screen and the action is enabled
// at that moment. The bar's shop and end-turn buttons show in phases 0..3;
// the control row plays Pause/Resume and the speed steps in raid time (4..7).
void perform_hud_keys(Game& game) {
  using K = Action::Kind;
  if (menu_state::top(game.menu_stack) != MenuState::Game) return;
  // The buttons are those of the phase the frame began in, so one press of
  // the shared shop key does not open and close the shop at once.
  const auto phase = static_cast<int32_t>(game.level.game_state);
  const bool build_bar = phase <= 3;
  const bool raid_time = phase >= 4 && phase <= 7;
  const bool shop_open = phase <= 1;
  const bool paused = game.paused;
  auto run = [&](K kind, bool shown) {
    if (shown && was_pressed(game, kind) && action::is_enabled(Action(kind), game)) action::perform(Action(kind), game);
  };
  run(shop_open ? K::CloseShop : K::OpenShop, build_bar);
  run(K::EndTurn, build_bar);
  run(paused ? K::Resume : K::Pause, raid_time);
  run(K::SpeedDown, raid_time);
  run(K::SpeedUp, raid_time);
}

// Stand-in for the menu dispatch until the screens exist: only the game
// screen's and the being-defeated screen's share (the phase machine) and the
// shop's Cancel.
void show_menus(Game& game, SpriteList& list) {
  MenuState top = menu_state::top(game.menu_stack);
  if (top == MenuState::Game || top == MenuState::BeingDefeated) {
    SimContext ctx = game.sim_context();
    if (game.level.game_state == GameState::EndOfDay) {
      coming_chunk::draw_coming_chunks(ctx, list, game.render_context.atlas);
    }
    if (std::optional<level::ShopSlide> slide = level::update_game_state(ctx)) {
      show_shop(game, game.tooltip_requests, Vec2{0.0f, slide->offset_y}, slide->visibility);
    }
  }
  // Cancel writes the phase without a phase change: no exit sound and no new
  // start time, so a slide-out after a long stay ends on the next frame.
  if (was_pressed(game, Action::Kind::Cancel) && std::holds_alternative<HandEmpty>(game.level.hand) &&
      in_phase(game, {GameState::ShopSlideIn, GameState::ShopOpen})) {
    game.level.game_state = GameState::ShopSlideOut;
  }
}

// The enemies over the map, in list order, while a run is open under whatever
// screen; then the boss bar, which shows only with the game screen on top.
void draw_enemies(Game& game, SpriteList& list) {
  const std::vector<MenuState>& stack = game.menu_stack;
  if (std::find(stack.begin(), stack.end(), MenuState::Game) == stack.end()) return;
  const Vec2 offset = ui_world::view_offset(game);
  for (size_t i = 0; i < game.level.enemies.size(); ++i) {
    const int32_t n = enemy::ticks_per_step(game.level, game.effects.banners, i);
    enemy::draw_enemy(game.level.enemies[i], offset, -0.7f, n, list);
  }
  enemy::draw_boss_health_bar(game.level, menu_state::top(stack) == MenuState::Game, game.locale,
                              game.render_context.atlas, list);
}

}  // namespace

void show_ui(Game& game, SpriteList& list, float /*dt*/) {
  level_stale::poll_path_result(game.level_stale, game.level);
  level_stale::send_path_request(game.level_stale, build::path_inputs(game));
  if (game.level.game_state == GameState::Build && !game.menu_stack.empty() && game.menu_stack.back() == MenuState::Game) {
    level_stale::update_path_ui(game, list);
  }
  // The world view comes first. Until the screens exist it is drawn under
  // every screen; the build input comes with the in-game interface.
  ui_world::draw_world_overlays(game, list);
  draw_enemies(game, list);
  perform_hud_keys(game);
  perform_frame_actions(game);
  show_menus(game, list);
}

}  // namespace tk::ui_main
