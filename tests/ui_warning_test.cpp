// Warnings fade, sink and go; heart notices step through their frames and
// rise with the map or sink in the view.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <vector>

#include "app/debug_overlay.h"
#include "state/unlock.h"
#include "support/drawn_box.h"
#include "support/entities.h"
#include "support/headless_game.h"
#include "ui/build_menu.h"
#include "ui/hud.h"
#include "ui/shop.h"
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

bool over(const test::Box& b, const ViewRect& r);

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
// it leaves them where they stand but where the game screen's own panels
// are, and a new line finds a free place.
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
    const std::vector<render_text::CapturedText> under = drawn_warnings(h);
    h->menu_stack.pop_back();
    h.texts().clear();
    h.frame();
    const std::vector<render_text::CapturedText> back = drawn_warnings(h);
    ASSERT_FALSE(back.empty());
    size_t stayed = 0;
    for (const auto& t : back) {
      const auto was = std::find_if(under.begin(), under.end(),
                                    [&](const auto& u) { return u.text.substr(10) == t.text.substr(10); });
      ASSERT_NE(was, under.end()) << t.text;
      // A line the game screen's own panels (the build bar) now cover moves.
      const test::Box old_box = test::text_box(*was, atlas);
      if (std::any_of(h->kept_clear.begin(), h->kept_clear.end(), [&](const ViewRect& r) { return over(old_box, r); })) {
        continue;
      }
      EXPECT_NEAR(t.y, was->y, 1.0f) << t.text << ": stays where it stands";
      ++stayed;
    }
    EXPECT_GT(stayed, 0u);
    h->warnings.push_back(Warning{WarningKind::Slots, h.now()});
    h.texts().clear();
    h.frame();
    const render_text::CapturedText* slots = nullptr;
    for (const auto& t : h.texts().entries()) {
      if (t.text.ends_with("No free slot") && t.depth < -0.9999f) slots = &t;
    }
    ASSERT_NE(slots, nullptr);
    const test::Box slots_box = test::text_box(*slots, atlas);
    for (const auto& t : back) {
      if (t.text.substr(10) != slots->text.substr(10)) {
        EXPECT_FALSE(test::overlap(slots_box, test::text_box(t, atlas)));
      }
    }
    for (const ViewRect& r : h->kept_clear) EXPECT_FALSE(over(slots_box, r));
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

// ---------------------------------------------------------------------------
// Every screen and panel

// What the frame drew that a warning line must keep clear of: every sprite of
// the interface (the HUD's depth and nearer), but the warnings, the pointer,
// the shades (the menus' dim, the shop's, the fade), the shop's board and the
// HUD's frame; and in a run the top bar, at the top of the frame.
bool over_the_backdrop(const Sprite& s, const test::Box& box, bool in_run) {
  const bool warning_line = s.depth > -0.999995f && s.depth < -0.9999f;
  if (!(s.depth < -0.8999f) || warning_line) return false;
  const std::string_view name = s.name.view();
  for (const std::string_view backdrop : {"debug_square", "frames_shop", "ui_overlay", "ui_bottom"}) {
    if (name == backdrop) return false;
  }
  if (name.starts_with("cursor")) return false;
  return !(in_run && box.bottom <= 16.0f);
}

bool inside(const test::Box& b, const ViewRect& r) {
  return b.left >= r.x0 && b.right <= r.x1 && b.top >= r.y0 && b.bottom <= r.y1;
}

bool over(const test::Box& b, const ViewRect& r) { return test::overlap(b, test::Box{r.x0, r.y0, r.x1, r.y1}); }

// The shed's cell, (1, 0) of a home chunk, with the camera still: the hover
// panel of the build phase is its text.
constexpr IVec2 shed_cell{1, 0};
constexpr Vec2 over_shed{320.0f + 16.0f * shed_cell.x + 8.0f, 180.0f + 16.0f * shed_cell.y + 8.0f};

// A map of one home chunk with the shed in its cell, and the camera still.
void with_shed_and_still_camera(test::HeadlessGame& h) {
  h->level.world = World::make(Chunk{});
  *h->level.world.slot_mut(shed_cell.x, shed_cell.y) = test::placed_entity(EntityType(EntityType::GardenShed));
  h->camera = {0.0f, 0.0f};
  h->camera_shake = {0.0f, 0.0f};
}

// A screen or panel the game can show, opened from a run's build phase.
struct Screen {
  const char* name;
  std::function<void(test::HeadlessGame&)> open;
};

std::function<void(test::HeadlessGame&)> stack_of(std::vector<MenuState> stack) {
  return [stack](test::HeadlessGame& h) { h.setup().stack(stack); };
}

// The shop open in a run's build phase: four offers, three relics, two kinds
// on the build bar.
void open_shop(test::HeadlessGame& h) {
  h.setup()
      .phase(GameState::ShopOpen)
      .relics({Relic::Dice, Relic::Mirror, Relic::BoneChimes})
      .relic_slots(6)
      .build_menu({EntityType(EntityType::House), EntityType(EntityType::Sunflower)});
  h->phase_started = h.seconds() - 1.0;
  h->level.banish_credits = h->level.disp_banish = 3;
  const Upgrade items[] = {Upgrade::entity(EntityType(EntityType::Sunflower)), Upgrade::relic(Relic::Dice),
                           Upgrade::entity(EntityType(EntityType::Wheat)), Upgrade::relic(Relic::BoneChimes)};
  h->level.choices_upgrade.clear();
  for (const Upgrade& u : items) h->level.choices_upgrade.push_back(ShopEntry{u, 5, false});
}

std::vector<Screen> every_screen() {
  using M = MenuState;
  const auto shop = open_shop;
  const auto defeat = [](test::HeadlessGame& h) { h->level.lives = 0; };
  return {
      {"main menu", stack_of({M::MainMenu})},
      {"main menu in cheat mode",
       [](test::HeadlessGame& h) {
         h->cheats = true;
         h.setup().stack({M::MainMenu});
       }},
      {"options from the main menu", stack_of({M::MainMenu, M::Options})},
      {"options in a run", stack_of({M::Game, M::PauseMenu, M::Options})},
      {"language page", stack_of({M::MainMenu, M::Locale})},
      {"language pages with their stepper",
       [](test::HeadlessGame& h) {
         for (int i = 0; i < 60; ++i) h->installed_locales.emplace("x" + std::to_string(100 + i), "Language");
         h.setup().stack({M::MainMenu, M::Options, M::Locale});
       }},
      {"audio page", stack_of({M::MainMenu, M::Options, M::Audio})},
      {"video page", stack_of({M::Game, M::PauseMenu, M::Options, M::Video})},
      {"key bindings", stack_of({M::MainMenu, M::Options, M::Hotkeys})},
      {"key bindings waiting for a key",
       [](test::HeadlessGame& h) {
         h.setup().stack({M::MainMenu, M::Options, M::Hotkeys});
         h->pending_rebind = Action(Action::Kind::Undo);
       }},
      {"pause", stack_of({M::Game, M::PauseMenu})},
      {"pause after a failed Save and quit",
       [](test::HeadlessGame& h) {
         h.setup().stack({M::Game, M::PauseMenu});
         h->save_exit_failure =
             warning::save_failed(SaveFailure{"level.dat", "level", "Permission denied (os error 13)"}, h.now());
       }},
      {"save and quit question", stack_of({M::Game, M::PauseMenu, M::ConfirmSaveExit})},
      {"restart question", stack_of({M::Game, M::PauseMenu, M::ConfirmRestart})},
      {"shop open", shop},
      {"shop with an offer's text",
       [=](test::HeadlessGame& h) {
         shop(h);
         h.move_to({shop::offer_slot_x(4, 1, 0.0f), 76.0f});
       }},
      {"hover panel", [](test::HeadlessGame& h) { h.move_to(over_shed); }},
      {"hover panel in a raid",
       [](test::HeadlessGame& h) {
         h.setup().phase(GameState::Raid);
         h.move_to(over_shed);
       }},
      {"build bar before the raid",
       [](test::HeadlessGame& h) {
         h.setup().phase(GameState::PreRaid).build_menu({EntityType(EntityType::House)});
         h->phase_started = h.seconds() + 60.0;  // not yet going down
       }},
      {"tutorial", [](test::HeadlessGame& h) { h.setup().tutorial(true); }},
      {"defeat", [=](test::HeadlessGame& h) {
         defeat(h);
         h.setup().stack({M::Game, M::EndOptions, M::UnlockScreen, M::DefeatScreen});
       }},
      {"defeat with the lost run kept",
       [=](test::HeadlessGame& h) {
         defeat(h);
         h.setup().stack({M::Game, M::EndOptions, M::UnlockScreen, M::DefeatScreen});
         h->lost_run_kept = SaveFailure{"level.dat", "level", "Permission denied (os error 13)", false, true};
       }},
      {"victory", stack_of({M::Game, M::EndOptions, M::UnlockScreen, M::VictoryScreen})},
      {"unlocks",
       [](test::HeadlessGame& h) {
         h->newly_unlocked = {unlockable::of(Biome::Swamp), unlockable::of(Guild::Rangers),
                              unlockable::of(Mode::Daily)};
         h.setup().stack({M::Game, M::EndOptions, M::UnlockScreen});
       }},
      {"end options after a defeat", [=](test::HeadlessGame& h) {
         defeat(h);
         h.setup().stack({M::Game, M::EndOptions});
       }},
      {"end options after a victory", stack_of({M::Game, M::EndOptions})},
      {"credits",
       [](test::HeadlessGame& h) {
         h.setup().stack({M::MainMenu, M::Options, M::Credits});
         h->camera.y = 0.0f;
       }},
      {"mode cards", stack_of({M::MainMenu, M::ModeSelect})},
      {"map select", stack_of({M::MainMenu, M::ModeSelect, M(M::LevelSelect, 0)})},
      {"map select, second page", stack_of({M::MainMenu, M::ModeSelect, M(M::LevelSelect, 1)})},
      {"guild select", stack_of({M::MainMenu, M::ModeSelect, M(M::LevelSelect, 0), M(M::GuildSelect, 0)})},
      {"daily run", stack_of({M::MainMenu, M::ModeSelect, M::DailyRunScreen})},
  };
}

