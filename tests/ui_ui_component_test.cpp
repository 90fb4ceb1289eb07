// Interface components: the rectangle test, one sprite button driven frame by
// frame (pointer, button, hotkey, enabled flag), the labelled buttons' layout
// and the small button's shimmer.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "render/render_text.h"
#include "support/headless_game.h"
#include "ui/ui_component.h"

namespace tk {
namespace {

using K = Action::Kind;

TEST(RectContains, EdgesAreInsideButNotTheTwoExtremeCorners) {
  // A 20x10 rectangle centred on (100, 50): min (90, 45), max (110, 55).
  const Vec2 c{100, 50};
  const Vec2 s{20, 10};
  struct Case {
    Vec2 p;
    bool inside;
  };
  // The last two rows sit a tenth of a pixel outside. They would pass as inside if the point were
  // rounded to whole pixels first: 89.9 would become the left edge at 90.
  const Case cases[] = {
      {{90, 45}, false},   // the top-left corner point
      {{110, 55}, false},  // the bottom-right corner point
      {{91, 45}, true},    // the top edge, one pixel right
      {{90, 46}, true},    // the left edge
      {{110, 45}, true},   // the top-right corner counts
      {{90, 55}, true},    // and so does the bottom-left
      {{109, 55}, true},   // the bottom edge
      {{100, 50}, true},
      {{89.9f, 50}, false},
      {{100, 55.1f}, false},
  };
  for (const Case& c2 : cases) {
    EXPECT_EQ(ui_component::rect_contains(c, s, c2.p), c2.inside) << c2.p.x << "," << c2.p.y;
  }
}

// One frame of the button's input, and what the button must make of it.
struct FrameRow {
  const char* what;
  Vec2 mouse;
  // True just on the frame the button goes down, while left_held stays true for as long as it is
  // down. The key pair below works the same way.
  bool left_pressed;
  bool left_held;
  bool key_pressed;
  bool key_held;
  bool enabled;
  // expected
  const char* suffix;
  bool clicked;
  bool hovered;
  // Sounds expected from this frame alone, not a running total.
  int hover_sounds;
  int press_sounds;
};

TEST(SpriteButton, FrameByFrameStatesClicksAndSounds) {
  test::HeadlessGame h;
  Game& g = h.game();
  const Vec2 centre{200, 200};
  const Vec2 out{10, 300};
  // The rows form one sequence: each row's pointer position becomes the next row's previous
  // position, so inserting or reordering rows changes which ones count as entering. In "hotkey
  // while pressing inside" the pointer has just come from outside, giving one hover sound, and
  // mouse and hotkey each add a press sound although there is a single click. A disabled button
  // keeps the "_in" look and makes no sound or click, yet still reports hovering.
  const FrameRow rows[] = {
      {"pointer away", out, false, false, false, false, true, "_out", false, false, 0, 0},
      {"pointer enters", centre, false, false, false, false, true, "_hover", false, true, 1, 0},
      {"resting inside", centre, false, false, false, false, true, "_hover", false, true, 0, 0},
      {"left press inside", centre, true, true, false, false, true, "_in", true, true, 0, 1},
      {"left held inside", centre, false, true, false, false, true, "_in", false, true, 0, 0},
      {"released, leaves", out, false, false, false, false, true, "_out", false, false, 0, 0},
      {"press outside", out, true, true, false, false, true, "_out", false, false, 0, 0},
      {"hotkey pressed away", out, false, false, true, true, true, "_in", true, false, 0, 1},
      {"hotkey only held", out, false, false, false, true, true, "_in", false, false, 0, 0},
      {"hotkey while pressing inside", centre, true, true, true, true, true, "_in", true, true, 1, 2},
      {"disabled, pointer away", out, false, false, false, false, false, "_in", false, false, 0, 0},
      {"disabled, entered and pressed", centre, true, true, true, true, false, "_in", false, true, 0, 0},
  };
  // Starts outside, so the first row is not an entry or an exit.
  Vec2 prev = out;
  for (const FrameRow& r : rows) {
    SCOPED_TRACE(r.what);
    auto& in = g.input;
    in.mouse_prev = prev;
    in.mouse = r.mouse;
    in.left_pressed = r.left_pressed;
    in.left_held = r.left_held;
    // The action containers persist between rows, so they are emptied before this row's keys go
    // in.
    in.actions_pressed.clear();
    in.actions_held.clear();
    if (r.key_pressed) in.actions_pressed.push_back(K::Undo);
    if (r.key_held) in.actions_held.insert(K::Undo);
    // The budget and the tooltip queue are reset so that no row's sounds or tooltips depend on
    // what earlier rows did.
    g.sound.budget = 0;
    g.tooltip_requests.clear();
    const size_t hovers = h.sound_count("event:/Events/UiHover");
    const size_t presses = h.sound_count("event:/Events/UiPress");
    SpriteList list;
    // One call both draws the button and evaluates its input, so the sprite and the returned
    // Interaction describe the same frame.
    Interaction i = ui_component::draw_sprite_button(centre, -0.5f, g, list, Action(K::Undo), r.enabled, "button",
                                                     {32, 32}, {"a tooltip"}, true, std::nullopt);
    // Exactly one sprite per call; the assertion also guards the list[0] reads that follow.
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].name.str(), std::string("button") + r.suffix);
    EXPECT_TRUE(list[0].centre_x && list[0].centre_y);
    EXPECT_EQ(i.clicked, r.clicked);
    EXPECT_EQ(i.hovered, r.hovered);
    EXPECT_EQ(h.sound_count("event:/Events/UiHover") - hovers, size_t(r.hover_sounds));
    EXPECT_EQ(h.sound_count("event:/Events/UiPress") - presses, size_t(r.press_sounds));
    // A hovered button queues its tooltip, enabled or not.
    ASSERT_EQ(g.tooltip_requests.size(), r.hovered ? 1u : 0u);
    if (r.hovered) {
      EXPECT_EQ(g.tooltip_requests[0].priority, 256);
    }
    prev = r.mouse;
  }
}

