// What a key binding listens to: one input (a named keyboard key or a mouse
// button) plus the four left-side modifier flags, the names under which keys
// are stored in "controls.json", and the text shown to the player for a key.
// Plain values and pure functions only.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tk {

// The modifier state delivered with every key event. The platform layer hands
// over exactly these four bytes, so the layout is part of the contract. Only
// the left-side keys set a flag; the right-side ones are ordinary keys.
struct KeyMods {
  bool shift = false;
  bool ctrl = false;
  bool alt = false;
  bool logo = false;

  friend constexpr bool operator==(KeyMods, KeyMods) = default;
};
static_assert(sizeof(KeyMods) == 4);

enum class MouseButton : int8_t {
  Left = 0,
  Middle = 1,
  Right = 2,
  Unknown = -1,
};

// Key codes of non-character keys are the platform's scancode with this bit set.
inline constexpr uint32_t scancode_bit = uint32_t{1} << 30;

// Every key a binding can name: name and platform key code, in declaration
// order. Character keys carry their character (letters in lower case).
// Notes: Percent precedes Dollar; Kp0 follows Kp9; Menu is the application
// key (scancode 101), Back the application-control back key (scancode 270);
// Delete carries the character 127.
#define TK_KEY_CODES(ROW) \
  ROW(Unknown, 0) \
  ROW(Enter, 13) \
  ROW(Escape, 27) \
  ROW(Backspace, 8) \
  ROW(Tab, 9) \
  ROW(Space, 32) \
  ROW(Exclaim, 33) \
  ROW(Quotedbl, 34) \
  ROW(Hash, 35) \
  ROW(Percent, 37) \
  ROW(Dollar, 36) \
  ROW(Ampersand, 38) \
  ROW(Quote, 39) \
  ROW(LeftParen, 40) \
  ROW(RightParen, 41) \
  ROW(Asterisk, 42) \
  ROW(Plus, 43) \
  ROW(Comma, 44) \
  ROW(Minus, 45) \
  ROW(Period, 46) \
  ROW(Slash, 47) \
  ROW(Key0, 48) \
  ROW(Key1, 49) \
  ROW(Key2, 50) \
  ROW(Key3, 51) \
  ROW(Key4, 52) \
  ROW(Key5, 53) \
  ROW(Key6, 54) \
  ROW(Key7, 55) \
  ROW(Key8, 56) \
  ROW(Key9, 57) \
  ROW(Colon, 58) \
  ROW(Semicolon, 59) \
  ROW(Less, 60) \
  ROW(Equal, 61) \
  ROW(Greater, 62) \
  ROW(Question, 63) \
  ROW(At, 64) \
  ROW(LeftBracket, 91) \
  ROW(Backslash, 92) \
  ROW(RightBracket, 93) \
  ROW(Caret, 94) \
  ROW(Underscore, 95) \
  ROW(GraveAccent, 96) \
  ROW(A, 97) \
  ROW(B, 98) \
  ROW(C, 99) \
  ROW(D, 100) \
  ROW(E, 101) \
  ROW(F, 102) \
  ROW(G, 103) \
  ROW(H, 104) \
  ROW(I, 105) \
  ROW(J, 106) \
  ROW(K, 107) \
  ROW(L, 108) \
  ROW(M, 109) \
  ROW(N, 110) \
  ROW(O, 111) \
  ROW(P, 112) \
  ROW(Q, 113) \
  ROW(R, 114) \
  ROW(S, 115) \
  ROW(T, 116) \
  ROW(U, 117) \
  ROW(V, 118) \
  ROW(W, 119) \
  ROW(X, 120) \
  ROW(Y, 121) \
  ROW(Z, 122) \
  ROW(CapsLock, scancode_bit | 57) \
  ROW(F1, scancode_bit | 58) \
  ROW(F2, scancode_bit | 59) \
  ROW(F3, scancode_bit | 60) \
  ROW(F4, scancode_bit | 61) \
  ROW(F5, scancode_bit | 62) \
  ROW(F6, scancode_bit | 63) \
  ROW(F7, scancode_bit | 64) \
  ROW(F8, scancode_bit | 65) \
  ROW(F9, scancode_bit | 66) \
  ROW(F10, scancode_bit | 67) \
  ROW(F11, scancode_bit | 68) \
  ROW(F12, scancode_bit | 69) \
  ROW(PrintScreen, scancode_bit | 70) \
  ROW(ScrollLock, scancode_bit | 71) \
  ROW(Pause, scancode_bit | 72) \
  ROW(Insert, scancode_bit | 73) \
  ROW(Home, scancode_bit | 74) \
  ROW(PageUp, scancode_bit | 75) \
  ROW(Delete, 127) \
  ROW(End, scancode_bit | 77) \
  ROW(PageDown, scancode_bit | 78) \
  ROW(Right, scancode_bit | 79) \
  ROW(Left, scancode_bit | 80) \
  ROW(Down, scancode_bit | 81) \
  ROW(Up, scancode_bit | 82) \
  ROW(NumLock, scancode_bit | 83) \
  ROW(KpDivide, scancode_bit | 84) \
  ROW(KpMultiply, scancode_bit | 85) \
  ROW(KpSubtract, scancode_bit | 86) \
  ROW(KpAdd, scancode_bit | 87) \
  ROW(KpEnter, scancode_bit | 88) \
  ROW(Kp1, scancode_bit | 89) \
  ROW(Kp2, scancode_bit | 90) \
  ROW(Kp3, scancode_bit | 91) \
  ROW(Kp4, scancode_bit | 92) \
  ROW(Kp5, scancode_bit | 93) \
  ROW(Kp6, scancode_bit | 94) \
  ROW(Kp7, scancode_bit | 95) \
  ROW(Kp8, scancode_bit | 96) \
  ROW(Kp9, scancode_bit | 97) \
  ROW(Kp0, scancode_bit | 98) \
  ROW(KpDecimal, scancode_bit | 99) \
  ROW(Menu, scancode_bit | 101) \
  ROW(KpEqual, scancode_bit | 103) \
  ROW(F13, scancode_bit | 104) \
  ROW(F14, scancode_bit | 105) \
  ROW(F15, scancode_bit | 106) \
  ROW(F16, scancode_bit | 107) \
  ROW(F17, scancode_bit | 108) \
  ROW(F18, scancode_bit | 109) \
  ROW(F19, scancode_bit | 110) \
  ROW(F20, scancode_bit | 111) \
  ROW(F21, scancode_bit | 112) \
  ROW(F22, scancode_bit | 113) \
  ROW(F23, scancode_bit | 114) \
  ROW(F24, scancode_bit | 115) \
  ROW(LeftControl, scancode_bit | 224) \
  ROW(LeftShift, scancode_bit | 225) \
  ROW(LeftAlt, scancode_bit | 226) \
  ROW(LeftSuper, scancode_bit | 227) \
  ROW(RightControl, scancode_bit | 228) \
  ROW(RightShift, scancode_bit | 229) \
  ROW(RightAlt, scancode_bit | 230) \
  ROW(RightSuper, scancode_bit | 231) \
  ROW(Back, scancode_bit | 270)

