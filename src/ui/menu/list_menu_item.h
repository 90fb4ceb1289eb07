// The rows of the list menus: each `ListMenuItem` has a label, an action when
// chosen and, for the stepper rows (frame-rate cap and volumes), one-step
// changes. Every setting changed here is saved and applied at once.
//
// Sections: [Items] the variant and its stepper range, [Labels], [Actions],
// [Rows] drawing and running one row of a list menu.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "content/action.h"
#include "core/vec2.h"
#include "render/sprite.h"
#include "state/settings.h"

namespace tk {

struct Game;

// ---------------------------------------------------------------------------
// [Items]

// A tagged variant: only `Language` carries a payload, its locale code.
struct ListMenuItem {
  enum class Kind : uint8_t {
    Continue,
    NewGame,
    Options,
    Quit,
    Start,
    Resume,
    FullMapScreenshot,
    Restart,
    SaveAndQuit,
    Controls,
    AudioPage,
    VideoPage,
    ScreenShake,
    TumkinWarning,
    Tutorial,
    ScrollBackground,
    DamageNumbers,
    RestartNo,
    RestartYes,
    SaveExitNo,
    SaveExitYes,
    Fullscreen,
    Vsync,
    Crt,
    FpsCap,
    Res640x360,
    Res1280x720,
    Res1920x1080,
    Res2560x1440,
    VolMaster,
    VolSfx,
    VolMusic,
    VolAmbient,
    Next,
    EndlessMode,
    MainMenuAfterVictory,
    MainMenuAfterDefeat,
    RestartRun,
    Replay,
    Language,
    LanguagePage,
    Friends,
    EdgeScrolling,
    Credits,
  };

  Kind kind = Kind::Continue;
  std::string code;  // Language only: the locale folder's name

  ListMenuItem(Kind k) : kind(k) {}  // NOLINT: implicit on purpose, ListMenuItem i = Kind::Quit
  static ListMenuItem language(std::string code) {
    ListMenuItem item(Kind::Language);
    item.code = std::move(code);
    return item;
  }
  friend bool operator==(const ListMenuItem&, const ListMenuItem&) = default;
};

namespace list_menu_item {

// The setting a stepper row changes, with its range from the settings table;
// none for a button row.
std::optional<NumberSetting> stepper(const ListMenuItem& item);

// ---------------------------------------------------------------------------
// [Labels]

// The width a label may take on its 200 px button, with a margin each side.
inline constexpr float label_room = 192.0f;

// The row's text, built afresh each frame from the settings and the language;
// a language's name wider than `label_room` is cut to it.
std::string label(const ListMenuItem& item, const Game& game);

// ---------------------------------------------------------------------------
// [Actions]

// Writes the settings file through the save writer, then applies the settings
// to the window, the swap interval and the sound. A failed save is logged and
// the settings are applied all the same.
void save_and_apply(Game& game);

// What choosing the row does. Stepper rows do nothing here.
void activate(const ListMenuItem& item, Game& game);
// One step up or down within the stepper's range, then save and apply (also
// when already at the end). Nothing for a button row.
void increment(const ListMenuItem& item, Game& game);
void decrement(const ListMenuItem& item, Game& game);

// ---------------------------------------------------------------------------
// [Rows]

// The frame's up, down, left or right key: MoveCamera1 or MoveCamera2 of that
// direction among the actions pressed this frame.
bool direction_pressed(const Game& game, Direction d);

// Draws and runs row `index` of the list on screen, its top centre at
// `anchor`: a wide menu button, or for a stepper a slider with its fill and
// two arrows.
void show_row(const ListMenuItem& item, Game& game, Vec2 anchor, float depth, SpriteList& list, uint64_t index);

}  // namespace list_menu_item
}  // namespace tk