TEST(SpriteButton, NoTooltipWithoutLinesAndTheSoundBudgetGatesOnlySounds) {
  test::HeadlessGame h;
  Game& g = h.game();
  // The pointer enters and presses in the same frame, which would normally give both a hover and a
  // press sound.
  g.input.mouse_prev = {0, 0};
  g.input.mouse = {50, 50};
  g.input.left_pressed = true;
  g.sound.budget = 257;  // spent
  // Counts events of every name, so neither sound can slip through while the click still
  // registers.
  const size_t before = h.sounds().events.size();
  SpriteList list;
  Interaction i = ui_component::draw_sprite_button({50, 50}, -0.5f, g, list, std::nullopt, true, "button", {32, 32},
                                                   {}, true, std::nullopt);
  EXPECT_TRUE(i.clicked);
  EXPECT_TRUE(g.tooltip_requests.empty());
  EXPECT_EQ(h.sounds().events.size(), before);
}

// With its top at y 100 and a height of 18, the button covers y 100 to 118. The point at 125
// misses it and 110 hits. A rectangle centred on y 100 would end at 109 and miss 110, so the
// second probe tells the two anchorings apart.
TEST(SpriteButton, TopAnchoredButtonTestsBelowItsTopEdge) {
  test::HeadlessGame h;
  Game& g = h.game();
  g.input.mouse = g.input.mouse_prev = {100, 125};  // 25 px below the top of an 18-px-high button
  SpriteList list;
  Interaction below = ui_component::draw_sprite_button_top({100, 100}, -0.5f, g, list, std::nullopt, true,
                                                           "text_button", {60, 18}, {}, true, std::nullopt);
  EXPECT_FALSE(below.hovered);
  g.input.mouse = g.input.mouse_prev = {100, 110};
  Interaction inside = ui_component::draw_sprite_button_top({100, 100}, -0.5f, g, list, std::nullopt, true,
                                                            "text_button", {60, 18}, {}, true, std::nullopt);
  EXPECT_TRUE(inside.hovered);
  // The list holds the sprites of both draws, so back() is the one from the second. Its y stays at
  // the given top edge because vertical centring is off.
  EXPECT_FALSE(list.back().centre_y);
  EXPECT_EQ(list.back().position.y, 100.0f);
}

TEST(PlainButton, AnOutsideActivationClicksAndPlaysThePressOnce) {
  test::HeadlessGame h;
  Game& g = h.game();
  // The pointer is far from the button, whose left edge is at x 200, so the click can come only
  // from the activation flag passed as true below.
  g.input.mouse = g.input.mouse_prev = {0, 0};
  const size_t presses = h.sound_count("event:/Events/UiPress");
  SpriteList list;
  Interaction i = ui_component::draw_sprite_button_plain({300, 100}, -0.5f, g, list, true, "menu_button",
                                                         {200, 18}, {}, true, std::nullopt);
  EXPECT_TRUE(i.clicked);
  EXPECT_EQ(list[0].name.str(), "menu_button_in");
  EXPECT_EQ(h.sound_count("event:/Events/UiPress") - presses, 1u);
}

