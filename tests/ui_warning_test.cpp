// Warnings fade, sink and go; heart notices step through their frames and
// rise with the map or sink in the view.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>

#include "support/headless_game.h"
#include "ui/warning.h"

namespace tk {
namespace {

const render_text::CapturedText* warning_text(test::HeadlessGame& h) {
  for (const auto& e : h.texts().entries()) {
    if (e.text.starts_with("|cA53030") && e.text.ends_with("Not enough gold")) return &e;
  }
  return nullptr;
}

TEST(Warnings, FadeAndSinkOverOneAndAHalfSecondsThenGo) {
  test::HeadlessGame h;
  h->settings.vsync = true;  // frames do not move the clock
  h.setup().stack({MenuState::Game}).phase(GameState::Build).tutorial(false);
  warning::warn_gold(h.game());
  struct Step {
    double at;
    const char* alpha;
    float y;
  };
  const auto& atlas = h->render_context.atlas;
  for (const Step& s : {Step{0.0, "FF", 90}, Step{0.75, "DF", 95}, Step{1.5, "00", 100}}) {
    SCOPED_TRACE(s.at);
    h.texts().clear();
    h.frame();
    const render_text::CapturedText* t = warning_text(h);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->text, std::string("|cA53030") + s.alpha + "Not enough gold");
    EXPECT_FLOAT_EQ(t->y, s.y);
    EXPECT_FLOAT_EQ(t->scale, 3.0f);
    EXPECT_FLOAT_EQ(t->x, 320 - 1.5f * render_text::measure_text(t->text, atlas));
    h.advance_seconds(0.75);
  }
  EXPECT_TRUE(h->warnings.empty()) << "removed by the frame that drew it at alpha 00";
  h.texts().clear();
  h.frame();
  EXPECT_EQ(warning_text(h), nullptr);
}

TEST(Warnings, TwoQueuedAFrameApartEachLastTheirOwnTime) {
  test::HeadlessGame h;
  h->settings.vsync = true;
  warning::warn_gold(h.game());
  h.advance_seconds(1.0 / 60);
  warning::warn_gold(h.game());
  h.frame();
  EXPECT_EQ(h->warnings.size(), 2u);
  h.advance_seconds(1.5 - 1.0 / 60);
  h.frame();
  EXPECT_EQ(h->warnings.size(), 1u);
  h.advance_seconds(1.0 / 60);
  h.frame();
  EXPECT_TRUE(h->warnings.empty());
}

std::optional<Sprite> heart(const test::HeadlessGame& h) {
  for (const Sprite& s : h.sprites()) {
    if (s.name == "heart_lost") return s;
  }
  return std::nullopt;
}

TEST(HeartNotices, FramesOverTheirLifeAndRemovalAtTheEnd) {
  test::HeadlessGame h;
  h->settings.vsync = true;
  h.setup().stack({MenuState::Game}).phase(GameState::Build).tutorial(false);
  h.frame();
  const double t0 = h.seconds();
  h->effects.heart_notices.push_back(HeartNotice{t0, 100, 200, false});
  struct Step {
    double at;
    int32_t cell;
    float y;
  };
  for (const Step& s : {Step{0.0, 0, 200}, Step{0.131, 0, 207.93939f}, Step{0.133, 1, 208.06061f},
                        Step{0.528, 4, 232}, Step{0.66, 4, 240}}) {
    SCOPED_TRACE(s.at);
    h.advance_seconds(t0 + s.at - h.seconds());
    h.frame();
    std::optional<Sprite> sp = heart(h);
    ASSERT_TRUE(sp);
    EXPECT_EQ(sp->cell.y, s.cell);
    EXPECT_EQ(sp->grid, (IVec2{1, 5}));
    EXPECT_NEAR(sp->position.y, s.y, 0.01f) << "a view notice sinks";
    EXPECT_FLOAT_EQ(sp->position.x, 100);
  }
  EXPECT_TRUE(h->effects.heart_notices.empty()) << "drawn at frame 4 one last time, then removed";
}

TEST(HeartNotices, InTheWorldTheyFollowTheCameraAndItsDrag) {
  test::HeadlessGame h;
  h->settings.vsync = true;
  h.setup().stack({MenuState::Game}).phase(GameState::Build).tutorial(false);
  h->camera = {40, 40};
  h.move_to({300, 100});
  h.frame();
  h->effects.heart_notices.push_back(HeartNotice{h.seconds(), 64, 32, true});
  h.frame();
  std::optional<Sprite> still = heart(h);
  ASSERT_TRUE(still);
  EXPECT_FLOAT_EQ(still->position.x, 64 - 40 + 320 + 8);
  EXPECT_FLOAT_EQ(still->position.y, 32 - 40 + 180 + 8);
  h.press_right();
  h.frame();
  h.move_to({330, 110});
  h.frame();
  std::optional<Sprite> dragged = heart(h);
  ASSERT_TRUE(dragged);
  EXPECT_FLOAT_EQ(dragged->position.x, still->position.x + 30);
  EXPECT_FLOAT_EQ(dragged->position.y, still->position.y + 10);
}

}  // namespace
}  // namespace tk
