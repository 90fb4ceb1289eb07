/*
 * Names the menu states for logs and changes the menu stack by the two moves the screens share,
 * going to a state and going back. Both work on the caller's vector in place and keep no state of
 * their own.
 */
#include "ui/menu/menu_state.h"

#include <algorithm>
#include <array>
#include <string_view>

#include <fmt/format.h>

#include "util/log.h"

namespace tk {
namespace {

// Indexed by MenuState::Kind, so the order must follow the enum exactly; a new kind needs its name
// at the same place.
constexpr std::array<std::string_view, 21> names = {
    "Game",          "PauseMenu",     "ConfirmRestart", "ConfirmSaveExit", "Options",      "Video",
    "Audio",         "Locale",        "Credits",        "Hotkeys",         "MainMenu",     "LevelSelect",
    "ModeSelect",    "GuildSelect",   "DailyRunScreen", "VictoryScreen",   "BeingDefeated", "DefeatScreen",
    "UnlockScreen",  "EndOptions",    "SplashScreen",
};

}  // namespace

std::string to_debug_string(MenuState state) {
  std::string_view name = names.at(state.kind);
  if (state.kind == MenuState::LevelSelect || state.kind == MenuState::GuildSelect) {
    return fmt::format("{}({})", name, state.page);
  }
  return std::string(name);
}

}  // namespace tk

namespace tk::menu_state {

void drill(std::vector<MenuState>& stack, MenuState target) {
  if (target == MenuState::MainMenu) {
    stack.clear();
    return;
  }
  // The comparison includes the page: with LevelSelect(0) on the stack, a drill to LevelSelect(1)
  // opens a second entry. With Game, PauseMenu, Options stacked, a drill to Game leaves just Game.
  if (std::find(stack.begin(), stack.end(), target) == stack.end()) {
    stack.push_back(target);
    return;
  }
  while (!stack.empty() && !(stack.back() == target)) stack.pop_back();
  if (stack.empty()) TK_LOG("Warning: invalid drill {}", to_debug_string(target));
}

void back(std::vector<MenuState>& stack) {
  if (stack.empty()) return;
  switch (stack.back().kind) {
    // Pushes rather than pops, so the run underneath stays on the stack and closing the pause menu
    // returns to it.
    case MenuState::Game: stack.push_back(MenuState::PauseMenu); break;
    case MenuState::MainMenu:
    case MenuState::BeingDefeated:
    case MenuState::EndOptions: break;
    default: stack.pop_back(); break;
  }
}

}  // namespace tk::menu_state
