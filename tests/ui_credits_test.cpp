#include "ui/credits.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <iterator>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "render/render_context.h"
#include "render/render_text.h"
#include "support/headless_game.h"
#include "support/temp_dir.h"
#include "ui/warning.h"
#include "util/log.h"

namespace tk {
namespace {

TEST(Credits, LinesKindsAndTrimming) {
  test::TempCwd cwd;
  test::write_file("credits.md",
                   "# Tumkins\r\n## Code \n###   Art\t\n#bad\nplain line \n\nlast\r");
  log::LogCapture capture;
  std::vector<CreditsLine> lines = credits::load_credits("./credits.md");
  struct Expected {
    std::string text;
    uint8_t kind;
  };
  const std::vector<Expected> expected = {
      {"Tumkins", 3}, {"Code", 2}, {"Art", 1}, {"plain line ", 0}, {"", 0}, {"last\r", 0},
  };
  ASSERT_EQ(lines.size(), expected.size());
  for (size_t i = 0; i < lines.size(); ++i) {
    EXPECT_EQ(lines[i].text, expected[i].text) << i;
    EXPECT_EQ(lines[i].kind, expected[i].kind) << i;
  }
  EXPECT_TRUE(capture.contains("unrecognized credits line: #bad"));
}

TEST(Credits, MissingOrNonUtf8FileGivesNoLinesAndALogLine) {
  test::TempCwd cwd;
  {
    log::LogCapture capture;
    EXPECT_TRUE(credits::load_credits("./credits.md").empty());
    EXPECT_TRUE(capture.contains("could not load credits file: ./credits.md"));
  }
  test::write_file("credits.md", "ok\n\xff\xfe\n");
  log::LogCapture capture;
  EXPECT_TRUE(credits::load_credits("./credits.md").empty());
  EXPECT_TRUE(capture.contains("could not load credits file: "));
}

}  // namespace
}  // namespace tk

