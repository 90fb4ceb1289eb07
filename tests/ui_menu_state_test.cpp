// The menu stack's two moves, drill and back, as tables of stacks.
#include <gtest/gtest.h>

#include <vector>

#include "ui/menu/menu_state.h"
#include "util/log.h"

namespace tk {
namespace {

using M = MenuState;
using Stack = std::vector<MenuState>;

// Runs menu_state::drill and menu_state::back on plain vectors, with no game or frame behind them.
// Both change the stack in place, and its last entry is the screen on top. Drill looks for an
// equal state, page number included, and cuts the stack down to it or else adds the target; the
// main menu is the empty stack.
TEST(MenuStack, DrillClosesDownToAStateOnTheStackOrOpensANewOne) {
  struct Case {
    const char* what;
    Stack before;
    MenuState target;
    Stack after;
  };
  const Case cases[] = {
      {"main menu empties", {M::Game, M::PauseMenu}, M::MainMenu, {}},
      {"main menu on empty", {}, M::MainMenu, {}},
      {"same page closes above",
       {M::ModeSelect, M(M::LevelSelect, 1), M(M::GuildSelect, 0)},
       M(M::LevelSelect, 1),
       {M::ModeSelect, M(M::LevelSelect, 1)}},
      {"another page is a new state",
       {M::ModeSelect, M(M::LevelSelect, 1), M(M::GuildSelect, 0)},
       M(M::LevelSelect, 0),
       {M::ModeSelect, M(M::LevelSelect, 1), M(M::GuildSelect, 0), M(M::LevelSelect, 0)}},
      {"back to the game", {M::Game, M::PauseMenu, M::ConfirmRestart}, M::Game, {M::Game}},
      {"the game on top of the menus",
       {M::ModeSelect, M::DailyRunScreen},
       M::Game,
       {M::ModeSelect, M::DailyRunScreen, M::Game}},
      {"the top itself", {M::Game, M::PauseMenu}, M::PauseMenu, {M::Game, M::PauseMenu}},
      {"onto an empty stack", {}, M::Options, {M::Options}},
  };
  for (const Case& c : cases) {
    // A copy, because drill edits the stack it is given and the table is const.
    Stack s = c.before;
    menu_state::drill(s, c.target);
    EXPECT_EQ(s, c.after) << c.what;
  }
}

TEST(MenuStack, BackByTheTopEntry) {
  struct Case {
    Stack before;
    Stack after;
  };
  // Back does not always remove the top: the game gains a pause menu, and the end options, the
  // defeat in progress and an explicit MainMenu entry stay as they are.
  const Case cases[] = {
      {{}, {}},
      {{M::Game}, {M::Game, M::PauseMenu}},
      {{M::Game, M::EndOptions}, {M::Game, M::EndOptions}},
      {{M::Game, M::EndOptions, M::UnlockScreen, M::DefeatScreen, M::BeingDefeated},
       {M::Game, M::EndOptions, M::UnlockScreen, M::DefeatScreen, M::BeingDefeated}},
      {{M::MainMenu}, {M::MainMenu}},
      {{M::SplashScreen}, {}},
      {{M::Game, M::PauseMenu}, {M::Game}},
      {{M::ModeSelect, M(M::LevelSelect, 2)}, {M::ModeSelect}},
  };
  for (const Case& c : cases) {
    Stack s = c.before;
    menu_state::back(s);
    // Calling back() on an empty vector is undefined, so the first row needs its own label.
    EXPECT_EQ(s, c.after) << (c.before.empty() ? "empty" : to_debug_string(c.before.back()));
  }
}

}  // namespace
}  // namespace tk
