// List menus: a heading, an optional prompt and a column of rows, one per
// item, worked by mouse, wheel and keys. The rows are built afresh each frame
// from the menu's id and the game's state.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/vec2.h"
#include "render/sprite.h"
#include "ui/menu/list_menu_item.h"
#include "ui/menu/menu_state.h"

namespace tk {

struct Game;
struct Locale;
struct Warning;

enum class ListMenu : uint8_t {
  Main,
  Pause,
  Options,
  ConfirmSaveExit,
  ConfirmRestart,
  Audio,
  Video,
  DailyRun,
  Defeat,
  Victory,
  Unlock,
  EndOptions,
  Language,
};

namespace list_menu {

// The menu's rows for the game's state now.
std::vector<ListMenuItem> build_items(ListMenu id, const Game& game);
// The rows first .. first + count - 1 of them (fewer at the end of the list).
std::vector<ListMenuItem> build_items(ListMenu id, const Game& game, size_t first, size_t count);
// How many rows the menu has; the language list's without building them.
size_t item_count(ListMenu id, const Game& game);
// The heading above the rows, if the menu has one.
std::optional<std::string> heading_text(ListMenu id, const Locale& locale, const std::vector<MenuState>& stack);
// The question under the heading of the two confirmations.
std::optional<std::string> prompt_text(ListMenu id, const Locale& locale);
// The installed language codes in ascending byte order.
std::vector<std::string> collect_entries(const std::map<std::string, std::string>& installed);

// One column centred on anchor.x, its first line at anchor.y. Returns the y
// where a row after the last would start (nothing of the menu lies below).
float show_list_menu(ListMenu id, Game& game, SpriteList& list, Vec2 anchor, float depth);

// A page's heading is three times the font; the rows begin 40 px under the
// heading's y.
inline constexpr float heading_scale = 3.0f;
inline constexpr float heading_height = 40.0f;
// A heading (its colour already in `text`) centred on x 320, drawn at y.
void draw_heading(Game& game, SpriteList& list, std::string_view text, float y, float depth);

// Why a menu's last choice did not go through (a failed Save and quit, a lost
// run's save that stays), in the warning's red centred under the rows, twice
// the font when it fits across the view. Its letters start reason_gap under
// where a next row would begin (the glyph images' empty top rows lie above).
inline constexpr float reason_gap = 8.0f;
void draw_reason(Game& game, SpriteList& list, const Warning& why, float below_rows, float depth);

// The small Back button at the top left of the pages that have one: one
// level down the stack, with the first row of its list selected. True when
// it was clicked.
bool draw_back_button(Game& game, SpriteList& list);
// The pairs of rows a page of the two-column list holds; under the language
// list's heading the last pair ends at y 338, above the view's bottom.
inline constexpr size_t pairs_on_a_page = 13;

// Which rows of a two-column list of n rows the page shows. Up to
// 2 x pairs_on_a_page rows fit on one page; a longer list is shown a page at a
// time, one pair fewer to a page, with a page stepper in the last pair's
// place. The page is the one holding the selection (the first page while the
// selection lies past the list's end).
struct Page {
  size_t first = 0;  // index of the page's first row in the whole list
  size_t count = 0;  // rows on the page
  size_t page = 0;   // which page, from 0
  size_t pages = 1;  // how many there are
};
Page two_column_page(size_t n, uint64_t selection);

// Two columns (the language list), a page at a time when the rows do not fit.
// Left and right walk the selection through the whole list, page to page.
void show_list_menu_two_columns(ListMenu id, Game& game, SpriteList& list, Vec2 anchor, float depth);

}  // namespace list_menu
}  // namespace tk