namespace tk {
namespace {

struct LoadCase {
  const char* name;
  std::string file;
  std::vector<CreditsLine> lines;
  const char* logged;  // a log line expected, or none
};

TEST(Credits, LoaderCases) {
  const std::vector<LoadCase> cases = {
      {"empty file", "", {}, nullptr},
      {"one line with break", "a\n", {{"a", 0}}, nullptr},
      {"empty line kept", "a\n\nb", {{"a", 0}, {"", 0}, {"b", 0}}, nullptr},
      {"hash marks glued to a word", "##word\nkept\n", {{"kept", 0}}, "unrecognized credits line: ##word"},
      {"four hash marks", "#### deep\n", {}, "unrecognized credits line: #### deep"},
      {"hash after blanks is plain", "  # x\n", {{"  # x", 0}}, nullptr},
      {"heading mark alone", "# \n## \n### ", {{"", 3}, {"", 2}, {"", 1}}, nullptr},
      {"bare hash", "#\n", {}, "unrecognized credits line: #"},
      {"unicode blanks trimmed", "### \u3000Name\u00A0 \t\n", {{"Name", 1}}, nullptr},
      {"inner blanks kept", "## Big  Name \n", {{"Big  Name", 2}}, nullptr},
      {"crlf ends", "# T\r\nplain\r\n\r\nend\r", {{"T", 3}, {"plain", 0}, {"", 0}, {"end\r", 0}}, nullptr},
      {"lf ends", "# T\nplain\n\nend", {{"T", 3}, {"plain", 0}, {"", 0}, {"end", 0}}, nullptr},
      {"lone cr inside a line", "a\rb\n", {{"a\rb", 0}}, nullptr},
      {"unknown lines logged together", "#a\nkept\n##b\n#c",  {{"kept", 0}},
       "unrecognized credits line: #a (and 2 more lines starting with \"#\", all left out)"},
  };
  for (const LoadCase& c : cases) {
    test::TempCwd cwd;
    test::write_file("credits.md", c.file);
    log::LogCapture capture;
    std::vector<CreditsLine> lines = credits::load_credits("./credits.md");
    ASSERT_EQ(lines.size(), c.lines.size()) << c.name;
    for (size_t i = 0; i < lines.size(); ++i) {
      EXPECT_EQ(lines[i].text, c.lines[i].text) << c.name << " " << i;
      EXPECT_EQ(lines[i].kind, c.lines[i].kind) << c.name << " " << i;
    }
    if (c.logged) {
      EXPECT_TRUE(capture.contains(c.logged)) << c.name;
    }
    EXPECT_FALSE(capture.contains("could not load credits file")) << c.name;
  }
}

// The log shows the first 120 bytes of an unknown line; "..." says when there
// was more.
TEST(Credits, AnUnknownLineIsLoggedCutWithDots) {
  const std::string long_line = "#" + std::string(299, 'x');
  const std::string just_fits = "#" + std::string(119, 'y');
  for (const auto& [line, logged] : std::vector<std::pair<std::string, std::string>>{
           {long_line, long_line.substr(0, 120) + "..."}, {just_fits, just_fits}}) {
    test::TempCwd cwd;
    test::write_file("credits.md", line + "\nkept\n");
    log::LogCapture capture;
    EXPECT_EQ(credits::load_credits("./credits.md").size(), 1u);
    const std::vector<std::string>& messages = capture.messages();
    EXPECT_NE(std::find(messages.begin(), messages.end(), "unrecognized credits line: " + logged), messages.end())
        << testing::PrintToString(messages);
  }
}

TEST(Credits, UnreadableFilesGiveNoLines) {
  const std::vector<std::pair<const char*, std::string>> bad_text = {
      {"stray continuation byte", "ok\x80\n"},
      {"overlong slash", "\xC0\xAF\n"},
      {"surrogate", "\xED\xA0\x80\n"},
      {"past U+10FFFF", "\xF4\x90\x80\x80\n"},
      {"cut short at the end", "ok \xE2\x82"},
  };
  for (const auto& [name, text] : bad_text) {
    test::TempCwd cwd;
    test::write_file("credits.md", text);
    log::LogCapture capture;
    EXPECT_TRUE(credits::load_credits("./credits.md").empty()) << name;
    EXPECT_TRUE(capture.contains("could not load credits file: ./credits.md")) << name;
  }
  test::TempCwd cwd;
  std::filesystem::create_directory("credits.md");
  log::LogCapture capture;
  EXPECT_TRUE(credits::load_credits("./credits.md").empty());
  EXPECT_TRUE(capture.contains("could not load credits file: ./credits.md"));
}

// A file is read only up to the cap, and only a regular one (a named pipe is
// never waited on): otherwise no credits and one line naming the reason.
TEST(Credits, OnlyRegularFilesUpToTheCapAreRead) {
  {
    test::TempCwd cwd;
    std::string text;
    while (text.size() < credits::max_file_bytes) text += "0123456789abcdef\n";
    text.resize(credits::max_file_bytes);
    test::write_file("credits.md", text);
    log::LogCapture capture;
    EXPECT_EQ(credits::load_credits("./credits.md").size(), credits::max_file_bytes / 17 + 1);
    EXPECT_FALSE(capture.contains("could not load credits file"));
  }
  {
    test::TempCwd cwd;
    test::write_file("credits.md", "# Title\n");
    ASSERT_EQ(::truncate("credits.md", off_t(credits::max_file_bytes + 1)), 0);  // sparse
    log::LogCapture capture;
    EXPECT_TRUE(credits::load_credits("./credits.md").empty());
    EXPECT_TRUE(capture.contains(fmt::format("could not load credits file: ./credits.md (larger than the {} bytes",
                                             credits::max_file_bytes)))
        << testing::PrintToString(capture.messages());
  }
  {
    test::TempCwd cwd;
    ASSERT_EQ(::mkfifo("credits.md", 0600), 0);
    log::LogCapture capture;
    EXPECT_TRUE(credits::load_credits("./credits.md").empty());
    EXPECT_TRUE(capture.contains("could not load credits file: ./credits.md (not a regular file"))
        << testing::PrintToString(capture.messages());
  }
}

TEST(Credits, TheShippedFileReads) {
  log::LogCapture capture;
  std::vector<CreditsLine> lines = credits::load_credits(std::filesystem::path(TK_RUN_DIR) / "credits.md");
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.front().kind, 3);
  EXPECT_FALSE(capture.contains("credits"));
}

TEST(Credits, LinesRollWithTheCamera) {
  test::HeadlessGame h;
  h.setup().stack({MenuState::MainMenu, MenuState::Credits});
  h->credits = credits::lay_out({{"Title", 3}, {"", 0}, {"", 3}, {"Name", 0}, {"Art", 1}, {"Sub", 2}});
  h->camera.y = 300.0f;
  SpriteList list;
  h.texts().clear();
  credits::show_credits(h.game(), list);
  const float top = 360.0f - 300.0f + 120.0f;
  struct Expected {
    std::string text;
    float y;
    float scale;
  };
  const std::vector<Expected> expected = {
      {"|cA53030FFTitle", top, 4},
      {"|cA53030FFName", top + 60 + 15 + 60, 1},
      {"|cA53030FFArt", top + 60 + 15 + 60 + 15, 2},
      {"|cA53030FFSub", top + 60 + 15 + 60 + 15 + 30, 3},
  };
  ASSERT_EQ(h.texts().entries().size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    const render_text::CapturedText& t = h.texts().entries()[i];
    EXPECT_EQ(t.text, expected[i].text);
    EXPECT_FLOAT_EQ(t.y, expected[i].y) << t.text;
    EXPECT_FLOAT_EQ(t.scale, expected[i].scale) << t.text;
    const float width = render_text::measure_text(t.text, h->render_context.atlas);
    EXPECT_FLOAT_EQ(t.x, 320.0f - width * expected[i].scale / 2.0f) << t.text;
    EXPECT_FALSE(t.shadow);
    EXPECT_EQ(t.depth, -0.99f);
  }
  // The logo centred at y 60, drawn as its rows of pixels, top to bottom.
  std::vector<Sprite> logo;
  std::copy_if(list.begin(), list.end(), std::back_inserter(logo),
               [](const Sprite& s) { return s.name == "start_screen_logo"; });
  ASSERT_EQ(logo.size(), 96u) << "one sprite per row of the logo's pixels";
  for (size_t row = 0; row < logo.size(); ++row) {
    EXPECT_EQ(logo[row].position, (Vec2{320, 60.0f - 48.0f + static_cast<float>(row)})) << row;
    EXPECT_EQ(logo[row].size, (Vec2{208, 1})) << row;
    EXPECT_TRUE(logo[row].centre_x && !logo[row].centre_y) << row;
    EXPECT_EQ(logo[row].grid, (IVec2{1, 16 * 96})) << row;
    EXPECT_EQ(logo[row].cell.y % 96, static_cast<int32_t>(row)) << "the logo's frame, row by row";
    EXPECT_EQ(logo[row].cell.y / 96, logo[0].cell.y / 96) << "one frame of the animation";
    EXPECT_EQ(logo[row].depth, -0.99f);
  }
}

// The band the roll's rows are drawn in while a warning shows: the view from
// y 38 down, the top 38 px left to the lines, two failed saves' lines of the
// font's size there, one above the other. Rows reaching into the band are
// not drawn, those within 24 px under it fade, the rest are drawn in full;
// without a warning the whole roll is.
TEST(Credits, WhileAWarningShowsTheRollIsDrawnFromY38Down) {
  test::HeadlessGame h;
  h->settings.vsync = true;
  h->settings.scroll_background = false;
  h.setup().stack({MenuState::MainMenu, MenuState::Options, MenuState::Credits});
  h->camera.y = 700.0f;  // mid-roll: rows from the top of the view to its bottom
  // The top of each of the roll's sprites (its rows, at the roll's depth) and its alpha.
  const auto roll = [&] {
    std::vector<std::pair<float, float>> tops;
    for (const Sprite& s : h.sprites()) {
      if (s.depth != -0.99f) continue;
      tops.emplace_back(view_rect(s, drawn_size(s, h->render_context.sprite_rect(s))).y0, s.colour.a);
    }
    return tops;
  };
  h.frame();
  size_t in_band = 0;
  for (const auto& [top, alpha] : roll()) {
    EXPECT_EQ(alpha, 1.0f) << "no warning: the whole roll, at y " << top;
    in_band += top < 38.0f ? 1 : 0;
  }
  EXPECT_GT(in_band, 0u);
  const std::string read_only = "Permission denied (os error 13)";
  warning::warn_failed_saves(h.game(), std::vector<SaveFailure>{{"settings.json", "settings", read_only},
                                                                {"controls.json", "keybinds", read_only}});
  EXPECT_EQ(warning::rolling_band, 38.0f);
  size_t fading = 0;
  // The roll rising over 60 px, so that rows pass through the fade.
  for (float y = 700.0f; y < 760.0f; y += 5.0f) {
    h->camera.y = y;
    h.texts().clear();
    h.frame();
    for (const auto& [top, alpha] : roll()) {
      if (top < 38.0f) {
        EXPECT_EQ(alpha, 0.0f) << top;
      } else if (top < 38.0f + 24.0f) {
        EXPECT_FLOAT_EQ(alpha, (top - 38.0f) / 24.0f) << top;
        fading += alpha > 0.0f ? 1 : 0;
      } else {
        EXPECT_EQ(alpha, 1.0f) << top;
      }
    }
  }
  EXPECT_GT(fading, 0u);
  size_t lines = 0;
  const std::vector<render_text::CapturedText> entries = h.texts().entries();
  for (const render_text::CapturedText& t : entries) {
    if (t.depth > -0.9999f) continue;
    ++lines;
    EXPECT_EQ(t.scale, 1.0f) << t.text;
    // Its glyphs and the 3 px it sinks.
    const float glyph_top = t.y - render_text::glyph_headroom;
    EXPECT_GE(glyph_top, 0.0f) << t.text;
    EXPECT_LE(glyph_top + render_text::glyph_height + 3.0f, 38.0f) << t.text;
  }
  EXPECT_EQ(lines, 2u);
}

TEST(Credits, WithoutLinesOnlyTheLogo) {
  test::HeadlessOptions options;
  options.credits = false;
  test::HeadlessGame h(options);
  EXPECT_TRUE(h->credits.lines.empty());
  SpriteList list;
  h.texts().clear();
  credits::show_credits(h.game(), list);
  EXPECT_TRUE(h.texts().entries().empty());
  ASSERT_EQ(list.size(), 96u) << "the logo's rows of pixels";
  for (const Sprite& s : list) EXPECT_EQ(s.name.view(), "start_screen_logo");
}

// A failed save's line given while the logo (the pumpkin above the wordmark,
// 96 px tall) rises through the top of the view: each part of the logo fades
// by its own height as a row does, out of the band and its fade, and what
// stands below them is drawn in full; no part fades with another. Without a
// warning all of it is drawn in full.
TEST(Credits, TheLogoFadesOutOfTheBandPartByPartAsTheRowsDo) {
  for (const float logo_top : {-40.0f, 10.0f, 30.0f, 45.0f, 70.0f}) {
    SCOPED_TRACE(logo_top);
    test::HeadlessGame h;
    h->settings.vsync = true;
    h->settings.scroll_background = false;
    h.setup().stack({MenuState::MainMenu, MenuState::Options, MenuState::Credits});
    h->camera.y = 360.0f - 48.0f - logo_top;  // the logo is centred at y 360 minus the camera's
    // The logo's parts: the top and alpha of each.
    const auto logo = [&] {
      std::vector<std::pair<float, float>> parts;
      for (const Sprite& s : h.sprites()) {
        if (s.name != "start_screen_logo") continue;
        parts.emplace_back(view_rect(s, drawn_size(s, h->render_context.sprite_rect(s))).y0, s.colour.a);
      }
      std::sort(parts.begin(), parts.end());
      return parts;
    };
    h.frame();
    for (const auto& [top, alpha] : logo()) EXPECT_EQ(alpha, 1.0f) << "no warning: the whole logo, at y " << top;
    warning::warn_failed_saves(h.game(), std::vector<SaveFailure>{
                                             {"settings.json", "settings", "Permission denied (os error 13)"}});
    h.frame();
    ASSERT_EQ(h->warning_lines.shown.size(), 1u);
    const std::vector<std::pair<float, float>> parts = logo();
    ASSERT_FALSE(parts.empty());
    size_t in_full = 0;
    float covered = 0.0f;
    for (const auto& [top, alpha] : parts) {
      const float rule = std::clamp((top - warning::rolling_band) / warning::rolling_fade, 0.0f, 1.0f);
      EXPECT_NEAR(alpha, rule, 1e-5f) << "the part at y " << top;
      in_full += alpha == 1.0f ? 1 : 0;
      covered += alpha > 0.0f ? 1.0f : 0.0f;
    }
    // The rows of the logo below the band and its fade, all drawn in full.
    const float below = std::clamp(logo_top + 96.0f - (warning::rolling_band + warning::rolling_fade), 0.0f, 96.0f);
    EXPECT_NEAR(static_cast<float>(in_full), below, 1.0f);
    // Nothing of it drawn in the band; all of it below.
    EXPECT_NEAR(covered, std::clamp(logo_top + 96.0f - warning::rolling_band, 0.0f, 96.0f), 1.0f);
  }
}

}  // namespace
}  // namespace tk

