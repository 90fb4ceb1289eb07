// The frame's tooltip: which request wins, and where its lines go in and out
// of the shop.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "render/render_context.h"
#include "render/render_text.h"
#include "render/resource_loading.h"
#include "sim/level_phase.h"
#include "support/gl_test_window.h"
#include "support/headless_game.h"
#include "ui/shop.h"
#include "ui/tooltip_queue.h"

namespace tk {
namespace {

// Builds a request with one line of text and no preview, so tests about the queue set only the
// priority and, where it matters, the alignment.
TooltipRequest request(int32_t priority, std::string line, bool centred = false) {
  return TooltipRequest{.lines = {std::move(line)}, .preview = std::nullopt, .priority = priority, .centred = centred};
}

// The winner comes back as an index into the queue, not as a request, and an empty queue gives no
// index. A tie goes to the request that was added last.
TEST(TooltipQueue, HighestPriorityWinsAndTheLatestAmongEquals) {
  struct Case {
    const char* what;
    std::vector<int32_t> priorities;
    std::optional<size_t> winner;
  };
  // In the last row two requests share 512, at indices 1 and 3. Index 3 wins: it is later than its
  // equal, and the 256 after it does not count although it is the newest of all.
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
  // The highest priority stands in the middle, so neither a rule that takes the first request nor
  // one that takes the last could pass.
  h->tooltip_requests = {request(256, "first"), request(512, "counter"), request(256, "second")};
  // Forgets texts drawn earlier, so the checks below see only what this one frame draws.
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
  // Expected y of the first of the six lines; the shadow and the last line are derived from it.
  float first_y;
};

// Lines are 15 px apart, so six take 90 px: starting at 270 the block ends at 360, the bottom of
// the view, and in the build phase it ends 66 px higher, at 294.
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
    // The cases share one game, so without this the entries of earlier cases would add up and the
    // count of 12 would hold only for the first.
    h.texts().clear();
    tooltip::draw_tooltip(h.game(), list, r);
    // Each line twice: the line and its shadow one pixel down and right.
    ASSERT_EQ(h.texts().entries().size(), 12u);
    // Each line is followed by its own shadow: entries 0 and 1 belong to the first line, entries
    // 10 and 11 to the sixth.
    const auto& first = h.texts().entries()[0];
    EXPECT_EQ(first.text, "one");
    EXPECT_FLOAT_EQ(first.x, 10.0f) << "centred requests are left-aligned outside the shop";
    EXPECT_FLOAT_EQ(first.y, c.first_y);
    EXPECT_FLOAT_EQ(first.depth, -0.95f);
    const auto& shadow = h.texts().entries()[1];
    EXPECT_TRUE(shadow.shadow);
    EXPECT_FLOAT_EQ(shadow.x, 11.0f);
    EXPECT_FLOAT_EQ(shadow.y, c.first_y + 1);
    // Entry 10 is the sixth line, five steps of 15 px below the first.
    EXPECT_FLOAT_EQ(h.texts().entries()[10].y, c.first_y + 75);
  }
}

TEST(TooltipLayout, InTheShopTheBlockFollowsTheSlide) {
  test::HeadlessGame h;
  h.setup().stack({MenuState::Game});
  // Draws a two-line tooltip at the very start of the given phase and returns its first line. The
  // stack set above stays as it is; only phase, slide clock and alignment change between calls.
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
  // Two lines are 30 px high and centred on y 214, so the first starts at 199.
  EXPECT_FLOAT_EQ(open.y, 214.0f - 15.0f);
  const auto sliding_in = first_line(GameState::ShopSlideIn, false);
  // At the start of the slide the whole block is moved up by 500, which puts the first line at
  // -301, above the view.
  EXPECT_FLOAT_EQ(sliding_in.y, open.y - 500.0f);
  const auto centred = first_line(GameState::ShopSlideOut, true);
  EXPECT_FLOAT_EQ(centred.y, open.y) << "slide-out starts at rest";
  // A centred line is placed by its own width, half of it to the left of x 320, so the expected x
  // needs the measured width of the text.
  EXPECT_FLOAT_EQ(centred.x, 320.0f - render_text::measure_text("a", h->render_context.atlas) / 2);
}

// Sliding in runs from -500 to 0 and passes the rest position on its way, sliding out runs from 0
// to -500, and the other phases tried here give 0 whatever the second argument is.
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
  // Returns how many lines the text was wrapped into. Outside the shop each line is drawn twice,
  // with its shadow, hence the division by two.
  auto lines_drawn = [&](std::optional<Upgrade> preview) {
    TooltipRequest r{.lines = {line}, .preview = preview, .priority = 256, .centred = false};
    SpriteList list;
    h.texts().clear();
    tooltip::draw_tooltip(h.game(), list, r);
    return h.texts().entries().size() / 2;
  };
  EXPECT_EQ(lines_drawn(std::nullopt), 1u);
  EXPECT_EQ(lines_drawn(Upgrade::relic(Relic::Dice)), 1u);
  // The tumkin preview leaves 60 px less for the text, 334 instead of 394, so the same line breaks
  // in two.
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
  // Finds sprites by exact depth, which works as long as the drawing code uses the same literal.
  // The pointers lead into the list, so it must not grow while they are in use.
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
  // The frame stands 32 px left of the text, which starts at x 154 in the shop, and 2 px above the
  // centre line.
  EXPECT_FLOAT_EQ(frames[0]->position.x, 122.0f);
  EXPECT_FLOAT_EQ(frames[0]->position.y, 212.0f);
  EXPECT_FALSE(at_depth(-0.94f).empty()) << "the attack pattern's diagram";

  // The same request is drawn again into a list of its own, so the two sizes differ only by what
  // the preview adds.
  SpriteList without;
  r.preview = std::nullopt;
  tooltip::draw_tooltip(h.game(), without, r);
  EXPECT_LT(without.size(), list.size()) << "no preview, no icon, frame or diagram";
}

