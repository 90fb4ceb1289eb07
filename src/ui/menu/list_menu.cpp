/*
 * Builds, moves through and draws the list menus. A menu is named by an id, from which its rows,
 * heading and prompt are worked out anew each frame out of the game's state. One selection index
 * in the game serves every list: input moves it first, then the rows are drawn, so a key press
 * shows in the same frame. Long lists go through the two-column form, which derives its page from
 * the selection and builds just that page's rows.
 */
#include "ui/menu/list_menu.h"

#include <algorithm>
#include <cstddef>
#include <iterator>

#include <fmt/format.h>

#include "app/game.h"
#include "render/render_text.h"
#include "ui/menu/stepper_row.h"
#include "ui/ui_component.h"
#include "ui/warning.h"
#include "util/locale.h"

namespace tk::list_menu {
namespace {

using Kind = ListMenuItem::Kind;

constexpr std::string_view heading_colour = render_text::red;

// A list's rows are 20 px apart (the two-column list's a pair to a row).
constexpr float row_pitch = 20.0f;

bool on_stack(const std::vector<MenuState>& stack, MenuState::Kind kind) {
  return std::find(stack.begin(), stack.end(), MenuState(kind)) != stack.end();
}

// The keys and the wheel move the one selection all list menus share; both
// directions may move it in one frame.
void move_selection(Game& game, bool back, bool forward, size_t n) {
  // n must be at least 1, as it is the divisor below; both callers raise an empty list's count to
  // 1.
  const uint64_t count = n;
  if (back) {
    // The selection may be left over from a longer list, so it is reduced first. Adding count
    // before taking 1 away keeps the unsigned sum from wrapping: with 5 rows, row 0 goes back to
    // (5 + 0 - 1) % 5 = 4.
    game.menu_selection = (count + game.menu_selection % count - 1) % count;
    game.menu_hover[game.menu_selection] = HoverState{true, lib::now()};
  }
  if (forward) {
    game.menu_selection = (game.menu_selection + 1) % count;
    game.menu_hover[game.menu_selection] = HoverState{true, lib::now()};
  }
}

// The heading and prompt above the rows; the y of the first row.
float draw_titles(ListMenu id, Game& game, SpriteList& list, Vec2 anchor, float depth) {
  // y moves down just for the titles that exist, so a list with neither starts its rows at the
  // anchor itself.
  float y = anchor.y;
  const ArenaShelf16& atlas = game.render_context.atlas;
  if (std::optional<std::string> heading = heading_text(id, game.locale, game.menu_stack)) {
    draw_heading(game, list, std::string(heading_colour) + *heading, y, depth);
    y += heading_height;
  }
  if (std::optional<std::string> prompt = prompt_text(id, game.locale)) {
    const std::string text = std::string(heading_colour) + *prompt;
    const float w = render_text::measure_text(text, atlas);
    render_text::draw_text(list, text, anchor.x - w / 2.0f, y, depth, atlas, 1.0f, false);
    y += 20.0f;
  }
  return y;
}

}  // namespace

std::vector<ListMenuItem> build_items(ListMenu id, const Game& game) {
  switch (id) {
    case ListMenu::Main: {
      std::vector<ListMenuItem> items;
      // With a level loaded every other row moves down by one, so a row's index has no fixed
      // meaning in this list.
      if (game.level.loaded) items.emplace_back(Kind::Continue);
      items.insert(items.end(), {Kind::NewGame, Kind::Options, Kind::Quit});
      return items;
    }
    case ListMenu::Pause:
      return {Kind::Resume, Kind::FullMapScreenshot, Kind::Restart, Kind::Options, Kind::SaveAndQuit};
    case ListMenu::Options: {
      std::vector<ListMenuItem> items{Kind::Controls,      Kind::AudioPage,    Kind::VideoPage,
                                      Kind::LanguagePage,  Kind::ScreenShake,  Kind::TumkinWarning,
                                      Kind::Tutorial,      Kind::ScrollBackground, Kind::DamageNumbers,
                                      Kind::EdgeScrolling};
      // The credits roll over the drifting backdrop: offered only outside a run.
      if (!on_stack(game.menu_stack, MenuState::Game)) items.emplace_back(Kind::Credits);
      return items;
    }
    // The no row comes first in both questions, at index 0, where draw_back_button also resets the
    // selection.
    case ListMenu::ConfirmSaveExit: return {Kind::SaveExitNo, Kind::SaveExitYes};
    case ListMenu::ConfirmRestart: return {Kind::RestartNo, Kind::RestartYes};
    case ListMenu::Audio: return {Kind::VolMaster, Kind::VolSfx, Kind::VolMusic, Kind::VolAmbient};
    case ListMenu::Video:
      return {Kind::Fullscreen, Kind::Vsync,       Kind::Crt,          Kind::FpsCap,
              Kind::Res640x360, Kind::Res1280x720, Kind::Res1920x1080, Kind::Res2560x1440};
    case ListMenu::DailyRun: return {Kind::Friends, Kind::Start};
    case ListMenu::Defeat:
    case ListMenu::Victory:
    case ListMenu::Unlock: return {Kind::Next};
    case ListMenu::EndOptions:
      // With no lives left the run can be restarted or replayed; otherwise endless mode is offered
      // in their place.
      if (game.level.lives <= 0) {
        return {Kind::FullMapScreenshot, Kind::RestartRun, Kind::Replay, Kind::MainMenuAfterDefeat};
      }
      return {Kind::FullMapScreenshot, Kind::EndlessMode, Kind::MainMenuAfterVictory};
    // The two overloads call each other but cannot loop: this one passes on the language list
    // alone, and the ranged one passes back everything else.
    case ListMenu::Language: return build_items(id, game, 0, game.installed_locales.size());
  }
  return {};
}

size_t item_count(ListMenu id, const Game& game) {
  // The languages are counted without building a row for each installed one.
  if (id == ListMenu::Language) return game.installed_locales.size();
  return build_items(id, game).size();
}

std::vector<ListMenuItem> build_items(ListMenu id, const Game& game, size_t first, size_t count) {
  if (id != ListMenu::Language) {
    std::vector<ListMenuItem> items = build_items(id, game);
    // first is cut before count, so that the subtraction cannot go below zero. Of 11 rows, first 8
    // and count 8 leave the 3 rows from index 8; a first past the end gives an empty list.
    first = std::min(first, items.size());
    count = std::min(count, items.size() - first);
    return {items.begin() + static_cast<ptrdiff_t>(first), items.begin() + static_cast<ptrdiff_t>(first + count)};
  }
  // The map's keys are already in ascending byte order (std::string compares
  // as unsigned bytes): the rows are its entries from `first` on.
  const std::map<std::string, std::string>& installed = game.installed_locales;
  first = std::min(first, installed.size());
  count = std::min(count, installed.size() - first);
  std::vector<ListMenuItem> items;
  items.reserve(count);
  // count is tested before the iterator is read, so a first equal to the map's size, which lands
  // on end, reads nothing.
  for (auto it = std::next(installed.begin(), static_cast<ptrdiff_t>(first)); count > 0; ++it, --count) {
    items.push_back(ListMenuItem::language(it->first));
  }
  return items;
}

std::optional<std::string> heading_text(ListMenu id, const Locale& locale, const std::vector<MenuState>& stack) {
  switch (id) {
    case ListMenu::Pause:
    case ListMenu::ConfirmSaveExit: return locale::text(locale, "UI_MenuHeadings", "pause");
    // Under the end options the restart question stands alone.
    case ListMenu::ConfirmRestart:
      if (on_stack(stack, MenuState::PauseMenu)) return locale::text(locale, "UI_MenuHeadings", "pause");
      return std::nullopt;
    case ListMenu::Options: return locale::text(locale, "UI_MenuHeadings", "settings");
    case ListMenu::Audio: return locale::text(locale, "UI_MenuHeadings", "audio");
    case ListMenu::Video: return locale::text(locale, "UI_MenuHeadings", "video");
    case ListMenu::Language: return locale::text(locale, "UI_MenuHeadings", "language");
    default: return std::nullopt;
  }
}

std::optional<std::string> prompt_text(ListMenu id, const Locale& locale) {
  switch (id) {
    case ListMenu::ConfirmSaveExit: return locale::text(locale, "Text_Menu_SaveAndQuit", "prompt");
    case ListMenu::ConfirmRestart: return locale::text(locale, "Text_Menu_Restart", "prompt");
    default: return std::nullopt;
  }
}

// The codes are in ascending byte order, as the language rows of build_items are, so index i means
// the same language in both.
std::vector<std::string> collect_entries(const std::map<std::string, std::string>& installed) {
  std::vector<std::string> codes;
  codes.reserve(installed.size());
  for (const auto& [code, name] : installed) codes.push_back(code);
  std::sort(codes.begin(), codes.end());
  return codes;
}

void draw_heading(Game& game, SpriteList& list, std::string_view text, float y, float depth) {
  const ArenaShelf16& atlas = game.render_context.atlas;
  const float w = render_text::measure_text(text, atlas);
  // The measured width is for scale 1, so it is multiplied by the heading's scale before half of
  // it is taken off the centre.
  render_text::draw_text(list, text, sprite::view_width / 2.0f - heading_scale * w / 2.0f, y, depth, atlas,
                         heading_scale, false);
}

void draw_reason(Game& game, SpriteList& list, const Warning& why, float below_rows, float depth) {
  const ArenaShelf16& atlas = game.render_context.atlas;
  const std::string text = std::string(render_text::red) + warning::text(game.locale, why);
  const float w = render_text::measure_text(text, atlas);
  // The scale follows from the text's width but is capped at 2, so a short reason does not grow
  // out of proportion.
  const float scale = std::min(warning::warning_scale(w), 2.0f);
  render_text::draw_text(list, text, sprite::view_width / 2.0f - scale * w / 2.0f, below_rows + reason_gap, depth,
                         atlas, scale, false);
}

// Returns true when the click has left the screen. The top menu entry is gone by then, so a caller
// with more input to handle must stop; a caller that draws this button last can ignore the result.
bool draw_back_button(Game& game, SpriteList& list) {
  const std::string label = locale::text(game.locale, "UI_Text_Back", "text");
  const Interaction i =
      ui_component::draw_small_button(Vec2{60.0f, 30.0f}, -0.95f, game, label, list, std::nullopt, true, {});
  if (!i.clicked) return false;
  game.menu_selection = 0;
  menu_state::back(game.menu_stack);
  return true;
}

float show_list_menu(ListMenu id, Game& game, SpriteList& list, Vec2 anchor, float depth) {
  const std::vector<ListMenuItem> items = build_items(id, game);
  const size_t n = std::max<size_t>(items.size(), 1);
  // The wheel moves the selection by one row a frame however far it turned, and a wheel at 0 moves
  // nothing.
  const auto up = list_menu_item::direction_pressed(game, Direction::Up) || game.input.wheel >= 1;
  const auto down = list_menu_item::direction_pressed(game, Direction::Down) || game.input.wheel < 0;
  move_selection(game, up, down, n);
  const float y = draw_titles(id, game, list, anchor, depth);
  for (size_t i = 0; i < items.size(); ++i) {
    list_menu_item::show_row(items[i], game, Vec2{anchor.x, y + row_pitch * static_cast<float>(i)}, depth, list, i);
  }
  // The y just under the last row, for callers that put something below the list; for an empty
  // list it is the y where the first row would stand.
  return y + row_pitch * static_cast<float>(items.size());
}

// A list that fits uses the whole page; a longer one gives up its last pair to the stepper, so
// pairs_on_a_page must be at least 2 or per_page would be 0. Were it 10, 20 rows would fit on one
// page, while 21 rows would give per_page 18 and (21 + 17) / 18 = 2 pages. Selection 20 then lies
// on page 1, which starts at row 18 and holds 3 rows.
Page two_column_page(size_t n, uint64_t selection) {
  if (n <= 2 * pairs_on_a_page) return {0, n, 0, 1};
  const size_t per_page = 2 * (pairs_on_a_page - 1);
  const size_t pages = (n + per_page - 1) / per_page;
  // A selection left over from a longer list falls back to the first page, as move_selection
  // reduces it only when a key is pressed.
  const size_t page = selection < n ? static_cast<size_t>(selection) / per_page : 0;
  return {page * per_page, std::min(per_page, n - page * per_page), page, pages};
}

void show_list_menu_two_columns(ListMenu id, Game& game, SpriteList& list, Vec2 anchor, float depth) {
  // Only the page's rows are built: the language list has a row per folder
  // of ./locale, and a player may have put thousands there.
  const size_t n = std::max<size_t>(item_count(id, game), 1);
  move_selection(game, list_menu_item::direction_pressed(game, Direction::Left),
                 list_menu_item::direction_pressed(game, Direction::Right), n);
  // The page is worked out after the selection has moved, so it follows the keys. It takes the
  // true count, not n: an empty list must give no rows.
  const Page page = two_column_page(item_count(id, game), game.menu_selection);
  const std::vector<ListMenuItem> items = build_items(id, game, page.first, page.count);
  const float y = draw_titles(id, game, list, anchor, depth) + 10.0f;
  for (size_t k = 0; k < items.size(); ++k) {
    const size_t i = page.first + k;  // the row's index in the whole list, as the selection counts
    // Pairs fill left to right, then down: k = 5 is the right-hand row of the third pair.
    const float row_y = y + row_pitch * static_cast<float>(k / 2);
    const float x = k % 2 == 0 ? anchor.x - 110.0f : anchor.x + 110.0f;
    list_menu_item::show_row(items[k], game, Vec2{x, row_y}, depth, list, i);
  }
  if (page.pages <= 1) {
    return;
  }
  // The page stepper stands in the last pair's place; a step shows the
  // neighbouring page (round from the last to the first) with its first row
  // selected. The keys need none of it: they walk the rows across the pages.
  std::string label = locale::text(game.locale, "UI_Text_Page", "text");
  locale::replace_all(label, "#page_number#", fmt::format("{}/{}", page.page + 1, page.pages));
  const menu_state::StepperSteps steps =
      menu_state::stepper_row(Vec2{anchor.x, y + row_pitch * static_cast<float>(pairs_on_a_page - 1)}, depth, game,
                              list, false, true, false, true, label);
  // This must equal the per_page of two_column_page, or a step would not land on the first row of
  // a page.
  const size_t per_page = 2 * (pairs_on_a_page - 1);
  // The remainder is taken before the multiplication. From page 0 of 3 with 18 rows a page, left
  // gives (0 + 3 - 1) % 3 = 2 and selects row 36. This frame's rows are already drawn, so the new
  // page shows from the next frame.
  if (steps.left) game.menu_selection = (page.page + page.pages - 1) % page.pages * per_page;
  if (steps.right) game.menu_selection = (page.page + 1) % page.pages * per_page;
  if (steps.left || steps.right) game.play_sound("event:/Events/BigButton");
}

}  // namespace tk::list_menu
