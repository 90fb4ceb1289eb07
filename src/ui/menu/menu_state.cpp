#include "ui/menu/menu_state.h"

#include <array>
#include <string_view>

#include <fmt/format.h>

namespace tk {
namespace {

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