namespace tk {
namespace {

// The texts a frame of the credits draws, with the sprites it adds.
struct CreditsFrame {
  std::vector<render_text::CapturedText> texts;
  size_t sprites = 0;
};

CreditsFrame draw_credits(test::HeadlessGame& h, float camera_y) {
  h->camera.y = camera_y;
  SpriteList list;
  h.texts().clear();
  credits::show_credits(h.game(), list);
  return {h.texts().entries(), list.size()};
}

// Rows outside the view are not drawn; every row whose glyphs can reach it
// is, with the same place as when the whole roll was drawn.
TEST(Credits, OnlyRowsInViewAreDrawn) {
  test::HeadlessGame h;
  std::vector<CreditsLine> lines;
  for (int i = 0; i < 2000; ++i) lines.push_back({std::to_string(i), 0});
  h->credits = credits::lay_out(lines);
  for (float camera_y : {0.0f, 119.0f, 130.0f, 7000.0f, 29'000.0f, 30'200.0f, 31'000.0f}) {
    SCOPED_TRACE(camera_y);
    const CreditsFrame frame = draw_credits(h, camera_y);
    const float first = 360.0f - camera_y + 120.0f;
    size_t in_view = 0;
    for (int i = 0; i < 2000; ++i) {
      const float y = first + 15.0f * float(i);
      // A glyph of scale 1 covers y - 3 to y + 13.
      if (y + 13.0f <= 0.0f || y - 3.0f >= 360.0f) continue;
      ++in_view;
      const render_text::CapturedText* t = h.texts().find("|cA53030FF" + std::to_string(i));
      ASSERT_NE(t, nullptr) << i;
      EXPECT_FLOAT_EQ(t->y, y);
    }
    EXPECT_GE(frame.texts.size(), in_view);
    EXPECT_LE(frame.texts.size(), in_view + 10);
  }
}

// A line wider than the view at its scale is cut to the longest start of it
// that fits, at a character's start; one that fits exactly stays whole.
TEST(Credits, ALineWiderThanTheViewIsCutToWhatFits) {
  test::HeadlessGame h;
  const ArenaShelf16& atlas = h->render_context.atlas;
  auto width = [&](const std::string& text) { return render_text::measure_text("|cA53030FF" + text, atlas); };
  // The most of `unit` that fits across the view at `scale`.
  auto fitting = [&](const std::string& unit, float scale) {
    std::string text;
    while (width(text + unit) * scale <= 640.0f) text += unit;
    return text;
  };
  struct Case {
    const char* name;
    std::string text;
    uint8_t kind;
    std::string shown;
  };
  const std::string x = fitting("x", 1);
  const std::string w4 = fitting("W", 4);
  const std::string e = fitting("\u00E9", 1);
  // The line as text and kind: a CreditsLine nested in the table makes g++ 12
  // at -O2 warn that its string may be used uninitialized.
  const std::vector<Case> cases = {
      {"exactly the view", x, 0, x},
      {"one more character", x + "x", 0, x},
      {"a long plain line", std::string(5000, 'x'), 0, x},
      {"a heading", w4 + "WWW", 3, w4},
      {"two-byte characters", e + "\u00E9\u00E9", 0, e},
      {"a line of the whole cap", std::string(credits::max_file_bytes, 'x'), 0, x},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_LT(c.shown.size(), credits::max_line_bytes);
    const CreditsLine line{c.text, c.kind};
    h->credits = credits::lay_out({{"above", 2}, line});
    ASSERT_EQ(h->credits.rows.size(), 2u);
    EXPECT_EQ(h->credits.rows[1].line, 1u);
    EXPECT_EQ(h->credits.rows[1].top, 45.0f);
    EXPECT_FALSE(h->credits.rows[1].fitted);
    // The frame that first draws the row cuts it and centres what is left.
    draw_credits(h, 120.0f + 360.0f - 100.0f);
    const CreditsRow& row = h->credits.rows[1];
    EXPECT_TRUE(row.fitted);
    EXPECT_EQ(row.shown, c.shown.size());
    const float scale = float(c.kind + 1);
    EXPECT_FLOAT_EQ(row.left, 320.0f - width(c.shown) * scale / 2.0f);
    const render_text::CapturedText* t = h.texts().find("|cA53030FF" + c.shown);
    ASSERT_NE(t, nullptr);
    EXPECT_FLOAT_EQ(t->x, row.left);
    EXPECT_FLOAT_EQ(t->y, 100.0f + 45.0f);
  }
}

// A line may hold more than a kilobyte and still fit across the view: colour
// markup has no width. The first kilobyte of it is all that is ever drawn or
// measured.
TEST(Credits, NoMoreThanAKilobyteOfALineIsDrawn) {
  test::HeadlessGame h;
  std::string markup;
  while (markup.size() <= credits::max_line_bytes) markup += "|cFFFFFFFF";
  const std::string line = markup + "Name";
  ASSERT_LE(render_text::measure_text(line, h->render_context.atlas), 640.0f);
  h->credits = credits::lay_out({{line, 0}});
  const CreditsFrame frame = draw_credits(h, 360.0f);
  ASSERT_EQ(frame.texts.size(), 1u);
  EXPECT_EQ(frame.texts[0].text, "|cA53030FF" + line.substr(0, credits::max_line_bytes));
}

// The rows drawn are exactly those whose glyphs reach into the view, at every
// scale and at both edges: a row of scale s drawn at y covers y - 3s to
// y + 13s. The camera sweeps every row across both edges in quarter pixels.
TEST(Credits, EveryRowThatReachesTheViewIsDrawnAtEveryScale) {
  test::HeadlessGame h;
  h->credits = credits::lay_out({{"plain", 0}, {"small", 1}, {"middle", 2}, {"large", 3}, {"plain again", 0}});
  const std::vector<float> tops = {0, 15, 45, 90, 150};
  const std::vector<float> scales = {1, 2, 3, 4, 1};
  size_t edge_rows = 0;
  for (float camera_y = 60.0f; camera_y <= 720.0f; camera_y += 0.25f) {
    const CreditsFrame frame = draw_credits(h, camera_y);
    const float first = 360.0f - camera_y + 120.0f;
    for (size_t i = 0; i < tops.size(); ++i) {
      const float y = first + tops[i];
      const float s = scales[i];
      const bool reaches = y + 13.0f * s >= 0.0f && y - 3.0f * s <= 360.0f;
      const bool drawn = h.texts().find("|cA53030FF" + h->credits.lines[i].text) != nullptr;
      ASSERT_EQ(drawn, reaches) << h->credits.lines[i].text << " at y " << y << ", camera " << camera_y;
      // Headings reaching the view from where a plain row's glyphs would not.
      if (reaches && (y + 13.0f < 0.0f || y - 3.0f > 360.0f)) ++edge_rows;
    }
  }
  EXPECT_GT(edge_rows, 100u);
}

// Files at the cap that hold what no credits file should: the start only
// reads them, the screen's first frame splits them with a line at most about
// them, and a frame of the screen stays small wherever the roll stands.
TEST(Credits, FilesAtTheCapStartAndDrawCheaply) {
  auto fill = [](const std::string& unit) {
    std::string text;
    while (text.size() + unit.size() <= credits::max_file_bytes) text += unit;
    text.resize(credits::max_file_bytes, 'y');
    return text;
  };
  struct Case {
    const char* name;
    std::string file;
    size_t rows;
    const char* logged;
  };
  const std::vector<Case> cases = {
      {"short lines", fill("a\n"), credits::max_file_bytes / 2, nullptr},
      {"one line", std::string(credits::max_file_bytes, 'x'), 1, nullptr},
      {"unknown lines", fill("#\n"), 0,
       "unrecognized credits line: # (and 524287 more lines starting with \"#\", all left out)"},
      {"one unknown line", "#" + std::string(credits::max_file_bytes - 1, 'x'), 0,
       "unrecognized credits line: #xxx"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(c.file.size(), credits::max_file_bytes);
    log::LogCapture capture;
    test::HeadlessOptions options;
    options.credits = false;
    options.files = {{"credits.md", c.file}};
    test::HeadlessGame h(options);
    // The start only reads the file; the first frame of the screen splits
    // it and places the lines, and measures only the rows in view.
    EXPECT_EQ(h->credits.unread.size(), c.file.size());
    EXPECT_TRUE(h->credits.lines.empty());
    draw_credits(h, 0.0f);
    EXPECT_EQ(h->credits.rows.size(), c.rows);
    EXPECT_LE(std::count_if(h->credits.rows.begin(), h->credits.rows.end(),
                            [](const CreditsRow& r) { return r.fitted; }),
              40);
    size_t about_credits = 0;
    for (const std::string& m : capture.messages()) {
      if (m.find("credits") == std::string::npos) continue;
      ++about_credits;
      EXPECT_LT(m.size(), 300u);
    }
    EXPECT_LE(about_credits, 1u);
    if (c.logged) {
      EXPECT_TRUE(capture.contains(c.logged)) << testing::PrintToString(capture.messages());
    }
    for (float camera_y : {0.0f, 400.0f, 1e6f, 8e6f}) {
      const CreditsFrame frame = draw_credits(h, camera_y);
      EXPECT_LE(frame.texts.size(), 40u) << camera_y;
      EXPECT_LE(frame.sprites, 2000u) << camera_y;
    }
  }
}

}  // namespace
}  // namespace tk
