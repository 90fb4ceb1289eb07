#include "render/render_text.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace tk {
namespace {

using render_text::draw_number;
using render_text::draw_text;
using render_text::measure_text;
using render_text::parse_markup;
using render_text::wrap_text;

constexpr Colour white{1, 1, 1, 1};
constexpr Colour red{1, 0, 0, 1};

// An atlas with a few glyphs of known widths: "a" 8, "b" 7, "w" 10, " " 7,
// "|" 3, "c" 6, "null_character" 7, every other ASCII letter and digit 6, and
// an icon "skull" 12 x 12.
ArenaShelf16 test_atlas() {
  ArenaShelf16 atlas;
  auto add = [&](std::string name, int32_t w, int32_t h = 16) { atlas.alloc(name, Image(w, h)); };
  add("null_character", 7);
  for (char c = 'A'; c <= 'Z'; ++c) add(std::string(1, c), 6);
  for (char c = 'd'; c <= 'z'; ++c) add(std::string(1, c), 6);
  for (char c = '0'; c <= '9'; ++c) add(std::string(1, c), 6);
  add("a", 8);
  add("b", 7);
  add("c", 6);
  atlas.alloc("w", Image(10, 16));  // a second rectangle for "w" replaces the lookup
  add(" ", 7);
  add("|", 3);
  add("{", 4);
  add("}", 4);
  add("skull", 12, 12);
  return atlas;
}

struct Seg {
  TextSegmentKind kind;
  std::string text;
  Colour colour;
};

std::vector<Seg> segs(std::string_view text) {
  std::vector<Seg> out;
  for (TextSegment& s : parse_markup(text)) out.push_back({s.kind, s.text, s.colour});
  return out;
}

void expect_segments(std::string_view text, const std::vector<Seg>& expected) {
  std::vector<Seg> got = segs(text);
  ASSERT_EQ(got.size(), expected.size()) << text;
  for (size_t i = 0; i < got.size(); ++i) {
    EXPECT_EQ(got[i].kind, expected[i].kind) << text << " #" << i;
    EXPECT_EQ(got[i].text, expected[i].text) << text << " #" << i;
    EXPECT_EQ(got[i].colour, expected[i].colour) << text << " #" << i;
  }
}

constexpr auto G = TextSegmentKind::Glyph;
constexpr auto C = TextSegmentKind::Cluster;
constexpr auto I = TextSegmentKind::Icon;

TEST(RenderTextMarkup, ColourRunsIconsAndMalformedCodes) {
  const Colour grey{0xAA / 255.0f, 0xAA / 255.0f, 0xAA / 255.0f, 1.0f};
  struct Case {
    std::string text;
    std::vector<Seg> expected;
  };
  const std::vector<Case> cases = {
      {"", {}},
      {"ab", {{G, "a", white}, {G, "b", white}}},
      {"|cFF0000FFa|cFFFFFFFFb", {{G, "a", red}, {G, "b", white}}},
      {"|caaaaaaffa", {{G, "a", grey}}},  // either letter case
      {"|c+F+F+F+Fa", {{G, "a", {15 / 255.0f, 15 / 255.0f, 15 / 255.0f, 15 / 255.0f}}}},
      // Seven digits: the nine characters are drawn in the current colour.
      {"|cFF0000FFa|c1234567",
       {{G, "a", red}, {G, "|", red}, {G, "c", red}, {G, "1", red}, {G, "2", red}, {G, "3", red},
        {G, "4", red}, {G, "5", red}, {G, "6", red}, {G, "7", red}}},
      // A bad digit: "|", "c" and the eight characters read are glyphs, the rest goes on.
      {"|cFF00ZZFFab",
       {{G, "|", white}, {G, "c", white}, {G, "F", white}, {G, "F", white}, {G, "0", white}, {G, "0", white},
        {G, "Z", white}, {G, "Z", white}, {G, "F", white}, {G, "F", white}, {G, "a", white}, {G, "b", white}}},
      {"|", {{G, "|", white}}},
      {"a||cFF0000FF",
       {{G, "a", white}, {G, "|", white}, {G, "|", white}, {G, "c", white}, {G, "F", white}, {G, "F", white},
        {G, "0", white}, {G, "0", white}, {G, "0", white}, {G, "0", white}, {G, "F", white}, {G, "F", white}}},
      {"|xa", {{G, "|", white}, {G, "x", white}, {G, "a", white}}},
      {"|cFF0000FF|{skull}a", {{I, "skull", red}, {G, "a", red}}},
      {"|{}a", {{G, "a", white}}},
      {"|{sku", {{G, "|", white}, {G, "{", white}, {G, "s", white}, {G, "k", white}, {G, "u", white}}},
      {"#day_number#", {{G, "#", white}, {G, "d", white}, {G, "a", white}, {G, "y", white}, {G, "_", white},
                        {G, "n", white}, {G, "u", white}, {G, "m", white}, {G, "b", white}, {G, "e", white},
                        {G, "r", white}, {G, "#", white}}},
      // Thai: a consonant, a tone mark and SARA AM, read as NIKHAHIT + SARA AA.
      {"\u0E01\u0E48\u0E33", {{C, "\u0E01\u0E48\u0E4D", white}, {G, "\u0E32", white}}},
      // A mark at the start or after an icon stands alone.
      {"\u0E48a", {{G, "\u0E48", white}, {G, "a", white}}},
      {"|{skull}\u0E48", {{I, "skull", white}, {G, "\u0E48", white}}},
  };
  for (const Case& c : cases) expect_segments(c.text, c.expected);
}

TEST(RenderTextMeasure, WidthsOverlapByOnePixel) {
  ArenaShelf16 atlas = test_atlas();
  struct Case {
    std::string text;
    float width;
  };
  const Case cases[] = {
      {"", 0},
      {"a", 8},
      {"ab", 14},
      {"|cFF0000FFab", 14},               // colour codes are not measured
      {"a|{skull}", 8 + 12 - 1},          // icons by their own rectangle
      {"a|{nothing}", 8 + 16 - 1},        // an unknown icon counts 16
      {"\u00E9", 7},                      // an unknown glyph measures as null_character
      {"\u0E01\u0E48", 7},                // a cluster measures its base only
  };
  for (const Case& c : cases) EXPECT_FLOAT_EQ(measure_text(c.text, atlas), c.width) << c.text;
}

TEST(RenderTextDraw, SpritesPositionsColoursAndEnd) {
  ArenaShelf16 atlas = test_atlas();
  SpriteList list;
  TextEnd end = draw_text(list, "ab", 100, 50, -0.5f, atlas, 2.0f, false);
  EXPECT_FLOAT_EQ(end.x, 126);  // 100 + (8*2 - 2) + (7*2 - 2)
  EXPECT_FLOAT_EQ(end.y, 44);   // raised by 3 x scale
  EXPECT_FLOAT_EQ(end.depth, -0.5f);
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[0].name, "a");
  EXPECT_EQ(list[0].position, (Vec2{100, 44}));
  EXPECT_EQ(list[0].size, (Vec2{16, 32}));
  EXPECT_EQ(list[1].position, (Vec2{114, 44}));
  EXPECT_EQ(list[1].grid, (IVec2{1, 1}));
  EXPECT_EQ(list[1].cell, (IVec2{0, 0}));
  EXPECT_FALSE(list[1].centre_x);
  EXPECT_FALSE(list[1].centre_y);

