// Warnings fade, sink and go; heart notices step through their frames and
// rise with the map or sink in the view.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "support/drawn_box.h"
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

// A line too wide for the view at three times the font is drawn smaller,
// at a whole scale, and stays inside the view.
TEST(Warnings, ALineTooWideForTheViewIsDrawnSmallerInsideIt) {
  struct Case {
    float width;
    float scale;
  };
  for (const Case& c : {Case{0.0f, 3.0f}, Case{208.0f, 3.0f}, Case{208.5f, 2.0f}, Case{312.0f, 2.0f},
                        Case{312.5f, 1.0f}, Case{2000.0f, 1.0f}}) {
    SCOPED_TRACE(c.width);
    EXPECT_EQ(warning::warning_scale(c.width), c.scale);
  }
  test::HeadlessGame h;
  h.setup().stack({MenuState::Game}).phase(GameState::Build).tutorial(false);
  h->warnings.push_back(warning::save_failed(SaveFailure{"progress.dat", "progress", "Permission denied (os error 13)"}, h.now()));
  h.frame();
  const auto& atlas = h->render_context.atlas;
  bool seen = false;
  for (const auto& e : h.texts().entries()) {
    if (!e.text.starts_with("|cA53030")) continue;
    seen = true;
    const float width = e.scale * render_text::measure_text(e.text, atlas);
    EXPECT_GE(e.x, 0.0f) << e.text;
    EXPECT_LE(e.x + width, 640.0f) << e.text;
  }
  EXPECT_TRUE(seen);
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

std::optional<std::string> read_only_folder(const std::filesystem::path&, std::span<const uint8_t>) {
  return "Permission denied (os error 13)";
}

// The warnings the frames since the last clear drew (red, nearer than all
// else but the fade), copied out of the capture.
std::vector<render_text::CapturedText> drawn_warnings(test::HeadlessGame& h) {
  std::vector<render_text::CapturedText> out;
  for (const auto& e : h.texts().entries()) {
    if (e.text.starts_with("|cA53030") && e.depth < -0.9999f) out.push_back(e);
  }
  return out;
}

// Warnings of different texts on screen at once each have a line of their
// own, the first where a lone warning stands, however far each has sunk and
// at whatever scale; a repeat of a text on screen keeps to that text's line.
TEST(Warnings, DifferentLinesShownAtOnceStandOneUnderTheOther) {
  using Queue = std::function<void(test::HeadlessGame&)>;
  struct Case {
    const char* what;
    Queue first;
    double between;  // seconds from the first to the rest
    Queue rest;
    size_t lines;
  };
  const Queue gold = [](test::HeadlessGame& h) { warning::warn_gold(h.game()); };
  const Queue houses = [](test::HeadlessGame& h) { warning::warn_houses(h.game()); };
  // A lost raid with the folder read-only: the progress and the run fail in one frame.
  const Queue lost_raid = [](test::HeadlessGame& h) {
    h->saves.set_file_writer_for_tests(read_only_folder);
    h->progress.save(h->saves);
    h->level.save(h->saves, level::file_name);
  };
  const Case cases[] = {
      {"two saves failing in one frame", lost_raid, 0.0, {}, 2},
      {"a failure under a warning that has sunk all but the last pixel", gold, 1.49, lost_raid, 3},
      {"two short warnings of different texts", gold, 0.5, houses, 2},
      {"a repeat joins its text's line", gold, 0.2, [&](test::HeadlessGame& h) {
         houses(h);
         gold(h);
       }, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    test::HeadlessGame h;
    h->settings.vsync = true;
    h.setup().stack({MenuState::Game}).phase(GameState::Build).tutorial(false);
    c.first(h);
    h.frame();
    h.advance_seconds(c.between);
    if (c.rest) c.rest(h);
    h.texts().clear();
    h.frame();
    const std::vector<render_text::CapturedText> drawn = drawn_warnings(h);
    const auto& atlas = h->render_context.atlas;
    // Each text's line, by the text without its alpha.
    std::vector<std::pair<std::string, test::Box>> lines;
    for (const render_text::CapturedText& t : drawn) {
      const std::string text = t.text.substr(10);
      const test::Box box = test::text_box(t, atlas);
      EXPECT_TRUE(test::inside_view(box)) << text;
      auto same = std::find_if(lines.begin(), lines.end(), [&](const auto& l) { return l.first == text; });
      if (same == lines.end()) {
        lines.emplace_back(text, box);
      } else {
        EXPECT_FLOAT_EQ(box.left, same->second.left) << text << " keeps to its line";
        EXPECT_NEAR(box.top, same->second.top, 10.0f) << text << " keeps to its line";
      }
    }
    ASSERT_EQ(lines.size(), c.lines);
    for (size_t i = 0; i < lines.size(); ++i) {
      for (size_t j = i + 1; j < lines.size(); ++j) {
        EXPECT_FALSE(test::overlap(lines[i].second, lines[j].second)) << lines[i].first << " / " << lines[j].first;
      }
    }
    // Drawn newest first: the last is the oldest.
    EXPECT_FLOAT_EQ(drawn.back().y - std::floor(10.0f * std::min(1.0f, static_cast<float>(c.between) / 1.5f)), 90.0f)
        << "the oldest line stands where a lone warning does";
  }
}

// Seven different texts at once: "Run not saved", "Progress not saved",
// "Settings not saved" and four short warnings, however they come. The view
// holds four lines; every failed save is among them, each line inside the
// view and clear of the others.
TEST(Warnings, SevenTextsAtOnceShowWhatFitsAndEveryFailedSave) {
  const Warning failures[] = {
      warning::save_failed(SaveFailure{"level.dat", "level", "Permission denied (os error 13)"}, lib::now()),
      warning::save_failed(SaveFailure{"progress.dat", "progress", "Permission denied (os error 13)"}, lib::now()),
      warning::save_failed(SaveFailure{"settings.json", "settings", "Permission denied (os error 13)"}, lib::now()),
  };
  const auto shorts = [](test::HeadlessGame& h) {
    warning::warn_gold(h.game());
    warning::warn_houses(h.game());
    h->warnings.push_back(Warning{WarningKind::Slots, h.now()});
    h->warnings.push_back(Warning{WarningKind::FinalRound, h.now()});
  };
  const auto saves = [&](test::HeadlessGame& h) {
    for (Warning w : failures) {
      w.queued = h.now();
      h->warnings.push_back(w);
    }
  };
  struct Case {
    const char* what;
    std::function<void(test::HeadlessGame&)> first;
    std::function<void(test::HeadlessGame&)> then;  // a frame later
  };
  const Case cases[] = {
      {"failed saves first", saves, shorts},
      {"failed saves after the others, a frame later", shorts, saves},
      {"all in one frame, failed saves last", [&](test::HeadlessGame& h) { shorts(h), saves(h); }, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    test::HeadlessGame h;
    h->settings.vsync = true;
    h.setup().stack({MenuState::Game}).phase(GameState::Build).tutorial(false);
    c.first(h);
    h.frame();
    if (c.then) c.then(h);
    for (int frame = 0; frame < 2; ++frame) {
      h.texts().clear();
      h.frame();
      const std::vector<render_text::CapturedText> drawn = drawn_warnings(h);
      const auto& atlas = h->render_context.atlas;
      std::vector<test::Box> boxes;
      for (const Warning& f : failures) {
        const std::string text = warning::text(h->locale, f);
        EXPECT_TRUE(std::any_of(drawn.begin(), drawn.end(), [&](const auto& t) { return t.text.ends_with(text); }))
            << text;
      }
      for (const render_text::CapturedText& t : drawn) {
        boxes.push_back(test::text_box(t, atlas));
        EXPECT_TRUE(test::inside_view(boxes.back())) << t.text;
      }
      EXPECT_EQ(drawn.size(), 4u);
      for (size_t i = 0; i < boxes.size(); ++i) {
        for (size_t j = i + 1; j < boxes.size(); ++j) {
          EXPECT_FALSE(test::overlap(boxes[i], boxes[j])) << drawn[i].text << " / " << drawn[j].text;
        }
      }
    }
  }
}

// A line stays where it is while the line above it ends, and the next new
// text takes the freed line at the top.
TEST(Warnings, ALineKeepsItsPlaceWhenTheLineAboveItEnds) {
  test::HeadlessGame h;
  h->settings.vsync = true;
  h.setup().stack({MenuState::Game}).phase(GameState::Build).tutorial(false);
  const auto y_of = [&](std::string_view line) -> std::optional<float> {
    for (const auto& t : drawn_warnings(h)) {
      if (t.text.ends_with(line)) return t.y;
    }
    return std::nullopt;
  };
  warning::warn_gold(h.game());
  h.frame();
  h.advance_seconds(0.75);
  warning::warn_houses(h.game());
  h.texts().clear();
  h.frame();
  const std::optional<float> houses_before = y_of("Not enough houses");
  ASSERT_TRUE(houses_before);
  EXPECT_FLOAT_EQ(*houses_before, 90.0f + 58.0f);
  float last = *houses_before;
  // The gold line ends at 1.5 s; the houses line sinks on, a pixel at a time.
  for (int frame = 0; frame < 60; ++frame) {
    h.advance_seconds(1.0 / 60);
    h.texts().clear();
    h.frame();
    const std::optional<float> y = y_of("Not enough houses");
    ASSERT_TRUE(y) << frame;
    EXPECT_GE(*y, last) << frame;
    EXPECT_LE(*y - last, 1.0f) << frame;
    last = *y;
  }
  EXPECT_FALSE(y_of("Not enough gold")) << "ended";
  h->warnings.push_back(Warning{WarningKind::Slots, h.now()});
  h.texts().clear();
  h.frame();
  EXPECT_EQ(y_of("No free slot"), 90.0f) << "the freed line at the top";
}

// The rows of the pause menu, as drawn: every menu button and its label.
std::vector<test::Box> pause_rows(test::HeadlessGame& h) {
  const auto& atlas = h->render_context.atlas;
  std::vector<test::Box> rows;
  for (const Sprite& s : h.sprites()) {
    if (s.name.view().starts_with("menu_button")) rows.push_back(test::sprite_box(s, atlas));
  }
  for (const char* label : {"Resume", "Restart", "Options"}) {
    const render_text::CapturedText* t = h.texts().find(label);
    if (t) rows.push_back(test::text_box(*t, atlas));
    EXPECT_NE(t, nullptr) << label;
  }
  return rows;
}

// Opening the pause menu while the end of day's failed saves show moves them
// under its rows (and under why Save and quit failed, when it did); closing
// it brings them back to the top.
TEST(Warnings, UnderThePauseMenuWarningsKeepClearOfItsRows) {
  for (const bool failed_exit : {false, true}) {
    SCOPED_TRACE(failed_exit ? "under a failed Save and quit" : "plain pause menu");
    test::HeadlessGame h;
    h->settings.vsync = true;
    h.setup().stack({MenuState::Game}).phase(GameState::Build).tutorial(false);
    h->saves.set_file_writer_for_tests(read_only_folder);
    h->progress.save(h->saves);
    h->level.save(h->saves, level::file_name);
    warning::warn_gold(h.game());
    h.frame();
    h->menu_stack.push_back(MenuState::PauseMenu);
    if (failed_exit) {
      h->save_exit_failure =
          warning::save_failed(SaveFailure{"level.dat", "level", "Permission denied (os error 13)"}, h.now());
    }
    const auto& atlas = h->render_context.atlas;
    for (int frame = 0; frame < 3; ++frame) {
      h.advance_seconds(0.5);
      h.texts().clear();
      h.frame();
      std::vector<test::Box> rows = pause_rows(h);
      if (failed_exit) {
        const render_text::CapturedText* why = nullptr;
        for (const auto& e : h.texts().entries()) {
          if (e.text.ends_with("Run not saved: the folder is read-only") && e.depth > -0.9999f) why = &e;
        }
        ASSERT_NE(why, nullptr);
        rows.push_back(test::text_box(*why, atlas));
      }
      const std::vector<render_text::CapturedText> drawn = drawn_warnings(h);
      size_t failed_saves = 0;
      for (const render_text::CapturedText& t : drawn) {
        const test::Box box = test::text_box(t, atlas);
        EXPECT_TRUE(test::inside_view(box)) << t.text;
        for (const test::Box& row : rows) EXPECT_FALSE(test::overlap(box, row)) << t.text;
        if (t.text.find("not saved") != std::string::npos) ++failed_saves;
      }
      EXPECT_EQ(failed_saves, 2u) << "both failed saves show under the menu";
    }
    h->menu_stack.pop_back();
    h.texts().clear();
    h.frame();
    const std::vector<render_text::CapturedText> back = drawn_warnings(h);
    ASSERT_FALSE(back.empty());
    EXPECT_FLOAT_EQ(back.back().y - std::floor(10.0f * 1.5f / 5.0f), 90.0f) << "back at the top";
  }
}

// A failed save may be the only sign that the run will not be there
// tomorrow: it stays 5 s, while the other warnings keep their 1.5 s.
TEST(Warnings, AFailedSaveStaysLongEnoughToBeRead) {
  test::HeadlessGame h;
  h->settings.vsync = true;
  h.setup().stack({MenuState::Game}).phase(GameState::Build).tutorial(false);
  warning::warn_gold(h.game());
  h->warnings.push_back(warning::save_failed(SaveFailure{"level.dat", "level", "Permission denied (os error 13)"}, h.now()));
  struct Step {
    double at;
    const char* gold_alpha;  // none: gone
    const char* failure_alpha;
  };
  const Step steps[] = {{0.0, "FF", "FF"},      {1.5, "00", "F8"},     {1.51, nullptr, "F7"},
                        {4.0, nullptr, "7C"},   {5.0, nullptr, "00"},  {5.01, nullptr, nullptr}};
  const auto alpha_of = [&](std::string_view line) -> std::optional<std::string> {
    for (const auto& t : drawn_warnings(h)) {
      if (t.text.ends_with(line)) return t.text.substr(8, 2);
    }
    return std::nullopt;
  };
  const auto expected = [](const char* alpha) { return alpha ? std::optional<std::string>(alpha) : std::nullopt; };
  const lib::Instant start = h.now();
  for (const Step& s : steps) {
    SCOPED_TRACE(s.at);
    h.advance(start + std::chrono::nanoseconds(static_cast<int64_t>(s.at * 1e9)) - h.now());
    h.texts().clear();
    h.frame();
    EXPECT_EQ(alpha_of("Not enough gold"), expected(s.gold_alpha));
    EXPECT_EQ(alpha_of("Run not saved: the folder is read-only"), expected(s.failure_alpha));
  }
}

std::optional<Sprite> heart(const test::HeadlessGame& h) {
  for (const Sprite& s : h.sprites()) {
    if (s.name == "heart_lost") return s;
  }
  return std::nullopt;
}

TEST(Warnings, AFailedSaveSaysWhatWasNotSavedAndWhy) {
  test::HeadlessGame h;
  struct Case {
    SaveFailure failure;
    const char* shown;
  };
  const Case cases[] = {
      {{"level.dat", "level", "No space left on device (os error 28)"}, "Run not saved: the disk is full"},
      {{"level_endturn.dat", "level", "Disk quota exceeded (os error 122)"}, "Run not saved: the disk is full"},
      {{"progress.dat", "progress", "Permission denied (os error 13)"}, "Progress not saved: the folder is read-only"},
      {{"settings.json", "settings", "Read-only file system (os error 30)"},
       "Settings not saved: the folder is read-only"},
      {{"controls.json", "keybinds", "the text takes 1048577 bytes even without line breaks", true},
       "Controls not saved: too large to store"},
      {{"level.dat", "level", "cannot sync the folder: Input/output error (os error 5)"},
       "Run not saved: could not write"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(warning::text(h->locale, warning::save_failed(c.failure, h.now())), c.shown) << c.failure.error;
  }
}

std::optional<std::string> every_write_fails(const std::filesystem::path&, std::span<const uint8_t>) {
  return "No space left on device (os error 28)";
}

// The end of day saves the run on the writer's thread; when that fails the
// warning comes with the next frames, once however many saves failed, and the
// day goes on.
TEST(Warnings, AnEndOfDayWhoseSaveFailsShowsTheWarningAndGoesOn) {
  test::HeadlessOptions options;
  options.threaded_save_writer = true;
  test::HeadlessGame h(options);
  h.setup().stack({MenuState::Game}).phase(GameState::Build).day(3).tutorial(false);
  h->cheats = true;
  h->saves.set_file_writer_for_tests(every_write_fails);
  bool shown = false;
  for (int frame = 0; frame < 600 && !shown; ++frame) {
    if (h->level.game_state == GameState::Build) h.inject(Action::Kind::CheatNextDay);
    h.texts().clear();
    h.frame();
    h->saves.drain();
    shown = std::any_of(h.texts().entries().begin(), h.texts().entries().end(), [](const auto& e) {
      return e.text.starts_with("|cA53030") && e.text.ends_with("Run not saved: the disk is full");
    });
  }
  EXPECT_TRUE(shown);
  EXPECT_EQ(h->level.day_n, 4);
  EXPECT_FALSE(std::filesystem::exists(h.folder() / level::endturn_file_name));
  EXPECT_EQ(std::count_if(h->warnings.begin(), h->warnings.end(),
                          [](const Warning& w) { return w.kind == WarningKind::SaveFailed; }),
            1);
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
