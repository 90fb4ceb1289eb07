// The options, audio and key-binding pages: Back and Reset All, and the
// key-binding rows with their Clear, Rebind and Reset buttons, each change
// read back from the file it is saved to.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/event_handler_impl.h"
#include "render/render_text.h"
#include "support/headless_game.h"
#include "support/temp_dir.h"
#include "ui/menu/settings_pages.h"

namespace tk {
namespace {

using K = Action::Kind;

// Row r of the key-binding page: its top, and a point inside it by the buttons.
float row_top(int r) { return 60.0f + 16.0f * static_cast<float>(r); }
constexpr float clear_x = 412, rebind_x = 496, reset_x = 580;

void show_hotkeys(test::HeadlessGame& h) {
  SpriteList list;
  menu_state::show_hotkeys(h.game(), list);
  event_handler_impl::end_frame_input(h->input);
}

void show_options(test::HeadlessGame& h) {
  SpriteList list;
  menu_state::show_options(h.game(), list);
  event_handler_impl::end_frame_input(h->input);
}

// A click on a small button whose top centre is (x, top): press, one page
// frame, release.
void click(test::HeadlessGame& h, float x, float top, void (*page)(test::HeadlessGame&)) {
  h.click_at({x, top + 9});
  page(h);
  h.release_left();
}

Keybinds bindings_on_disk(const test::HeadlessGame& h) {
  Result<Keybinds> read = keybinds::from_text(test::read_file(h.folder() / "controls.json"));
  EXPECT_TRUE(read.has_value());
  return read ? read.value() : Keybinds{};
}

// The key text a row shows, as drawn in the last page frame.
bool drew_key_text(test::HeadlessGame& h, const std::string& text) { return h.texts().drew(text); }

void on_hotkeys(test::HeadlessGame& h) {
  h.setup().stack({MenuState::Options, MenuState::Hotkeys});
  h.move_to({5, 5});
  event_handler_impl::end_frame_input(h->input);
}

TEST(HotkeysPage, ClearRebindResetOnTheHoveredRow) {
  test::HeadlessGame h;
  on_hotkeys(h);
  const Action undo = K::Undo;  // row 6
  const std::string default_text = key::display_text(action::default_key(undo));

  click(h, clear_x, row_top(6), show_hotkeys);
  EXPECT_FALSE(h->keybinds.first_binding(undo)->key.has_value());
  EXPECT_FALSE(bindings_on_disk(h).first_binding(undo)->key.has_value());
  h.move_to({5, 5});  // off the row: the key text in red
  h.texts().clear();
  show_hotkeys(h);
  EXPECT_TRUE(drew_key_text(h, "|cA53030FF???"));

  click(h, reset_x, row_top(6), show_hotkeys);
  EXPECT_EQ(h->keybinds.first_binding(undo)->key, action::default_key(undo));
  EXPECT_EQ(bindings_on_disk(h).first_binding(undo)->key, action::default_key(undo));
  h.texts().clear();
  show_hotkeys(h);  // hovered: plain
  EXPECT_TRUE(drew_key_text(h, default_text));

  click(h, rebind_x, row_top(6), show_hotkeys);
  EXPECT_EQ(h->pending_rebind, undo);
}

TEST(HotkeysPage, OnlyTheFirstBindingOfAnActionBoundTwice) {
  test::HeadlessGame h;
  on_hotkeys(h);
  const Action pause = K::Pause;  // row 9
  const Key f1{InputKey::keyboard(KeyCode::F1), {}};
  const Key f2{InputKey::keyboard(KeyCode::F2), {}};
  h->keybinds.set_first_key(pause, f1);
  h->keybinds.keybinds.push_back(Binding{f2, pause});

  h.move_to({100, row_top(9) + 8});
  h.texts().clear();
  show_hotkeys(h);
  EXPECT_TRUE(drew_key_text(h, key::display_text(f1)));
  EXPECT_FALSE(drew_key_text(h, key::display_text(f2)));

  click(h, clear_x, row_top(9), show_hotkeys);
  EXPECT_FALSE(h->keybinds.first_binding(pause)->key.has_value());
  EXPECT_EQ(h->keybinds.keybinds.back().key, f2);

  // Reset All: the first binding of each action back to its default, the
  // second left alone; saved.
  h->keybinds.set_first_key(K::Undo, std::nullopt);
  h.move_to({5, 5});
  click(h, 580, 30, show_hotkeys);
  const Keybinds saved = bindings_on_disk(h);
  for (const Keybinds* b : std::vector<const Keybinds*>{&h->keybinds, &saved}) {
    EXPECT_EQ(b->first_binding(pause)->key, action::default_key(pause));
    EXPECT_EQ(b->first_binding(K::Undo)->key, action::default_key(K::Undo));
    EXPECT_EQ(b->keybinds.back().key, f2);
  }
}

TEST(HotkeysPage, RowsAreHoveredStrictlyInsideTheirBand) {
  struct Case {
    float y;
    bool buttons;
  };
  for (const Case& c : {Case{60.0f, false}, {61.0f, true}, {331.0f, true}, {332.0f, false}}) {
    test::HeadlessGame h;
    on_hotkeys(h);
    h.move_to({100, c.y});
    h.texts().clear();
    show_hotkeys(h);
    EXPECT_EQ(h.texts().drew(locale::text(h->locale, "UI_Text_Clear", "text")), c.buttons) << c.y;
  }
}

TEST(HotkeysPage, WhileWaitingForAKeyOnlyThePromptShows) {
  test::HeadlessGame h;
  on_hotkeys(h);
  h->pending_rebind = Action::move_camera1(Direction::Left);
  h.texts().clear();
  click(h, 60, 30, show_hotkeys);  // Back
  click(h, 580, 30, show_hotkeys);  // Reset All
  EXPECT_EQ(h->menu_stack, (std::vector<MenuState>{MenuState::Options, MenuState::Hotkeys}));
  EXPECT_FALSE(h.texts().drew(locale::text(h->locale, "UI_Text_Back", "text")));
  std::string prompt = "|cA53030FF" + locale::text(h->locale, "UI_Text_Rebind_Prompt", "text");
  locale::replace_all(prompt, "#action#",
                      "|cffffffff" + locale::text(h->locale, "UI_Action_Camera_Left", "title") + "|cA53030FF");
  const render_text::CapturedText* t = h.texts().find(prompt);
  ASSERT_NE(t, nullptr);
  EXPECT_FLOAT_EQ(t->y, 180.0f);

  // The key press ends the wait and the rows come back.
  h.tap_key(KeyCode::J);
  EXPECT_FALSE(h->pending_rebind.has_value());
  h.texts().clear();
  h.move_to({100, row_top(2) + 8});
  show_hotkeys(h);
  EXPECT_TRUE(h.texts().drew("J"));
}

TEST(SettingsPages, BackClosesThePageWithTheFirstRowSelected) {
  test::HeadlessGame h;
  h.setup().stack({MenuState::Options, MenuState::Audio});
  h->menu_selection = 3;
  h.click_at({60, 39});
  SpriteList list;
  menu_state::show_audio(h.game(), list);
  EXPECT_EQ(h->menu_stack, (std::vector<MenuState>{MenuState::Options}));
  EXPECT_EQ(h->menu_selection, 0u);
}

TEST(OptionsPage, ResetAllKeepsTheLanguageAndSaves) {
  test::HeadlessGame h;
  h.setup().stack({MenuState::Options});
  h->settings.locale = "de";
  h->settings.fullscreen = false;
  h->settings.vol_music = 3;
  h->settings.scroll_background = false;
  h.move_to({5, 350});
  click(h, 580, 30, show_options);
  Settings expected = Settings::create("de");
  EXPECT_EQ(h->settings, expected);
  Result<Settings> saved = Settings::parse(test::read_file(h.folder() / "settings.json"));
  ASSERT_TRUE(saved.has_value());
  EXPECT_EQ(saved.value(), expected);
}

}  // namespace
}  // namespace tk
