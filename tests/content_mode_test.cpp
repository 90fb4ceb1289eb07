// Modes: names, text keys and icons in one table; the icon sprite; the two-line
// description with the daily countdown; the countdown on a fake local clock;
// and the text of a requirement.
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "content/mode.h"
#include "content/requirement.h"
#include "lib/lib.h"
#include "util/locale.h"

namespace tk {
namespace {

// Sets the local clock every local-time reader sees while it lives.
class FakeLocalTime {
 public:
  // Takes seconds since midnight; the date is fixed. The library is handed the address of the
  // member, so the object has to stay in place and alive for as long as the clock is read.
  explicit FakeLocalTime(int32_t seconds_of_day)
      : time_{std::chrono::year_month_day{std::chrono::year(2025), std::chrono::August, std::chrono::day(6)},
              seconds_of_day} {
    lib::set_fake_local_time(&time_);
  }
  // Clears the pointer before the member it refers to is gone. It does not restore an earlier fake
  // clock, so with two alive at once the first one destroyed would switch off the other.
  ~FakeLocalTime() { lib::set_fake_local_time(nullptr); }

 private:
  lib::LocalTime time_;
};

TEST(Mode, NamesKeysAndIcons) {
  struct Row {
    Mode mode;
    const char* name;
    const char* key;
    const char* icon;
  };
  const Row rows[] = {
      {Mode::Campaign, "Campaign", "UI_Mode_Campaign", "icon_campaign"},
      {Mode::Daily, "Daily", "UI_Mode_Daily", "icon_daily"},
      {Mode::Random, "Random", "UI_Mode_Random", "icon_hardcore"},
  };
  // The loop uses the mode code as the row index, so rows must stand in code order, and a wrong
  // row count has to stop the test before an index runs past the table.
  ASSERT_EQ(std::size(rows), mode::count);
  for (uint32_t code = 0; code < mode::count; ++code) {
    const Row& r = rows[code];
    EXPECT_EQ(mode::code(r.mode), code);
    EXPECT_EQ(mode::fmt_name(r.mode), r.name);
    EXPECT_EQ(mode::from_name(r.name), r.mode);
    EXPECT_EQ(mode::from_code(code), r.mode);
    EXPECT_EQ(mode::locale_key(r.mode), r.key);
    EXPECT_EQ(mode::icon_name(r.mode), r.icon);
  }
  EXPECT_FALSE(mode::from_code(3).has_value());
}

TEST(Mode, PushIconTakesTheHoverTwinAndStepsTheAnchorNearer) {
  for (bool hovered : {false, true}) {
    SpriteList sprites;
    // Built anew in each pass because push_icon changes the anchor it is given: the sprite keeps
    // the depth of -0.95 and the anchor comes back at -0.96 for whatever is drawn next.
    DrawAnchor anchor{{120.0f, 80.0f}, -0.95f};
    mode::push_icon(Mode::Random, sprites, anchor, hovered);
    ASSERT_EQ(sprites.size(), 1u);
    const Sprite& s = sprites[0];
    EXPECT_EQ(s.name.str(), hovered ? "icon_hardcore_hover" : "icon_hardcore");
    EXPECT_EQ(s.position, (Vec2{120.0f, 80.0f}));
    EXPECT_FLOAT_EQ(s.depth, -0.95f);
    EXPECT_TRUE(s.centre_x && s.centre_y);
    EXPECT_EQ(s.size, (Vec2{0.0f, 0.0f}));
    EXPECT_EQ(s.grid, (IVec2{1, 1}));
    EXPECT_EQ(s.colour, (Colour{1, 1, 1, 1}));
    EXPECT_FLOAT_EQ(anchor.depth, -0.96f);
  }
}

TEST(Mode, DailyResetCountdown) {
  struct Case {
    int32_t seconds_of_day;
    const char* text;
  };
  // The expected text is 86400 minus the seconds of the day. 13:25:07 is second 48307, which
  // leaves 38093 seconds, or 10:34:53. Midnight itself gives a full 24:00:00 and not zero.
  const Case cases[] = {
      {23 * 3600 + 59 * 60 + 59, "00:00:01"},
      {0, "24:00:00"},
      {1, "23:59:59"},
      {12 * 3600, "12:00:00"},
      {13 * 3600 + 25 * 60 + 7, "10:34:53"},
  };
  for (const Case& c : cases) {
    FakeLocalTime clock(c.seconds_of_day);
    EXPECT_EQ(mode::daily_reset_countdown(), c.text) << c.seconds_of_day;
  }
}

TEST(Mode, DescriptionJoinsTwoLinesAndFillsTheCountdownForEveryMode) {
  Locale locale;
  locale.texts = {
      {"UI_Mode_Campaign_description1", "Pick a map."},
      {"UI_Mode_Campaign_description2", "Hold out."},
      {"UI_Mode_Daily_description1", "Same for all."},
      {"UI_Mode_Daily_description2", "Next in #reset_time#."},
      {"UI_Mode_Random_description1", "#reset_time# left"},
      {"UI_Mode_Random_description2", "and #reset_time#"},
  };
  // 23:00 leaves one hour. The Random texts carry the mark in both lines, which shows that the
  // filling is not limited to the Daily mode or to the second line.
  FakeLocalTime clock(23 * 3600);
  EXPECT_EQ(mode::description(Mode::Campaign, locale), "Pick a map.\nHold out.");
  EXPECT_EQ(mode::description(Mode::Daily, locale), "Same for all.\nNext in 01:00:00.");
  EXPECT_EQ(mode::description(Mode::Random, locale), "01:00:00 left\nand 01:00:00");
}

TEST(Requirement, TextFillsTheNumberThenTheBiome) {
  Locale locale;
  locale.texts = {
      {"UI_Requirement_Text_text", "Reach day #number# in #biome#."},
      {"UI_Text_Coming_Soon_text", "Soon."},
      {"Biome_Swamp_title", "the Swamp"},
  };
  EXPECT_EQ(requirement::text(Requirement::survive_day(Biome::Swamp, 16), locale), "Reach day 16 in the Swamp.");
  EXPECT_EQ(requirement::text(Requirement::coming_soon(), locale), "Soon.");
  EXPECT_EQ(requirement::text(Requirement::open(), locale), "");
  // A mode without a condition still has one entry, the open requirement, and not an empty list.
  EXPECT_EQ(mode::requirements(Mode::Campaign), std::vector<Requirement>{Requirement::open()});
  EXPECT_EQ(mode::requirements(Mode::Daily), std::vector<Requirement>{Requirement::survive_day(Biome::Swamp, 16)});
  EXPECT_EQ(mode::requirements(Mode::Random), std::vector<Requirement>{Requirement::survive_day(Biome::Desert, 16)});
}

}  // namespace
}  // namespace tk
