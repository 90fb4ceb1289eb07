// The relic row: its frames (curse frames only where a curse sits), the icons
// of every owned relic including those past the last slot, the hovered relic's
// tooltip, and the plain copy drawn on the full-map screenshot. Levels edited
// by hand may hold more relics than slots or a slot count below 1 or huge.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "content/relic.h"
#include "support/headless_game.h"
#include "ui/relic_row.h"
#include "view/hud_draw.h"

namespace tk {
namespace {

struct Drawn {
  std::vector<std::string> frames;  // in drawing order
  std::vector<Vec2> frame_centres;
  std::vector<std::string> icons;
  std::vector<Vec2> icon_corners;
};

Drawn sort_out(const SpriteList& list) {
  Drawn d;
  for (const Sprite& s : list) {
    const std::string name(s.name.view());
    if (name == "relic_slot" || name == "curse_slot") {
      d.frames.push_back(name);
      d.frame_centres.push_back(s.position);
      EXPECT_FLOAT_EQ(s.depth, -0.94f);
      EXPECT_TRUE(s.centre_x && s.centre_y);
    } else {
      d.icons.push_back(name);
      d.icon_corners.push_back(s.position);
      EXPECT_FLOAT_EQ(s.depth, -0.941f) << name;
      EXPECT_FLOAT_EQ(s.size.x, 16.0f);
      EXPECT_FLOAT_EQ(s.size.y, 16.0f);
      EXPECT_FALSE(s.centre_x || s.centre_y);
    }
  }
  return d;
}

std::vector<std::string> repeat(const std::string& name, size_t n) { return std::vector<std::string>(n, name); }

std::vector<std::string> operator+(std::vector<std::string> a, const std::vector<std::string>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// The row of one frame, drawn on its own list, the pointer away from it.
struct Row {
  test::HeadlessGame h;
  Row(int32_t slots, std::vector<Relic> relics) {
    h.setup().stack({MenuState::Game}).phase(GameState::Build).tutorial(false).relic_slots(slots).relics(
        std::move(relics));
    h.move_to({320, 200});
  }
  bool show(SpriteList& list) { return ui_main::show_relic_slots(h.game(), list); }
};

TEST(RelicRow, FramesMarkOnlyTheSlotsHoldingACurse) {
  using R = Relic;
  struct Case {
    const char* what;
    int32_t slots;
    std::vector<Relic> relics;
    std::vector<std::string> frames;
  };
  const std::string plain = "relic_slot";
  const std::string curse = "curse_slot";
  const Case cases[] = {
      {"second a curse", 6, {R::Dice, R::Poverty}, repeat(plain, 1) + repeat(curse, 1) + repeat(plain, 4)},
      {"no relics", 6, {}, repeat(plain, 6)},
      {"every curse marks its own slot", 4, {R::VikingRaid, R::Dice, R::WolfDefense},
       repeat(curse, 1) + repeat(plain, 1) + repeat(curse, 1) + repeat(plain, 1)},
      {"a curse past the slots gets no frame", 2, {R::Dice, R::Dice, R::Salt}, repeat(plain, 2)},
      {"no slots", 0, {R::Poverty}, {}},
      {"a negative count", -3, {R::Poverty, R::Dice}, {}},
      {"the lowest count", std::numeric_limits<int32_t>::min(), {R::Dice}, {}},
  };
  for (const Case& c : cases) {
    Row row(c.slots, c.relics);
    SpriteList list;
    EXPECT_FALSE(row.show(list)) << c.what;
    const Drawn d = sort_out(list);
    EXPECT_EQ(d.frames, c.frames) << c.what;
    for (size_t i = 0; i < d.frame_centres.size(); ++i) {
      EXPECT_EQ(d.frame_centres[i], (Vec2{24.0f * float(i) + 15.0f, 28.0f})) << c.what << " frame " << i;
    }
    // Every owned relic has its icon, in list order, slot or no slot.
    ASSERT_EQ(d.icons.size(), c.relics.size()) << c.what;
    for (size_t i = 0; i < c.relics.size(); ++i) {
      EXPECT_EQ(d.icons[i], relic::sprite_name(c.relics[i])) << c.what;
      EXPECT_EQ(d.icon_corners[i], (Vec2{24.0f * float(i) + 7.0f, 20.0f})) << c.what << " icon " << i;
    }
  }
}

// An edited level may claim any number of slots: the frames stop at the edge
// of the view instead of filling memory with two billion sprites.
TEST(RelicRow, AHugeSlotCountDrawsTheFramesThatFitTheView) {
  Row row(std::numeric_limits<int32_t>::max(), {Relic::Poverty});
  SpriteList list;
  row.show(list);
  const Drawn d = sort_out(list);
  // Cells start at 24 i; the last one starting inside the 640-px view is 26.
  ASSERT_EQ(d.frames.size(), 27u);
  EXPECT_EQ(d.frames[0], "curse_slot");
  EXPECT_EQ(d.frame_centres.back(), (Vec2{24.0f * 26 + 15, 28}));
  EXPECT_EQ(d.icons.size(), 1u);

  EXPECT_EQ(hud::relic_frames_to_draw(10, 0.0f, 640.0f), 10u);
  EXPECT_EQ(hud::relic_frames_to_draw(27, 0.0f, 640.0f), 27u);
  EXPECT_EQ(hud::relic_frames_to_draw(100, 0.0f, 640.0f), 27u);
  EXPECT_EQ(hud::relic_frames_to_draw(100, -1.0f, 2000.0f), 84u);
  EXPECT_EQ(hud::relic_frames_to_draw(100, 50.0f, 10.0f), 0u);
}

// The icon covers (24 i + 7, 20) to (24 i + 23, 36); its edges count except
// the top-left and bottom-right corner points.
TEST(RelicRow, TheHoveredIconQueuesItsRelicsTooltip) {
  struct Case {
    Vec2 pointer;
    std::optional<size_t> relic;  // index of the hovered relic
  };
  const Case cases[] = {
      {{15, 28}, 0},        // the first icon's middle
      {{7, 20}, {}},        // its top-left corner point
      {{23, 36}, {}},       // its bottom-right corner point
      {{23, 20}, 0},        // top-right corner: an edge
      {{7, 36}, 0},         // bottom-left corner: an edge
      {{7, 28}, 0},         // left edge
      {{27, 28}, {}},       // between two icons
      {{39, 19.5f}, {}},    // just above the second
      {{39, 28}, 1},        // the second icon, a curse
      {{24 * 3 + 15, 28}, 3},  // past the last slot, no frame: still hovered
      {{24 * 4 + 15, 28}, {}}, // past the last relic
  };
  const std::vector<Relic> relics = {Relic::Dice, Relic::Poverty, Relic::GalaxyHops, Relic::BunkBed};
  for (const Case& c : cases) {
    Row row(2, relics);
    row.h.move_to(c.pointer);
    row.h->tooltip_requests.clear();
    SpriteList list;
    const bool hovered = row.show(list);
    EXPECT_EQ(hovered, c.relic.has_value()) << c.pointer.x << ", " << c.pointer.y;
    if (!c.relic) {
      EXPECT_TRUE(row.h->tooltip_requests.empty());
      continue;
    }
    ASSERT_EQ(row.h->tooltip_requests.size(), 1u);
    const TooltipRequest& t = row.h->tooltip_requests[0];
    const Relic r = relics[*c.relic];
    EXPECT_EQ(t.lines, relic::tooltip_lines(r, row.h->locale));
    EXPECT_EQ(t.preview, Upgrade::relic(r));
    EXPECT_EQ(t.priority, 200);
    EXPECT_FALSE(t.centred);
  }
}

// Through whole frames: the row is part of the HUD with the game on top, and
// the relic's request wins over the control buttons' ordinary ones.
TEST(RelicRow, InAFrameTheRelicsTooltipIsTheOneDrawn) {
  test::HeadlessGame h;
  h.setup().stack({MenuState::Game}).phase(GameState::Build).day(1).tutorial(false).relics(
      {Relic::Dice, Relic::Poverty});
  h->phase_started = h.seconds();
  h.move_to({39, 30});
  h.frame();
  const TooltipRequest* winner = h.tooltip_winner();
  ASSERT_NE(winner, nullptr);
  EXPECT_EQ(winner->priority, 200);
  EXPECT_EQ(winner->lines, relic::tooltip_lines(Relic::Poverty, h->locale));
  EXPECT_EQ(winner->preview, Upgrade::relic(Relic::Poverty));
  const Drawn d = sort_out([&] {
    SpriteList row;
    for (const Sprite& s : h.sprites()) {
      const std::string name(s.name.view());
      if (name == "relic_slot" || name == "curse_slot" || name == relic::sprite_name(Relic::Dice) ||
          name == relic::sprite_name(Relic::Poverty)) {
        row.push_back(s);
      }
    }
    return row;
  }());
  EXPECT_EQ(std::count(d.frames.begin(), d.frames.end(), "curse_slot"), 1);
  EXPECT_EQ(d.frames.size(), 6u);
  EXPECT_EQ(d.icons.size(), 2u);

  // Pointer away: no relic tooltip in the queue.
  h.move_to({320, 150});
  h.frame();
  for (const TooltipRequest& t : h.tooltips()) EXPECT_NE(t.priority, 200);

  // With another screen on top the row is not shown.
  h.setup().stack({MenuState::Game, MenuState::PauseMenu});
  h.move_to({39, 30});
  h.frame();
  for (const TooltipRequest& t : h.tooltips()) EXPECT_NE(t.priority, 200);
}

// The screenshot's copy: plain frames for curses too, every icon, all shifted.
TEST(RelicRow, TheScreenshotCopyIsPlainAndShifted) {
  Level level = Level::create();
  level.relic_slots = 3;
  level.relics = {Relic::Poverty, Relic::Dice, Relic::Salt, Relic::BunkBed};
  SpriteList list;
  hud::draw_relic_slots(level, list, -1.0f, 200.0f, 800.0f);
  const Drawn d = sort_out(list);
  EXPECT_EQ(d.frames, repeat("relic_slot", 3));
  for (size_t i = 0; i < d.frame_centres.size(); ++i) {
    EXPECT_EQ(d.frame_centres[i], (Vec2{24.0f * float(i) + 14.0f, 228.0f}));
  }
  ASSERT_EQ(d.icons.size(), 4u);
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(d.icons[i], relic::sprite_name(level.relics[i]));
    EXPECT_EQ(d.icon_corners[i], (Vec2{24.0f * float(i) + 6.0f, 220.0f}));
  }

  // A huge or negative slot count from an edited file stays within the picture.
  for (int32_t slots : {std::numeric_limits<int32_t>::max(), -1}) {
    level.relic_slots = slots;
    list.clear();
    hud::draw_relic_slots(level, list, -1.0f, 200.0f, 208.0f);
    EXPECT_EQ(sort_out(list).frames.size(), slots > 0 ? 9u : 0u) << slots;
  }
}

}  // namespace
}  // namespace tk
