// The frame's tooltip: which request wins, and where its lines go in and out
// of the shop.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "render/render_text.h"
#include "sim/level_phase.h"
#include "support/headless_game.h"
#include "ui/tooltip_queue.h"

namespace tk {
namespace {

TooltipRequest request(int32_t priority, std::string line, bool centred = false) {
  return TooltipRequest{.lines = {std::move(line)}, .preview = std::nullopt, .priority = priority, .centred = centred};
}

TEST(TooltipQueue, HighestPriorityWinsAndTheLatestAmongEquals) {
  struct Case {
    const char* what;
    std::vector<int32_t> priorities;
    std::optional<size_t> winner;
  };
  const Case cases[] = {
      {"empty", {}, std::nullopt},
      {"one", {64}, 0},
      {"equal: the later", {256, 256}, 1},
      {"512 before 256", {512, 256}, 0},
      {"the last of the highest", {128, 512, 64, 512, 256}, 3},
  };
  for (const Case& c : cases) {
    std::vector<TooltipRequest> q;
    for (int32_t p : c.priorities) q.push_back(request(p, "x"));
    EXPECT_EQ(tooltip::winner(q), c.winner) << c.what;
  }
}

TEST(TooltipQueue, TheFrameDrawsTheWinnerAndEmptiesTheQueueAfterwards) {
  test::HeadlessGame h;
  h.setup().stack({MenuState::Game}).phase(GameState::Build).tutorial(false);
  h->tooltip_requests = {request(256, "first"), request(512, "counter"), request(256, "second")};
  h.texts().clear();
  h.frame();
  ASSERT_NE(h.tooltip_winner(), nullptr);
  EXPECT_EQ(h.tooltip_winner()->lines[0], "counter");
  EXPECT_EQ(h.tooltips().size(), 3u) << "read before the frame emptied it";
  EXPECT_TRUE(h.texts().drew("counter"));
  EXPECT_FALSE(h.texts().drew("first"));
  EXPECT_TRUE(h->tooltip_requests.empty());
}

struct LayoutCase {
  const char* what;
  std::vector<MenuState> stack;
  GameState phase;
  float first_y;
};

TEST(TooltipLayout, SixLinesOutsideTheShopStartAboveTheBarOrAtTheBottom) {
  test::HeadlessGame h;
  const LayoutCase cases[] = {
      {"build", {MenuState::Game}, GameState::Build, 204},
      {"raid", {MenuState::Game}, GameState::Raid, 270},
      {"end of day", {MenuState::Game}, GameState::EndOfDay, 270},
      {"no game on the stack", {}, GameState::Build, 270},
  };
  for (const LayoutCase& c : cases) {
    SCOPED_TRACE(c.what);
    h.setup().stack(c.stack).phase(c.phase);
    TooltipRequest r{.lines = {"one", "two", "three", "four", "five", "six"}, .preview = std::nullopt,
                     .priority = 256, .centred = true};
    SpriteList list;
    h.texts().clear();
    tooltip::draw_tooltip(h.game(), list, r);
    // Each line twice: the line and its shadow one pixel down and right.
    ASSERT_EQ(h.texts().entries().size(), 12u);
    const auto& first = h.texts().entries()[0];
    EXPECT_EQ(first.text, "one");
    EXPECT_FLOAT_EQ(first.x, 10.0f) << "centred requests are left-aligned outside the shop";
    EXPECT_FLOAT_EQ(first.y, c.first_y);
    EXPECT_FLOAT_EQ(first.depth, -0.95f);
    const auto& shadow = h.texts().entries()[1];
    EXPECT_TRUE(shadow.shadow);
    EXPECT_FLOAT_EQ(shadow.x, 11.0f);
    EXPECT_FLOAT_EQ(shadow.y, c.first_y + 1);
    EXPECT_FLOAT_EQ(h.texts().entries()[10].y, c.first_y + 75);
  }
}

TEST(TooltipLayout, InTheShopTheBlockFollowsTheSlide) {
  test::HeadlessGame h;
  h.setup().stack({MenuState::Game});
  auto first_line = [&](GameState phase, bool centred) {
    h.setup().phase(phase);
    h->phase_started = h.seconds();  // the slide's t = 0
    TooltipRequest r{.lines = {"a", "b"}, .preview = std::nullopt, .priority = 200, .centred = centred};
    SpriteList list;
    h.texts().clear();
    tooltip::draw_tooltip(h.game(), list, r);
    EXPECT_EQ(h.texts().entries().size(), 2u) << "no shadow in the shop";
    return h.texts().entries().at(0);
  };
  const auto open = first_line(GameState::ShopOpen, false);
  EXPECT_FLOAT_EQ(open.x, 154.0f);
  EXPECT_FLOAT_EQ(open.y, 214.0f - 15.0f);
  const auto sliding_in = first_line(GameState::ShopSlideIn, false);
  EXPECT_FLOAT_EQ(sliding_in.y, open.y - 500.0f);
  const auto centred = first_line(GameState::ShopSlideOut, true);
  EXPECT_FLOAT_EQ(centred.y, open.y) << "slide-out starts at rest";
  EXPECT_FLOAT_EQ(centred.x, 320.0f - render_text::measure_text("a", h->render_context.atlas) / 2);
}

TEST(TooltipLayout, ShopSlideOffsets) {
  using level::shop_slide_offset;
  EXPECT_FLOAT_EQ(shop_slide_offset(GameState::ShopSlideIn, 0.0f), -500.0f);
  EXPECT_FLOAT_EQ(shop_slide_offset(GameState::ShopSlideIn, 1.0f), 0.0f);
  EXPECT_GT(shop_slide_offset(GameState::ShopSlideIn, 0.61f), 30.0f) << "overshoots";
  EXPECT_FLOAT_EQ(shop_slide_offset(GameState::ShopOpen, 0.3f), 0.0f);
  EXPECT_FLOAT_EQ(shop_slide_offset(GameState::ShopSlideOut, 0.0f), 0.0f);
  EXPECT_FLOAT_EQ(shop_slide_offset(GameState::ShopSlideOut, 1.0f), -500.0f);
  EXPECT_FLOAT_EQ(shop_slide_offset(GameState::Build, 0.5f), 0.0f);
}

TEST(TooltipLayout, ATumkinPreviewNarrowsTheLinesARelicDoesNot) {
  test::HeadlessGame h;
  h.setup().stack({MenuState::Game}).phase(GameState::Build);
  // A line that fits 394 px but not 334.
  std::string line;
  while (render_text::measure_text(line + " word", h->render_context.atlas) <= 360.0f) line += " word";
  auto lines_drawn = [&](std::optional<Upgrade> preview) {
    TooltipRequest r{.lines = {line}, .preview = preview, .priority = 256, .centred = false};
    SpriteList list;
    h.texts().clear();
    tooltip::draw_tooltip(h.game(), list, r);
    return h.texts().entries().size() / 2;
  };
  EXPECT_EQ(lines_drawn(std::nullopt), 1u);
  EXPECT_EQ(lines_drawn(Upgrade::relic(Relic::Dice)), 1u);
  EXPECT_EQ(lines_drawn(Upgrade::entity(EntityType::tumkin(TumkinKind::KnifeTumkin))), 2u);
}

TEST(TooltipLayout, AShopPreviewShowsIconFrameAndPatternBesideTheText) {
  test::HeadlessGame h;
  h.setup().stack({MenuState::Game}).phase(GameState::ShopOpen);
  h->phase_started = h.seconds() - 1.0;  // at rest: the centre line is y 214
  const Upgrade tumkin = Upgrade::entity(EntityType::tumkin(TumkinKind::KnifeTumkin));
  TooltipRequest r{.lines = {"a"}, .preview = tumkin, .priority = 200, .centred = false};
  SpriteList list;
  tooltip::draw_tooltip(h.game(), list, r);
  auto at_depth = [&](float depth) {
    std::vector<const Sprite*> found;
    for (const Sprite& s : list) {
      if (s.depth == depth) found.push_back(&s);
    }
    return found;
  };
  const auto frames = at_depth(-0.949f);
  ASSERT_EQ(frames.size(), 1u);
  EXPECT_EQ(frames[0]->name, std::string(tumkin.frame_sprite()));
  EXPECT_FLOAT_EQ(frames[0]->position.x, 122.0f);
  EXPECT_FLOAT_EQ(frames[0]->position.y, 212.0f);
  EXPECT_FALSE(at_depth(-0.94f).empty()) << "the attack pattern's diagram";

  SpriteList without;
  r.preview = std::nullopt;
  tooltip::draw_tooltip(h.game(), without, r);
  EXPECT_LT(without.size(), list.size()) << "no preview, no icon, frame or diagram";
}

}  // namespace
}  // namespace tk
