// List menus: a heading, an optional prompt and a column of rows, one per
// item, worked by mouse, wheel and keys. The rows are built afresh each frame
// from the menu's id and the game's state.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "core/vec2.h"
#include "render/sprite.h"
#include "ui/menu/list_menu_item.h"
#include "ui/menu/menu_state.h"

namespace tk {

struct Game;
struct Locale;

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
// The heading above the rows, if the menu has one.
std::optional<std::string> heading_text(ListMenu id, const Locale& locale, const std::vector<MenuState>& stack);
// The question under the heading of the two confirmations.
std::optional<std::string> prompt_text(ListMenu id, const Locale& locale);
// The installed language codes in ascending byte order.
std::vector<std::string> collect_entries(const std::map<std::string, std::string>& installed);

// One column centred on anchor.x, its first line at anchor.y. Returns the y
// where a row after the last would start (nothing of the menu lies below).
float show_list_menu(ListMenu id, Game& game, SpriteList& list, Vec2 anchor, float depth);
// Two columns (the language list).
void show_list_menu_two_columns(ListMenu id, Game& game, SpriteList& list, Vec2 anchor, float depth);

}  // namespace list_menu
}  // namespace tk
