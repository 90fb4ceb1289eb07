// Action: every player command that can be bound to a key, in the order of
// their codes, with its text key, its HUD button sprites, its debug text,
// equality and default key. Whether an action may run and what performing it
// does read the game and live with the interface (ui/action.h).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core_ui/key.h"

namespace tk {

struct Locale;  // util/locale

// Payload of the camera-move actions; not the map direction Dir.
enum class Direction : uint8_t {
  Up = 0,
  Down = 1,
  Left = 2,
  Right = 3,
};

namespace direction {

inline constexpr std::array<Direction, 4> all = {Direction::Up, Direction::Down, Direction::Left,
                                                 Direction::Right};
// "Up", "Down", "Left" or "Right".
std::string_view name(Direction d);
std::optional<Direction> from_name(std::string_view name);

}  // namespace direction

// The variants in declaration order (the order of their codes).
#define TK_ACTION_KINDS(ROW) \
  ROW(Select1)               \
  ROW(Select2)               \
  ROW(Cancel)                \
  ROW(MoveCamera1)           \
  ROW(MoveCamera2)           \
  ROW(OpenShop)              \
  ROW(CloseShop)             \
  ROW(BuildMenu)             \
  ROW(EndTurn)               \
  ROW(Undo)                  \
  ROW(IdleTumkin)            \
  ROW(CenterCamera)          \
  ROW(SpeedUp)               \
  ROW(SpeedDown)             \
  ROW(Resume)                \
  ROW(Pause)                 \
  ROW(ToggleDebug)           \
  ROW(Screenshot)            \
  ROW(FullMapScreenshot)     \
  ROW(ResetDebug)            \
  ROW(ToggleFullscreen)      \
  ROW(CheatProgress)         \
  ROW(CheatGold)             \
  ROW(CheatBanish)           \
  ROW(CheatReroll)           \
  ROW(CheatLives)            \
  ROW(CheatNextDay)          \
  ROW(CheatMirror)           \
  ROW(CheatBanishCommon)     \
  ROW(CheatBanishUncommon)   \
  ROW(CheatBanishRare)       \
  ROW(CheatResetDay)         \
  ROW(ReloadLocale)          \
  ROW(DebugDumpVram)         \
  ROW(DebugShowEnglish)      \
  ROW(Copy)                  \
  ROW(Paste)                 \
  ROW(RotateCW)              \
  ROW(RotateCCW)

inline constexpr int action_kind_count = 39;

// A tagged union: the variant, then the payloads. `direction` means something
// only for MoveCamera1/MoveCamera2, `index` (a build-bar slot) only for
// BuildMenu; the factories leave the unused payloads at their defaults.
struct Action {
  enum class Kind : uint8_t {
#define TK_ACTION_KIND_ENUM(name) name,
    TK_ACTION_KINDS(TK_ACTION_KIND_ENUM)
#undef TK_ACTION_KIND_ENUM
  };

  Kind kind = Kind::Select1;
  Direction direction = Direction::Up;
  int32_t index = 0;

  constexpr Action() = default;
  // An action without payload (or, for the payload variants, with the default one).
  constexpr Action(Kind k) : kind(k) {}  // NOLINT: implicit on purpose, Action a = Action::Kind::Undo
  static constexpr Action move_camera1(Direction d) {
    Action a(Kind::MoveCamera1);
    a.direction = d;
    return a;
  }
  static constexpr Action move_camera2(Direction d) {
    Action a(Kind::MoveCamera2);
    a.direction = d;
    return a;
  }
  static constexpr Action build_menu(int32_t slot) {
    Action a(Kind::BuildMenu);
    a.index = slot;
    return a;
  }

  // Same variant, and the same payload where the variant carries one.
  friend constexpr bool operator==(const Action& a, const Action& b) {
    if (a.kind != b.kind) return false;
    switch (a.kind) {
      case Kind::MoveCamera1:
      case Kind::MoveCamera2: return a.direction == b.direction;
      case Kind::BuildMenu: return a.index == b.index;
      default: return true;
    }
  }
};
static_assert(sizeof(Action) == 8);

// Hash consistent with equality (unused payloads ignored).
struct ActionHash {
  size_t operator()(const Action& a) const noexcept {
    uint64_t key = static_cast<uint64_t>(a.kind) << 40;
    if (a.kind == Action::Kind::MoveCamera1 || a.kind == Action::Kind::MoveCamera2) {
      key |= static_cast<uint64_t>(a.direction) << 32;
    } else if (a.kind == Action::Kind::BuildMenu) {
      key |= static_cast<uint32_t>(a.index);
    }
    return std::hash<uint64_t>{}(key * 0x9E3779B97F4A7C15ull);
  }
};

namespace action {

// Every variant in declaration order.
extern const std::array<Action::Kind, action_kind_count> all_kinds;

// The variant name, e.g. "IdleTumkin".
std::string_view name(Action::Kind kind);
std::optional<Action::Kind> kind_from_name(std::string_view name);
// MoveCamera1, MoveCamera2 and BuildMenu carry a payload; the other 36 do not.
bool has_payload(Action::Kind kind);

// The text key of the action's title and tooltip, e.g. "UI_Action_Undo",
// "UI_Action_Camera_Left" (both camera moves share them), "UI_Action_Build_0".
std::string locale_key(const Action& a);

// The tooltip of any action but a build slot: one line, the "tooltip" text.
std::vector<std::string> generic_tooltip(const Action& a, const Locale& locale);

// Sprites of the action's HUD button; " " is the blank sprite.
std::string_view icon_sprite(const Action& a);
std::string_view button_sprite(const Action& a);

// "Undo", "MoveCamera2(Left)", "BuildMenu(3)".
std::string fmt_debug(const Action& a);

inline bool eq(const Action& a, const Action& b) { return a == b; }

// The key an action is bound to by default. Build slots beyond the ten keys
// have none: asking for one is a fatal error.
Key default_key(const Action& a);

}  // namespace action
}  // namespace tk

template <>
struct std::hash<tk::Action> : tk::ActionHash {};
