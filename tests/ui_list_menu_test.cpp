// List menus and their rows: which rows each menu has, the shared keyboard
// selection, the pointer's hover, the shimmer, the stepper rows (fill,
// arrows, auto-repeat, track drag) and what the items do, with the settings
// file read back after every change. Each step draws one list menu the way a
// screen's frame does, then ends the frame's input.
#include <gtest/gtest.h>

#include <fmt/format.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "app/event_handler_impl.h"
#include "render/render_text.h"
#include "support/drawn_box.h"
#include "support/headless_game.h"
#include "support/temp_dir.h"
#include "ui/menu/list_menu.h"
#include "ui/menu/list_menu_item.h"
#include "ui/warning.h"
#include "util/log.h"

namespace tk {
namespace {

using Kind = ListMenuItem::Kind;
namespace fs = std::filesystem;

// The anchor is the middle of the list's top edge: a heading, where a menu has one, starts at this
// y, and without one the first row does. The depth is that of the row buttons, and other parts are
// checked against it.
constexpr Vec2 list_anchor{320.0f, 60.0f};
constexpr float list_depth = -0.96f;

// One frame's share of a list menu: draw it, then end the frame's input.
SpriteList show(test::HeadlessGame& h, ListMenu id, Vec2 anchor = list_anchor) {
  // Ending the input here makes an injected key or a press last for one call. Without it a later
  // call would act on the same key again. A held button does go on, which the auto-repeat and drag
  // tests rely on.
  SpriteList list;
  list_menu::show_list_menu(id, h.game(), list, anchor, list_depth);
  event_handler_impl::end_frame_input(h->input);
  return list;
}

SpriteList show_two_columns(test::HeadlessGame& h, ListMenu id, Vec2 anchor) {
  SpriteList list;
  list_menu::show_list_menu_two_columns(id, h.game(), list, anchor, list_depth);
  event_handler_impl::end_frame_input(h->input);
  return list;
}

std::vector<Kind> kinds(const std::vector<ListMenuItem>& items) {
  std::vector<Kind> out;
  for (const ListMenuItem& i : items) out.push_back(i.kind);
  return out;
}

const Sprite* find_sprite(const SpriteList& list, std::string_view name) {
  // Gives the first match in list order, or null when nothing has that name. For the stepper rows
  // this means the fill of the topmost one.
  auto it = std::find_if(list.begin(), list.end(), [&](const Sprite& s) { return s.name == name; });
  return it == list.end() ? nullptr : &*it;
}
// The pointer points into the list: it must outlive it.
const Sprite* find_sprite(SpriteList&& list, std::string_view name) = delete;

Settings settings_on_disk(const test::HeadlessGame& h) {
  // Reads the file anew at each call, so it shows what was really written and not what the game
  // holds in memory. If it cannot be parsed the test is marked as failed, and default settings are
  // returned so that the caller can still finish its comparison.
  Result<Settings> read = Settings::parse(test::read_file(h.folder() / "settings.json"));
  EXPECT_TRUE(read.has_value());
  return read ? read.value() : Settings{};
}

// A game on the main menu, the pointer far from every row.
void on_main_menu(test::HeadlessGame& h) {
  // An empty stack is the main menu. Ending the input after the move matters for the selection
  // tests: a pointer that moved in the current frame can take the selection, and this move must
  // not count.
  h.setup().stack({});
  h.move_to({5, 350});
  event_handler_impl::end_frame_input(h->input);
}

// ---------------------------------------------------------------------------
// Rows, headings and prompts

TEST(ListMenus, RowsFollowTheGameState) {
  test::HeadlessGame h;
  // One game serves all the cases in turn, so each sets the state its own rows depend on, and what
  // it sets stays for those after it.
  struct Case {
    const char* what;
    ListMenu id;
    std::function<void(Game&)> set;
    std::vector<Kind> rows;
  };
  const std::vector<Case> cases = {
      {"fresh main menu", ListMenu::Main, [](Game& g) { g.level.loaded = false; },
       {Kind::NewGame, Kind::Options, Kind::Quit}},
      {"main menu with a saved run", ListMenu::Main, [](Game& g) { g.level.loaded = true; },
       {Kind::Continue, Kind::NewGame, Kind::Options, Kind::Quit}},
      {"end options after a defeat", ListMenu::EndOptions, [](Game& g) { g.level.lives = 0; },
       {Kind::FullMapScreenshot, Kind::RestartRun, Kind::Replay, Kind::MainMenuAfterDefeat}},
      {"end options after a victory", ListMenu::EndOptions, [](Game& g) { g.level.lives = 3; },
       {Kind::FullMapScreenshot, Kind::EndlessMode, Kind::MainMenuAfterVictory}},
      {"options from the main menu offer the credits", ListMenu::Options,
       [](Game& g) { g.menu_stack = {MenuState::Options}; },
       {Kind::Controls, Kind::AudioPage, Kind::VideoPage, Kind::LanguagePage, Kind::ScreenShake, Kind::TumkinWarning,
        Kind::Tutorial, Kind::ScrollBackground, Kind::DamageNumbers, Kind::EdgeScrolling, Kind::Credits}},
      {"options during a run do not", ListMenu::Options,
       [](Game& g) { g.menu_stack = {MenuState::Game, MenuState::PauseMenu, MenuState::Options}; },
       {Kind::Controls, Kind::AudioPage, Kind::VideoPage, Kind::LanguagePage, Kind::ScreenShake, Kind::TumkinWarning,
        Kind::Tutorial, Kind::ScrollBackground, Kind::DamageNumbers, Kind::EdgeScrolling}},
      {"pause", ListMenu::Pause, [](Game&) {},
       {Kind::Resume, Kind::FullMapScreenshot, Kind::Restart, Kind::Options, Kind::SaveAndQuit}},
      {"video", ListMenu::Video, [](Game&) {},
       {Kind::Fullscreen, Kind::Vsync, Kind::Crt, Kind::FpsCap, Kind::Res640x360, Kind::Res1280x720,
        Kind::Res1920x1080, Kind::Res2560x1440}},
      {"daily run", ListMenu::DailyRun, [](Game&) {}, {Kind::Friends, Kind::Start}},
      {"unlock screen", ListMenu::Unlock, [](Game&) {}, {Kind::Next}},
  };
  for (const Case& c : cases) {
    // The rows are built straight from the state without drawing, and their order is compared as
    // well as their presence, because the selection is an index into this list.
    c.set(h.game());
    EXPECT_EQ(kinds(list_menu::build_items(c.id, h.game())), c.rows) << c.what;
  }
}

TEST(ListMenus, HeadingsAndPrompts) {
  test::HeadlessGame h;
  const Locale& en = h->locale;
  using Stack = std::vector<MenuState>;
  // The same question can be reached from two menus, and its heading depends on what lies beneath
  // it in the stack: over the pause menu it says "Paused", over the end-of-run options it has
  // none.
  const Stack paused{MenuState::Game, MenuState::PauseMenu, MenuState::ConfirmRestart};
  const Stack after_run{MenuState::Game, MenuState::EndOptions, MenuState::ConfirmRestart};
  EXPECT_EQ(list_menu::heading_text(ListMenu::ConfirmRestart, en, paused), "Paused");
  EXPECT_EQ(list_menu::heading_text(ListMenu::ConfirmRestart, en, after_run), std::nullopt);
  EXPECT_EQ(list_menu::heading_text(ListMenu::Main, en, {}), std::nullopt);
  EXPECT_EQ(list_menu::heading_text(ListMenu::Audio, en, {}), "Audio");

  // Heading at scale 3 centred, the prompt 40 px lower, the first row 20 px under it.
  h.setup().stack(paused);
  h.move_to({5, 350});
  h.texts().clear();
  show(h, ListMenu::ConfirmRestart);
  const ArenaShelf16& atlas = h->render_context.atlas;
  const render_text::CapturedText* heading = h.texts().find("|cA53030FFPaused");
  ASSERT_NE(heading, nullptr);
  EXPECT_FLOAT_EQ(heading->scale, 3.0f);
  // At scale 3 half of the drawn width is one and a half times the measured width, so this is the
  // left edge of a heading centred on x 320.
  EXPECT_FLOAT_EQ(heading->x, 320.0f - 1.5f * render_text::measure_text("|cA53030FFPaused", atlas));
  EXPECT_FLOAT_EQ(heading->y, 60.0f);
  const std::string prompt = "|cA53030FF" + locale::text(en, "Text_Menu_Restart", "prompt");
  const render_text::CapturedText* p = h.texts().find(prompt);
  ASSERT_NE(p, nullptr);
  EXPECT_FLOAT_EQ(p->y, 100.0f);
  const render_text::CapturedText* no = h.texts().find("No");
  ASSERT_NE(no, nullptr);
  EXPECT_FLOAT_EQ(no->y, 120.0f + 4.0f);  // the label sits 4 px into the button
}

// ---------------------------------------------------------------------------
// Selection

TEST(ListMenus, KeysAndWheelMoveTheSharedSelectionWithWrap) {
  struct Case {
    uint64_t from;
    std::function<void(test::HeadlessGame&)> input;
    uint64_t to;
  };
  auto up = [](test::HeadlessGame& h) { h.inject(Action::move_camera1(Direction::Up)); };
  auto down = [](test::HeadlessGame& h) { h.inject(Action::move_camera2(Direction::Down)); };
  // A selection beyond the list is first brought back to the last row and then moved: 7 becomes 3,
  // then up gives 2 and down wraps round to 0. Turning the wheel by a positive amount goes up. Up
  // and down in the same frame cancel out.
  const std::vector<Case> cases = {
      {7, up, 2},  // out of range after a longer list: brought back in
      {7, down, 0},
      {0, up, 3},
      {3, down, 0},
      {2, [](test::HeadlessGame& h) { h.wheel(1.0f); }, 1},
      {2, [](test::HeadlessGame& h) { h.wheel(-1.0f); }, 3},
      {1, [](test::HeadlessGame& h) { h.inject(Action::move_camera1(Direction::Up)); h.inject(Action::move_camera1(Direction::Down)); }, 1},
  };
  for (const Case& c : cases) {
    test::HeadlessGame h;
    on_main_menu(h);
    h->level.loaded = true;  // four rows
    h->menu_selection = c.from;
    c.input(h);
    show(h, ListMenu::Main);
    EXPECT_EQ(h->menu_selection, c.to) << "from " << c.from;
    // The hover's start time must be this frame's time for the row the selection ends on, also in
    // the case where it ends where it began. Using at() makes a missing entry fail the test by an
    // exception, where operator[] would quietly add one.
    EXPECT_EQ(h->menu_hover.at(c.to).since, h.now());  // its shimmer starts
  }
}

TEST(ListMenus, SelectKeyChoosesTheSelectedRow) {
  test::HeadlessGame h;
  on_main_menu(h);
  h->menu_selection = 1;  // Options on a fresh main menu
  // The select action has two versions, each with its own binding. This test uses the second; the
  // quit and language tests use the first.
  h.inject(Action::Kind::Select2);
  show(h, ListMenu::Main);
  EXPECT_EQ(h->menu_stack, (std::vector<MenuState>{MenuState::Options}));
}

TEST(ListMenus, HoverTakesTheSelectionOnlyWhenThePointerMovesOrPresses) {
  test::HeadlessGame h;
  on_main_menu(h);
  // The main menu has no heading, so its rows start at the anchor's y 60 and follow every 20 px.
  // The point is 9 px into the second one.
  const Vec2 second_row{320, 60 + 20 + 9};
  h.move_to(second_row);
  show(h, ListMenu::Main);
  EXPECT_EQ(h->menu_selection, 1u);

  h.inject(Action::move_camera1(Direction::Down));  // the keyboard moves on; the pointer rests
  show(h, ListMenu::Main);
  EXPECT_EQ(h->menu_selection, 2u);
  // A further frame with no input: the pointer still rests on the second row, yet the keyboard's
  // choice of the third has to stand.
  show(h, ListMenu::Main);
  EXPECT_EQ(h->menu_selection, 2u);

  h.press_left();  // a press takes it back (and chooses Options)
  show(h, ListMenu::Main);
  EXPECT_EQ(h->menu_selection, 1u);
  EXPECT_EQ(h->menu_stack, (std::vector<MenuState>{MenuState::Options}));
}

TEST(ListMenus, ShimmerPlaysOncePerEntry) {
  test::HeadlessGame h;
  on_main_menu(h);
  // Each call draws one frame of the menu and gives the cell of the shimmer strip shown in it, or
  // nothing when no shimmer was drawn. Because a call is itself a frame, the number of calls below
  // is part of the test.
  auto shimmer_row = [&]() -> std::optional<int32_t> {
    SpriteList list = show(h, ListMenu::Main);
    const Sprite* s = find_sprite(list, "menu_button_shimmer");
    if (!s) return std::nullopt;
    EXPECT_EQ(s->grid, (IVec2{1, 8}));
    // Over the button, under its label.
    EXPECT_LT(s->depth, list_depth);
    EXPECT_GT(s->depth, list_depth - 0.001f);
    return s->cell.y;
  };
  h.move_to({320, 69});
  EXPECT_EQ(shimmer_row(), std::nullopt);  // the hover starts in this frame
  EXPECT_EQ(shimmer_row(), 0);
  // The times agree with 30 frames a second: 0.1 s is frame 3, 0.32 s is frame 9 and 0.36 s is
  // past the end. Cell 1 at frame 3 and cell 7 at frame 9 show that the strip runs two frames
  // behind the count, after holding its first cell.
  h.advance_seconds(0.1);  // frame 3
  EXPECT_EQ(shimmer_row(), 1);
  h.advance_seconds(0.22);  // frame 9, the last
  EXPECT_EQ(shimmer_row(), 7);
  h.advance_seconds(0.04);
  EXPECT_EQ(shimmer_row(), std::nullopt);
  h.advance_seconds(1.0);
  EXPECT_EQ(shimmer_row(), std::nullopt);  // still on the row: no replay
  h.move_to({5, 350});
  // This call is needed for its frame: the menu must see the pointer off the row before a return
  // can count as a new entry. The next call starts the hover again, and the one after it shows the
  // first cell.
  shimmer_row();
  h.move_to({320, 69});
  shimmer_row();
  EXPECT_EQ(shimmer_row(), 0);  // re-entered
}

TEST(ListMenus, LanguageListInPairsInByteOrder) {
  test::HeadlessGame h;
  on_main_menu(h);
  // Given out of order on purpose. The list is sorted by the language codes and not by the names
  // shown.
  h->installed_locales = {{"zho-hans", "Zho"}, {"en", "English"}, {"de", "Deutsch"}};
  EXPECT_EQ(list_menu::collect_entries(h->installed_locales), (std::vector<std::string>{"de", "en", "zho-hans"}));
  h.texts().clear();
  show_two_columns(h, ListMenu::Language, {320, 30});
  const ArenaShelf16& atlas = h->render_context.atlas;
  struct Expected {
    const char* label;
    float centre_x;
    float top;
  };
  // Heading (40) and the extra 10: rows from y 80.
  for (const Expected& e : {Expected{"Deutsch", 210, 80}, {"English", 430, 80}, {"Zho", 210, 100}}) {
    // The columns are centred 110 px to either side of x 320, and rows fill from left to right.
    // The third language therefore starts a new line on the left, 20 px lower.
    const render_text::CapturedText* t = h.texts().find(e.label);
    ASSERT_NE(t, nullptr) << e.label;
    EXPECT_FLOAT_EQ(t->x, e.centre_x - render_text::measure_text(e.label, atlas) / 2) << e.label;
    EXPECT_FLOAT_EQ(t->y, e.top + 4) << e.label;
  }
  h->menu_selection = 0;
  // Left from the first row goes round to the last, index 2, and right comes back to 0. Down is
  // injected together with the right key, so if this list took it the selection would not end at
  // 0.
  h.inject(Action::move_camera1(Direction::Left));
  show_two_columns(h, ListMenu::Language, {320, 30});
  EXPECT_EQ(h->menu_selection, 2u);
  h.inject(Action::move_camera1(Direction::Right));
  h.inject(Action::move_camera1(Direction::Down));  // not a key of this list
  show_two_columns(h, ListMenu::Language, {320, 30});
  EXPECT_EQ(h->menu_selection, 0u);
}

// A language's name too wide for its row is cut, at a character, to the
// widest start that fits with "..." after it; one that fits to the last pixel
// is shown whole. Either way it is drawn inside its row.
TEST(ListMenus, ALanguageNameTooWideForItsRowIsCutToIt) {
  test::HeadlessGame h;
  on_main_menu(h);
  const ArenaShelf16& atlas = h->render_context.atlas;
  const auto width = [&](std::string_view text) { return render_text::measure_text(text, atlas); };
  // n letters "A" measure n (a - 1) + 1.
  const float a = width("A");
  // Solves n (a - 1) + 1 <= room for n, with the cast dropping the fraction. If a letter measured
  // 6 and the room were 101, n would be 20, since 20 * 5 + 1 is exactly 101. One letter more must
  // then be cut, which tests the limit to the pixel.
  const auto widest = static_cast<size_t>((list_menu_item::label_room - 1) / (a - 1));
  std::string two_byte_letters;
  // 0xC3 0xA9 is one letter in UTF-8, so 128 of them make 256 bytes. A cut counted in bytes could
  // split a letter in half.
  for (int i = 0; i < 128; ++i) two_byte_letters += "\xC3\xA9";
  struct Case {
    const char* what;
    std::string name;
    bool cut;
  };
  const Case cases[] = {
      {"a short name", "Deutsch", false},
      {"the widest a row takes", std::string(widest, 'A'), false},
      {"one letter wider", std::string(widest + 1, 'A'), true},
      {"256 bytes", std::string(256, 'W'), true},
      {"256 bytes of two-byte letters", two_byte_letters, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The second language only fills the right column; "aa" sorts first and so takes the left one,
    // centred at x 210.
    h->installed_locales = {{"aa", c.name}, {"bb", "B"}};
    const std::string label = list_menu_item::label(ListMenuItem::language("aa"), h.game());
    if (!c.cut) {
      EXPECT_EQ(label, c.name);
    } else {
      ASSERT_TRUE(label.ends_with("..."));
      const std::string kept = label.substr(0, label.size() - 3);
      ASSERT_TRUE(c.name.starts_with(kept));
      // What is kept must be shorter than the name, which also makes the read of the next byte
      // below stay inside the string.
      ASSERT_LT(kept.size(), c.name.size());
      EXPECT_LE(width(label), list_menu_item::label_room);
      // In UTF-8 the later bytes of a character have the top bits 10. The first byte cut off must
      // not be one of them, or the cut would have gone through a character.
      EXPECT_NE(static_cast<uint8_t>(c.name[kept.size()]) & 0xC0, 0x80) << "cut inside a character";
      // Moves past one whole character after the cut. The name up to there, with the dots, must be
      // too wide; this is what proves that the cut kept as much as it could and did not merely
      // keep something that fits.
      size_t next = kept.size() + 1;
      while (next < c.name.size() && (static_cast<uint8_t>(c.name[next]) & 0xC0) == 0x80) ++next;
      EXPECT_GT(width(c.name.substr(0, next) + "..."), list_menu_item::label_room) << "one more character fits";
    }
    h.texts().clear();
    show_two_columns(h, ListMenu::Language, {320, 30});
    const std::vector<render_text::CapturedText> drawn = h.texts().entries();
    auto row = std::find_if(drawn.begin(), drawn.end(), [&](const auto& t) { return t.text == label; });
    ASSERT_NE(row, drawn.end());
    const test::Box box = test::text_box(*row, atlas);
    // A row is 200 px wide, so the left column's runs from x 110 to x 310.
    EXPECT_GE(box.left, 210 - 100);
    EXPECT_LE(box.right, 210 + 100);
  }
}

// A working folder whose ./locale holds `n` languages: the build's English
// and n - 1 folders holding only their name ("Language 01" …).
test::HeadlessOptions with_languages(size_t n) {
  test::HeadlessOptions options;
  // The harness's own locale folder is switched off, and prepare builds one in its place.
  options.locale = false;
  options.prepare = [n](const fs::path& folder) {
    fs::create_directories(folder / "locale");
    fs::create_directory_symlink(fs::path(TK_RUN_DIR) / "locale" / "en", folder / "locale" / "en");
    // Counting starts at 1 because English is the first of the n. The number is padded to two
    // digits so that sorting by bytes keeps the numeric order, with "l02" before "l10"; "en" sorts
    // ahead of them all.
    for (size_t i = 1; i < n; ++i) {
      const std::string code = fmt::format("l{:02}", i);
      fs::create_directories(folder / "locale" / code);
      test::write_file(folder / "locale" / code / "name.txt", fmt::format("Language {:02}", i));
    }
  };
  return options;
}

// More languages than one page holds (26 rows): each is reached as a player
// would, by the mouse (the page stepper's right arrow, then its row) and by
// the keys (left and right walk the rows from page to page, Select chooses
// the row), and every page's rows and its stepper lie inside the view.
TEST(ListMenus, ThirtyLanguagesAreEachReachable) {
  test::HeadlessGame h(with_languages(30));
  ASSERT_EQ(h->installed_locales.size(), 30u);
  const std::vector<std::string> codes = list_menu::collect_entries(h->installed_locales);
  const ArenaShelf16& atlas = h->render_context.atlas;
  const auto open_language_menu = [&] {
    h.setup().stack({MenuState::MainMenu, MenuState::Options, MenuState::Locale});
    h->menu_selection = 0;
    h.move_to({5, 350});
    h.frame();
  };
  const auto frame_drawing = [&] {
    h.texts().clear();
    h.frame();
  };
  const auto click = [&](Vec2 at) {
    // The texts are those of the frame that saw the press, joined by those of the release frame
    // after it. A test that wants to read the page reached by the click therefore draws a fresh
    // frame first.
    h.click_at(at);
    frame_drawing();
    h.release_left();
    h.frame();
  };
  // The arrow is 91 px right of the centre. A full page has 24 rows in two columns, which is 12
  // lines of 20 px from y 80, so the stepper's line begins at y 320 and is hit 9 px lower.
  const Vec2 right_arrow{320 + 91, 80 + 20 * 12 + 9};
  open_language_menu();
  frame_drawing();
  EXPECT_TRUE(h.texts().drew("Page 1/2"));
  for (size_t j = 0; j < codes.size(); ++j) {
    SCOPED_TRACE(codes[j]);
    const std::string name = h->installed_locales.at(codes[j]);
    // By the mouse.
    open_language_menu();
    frame_drawing();
    // The number of tries is limited, so a language that appears on no page ends in the failed
    // find below and not in an endless loop.
    for (int step = 0; step < 3 && !h.texts().drew(name); ++step) {
      // The page stepper.
      ASSERT_TRUE(std::any_of(h.sprites().begin(), h.sprites().end(),
                              [](const Sprite& s) { return s.name.view().starts_with("menu_button_slider"); }));
      click(right_arrow);
      frame_drawing();
    }
    const render_text::CapturedText* row = h.texts().find(name);
    ASSERT_NE(row, nullptr);
    for (const Sprite& s : h.sprites()) {
      if (s.name.view().starts_with("menu_button")) {
        EXPECT_TRUE(test::inside_view(test::sprite_box(s, atlas))) << s.name.view();
      }
    }
    // The point is worked out before click clears the captured texts; row points into them and
    // must not be used afterwards.
    click({row->x + 2, row->y + 2});
    EXPECT_EQ(h->settings.locale, codes[j]);
    EXPECT_EQ(h->menu_stack, (std::vector<MenuState>{MenuState::MainMenu, MenuState::Options}));
    // By the keys: right from the first row, or left round from it.
    open_language_menu();
    // Takes the shorter way round the 30 rows. Index 15 is reached by 15 steps to the right, index
    // 16 by 14 to the left, and index 29 by a single step left that wraps from the first row. Both
    // directions thus cross from one page to the other.
    const bool leftwards = j > codes.size() / 2;
    const size_t steps = leftwards ? codes.size() - j : j;
    for (size_t k = 0; k < steps; ++k) {
      h.inject(leftwards ? Action::move_camera1(Direction::Left) : Action::move_camera1(Direction::Right));
      h.frame();
    }
    frame_drawing();
    ASSERT_TRUE(h.texts().drew(name));  // the selected row's page shows
    h.inject(Action::Kind::Select1);
    h.frame();
    EXPECT_EQ(h->settings.locale, codes[j]);
    EXPECT_EQ(h->menu_stack, (std::vector<MenuState>{MenuState::MainMenu, MenuState::Options}));
  }
}

// Three pages of languages: each arrow of the page stepper, from the first
// page and from the last, shows the neighbouring page (round from the last to
// the first and back) with its first row selected.
TEST(ListMenus, ThePageStepperStepsBothWaysRoundThreePages) {
  // 50 languages make pages of 24, 24 and 2, so the last page is short and begins at row 48.
  test::HeadlessGame h(with_languages(50));
  const Vec2 left_arrow{320 - 91, 80 + 20 * 12 + 9};
  const Vec2 right_arrow{320 + 91, 80 + 20 * 12 + 9};
  struct Case {
    const char* what;
    uint64_t selected;  // a row of the page shown first
    Vec2 arrow;
    const char* page;   // the page shown after the click
    uint64_t selection;
  };
  // The starting selections include the last row of a page, 23 and 49. From there, too, the step
  // lands on the first row of the neighbouring page and not at the same place within it.
  const Case cases[] = {
      {"first page, left", 0, left_arrow, "Page 3/3", 48},
      {"first page, right", 23, right_arrow, "Page 2/3", 24},
      {"last page, left", 48, left_arrow, "Page 2/3", 24},
      {"last page, right", 49, right_arrow, "Page 1/3", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    h.setup().stack({MenuState::MainMenu, MenuState::Options, MenuState::Locale});
    h->menu_selection = c.selected;
    h.move_to({5, 350});
    h.frame();
    h.click_at(c.arrow);
    h.frame();
    h.release_left();
    h.texts().clear();
    h.frame();
    EXPECT_TRUE(h.texts().drew(c.page));
    EXPECT_EQ(h->menu_selection, c.selection);
  }
}

// Which rows a page of the two-column list shows: up to 26 on one page, past
// that pages of 24 with the page the selection is on.
TEST(ListMenus, TwoColumnPagesHoldTheSelection) {
  struct Case {
    size_t n;
    uint64_t selection;
    list_menu::Page page;
  };
  // The fields are the first row, the number of rows, the page and the number of pages. Going from
  // 26 to 27 rows splits the list into 24 and 3. Selection 27 of 27 rows is out of range and falls
  // back to the first page. For 10000 rows, 9999 / 24 is 416, whose first row is 9984, leaving 16
  // rows.
  for (const Case& c : {Case{3, 0, {0, 3, 0, 1}}, {26, 25, {0, 26, 0, 1}}, {27, 0, {0, 24, 0, 2}},
                        {27, 24, {24, 3, 1, 2}}, {27, 26, {24, 3, 1, 2}}, {27, 27, {0, 24, 0, 2}},
                        {10'000, 9'999, {9'984, 16, 416, 417}}, {10'000, 7, {0, 24, 0, 417}}}) {
    SCOPED_TRACE(testing::Message() << c.n << " rows, selection " << c.selection);
    const list_menu::Page p = list_menu::two_column_page(c.n, c.selection);
    EXPECT_EQ(p.first, c.page.first);
    EXPECT_EQ(p.count, c.page.count);
    EXPECT_EQ(p.page, c.page.page);
    EXPECT_EQ(p.pages, c.page.pages);
  }
}

// ---------------------------------------------------------------------------
// Stepper rows

// The audio page's rows: master at y 100 (heading 40 px above), centre x 320.
constexpr float master_top = 100.0f;

TEST(StepperRows, FillShowsTheValueWithinItsRange) {
  test::HeadlessGame h;
  on_main_menu(h);
  h->settings.vol_master = 100;
  // The list is kept in a variable because the sprite found below points into it.
  const SpriteList audio = show(h, ListMenu::Audio);
  const Sprite* fill = find_sprite(audio, "pixel");
  ASSERT_NE(fill, nullptr);
  // The track is 160 px long and starts at x 240, so 100 percent fills it to x 400. The fill's
  // depth is larger than the buttons', which puts it behind them.
  EXPECT_FLOAT_EQ(fill->size.x, 160.0f);
  EXPECT_EQ(fill->position, (Vec2{240.0f, master_top + 1.0f}));
  EXPECT_FLOAT_EQ(fill->depth, list_depth + 0.01f);

  h->settings.fps_cap = 30;
  const SpriteList lowest = show(h, ListMenu::Video);
  fill = find_sprite(lowest, "pixel");
  ASSERT_NE(fill, nullptr);
  // At the lowest value the fill is still drawn, with no width. The frame cap runs from 30 to 600,
  // so the width is measured from 30: 315 is (315 - 30) / 570, exactly half, which gives 80 px.
  EXPECT_FLOAT_EQ(fill->size.x, 0.0f);
  h->settings.fps_cap = 315;
  const SpriteList middle = show(h, ListMenu::Video);
  fill = find_sprite(middle, "pixel");
  ASSERT_NE(fill, nullptr);
  EXPECT_FLOAT_EQ(fill->size.x, 80.0f);
}

TEST(StepperRows, ArrowsClickAndTheSelectedRowTakesLeftAndRight) {
  test::HeadlessGame h;
  on_main_menu(h);
  h->settings.vol_sfx = 50;
  // The second row begins 20 px below the master row, and the point is on its right arrow. The
  // click also selects this row, and that is what lets the left key below act on it after the
  // pointer has gone.
  h.click_at({320 + 91, master_top + 20 + 9});
  show(h, ListMenu::Audio);
  h.release_left();
  EXPECT_EQ(h->settings.vol_sfx, 51);
  EXPECT_EQ(h->menu_selection, 1u);
  EXPECT_EQ(settings_on_disk(h).vol_sfx, 51);
  h.move_to({5, 350});
  h.inject(Action::move_camera1(Direction::Left));
  show(h, ListMenu::Audio);
  EXPECT_EQ(h->settings.vol_sfx, 50);
  EXPECT_EQ(h->settings.vol_master, 75);  // only the selected row takes the key
}

TEST(StepperRows, HeldArrowRepeatsFasterAndStopsAtTheEnd) {
  test::HeadlessGame h;
  on_main_menu(h);
  h->settings.vol_master = 50;
  h.click_at({320 + 91, master_top + 9});
  show(h, ListMenu::Audio);
  ASSERT_EQ(h->settings.vol_master, 51);  // the click itself
  // Each step: the time to wait, then the value after it.
  struct Step {
    double wait;
    int32_t value;
  };
  // Steps come after 0.3, 0.24 and 0.192 s, each wait counted from the frame that made the last
  // step. After the step at 0.31 s another 0.23 s is too short and 0.25 s is enough; then 0.19 s
  // is too short and 0.193 s is enough.
  for (const Step& s : {Step{0.29, 51}, {0.02, 52}, {0.23, 52}, {0.02, 53}, {0.19, 53}, {0.003, 54}}) {
    h.advance_seconds(s.wait);
    show(h, ListMenu::Audio);
    EXPECT_EQ(h->settings.vol_master, s.value) << "after " << s.wait;
  }
  EXPECT_EQ(h->slider_repeats, 3);
  EXPECT_EQ(h.sound_count("event:/Events/DragObject"), 3u);

  h.release_left();
  show(h, ListMenu::Audio);
  EXPECT_EQ(h->slider_repeats, 0);
  h.press_left();  // the next hold waits 0.3 s again
  show(h, ListMenu::Audio);
  EXPECT_EQ(h->settings.vol_master, 55);
  // After three repeats the wait had fallen to about 0.154 s, so a rhythm that was not reset would
  // have stepped within this quarter of a second.
  h.advance_seconds(0.25);
  show(h, ListMenu::Audio);
  EXPECT_EQ(h->settings.vol_master, 55);

  h->settings.vol_master = 100;
  // Each half second is longer than the longest wait, so all five passes are due for a step, and
  // the value must still stop at 100.
  for (int i = 0; i < 5; ++i) {
    h.advance_seconds(0.5);
    show(h, ListMenu::Audio);
  }
  EXPECT_EQ(h->settings.vol_master, 100);
}

TEST(StepperRows, DraggingTheTrackSetsTheValueAndSavesIt) {
  struct Case {
    ListMenu menu;
    float top;
    int32_t Settings::*member;
    float to_x;
    int32_t value;
  };
  // The list starts at y 60, its heading takes 40 px and three rows of 20 px come before this one,
  // which gives y 160.
  const float fps_top = 60 + 40 + 3 * 20;  // the fourth row of the video list
  const std::vector<Case> cases = {
      {ListMenu::Audio, master_top, &Settings::vol_master, 639, 100},
      {ListMenu::Audio, master_top, &Settings::vol_master, 0, 0},
      {ListMenu::Audio, master_top, &Settings::vol_master, 320, 50},
      {ListMenu::Video, fps_top, &Settings::fps_cap, 639, 600},
      {ListMenu::Video, fps_top, &Settings::fps_cap, 1, 30},
  };
  for (const Case& c : cases) {
    test::HeadlessGame h;
    on_main_menu(h);
    h.click_at({241, c.top + 9});  // the track's left end
    show(h, c.menu);
    // The height of 5 is far off the row, since a drag, once begun, follows x alone. Beyond the
    // track's ends at x 240 and x 400 the value stays at its limits; x 320 is the middle and gives
    // 50.
    h.move_to({c.to_x, 5});  // anywhere: the drag follows x
    show(h, c.menu);
    EXPECT_EQ(h->settings.*c.member, c.value) << c.to_x;
    // The file is read while the button is still down: the value is saved during the drag and does
    // not wait for the release.
    EXPECT_EQ(settings_on_disk(h).*c.member, c.value) << c.to_x;
    h.release_left();
    // x 400 is the track's far end. If the drag went on after the release, the cases that end at a
    // low value would jump to the highest.
    h.move_to({400, c.top + 9});
    show(h, c.menu);
    EXPECT_EQ(h->settings.*c.member, c.value) << "released";
  }
}

// ---------------------------------------------------------------------------
// Items

// The Audio row of the options page lies over the Effects track of the audio
// page. The press that opens the page belongs to the options page: held over
// the track, even dragged along it, it changes nothing; a new press does.
TEST(StepperRows, APressCarriedOverFromThePreviousPageDragsNothing) {
  test::HeadlessGame h;
  h.setup().stack({MenuState::Options});
  h->settings.vol_sfx = 75;
  h.move_to({5, 350});
  // Whole frames are used here in place of show, because the press has to open the next page
  // through the game's own menu handling and then be carried into it.
  h.frame();
  h.click_at({260, master_top + 20 + 9});  // the second row: Audio here, Effects there
  h.frame();
  ASSERT_EQ(menu_state::top(h->menu_stack), MenuState::Audio);
  // Dragging to any of these places would set about 12, 37, 87 or 6, none of which is the 75 set
  // above, so one look at the value is enough to notice a drag.
  for (float x : {260.0f, 300.0f, 380.0f, 250.0f}) {
    h.move_to({x, master_top + 20 + 9});
    h.frame();
    EXPECT_EQ(h->settings.vol_sfx, 75) << "held at x " << x;
  }
  h.release_left();
  h.frame();
  h.click_at({380, master_top + 20 + 9});
  h.frame();
  // x 380 is 140 of the track's 160 px, or 87.5 percent, and the fraction is dropped.
  EXPECT_EQ(h->settings.vol_sfx, 87) << "a press made on the page drags";
}

TEST(ListMenuItems, LabelsWithTheirSettings) {
  test::HeadlessGame h;
  Settings& s = h->settings;
  s.enable_tumkin_warning = true;
  s.fullscreen = false;
  s.fps_cap = 144;
  s.vol_ambient = 7;
  h->installed_locales["de"] = "Deutsch";
  const Locale& en = h->locale;
  struct Case {
    ListMenuItem item;
    std::string label;
  };
  // The cases cover the different ways a label is put together: a name followed by a separate on
  // or off word, a text of its own for each state, a name followed by a number, a bare resolution,
  // and a language's own name as installed.
  const std::vector<Case> cases = {
      {Kind::TumkinWarning, locale::text(en, "UI_Text_Options_Menu", "tumkin_warning") + " " +
                                locale::text(en, "UI_Text_On", "text")},
      {Kind::Fullscreen, locale::text(en, "UI_Text_Fullscreen", "off")},
      {Kind::FpsCap, locale::text(en, "UI_Text_FpsCap", "text") + " 144"},
      {Kind::VolAmbient, locale::text(en, "UI_Text_Vol_Ambient", "text") + " 7"},
      {Kind::Res2560x1440, "2560x1440"},
      {ListMenuItem::language("de"), "Deutsch"},
  };
  for (const Case& c : cases) EXPECT_EQ(list_menu_item::label(c.item, h.game()), c.label);
}

TEST(ListMenuItems, TogglesAndResolutionsAreSavedAtOnce) {
  struct Case {
    Kind item;
    std::function<bool(const Settings&)> check;
  };
  // Each check describes the state after one activation from the defaults, so most ask for a flag
  // to be off, while edge scrolling and vsync start off and must come on. Choosing a resolution
  // also leaves fullscreen, which is on at the start.
  const std::vector<Case> cases = {
      {Kind::ScreenShake, [](const Settings& s) { return !s.screen_shake; }},
      {Kind::TumkinWarning, [](const Settings& s) { return !s.enable_tumkin_warning; }},
      {Kind::Tutorial, [](const Settings& s) { return !s.tutorial; }},
      {Kind::ScrollBackground, [](const Settings& s) { return !s.scroll_background; }},
      {Kind::DamageNumbers, [](const Settings& s) { return !s.damage_numbers; }},
      {Kind::EdgeScrolling, [](const Settings& s) { return s.edge_scrolling; }},
      {Kind::Vsync, [](const Settings& s) { return s.vsync; }},
      {Kind::Crt, [](const Settings& s) { return !s.crt; }},
      {Kind::Fullscreen, [](const Settings& s) { return !s.fullscreen; }},
      {Kind::Res1920x1080,
       [](const Settings& s) { return !s.fullscreen && s.resolution == IVec2{1920, 1080}; }},
      {Kind::Res640x360, [](const Settings& s) { return !s.fullscreen && s.resolution == IVec2{640, 360}; }},
  };
  for (const Case& c : cases) {
    test::HeadlessGame h;
    h->settings = Settings::create("en");  // every flag at its default, fullscreen on
    list_menu_item::activate(c.item, h.game());
    // The same check runs on the settings in memory and on those read back from the file, so a
    // change that was applied but not written fails as well.
    EXPECT_TRUE(c.check(h->settings)) << static_cast<int>(c.item);
    EXPECT_TRUE(c.check(settings_on_disk(h))) << static_cast<int>(c.item);
  }
}

TEST(ListMenuItems, StepsClampAndStillSave) {
  test::HeadlessGame h;
  h->settings.vol_music = 0;
  h->settings.fps_cap = 600;
  // A step beyond the limit changes nothing but still goes through the save, so the settings file
  // has to exist afterwards. The later step from 600 to 599 shows that the written value follows
  // as well.
  list_menu_item::decrement(Kind::VolMusic, h.game());
  EXPECT_EQ(h->settings.vol_music, 0);
  EXPECT_TRUE(fs::exists(h.folder() / "settings.json"));
  list_menu_item::increment(Kind::FpsCap, h.game());
  EXPECT_EQ(h->settings.fps_cap, 600);
  list_menu_item::decrement(Kind::FpsCap, h.game());
  EXPECT_EQ(settings_on_disk(h).fps_cap, 599);
  list_menu_item::increment(Kind::Resume, h.game());  // a button row has no steps
  EXPECT_EQ(h->menu_stack, (std::vector<MenuState>{MenuState::Game}));
}

TEST(ListMenuItems, SettingsThatCannotBeSavedAreLoggedAndStillApplied) {
  test::HeadlessGame h;
  fs::remove(h.folder() / "settings.json");
  fs::create_directory(h.folder() / "settings.json");  // the file cannot be replaced
  const bool before = h->settings.vsync;
  // The capture starts after the file has been blocked, right before the change under test. Both
  // messages are expected, because a failed save must not keep the new settings from being
  // applied.
  log::LogCapture capture;
  list_menu_item::activate(Kind::Vsync, h.game());
  EXPECT_EQ(h->settings.vsync, !before);
  EXPECT_TRUE(capture.contains("Error saving settings"));
  EXPECT_TRUE(capture.contains("Applying settings"));
}

TEST(ListMenuItems, QuitLeavesThroughTheHookWritingNothing) {
  test::HeadlessGame h;
  int quits = 0;
  // The hook is replaced by a counter, so quitting can be observed while the game object lives on
  // and its folder can be compared afterwards.
  h->config.request_quit = [&] { ++quits; };
  h->level.loaded = true;
  auto listing = [&] {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(h.folder())) {
      // Names and sizes together show whether a file was added, removed or changed in length. Only
      // regular files are asked for a size, as a directory has no portable one, and the names are
      // sorted because a directory is listed in no fixed order.
      names.push_back(e.path().filename().string() + " " + std::to_string(fs::is_regular_file(e) ? fs::file_size(e) : 0));
    }
    std::sort(names.begin(), names.end());
    return names;
  };
  const std::vector<std::string> before = listing();
  on_main_menu(h);
  // A loaded run gives the main menu four rows, so Quit is at index 3.
  h->menu_selection = 3;
  h.inject(Action::Kind::Select1);
  show(h, ListMenu::Main);
  EXPECT_EQ(quits, 1);
  EXPECT_EQ(listing(), before);
  EXPECT_FALSE(fs::exists(h.folder() / "level.dat"));
}

TEST(ListMenuItems, ConfirmationsAndTheirAnswers) {
  test::HeadlessGame h;
  using Stack = std::vector<MenuState>;
  h.setup().stack({MenuState::Game, MenuState::PauseMenu});
  // The index of the last pause row. The confirmation has fewer rows, so opening it has to start
  // the selection at 0 again.
  h->menu_selection = 4;
  list_menu_item::activate(Kind::Restart, h.game());
  EXPECT_EQ(h->menu_stack, (Stack{MenuState::Game, MenuState::PauseMenu, MenuState::ConfirmRestart}));
  EXPECT_EQ(h->menu_selection, 0u);
  list_menu_item::activate(Kind::RestartNo, h.game());
  EXPECT_EQ(h->menu_stack, (Stack{MenuState::Game, MenuState::PauseMenu}));

  h->level.run_type = RunRandom{1234};
  // The restart uses the same kind of run with the same seed, 1234, and is left pending while the
  // screen fades out.
  list_menu_item::activate(Kind::RestartYes, h.game());
  EXPECT_EQ(h->pending_run, RunType(RunRandom{1234}));
  EXPECT_EQ(h->fade.state, FadeState::FadingOut);

  // The fade and the loaded flag are reset, so that the checks below see what this answer did and
  // not what the restart left behind.
  h->fade = {};
  h->level.loaded = false;
  list_menu_item::activate(Kind::SaveExitYes, h.game());
  EXPECT_TRUE(h->level.loaded);
  EXPECT_TRUE(fs::exists(h.folder() / "level.dat"));
  EXPECT_EQ(h->fade.state, FadeState::FadingOut);
}

// These two replace the function that writes the save. Returning a text reports a failure, and the
// reason shown to the player has to be drawn from that text.
std::optional<std::string> disk_full(const fs::path&, std::span<const uint8_t>) {
  return "No space left on device (os error 28)";
}
std::optional<std::string> read_only_folder(const fs::path&, std::span<const uint8_t>) {
  return "Permission denied (os error 13)";
}

// Save and quit leaves only once the run is on disk. A save that is refused or
// cannot be written keeps the run open in the pause menu, which says why, and
// the last good "level.dat" as it was; once the disk takes it, it leaves.
TEST(ListMenuItems, SaveAndQuitWhoseSaveFailsKeepsTheRunOpenSayingWhy) {
  using Stack = std::vector<MenuState>;
  struct Case {
    const char* what;
    bool threaded;  // the save is written on the writer's thread, as in the game
    SaveWriter::WriteFn write;
    std::function<void(Level&)> unstorable;
    const char* shown;
  };
  const Case cases[] = {
      {"a full disk", false, disk_full, {}, "Run not saved: the disk is full"},
      {"a read-only folder, on the writer's thread", true, read_only_folder, {},
       "Run not saved: the folder is read-only"},
      {"a run its reader would refuse", false, nullptr,
       [](Level& l) {
         // The relics are added after the last good save, so the run can no longer be stored
         // although nothing is wrong with the disk.
         for (uint32_t i = 0; i < 65; ++i) l.relics.push_back(static_cast<Relic>(i));
       },
       "Run not saved: too large to store"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    test::HeadlessOptions options;
    options.threaded_save_writer = c.threaded;
    test::HeadlessGame h(options);
    h.setup().stack({MenuState::Game, MenuState::PauseMenu}).day(5);
    h->level.save(level::file_name);  // the last good save
    const std::string before = test::read_file(h.folder() / level::file_name);
    // Cleared beforehand so that the check after the failure means something: the flag tells the
    // main menu that there is a run to continue, and a failed save must not set it.
    h->level.loaded = false;
    // Makes the run differ from the saved one. The file staying the same after the failure, and
    // changing after the later success, can both be seen through this difference.
    h->level.gold += 7;  // what the failed save would have kept
    if (c.unstorable) c.unstorable(h->level);
    h->saves.set_file_writer_for_tests(c.write);

    list_menu_item::activate(Kind::SaveAndQuit, h.game());
    log::LogCapture capture;
    list_menu_item::activate(Kind::SaveExitYes, h.game());
    // The confirmation is gone and the pause menu is on top again, with no fade begun, so the
    // player can carry on or try once more.
    EXPECT_EQ(h->menu_stack, (Stack{MenuState::Game, MenuState::PauseMenu}));
    EXPECT_EQ(h->fade.state, FadeState::None);
    EXPECT_FALSE(h->level.loaded) << "the run is not one the main menu can continue";
    EXPECT_TRUE(capture.contains("Error saving level: "));
    EXPECT_EQ(test::read_file(h.folder() / level::file_name), before);

    h.texts().clear();
    h.frame();
    EXPECT_TRUE(h.texts().drew(std::string("|cA53030FF") + c.shown));
    EXPECT_TRUE(h.texts().drew(locale::text(h->locale, "Text_Menu_SaveAndQuit", "text"))) << "the pause menu is up";

    // A run that cannot be stored would fail with a working disk too, so only the write failures
    // go on to the second attempt. Passing nullptr there brings back the normal writing.
    if (c.unstorable) continue;
    h->saves.set_file_writer_for_tests(nullptr);
    list_menu_item::activate(Kind::SaveAndQuit, h.game());
    list_menu_item::activate(Kind::SaveExitYes, h.game());
    EXPECT_EQ(h->fade.state, FadeState::FadingOut);
    EXPECT_NE(test::read_file(h.folder() / level::file_name), before);
  }
}

// A Save and quit whose save fails says why under the pause menu's rows,
// clear of every row and text, for as long as the menu stays open (long after
// a warning would have gone). Answering Yes again replaces the reason or, once
// the save succeeds, leaves as ever; leaving the menu ends it.
TEST(ListMenuItems, AFailedSaveAndQuitSaysWhyInThePauseMenuUntilItCloses) {
  using Stack = std::vector<MenuState>;
  test::HeadlessGame h;
  h->settings.vsync = true;
  h.setup().stack({MenuState::Game, MenuState::PauseMenu}).phase(GameState::Build).tutorial(false);
  h.move_to({5, 350});
  const ArenaShelf16& atlas = h->render_context.atlas;
  // Goes the same way as the player: Save and quit puts the question on the stack, and Yes answers
  // it. Passing nullptr makes the save succeed.
  const auto answer_yes = [&](SaveWriter::WriteFn write) {
    h->saves.set_file_writer_for_tests(write);
    list_menu_item::activate(Kind::SaveAndQuit, h.game());
    list_menu_item::activate(Kind::SaveExitYes, h.game());
  };
  // Gathers copies, so they stay usable after the next frame clears the captured texts. Searching
  // for the shared middle part finds the reason whatever its cause, and would also find a second
  // one drawn by mistake.
  const auto drawn_reasons = [&] {
    std::vector<render_text::CapturedText> reasons;
    for (const auto& t : h.texts().entries()) {
      if (t.text.find(" not saved: ") != std::string::npos) reasons.push_back(t);
    }
    return reasons;
  };
  const auto draw_frame = [&] {
    h.texts().clear();
    h.frame();
  };

  answer_yes(read_only_folder);
  ASSERT_EQ(h->menu_stack, (Stack{MenuState::Game, MenuState::PauseMenu}));
  draw_frame();
  // One second past the time a warning for a failed save is shown. What is still drawn after that
  // has to be the menu's own text, and there must be exactly one.
  h.advance_seconds(warning::save_failed_seconds + 1);
  draw_frame();
  std::vector<render_text::CapturedText> reasons = drawn_reasons();
  ASSERT_EQ(reasons.size(), 1u);
  EXPECT_EQ(reasons[0].text, "|cA53030FFRun not saved: the folder is read-only");
  const test::Box reason = test::text_box(reasons[0], atlas);
  EXPECT_TRUE(test::inside_view(reason));
  size_t rows = 0;
  // The rows are counted as they are compared, because the overlap checks would pass without
  // testing anything if no button had been drawn.
  for (const Sprite& s : h.sprites()) {
    if (!s.name.view().starts_with("menu_button")) continue;
    ++rows;
    EXPECT_FALSE(test::overlap(reason, test::sprite_box(s, atlas))) << s.name.view();
  }
  EXPECT_EQ(rows, 5u) << "the pause menu's rows";
  const std::vector<render_text::CapturedText> drawn = h.texts().entries();
  for (const render_text::CapturedText& t : drawn) {
    // The reason is left out of the comparison, as it would overlap itself.
    if (t.text != reasons[0].text) {
      EXPECT_FALSE(test::overlap(reason, test::text_box(t, atlas))) << t.text;
    }
  }

  answer_yes(disk_full);
  draw_frame();
  reasons = drawn_reasons();
  ASSERT_EQ(reasons.size(), 1u);
  EXPECT_EQ(reasons[0].text, "|cA53030FFRun not saved: the disk is full");

  h.inject(Action(Action::Kind::Cancel));
  draw_frame();
  ASSERT_EQ(h->menu_stack, (Stack{MenuState::Game}));
  // The menu is put back directly after Cancel closed it. The old reason must not return with it,
  // so it has to have been dropped on closing and not merely hidden.
  h->menu_stack.push_back(MenuState::PauseMenu);
  draw_frame();
  EXPECT_TRUE(h.texts().drew(locale::text(h->locale, "Text_Menu_SaveAndQuit", "text"))) << "the pause menu is up";
  EXPECT_TRUE(drawn_reasons().empty()) << "closing the menu ended the reason";

  // A failure is followed at once by a success, so there is a reason in place for the successful
  // save to remove.
  answer_yes(read_only_folder);
  answer_yes(nullptr);
  EXPECT_EQ(h->fade.state, FadeState::FadingOut);
  draw_frame();
  EXPECT_TRUE(drawn_reasons().empty()) << "the save that succeeded ended the reason";
}

TEST(ListMenuItems, DailySaveAndQuitSubmitsBeforeTheAnswer) {
  test::HeadlessGame h;
  h.setup().stack({MenuState::Game, MenuState::PauseMenu}).day(9);
  h->level.run_type = RunDaily{std::chrono::year_month_day{std::chrono::year{2025}, std::chrono::month{5},
                                                           std::chrono::day{6}}};
  log::LogCapture capture;
  list_menu_item::activate(Kind::SaveAndQuit, h.game());
  list_menu_item::activate(Kind::SaveExitNo, h.game());
  // On day 9 eight days have been survived, so 8 is submitted. It is sent when Save and quit is
  // chosen, so answering No does not take it back, and No writes no save file either.
  EXPECT_TRUE(capture.contains("setting leaderboard Daily Run 2025-05-06 to 8"));
  EXPECT_EQ(h->menu_stack, (std::vector<MenuState>{MenuState::Game, MenuState::PauseMenu}));
  EXPECT_FALSE(fs::exists(h.folder() / "level.dat"));

  // A cheated daily run submits nothing.
  h->level.flags |= level_flag::cheated;
  // A second capture, begun after the first submission, so that the earlier message cannot be
  // mistaken for a new one.
  log::LogCapture quiet;
  list_menu_item::activate(Kind::SaveAndQuit, h.game());
  EXPECT_FALSE(quiet.contains("setting leaderboard"));
}

TEST(ListMenuItems, NextShowsUnlocksOnlyForACountedRun) {
  using Stack = std::vector<MenuState>;
  // The unlock screen waits beneath the victory screen. Next takes the victory screen away and, if
  // there is nothing to show, the unlock screen with it, which leaves the end-of-run options on
  // top.
  const Stack end_screens{MenuState::Game, MenuState::EndOptions, MenuState::UnlockScreen, MenuState::VictoryScreen};
  struct Case {
    const char* what;
    bool unlocked_something;
    bool cheated;     // the level was played with cheats
    bool cheat_mode;  // cheat mode is on as the run ends
    Stack after;
    bool shows_unlocks;
  };
  const std::vector<Case> cases = {
      {"nothing unlocked", false, false, false, {MenuState::Game, MenuState::EndOptions}, false},
      {"something unlocked", true, false, false,
       {MenuState::Game, MenuState::EndOptions, MenuState::UnlockScreen}, true},
      {"cheated run", true, true, false, {MenuState::Game, MenuState::EndOptions}, false},
      {"cheat mode on", true, false, true, {MenuState::Game, MenuState::EndOptions}, false},
  };
  for (const Case& c : cases) {
    test::HeadlessGame h;
    h.setup().stack(end_screens);
    // Unlocks are found by comparing the progress with this snapshot. Both start equal, and
    // raising a day count afterwards is what creates something new.
    h->level.progress_snapshot = h->progress;
    if (c.unlocked_something) h->progress.raise_day(17, Biome::Forest, Guild::Rogues);
    if (c.cheated) h->level.flags |= level_flag::cheated;
    h->cheats = c.cheat_mode;
    // The entry from an earlier run must be cleared even when nothing is shown, so in those cases
    // an empty list is expected.
    h->newly_unlocked = {Unlockable{}};  // left by an earlier run
    list_menu_item::activate(Kind::Next, h.game());
    EXPECT_EQ(h->menu_stack, c.after) << c.what;
    EXPECT_EQ(!h->newly_unlocked.empty(), c.shows_unlocks) << c.what;
    // For a counted run the snapshot catches up with the progress, so the same unlocks are not
    // announced a second time. The cases with cheats are left out of this check.
    if (!c.cheated && !c.cheat_mode) {
      EXPECT_EQ(h->level.progress_snapshot, h->progress) << c.what;
    }
  }
}

TEST(ListMenuItems, EndOfRunChoices) {
  test::HeadlessGame h;
  h.setup().stack({MenuState::Game, MenuState::EndOptions});
  h->level.biome = Biome::Caves;
  h->level.guild = Guild::Rogues;
  // Endless mode goes on with the level in play: the options screen is taken off, leaving the game
  // on top, and the chosen map follows the level's own biome.
  list_menu_item::activate(Kind::EndlessMode, h.game());
  EXPECT_EQ(h->menu_stack, (std::vector<MenuState>{MenuState::Game}));
  EXPECT_EQ(h->chosen_map, Biome::Caves);
  EXPECT_EQ(h.sound_count("event:/Loops/SwampMusic"), 1u);
  EXPECT_EQ(h.sound_count("event:/Loops/CaveAmbience"), 0u);

  // Starting from false separates the two ways back to the main menu: after a defeat there must be
  // no run to continue, after a victory the run stays available.
  h->level.loaded = false;
  list_menu_item::activate(Kind::MainMenuAfterDefeat, h.game());
  EXPECT_FALSE(h->level.loaded);
  list_menu_item::activate(Kind::MainMenuAfterVictory, h.game());
  EXPECT_TRUE(h->level.loaded);
  EXPECT_EQ(h->fade.state, FadeState::FadingOut);
}

TEST(ListMenuItems, ContinueEntersTheSavedRunWithTheTutorialDone) {
  test::HeadlessGame h;
  // The tutorial is switched on and the stack is empty, as for a player at the main menu.
  // Continuing must mark all stages as done, so that a run already under way does not start
  // teaching again.
  h.setup().stack({}).tutorial(true);
  h->level.loaded = true;
  h->level.biome = Biome::Desert;
  h->level.guild = Guild::Rogues;
  list_menu_item::activate(Kind::Continue, h.game());
  EXPECT_EQ(h->chosen_map, Biome::Desert);
  EXPECT_EQ(h->tutorial_stages, tutorial::all_stages(true));
  EXPECT_EQ(h->fade.state, FadeState::FadingOut);
  EXPECT_EQ(h.sound_count("event:/Events/FluteMotif"), 1u);
}

TEST(ListMenuItems, FriendsFlipsTheFilterAndAsksAgain) {
  test::HeadlessGame h;
  h->daily_date = std::chrono::year_month_day{std::chrono::year{2025}, std::chrono::month{4}, std::chrono::day{4}};
  // The page is set to something other than the first to show that changing the filter leaves it
  // alone, while the new request still asks for the scores from 1 to 11.
  h->leaderboard_page = 2;
  log::LogCapture capture;
  list_menu_item::activate(Kind::Friends, h.game());
  EXPECT_TRUE(h->leaderboard_friends);
  EXPECT_EQ(h->leaderboard_page, 2u);
  EXPECT_TRUE(capture.contains("requesting scores for Daily Run 2025-04-04 from 1 to 11"));
}

TEST(ListMenuItems, PagesOpenOnTop) {
  struct Case {
    Kind item;
    MenuState::Kind opens;
  };
  // Each item adds its page above the one already open, so going back returns to where the player
  // was. The stack below stays the same for all of them, even for the items that belong to the
  // main menu.
  for (const Case& c : {Case{Kind::Options, MenuState::Options}, {Kind::Controls, MenuState::Hotkeys},
                        {Kind::AudioPage, MenuState::Audio}, {Kind::VideoPage, MenuState::Video},
                        {Kind::LanguagePage, MenuState::Locale}, {Kind::NewGame, MenuState::ModeSelect},
                        {Kind::Credits, MenuState::Credits}}) {
    test::HeadlessGame h;
    h.setup().stack({MenuState::Options});
    list_menu_item::activate(c.item, h.game());
    EXPECT_EQ(h->menu_stack, (std::vector<MenuState>{MenuState::Options, MenuState(c.opens)}))
        << static_cast<int>(c.item);
  }
}

}  // namespace
}  // namespace tk
