/*
 * Draws the options, audio and key-binding pages and applies what is clicked on them in the same
 * pass. Options and audio are list menus with a back button, while the key page lays out its own
 * rows. Each change to a binding is written to the saves at once, so leaving the page needs no
 * confirmation. While game.pending_rebind is set, the key page shows only its question and takes
 * no clicks.
 */
#include "ui/menu/settings_pages.h"

#include <array>
#include <optional>
#include <string>

#include "app/game.h"
#include "render/render_text.h"
#include "ui/menu/list_menu.h"
#include "ui/menu/list_menu_item.h"
#include "ui/ui_component.h"
#include "ui/warning.h"
#include "util/locale.h"

namespace tk::menu_state {
namespace {

constexpr float page_depth = -0.95f;
constexpr float hotkeys_depth = -0.97f;

// The bindable actions the key-binding page lists, top to bottom.
constexpr std::array<Action, 17> hotkey_rows = {
    Action::move_camera1(Direction::Up),
    Action::move_camera1(Direction::Down),
    Action::move_camera1(Direction::Left),
    Action::move_camera1(Direction::Right),
    Action::Kind::EndTurn,
    Action::Kind::OpenShop,
    Action::Kind::Undo,
    Action::Kind::IdleTumkin,
    Action::Kind::CenterCamera,
    Action::Kind::Pause,
    Action::Kind::SpeedDown,
    Action::Kind::SpeedUp,
    Action::Kind::ToggleDebug,
    Action::Kind::Screenshot,
    Action::Kind::FullMapScreenshot,
    Action::Kind::ResetDebug,
    Action::Kind::ToggleFullscreen,
};

// Centres the text on x = 320 from its measured width: a text 100 wide starts at 270.
void draw_centred(Game& game, SpriteList& list, const std::string& text, float y, float depth) {
  const float w = render_text::measure_text(text, game.render_context.atlas);
  render_text::draw_text(list, text, 320.0f - w / 2.0f, y, depth, game.render_context.atlas, 1.0f, false);
}

// Shared by the options and key pages; it only reports the click, as each page resets something
// different.
bool reset_all_button(Game& game, SpriteList& list) {
  const std::string text = locale::text(game.locale, "UI_Text_Reset_All", "text");
  const bool clicked =
      ui_component::draw_small_button(Vec2{580.0f, 30.0f}, page_depth, game, text, list, std::nullopt, true, {})
          .clicked;
  return clicked;
}

void save_keybinds(Game& game) { game.keybinds.save(game.saves); }

// The key-binding page while it waits for a key: only the question.
void draw_rebind_prompt(Game& game, SpriteList& list, const Action& pending) {
  // The question is red, and the action's title inside it gets its own colour code. Red is
  // switched on again after the title, or the rest of the sentence would keep the title's colour.
  std::string text = std::string(render_text::red) + locale::text(game.locale, "UI_Text_Rebind_Prompt", "text");
  const std::string title = locale::text(game.locale, action::locale_key(pending), "title");
  locale::replace_all(text, "#action#", "|cffffffff" + title + std::string(render_text::red));
  draw_centred(game, list, text, 180.0f, hotkeys_depth);
}

// Draws one 16 high row: the action's title, its first key and, under the pointer, the three
// buttons that change that key. The key is drawn before the buttons act, so a Clear or Reset shows
// from the next frame.
void show_hotkey_row(Game& game, SpriteList& list, const Action& action, float top) {
  const Locale& l = game.locale;
  const float y = game.input.mouse.y;
  // Only the height counts, so the row stays hovered while the pointer travels right to its
  // buttons. Both edges are excluded: rows touch, and a pointer exactly on the border belongs to
  // neither, never to both.
  const bool hovered = y > top && y < top + 16.0f;
  const ArenaShelf16& atlas = game.render_context.atlas;

  render_text::draw_text(list, locale::text(l, action::locale_key(action), "title"), 30.0f, top + 3.0f,
                         hotkeys_depth, atlas, 1.0f, false);

  const Binding* binding = game.keybinds.first_binding(action);
  std::string key_text = binding && binding->key ? key::display_text(*binding->key) : "???";
  if (!hovered) key_text = std::string(render_text::red) + key_text;
  draw_centred(game, list, key_text, top + 3.0f, hotkeys_depth);

  // Buttons exist only on the hovered row, so at most one row can be changed in a frame.
  if (!hovered) return;
  auto button = [&](float x, const std::string& label) {
    return ui_component::draw_small_button(Vec2{x, top}, hotkeys_depth, game, label, list, std::nullopt, true, {})
        .clicked;
  };
  if (button(412.0f, locale::text(l, "UI_Text_Clear", "text"))) {
    game.keybinds.set_first_key(action, std::nullopt);
    save_keybinds(game);
  }
  if (button(496.0f, locale::text(l, "UI_Text_Rebind", "text"))) {
    // Only marks the action as waiting. The rows below are still drawn this frame, and the
    // question replaces the page from the next one.
    game.pending_rebind = action;
    save_keybinds(game);
  }
  if (button(580.0f, locale::text(l, "UI_Text_Reset", "text"))) {
    game.keybinds.set_first_key(action, action::default_key(action));
    save_keybinds(game);
  }
}

// Every default action's first binding back to its default key; an action
// the list no longer binds is skipped. Saved once.
void reset_all_keys(Game& game) {
  for (const Action& action : Keybinds::default_actions) {
    // The check comes first so that only actions that still have a binding are given a key.
    if (game.keybinds.first_binding(action)) game.keybinds.set_first_key(action, action::default_key(action));
  }
  save_keybinds(game);
}

}  // namespace

void show_options(Game& game, SpriteList& list) {
  list_menu::show_list_menu(ListMenu::Options, game, list, Vec2{320.0f, 60.0f}, -0.96f);
  list_menu::draw_back_button(game, list);
  // Handled after the rows are drawn, so they show the default values from the next frame.
  if (reset_all_button(game, list)) {
    game.settings.reset_to_defaults();  // keeps the language
    list_menu_item::save_and_apply(game);
  }
}

void show_audio(Game& game, SpriteList& list) {
  list_menu::show_list_menu(ListMenu::Audio, game, list, Vec2{320.0f, 60.0f}, -0.96f);
  list_menu::draw_back_button(game, list);
}

void show_hotkeys(Game& game, SpriteList& list) {
  list_menu::draw_heading(game, list,
                          std::string(render_text::red) + locale::text(game.locale, "UI_MenuHeadings", "controls"),
                          20.0f, hotkeys_depth);
  // Returns before the rows, the back button and Reset all, so no click can leave the page or
  // change another binding while a key is awaited.
  if (game.pending_rebind) {
    draw_rebind_prompt(game, list, *game.pending_rebind);
    return;
  }
  for (size_t r = 0; r < hotkey_rows.size(); ++r) {
    // Rows follow each other every 16 from y = 60: the first is at 60, the seventeenth at 60 + 16
    // x 16 = 316, ending at 332.
    show_hotkey_row(game, list, hotkey_rows[r], 60.0f + 16.0f * static_cast<float>(r));
  }
  list_menu::draw_back_button(game, list);
  if (reset_all_button(game, list)) reset_all_keys(game);
}

}  // namespace tk::menu_state
