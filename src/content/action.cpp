/*
 * Gives each action its fixed data: name, HUD sprites, default key, locale key and debug text. One
 * constexpr table, indexed by the kind's numeric value, holds what depends on the kind alone. The
 * kinds that carry a direction or an index branch off in locale_key, fmt_debug and default_key,
 * and the rest fall through to their table row.
 */
#include "content/action.h"

#include <fmt/format.h>

#include "lib/lib.h"
#include "util/locale.h"

namespace tk {
namespace direction {

// The text is also what from_name parses and what ends the camera locale keys, so renaming a
// direction changes all three.
std::string_view name(Direction d) {
  switch (d) {
    case Direction::Up: return "Up";
    case Direction::Down: return "Down";
    case Direction::Left: return "Left";
    case Direction::Right: return "Right";
  }
  return "Up";
}

// Exact, case-sensitive match against name(): "Up" is found, "up" gives nullopt.
std::optional<Direction> from_name(std::string_view text) {
  for (Direction d : all) {
    if (name(d) == text) return d;
  }
  return std::nullopt;
}

}  // namespace direction

namespace action {
namespace {

using K = Action::Kind;

// One row per variant, in declaration order: HUD sprites and default key.
// The payload variants take their default key from the payload (see
// default_key); their row's key is unused.
struct KindInfo {
  // Repeats the row's own position, which lets the order be checked at compile time;
  // kind_from_name returns it.
  K kind;
  std::string_view name;
  // Many rows hold a single space, not an empty string, and icon_sprite returns it unchanged, so
  // an empty() test does not find them.
  std::string_view icon;
  std::string_view button;
  // Not unique: Q stands for OpenShop, CloseShop and SpeedDown, so a key alone does not identify
  // an action.
  KeyCode default_code;
  bool default_shift;
};

constexpr KindInfo action_kinds[] = {
    {K::Select1, "Select1", " ", " ", KeyCode::Space, false},
    {K::Select2, "Select2", " ", " ", KeyCode::Enter, false},
    {K::Cancel, "Cancel", " ", " ", KeyCode::Escape, false},
    {K::MoveCamera1, "MoveCamera1", " ", " ", KeyCode::Unknown, false},
    {K::MoveCamera2, "MoveCamera2", " ", " ", KeyCode::Unknown, false},
    {K::OpenShop, "OpenShop", "goupgrade", "gold_button", KeyCode::Q, false},
    {K::CloseShop, "CloseShop", "world", "button", KeyCode::Q, false},
    {K::BuildMenu, "BuildMenu", " ", "button", KeyCode::Unknown, false},
    {K::EndTurn, "EndTurn", "gonight", "button", KeyCode::Enter, false},
    {K::Undo, "Undo", "btn_undo", "small_button", KeyCode::Z, false},
    {K::IdleTumkin, "IdleTumkin", "btn_idle", "small_button", KeyCode::X, false},
    {K::CenterCamera, "CenterCamera", "btn_center_camera", "small_button", KeyCode::C, false},
    {K::SpeedUp, "SpeedUp", "btn_speed_2", "small_button", KeyCode::E, false},
    {K::SpeedDown, "SpeedDown", "btn_speed_down", "small_button", KeyCode::Q, false},
    {K::Resume, "Resume", "btn_speed_1", "small_button", KeyCode::Space, false},
    {K::Pause, "Pause", "btn_pause", "small_button", KeyCode::Space, false},
    {K::ToggleDebug, "ToggleDebug", " ", " ", KeyCode::F1, false},
    {K::Screenshot, "Screenshot", " ", " ", KeyCode::F2, false},
    {K::FullMapScreenshot, "FullMapScreenshot", " ", " ", KeyCode::F3, false},
    {K::ResetDebug, "ResetDebug", " ", " ", KeyCode::F10, false},
    {K::ToggleFullscreen, "ToggleFullscreen", " ", " ", KeyCode::F11, false},
    {K::CheatProgress, "CheatProgress", " ", " ", KeyCode::H, false},
    {K::CheatGold, "CheatGold", " ", " ", KeyCode::K, false},
    {K::CheatBanish, "CheatBanish", " ", " ", KeyCode::B, false},
    {K::CheatReroll, "CheatReroll", " ", " ", KeyCode::J, false},
    {K::CheatLives, "CheatLives", " ", " ", KeyCode::L, false},
    {K::CheatNextDay, "CheatNextDay", " ", " ", KeyCode::P, false},
    {K::CheatMirror, "CheatMirror", " ", " ", KeyCode::M, false},
    {K::CheatBanishCommon, "CheatBanishCommon", " ", " ", KeyCode::C, false},
    {K::CheatBanishUncommon, "CheatBanishUncommon", " ", " ", KeyCode::U, false},
    {K::CheatBanishRare, "CheatBanishRare", " ", " ", KeyCode::R, false},
    {K::CheatResetDay, "CheatResetDay", " ", " ", KeyCode::O, false},
    {K::ReloadLocale, "ReloadLocale", " ", " ", KeyCode::F5, false},
    {K::DebugDumpVram, "DebugDumpVram", " ", " ", KeyCode::F4, false},
    {K::DebugShowEnglish, "DebugShowEnglish", " ", " ", KeyCode::F6, false},
    {K::Copy, "Copy", " ", " ", KeyCode::C, true},
    {K::Paste, "Paste", " ", " ", KeyCode::V, true},
    {K::RotateCW, "RotateCW", " ", " ", KeyCode::R, false},
    {K::RotateCCW, "RotateCCW", " ", " ", KeyCode::R, true},
};
// The array takes its size from its rows, so a kind added without a row stops the build here.
static_assert(std::size(action_kinds) == action_kind_count);

// The count alone would accept two swapped rows. As info() indexes by kind, swapping Undo and
// IdleTumkin would hand each the other's key, Z for X.
constexpr bool table_in_declaration_order() {
  for (size_t i = 0; i < std::size(action_kinds); ++i) {
    if (static_cast<size_t>(action_kinds[i].kind) != i) return false;
  }
  return true;
}
static_assert(table_in_declaration_order());

// Direct indexing works because of the two static_asserts above; the check here covers a kind cast
// from a number outside the table.
const KindInfo& info(K kind) {
  size_t i = static_cast<size_t>(kind);
  TK_ASSERT(i < std::size(action_kinds), "invalid action code {}", i);
  return action_kinds[i];
}

}  // namespace

const std::array<Action::Kind, action_kind_count> all_kinds = {
#define TK_ACTION_KIND_ALL(name) Action::Kind::name,
    TK_ACTION_KINDS(TK_ACTION_KIND_ALL)
#undef TK_ACTION_KIND_ALL
};

std::string_view name(Action::Kind kind) { return info(kind).name; }

// Finds the bare kind only: "BuildMenu" matches, "BuildMenu(2)" does not, and the payload has to
// come from elsewhere.
std::optional<Action::Kind> kind_from_name(std::string_view text) {
  for (const KindInfo& k : action_kinds) {
    if (k.name == text) return k.kind;
  }
  return std::nullopt;
}

// The same three kinds have their own cases in locale_key, fmt_debug and default_key; a new
// payload kind needs them too, or its payload is dropped.
bool has_payload(Action::Kind kind) {
  return kind == K::MoveCamera1 || kind == K::MoveCamera2 || kind == K::BuildMenu;
}

// Both camera kinds share their keys: either one with Left gives "UI_Action_Camera_Left".
// BuildMenu with index 2 gives "UI_Action_Build_2", and Undo gives "UI_Action_Undo".
std::string locale_key(const Action& a) {
  switch (a.kind) {
    case K::MoveCamera1:
    case K::MoveCamera2: return fmt::format("UI_Action_Camera_{}", direction::name(a.direction));
    case K::BuildMenu: return fmt::format("UI_Action_Build_{}", a.index);
    default: return fmt::format("UI_Action_{}", name(a.kind));
  }
}

std::vector<std::string> generic_tooltip(const Action& a, const Locale& locale) {
  return {locale::text(locale, locale_key(a), "tooltip")};
}

std::string_view icon_sprite(const Action& a) { return info(a.kind).icon; }
std::string_view button_sprite(const Action& a) { return info(a.kind).button; }

// Unlike locale_key this keeps the two camera kinds apart: "MoveCamera1(Left)" against
// "MoveCamera2(Left)".
std::string fmt_debug(const Action& a) {
  switch (a.kind) {
    case K::MoveCamera1:
    case K::MoveCamera2: return fmt::format("{}({})", name(a.kind), direction::name(a.direction));
    case K::BuildMenu: return fmt::format("{}({})", name(a.kind), a.index);
    default: return std::string(name(a.kind));
  }
}

Key default_key(const Action& a) {
  auto plain = [](KeyCode c) { return Key{InputKey::keyboard(c), KeyMods{}}; };
  switch (a.kind) {
    case K::MoveCamera1: {
      // Indexed by the direction's numeric value, so the order must stay up, down, left, right.
      // The mask keeps the index inside the four entries: 5 & 3 is 1, which gives S.
      constexpr KeyCode wasd[] = {KeyCode::W, KeyCode::S, KeyCode::A, KeyCode::D};
      return plain(wasd[static_cast<size_t>(a.direction) & 3]);
    }
    case K::MoveCamera2: {
      constexpr KeyCode arrows[] = {KeyCode::Up, KeyCode::Down, KeyCode::Left, KeyCode::Right};
      return plain(arrows[static_cast<size_t>(a.direction) & 3]);
    }
    case K::BuildMenu: {
      // Slots 0..8 sit on the digits 1..9, slot 9 on 0, as on the keyboard row.
      if (a.index >= 0 && a.index <= 8) {
        // Counts on from Key1, so it needs the digit codes to be consecutive: index 2 gives Key1 +
        // 2, the digit 3.
        return plain(static_cast<KeyCode>(static_cast<uint32_t>(KeyCode::Key1) + static_cast<uint32_t>(a.index)));
      }
      if (a.index == 9) return plain(KeyCode::Key0);
      // Reached by a negative index or one above 9, so callers must ask for slots 0..9 only.
      TK_FATAL("No default key for action: {}", fmt_debug(a));
    }
    default: {
      const KindInfo& k = info(a.kind);
      // Shift is the one modifier a default can carry; it separates Copy (shift and C) from
      // CenterCamera (plain C).
      return Key{InputKey::keyboard(k.default_code), KeyMods{.shift = k.default_shift}};
    }
  }
}

}  // namespace action
}  // namespace tk