// The shop's tooltip block is centred on its lines, so with three lines every
// line sits on a half pixel (214 - 22.5). Drawn for real, each capital W of
// Wolf Mantle's title and of Daisies' type line changes only the pixels of its
// own picture: nothing of what lies below the W in the atlas shows under it.
TEST(TooltipDrawn, GlyphsOnHalfPixelLinesShowOnlyTheirOwnPixels) {
  // The pixels are read back from real drawing, so this has to come before any window is made.
  TK_REQUIRE_DISPLAY();
  test::HeadlessGame h;
  h.setup().stack({MenuState::Game}).phase(GameState::ShopOpen).day(3).tutorial(false).gold(100);
  h->phase_started = h.seconds() - 10.0;  // the panel at rest
  // Two of the four slots hold an offer; the loop below visits just these, as slots 0 and 1.
  h->level.choices_upgrade = {ShopEntry{Upgrade::relic(Relic::WolfMantle), 5, false},
                              ShopEntry{Upgrade::entity(EntityType(EntityType::Kind::Daisies)), 5, false},
                              std::nullopt, std::nullopt};
  const IVec2 size{640, 360};
  GlWindow window = GlWindow::create("Tumkins test", size);
  window.show();
  // GL functions can be looked up only once the window has made its context, so the order of
  // window, functions and render context matters.
  GlFunctions gl = gl::load(&GlWindow::proc_address).value();
  RenderContext rc = RenderContext::create(gl);
  rc.window_size = size;
  resource_loading::load_assets(rc, std::string(TK_RUN_DIR) + "/assets");
  const Image& w_glyph = rc.atlas.images().at("W");
  for (size_t slot : {0u, 1u}) {
    SCOPED_TRACE(slot == 0 ? "Wolf Mantle" : "Daisies");
    h.move_to({shop::offer_slot_x(4, slot, 0.0f), 70.0f});
    h.frames(2);  // the pointer is seen by the frame after it moved
    ASSERT_NE(h.tooltip_winner(), nullptr);
    EXPECT_EQ(h.tooltip_winner()->preview, h->level.choices_upgrade[slot]->item);
    // The frame's sprites are drawn twice, once whole and once without the W glyphs. Everything
    // else is equal, so a pixel can differ only because of a W.
    const SpriteList with = h.sprites();
    SpriteList without;
    std::vector<Vec2> ws;
    for (const Sprite& s : with) {
      if (std::string_view(s.name) == "W") {
        ws.push_back(s.position);
      } else {
        without.push_back(s);
      }
    }
    ASSERT_FALSE(ws.empty());
    // Keeps the test meaningful: three lines start at 214 - 22.5 = 191.5, and if every W sat on a
    // whole pixel the case in question would never be drawn.
    EXPECT_TRUE(std::any_of(ws.begin(), ws.end(), [](Vec2 p) { return p.y != std::floor(p.y); }))
        << "a W on a half-pixel line";
    // Both output paths are checked: plain drawing is read from the window, drawing with the crt
    // effect from the off-screen target.
    for (bool crt : {false, true}) {
      auto draw = [&](const SpriteList& list) {
        rc.render_frame(list, crt);
        return crt ? test::read_framebuffer(gl, rc.offscreen_framebuffer, size) : test::read_window(gl, size);
      };
      const std::vector<uint8_t> a = draw(with), b = draw(without);
      int outside = 0;
      for (int32_t y = 0; y < size.y; ++y) {
        for (int32_t x = 0; x < size.x; ++x) {
          // Equal pixels need no explanation; only a changed one must belong to some W.
          if (test::pixel_at(a, size, x, y) == test::pixel_at(b, size, x, y)) continue;
          // Which W's opaque texel this pixel is, placed at its position rounded half down.
          const bool own = std::any_of(ws.begin(), ws.end(), [&](Vec2 p) {
            // Rounds to the nearest pixel with halves going down: 191.5 gives 191, while 191.6
            // gives 192. Subtracting that from the pixel gives the texel inside the glyph.
            const int32_t tx = x - int32_t(std::ceil(p.x - 0.5f)), ty = y - int32_t(std::ceil(p.y - 0.5f));
            // The bounds are tested first, so the alpha byte, the fourth of each texel, is never
            // read outside the picture.
            return tx >= 0 && ty >= 0 && tx < w_glyph.width && ty < w_glyph.height &&
                   w_glyph.bytes[size_t(ty * w_glyph.width + tx) * 4 + 3] != 0;
          });
          outside += own ? 0 : 1;
        }
      }
      EXPECT_EQ(outside, 0) << (crt ? "off-screen target" : "window");
    }
  }
}

}  // namespace
}  // namespace tk