TEST(LabelledButtons, LabelOffsetsAndButtonPlaces) {
  test::HeadlessGame h;
  Game& g = h.game();
  g.input.mouse = g.input.mouse_prev = {0, 0};
  SpriteList list;
  struct Row {
    const char* label;
    std::function<void()> draw;
    // Measured from the anchor y of 100, the same origin the draw calls receive.
    float label_dy;
    const char* sprite;
    float sprite_y;
  };
  // Measured with the atlas the game draws with, so the expected left edge, 300 - w / 2, centres
  // the label on x 300 whatever the font's widths are.
  const float w = render_text::measure_text("Back", g.render_context.atlas);
  // The draws are stored as lambdas so that each runs after the lists are cleared for its row.
  // They capture g and list by reference. The text button keeps its sprite at the anchor, while
  // the other three place it 9 lower and their labels 1 lower than its label.
  const Row rows[] = {
      {"Back", [&] { ui_component::draw_text_button({300, 100}, -0.9f, g, "Back", list, std::nullopt, true, {}); },
       3, "text_button_out", 100},
      {"Back", [&] { ui_component::draw_menu_button({300, 100}, -0.9f, g, "Back", list, false); }, 4,
       "menu_button_out", 109},
      {"Back",
       [&] { ui_component::draw_slider_button({300, 100}, -0.9f, g, "Back", list, std::nullopt, true, {}); }, 4,
       "menu_button_slider_out", 109},
      {"Back",
       [&] { ui_component::draw_small_button({300, 100}, -0.9f, g, "Back", list, std::nullopt, true, {}); }, 4,
       "small_menu_button_out", 109},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.sprite);
    list.clear();
    // All rows use the same label text, so without this clear find could return the label of an
    // earlier row.
    h.texts().clear();
    r.draw();
    const render_text::CapturedText* label = h.texts().find(r.label);
    ASSERT_NE(label, nullptr);
    EXPECT_FLOAT_EQ(label->x, 300 - w / 2);
    EXPECT_FLOAT_EQ(label->y, 100 + r.label_dy);
    // The label's depth is the button's depth minus 0.001.
    EXPECT_FLOAT_EQ(label->depth, -0.901f);
    EXPECT_FALSE(label->shadow);
    // Looks the sprite up by name, so its place in the list does not matter.
    auto it = std::find_if(list.begin(), list.end(), [&](const Sprite& s) { return s.name == r.sprite; });
    ASSERT_NE(it, list.end());
    EXPECT_EQ(it->position.y, r.sprite_y);
  }
}

TEST(SmallButton, ShimmerPlaysTenFramesFromEachEntry) {
  test::HeadlessGame h;
  Game& g = h.game();
  // Draws the button once with the pointer at the given place and returns the shimmer's cell row,
  // or nothing if no shimmer was drawn. The old position is saved first, since entry is detected
  // from the change between the two. It does not advance the clock; the caller does.
  auto frame = [&](Vec2 mouse) -> std::optional<int32_t> {
    g.input.mouse_prev = g.input.mouse;
    g.input.mouse = mouse;
    SpriteList list;
    ui_component::draw_small_button({300, 100}, -0.9f, g, "Options", list, std::nullopt, true, {});
    for (const Sprite& s : list) {
      if (s.name == "small_menu_button_shimmer") {
        EXPECT_EQ(s.grid, (IVec2{1, 8}));
        EXPECT_FLOAT_EQ(s.depth, -0.899f);
        EXPECT_TRUE(s.centre_x);
        EXPECT_FALSE(s.centre_y);
        return s.cell.y;
      }
    }
    return std::nullopt;
  };
  const Vec2 on{300, 109};
  const Vec2 off{0, 0};
  EXPECT_EQ(frame(off), std::nullopt) << "never hovered: no entry, no shimmer";
  // Cells over ten frames of 1/30 s: max(frame - 2, 0), then nothing.
  const std::vector<std::optional<int32_t>> expected = {0, 0, 0, 1, 2, 3, 4, 5, 6, 7, std::nullopt};
  std::vector<std::optional<int32_t>> seen;
  for (size_t k = 0; k < expected.size(); ++k) {
    // The pointer leaves after three frames: the shimmer runs to its end.
    seen.push_back(frame(k < 3 ? on : off));
    // Slightly longer than 1/30 s (about 33.33 ms), so draw k lands inside frame k. Ten steps make
    // 334 ms, just past the ten-frame length; with 33 ms steps the eleventh draw, at 330 ms, would
    // still see frame 9.
    h.advance(std::chrono::nanoseconds(33'400'000));
  }
  EXPECT_EQ(seen, expected);
  // Entering again restarts it at cell 0.
  EXPECT_EQ(frame(on), 0);
  // The second entry reuses the button's record instead of adding another.
  EXPECT_EQ(g.hover_starts.size(), 1u);
}

}  // namespace
}  // namespace tk
