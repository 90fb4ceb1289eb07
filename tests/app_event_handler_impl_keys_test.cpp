// The key half of the input events: bound actions pressed, held and released,
// rebinding, and focus.
#include <SDL_keycode.h>
#include <gtest/gtest.h>

#include "app/event_handler_impl.h"
#include "app/game.h"
#include "support/headless_game.h"
#include "support/temp_dir.h"

namespace tk {
namespace {

using K = Action::Kind;
namespace ehi = event_handler_impl;

// One key event of a case, replayed in list order. The code is a plain SDL value, so a row can
// also use one that has no named key, such as 0xE9.
struct KeyEvent {
  bool down;
  SDL_Keycode code;
  KeyMods mods = {};
};

KeyEvent down(SDL_Keycode c, KeyMods m = {}) { return {true, c, m}; }
// The modifiers given here describe the moment of release but change no result, because the loop
// below hands key_up the key code alone.
KeyEvent up(SDL_Keycode c, KeyMods m = {}) { return {false, c, m}; }

const KeyMods shift_mod{.shift = true};

// Each row starts from empty input and the default bindings, so no row depends on the one before.
// Pressed and released are compared as lists, where order and repeats count; held is compared as a
// set. A pressed twice therefore gives two entries in pressed but one in held.
TEST(EventHandlerKeys, EventsToActions) {
  struct Case {
    const char* what;
    std::vector<KeyEvent> events;
    std::vector<Action> pressed;
    std::vector<Action> released;
    std::vector<Action> held;  // in any order
  };
  const Action cam_left = Action::move_camera1(Direction::Left);
  const std::vector<Case> cases = {
      {"a shared key presses every bound action in binding order",
       {down(SDLK_q)},
       {K::OpenShop, K::CloseShop, K::SpeedDown},
       {},
       {K::OpenShop, K::CloseShop, K::SpeedDown}},
      {"press and release in one frame",
       {down(SDLK_a), up(SDLK_a)},
       {cam_left},
       {cam_left},
       {}},
      {"a repeated press is listed twice", {down(SDLK_a), down(SDLK_a)}, {cam_left, cam_left}, {}, {cam_left}},
      {"left shift + C is Copy only", {down(SDLK_c, shift_mod)}, {K::Copy}, {}, {K::Copy}},
      {"right shift sets no flag: plain C",
       {down(SDLK_RSHIFT), down(SDLK_c)},
       {K::CenterCamera, K::CheatBanishCommon},
       {},
       {K::CenterCamera, K::CheatBanishCommon}},
      {"ctrl + C matches nothing", {down(SDLK_c, {.ctrl = true})}, {}, {}, {}},
      {"releasing C under shift releases plain C, never Copy",
       {down(SDLK_c, shift_mod), up(SDLK_c, shift_mod)},
       {K::Copy},
       {K::CenterCamera, K::CheatBanishCommon},
       {K::Copy}},
      {"A, then left shift, then A released: A's action is released",
       {down(SDLK_a), down(SDLK_LSHIFT, shift_mod), up(SDLK_a, shift_mod)},
       {cam_left},
       {cam_left},
       {}},
      {"shift + R is RotateCCW; R alone CheatBanishRare and RotateCW, in binding order",
       {down(SDLK_r, shift_mod), down(SDLK_r)},
       {K::RotateCCW, K::CheatBanishRare, K::RotateCW},
       {},
       {K::RotateCCW, K::RotateCW, K::CheatBanishRare}},
      {"digits and arrows", {down(SDLK_0), down(SDLK_UP)}, {Action::build_menu(9), Action::move_camera2(Direction::Up)},
       {}, {Action::build_menu(9), Action::move_camera2(Direction::Up)}},
      {"unbound and unnamed keys do nothing", {down(SDLK_F12), down(0xE9), up(0xE9), up(SDLK_F12)}, {}, {}, {}},
      {"a release without a press is still listed", {up(SDLK_z)}, {}, {K::Undo}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ehi::FrameInput input;
    Keybinds binds = Keybinds::defaults();
    // Left empty so that key_down matches the key against the bindings. With an action in it, a
    // named key would become that action's new binding and press nothing.
    std::optional<Action> pending;
    SaveWriter saves{WorkerMode::Synchronous};
    for (const KeyEvent& e : c.events) {
      if (e.down) {
        ehi::key_down(input, binds, saves, pending, static_cast<uint32_t>(e.code), e.mods, [](const Action&) { return true; });
      } else {
        // A release is matched without modifiers, so letting go of shift before or after the key
        // makes no difference. The price is that Shift+C presses Copy, while the release of C
        // lists CenterCamera and CheatBanishCommon and leaves Copy held.
        ehi::key_up(input, binds, static_cast<uint32_t>(e.code));
      }
    }
    EXPECT_EQ(input.actions_pressed, c.pressed);
    EXPECT_EQ(input.actions_released, c.released);
    EXPECT_EQ(input.actions_held, std::unordered_set<Action>(c.held.begin(), c.held.end()));
  }
}

// The permission callback is consulted once for each action bound to the key, and a refusal drops
// that action without stopping the ones after it: Space asks for Select1, Pause and Resume, and
// refusing Pause still presses the other two.
TEST(EventHandlerKeys, DisabledActionsAreNeitherPressedNorHeld) {
  ehi::FrameInput input;
  Keybinds binds = Keybinds::defaults();
  std::optional<Action> pending;
  SaveWriter saves{WorkerMode::Synchronous};
  std::vector<Action> asked;
  ehi::key_down(input, binds, saves, pending, SDLK_SPACE, {}, [&](const Action& a) {
    asked.push_back(a);
    return !(a == Action(K::Pause));
  });
  EXPECT_EQ(asked, (std::vector<Action>{K::Select1, K::Pause, K::Resume}));
  EXPECT_EQ(input.actions_pressed, (std::vector<Action>{K::Select1, K::Resume}));
  EXPECT_FALSE(input.actions_held.contains(K::Pause));
  // The release needs no permission.
  ehi::key_up(input, binds, SDLK_SPACE);
  // Pause is listed as released although it was never pressed, so code that reads actions_released
  // can't assume a matching press came first.
  EXPECT_EQ(input.actions_released, (std::vector<Action>{K::Select1, K::Pause, K::Resume}));
  EXPECT_TRUE(input.actions_held.empty());
}

// W goes down and stays down while S is released without a press, so both lists have an entry to
// lose and held has one to keep.
TEST(EventHandlerKeys, EndOfFrameEmptiesTheListsAndKeepsHeld) {
  ehi::FrameInput input;
  Keybinds binds = Keybinds::defaults();
  std::optional<Action> pending;
  SaveWriter saves{WorkerMode::Synchronous};
  ehi::key_down(input, binds, saves, pending, SDLK_w, {}, [](const Action&) { return true; });
  ehi::key_up(input, binds, SDLK_s);
  ehi::end_frame_input(input);
  EXPECT_TRUE(input.actions_pressed.empty());
  EXPECT_TRUE(input.actions_released.empty());
  EXPECT_TRUE(input.actions_held.contains(Action::move_camera1(Direction::Up)));
}

TEST(EventHandlerKeys, Rebinding) {
  const Key plain_p{InputKey::keyboard(KeyCode::P), {}};
  struct Case {
    Action pending;
    // Pause and Resume share a key by default, as do OpenShop and CloseShop. Rebinding the first
    // of a pair moves its partner too, but rebinding Resume moves Resume alone. SpeedDown also
    // sits on Q and stays there when OpenShop moves.
    std::vector<Action> changed;  // first bindings that end on plain P
  };
  const Case cases[] = {
      {K::Pause, {K::Pause, K::Resume}},
      {K::OpenShop, {K::OpenShop, K::CloseShop}},
      {K::Resume, {K::Resume}},
      {Action::build_menu(3), {Action::build_menu(3)}},
      {Action::move_camera2(Direction::Left), {Action::move_camera2(Direction::Left)}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(action::fmt_debug(c.pending));
    // A rebind writes the controls file into the working folder. A new folder for each case means
    // that the file read at the end can't be left over from an earlier case.
    test::TempCwd cwd;
    ehi::FrameInput input;
    Keybinds binds = Keybinds::defaults();
    std::optional<Action> pending = c.pending;
    SaveWriter saves{WorkerMode::Synchronous};
    // The callback below both records that it was asked and grants permission. If the chosen key
    // were also treated as a press, this flag would turn true and P's own actions would show up in
    // the lists.
    bool asked = false;
    // Left shift held while choosing: the bindings still get the plain key,
    // which a key-up can release.
    ehi::key_down(input, binds, saves, pending, SDLK_p, shift_mod, [&](const Action&) { return asked = true; });
    EXPECT_FALSE(pending.has_value());
    EXPECT_FALSE(asked);
    EXPECT_TRUE(input.actions_pressed.empty());
    EXPECT_TRUE(input.actions_held.empty());
    Keybinds expected = Keybinds::defaults();
    for (const Action& a : c.changed) expected.set_first_key(a, plain_p);
    // Walks the whole table, not just the changed actions, so a binding moved by mistake fails
    // here, second bindings included.
    for (size_t i = 0; i < binds.keybinds.size(); ++i) {
      EXPECT_EQ(binds.keybinds[i].key, expected.keybinds[i].key) << action::fmt_debug(binds.keybinds[i].action);
    }
    // Saved at once.
    EXPECT_EQ(test::read_file(controls_file), keybinds::to_text(binds));
  }
}

// A key without a name can't be stored as a binding, so it is passed over: the rebind stays
// pending, the old key stays and no file is written. F12 has a name, and being unbound by default
// doesn't stop it from being chosen.
TEST(EventHandlerKeys, RebindingWaitsForANamedKey) {
  test::TempCwd cwd;
  ehi::FrameInput input;
  Keybinds binds = Keybinds::defaults();
  std::optional<Action> pending = Action(K::Undo);
  SaveWriter saves{WorkerMode::Synchronous};
  ehi::key_down(input, binds, saves, pending, 0xE9, {}, [](const Action&) { return true; });
  EXPECT_EQ(pending, Action(K::Undo));
  EXPECT_EQ(binds.first_binding(K::Undo)->key, action::default_key(K::Undo));
  EXPECT_FALSE(std::filesystem::exists(controls_file));
  ehi::key_down(input, binds, saves, pending, SDLK_F12, {}, [](const Action&) { return true; });
  EXPECT_FALSE(pending.has_value());
  EXPECT_EQ(binds.first_binding(K::Undo)->key, (Key{InputKey::keyboard(KeyCode::F12), {}}));
}

TEST(EventHandlerKeys, FocusLossReleasesHeldActions) {
  ehi::FrameInput input;
  Keybinds binds = Keybinds::defaults();
  std::optional<Action> pending;
  SaveWriter saves{WorkerMode::Synchronous};
  auto all = [](const Action&) { return true; };
  ehi::key_down(input, binds, saves, pending, SDLK_d, {}, all);
  ehi::key_down(input, binds, saves, pending, SDLK_c, shift_mod, all);  // Copy: no key-up ever releases it
  ehi::key_down(input, binds, saves, pending, SDLK_LEFT, {}, all);
  // Empties the lists filled by the three presses, so that the released list checked below holds
  // just what the loss of focus adds.
  ehi::end_frame_input(input);

  ehi::focus_lost(input);
  EXPECT_TRUE(input.unfocused);
  EXPECT_TRUE(input.actions_held.empty());
  // The expected order is not the order of the presses, which was D, Shift+C, Left. Held is an
  // unordered set and keeps no record of that order.
  EXPECT_EQ(input.actions_released, (std::vector<Action>{Action::move_camera1(Direction::Right),
                                                         Action::move_camera2(Direction::Left), K::Copy}));
  ehi::focus_gained(input);
  EXPECT_FALSE(input.unfocused);
}

// The same operations through the game object, with its own enabling.
TEST(GameKeys, BoundActionsThroughTheGame) {
  test::HeadlessGame h;
  Game& g = h.game();
  // No controls.json in the folder: the defaults were written at start.
  EXPECT_EQ(test::read_file(controls_file), keybinds::to_text(Keybinds::defaults()));

  // A fresh run with the tutorial on: the first stage holds the shop shut,
  // while the other actions on Q are enabled.
  g.settings.tutorial = true;
  g.tutorial_stages = tutorial::all_stages(false);
  // Above the slowest speed, so SpeedDown is allowed and OpenShop is the one action on Q that is
  // refused.
  g.speed = 4;
  g.on_key_down(SDLK_q, {});
  EXPECT_EQ(g.input.actions_pressed, (std::vector<Action>{K::CloseShop, K::SpeedDown}));
  // Copy stays held from here, through two frames and the release of Q, until the focus is lost
  // further down.
  g.on_key_down(SDLK_c, shift_mod);
  EXPECT_TRUE(g.input.actions_held.contains(K::Copy));
  h.frame();
  EXPECT_TRUE(g.input.actions_pressed.empty());
  EXPECT_TRUE(g.input.actions_held.contains(K::SpeedDown));

  // With the tutorial off the shop opens; at the slowest speed SpeedDown is refused.
  g.settings.tutorial = false;
  g.speed = 1;
  g.on_key_down(SDLK_q, {});
  EXPECT_EQ(g.input.actions_pressed, (std::vector<Action>{K::OpenShop, K::CloseShop}));
  g.on_key_up(SDLK_q, shift_mod);
  // SpeedDown was refused at the second press of Q but is still released, as the game's release
  // path asks for no permission either.
  EXPECT_EQ(g.input.actions_released, (std::vector<Action>{K::OpenShop, K::CloseShop, K::SpeedDown}));
  // Ends the frame so that Q's releases are gone before the focus loss is checked.
  h.frame();

  // Alt+Tab away: Copy (which no key-up releases) and the rest let go.
  g.on_key_down(SDLK_LEFT, {});
  g.on_focus_lost();
  EXPECT_TRUE(g.input.unfocused);
  EXPECT_TRUE(g.input.actions_held.empty());
  EXPECT_EQ(g.input.actions_released, (std::vector<Action>{Action::move_camera2(Direction::Left), K::Copy}));
  g.on_focus_gained();
  EXPECT_FALSE(g.input.unfocused);
  h.frame();

  // The controls menu waits for a key for Pause.
  g.pending_rebind = Action(K::Pause);
  g.on_key_down(SDLK_p, shift_mod);
  EXPECT_FALSE(g.pending_rebind.has_value());
  EXPECT_TRUE(g.input.actions_pressed.empty());
  const Key plain_p{InputKey::keyboard(KeyCode::P), {}};
  EXPECT_EQ(g.keybinds.first_binding(K::Pause)->key, plain_p);
  EXPECT_EQ(g.keybinds.first_binding(K::Resume)->key, plain_p);
  // Loads the controls back from disk, which shows that the rebind reached the file in a form the
  // loader accepts, and not just the bindings in memory.
  Result<Keybinds> saved = Keybinds::load();
  ASSERT_TRUE(saved) << saved.error();
  EXPECT_EQ(saved.value().first_binding(K::Pause)->key, plain_p);
}

}  // namespace
}  // namespace tk
