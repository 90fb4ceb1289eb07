// The menu stack: which screen the frame shows. The last entry is on top; an
// empty stack counts as the main menu. Every change of screen is a push, a
// pop, `drill` or `back`. The per-frame dispatch is in ui/menu/menu_dispatch.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tk {

struct MenuState {
  enum Kind : uint8_t {
    Game,
    PauseMenu,
    ConfirmRestart,
    ConfirmSaveExit,
    Options,
    Video,
    Audio,
    Locale,
    Credits,
    Hotkeys,
    MainMenu,
    LevelSelect,  // carries a page
    ModeSelect,
    GuildSelect,  // carries a page
    DailyRunScreen,
    VictoryScreen,
    BeingDefeated,
    DefeatScreen,
    UnlockScreen,
    EndOptions,
    SplashScreen,
  };

  Kind kind = MainMenu;
  uint64_t page = 0;  // LevelSelect and GuildSelect only; 0 for the others

  constexpr MenuState(Kind k, uint64_t p = 0) : kind(k), page(p) {}
  friend constexpr bool operator==(const MenuState&, const MenuState&) = default;
};

// The state's name, with the page for the two paged states: "LevelSelect(1)".
std::string to_debug_string(MenuState state);

namespace menu_state {

// The top of the stack, MainMenu when it is empty.
inline MenuState top(const std::vector<MenuState>& stack) {
  return stack.empty() ? MenuState(MenuState::MainMenu) : stack.back();
}

// Go to a state: MainMenu empties the stack; a state already on the stack
// closes every screen above it; any other state opens on top.
void drill(std::vector<MenuState>& stack, MenuState target);

// One level back: the game gets the pause menu on top, the main menu, the
// defeat under way and the end options stay, any other screen closes.
void back(std::vector<MenuState>& stack);

}  // namespace menu_state
}  // namespace tk
