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
inline constexpr uint32_t kScancodeBit = uint32_t{1} << 30;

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
  ROW(CapsLock, kScancodeBit | 57) \
  ROW(F1, kScancodeBit | 58) \
  ROW(F2, kScancodeBit | 59) \
  ROW(F3, kScancodeBit | 60) \
  ROW(F4, kScancodeBit | 61) \
  ROW(F5, kScancodeBit | 62) \
  ROW(F6, kScancodeBit | 63) \
  ROW(F7, kScancodeBit | 64) \
  ROW(F8, kScancodeBit | 65) \
  ROW(F9, kScancodeBit | 66) \
  ROW(F10, kScancodeBit | 67) \
  ROW(F11, kScancodeBit | 68) \
  ROW(F12, kScancodeBit | 69) \
  ROW(PrintScreen, kScancodeBit | 70) \
  ROW(ScrollLock, kScancodeBit | 71) \
  ROW(Pause, kScancodeBit | 72) \
  ROW(Insert, kScancodeBit | 73) \
  ROW(Home, kScancodeBit | 74) \
  ROW(PageUp, kScancodeBit | 75) \
  ROW(Delete, 127) \
  ROW(End, kScancodeBit | 77) \
  ROW(PageDown, kScancodeBit | 78) \
  ROW(Right, kScancodeBit | 79) \
  ROW(Left, kScancodeBit | 80) \
  ROW(Down, kScancodeBit | 81) \
  ROW(Up, kScancodeBit | 82) \
  ROW(NumLock, kScancodeBit | 83) \
  ROW(KpDivide, kScancodeBit | 84) \
  ROW(KpMultiply, kScancodeBit | 85) \
  ROW(KpSubtract, kScancodeBit | 86) \
  ROW(KpAdd, kScancodeBit | 87) \
  ROW(KpEnter, kScancodeBit | 88) \
  ROW(Kp1, kScancodeBit | 89) \
  ROW(Kp2, kScancodeBit | 90) \
  ROW(Kp3, kScancodeBit | 91) \
  ROW(Kp4, kScancodeBit | 92) \
  ROW(Kp5, kScancodeBit | 93) \
  ROW(Kp6, kScancodeBit | 94) \
  ROW(Kp7, kScancodeBit | 95) \
  ROW(Kp8, kScancodeBit | 96) \
  ROW(Kp9, kScancodeBit | 97) \
  ROW(Kp0, kScancodeBit | 98) \
  ROW(KpDecimal, kScancodeBit | 99) \
  ROW(Menu, kScancodeBit | 101) \
  ROW(KpEqual, kScancodeBit | 103) \
  ROW(F13, kScancodeBit | 104) \
  ROW(F14, kScancodeBit | 105) \
  ROW(F15, kScancodeBit | 106) \
  ROW(F16, kScancodeBit | 107) \
  ROW(F17, kScancodeBit | 108) \
  ROW(F18, kScancodeBit | 109) \
  ROW(F19, kScancodeBit | 110) \
  ROW(F20, kScancodeBit | 111) \
  ROW(F21, kScancodeBit | 112) \
  ROW(F22, kScancodeBit | 113) \
  ROW(F23, kScancodeBit | 114) \
  ROW(F24, kScancodeBit | 115) \
  ROW(LeftControl, kScancodeBit | 224) \
  ROW(LeftShift, kScancodeBit | 225) \
  ROW(LeftAlt, kScancodeBit | 226) \
  ROW(LeftSuper, kScancodeBit | 227) \
  ROW(RightControl, kScancodeBit | 228) \
  ROW(RightShift, kScancodeBit | 229) \
  ROW(RightAlt, kScancodeBit | 230) \
  ROW(RightSuper, kScancodeBit | 231) \
  ROW(Back, kScancodeBit | 270)

enum class KeyCode : uint32_t {
#define TK_KEY_CODE_ENUM(name, code) name = (code),
  TK_KEY_CODES(TK_KEY_CODE_ENUM)
#undef TK_KEY_CODE_ENUM
};

inline constexpr int kKeyCodeCount = 136;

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
extern const KeyCode all[kKeyCodeCount];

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
