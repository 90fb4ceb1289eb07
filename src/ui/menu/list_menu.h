// List menus: a heading, an optional prompt and a column of rows, one per
// item, worked by mouse, wheel and keys. The rows are built afresh each frame
// from the menu's id and the game's state.
#pragma once

#include <cstdint>

#include "core/vec2.h"
#include "render/sprite.h"

namespace tk {

struct Game;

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

// One column centred on anchor.x, its first line at anchor.y.
void show_list_menu(ListMenu id, Game& game, SpriteList& list, Vec2 anchor, float depth);
// Two columns (the language list).
void show_list_menu_two_columns(ListMenu id, Game& game, SpriteList& list, Vec2 anchor, float depth);

}  // namespace list_menu
}  // namespace tk