  list.clear();
  draw_text(list, "|cFF0000FFa|{skull}\u00E9", 0, 20, 0, atlas, 1.0f, false);
  ASSERT_EQ(list.size(), 3u);
  EXPECT_EQ(list[0].colour, red);
  EXPECT_EQ(list[1].name, "skull");
  EXPECT_EQ(list[1].colour, red);  // icons take the colour run
  EXPECT_EQ(list[1].size, (Vec2{12, 12}));
  EXPECT_EQ(list[2].size, (Vec2{7, 16}));  // a missing glyph is drawn 7 x 16

  list.clear();
  draw_text(list, "|cFF0000FFa|{skull}", 0, 20, 0, atlas, 1.0f, true);
  for (const Sprite& s : list) EXPECT_EQ(s.colour, (Colour{0, 0, 0, 1}));

  // A cluster: base and mark at the same place, the mark sized 16 x 16 when missing.
  list.clear();
  draw_text(list, "a\u0E48b", 10, 10, 0, atlas, 1.0f, false);
  ASSERT_EQ(list.size(), 3u);
  EXPECT_EQ(list[0].position, list[1].position);
  EXPECT_EQ(list[1].size, (Vec2{16, 16}));
  EXPECT_FLOAT_EQ(list[2].position.x, 17);  // after the base's width only
}

