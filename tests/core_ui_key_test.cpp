/*
 * Pins how keys are numbered, named, matched and shown. A platform key code goes through
 * from_press or from_release, which give a Key made of an input key and its modifier flags, or
 * nothing when the code has no name here. That Key is then compared with an optional binding by
 * matches. Names have to survive a round trip through name and from_name, while display_text gives
 * a separate, upper-case form.
 */
#include "core_ui/key.h"

#include <set>
#include <vector>

#include <SDL_keycode.h>
#include <gtest/gtest.h>

namespace tk {
namespace {

// The empty braces leave the modifier flags unset, so this equals a press made with no modifier
// held.
constexpr Key plain(KeyCode c) { return Key{InputKey::keyboard(c), {}}; }
constexpr Key with_mods(KeyCode c, KeyMods m) { return Key{InputKey::keyboard(c), m}; }

// Every named key, in declaration order, with the platform's own constant for
// that key: the codes must be the platform's numbers so a delivered key code
// compares directly.
TEST(KeyCode, TableMatchesPlatformCodesAndNames) {
  // One row ties together the three views of a key that have to agree: the enumerator, its exact
  // name and the SDL constant.
  struct Row {
    KeyCode code;
    const char* name;
    SDL_Keycode platform;
  };
  // The position of a row matters, since row i is compared with key_code::all[i]. A new KeyCode
  // needs its row at the same place as in the declaration.
  const Row rows[] = {
      {KeyCode::Unknown, "Unknown", SDLK_UNKNOWN},
      {KeyCode::Enter, "Enter", SDLK_RETURN},
      {KeyCode::Escape, "Escape", SDLK_ESCAPE},
      {KeyCode::Backspace, "Backspace", SDLK_BACKSPACE},
      {KeyCode::Tab, "Tab", SDLK_TAB},
      {KeyCode::Space, "Space", SDLK_SPACE},
      {KeyCode::Exclaim, "Exclaim", SDLK_EXCLAIM},
      {KeyCode::Quotedbl, "Quotedbl", SDLK_QUOTEDBL},
      {KeyCode::Hash, "Hash", SDLK_HASH},
      {KeyCode::Percent, "Percent", SDLK_PERCENT},
      {KeyCode::Dollar, "Dollar", SDLK_DOLLAR},
      {KeyCode::Ampersand, "Ampersand", SDLK_AMPERSAND},
      {KeyCode::Quote, "Quote", SDLK_QUOTE},
      {KeyCode::LeftParen, "LeftParen", SDLK_LEFTPAREN},
      {KeyCode::RightParen, "RightParen", SDLK_RIGHTPAREN},
      {KeyCode::Asterisk, "Asterisk", SDLK_ASTERISK},
      {KeyCode::Plus, "Plus", SDLK_PLUS},
      {KeyCode::Comma, "Comma", SDLK_COMMA},
      {KeyCode::Minus, "Minus", SDLK_MINUS},
      {KeyCode::Period, "Period", SDLK_PERIOD},
      {KeyCode::Slash, "Slash", SDLK_SLASH},
      {KeyCode::Key0, "Key0", SDLK_0},
      {KeyCode::Key1, "Key1", SDLK_1},
      {KeyCode::Key2, "Key2", SDLK_2},
      {KeyCode::Key3, "Key3", SDLK_3},
      {KeyCode::Key4, "Key4", SDLK_4},
      {KeyCode::Key5, "Key5", SDLK_5},
      {KeyCode::Key6, "Key6", SDLK_6},
      {KeyCode::Key7, "Key7", SDLK_7},
      {KeyCode::Key8, "Key8", SDLK_8},
      {KeyCode::Key9, "Key9", SDLK_9},
      {KeyCode::Colon, "Colon", SDLK_COLON},
      {KeyCode::Semicolon, "Semicolon", SDLK_SEMICOLON},
      {KeyCode::Less, "Less", SDLK_LESS},
      {KeyCode::Equal, "Equal", SDLK_EQUALS},
      {KeyCode::Greater, "Greater", SDLK_GREATER},
      {KeyCode::Question, "Question", SDLK_QUESTION},
      {KeyCode::At, "At", SDLK_AT},
      {KeyCode::LeftBracket, "LeftBracket", SDLK_LEFTBRACKET},
      {KeyCode::Backslash, "Backslash", SDLK_BACKSLASH},
      {KeyCode::RightBracket, "RightBracket", SDLK_RIGHTBRACKET},
      {KeyCode::Caret, "Caret", SDLK_CARET},
      {KeyCode::Underscore, "Underscore", SDLK_UNDERSCORE},
      {KeyCode::GraveAccent, "GraveAccent", SDLK_BACKQUOTE},
      {KeyCode::A, "A", SDLK_a},
      {KeyCode::B, "B", SDLK_b},
      {KeyCode::C, "C", SDLK_c},
      {KeyCode::D, "D", SDLK_d},
      {KeyCode::E, "E", SDLK_e},
      {KeyCode::F, "F", SDLK_f},
      {KeyCode::G, "G", SDLK_g},
      {KeyCode::H, "H", SDLK_h},
      {KeyCode::I, "I", SDLK_i},
      {KeyCode::J, "J", SDLK_j},
      {KeyCode::K, "K", SDLK_k},
      {KeyCode::L, "L", SDLK_l},
      {KeyCode::M, "M", SDLK_m},
      {KeyCode::N, "N", SDLK_n},
      {KeyCode::O, "O", SDLK_o},
      {KeyCode::P, "P", SDLK_p},
      {KeyCode::Q, "Q", SDLK_q},
      {KeyCode::R, "R", SDLK_r},
      {KeyCode::S, "S", SDLK_s},
      {KeyCode::T, "T", SDLK_t},
      {KeyCode::U, "U", SDLK_u},
      {KeyCode::V, "V", SDLK_v},
      {KeyCode::W, "W", SDLK_w},
      {KeyCode::X, "X", SDLK_x},
      {KeyCode::Y, "Y", SDLK_y},
      {KeyCode::Z, "Z", SDLK_z},
      {KeyCode::CapsLock, "CapsLock", SDLK_CAPSLOCK},
      {KeyCode::F1, "F1", SDLK_F1},
      {KeyCode::F2, "F2", SDLK_F2},
      {KeyCode::F3, "F3", SDLK_F3},
      {KeyCode::F4, "F4", SDLK_F4},
      {KeyCode::F5, "F5", SDLK_F5},
      {KeyCode::F6, "F6", SDLK_F6},
      {KeyCode::F7, "F7", SDLK_F7},
      {KeyCode::F8, "F8", SDLK_F8},
      {KeyCode::F9, "F9", SDLK_F9},
      {KeyCode::F10, "F10", SDLK_F10},
      {KeyCode::F11, "F11", SDLK_F11},
      {KeyCode::F12, "F12", SDLK_F12},
      {KeyCode::PrintScreen, "PrintScreen", SDLK_PRINTSCREEN},
      {KeyCode::ScrollLock, "ScrollLock", SDLK_SCROLLLOCK},
      {KeyCode::Pause, "Pause", SDLK_PAUSE},
      {KeyCode::Insert, "Insert", SDLK_INSERT},
      {KeyCode::Home, "Home", SDLK_HOME},
      {KeyCode::PageUp, "PageUp", SDLK_PAGEUP},
      {KeyCode::Delete, "Delete", SDLK_DELETE},
      {KeyCode::End, "End", SDLK_END},
      {KeyCode::PageDown, "PageDown", SDLK_PAGEDOWN},
      {KeyCode::Right, "Right", SDLK_RIGHT},
      {KeyCode::Left, "Left", SDLK_LEFT},
      {KeyCode::Down, "Down", SDLK_DOWN},
      {KeyCode::Up, "Up", SDLK_UP},
      {KeyCode::NumLock, "NumLock", SDLK_NUMLOCKCLEAR},
      {KeyCode::KpDivide, "KpDivide", SDLK_KP_DIVIDE},
      {KeyCode::KpMultiply, "KpMultiply", SDLK_KP_MULTIPLY},
      {KeyCode::KpSubtract, "KpSubtract", SDLK_KP_MINUS},
      {KeyCode::KpAdd, "KpAdd", SDLK_KP_PLUS},
      {KeyCode::KpEnter, "KpEnter", SDLK_KP_ENTER},
      {KeyCode::Kp1, "Kp1", SDLK_KP_1},
      {KeyCode::Kp2, "Kp2", SDLK_KP_2},
      {KeyCode::Kp3, "Kp3", SDLK_KP_3},
      {KeyCode::Kp4, "Kp4", SDLK_KP_4},
      {KeyCode::Kp5, "Kp5", SDLK_KP_5},
      {KeyCode::Kp6, "Kp6", SDLK_KP_6},
      {KeyCode::Kp7, "Kp7", SDLK_KP_7},
      {KeyCode::Kp8, "Kp8", SDLK_KP_8},
      {KeyCode::Kp9, "Kp9", SDLK_KP_9},
      {KeyCode::Kp0, "Kp0", SDLK_KP_0},
      {KeyCode::KpDecimal, "KpDecimal", SDLK_KP_PERIOD},
      {KeyCode::Menu, "Menu", SDLK_APPLICATION},
      {KeyCode::KpEqual, "KpEqual", SDLK_KP_EQUALS},
      {KeyCode::F13, "F13", SDLK_F13},
      {KeyCode::F14, "F14", SDLK_F14},
      {KeyCode::F15, "F15", SDLK_F15},
      {KeyCode::F16, "F16", SDLK_F16},
      {KeyCode::F17, "F17", SDLK_F17},
      {KeyCode::F18, "F18", SDLK_F18},
      {KeyCode::F19, "F19", SDLK_F19},
      {KeyCode::F20, "F20", SDLK_F20},
      {KeyCode::F21, "F21", SDLK_F21},
      {KeyCode::F22, "F22", SDLK_F22},
      {KeyCode::F23, "F23", SDLK_F23},
      {KeyCode::F24, "F24", SDLK_F24},
      {KeyCode::LeftControl, "LeftControl", SDLK_LCTRL},
      {KeyCode::LeftShift, "LeftShift", SDLK_LSHIFT},
      {KeyCode::LeftAlt, "LeftAlt", SDLK_LALT},
      {KeyCode::LeftSuper, "LeftSuper", SDLK_LGUI},
      {KeyCode::RightControl, "RightControl", SDLK_RCTRL},
      {KeyCode::RightShift, "RightShift", SDLK_RSHIFT},
      {KeyCode::RightAlt, "RightAlt", SDLK_RALT},
      {KeyCode::RightSuper, "RightSuper", SDLK_RGUI},
      {KeyCode::Back, "Back", SDLK_AC_BACK},
  };
  // A wrong row count ends the test here, before the loop uses row positions to index
  // key_code::all.
  ASSERT_EQ(std::size(rows), size_t{key_code_count});
  // Collects the codes met so far; insert reports false in its second member when a code is
  // already there, which exposes two enumerators sharing a number.
  std::set<uint32_t> seen;
  for (size_t i = 0; i < std::size(rows); ++i) {
    const Row& r = rows[i];
    SCOPED_TRACE(r.name);
    EXPECT_EQ(key_code::all[i], r.code) << "declaration order";
    // Both sides are cast to uint32_t so that the enum and the SDL type compare as the same plain
    // number.
    EXPECT_EQ(static_cast<uint32_t>(r.code), static_cast<uint32_t>(r.platform));
    EXPECT_EQ(key_code::name(r.code), r.name);
    // The lookup by name has to undo name() exactly, and the next check does the same for the
    // platform number.
    EXPECT_EQ(key_code::from_name(r.name), r.code);
    EXPECT_EQ(key_code::from_platform(static_cast<uint32_t>(r.platform)), r.code);
    EXPECT_TRUE(seen.insert(static_cast<uint32_t>(r.code)).second) << "codes are distinct";
  }
}

// Both lookups answer nullopt for anything outside the table; they do not fall back to
// KeyCode::Unknown, which is a listed key with a name of its own.
TEST(KeyCode, UnlistedCodesAndNamesHaveNoKeyCode) {
  // The platform's menu key (scancode 118) is not the game's Menu key.
  EXPECT_EQ(key_code::from_platform(SDLK_MENU), std::nullopt);
  // SDL gives a key that types a character the code of that character, so a layout can deliver
  // numbers that no row lists.
  EXPECT_EQ(key_code::from_platform(0xE9), std::nullopt);  // é on a French layout
  // The second return key has its own SDL code and is not folded into Enter.
  EXPECT_EQ(key_code::from_platform(SDLK_RETURN2), std::nullopt);
  // Names are case-sensitive and are the enumerator names, not SDL's: "Space" and "Enter" are
  // found, "space" and "Return" are not. The digit names stop at Key9.
  for (const char* name : {"space", "Return", "SPACE", "", "Key10", "Mouse"}) {
    EXPECT_EQ(key_code::from_name(name), std::nullopt) << name;
  }
}

// Unlike the key codes, these numbers are not the platform's: SDL counts its buttons from 1, with
// left as 1, so a delivered button has to be translated and not cast.
TEST(MouseButton, CodesAndNames) {
  EXPECT_EQ(static_cast<int>(MouseButton::Left), 0);
  EXPECT_EQ(static_cast<int>(MouseButton::Middle), 1);
  EXPECT_EQ(static_cast<int>(MouseButton::Right), 2);
  EXPECT_EQ(static_cast<int>(MouseButton::Unknown), -1);
  // Unknown takes part in the round trip, so its name gives back MouseButton::Unknown, while a
  // name that is not listed gives nullopt.
  for (MouseButton b : {MouseButton::Left, MouseButton::Middle, MouseButton::Right, MouseButton::Unknown}) {
    EXPECT_EQ(mouse_button::from_name(mouse_button::name(b)), b);
  }
  EXPECT_EQ(mouse_button::name(MouseButton::Middle), "Middle");
  EXPECT_EQ(mouse_button::from_name("left"), std::nullopt);
}

// The text is the held modifiers in the fixed order SHIFT, CTRL, ALT, WIN, then the key name in
// upper case, joined by plus signs. The logo flag is shown as WIN. The digit row loses its prefix,
// so Key7 becomes "7", while the keypad keeps its own and Kp7 becomes "KP7".
TEST(Key, DisplayText) {
  // Positional values follow the member order shift, ctrl, alt, logo.
  const KeyMods all_mods{true, true, true, true};
  struct Case {
    Key key;
    const char* text;
  };
  // The text does not identify a key: the unknown keyboard key and the unknown mouse button both
  // read "UNKNOWN". Use the names, not this text, where a key has to be read back.
  const Case cases[] = {
      {plain(KeyCode::Enter), "ENTER"},
      {plain(KeyCode::Key7), "7"},
      {plain(KeyCode::Key0), "0"},
      {plain(KeyCode::Kp7), "KP7"},
      {plain(KeyCode::KpEnter), "KPENTER"},
      {plain(KeyCode::LeftControl), "LEFTCONTROL"},
      {plain(KeyCode::Unknown), "UNKNOWN"},
      {plain(KeyCode::F11), "F11"},
      {with_mods(KeyCode::C, {.shift = true}), "SHIFT+C"},
      {with_mods(KeyCode::Delete, all_mods), "SHIFT+CTRL+ALT+WIN+DELETE"},
      {with_mods(KeyCode::A, {.ctrl = true, .logo = true}), "CTRL+WIN+A"},
      {Key{InputKey::mouse(MouseButton::Right), {.ctrl = true}}, "CTRL+RIGHT"},
      {Key{InputKey::mouse(MouseButton::Left), {}}, "LEFT"},
      {Key{InputKey::mouse(MouseButton::Unknown), {}}, "UNKNOWN"},
  };
  for (const Case& c : cases) EXPECT_EQ(key::display_text(c.key), c.text);
}

// A binding fires only when the input key and all four modifier flags are equal; an extra flag
// blocks it just as a lacking one does. The input kind counts as well, because MouseButton::Left
// and KeyCode::Unknown both have the number 0.
TEST(Key, MatchingIsExact) {
  const KeyMods shift{.shift = true};
  const std::optional<Key> plain_c = plain(KeyCode::C);
  const std::optional<Key> shift_c = with_mods(KeyCode::C, shift);
  // An empty optional stands for an action with no key bound to it.
  const std::optional<Key> unbound;

  // Left shift held: the press carries the flag and only shift + C fires.
  Key press = *key::from_press(SDLK_c, shift);
  // The star on from_press is valid only because SDLK_c is in the table; a code without a name
  // gives an empty optional, which must not be dereferenced.
  EXPECT_TRUE(key::matches(shift_c, press));
  EXPECT_FALSE(key::matches(plain_c, press));
  // Right shift sets no flag: plain C fires.
  press = *key::from_press(SDLK_c, {});
  // The caller supplies the flags, so a right shift that sets none leaves this press the same as a
  // bare C.
  EXPECT_TRUE(key::matches(plain_c, press));
  EXPECT_FALSE(key::matches(shift_c, press));
  // A binding with shift does not fire while ctrl is down too.
  EXPECT_FALSE(key::matches(shift_c, *key::from_press(SDLK_c, {.shift = true, .ctrl = true})));
  // Modifier keys themselves: left shift carries its own flag, right shift none.
  EXPECT_EQ(key::from_press(SDLK_LSHIFT, shift), with_mods(KeyCode::LeftShift, shift));
  // A modifier key is also a key in its own right and can be bound; the flags passed in are kept
  // as they are and not derived from the key.
  EXPECT_EQ(key::from_press(SDLK_RSHIFT, {}), plain(KeyCode::RightShift));
  // Releases never carry modifiers.
  EXPECT_EQ(key::from_release(SDLK_c), plain(KeyCode::C));
  // The press of shift + C matched this binding, yet its release does not, since a release equals
  // only the plain key. Code that waits for a bound key to come up cannot rely on matches with a
  // modified binding.
  EXPECT_FALSE(key::matches(shift_c, *key::from_release(SDLK_c)));
  // Unbound matches nothing; an unnamed code is no key at all.
  EXPECT_FALSE(key::matches(unbound, plain(KeyCode::Unknown)));
  // The result is empty and not a Key holding KeyCode::Unknown, so callers have to check it before
  // use.
  EXPECT_EQ(key::from_press(0xE9, {}), std::nullopt);
  // Mouse and keyboard keys never equal each other, even with equal payload numbers.
  EXPECT_NE((Key{InputKey::mouse(MouseButton::Left), {}}), plain(KeyCode::Unknown));
  EXPECT_NE((Key{InputKey::mouse(MouseButton::Left), {}}), (Key{InputKey::mouse(MouseButton::Right), {}}));
}

// This form differs from display_text: it keeps the enumerator name, tells the input kind and
// writes out all four flags, including those that are false.
TEST(Key, DebugText) {
  EXPECT_EQ(key::to_debug_string(with_mods(KeyCode::C, {.shift = true})),
            "Key { key: Keyboard(C), mods: KeyMods { shift: true, ctrl: false, alt: false, logo: false } }");
}

}  // namespace
}  // namespace tk
