/*
 * Translates between key codes, their names and the text shown for them. The lookup table and the
 * public list both expand from TK_KEY_CODES, so they share its order and contents. A platform
 * press must match a table entry before it is joined with its modifiers into a Key; display and
 * debug text are then built from the same names.
 */
#include "core_ui/key.h"

#include <algorithm>
#include <cctype>

#include <fmt/format.h>

namespace tk {
namespace {

struct KeyCodeEntry {
  KeyCode code;
  std::string_view name;
};

constexpr KeyCodeEntry key_code_table[] = {
#define TK_KEY_CODE_ENTRY(name, code) {KeyCode::name, #name},
    TK_KEY_CODES(TK_KEY_CODE_ENTRY)
#undef TK_KEY_CODE_ENTRY
};
// A row added to TK_KEY_CODES without raising key_code_count stops the build here. A count set too
// high would otherwise go unnoticed in `all`, whose spare elements would be zero, which is
// Unknown.
static_assert(std::size(key_code_table) == key_code_count);

const KeyCodeEntry* find_code(KeyCode code) {
  for (const KeyCodeEntry& e : key_code_table) {
    if (e.code == code) return &e;
  }
  return nullptr;
}

}  // namespace

namespace key_code {

const KeyCode all[key_code_count] = {
#define TK_KEY_CODE_ALL(name, code) KeyCode::name,
    TK_KEY_CODES(TK_KEY_CODE_ALL)
#undef TK_KEY_CODE_ALL
};

std::string_view name(KeyCode code) {
  const KeyCodeEntry* e = find_code(code);
  // A KeyCode is only ever built from the table, so this cannot miss; say
  // "Unknown" rather than crash if a cast ever smuggles another value in.
  return e ? e->name : std::string_view("Unknown");
}

std::optional<KeyCode> from_name(std::string_view name) {
  for (const KeyCodeEntry& e : key_code_table) {
    if (e.name == name) return e.code;
  }
  return std::nullopt;
}

std::optional<KeyCode> from_platform(uint32_t code) {
  // KeyCode has a fixed underlying type, so casting any uint32_t is defined, and the result is
  // returned only after a table match. Code 65 gives nothing, because letters are listed in lower
  // case from 97.
  const KeyCodeEntry* e = find_code(static_cast<KeyCode>(code));
  if (!e) return std::nullopt;
  return e->code;
}

}  // namespace key_code

namespace mouse_button {

std::string_view name(MouseButton button) {
  switch (button) {
    case MouseButton::Left: return "Left";
    case MouseButton::Middle: return "Middle";
    case MouseButton::Right: return "Right";
    case MouseButton::Unknown: return "Unknown";
  }
  return "Unknown";
}

std::optional<MouseButton> from_name(std::string_view name) {
  // Comparing through name() keeps both directions in step, but a new button must also be added to
  // this list.
  for (MouseButton b : {MouseButton::Left, MouseButton::Middle, MouseButton::Right, MouseButton::Unknown}) {
    if (mouse_button::name(b) == name) return b;
  }
  return std::nullopt;
}

}  // namespace mouse_button

namespace key_mods {

std::string display_prefix(KeyMods mods) {
  std::string text;
  if (mods.shift) text += "SHIFT+";
  if (mods.ctrl) text += "CTRL+";
  if (mods.alt) text += "ALT+";
  if (mods.logo) text += "WIN+";
  return text;
}

}  // namespace key_mods

namespace input_key {

std::string display_name(const InputKey& input) {
  std::string_view name;
  if (input.kind == InputKey::Kind::Keyboard) {
    uint32_t code = static_cast<uint32_t>(input.code);
    uint32_t key0 = static_cast<uint32_t>(KeyCode::Key0);
    // The digit codes run from 48 to 57 without a gap, so Key7 gives 55 - 48 = 7 and the text "7"
    // instead of "KEY7".
    if (code >= key0 && code <= static_cast<uint32_t>(KeyCode::Key9)) {
      return std::string(1, static_cast<char>('0' + (code - key0)));
    }
    name = key_code::name(input.code);
  } else {
    name = mouse_button::name(input.button);
  }
  std::string text(name);
  // The lambda takes unsigned char because toupper is undefined for negative values other than
  // EOF.
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  return text;
}

}  // namespace input_key

namespace key {

std::string display_text(const Key& key) {
  return key_mods::display_prefix(key.mods) + input_key::display_name(key.key);
}

std::optional<Key> from_press(uint32_t platform_code, KeyMods mods) {
  std::optional<KeyCode> code = key_code::from_platform(platform_code);
  if (!code) return std::nullopt;
  return Key{InputKey::keyboard(*code), mods};
}

// Key equality compares the flags too, so this result never equals a binding that has a modifier,
// such as SHIFT+C.
std::optional<Key> from_release(uint32_t platform_code) { return from_press(platform_code, KeyMods{}); }

std::string to_debug_string(const Key& key) {
  std::string input =
      key.key.kind == InputKey::Kind::Keyboard
          ? fmt::format("Keyboard({})", key_code::name(key.key.code))
          : fmt::format("Mouse({})", mouse_button::name(key.key.button));
  return fmt::format("Key {{ key: {}, mods: KeyMods {{ shift: {}, ctrl: {}, alt: {}, logo: {} }} }}", input,
                     key.mods.shift, key.mods.ctrl, key.mods.alt, key.mods.logo);
}

}  // namespace key
}  // namespace tk
