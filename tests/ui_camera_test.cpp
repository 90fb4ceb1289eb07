// The camera: keys, window edges, the right-button drag and its commit, and
// the shake's decay.
#include <gtest/gtest.h>

#include <cmath>

#include "support/headless_game.h"
#include "ui/camera.h"

namespace tk {
namespace {

// Frames of exactly 0.1 s, the game on top, the tutorial's first stage open.
void setup(test::HeadlessGame& h) {
  h->settings.vsync = true;
  h.setup().stack({MenuState::Game}).phase(GameState::Build).tutorial(true);
  h->camera = {100, 100};
  h.move_to({320, 180});
}

// Runs only the camera step with a chosen dt, not a whole game frame, so each result can be worked
// out by hand: 250 px a second for 0.1 s is 25 px.
void frame_of(test::HeadlessGame& h, float dt) {
  tutorial::move_camera(h.game(), dt);
}

TEST(Camera, KeysMoveAt250PixelsASecondAndOppositeKeysCancel) {
  test::HeadlessGame h;
  setup(h);
  // One key comes from each of the two camera action sets, which shows that both feed the same
  // movement.
  h.hold(Action::move_camera1(Direction::Right));
  h.hold(Action::move_camera2(Direction::Down));
  frame_of(h, 0.1f);
  EXPECT_FLOAT_EQ(h->camera.x, 125);
  EXPECT_FLOAT_EQ(h->camera.y, 125) << "a diagonal is not normalised";
  // Down is still held from above, so this key opposes it.
  h.hold(Action::move_camera2(Direction::Up));
  h.unhold(Action::move_camera1(Direction::Right));
  // The first move may already have ticked the stage off. Without this reset the last check could
  // pass on that old mark.
  h->tutorial_stages = tutorial::all_stages(false);
  frame_of(h, 0.1f);
  EXPECT_FLOAT_EQ(h->camera.y, 125) << "up and down cancel";
  EXPECT_TRUE(h->tutorial_stages[0].second) << "but count as a move";
}

TEST(Camera, EdgeScrollingOnlyWithinAPixelOfTheEdge) {
  test::HeadlessGame h;
  setup(h);
  h->settings.edge_scrolling = true;
  // Half a pixel from the left edge scrolls, 100 - 25 = 75; at 1.5 px the camera stays put.
  h.move_to({0.5f, 180});
  frame_of(h, 0.1f);
  EXPECT_FLOAT_EQ(h->camera.x, 75);
  h.move_to({1.5f, 180});
  frame_of(h, 0.1f);
  EXPECT_FLOAT_EQ(h->camera.x, 75);
  // Exactly one pixel short of the bottom of the 360 px view still counts.
  h.move_to({320, 359});
  frame_of(h, 0.1f);
  EXPECT_FLOAT_EQ(h->camera.y, 125);
  h->settings.edge_scrolling = false;
  h.move_to({0.5f, 180});
  frame_of(h, 0.1f);
  EXPECT_FLOAT_EQ(h->camera.x, 75);
}

TEST(Camera, ARightDragMovesTheMapAndCommitsOnRelease) {
  test::HeadlessGame h;
  setup(h);
  const Vec2 before = tooltip::camera_offset(h.game());
  h.press_right();
  // The drag starts in this frame, at (320, 180), so the pointer must not move before it has run.
  h.frame();
  h.move_to({420, 180});
  EXPECT_FLOAT_EQ(tooltip::camera_offset(h.game()).x, before.x - 100) << "the map follows the pointer";
  EXPECT_FLOAT_EQ(h->camera.x, 100) << "untouched during the drag";
  // The release adds start minus pointer to the camera, 100 + (320 - 420) = 0. The offset must
  // read the same on both sides of the commit.
  h.release_right();
  h.frame();
  EXPECT_FALSE(h->camera_drag.dragging);
  EXPECT_FLOAT_EQ(h->camera.x, 0);
  EXPECT_FLOAT_EQ(tooltip::camera_offset(h.game()).x, before.x - 100) << "no jump";
  EXPECT_TRUE(h->tutorial_stages[0].second);
}

TEST(Camera, AReleaseAndAPressWithinOneFrameCommitTheDragAndStartTheNext) {
  test::HeadlessGame h;
  setup(h);
  h.press_right();
  h.frame();
  h.move_to({420, 180});
  // No frame runs between the release and the new press, so the next one must handle both, in that
  // order.
  h.release_right();
  h.press_right();
  h.frame();
  EXPECT_FLOAT_EQ(h->camera.x, 0) << "the first drag is kept";
  EXPECT_TRUE(h->camera_drag.dragging);
  EXPECT_EQ(h->camera_drag.drag_start, (Vec2{420, 180}));
  // A click within one frame starts and commits an empty drag.
  h.release_right();
  h.frame();
  h.press_right();
  h.release_right();
  h.frame();
  EXPECT_FALSE(h->camera_drag.dragging);
  EXPECT_FLOAT_EQ(h->camera.x, 0);
}

TEST(Camera, AMenuOnTopCommitsTheDrag) {
  test::HeadlessGame h;
  setup(h);
  h.press_right();
  h.frame();
  h.move_to({320, 230});
  // The right button is still down here, so the menu alone ends the drag: 100 + (180 - 230) = 50.
  h->menu_stack.push_back(MenuState::PauseMenu);
  h.frame();
  EXPECT_FALSE(h->camera_drag.dragging);
  EXPECT_FLOAT_EQ(h->camera.y, 50);
}

TEST(Camera, OffsetRoundsCameraPlusShake) {
  test::HeadlessGame h;
  setup(h);
  // The sums are 10.4 and 9.5. The second rounds up to 10, where cutting off the fraction would
  // give 9.
  h->camera = {10.4f, 10.5f};
  h->camera_shake = {0.0f, -1.0f};
  EXPECT_EQ(tooltip::camera_offset(h.game()), (Vec2{10, 10}));
}

TEST(Camera, ShakeLosesThirtyPercentAFrame) {
  test::HeadlessGame h;
  setup(h);
  h->camera_shake = {10, 0};
  auto length = [&] { return std::hypot(h->camera_shake.x, h->camera_shake.y); };
  // Each frame keeps 0.7 of what is left, not of the first length: 10, 7, 4.9, 3.43.
  for (float expected : {7.0f, 4.9f, 3.43f}) {
    h.frame();
    EXPECT_NEAR(length(), expected, 1e-4f);
  }
}

}  // namespace
}  // namespace tk
