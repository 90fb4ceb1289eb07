// The menus' per-frame entry: the frame's Cancel, the defeat timer, the Back
// button and the mode selection's cards.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <variant>
#include <vector>

#include "support/headless_game.h"
#include "ui/menu/menu_state.h"
#include "util/hash_rng.h"

namespace tk {
namespace {

using M = MenuState;

// Runs the menus through whole frames: a test lays out a stack and often a phase, feeds in an
// action, a key or a click, calls frame() and reads back the stack, the phase, the selection and
// the sounds. The last entry of a stack is the screen on top, so an end-of-run stack lists its
// screens in reverse: BeingDefeated here gives way to DefeatScreen, then UnlockScreen, then
// EndOptions. Input has to be queued before the frame that should answer it, and a button released
// before it can count as pressed again. Timed steps are measured from phase_started.
const std::vector<MenuState> defeat_stack = {M::Game, M::EndOptions, M::UnlockScreen, M::DefeatScreen,
                                             M::BeingDefeated};

// --- Cancel ------------------------------------------------------------------

TEST(MenuDispatch, CancelAnswersTheHandThenTheShopThenTheScreen) {
  // One frame's Cancel and what should be left of the stack and the phase. The rows follow the
  // order of precedence: a held hand takes the Cancel even with the shop open, the shop takes it
  // before the screen, and only then does the stack change.
  struct Case {
    const char* name;
    std::vector<MenuState> stack;
    GameState phase;
    bool hand_held;
    int cancels;  // Cancel actions in the one frame
    std::vector<MenuState> stack_after;
    GameState phase_after;
  };
  // In the row with two Cancels the pause menu must open and stay. Answering both would open and
  // close it again within the frame, leaving just the game.
  const Case cases[] = {
      {"hand held in the open shop", {M::Game}, GameState::ShopOpen, true, 1, {M::Game}, GameState::ShopOpen},
      {"hand held in play", {M::Game}, GameState::Build, true, 1, {M::Game}, GameState::Build},
      {"shop sliding in", {M::Game}, GameState::ShopSlideIn, false, 1, {M::Game}, GameState::ShopSlideOut},
      {"shop open", {M::Game}, GameState::ShopOpen, false, 1, {M::Game}, GameState::ShopSlideOut},
      {"play", {M::Game}, GameState::Build, false, 1, {M::Game, M::PauseMenu}, GameState::Build},
      {"pause menu", {M::Game, M::PauseMenu}, GameState::Build, false, 1, {M::Game}, GameState::Build},
      {"two in one frame", {M::Game}, GameState::Build, false, 2, {M::Game, M::PauseMenu}, GameState::Build},
      {"main menu", {}, GameState::Build, false, 1, {}, GameState::Build},
      {"end options", {M::Game, M::EndOptions}, GameState::Build, false, 1, {M::Game, M::EndOptions},
       GameState::Build},
      {"being defeated", defeat_stack, GameState::Build, false, 1, defeat_stack, GameState::Build},
      {"options page", {M::Game, M::PauseMenu, M::Options}, GameState::Build, false, 1, {M::Game, M::PauseMenu},
       GameState::Build},
      {"splash screen", {M::SplashScreen}, GameState::Build, false, 1, {}, GameState::Build},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::HeadlessGame h;
    h.setup().stack(c.stack).phase(c.phase);
    // Put in after the setup, which leaves the hand empty for the other rows; that is why one
    // check for an empty hand below fits them all.
    if (c.hand_held) h->level.hand = Hand::Moving{};
    // The phase began just now: a shop slide has its whole way still to go.
    h->phase_started = h.seconds();
    // Kept for the comparison after the frame: even when Cancel sends the shop into its slide out,
    // the phase's start time must stay as it was.
    const double phase_started = h->phase_started;
    // Any row but the first would do; it makes a reset to 0 visible.
    h->menu_selection = 3;
    // All the actions are queued ahead of the single frame, so that they arrive together.
    for (int i = 0; i < c.cancels; ++i) h.inject(Action(Action::Kind::Cancel));
    h.frame();
    EXPECT_EQ(h->menu_stack, c.stack_after);
    EXPECT_EQ(h->level.game_state, c.phase_after);
    EXPECT_TRUE(std::holds_alternative<HandEmpty>(h->level.hand));
    EXPECT_EQ(h->phase_started, phase_started) << "Cancel never stamps a phase change";
    EXPECT_EQ(h.sound_count("event:/Events/ShopExit"), 0u);
    // Going back (even where the screen stays) starts the list at its first row.
    const bool hand_or_shop =
        c.hand_held || c.phase == GameState::ShopSlideIn || c.phase == GameState::ShopOpen;
    // A Cancel used up by the hand or the shop does not get as far as the menus, so the selection
    // keeps its 3.
    EXPECT_EQ(h->menu_selection, hand_or_shop ? 3u : 0u);
  }
}

// Cancel on the defeat and victory screens is their Next: it works out what
// the run unlocked first, so the unlock screen comes with its cards or, with
// nothing new, not at all. The unlock screen's Cancel goes on to the end
// options, as its Next does.
TEST(MenuDispatch, CancelOnTheEndOfRunScreensDoesWhatNextDoes) {
  // The screen that gets the Cancel, whether the run raised the progress, and the stack expected
  // afterwards. With nothing new two entries go at once, since the unlock screen is skipped as
  // well.
  struct Case {
    const char* name;
    MenuState screen;
    bool unlocked_something;
    std::vector<MenuState> stack_after;
  };
  const std::vector<MenuState> unlock_next = {M::Game, M::EndOptions, M::UnlockScreen};
  const std::vector<MenuState> end_options = {M::Game, M::EndOptions};
  const Case cases[] = {
      {"defeat, something unlocked", M::DefeatScreen, true, unlock_next},
      {"defeat, nothing unlocked", M::DefeatScreen, false, end_options},
      {"victory, something unlocked", M::VictoryScreen, true, unlock_next},
      {"victory, nothing unlocked", M::VictoryScreen, false, end_options},
      {"unlock screen", M::UnlockScreen, true, end_options},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::HeadlessGame h;
    std::vector<MenuState> stack = unlock_next;
    // The shared stack already ends in UnlockScreen, so only the defeat and victory screens are
    // added on top.
    if (!(c.screen == M::UnlockScreen)) stack.push_back(c.screen);
    h.setup().stack(stack).phase(GameState::Raid);
    // The snapshot must be taken before the progress is raised: what the run unlocked is the
    // difference between the two. In the other order they would be equal and nothing would count
    // as new.
    h->level.progress_snapshot = h->progress;
    if (c.unlocked_something) h->progress.raise_day(17, Biome::Forest, Guild::Rogues);
    // Emptied first, so that cards found after the frame can only come from this Cancel.
    h->newly_unlocked = {};
    h.inject(Action(Action::Kind::Cancel));
    h.frame();
    EXPECT_EQ(h->menu_stack, c.stack_after);
    // The unlocks are worked out on leaving the defeat or victory screen, so the unlock screen's
    // row has just its stack to check.
    if (c.screen == M::UnlockScreen) continue;
    EXPECT_EQ(h->newly_unlocked.empty(), !c.unlocked_something) << "the unlock screen has its cards";
    EXPECT_EQ(h->level.progress_snapshot, h->progress) << "what was shown is not shown again";
  }
}

TEST(MenuDispatch, EscapeOpensAndClosesThePauseMenu) {
  test::HeadlessGame h;
  h.setup().stack({M::Game}).phase(GameState::Build);
  h.tap_key(KeyCode::Escape);
  h.frame();
  EXPECT_EQ(h->menu_stack, (std::vector<MenuState>{M::Game, M::PauseMenu}));
  // A frame with no new tap: one Escape must give one Cancel, not one for each frame.
  h.frame();
  EXPECT_EQ(h->menu_stack, (std::vector<MenuState>{M::Game, M::PauseMenu})) << "a frame without Cancel";
  h.tap_key(KeyCode::Escape);
  h.frame();
  EXPECT_EQ(h->menu_stack, (std::vector<MenuState>{M::Game}));
}

// --- The defeat timer --------------------------------------------------------

TEST(MenuDispatch, TheDefeatScreenShowsFromTheFirstFramePastOnePointNineSeconds) {
  test::HeadlessGame h;
  h.setup().stack(defeat_stack).phase(GameState::Build);
  // The timer counts from here, so the 1.9 s below are the phase's whole age.
  h->phase_started = h.seconds();
  h.advance_seconds(1.9);
  h.frame();
  EXPECT_EQ(h->menu_stack, defeat_stack) << "exactly 1.9 s is not enough";
  EXPECT_EQ(h.sound_count("event:/Events/GameOverLoss"), 0u);

  // One millisecond more makes 1.901 s, which is past the limit; the comparison is strict.
  h.advance(std::chrono::milliseconds(1));
  h.frame();
  EXPECT_EQ(h->menu_stack, (std::vector<MenuState>{M::Game, M::EndOptions, M::UnlockScreen, M::DefeatScreen}));
  EXPECT_EQ(h.sound_count("event:/Events/GameOverLoss"), 1u);

  // Long past the limit, but BeingDefeated has left the top of the stack, so further frames must
  // neither remove another screen nor play the sound again.
  h.advance_seconds(5.0);
  h.frames(3);
  EXPECT_EQ(h->menu_stack, (std::vector<MenuState>{M::Game, M::EndOptions, M::UnlockScreen, M::DefeatScreen}));
  EXPECT_EQ(h.sound_count("event:/Events/GameOverLoss"), 1u) << "the defeat finishes once";
}

// --- The Back button and the mode selection -----------------------------------

constexpr Vec2 back_button{60.0f, 39.0f};

// The first frame answers the press and the second sees the button up, so calls in a row are
// separate clicks. That second frame already runs with whatever screen the click opened.
void click(test::HeadlessGame& h, Vec2 at) {
  h.click_at(at);
  h.frame();
  h.release_left();
  h.frame();
}

TEST(MenuDispatch, TheBackButtonGoesBackALevel) {
  struct Case {
    const char* name;
    std::vector<MenuState> stack;
    std::vector<MenuState> after;
  };
  const Case cases[] = {
      {"video", {M::Options, M::Video}, {M::Options}},
      {"language", {M::Options, M::Locale}, {M::Options}},
      {"mode selection", {M::ModeSelect}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::HeadlessGame h;
    h.setup().stack(c.stack);
    // Not 0, so that the reset to the first row can be seen after going back.
    h->menu_selection = 2;
    // Draws the screen once before the click, so the label is looked for while the page is still
    // open.
    h.frame();
    EXPECT_TRUE(h.texts().drew("Back"));
    click(h, back_button);
    EXPECT_EQ(h->menu_stack, c.after);
    EXPECT_EQ(h->menu_selection, 0u);
  }
}

// Points on the three cards, which stand in one column at x = 320 and 106 pixels apart: 74, 180,
// 286.
constexpr Vec2 campaign_card{320.0f, 74.0f};
constexpr Vec2 daily_card{320.0f, 180.0f};
constexpr Vec2 random_card{320.0f, 286.0f};

TEST(MenuDispatch, TheCampaignCardOpensTheFirstMapPage) {
  test::HeadlessGame h;
  h.setup().stack({M::ModeSelect});
  click(h, campaign_card);
  // The page number is part of the state, so LevelSelect with another page would not compare
  // equal.
  EXPECT_EQ(h->menu_stack, (std::vector<MenuState>{M::ModeSelect, MenuState(M::LevelSelect, 0)}));
  EXPECT_EQ(h.sound_count("event:/Events/BigButton"), 1u);
}

TEST(MenuDispatch, LockedModeCardsDoNothing) {
  test::HeadlessGame h;
  h.setup().stack({M::ModeSelect});
  // With no map survived both the daily and the random card are locked. The tests below record day
  // 20 on one map, which is enough to unlock them.
  h->progress.maps_day_survived.clear();
  const uint32_t rng = h->rng_free;
  for (Vec2 card : {daily_card, random_card}) click(h, card);
  EXPECT_EQ(h->menu_stack, (std::vector<MenuState>{M::ModeSelect}));
  // A locked random card must not even draw a number, or the next real run would start from a
  // different state.
  EXPECT_EQ(h->rng_free, rng);
  EXPECT_FALSE(h->pending_run.has_value());
  EXPECT_EQ(h->fade.state, FadeState::None);
  EXPECT_EQ(h.sound_count("event:/Events/BigButton"), 0u);
}

TEST(MenuDispatch, TheDailyCardOpensTheDailyRunScreen) {
  test::HeadlessGame h;
  h.setup().stack({M::ModeSelect});
  h->progress.maps_day_survived[Biome::Swamp] = 20;
  click(h, daily_card);
  EXPECT_EQ(h->menu_stack, (std::vector<MenuState>{M::ModeSelect, M::DailyRunScreen}));
  EXPECT_EQ(h.sound_count("event:/Events/BigButton"), 1u);
}

TEST(MenuDispatch, TheRandomCardStartsARunFromTheNextRandomState) {
  test::HeadlessGame h;
  h.setup().stack({M::ModeSelect});
  h->progress.maps_day_survived[Biome::Desert] = 20;
  uint32_t expected = h->rng_free;
  // Steps a copy of the generator's state in place. The game must take this same single step, and
  // the run carries the state after it, not the one before.
  HashRng::next(expected);
  h.click_at(random_card);
  // click() is not used here because it would run a second frame; the pending run and the fade are
  // read straight after the frame that answered the press.
  h.frame();
  h.release_left();
  EXPECT_EQ(h->rng_free, expected);
  ASSERT_TRUE(h->pending_run.has_value());
  EXPECT_EQ(*h->pending_run, RunType(RunRandom{expected}));
  EXPECT_EQ(h->fade.state, FadeState::FadingOut);
  EXPECT_EQ(h.sound_count("event:/Events/BigButton"), 1u);

  // The run starts while the view is black.
  h.advance_seconds(0.3);
  h.frame();
  // The game goes on top of the mode selection instead of replacing it, and the pending run is
  // used up.
  EXPECT_EQ(h->menu_stack, (std::vector<MenuState>{M::ModeSelect, M::Game}));
  EXPECT_EQ(h->level.run_type, RunType(RunRandom{expected}));
  EXPECT_FALSE(h->pending_run.has_value());
}

}  // namespace
}  // namespace tk
