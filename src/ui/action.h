// Action: every player command that can be bound to a key. This module gives
// each action its text key, its HUD button sprites, its debug text, equality
// and default key. What performing an action does lives elsewhere.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/ivec2.h"
#include "core_ui/key.h"
#include "state/entity.h"
#include "ui/tutorial.h"
#include "ui/menu/menu_state.h"
#include "util/locale.h"

namespace tk {

struct Game;
struct Level;
struct Game;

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

inline constexpr int kActionKindCount = 39;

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

  // Carries the action out on the game (ui/action_perform.cpp). Called
  // only for actions `action::is_enabled` allowed in the same frame; with the
  // cheats mode on, the cheat step follows the action's own effect.
  void perform(Game& game) const;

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
extern const std::array<Action::Kind, kActionKindCount> all_kinds;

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

// The title shown on the HUD: for BuildMenu(n) the title of the kind in slot n
// of the level's build bar, else the action's "title" text.
std::string title(const Action& a, const Level& level, const Locale& locale);
// For BuildMenu(n) the kind's category line and description with its stats
// filled in, else the generic tooltip. The HUD asks only for slots it shows:
// another slot is a fatal error.
std::vector<std::string> tooltip(const Action& a, const Level& level, const Locale& locale);

// Sprites of the action's HUD button; " " is the blank sprite.
std::string_view icon_sprite(const Action& a);
std::string_view button_sprite(const Action& a);

// "Undo", "MoveCamera2(Left)", "BuildMenu(3)".
std::string fmt_debug(const Action& a);

inline bool eq(const Action& a, const Action& b) { return a == b; }

// Fresh copies of the pairs whose kind is on the build bar, in order, each at
// the same offset: a new entity of the same kind (payload included) with a
// seed from `rng` and, for a tumkin, a new name. Nothing else is carried over.
// Dropped pairs do not advance `rng`.
std::vector<std::pair<Entity, IVec2>> copy_entities(std::span<const std::pair<Entity, IVec2>> pairs,
                                                    std::span<const EntityType> build_menu, uint32_t& rng,
                                                    const Locale& locale);

// --- Enabling ---------------------------------------------------------------
// Whether an action may run is decided from the game at the moment of asking.
// These are the facts it reads, so the rules can be checked on their own.

// What the tutorial gate of OpenShop, EndTurn and Undo reads.
struct TutorialGateState {
  bool tutorial_on = true;  // the tutorial setting
  std::span<const std::pair<TutorialStage, bool>> stages;  // (stage, done), in order
  int64_t gold = 0;
  int32_t house_cost = 0;      // build cost of House
  int32_t tumkin_cost = 0;     // build cost of a knife tumkin
  int32_t sunflower_cost = 0;  // build cost of Sunflower
  // The route preview has idle tumkins, or the hand is moving entities.
  bool tumkins_to_move = false;
  bool owns_shackles = false;
};

enum class TutorialGate : uint8_t {
  Disabled,
  Enabled,
  PhaseCheck,  // EndTurn only: enabled in the build phase with the game on top
};

// Walks the stages not done (none with the tutorial off); a purchase stage
// the player cannot afford yet, and MoveTumkin with nothing to move (or with
// Shackles), do not block and the walk goes on.
TutorialGate tutorial_gate(Action::Kind kind, const TutorialGateState& state);

// The gate's facts that live in the level; the rest come from the game.
TutorialGateState tutorial_gate_state(const Level& level, bool tutorial_on,
                                      std::span<const std::pair<TutorialStage, bool>> stages, bool idle_tumkins);

struct EnabledState {
  int32_t phase = 3;  // the level phase; 3 is build
  MenuState::Kind top = MenuState::Game;  // top of the menu stack
  bool undo_history_empty = true;
  int32_t speed = 4;
  // The current (else the previous) route preview has idle tumkins.
  bool idle_tumkins = false;
  TutorialGateState tutorial;
  // Whether the tutorial allows build-bar slot n (tutorial::highlights_build_slot).
  std::function<bool(int32_t slot)> tutorial_allows_slot;
};

bool is_enabled(const Action& a, const EnabledState& state);

// The game's view of the above, read at the moment of asking: the HUD asks
// every frame, the key handler at the moment of the press.
bool is_enabled(const Action& a, const Game& game);
std::string title(const Action& a, const Game& game);
std::vector<std::string> tooltip(const Action& a, const Game& game);

// The key an action is bound to by default. Build slots beyond the ten keys
// have none: asking for one is a fatal error.
Key default_key(const Action& a);

}  // namespace action
}  // namespace tk

template <>
struct std::hash<tk::Action> : tk::ActionHash {};