// Each screen and panel with warnings of every kind live (given lines on the
// build phase's screen, before it showed) and arriving: the failed save that
// arrives is drawn in the next frame and every frame after; no line lies over
// anything the screen drew above the world, all of which the frame recorded;
// every line inside the view.
TEST(Warnings, OnEveryScreenLinesKeepClearOfWhatItDrawsAndAFailedSaveShows) {
  const SaveFailure run{"level.dat", "level", "No space left on device (os error 28)"};
  const SaveFailure progress{"progress.dat", "progress", "Permission denied (os error 13)"};
  const SaveFailure settings{"settings.json", "settings", "Read-only file system (os error 30)"};
  for (const Screen& screen : every_screen()) {
    SCOPED_TRACE(screen.name);
    test::HeadlessGame h;
    h->settings.vsync = true;
    with_shed_and_still_camera(h);
    h.setup().stack({MenuState::Game}).phase(GameState::Build).tutorial(false);
    h.move_to({600.0f, 200.0f});
    warning::warn_gold(h.game());
    warning::warn_houses(h.game());
    h->warnings.push_back(Warning{WarningKind::Slots, h.now()});
    h->warnings.push_back(Warning{WarningKind::FinalRound, h.now()});
    warning::warn_failed_saves(h.game(), std::vector<SaveFailure>{run, progress});
    h.frame();
    h.advance_seconds(0.2);
    screen.open(h);
    const bool in_run = std::find(h->menu_stack.begin(), h->menu_stack.end(), MenuState(MenuState::Game)) !=
                        h->menu_stack.end();
    h.frame();
    h.advance_seconds(0.2);
    warning::warn_failed_saves(h.game(), std::vector<SaveFailure>{settings});
    warning::warn_gold(h.game());
    const std::string arriving = warning::text(h->locale, warning::save_failed(settings, h.now()));
    for (int frame = 0; frame < 3; ++frame) {
      SCOPED_TRACE(frame);
      h.texts().clear();
      h.frame();
      const auto& atlas = h->render_context.atlas;
      const std::vector<ViewRect>& reported = h->kept_clear;
      bool shown = false;
      for (const render_text::CapturedText& t : drawn_warnings(h)) {
        const test::Box box = test::text_box(t, atlas);
        EXPECT_TRUE(test::inside_view(box)) << t.text;
        for (const ViewRect& r : reported) {
          EXPECT_FALSE(over(box, r)) << t.text << " over " << r.x0 << "," << r.y0 << " " << r.x1 << "," << r.y1;
        }
        shown |= t.text.ends_with(arriving);
      }
      EXPECT_TRUE(shown) << arriving;
      for (const Sprite& s : h.sprites()) {
        const test::Box box = test::sprite_box(s, atlas);
        if (!over_the_backdrop(s, box, in_run)) continue;
        EXPECT_TRUE(std::any_of(reported.begin(), reported.end(), [&](const ViewRect& r) { return inside(box, r); }))
            << s.name.view() << " at " << box.left << "," << box.top << " " << box.right << "," << box.bottom
            << " depth " << s.depth << " is not reported";
      }
      h.advance_seconds(0.5);
    }
  }
}

// The alpha of the drawn line ending in `text`; none when it is not drawn.
std::optional<std::string> alpha_of(test::HeadlessGame& h, std::string_view text) {
  for (const auto& t : drawn_warnings(h)) {
    if (t.text.ends_with(text)) return t.text.substr(8, 2);
  }
  return std::nullopt;
}

// Moves the clock to `at` seconds after `start`.
void clock_at(test::HeadlessGame& h, lib::Instant start, double at) {
  h.advance(start + std::chrono::nanoseconds(static_cast<int64_t>(at * 1e9)) - h.now());
}

// Moves the clock to `at` seconds after `start` and draws a frame.
void frame_at(test::HeadlessGame& h, lib::Instant start, double at) {
  clock_at(h, start, at);
  h.texts().clear();
  h.frame();
}

constexpr const char* read_only = "Permission denied (os error 13)";

// Four lines, each a failed save's, and a fifth failed save of the same
// frame: it waits, and when a line frees it shows for its whole 5 s,
// counted from the frame that first draws it.
TEST(Warnings, AFifthFailedSaveThatWaitsGetsItsWholeTimeWhenItShows) {
  test::HeadlessGame h;
  h->settings.vsync = true;
  h.setup().stack({MenuState::Game}).phase(GameState::Build).tutorial(false);
  warning::warn_failed_saves(h.game(), std::vector<SaveFailure>{{"level.dat", "level", read_only},
                                                                {"progress.dat", "progress", read_only},
                                                                {"settings.json", "settings", read_only},
                                                                {"controls.json", "keybinds", read_only},
                                                                {"level.dat", "level", read_only, false, true}});
  const std::string fifth = "Lost run not deleted: the folder is read-only";
  const lib::Instant start = h.now();
  struct Step {
    double at;
    const char* first;  // the run's line; none: not drawn
    const char* fifth;
  };
  const Step steps[] = {{0.0, "FF", nullptr},           {5.0, "00", nullptr},   {5.0 + 1.0 / 60, nullptr, "FF"},
                        {7.5 + 1.0 / 60, nullptr, "DF"}, {10.0, nullptr, "02"}, {10.0 + 1.0 / 60, nullptr, "00"},
                        {10.0 + 2.0 / 60, nullptr, nullptr}};
  const auto expected = [](const char* alpha) { return alpha ? std::optional<std::string>(alpha) : std::nullopt; };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.at);
    frame_at(h, start, s.at);
    EXPECT_EQ(alpha_of(h, "Run not saved: the folder is read-only"), expected(s.first));
    EXPECT_EQ(alpha_of(h, fifth), expected(s.fifth));
  }
}

