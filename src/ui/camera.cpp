#include "ui/camera.h"

#include <cmath>

#include "app/game.h"
#include "ui/tutorial.h"
#include "view/full_map_screenshot.h"

namespace tk {

Vec2 tooltip::camera_offset(const Game& game) {
  const Vec2 drag = game.camera_drag.dragging ? game.input.mouse - game.camera_drag.drag_start : Vec2{};
  return full_map_screenshot::view_offset(game.camera, game.camera_shake, drag);
}

namespace {

bool camera_key_held(const Game& game, Direction d) {
  const auto& held = game.input.actions_held;
  return held.contains(Action::move_camera1(d)) || held.contains(Action::move_camera2(d));
}

// The camera keeps where the drag has taken it.
void end_camera_drag(Game& game, Vec2 m) {
  if (game.camera_drag.dragging) {
    tutorial::complete_stage(game, TutorialStage::MoveCamera);
    game.camera = game.camera - (m - game.camera_drag.drag_start);
  }
  game.camera_drag.dragging = false;
}

}  // namespace

void tutorial::move_camera(Game& game, float dt) {
  const bool game_on_top = menu_state::top(game.menu_stack) == MenuState::Game;
  const Vec2 m = game.input.mouse;
  if (game_on_top) {
    const bool edges = game.settings.edge_scrolling;
    float dy = 0.0f;
    float dx = 0.0f;
    // Each side on its own: opposite keys cancel but both still count as a move.
    if (camera_key_held(game, Direction::Up) || (edges && m.y <= 1.0f)) {
      dy = -1.0f;
      complete_stage(game, TutorialStage::MoveCamera);
    }
    if (camera_key_held(game, Direction::Down) || (edges && m.y >= 359.0f)) {
      dy += 1.0f;
      complete_stage(game, TutorialStage::MoveCamera);
    }
    if (camera_key_held(game, Direction::Left) || (edges && m.x <= 1.0f)) {
      dx = -1.0f;
      complete_stage(game, TutorialStage::MoveCamera);
    }
    if (camera_key_held(game, Direction::Right) || (edges && m.x >= 639.0f)) {
      dx += 1.0f;
      complete_stage(game, TutorialStage::MoveCamera);
    }
    game.camera.x += dx * 250.0f * dt;
    game.camera.y += dy * 250.0f * dt;
  }
  // The right button's events in their order: a release ends the drag of an
  // earlier press before a press of the same frame starts the next one.
  for (const event_handler_impl::ButtonEdge edge : event_handler_impl::right_edges(game.input)) {
    if (edge == event_handler_impl::ButtonEdge::Release) {
      end_camera_drag(game, m);
    } else if (game_on_top) {
      game.camera_drag.dragging = true;
      game.camera_drag.drag_start = m;
    }
  }
  // A menu opened mid-drag commits the drag at once, as a release would.
  if (!game_on_top) end_camera_drag(game, m);
}

}  // namespace tk