TEST(RenderTextWrap, ParagraphsAndMinimumRaggedness) {
  ArenaShelf16 atlas = test_atlas();
  struct Case {
    std::string text;
    float width;
    std::vector<std::string> lines;
  };
  // "w" is 10 wide and " " is 7, so a line of k w-words is 10k + 6(k - 1).
  const std::vector<Case> cases = {
      {"", 100, {""}},
      {"   ", 100, {""}},
      {"w\n\nw", 100, {"w", "", "w"}},
      {"w\n", 100, {"w", ""}},
      {"  w \t w  ", 100, {"w w"}},
      // Two fit exactly (26), three do not (42); the short last line is cheap.
      {"w w w", 26, {"w w", "w"}},
      // Equal-cost choices prefer the line with fewer words.
      {"w w w w", 26, {"w w", "w w"}},
      // One word wider than the width keeps its whole paragraph on one line.
      {"w wwwwwwww w", 26, {"w wwwwwwww w"}},
      {"w wwwwwwww w\nw w w", 26, {"w wwwwwwww w", "w w", "w"}},
  };
  for (const Case& c : cases) EXPECT_EQ(wrap_text(c.text, c.width, atlas), c.lines) << c.text;
}

TEST(RenderTextNumbers, DigitSheetPlacesAndCentring) {
  struct Case {
    std::string text;
    bool centre_x;
    bool centre_y;
    std::vector<float> xs;  // x of each digit sprite
    std::vector<int32_t> cells;
    float end_x;
    float y;
  };
  const std::vector<Case> cases = {
      {"42", true, false, {91.5f, 96.5f}, {4, 2}, 108.5f, 40},
      {"4-2", true, false, {87.5f, 97.5f}, {4, 2}, 112.5f, 40},
      {"42", false, true, {100, 105}, {4, 2}, 117, 32.5f},
      // Colour codes neither count for the width nor draw their hex digits.
      {"|cFF0000FF7", false, false, {100}, {7}, 109, 40},
      {"1|cFF0000FF2", false, false, {100, 105}, {1, 2}, 117, 40},
  };
  for (const Case& c : cases) {
    Sprite tmpl{SpriteName("ignored"), red, Vec2{99, 99}, IVec2{3, 3}, IVec2{1, 1}, Vec2{100, 40}, -0.3f,
                c.centre_x, c.centre_y};
    SpriteList list;
    Vec2 end = draw_number(list, c.text, tmpl);
    ASSERT_EQ(list.size(), c.xs.size()) << c.text;
    for (size_t i = 0; i < list.size(); ++i) {
      EXPECT_EQ(list[i].name, render_text::digit_sheet);
      EXPECT_FLOAT_EQ(list[i].position.x, c.xs[i]) << c.text;
      EXPECT_FLOAT_EQ(list[i].position.y, c.y) << c.text;
      EXPECT_EQ(list[i].cell, (IVec2{c.cells[i], 0}));
      EXPECT_EQ(list[i].grid, (IVec2{10, 1}));
      EXPECT_EQ(list[i].size, (Vec2{5, 5}));
      EXPECT_EQ(list[i].colour, red);
      EXPECT_FLOAT_EQ(list[i].depth, -0.3f);
      EXPECT_FALSE(list[i].centre_x);
    }
    EXPECT_FLOAT_EQ(end.x, c.end_x) << c.text;
    EXPECT_FLOAT_EQ(end.y, c.y) << c.text;
  }
}

}  // namespace
}  // namespace tk