// Every line taken, some by failed saves: a failed save just come ends the
// short warnings of a line, not a failed save before it, and those short
// warnings do not come back, not even for a line that shows failed saves
// only, which the answer to a click may take.
TEST(Warnings, AFailedSaveThatFindsEveryLineTakenEndsTheShortWarningsOfALine) {
  struct Case {
    const char* what;
    std::vector<SaveFailure> failed;
    std::vector<WarningKind> shorts;
  };
  const Case cases[] = {
      {"a failed save and four short warnings",
       {{"level.dat", "level", read_only}},
       {WarningKind::Gold, WarningKind::Houses, WarningKind::Slots, WarningKind::FinalRound}},
      {"three failed saves and a short warning",
       {{"level.dat", "level", read_only},
        {"progress.dat", "progress", read_only},
        {"settings.json", "settings", read_only}},
       {WarningKind::Gold}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    test::HeadlessGame h;
    h->settings.vsync = true;
    h.setup().stack({MenuState::Game}).phase(GameState::Build).tutorial(false);
    const lib::Instant start = h.now();
    warning::warn_failed_saves(h.game(), c.failed);
    for (const WarningKind kind : c.shorts) h->warnings.push_back(Warning{kind, h.now()});
    frame_at(h, start, 0.0);
    const size_t lines = drawn_warnings(h).size();
    ASSERT_EQ(lines, h->warning_lines.shown.size()) << "every line taken";
    std::set<std::string> before;
    for (const auto& t : drawn_warnings(h)) before.insert(t.text.substr(10));
    clock_at(h, start, 0.5);
    const SaveFailure controls{"controls.json", "keybinds", read_only};
    warning::warn_failed_saves(h.game(), std::vector<SaveFailure>{controls});
    std::set<std::string> pushed_off = before;
    for (double at = 0.5; at < 1.45; at += 0.1) {
      SCOPED_TRACE(at);
      frame_at(h, start, at);
      std::set<std::string> shown;
      for (const auto& t : drawn_warnings(h)) shown.insert(t.text.substr(10));
      EXPECT_EQ(shown.size(), lines);
      for (const SaveFailure& f : c.failed) {
        EXPECT_TRUE(shown.contains(warning::text(h->locale, warning::save_failed(f, h.now()))));
      }
      EXPECT_TRUE(shown.contains(warning::text(h->locale, warning::save_failed(controls, h.now()))));
      for (const std::string& text : shown) pushed_off.erase(text);
    }
    EXPECT_EQ(pushed_off.size(), 1u) << "one line's short warnings ended, for good";
  }
}

// Where the screen leaves room for one line only (the key-binding page: its
// rows fill the view from the heading down), a failed save just come takes
// the line from the one shown since an earlier frame, which shows again, for
// its whole 5 s, once the line is free.
TEST(Warnings, AFailedSaveJustComeTakesTheOnlyLineAndTheOneBeforeShowsAfter) {
  test::HeadlessGame h;
  h->settings.vsync = true;
  h.setup().stack({MenuState::MainMenu, MenuState::Options, MenuState::Hotkeys});
  const std::string run = "Run not saved: the folder is read-only";
  const std::string controls = "Controls not saved: the folder is read-only";
  const lib::Instant start = h.now();
  warning::warn_failed_saves(h.game(), std::vector<SaveFailure>{{"level.dat", "level", read_only}});
  frame_at(h, start, 0.0);
  EXPECT_EQ(alpha_of(h, run), "FF");
  clock_at(h, start, 1.0);
  warning::warn_failed_saves(h.game(), std::vector<SaveFailure>{{"controls.json", "keybinds", read_only}});
  frame_at(h, start, 1.0);
  EXPECT_EQ(alpha_of(h, controls), "FF");
  EXPECT_EQ(alpha_of(h, run), std::nullopt) << "one line: the run's waits";
  frame_at(h, start, 6.0);
  EXPECT_EQ(alpha_of(h, controls), "00");
  EXPECT_EQ(alpha_of(h, run), std::nullopt);
  frame_at(h, start, 6.0 + 1.0 / 60);
  EXPECT_EQ(alpha_of(h, run), "FF") << "its time begins again";
  frame_at(h, start, 11.0);
  EXPECT_EQ(alpha_of(h, run), "02");
}

// Lines fill the room the screen leaves from the top down, across what it
// shows: with room for lines both above and under the end options' rows, the
// first stands above them and the next under them. Where no band holds a line of three
// times the font, the lines are drawn smaller, as many as the failed saves
// need; off a run they may stand above what a page shows from its top down;
// on the credits they keep to the band the roll leaves at the top, at the
// size at which it holds two.
TEST(Warnings, LinesFillTheFreeRoomTopDownSmallerWhereItIsNarrow) {
  using M = MenuState;
  using Queue = std::function<void(test::HeadlessGame&)>;
  const Queue two_short = [](test::HeadlessGame& h) {
    warning::warn_gold(h.game());
    warning::warn_houses(h.game());
  };
  const Queue gold = [](test::HeadlessGame& h) { warning::warn_gold(h.game()); };
  const Queue three_failed_saves = [](test::HeadlessGame& h) {
    warning::warn_failed_saves(h.game(), std::vector<SaveFailure>{{"level.dat", "level", read_only},
                                                                  {"progress.dat", "progress", read_only},
                                                                  {"settings.json", "settings", read_only}});
  };
  enum class Where { AboveAndUnder, Under, Above, RollingBand };
  struct Case {
    const char* what;
    std::vector<MenuState> stack;
    Queue queue;
    size_t lines;
    float scale;  // the largest drawn
    Where where;  // of what the screen reported
  };
  const Case cases[] = {
      {"end options: above and under the rows", {M::Game, M::EndOptions}, two_short, 2, 3.0f, Where::AboveAndUnder},
      {"end options, a lone line: above the rows, not under", {M::Game, M::EndOptions}, gold, 1, 3.0f, Where::Above},
      {"options from the main menu: under the eleven rows", {M::MainMenu, M::Options}, gold, 1, 2.0f, Where::Under},
      {"defeat: three failed saves under the rows", {M::Game, M::EndOptions, M::UnlockScreen, M::DefeatScreen},
       three_failed_saves, 3, 2.0f, Where::Under},
      {"credits rolled up to y 70: in the band the roll leaves above it, wherever its rows stand",
       {M::MainMenu, M::Options, M::Credits}, gold, 1, 1.0f, Where::RollingBand},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    test::HeadlessGame h;
    h->settings.vsync = true;
    h->settings.scroll_background = false;
    h->level.lives = 0;
    h->camera.y = 242.0f;  // the credits' logo from y 70 down
    h.setup().stack(c.stack);
    c.queue(h);
    h.texts().clear();
    h.frame();
    const std::vector<render_text::CapturedText> drawn = drawn_warnings(h);
    ASSERT_EQ(drawn.size(), c.lines);
    std::vector<test::Box> lines;
    float largest = 0.0f;
    for (const render_text::CapturedText& t : drawn) {
      largest = std::max(largest, t.scale);
      lines.push_back(test::text_box(t, h->render_context.atlas));
    }
    EXPECT_EQ(largest, c.scale);
    std::sort(lines.begin(), lines.end(), [](const test::Box& a, const test::Box& b) { return a.top < b.top; });
    const std::vector<ViewRect>& shown = h->kept_clear;
    ASSERT_FALSE(shown.empty());
    // What the screen shows from y 90 down: its reported rectangles there.
    float top = 360.0f;
    float bottom = 0.0f;
    for (const ViewRect& r : shown) {
      if (r.y1 <= 90.0f) continue;
      top = std::min(top, r.y0);
      bottom = std::max(bottom, r.y1);
    }
    switch (c.where) {
      case Where::AboveAndUnder:
        EXPECT_FLOAT_EQ(drawn.back().y, 90.0f) << "the first line where a lone line stands";
        EXPECT_LE(lines[0].bottom + 10.0f, top);
        EXPECT_GE(lines[1].top, bottom);
        break;
      case Where::Under:
        for (const test::Box& l : lines) EXPECT_GE(l.top, bottom);
        break;
      case Where::Above:
        for (const test::Box& l : lines) EXPECT_LE(l.bottom + 10.0f, top);
        break;
      case Where::RollingBand:
        // Its glyphs and the 3 px a line of the font's size sinks, in the top
        // half of the band: another such line fits under it.
        for (const test::Box& l : lines) EXPECT_LE(l.bottom + 3.0f, warning::rolling_band / 2.0f);
        break;
    }
  }
}

// On the game screen the room keeps a line beside the failed saves for the
// answer to what the player just did, drawn smaller when that is what makes
// room for it: in the open shop "No free slot" with a failed save, neither
// across an edge of the board's text box (y 161 and 274); over the hover
// panel "Not enough gold" with three failed saves, where three lines of three
// times the font would fit. All clear of what the screen reported.
TEST(Warnings, OnTheGameScreenTheAnswerToAClickShowsBesideTheFailedSaves) {
  using Open = std::function<void(test::HeadlessGame&)>;
  struct Case {
    const char* what;
    Open open;
    std::vector<SaveFailure> failed;
    WarningKind answer;
    std::vector<float> edges;  // y lines no warning may cross
    bool a_frame_later = false;  // the answer: in the frame after the failed saves showed
  };
  const Case cases[] = {
      {"shop open", open_shop, {{"settings.json", "settings", read_only}}, WarningKind::Slots, {161.0f, 274.0f}},
      {"shop after a day's end whose two saves failed",
       open_shop,
       {{"level.dat", "level", read_only}, {"progress.dat", "progress", read_only}},
       WarningKind::Slots,
       {161.0f, 274.0f},
       true},
      {"hover panel",
       [](test::HeadlessGame& h) {
         h.setup().phase(GameState::Build);
         h.move_to(over_shed);
       },
       {{"level.dat", "level", read_only},
        {"settings.json", "settings", read_only},
        {"controls.json", "keybinds", read_only}},
       WarningKind::Gold,
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    test::HeadlessGame h;
    h->settings.vsync = true;
    with_shed_and_still_camera(h);
    h.setup().stack({MenuState::Game}).tutorial(false);
    c.open(h);
    warning::warn_failed_saves(h.game(), c.failed);
    if (c.a_frame_later) {
      h.frame();
      h.advance_seconds(0.5);
    }
    h->warnings.push_back(Warning{c.answer, h.now()});
    h.texts().clear();
    h.frame();
    std::set<std::string> shown;
    for (const render_text::CapturedText& t : drawn_warnings(h)) {
      shown.insert(t.text.substr(10));
      const test::Box box = test::text_box(t, h->render_context.atlas);
      for (const ViewRect& r : h->kept_clear) EXPECT_FALSE(over(box, r)) << t.text;
      for (const float edge : c.edges) {
        EXPECT_FALSE(box.top <= edge && box.bottom > edge) << t.text << " across y " << edge;
      }
    }
    const std::string answer = warning::text(h->locale, Warning{c.answer, h.now()});
    std::set<std::string> saves;
    for (const SaveFailure& f : c.failed) saves.insert(warning::text(h->locale, warning::save_failed(f, h.now())));
    std::set<std::string> expected = saves;
    expected.insert(answer);
    if (!c.a_frame_later) {
      EXPECT_EQ(shown, expected);
      continue;
    }
    // Where the failed saves took every line, the answer takes the line of
    // the one shown longest, which shows again when the answer has ended.
    EXPECT_TRUE(shown.contains(answer)) << "the answer shows at once";
    h.advance_seconds(1.5);
    h.frame();  // draws the answer fully faded, and ends it
    h.advance_seconds(1.0 / 60);
    h.texts().clear();
    h.frame();
    shown.clear();
    for (const render_text::CapturedText& t : drawn_warnings(h)) shown.insert(t.text.substr(10));
    EXPECT_EQ(shown, saves) << "every failed save back";
  }
}

// When the hover panel comes over a line, only that line moves: its text
// takes a free place clear of the panel (smaller where the room left is
// narrow), while the lines the panel does not reach stay where they stand,
// at their size; once the panel has gone, every line stays where it is.
TEST(Warnings, WhenTheHoverPanelComesOverALineOnlyThatLineMoves) {
  test::HeadlessGame h;
  h->settings.vsync = true;  // frames do not move the clock: the lines do not sink
  with_shed_and_still_camera(h);
  h.setup().stack({MenuState::Game}).phase(GameState::Build).tutorial(false);
  h.move_to({600.0f, 200.0f});
  // Each text the next frame draws, without its alpha, and its glyph box and scale.
  const auto lines = [&] {
    h.texts().clear();
    h.frame();
    std::map<std::string, std::pair<test::Box, float>> drawn;
    for (const render_text::CapturedText& t : drawn_warnings(h)) {
      drawn[t.text.substr(10)] = {test::text_box(t, h->render_context.atlas), t.scale};
    }
    return drawn;
  };
  warning::warn_gold(h.game());
  warning::warn_houses(h.game());
  h.frame();
  warning::warn_failed_saves(h.game(), std::vector<SaveFailure>{{"level.dat", "level", read_only},
                                                                {"progress.dat", "progress", read_only}});
  const auto before = lines();
  ASSERT_EQ(before.size(), 4u);
  h.move_to(over_shed);
  const auto with_panel = lines();
  ASSERT_EQ(with_panel.size(), 4u) << "every text still shows";
  size_t moved = 0;
  for (const auto& [text, was] : before) {
    SCOPED_TRACE(text);
    const auto& [box, scale] = with_panel.at(text);
    const test::Box old_box = was.first;
    const bool reached = std::any_of(h->kept_clear.begin(), h->kept_clear.end(),
                                     [&](const ViewRect& r) { return over(old_box, r); });
    if (!reached) {
      EXPECT_FLOAT_EQ(box.top, was.first.top) << "not reached: stays";
      EXPECT_EQ(scale, was.second);
      continue;
    }
    ++moved;
    for (const ViewRect& r : h->kept_clear) EXPECT_FALSE(over(box, r));
  }
  EXPECT_EQ(moved, 1u);
  h.move_to({600.0f, 200.0f});
  const auto after = lines();
  ASSERT_EQ(after.size(), 4u);
  for (const auto& [text, now] : after) {
    EXPECT_FLOAT_EQ(now.first.top, with_panel.at(text).first.top) << text << " stays where it went";
    EXPECT_EQ(now.second, with_panel.at(text).second) << text;
  }
}

// The drawn line ending in `text`; none when it is not drawn.
std::optional<render_text::CapturedText> line_of(test::HeadlessGame& h, std::string_view text) {
  for (const auto& t : drawn_warnings(h)) {
    if (t.text.ends_with(text)) return t;
  }
  return std::nullopt;
}

// Three failed saves, the third given 1.5 s after the first two: when the
// lines of the first two end (or, where the room holds two lines, the one
// left), the third stays where it stands, at its scale, sinking a pixel at a
// time, on every kind of screen.
TEST(Warnings, ALineKeepsItsPlaceWhenTheLinesAboveItEnd) {
  using M = MenuState;
  const Screen screens[] = {
      {"build phase", [](test::HeadlessGame& h) { h.setup().phase(GameState::Build); }},
      {"shop open", open_shop},
      {"pause", stack_of({M::Game, M::PauseMenu})},
      {"options from the main menu", stack_of({M::MainMenu, M::Options})},
      {"map select", stack_of({M::MainMenu, M::ModeSelect, M(M::LevelSelect, 0)})},
  };
  const std::string settings = "Settings not saved: the folder is read-only";
  for (const Screen& screen : screens) {
    SCOPED_TRACE(screen.name);
    test::HeadlessGame h;
    h->settings.vsync = true;
    h->settings.scroll_background = false;
    with_shed_and_still_camera(h);
    h.setup().stack({MenuState::Game}).phase(GameState::Build).tutorial(false);
    h.move_to({600.0f, 200.0f});
    screen.open(h);
    const lib::Instant start = h.now();
    warning::warn_failed_saves(h.game(), std::vector<SaveFailure>{{"level.dat", "level", read_only},
                                                                  {"progress.dat", "progress", read_only}});
    frame_at(h, start, 0.0);
    clock_at(h, start, 1.5);
    warning::warn_failed_saves(h.game(), std::vector<SaveFailure>{{"settings.json", "settings", read_only}});
    frame_at(h, start, 1.5);
    frame_at(h, start, 4.9);
    std::optional<render_text::CapturedText> last = line_of(h, settings);
    ASSERT_TRUE(last);
    ASSERT_TRUE(line_of(h, "Progress not saved: the folder is read-only")) << "a line above still shows";
    for (double at = 4.9 + 1.0 / 60; at < 5.3; at += 1.0 / 60) {
      SCOPED_TRACE(at);
      frame_at(h, start, at);
      const std::optional<render_text::CapturedText> now = line_of(h, settings);
      ASSERT_TRUE(now);
      EXPECT_EQ(now->scale, last->scale);
      EXPECT_GE(now->y, last->y);
      EXPECT_LE(now->y - last->y, 1.0f);
      last = now;
    }
    EXPECT_FALSE(line_of(h, "Progress not saved: the folder is read-only")) << "ended";
  }
}

// One frame of the warnings alone over panels drawn at these rectangles (at
// the interface's depth), as the frame's list would hold them; the lines
// drawn.
std::vector<render_text::CapturedText> warnings_over(test::HeadlessGame& h, std::span<const ViewRect> panels) {
  SpriteList list;
  for (const ViewRect& r : panels) {
    list.push_back(Sprite{.name = SpriteName("debug_square"),
                          .colour = {1.0f, 1.0f, 1.0f, 1.0f},
                          .size = {r.x1 - r.x0, r.y1 - r.y0},
                          .grid = {1, 1},
                          .cell = {0, 0},
                          .position = {r.x0, r.y0},
                          .depth = -0.95f,
                          .centre_x = false,
                          .centre_y = false});
  }
  h->kept_clear.clear();
  h->pointer_drawn = {0, 0};
  h.texts().clear();
  warning::draw_warnings(h.game(), list);
  return drawn_warnings(h);
}

// A panel that comes over a line while a place under it is free moves that
// line to the highest free place clear of it; the line it did not reach
// stays where it stands. What is drawn at the world's depth, a backdrop of
// half the view or more, and the pointer are no panels.
TEST(Warnings, APanelComingOverALineMovesThatLineOnly) {
  test::HeadlessGame h;
  h->settings.vsync = true;
  h.setup().stack({MenuState::Game}).phase(GameState::Build).tutorial(false);
  warning::warn_gold(h.game());
  warning::warn_houses(h.game());
  const std::vector<ViewRect> low{{200.0f, 330.0f, 440.0f, 350.0f}};
  const std::vector<render_text::CapturedText> before = warnings_over(h, low);
  ASSERT_EQ(before.size(), 2u);
  const auto y_in = [](const std::vector<render_text::CapturedText>& drawn, std::string_view text) {
    for (const auto& t : drawn) {
      if (t.text.ends_with(text)) return t.y;
    }
    return -1.0f;
  };
  const float gold_y = y_in(before, "Not enough gold");
  const float houses_y = y_in(before, "Not enough houses");
  ASSERT_LT(gold_y, houses_y);
  // Over the gold line's glyphs, not over the houses line under it.
  const ViewRect panel{100.0f, gold_y, 540.0f, gold_y + 30.0f};
  const std::vector<ViewRect> moved{low[0], panel};
  const std::vector<render_text::CapturedText> after = warnings_over(h, moved);
  ASSERT_EQ(after.size(), 2u);
  EXPECT_NEAR(y_in(after, "Not enough houses"), houses_y, 1.0f) << "not reached: stays";
  for (const auto& t : after) {
    const test::Box box = test::text_box(t, h->render_context.atlas);
    for (const ViewRect& r : moved) EXPECT_FALSE(over(box, r)) << t.text;
  }
  EXPECT_GT(y_in(after, "Not enough gold"), houses_y) << "the highest free place, under the houses line";

  struct NoPanel {
    const char* what;
    Sprite sprite;
  };
  Sprite world = sprite::natural("debug_square", {0.0f, 0.0f}, sprite::world_depth, false, false);
  world.size = {640.0f, 100.0f};
  Sprite backdrop = sprite::natural("debug_square", {0.0f, 0.0f}, -0.95f, false, false);
  backdrop.size = {600.0f, 200.0f};
  Sprite clear = sprite::natural("debug_square", {0.0f, 0.0f}, -0.95f, false, false, {0.0f, 0.0f, 0.0f, 0.0f});
  clear.size = {640.0f, 100.0f};
  Sprite panel_sprite = sprite::natural("debug_square", {0.0f, 0.0f}, -0.95f, false, false);
  panel_sprite.size = {640.0f, 100.0f};
  for (const NoPanel& c : {NoPanel{"at the world's depth", world}, NoPanel{"a backdrop", backdrop},
                           NoPanel{"wholly transparent", clear}}) {
    const ViewRect r = view_rect(c.sprite, c.sprite.size);
    EXPECT_FALSE(warning::is_panel(c.sprite, r)) << c.what;
  }
  EXPECT_TRUE(warning::is_panel(panel_sprite, view_rect(panel_sprite, panel_sprite.size)));
  // The pointer and what it carries follow the mouse: never recorded.
  h->kept_clear.clear();
  h->pointer_drawn = {0, 1};
  SpriteList list{panel_sprite};
  warning::record_panels(h.game(), list);
  EXPECT_TRUE(h->kept_clear.empty());
  h->pointer_drawn = {0, 0};
  warning::record_panels(h.game(), list);
  EXPECT_EQ(h->kept_clear.size(), 1u);
}

// ---------------------------------------------------------------------------
// A line keeps its place and its size

// The height of a line of that scale with its sink: 58, 38 and 19 px.
float pitch_of(float scale) { return render_text::glyph_height * scale + std::floor(10.0f * scale / 3.0f); }

// No two lines share a place: their bands (glyphs and sink) do not overlap.
void expect_apart(const std::vector<WarningLine>& lines) {
  for (size_t a = 0; a < lines.size(); ++a) {
    for (size_t b = a + 1; b < lines.size(); ++b) {
      const float a_end = lines[a].top + pitch_of(lines[a].scale);
      const float b_end = lines[b].top + pitch_of(lines[b].scale);
      EXPECT_TRUE(a_end <= lines[b].top || b_end <= lines[a].top)
          << "lines at y " << lines[a].top << " (scale " << lines[a].scale << ") and y " << lines[b].top << " (scale "
          << lines[b].scale << ") share a place";
    }
  }
}

// After a frame: every line that showed before it and still shows its text
// has kept its top and scale, unless what the frame recorded came over its
// band (a card or button, for a line given over panels); no line stands over
// a card or button. Returns how many lines moved.
size_t check_lines_kept(test::HeadlessGame& h, const std::vector<WarningLine>& before) {
  size_t moved = 0;
  for (const WarningLine& was : before) {
    const std::string text = warning::text(h->locale, was.shows);
    const auto& shown = h->warning_lines.shown;
    const auto now = std::find_if(shown.begin(), shown.end(),
                                  [&](const WarningLine& l) { return warning::same_text(l.shows, was.shows); });
    if (now == shown.end()) continue;  // ended, or waits for a line
    if (now->top == was.top && now->scale == was.scale) continue;
    ++moved;
    const test::Box band{0.0f, was.top, 640.0f, was.top + pitch_of(was.scale)};
    const auto reaches = [&](const ViewRect& r) { return over(band, r); };
    const bool covered = std::any_of(h->controls_drawn.begin(), h->controls_drawn.end(), reaches) ||
                         (!was.over_panels && std::any_of(h->kept_clear.begin(), h->kept_clear.end(), reaches));
    EXPECT_TRUE(covered) << text << " moved from y " << was.top << " at scale " << was.scale << " to y " << now->top
                         << " at scale " << now->scale << " with nothing over it";
  }
  expect_apart(h->warning_lines.shown);
  for (const render_text::CapturedText& t : drawn_warnings(h)) {
    const test::Box box = test::text_box(t, h->render_context.atlas);
    for (const ViewRect& r : h->controls_drawn) {
      EXPECT_FALSE(over(box, r)) << t.text << " over a card or button at " << r.x0 << "," << r.y0 << " " << r.x1
                                 << "," << r.y1;
    }
  }
  return moved;
}

// The cards and buttons drawn (their frames and faces) are recorded as such.
void expect_controls_recorded(test::HeadlessGame& h) {
  const auto& atlas = h->render_context.atlas;
  size_t controls = 0;
  for (const Sprite& s : h.sprites()) {
    const std::string_view name = s.name.view();
    if (name != "chunk_dirt" && name != "ui_gcontainer_guild" && name != "frames_info" &&
        !name.starts_with("small_menu_button") && !name.starts_with("button_")) {
      continue;
    }
    ++controls;
    const test::Box box = test::sprite_box(s, atlas);
    EXPECT_TRUE(std::any_of(h->controls_drawn.begin(), h->controls_drawn.end(),
                            [&](const ViewRect& r) { return inside(box, r); }))
        << name << " at " << box.left << "," << box.top << " is not recorded as a card or button";
  }
  EXPECT_GT(controls, 0u);
}

// The card screens, with the pointer on a card (on a tile of a map card's
// preview, whose tooltip takes the bottom of the view, on a guild's starting
// item) and then moving over the cards: a failed settings save's line never
// stands over a card or a button, and it keeps its place and size while the
// tooltips come and go but where one comes over it; where no band is clear
// of every panel it takes the place that covers the least, smaller from the
// start.
TEST(Warnings, OnTheCardScreensALineStandsOverNoCardOrButtonAndStays) {
  using M = MenuState;
  struct Case {
    const char* what;
    std::vector<MenuState> stack;
    std::vector<Vec2> pointer;  // where the pointer rests, in turn
    bool stays;                 // no tooltip comes over the line
    size_t saves = 1;           // failed saves of different texts, in one frame
  };
  const std::vector<Vec2> map_tiles = {
      {170.0f, 112.0f}, {180.0f, 130.0f}, {270.0f, 112.0f}, {600.0f, 20.0f}, {170.0f, 112.0f}};
  const Case cases[] = {
      {"map select", {M::MainMenu, M::ModeSelect, M(M::LevelSelect, 0)}, map_tiles, true},
      {"map select, two failed saves", {M::MainMenu, M::ModeSelect, M(M::LevelSelect, 0)}, map_tiles, true, 2},
      {"map select, four failed saves", {M::MainMenu, M::ModeSelect, M(M::LevelSelect, 0)}, map_tiles, true, 4},
      {"guild select", {M::MainMenu, M::ModeSelect, M(M::LevelSelect, 0), M(M::GuildSelect, 0)},
       {{162.0f, 104.0f}, {178.0f, 120.0f}, {270.0f, 232.0f}, {600.0f, 20.0f}}, false},
      {"mode cards", {M::MainMenu, M::ModeSelect}, {{320.0f, 74.0f}, {320.0f, 180.0f}, {600.0f, 20.0f}}, true},
  };
  const std::vector<SaveFailure> failures = {{"settings.json", "settings", read_only},
                                             {"controls.json", "keybinds", read_only},
                                             {"progress.dat", "progress", read_only},
                                             {"level.dat", "level", read_only}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    test::HeadlessGame h;
    h->settings.vsync = true;
    h->settings.scroll_background = false;
    h.setup().stack(c.stack);
    h.move_to(c.pointer.front());
    h.frame();
    const lib::Instant start = h.now();
    warning::warn_failed_saves(h.game(), std::span(failures).first(c.saves));
    frame_at(h, start, 0.0);
    ASSERT_EQ(h->warning_lines.shown.size(), c.saves);
    if (c.saves > 1) {
      for (const WarningLine& line : h->warning_lines.shown) EXPECT_TRUE(line.over_panels) << "of least cover";
    }
    expect_controls_recorded(h);
    std::vector<WarningLine> before = h->warning_lines.shown;
    const std::vector<WarningLine> first = before;
    size_t moved = check_lines_kept(h, {});
    for (int frame = 1; frame < 290; ++frame) {
      if (frame % 60 == 0) h.move_to(c.pointer[static_cast<size_t>(frame / 60) % c.pointer.size()]);
      frame_at(h, start, frame / 60.0);
      moved += check_lines_kept(h, before);
      before = h->warning_lines.shown;
    }
    ASSERT_EQ(before.size(), c.saves) << "still showing";
    if (!c.stays) continue;
    EXPECT_EQ(moved, 0u);
    for (size_t n = 0; n < c.saves; ++n) {
      EXPECT_EQ(before[n].top, first[n].top);
      EXPECT_EQ(before[n].scale, first[n].scale);
    }
  }
}

// The first second after a day's end, whose two saves failed: the build bar
// rises with its buttons, and the pointer then rests on a kind of the bar,
// whose tooltip shows. Neither comes over the two lines, which keep their
// places and size all along; the answer to a click that comes after takes
// the room left, and no line stands over a button.
TEST(Warnings, AfterADaysEndTheLinesStayWhileTheBuildBarRises) {
  test::HeadlessGame h;
  h->settings.vsync = true;
  with_shed_and_still_camera(h);
  h.setup()
      .stack({MenuState::Game})
      .phase(GameState::Build)
      .tutorial(false)
      .build_menu({EntityType(EntityType::House), EntityType(EntityType::Sunflower)});
  h.move_to({600.0f, 200.0f});
  const lib::Instant start = h.now();
  h->day_end_time = h.seconds();
  warning::warn_failed_saves(h.game(), std::vector<SaveFailure>{{"level.dat", "level", read_only},
                                                                {"progress.dat", "progress", read_only}});
  frame_at(h, start, 0.0);
  ASSERT_EQ(h->warning_lines.shown.size(), 2u);
  std::vector<WarningLine> before = h->warning_lines.shown;
  const std::vector<WarningLine> first = before;
  size_t moved = check_lines_kept(h, {});
  for (int frame = 1; frame <= 90; ++frame) {
    if (frame == 60) h.move_to(build_menu::slot_centre(0, hud::bottom_row_y(h.game())));
    frame_at(h, start, frame / 60.0);
    moved += check_lines_kept(h, before);
    before = h->warning_lines.shown;
  }
  ASSERT_NE(h.tooltip_winner(), nullptr) << "the bar's tooltip shows";
  clock_at(h, start, 1.6);
  warning::warn_gold(h.game());
  frame_at(h, start, 1.6);
  moved += check_lines_kept(h, before);
  EXPECT_EQ(moved, 0u);
  ASSERT_EQ(h->warning_lines.shown.size(), 3u) << "the answer has a line of its own";
  for (size_t n = 0; n < first.size(); ++n) {
    EXPECT_EQ(h->warning_lines.shown[n].top, first[n].top);
    EXPECT_EQ(h->warning_lines.shown[n].scale, first[n].scale);
  }
}

// The sprites of the credits' roll: its rows and the logo.
std::vector<Sprite> roll_of(const test::HeadlessGame& h) {
  std::vector<Sprite> roll;
  for (const Sprite& s : h.sprites()) {
    if (s.depth == -0.99f) roll.push_back(s);
  }
  return roll;
}

// The credits with a failed save's line, given while the logo is low (the
// roll from y 260 down), while it reaches the top and mid-roll, the roll
// rising 18 px a second, for the line's 5 s and a second after it: the line
// keeps its place and size at the top of the view, and no row that shows
// stands over it; the roll is not moved, each of its rows and the logo rising
// by the camera's step in every frame, and it fades out of the line's band
// and back into it when the line has ended, a little in each frame, never a
// whole row at once.
TEST(Warnings, TheCreditsRollOnUnderALineThatKeepsItsPlace) {
  for (const float camera_y : {100.0f, 330.0f, 700.0f}) {
    SCOPED_TRACE(camera_y);
    test::HeadlessGame h;
    h->settings.vsync = true;
    h->settings.scroll_background = false;  // the test moves the camera
    h.setup().stack({MenuState::MainMenu, MenuState::Options, MenuState::Credits});
    h->camera.y = camera_y;
    h.frame();
    const lib::Instant start = h.now();
    warning::warn_failed_saves(h.game(), std::vector<SaveFailure>{{"settings.json", "settings", read_only}});
    frame_at(h, start, 0.0);
    ASSERT_EQ(h->warning_lines.shown.size(), 1u);
    const WarningLine line = h->warning_lines.shown.front();
    EXPECT_LE(line.top + pitch_of(line.scale), warning::rolling_band) << "in the band the roll leaves";
    std::vector<Sprite> last = roll_of(h);
    const auto& atlas = h->render_context.atlas;
    constexpr float step = 18.0f / 60.0f;
    // How much a rolling sprite's alpha may change in a frame: its fade's
    // share of the step, and the band's return's share of the frame.
    constexpr float most_change = step / warning::rolling_fade + (1.0f / 60.0f) / warning::rolling_return_seconds;
    bool ended = false;
    for (int frame = 1; frame <= 6 * 60; ++frame) {
      SCOPED_TRACE(frame);
      h->camera.y += step;
      frame_at(h, start, frame / 60.0);
      const std::vector<render_text::CapturedText> drawn = drawn_warnings(h);
      if (!ended && drawn.empty()) ended = true;
      if (!ended) {
        ASSERT_EQ(h->warning_lines.shown.size(), 1u);
        EXPECT_EQ(h->warning_lines.shown.front().top, line.top);
        EXPECT_EQ(h->warning_lines.shown.front().scale, line.scale);
      }
      const std::vector<Sprite> roll = roll_of(h);
      ASSERT_FALSE(roll.empty());
      for (const Sprite& s : roll) {
        const test::Box box = test::sprite_box(s, atlas);
        for (const render_text::CapturedText& t : drawn) {
          if (s.colour.a > 0.0f) {
            EXPECT_FALSE(test::overlap(box, test::text_box(t, atlas))) << s.name.view();
          }
        }
        // Below the band and its fade the roll is drawn in full.
        if (box.top >= warning::rolling_band + warning::rolling_fade) {
          EXPECT_EQ(s.colour.a, 1.0f) << box.top;
        }
      }
      // Every sprite of the last frame that the step leaves in view is drawn
      // again, the step higher, its alpha changed a little at most.
      for (const Sprite& was : last) {
        const test::Box box = test::sprite_box(was, atlas);
        if (box.bottom - step < 0.0f || box.top - step > 360.0f) continue;
        const auto again = std::find_if(roll.begin(), roll.end(), [&](const Sprite& s) {
          return s.name.view() == was.name.view() && s.position.x == was.position.x &&
                 std::abs(s.position.y - (was.position.y - step)) < 1e-3f;
        });
        ASSERT_NE(again, roll.end()) << was.name.view() << " at y " << was.position.y << " is not drawn again";
        EXPECT_LE(std::abs(again->colour.a - was.colour.a), most_change + 1e-5f) << was.name.view() << " at y "
                                                                               << was.position.y;
      }
      last = roll;
    }
    EXPECT_TRUE(ended);
    for (const Sprite& s : last) EXPECT_EQ(s.colour.a, 1.0f) << "the roll in full again";
  }
}

// On the credits, a failed save and then another of a different text, a
// frame, a second or four seconds later (a full disk fails the settings and
// then the controls): the second gets a line at once beside the first, both
// in the band the roll leaves, and each keeps the place and size it was given
// until it ends.
TEST(Warnings, OnTheCreditsASecondFailedSaveGetsALineBesideTheFirst) {
  for (const int later : {1, 60, 240}) {
    SCOPED_TRACE(later);
    test::HeadlessGame h;
    h->settings.vsync = true;
    h->settings.scroll_background = false;
    h.setup().stack({MenuState::MainMenu, MenuState::Options, MenuState::Credits});
    h->camera.y = 330.0f;  // the logo at the top of the view
    h.frame();
    const lib::Instant start = h.now();
    warning::warn_failed_saves(h.game(), std::vector<SaveFailure>{{"settings.json", "settings", read_only}});
    frame_at(h, start, 0.0);
    ASSERT_EQ(h->warning_lines.shown.size(), 1u);
    std::vector<WarningLine> given = h->warning_lines.shown;
    for (int frame = 1; frame < 10 * 60; ++frame) {
      SCOPED_TRACE(frame);
      if (frame == later) {
        warning::warn_failed_saves(h.game(), std::vector<SaveFailure>{{"controls.json", "keybinds", read_only}});
      }
      frame_at(h, start, frame / 60.0);
      const std::vector<WarningLine>& shown = h->warning_lines.shown;
      // Each drawn until the frame that draws it fully faded, 5 s after the
      // clock's time when it came (the frame before the one that shows it).
      const size_t expected = (frame <= 5 * 60 ? 1u : 0u) + (frame >= later && frame <= later - 1 + 5 * 60 ? 1u : 0u);
      ASSERT_EQ(shown.size(), expected);
      ASSERT_EQ(drawn_warnings(h).size(), expected);
      for (const WarningLine& line : shown) {
        EXPECT_GE(line.top, 0.0f);
        EXPECT_LE(line.top + pitch_of(line.scale), warning::rolling_band) << "in the band the roll leaves";
        const auto was = std::find_if(given.begin(), given.end(),
                                      [&](const WarningLine& g) { return warning::same_text(g.shows, line.shows); });
        if (was == given.end()) {
          given.push_back(line);
          continue;
        }
        EXPECT_EQ(line.top, was->top) << "keeps its place";
        EXPECT_EQ(line.scale, was->scale) << "keeps its size";
      }
      if (shown.size() == 2) {
        EXPECT_GE(std::max(shown[0].top, shown[1].top),
                  std::min(shown[0].top, shown[1].top) + pitch_of(shown[0].scale))
            << "one under the other";
      }
    }
    EXPECT_EQ(given.size(), 2u);
  }
}

// With the debug overlay on, a line over its rows: the overlay is drawn over
// the line, so no line hides its figures.
TEST(Warnings, TheDebugOverlayIsDrawnOverTheLines) {
  test::HeadlessGame h;
  h->settings.vsync = true;
  h.setup().stack({MenuState::Game}).phase(GameState::Build).tutorial(false);
  h->debug_overlay = true;
  h.frame();
  warning::warn_failed_saves(h.game(), std::vector<SaveFailure>{{"progress.dat", "progress", read_only}});
  h.texts().clear();
  h.frame();
  const auto& atlas = h->render_context.atlas;
  const std::vector<render_text::CapturedText> drawn = drawn_warnings(h);
  ASSERT_EQ(drawn.size(), 1u);
  const test::Box line = test::text_box(drawn.front(), atlas);
  // The overlay's rows: the texts drawn at the depth of its first.
  const std::vector<render_text::CapturedText> entries = h.texts().entries();
  const auto help = std::find_if(entries.begin(), entries.end(),
                                 [](const auto& t) { return t.text == "RESET WITH F10 CLOSE WITH F1"; });
  ASSERT_NE(help, entries.end());
  const float overlay_depth = help->depth;
  size_t under_the_line = 0;
  for (const render_text::CapturedText& t : entries) {
    if (t.depth == overlay_depth) under_the_line += test::overlap(test::text_box(t, atlas), line) ? 1 : 0;
  }
  EXPECT_GT(under_the_line, 0u) << "the line stands over the overlay's rows";
  // Draw order: the sorted list's; the overlay's glyphs after the line's.
  std::optional<size_t> last_line;
  std::optional<size_t> first_overlay;
  const SpriteList& sprites = h.sprites();
  for (size_t i = 0; i < sprites.size(); ++i) {
    if (sprites[i].depth == overlay_depth && !first_overlay) first_overlay = i;
    if (sprites[i].depth == drawn.front().depth) last_line = i;
  }
  ASSERT_TRUE(last_line && first_overlay);
  EXPECT_LT(*last_line, *first_overlay);
}

// A screen that leaves no band clear of its panels and its cards and
// buttons: the line takes the place whose band covers the least of the cards
// and buttons and then of the other panels, the smallest scale where that
// covers least. Thin rows of panels every 17 px from y 180 to 280, solid
// panels above and below them, and a button from y 182 to 202: the line
// stands under the button, where the band crosses one thin row; without the
// button it stands where the button was, the highest such place. A gap of
// 40 px between solid panels is no room where a button (drawn as no panel)
// stands in it: the line stands under the button, over the least of the
// panel. Given over panels, a line stays when another panel comes over it,
// and moves when a button does.
std::vector<ViewRect> thin_rows_between_solid_panels() {
  std::vector<ViewRect> rows{{0.0f, 81.0f, 640.0f, 180.0f}, {0.0f, 280.0f, 640.0f, 360.0f}};
  for (float y = 180.0f; y < 280.0f; y += 17.0f) rows.push_back({0.0f, y, 640.0f, y + 2.0f});
  return rows;
}

const std::vector<ViewRect> a_gap_between_solid_panels{{0.0f, 81.0f, 640.0f, 200.0f}, {0.0f, 240.0f, 640.0f, 360.0f}};

// One frame's placing of the lines over these panels and cards or buttons,
// drawn as panels of their own (`controls` as the screen records them).
void place_lines_over(test::HeadlessGame& h, std::span<const ViewRect> panels, std::span<const ViewRect> controls) {
  SpriteList list;
  for (const ViewRect& r : panels) {
    Sprite panel = sprite::natural("debug_square", {r.x0, r.y0}, -0.95f, false, false);
    panel.size = {r.x1 - r.x0, r.y1 - r.y0};
    list.push_back(panel);
  }
  h->kept_clear.clear();
  h->controls_drawn.assign(controls.begin(), controls.end());
  h->pointer_drawn = {0, 0};
  warning::draw_warnings(h.game(), list);
}

TEST(Warnings, WhereNoBandIsClearALineCoversTheLeastAndNoButton) {
  const std::vector<ViewRect> rows = thin_rows_between_solid_panels();
  const std::vector<ViewRect>& gap = a_gap_between_solid_panels;
  struct Case {
    const char* what;
    std::vector<ViewRect> panels;
    std::vector<ViewRect> controls;
    float top;
  };
  const Case cases[] = {
      {"thin rows, under the button", rows, {{300.0f, 182.0f, 340.0f, 202.0f}}, 202.0f},
      {"thin rows, no button", rows, {}, 182.0f},
      {"a gap holding a button", gap, {{300.0f, 205.0f, 340.0f, 225.0f}}, 225.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    test::HeadlessGame h;
    h->settings.vsync = true;
    h.setup().stack({MenuState::Game}).phase(GameState::Build).tutorial(false);
    warning::warn_failed_saves(h.game(), std::vector<SaveFailure>{{"level.dat", "level", read_only}});
    // One frame's placing over these panels and cards or buttons; the line.
    const auto place = [&](std::span<const ViewRect> rects, std::span<const ViewRect> controls) {
      place_lines_over(h, rects, controls);
      EXPECT_EQ(h->warning_lines.shown.size(), 1u);
      const WarningLine line = h->warning_lines.shown.empty() ? WarningLine{} : h->warning_lines.shown.front();
      const test::Box band{0.0f, line.top, 640.0f, line.top + pitch_of(line.scale)};
      for (const ViewRect& r : controls) EXPECT_FALSE(over(band, r));
      return line;
    };
    const WarningLine line = place(c.panels, c.controls);
    EXPECT_TRUE(line.over_panels);
    EXPECT_EQ(line.scale, 1.0f);
    EXPECT_EQ(line.top, c.top);
    std::vector<ViewRect> more = c.panels;
    more.push_back({0.0f, c.top + 3.0f, 640.0f, c.top + 5.0f});
    EXPECT_EQ(place(more, c.controls).top, c.top) << "a panel over a line given over panels";
    std::vector<ViewRect> controls = c.controls;
    controls.push_back({0.0f, c.top + 3.0f, 40.0f, c.top + 13.0f});
    EXPECT_NE(place(more, controls).top, c.top) << "a button over it";
  }
}

// The same screens with more failed saves, of other texts, come in one
// frame or over several: each gets a line of least cover of its own, no two
// sharing a place and none over a card or button, and each keeps it.
TEST(Warnings, LinesOfLeastCoverNeverShareAPlace) {
  const std::vector<ViewRect> rows = thin_rows_between_solid_panels();
  const std::vector<ViewRect>& gap = a_gap_between_solid_panels;
  const std::vector<ViewRect> button{{300.0f, 182.0f, 340.0f, 202.0f}};
  const std::vector<ViewRect> button_in_gap{{300.0f, 205.0f, 340.0f, 225.0f}};
  const std::vector<SaveFailure> failures = {{"level.dat", "level", read_only},
                                             {"progress.dat", "progress", read_only},
                                             {"settings.json", "settings", read_only},
                                             {"controls.json", "keybinds", read_only}};
  struct Case {
    const char* what;
    std::vector<ViewRect> panels;
    std::vector<ViewRect> controls;
    std::vector<size_t> come;  // how many failed saves come in each frame
  };
  const Case cases[] = {
      {"thin rows, two at once", rows, button, {2}},
      {"thin rows, two a frame apart", rows, button, {1, 1}},
      {"thin rows, no button, four at once", rows, {}, {4}},
      {"thin rows, four one a frame", rows, button, {1, 1, 1, 1}},
      {"a gap holding a button, two at once", gap, button_in_gap, {2}},
      {"a gap holding a button, one and then three", gap, button_in_gap, {1, 3}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    test::HeadlessGame h;
    h->settings.vsync = true;
    h.setup().stack({MenuState::Game}).phase(GameState::Build).tutorial(false);
    size_t queued = 0;
    std::vector<WarningLine> given;
    for (const size_t n : c.come) {
      warning::warn_failed_saves(h.game(), std::span(failures).subspan(queued, n));
      queued += n;
      place_lines_over(h, c.panels, c.controls);
      const std::vector<WarningLine>& shown = h->warning_lines.shown;
      ASSERT_EQ(shown.size(), queued);
      expect_apart(shown);
      for (const WarningLine& line : shown) {
        EXPECT_TRUE(line.over_panels);
        const test::Box band{0.0f, line.top, 640.0f, line.top + pitch_of(line.scale)};
        for (const ViewRect& r : c.controls) EXPECT_FALSE(over(band, r)) << "a line at y " << line.top;
      }
      for (size_t k = 0; k < given.size(); ++k) {
        EXPECT_EQ(shown[k].top, given[k].top) << "keeps its place";
        EXPECT_EQ(shown[k].scale, given[k].scale) << "keeps its size";
      }
      given = shown;
    }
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
      {{"screenshots", "screenshot", "cannot make the folder screenshots: Not a directory (os error 20)"},
       "Screenshot not saved: could not write"},
      {{"screenshots", "screenshot", "No space left on device (os error 28)"}, "Screenshot not saved: the disk is full"},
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