enum class KeyCode : uint32_t {
#define TK_KEY_CODE_ENUM(name, code) name = (code),
  TK_KEY_CODES(TK_KEY_CODE_ENUM)
#undef TK_KEY_CODE_ENUM
};

inline constexpr int key_code_count = 136;

// A binding's input: a keyboard key or a mouse button. Only the payload of the
// kind in `kind` is meaningful; the other stays at its default.
struct InputKey {
  enum class Kind : uint8_t { Keyboard = 0, Mouse = 1 };

  Kind kind = Kind::Keyboard;
  KeyCode code = KeyCode::Unknown;
  MouseButton button = MouseButton::Unknown;

  static constexpr InputKey keyboard(KeyCode c) { return {Kind::Keyboard, c, MouseButton::Unknown}; }
  static constexpr InputKey mouse(MouseButton b) { return {Kind::Mouse, KeyCode::Unknown, b}; }

  friend constexpr bool operator==(const InputKey& a, const InputKey& b) {
    if (a.kind != b.kind) return false;
    return a.kind == Kind::Keyboard ? a.code == b.code : a.button == b.button;
  }
};

struct Key {
  InputKey key;
  KeyMods mods;

  // The matching rule of bindings: same input and all four flags equal.
  friend constexpr bool operator==(const Key&, const Key&) = default;
};

namespace key_code {

// The table name of a code; every KeyCode value has one.
std::string_view name(KeyCode code);
// The code with exactly this (case-sensitive) name.
std::optional<KeyCode> from_name(std::string_view name);
// The KeyCode of a platform key code, when the table lists it.
std::optional<KeyCode> from_platform(uint32_t code);

// Every code in declaration order.
extern const KeyCode all[key_code_count];

}  // namespace key_code

namespace mouse_button {

// "Left", "Middle", "Right" or "Unknown".
std::string_view name(MouseButton button);
std::optional<MouseButton> from_name(std::string_view name);

}  // namespace mouse_button

namespace key_mods {

// "SHIFT+", "CTRL+", "ALT+", "WIN+" for the flags set, in that order.
std::string display_prefix(KeyMods mods);

}  // namespace key_mods

namespace input_key {

// The digit for Key0..Key9, else the name in upper case ("KPENTER", "RIGHT").
std::string display_name(const InputKey& input);

}  // namespace input_key

namespace key {

// Modifier prefix then key name, e.g. "SHIFT+C", "F11", "1". No markup.
std::string display_text(const Key& key);

// Whether a binding's key fires for a key press. An unbound binding (no key)
// matches nothing.
constexpr bool matches(const std::optional<Key>& binding, const Key& pressed) {
  return binding.has_value() && *binding == pressed;
}

// The key a press of a platform key code with the given modifiers stands for;
// none when the code is not one of the named keys.
std::optional<Key> from_press(uint32_t platform_code, KeyMods mods);

// A release is always looked up without modifiers, whatever is held then.
std::optional<Key> from_release(uint32_t platform_code);

// Debug text, e.g. Key { key: Keyboard(C), mods: KeyMods { shift: true, ctrl: false, alt: false, logo: false } }
std::string to_debug_string(const Key& key);

}  // namespace key
}  // namespace tk
