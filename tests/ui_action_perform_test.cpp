// Performing actions on the headless game: the state before and after, the
// sounds played and the files written.
#include <algorithm>
#include <chrono>
#include "support/regex.h"
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "view/full_map_screenshot.h"
#include "app/screenshots.h"
#include "app/game.h"
#include "platform/open_url.h"
#include "ui/action.h"
#include "sim/shop_offers.h"
#include "support/fake_opener.h"
#include "support/headless_game.h"
#include "util/log.h"

namespace tk {
namespace {

namespace fs = std::filesystem;
using K = Action::Kind;

const EntityType knife = EntityType::tumkin(TumkinKind::KnifeTumkin);

// The sounds started since the mark.
struct SoundMark {
  test::HeadlessGame& h;
  // Read when the struct is built, so `SoundMark{h}` marks the present end of the list. It must
  // stay declared after `h`, which its initialiser uses. An index is kept rather than an iterator,
  // since the list may reallocate as it grows.
  size_t at = h.sounds().events.size();
  std::vector<std::string> since() const {
    const auto& e = h.sounds().events;
    return {e.begin() + std::ptrdiff_t(at), e.end()};
  }
};

Entity make_entity(test::HeadlessGame& h, EntityType ty) { return Entity::make(ty, h->rng_free, h->locale); }

// A build phase with an empty hand, the sound gate fresh.
void to_build_phase(test::HeadlessGame& h) {
  // The phase is written straight into the level, so nothing that normally goes with entering it
  // runs and no sound or tutorial stage comes from the setup. A budget above
  // SoundContext::max_budget keeps sounds from starting, so zero lets the expected ones through.
  h->level.game_state = GameState::Build;
  h->menu_stack = {MenuState::Game};
  h->sound.budget = 0;
}

TEST(ActionPerform, SimpleActionsChangeTheirOneField) {
  // `before` puts the field in a known state, and `after` judges it once the action has run.
  struct Case {
    Action action;
    std::function<void(Game&)> before;
    std::function<bool(const Game&)> after;
  };
  // The speed rows show both ends of the range: 4 goes to 5 but 7 stays at 7, and 2 goes to 1 but
  // 1 stays at 1. The last two rows expect nothing to change: the camera stays at (1, 2), and
  // build_menu(0) leaves an empty hand empty.
  const Case cases[] = {
      {K::CenterCamera, [](Game& g) { g.camera = {-300, 12}; }, [](const Game& g) { return g.camera == Vec2{40, 40}; }},
      {K::SpeedUp, [](Game& g) { g.speed = 4; }, [](const Game& g) { return g.speed == 5; }},
      {K::SpeedUp, [](Game& g) { g.speed = 7; }, [](const Game& g) { return g.speed == 7; }},
      {K::SpeedDown, [](Game& g) { g.speed = 2; }, [](const Game& g) { return g.speed == 1; }},
      {K::SpeedDown, [](Game& g) { g.speed = 1; }, [](const Game& g) { return g.speed == 1; }},
      {K::Resume, [](Game& g) { g.paused = true; }, [](const Game& g) { return !g.paused; }},
      {K::Pause, [](Game& g) { g.paused = false; }, [](const Game& g) { return g.paused; }},
      {K::ToggleDebug, [](Game& g) { g.debug_overlay = false; }, [](const Game& g) { return g.debug_overlay; }},
      {K::ToggleDebug, [](Game& g) { g.debug_overlay = true; }, [](const Game& g) { return !g.debug_overlay; }},
      {K::Screenshot, [](Game& g) { g.screenshot_requested = false; },
       [](const Game& g) { return g.screenshot_requested; }},
      {K::ResetDebug, [](Game& g) { g.profiler.mark("Frame"); },
       [](const Game& g) { return g.profiler.totals.empty() && !g.profiler.current; }},
      {K::CloseShop, [](Game& g) { g.level.game_state = GameState::ShopOpen; },
       [](const Game& g) { return g.level.game_state == GameState::ShopSlideOut; }},
      {Action::move_camera1(Direction::Left), [](Game& g) { g.camera = {1, 2}; },
       [](const Game& g) { return g.camera == Vec2{1, 2}; }},
      {Action::build_menu(0), [](Game& g) { g.level.hand = Hand::Empty{}; },
       [](const Game& g) { return g.level.hand.is_empty(); }},
  };
  for (const Case& c : cases) {
    // A new game for each row keeps one action's effects out of the next. `before` runs after the
    // build phase is set, so a row may replace the phase, as the CloseShop row does.
    test::HeadlessGame h;
    to_build_phase(h);
    c.before(h.game());
    action::perform(c.action, h.game());
    EXPECT_TRUE(c.after(h.game())) << action::fmt_debug(c.action);
  }
}

TEST(ActionPerform, ClosingTheShopPlaysItsExitSound) {
  test::HeadlessGame h;
  to_build_phase(h);
  h->level.game_state = GameState::ShopOpen;
  // Marked after the setup and compared as a whole list, so a second sound or a different one
  // fails too.
  SoundMark mark{h};
  action::perform(Action(K::CloseShop), h.game());
  EXPECT_EQ(mark.since(), std::vector<std::string>{"event:/Events/ShopExit"});
}

TEST(ActionPerform, OpeningTheShopReturnsTheHandAndMarksItsStageOnce) {
  test::HeadlessGame h;
  to_build_phase(h);
  h->settings.tutorial = false;  // the stage is marked whatever the setting
  h->level.hand = Hand::CopyReady{};
  SoundMark first{h};
  action::perform(Action(K::OpenShop), h.game());
  EXPECT_TRUE(h->level.hand.is_empty());
  EXPECT_TRUE(h->shop_visited);
  EXPECT_EQ(h->level.game_state, GameState::ShopSlideIn);
  EXPECT_TRUE(h->tutorial_stages[6].second);
  EXPECT_EQ(first.since(), (std::vector<std::string>{"event:/Events/QuestComplete", "event:/Events/ShopEnter"}));

  // The first opening left the level in ShopSlideIn, so the phase is put back by hand. Stage 6 is
  // marked by now, and the second opening must therefore play ShopEnter without QuestComplete
  // before it.
  h->level.game_state = GameState::Build;
  SoundMark second{h};
  action::perform(Action(K::OpenShop), h.game());
  EXPECT_EQ(second.since(), std::vector<std::string>{"event:/Events/ShopEnter"});
}

TEST(ActionPerform, EndingTheTurnStartsTheRaidAtNormalSpeedWithoutUndo) {
  test::HeadlessGame h;
  to_build_phase(h);
  h->speed = 7;
  // Two snapshots, so that dropping just the newest would still leave one and fail the check for
  // an empty history.
  h->undo_history.push(h->level.clone());
  h->undo_history.push(h->level.clone());
  SoundMark mark{h};
  action::perform(Action(K::EndTurn), h.game());
  EXPECT_EQ(h->speed, 4);
  EXPECT_TRUE(h->undo_history.is_empty());
  EXPECT_FALSE(action::is_enabled(K::Undo, h->enabled_state()));
  EXPECT_EQ(h->level.game_state, GameState::PreRaid);
  EXPECT_TRUE(h->tutorial_stages[5].second);
  EXPECT_EQ(mark.since(),
            (std::vector<std::string>{"event:/Events/QuestComplete", "event:/Events/UiBuildMenuAppear"}));
  // back() on an empty list is undefined, so the test stops here if no parameter was set.
  ASSERT_FALSE(h.sounds().parameters.empty());
  EXPECT_EQ(h.sounds().parameters.back(), (std::pair<std::string, float>{"parameter:/Raid", 1.0f}));
}

TEST(ActionPerform, UndoRestoresTheLevelExactlyAndSavesIt) {
  test::HeadlessGame h;
  to_build_phase(h);
  h->level.gold = 77;
  h->level.lives = 9;
  h->level.banish_credits = 5;
  // A copy of its own to compare with, separate from the one that goes into the history and is
  // used up by the undo.
  const Level snapshot = h->level.clone();
  h->undo_history.push(h->level.clone());
  // What the build step then changed: counters, a placed entity, a coin in flight.
  h->level.gold = 12;
  h->level.disp_gold = 40;
  h->level.lives = 3;
  h->level.banish_credits = 0;
  h->level.disp_banish = 2;
  // There is no early exit, so the last empty cell in reading order wins. Which one it is does not
  // matter: the new house only has to make the world differ from the snapshot.
  IVec2 free_cell{};
  for (int y = 0; y < 5; ++y) {
    for (int x = 0; x < 5; ++x) {
      if (!h->level.world.entity(x, y)) free_cell = {x, y};
    }
  }
  h->level.world.slot_mut(free_cell.x, free_cell.y)->emplace(make_entity(h, EntityType(EntityType::House)));
  h->effects.coins.emplace_back();
  // Noted before the undo, which must raise it: whatever was worked out from the changed map no
  // longer fits the restored one.
  const uint64_t change = h->level_stale.clear_number;

  action::perform(Action(K::Undo), h.game());
  // The displayed counters are expected to jump straight to the restored values, not to whatever
  // the snapshot displayed: gold 77 is shown as 77, although 40 was on display just before the
  // undo.
  Level expected = snapshot.clone();
  expected.disp_gold = 77;
  expected.disp_lives = 9;
  expected.disp_banish = 5;
  EXPECT_EQ(h->level, expected);
  EXPECT_EQ(h->level.encode().value(), expected.encode().value());
  EXPECT_TRUE(h->effects.coins.empty());
  EXPECT_TRUE(h->undo_history.is_empty());
  EXPECT_GT(h->level_stale.clear_number, change);
  // "level.dat" holds the restored level.
  Result<Level> saved = Level::read_file("level.dat");
  ASSERT_TRUE(saved);
  EXPECT_EQ(saved.value().gold, 77);
  EXPECT_EQ(saved.value().world, expected.world);
}

TEST(ActionPerform, UndoReachesBackThroughTheLast1024Snapshots) {
  test::HeadlessGame h;
  to_build_phase(h);
  h->tutorial_stages = tutorial::all_stages(true);  // the tutorial would hold undo back
  // 1030 snapshots go in, with gold 0 to 1029, and the history keeps the newest 1024, which are 6
  // to 1029. The first undo restores 1029, the value the level already has, and the 1024th
  // restores 6.
  for (int32_t i = 0; i < 1030; ++i) {
    h->level.gold = i;
    h->undo_history.push(h->level.clone());
  }
  for (int32_t i = 1029; i >= 1030 - 1024; --i) {
    // ASSERT rather than EXPECT, so a break in the chain reports the first bad step and not a
    // thousand after it.
    ASSERT_TRUE(action::is_enabled(K::Undo, h->enabled_state())) << i;
    action::perform(Action(K::Undo), h.game());
    ASSERT_EQ(h->level.gold, i);
    ASSERT_EQ(h->level.disp_gold, i);
  }
  EXPECT_FALSE(action::is_enabled(K::Undo, h->enabled_state()));
  action::perform(Action(K::Undo), h.game());  // outside its enabled state: nothing happens
  EXPECT_EQ(h->level.gold, 6);
}

// Three tumkins lifted from the map.
void lift_three_tumkins(test::HeadlessGame& h, std::vector<HeldItem>& lifted) {
  Hand::Moving moving;
  int placed = 0;
  for (int y = 0; y < 5 && placed < 3; ++y) {
    for (int x = 0; x < 5 && placed < 3; ++x) {
      // The map itself is not changed: each tumkin is made in the hand and merely given an empty
      // cell to have come from. The cell must have a slot and no entity, so that the tumkin can be
      // put back there.
      if (h->level.world.entity(x, y) || !h->level.world.slot(x, y)) continue;
      Entity t = make_entity(h, knife);
      // Values other than zero tell a carried original, which must keep them, from a fresh copy,
      // which starts at 0 for both.
      t.xp = 50.0f;
      t.kills = 9;
      moving.items.push_back({t, {x, y}});
      ++placed;
    }
  }
  // Copied out before the move below empties `moving`.
  lifted = moving.items;
  h->level.hand = std::move(moving);
}

TEST(ActionPerform, CopyWhileCarryingPutsThemBackAndHandsOverFreshCopies) {
  test::HeadlessGame h;
  to_build_phase(h);
  // Copies are handed over only for kinds on the build bar, so the knife tumkin has to be listed
  // here.
  h->level.build_menu = {EntityType(EntityType::House), knife};
  std::vector<HeldItem> lifted;
  lift_three_tumkins(h, lifted);
  action::perform(Action(K::Copy), h.game());
  for (const HeldItem& item : lifted) {
    const Entity* back = h->level.world.entity(item.cell.x, item.cell.y);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(*back, item.entity);
  }
  auto* held = std::get_if<Hand::BuildingMultiple>(&h->level.hand);
  ASSERT_NE(held, nullptr);
  // The loop below indexes both lists, so the size has to be right before it starts.
  ASSERT_EQ(held->items.size(), 3u);
  for (size_t i = 0; i < 3; ++i) {
    const Entity& copy = held->items[i].entity;
    EXPECT_EQ(held->items[i].cell, lifted[i].cell);
    EXPECT_EQ(copy.ty, knife);
    EXPECT_NE(copy.name, lifted[i].entity.name);
    EXPECT_FALSE(copy.name.empty());
    EXPECT_NE(copy.seed, lifted[i].entity.seed);
    EXPECT_EQ(copy.xp, 0.0f);
    EXPECT_EQ(copy.kills, 0u);
  }

  // With no carried kind on the build bar, the copy-ready hand instead.
  h->level.hand = Hand::Empty{};
  h->level.build_menu = {EntityType(EntityType::House)};
  lift_three_tumkins(h, lifted);
  action::perform(Action(K::Copy), h.game());
  EXPECT_TRUE(std::holds_alternative<Hand::CopyReady>(h->level.hand));
}

TEST(ActionPerform, CopyArmsTheCopyReadyHandFromAnyOtherHand) {
  test::HeadlessGame h;
  to_build_phase(h);
  // Moving is missing because it behaves differently and has the test above. One game serves all
  // rows, since the hand is overwritten before each action.
  const Hand hands[] = {Hand::Empty{}, Hand::CopyReady{}, Hand::StartBoxCopy{{3, 4}},
                        Hand::Building{make_entity(h, knife), 1}, Hand::BuildingMultiple{}};
  for (const Hand& hand : hands) {
    h->level.hand = hand;
    action::perform(Action(K::Copy), h.game());
    EXPECT_TRUE(std::holds_alternative<Hand::CopyReady>(h->level.hand)) << hand.index();
  }
}

TEST(ActionPerform, CopyEntitiesDrawsSeedsAndNamesOnlyForKeptPairs) {
  test::HeadlessGame h;
  Entity t = make_entity(h, knife);
  Entity rock = make_entity(h, EntityType(EntityType::Rock));
  // The rocks are not on the menu and must be dropped. One stands before the first tumkin and one
  // between the two, so a random draw wasted on either would change the seeds or names that
  // follow.
  std::vector<std::pair<Entity, IVec2>> pairs{{rock, {9, 9}}, {t, {1, 0}}, {rock, {2, 2}}, {t, {0, 1}}};
  const std::vector<EntityType> menu{knife};
  uint32_t rng = 1234;
  auto copies = action::copy_entities(pairs, menu, rng, h->locale);
  // Replays the expected draws from the same start of 1234: two calls to Entity::make and no more.
  // Equal end states then show that the dropped rocks drew nothing, and equal entities that the
  // copies were made in the order of the pairs.
  uint32_t expected_rng = 1234;
  Entity a = Entity::make(knife, expected_rng, h->locale);
  Entity b = Entity::make(knife, expected_rng, h->locale);
  ASSERT_EQ(copies.size(), 2u);
  EXPECT_EQ(copies[0], (std::pair<Entity, IVec2>{a, {1, 0}}));
  EXPECT_EQ(copies[1], (std::pair<Entity, IVec2>{b, {0, 1}}));
  EXPECT_EQ(rng, expected_rng);
}

TEST(ActionPerform, PasteHandsOverTheRememberedSelectionOnTheBuildBar) {
  test::HeadlessGame h;
  to_build_phase(h);
  Entity t = make_entity(h, knife);
  Entity house = make_entity(h, EntityType(EntityType::House));
  h->remembered_selection = {{t, {0, 0}}, {house, {1, 0}}, {t, {0, 1}}};

  // Nothing in the remembered selection is a sunflower, so there is nothing to hand over: the
  // action plays the invalid sound and leaves the hand as it was.
  h->level.build_menu = {EntityType(EntityType::Sunflower)};
  h->level.hand = Hand::CopyReady{};
  SoundMark mark{h};
  action::perform(Action(K::Paste), h.game());
  EXPECT_EQ(mark.since(), std::vector<std::string>{"event:/Events/UiInvalid"});
  EXPECT_TRUE(std::holds_alternative<Hand::CopyReady>(h->level.hand));

  // With the knife on the bar the house alone is left out. The two tumkins keep their offsets,
  // with no closing up of the gap.
  h->level.build_menu = {knife};
  const uint64_t stale_before = h->level_stale.clear_number;
  action::perform(Action(K::Paste), h.game());
  EXPECT_GT(h->level_stale.clear_number, stale_before);  // the maps weigh the new hand
  auto* held = std::get_if<Hand::BuildingMultiple>(&h->level.hand);
  ASSERT_NE(held, nullptr);
  ASSERT_EQ(held->items.size(), 2u);
  EXPECT_EQ(held->items[0], (HeldItem{t, {0, 0}}));  // exact copies, name and seed kept
  EXPECT_EQ(held->items[1], (HeldItem{t, {0, 1}}));
}

TEST(ActionPerform, RotatingClockwiseAndBackKeepsTheOffsets) {
  test::HeadlessGame h;
  to_build_phase(h);
  Entity t = make_entity(h, knife);
  // A clockwise turn takes (x, y) to (-y, x), with y growing downwards: (2, 1) becomes (-1, 2) and
  // (-1, 3) becomes (-3, -1). The item at (0, 0) is the pivot and stays. Turning back takes (x, y)
  // to (y, -x), which gives the first offsets again.
  const std::vector<HeldItem> items{{t, {0, 0}}, {t, {2, 1}}, {t, {-1, 3}}};
  h->level.hand = Hand::BuildingMultiple{items};
  action::perform(Action(K::RotateCW), h.game());
  auto* held = std::get_if<Hand::BuildingMultiple>(&h->level.hand);
  ASSERT_NE(held, nullptr);
  EXPECT_EQ(held->items[1].cell, (IVec2{-1, 2}));
  EXPECT_EQ(held->items[2].cell, (IVec2{-3, -1}));
  // The remembered selection turns with the hand, so a later paste comes out the way the player
  // last saw it.
  ASSERT_EQ(h->remembered_selection.size(), 3u);
  EXPECT_EQ(h->remembered_selection[1].second, (IVec2{-1, 2}));
  action::perform(Action(K::RotateCCW), h.game());
  // Fetched anew, since the action may have replaced what `held` pointed to.
  EXPECT_EQ(std::get<Hand::BuildingMultiple>(h->level.hand).items, items);
}

TEST(ActionPerform, CheatsActOnlyInCheatsMode) {
  struct Case {
    K kind;
    std::function<bool(const Level& before, const Level& after)> changed;
  };
  // Counting one rarity shows that the banish cheat added items of that rarity, whatever else the
  // list held before.
  const auto common_count = [](const Level& l) {
    return std::count_if(l.banished.begin(), l.banished.end(), [](const Upgrade& u) { return u.rarity() == Rarity::Common; });
  };
  const Case cases[] = {
      {K::CheatGold, [](const Level& b, const Level& a) { return a.gold == b.gold + 100 && a.disp_gold == b.disp_gold + 100; }},
      {K::CheatBanish,
       [](const Level& b, const Level& a) { return a.banish_credits == b.banish_credits + 100 && a.disp_banish == b.disp_banish + 100; }},
      {K::CheatLives, [](const Level& b, const Level& a) { return a.lives == b.lives + 1 && a.disp_lives == b.disp_lives + 1; }},
      {K::CheatMirror, [](const Level&, const Level& a) { return a.banished.empty(); }},
      {K::CheatBanishCommon, [&](const Level& b, const Level& a) { return common_count(a) > common_count(b); }},
      {K::CheatResetDay, [](const Level&, const Level& a) { return a.game_state == GameState::Build; }},
  };
  for (bool cheats : {false, true}) {
    for (const Case& c : cases) {
      test::HeadlessGame h;
      // The starting state makes each cheat visible: from Raid a reset has to move to Build, and
      // the one banished relic gives CheatMirror something to clear.
      h->level.game_state = GameState::Raid;
      h->level.banished = {Upgrade::relic(Relic::BunkBed)};
      h->cheats = cheats;
      const Level before = h->level.clone();
      action::perform(Action(c.kind), h.game());
      if (cheats) {
        EXPECT_TRUE(c.changed(before, h->level)) << action::name(c.kind);
      } else {
        // The whole level is compared, so a cheat that changed any other field while cheats are
        // off would fail as well.
        EXPECT_EQ(h->level, before) << action::name(c.kind);
      }
    }
  }
}

TEST(ActionPerform, CheatRepeatsAddUp) {
  test::HeadlessGame h;
  h->cheats = true;
  // Read from the game, so the test does not depend on the starting gold; two presses of 100 make
  // 200.
  const int32_t gold = h->level.gold;
  action::perform(Action(K::CheatGold), h.game());
  action::perform(Action(K::CheatGold), h.game());
  EXPECT_EQ(h->level.gold, gold + 200);

}

// The banished list is only asked whether it holds an item: however often a
// rarity is banished, each item is listed once, so the list stays within what
// the save holds and the level is still written.
TEST(ActionPerform, CheatBanishesListEachItemOnce) {
  struct Case {
    K kind;
    Rarity rarity;
  };
  const Case cases[] = {
      {K::CheatBanishCommon, Rarity::Common}, {K::CheatBanishUncommon, Rarity::Uncommon}, {K::CheatBanishRare, Rarity::Rare}};
  for (const Case& c : cases) {
    test::HeadlessGame h;
    h->cheats = true;
    // One item of the rarity banished already, from the shop.
    std::vector<Upgrade> of_rarity;
    for (const Upgrade& u : upgrade::full_item_list()) {
      if (u.rarity() == c.rarity) of_rarity.push_back(u);
    }
    ASSERT_FALSE(of_rarity.empty());
    // The second item rather than the first, so the order can be told: from A, B, C with B
    // banished already, the list must become B, A, C and not A, B, C.
    h->level.banished = {of_rarity[1]};
    // The first press lists the rest of the rarity and the other 99 must add nothing.
    for (int press = 0; press < 100; ++press) action::perform(Action(c.kind), h.game());
    // In the list's order, the one banished before first.
    std::vector<Upgrade> expected = {of_rarity[1]};
    for (const Upgrade& u : of_rarity) {
      if (u != of_rarity[1]) expected.push_back(u);
    }
    EXPECT_EQ(h->level.banished, expected) << action::name(c.kind);

    // With the old file gone, a successful read below can only come from this save.
    fs::remove(h.folder() / level::file_name);
    h->level.save(h->saves, level::file_name);
    const Result<Level> saved = Level::read_file(h.folder() / level::file_name);
    ASSERT_TRUE(saved.has_value()) << action::name(c.kind) << ": " << saved.error();
    EXPECT_EQ(saved.value().banished, expected) << action::name(c.kind);
  }
}

TEST(ActionPerform, ResetDayRefillsEveryTentWithoutThePhaseEntry) {
  test::HeadlessGame h;
  h->cheats = true;
  h->level.game_state = GameState::TentsRetiring;
  Entity tent = make_entity(h, EntityType::spawner(EnemyType::Regular));
  // One spawn left of six, so a refill shows as 6 where an untouched tent would still say 1.
  tent.spawn_count = 6;
  tent.spawns_left = 1;
  h->level.world.slot_mut(0, 0)->emplace(tent);
  // The phase's start time and the sounds are watched because entering a phase the usual way would
  // touch them. The cheat must change the phase and refill the tents, and leave both alone.
  const double phase_started = h->phase_started;
  SoundMark mark{h};
  action::perform(Action(K::CheatResetDay), h.game());
  EXPECT_EQ(h->level.game_state, GameState::Build);
  EXPECT_EQ(h->level.world.entity(0, 0)->spawns_left, 6u);
  EXPECT_EQ(h->phase_started, phase_started);
  EXPECT_TRUE(mark.since().empty());
}

TEST(ActionPerform, FullscreenIsSavedAtOnceButShowingEnglishSavesNothing) {
  test::HeadlessGame h;
  std::error_code ec;
  // Removed so that the file's presence tells which action wrote it. ShowEnglish has to come
  // first: after the fullscreen toggle the file would be there anyway.
  fs::remove("settings.json", ec);
  const bool was = h->settings.fullscreen;
  action::perform(Action(K::DebugShowEnglish), h.game());
  EXPECT_FALSE(fs::exists("settings.json"));
  action::perform(Action(K::ToggleFullscreen), h.game());
  EXPECT_EQ(h->settings.fullscreen, !was);
  ASSERT_TRUE(fs::exists("settings.json"));
  // Loaded back from disk, which shows that the new value was written and not just that some file
  // was.
  EXPECT_EQ(Settings::load_or_new("en").fullscreen, !was);
}

TEST(ActionPerform, ReloadingTheLanguageReadsItAgainAndSavesTheSettings) {
  test::HeadlessGame h;
  std::error_code ec;
  fs::remove("settings.json", ec);
  // Emptied first, so any text found afterwards was read by the reload.
  h->locale.texts.clear();
  // Reloading must not add images to the atlas a second time.
  const size_t sprites = h->render_context.atlas.images().size();
  log::LogCapture logs;
  action::perform(Action(K::ReloadLocale), h.game());
  EXPECT_TRUE(logs.contains("reloading locale"));
  EXPECT_FALSE(h->locale.texts.empty());
  EXPECT_EQ(h->render_context.atlas.images().size(), sprites);
  EXPECT_TRUE(fs::exists("settings.json"));
}

TEST(ActionPerform, PressedFrameActionsRunOncePerFrame) {
  test::HeadlessGame h;
  // Each action is listed twice. A toggle that ran twice would end where it began, and the speed
  // would rise by 2 instead of 1.
  h->input.actions_pressed = {K::ToggleDebug, K::ToggleDebug, K::SpeedUp, K::SpeedUp};
  const int32_t speed = h->speed;
  const bool debug = h->debug_overlay;
  h.frame();
  EXPECT_EQ(h->debug_overlay, !debug);
  EXPECT_EQ(h->speed, speed + 1);  // a HUD button's key: also once a frame
}

TEST(Screenshots, FullMapOfOneChunkIs208SquareWithTheChunkAt64) {
  test::FakeOpener opener(0);
  test::HeadlessGame h;
  // Copied, because the world it belongs to is replaced two lines on. Without entities or enemies,
  // the picture holds just the ground of one chunk: 80 pixels, with a margin of 64 on either side,
  // makes 208.
  Chunk chunk = *h->level.world.chunk({0, 0});
  for (auto& slot : chunk.entities) slot.reset();
  h->level.world = World::make(chunk);
  h->level.enemies.clear();
  h->camera = {-500, 300};  // the camera has no influence
  h->sound.budget = 0;
  log::LogCapture logs;
  action::perform(Action(K::FullMapScreenshot), h.game());
  EXPECT_TRUE(h->paused);
  EXPECT_EQ(h.sounds().events.back(), "event:/Events/Screenshot");
  EXPECT_TRUE(logs.contains("o: Vec2 { x: -500"));
  EXPECT_EQ(h->url_openers.running(), 1u) << "the folder's opener started";

  std::vector<fs::path> files;
  for (const auto& e : fs::directory_iterator("screenshots")) files.push_back(e.path());
  // Stops here unless there is exactly one file, as files[0] is read next.
  ASSERT_EQ(files.size(), 1u);
  const std::string name = files[0].filename().string();
  EXPECT_TRUE(std::regex_match(name, std::regex(R"(screenshot_\d{4}-\d\d-\d\d_\d\d-\d\d-\d\d_fullmap\.png)"))) << name;
  EXPECT_TRUE(logs.contains("Full map screenshot saved to screenshots/" + name));
  std::string bytes = test::read_file(files[0]);
  Image shot = image::decode_png(std::span(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size())).value();
  ASSERT_EQ(shot.width, 208);
  ASSERT_EQ(shot.height, 208);

  // The chunk drawn on its own at (64, 64) gives the same pixels there.
  SpriteList alone;
  // Uses the game's own tick, biome and relics, so whatever depends on them is drawn as it was in
  // the screenshot. Sorting and painting then go through the same functions as the real picture.
  chunk.draw({64, 64}, 0.0f, alone, h->level.fake_tick, h->level.biome, false, h->level.relics, h->render_context.atlas);
  Image expected(208, 208);
  expected.fill({0, 0, 0, 1});
  Sprite::sort_for_drawing(alone);
  full_map_screenshot::paint(alone, h->render_context.atlas, expected);
  // Differences are counted and checked once, so a mismatch gives one failure instead of up to
  // 6400.
  int differing = 0;
  for (int y = 64; y < 144; ++y) {
    for (int x = 64; x < 144; ++x) differing += shot.get_pixel(x, y) == expected.get_pixel(x, y) ? 0 : 1;
  }
  EXPECT_EQ(differing, 0);
  // Two black pictures would also agree, so one pixel of the chunk must not be black. The other
  // two points lie in the left and right margins, where nothing may be drawn.
  EXPECT_NE(shot.get_pixel(64, 64), (Colour{0, 0, 0, 1}));
  EXPECT_EQ(shot.get_pixel(63, 100), (Colour{0, 0, 0, 1}));
  EXPECT_EQ(shot.get_pixel(190, 120), (Colour{0, 0, 0, 1}));
}

// On a machine without a desktop the folder's opener may never return: the
// key pressed again and again takes its pictures but starts no second opener,
// never waits for the first, and the log says it is still running.
TEST(Screenshots, AnOpenerThatNeverReturnsIsStartedOnceHoweverOftenTheKeyIsPressed) {
  test::FakeOpener opener = test::FakeOpener::never_returning();
  test::HeadlessGame h;
  log::LogCapture logs;
  // The file names carry the time to the second, and quick presses may share one; finding seven
  // files also shows that no picture replaced another.
  for (int press = 0; press < 7; ++press) {
    action::perform(Action(K::FullMapScreenshot), h.game());
    h.frame();
  }
  EXPECT_EQ(std::distance(fs::directory_iterator("screenshots"), fs::directory_iterator()), 7);
  EXPECT_EQ(h->url_openers.running(), 1u);
  EXPECT_TRUE(logs.contains("Error opening screenshots folder: xdg-open started "));
  EXPECT_TRUE(logs.contains("for the same address is still running; not started again"));
  EXPECT_FALSE(logs.contains("Opened screenshots folder"));

  opener.release();
  // At most 500 waits of 10 ms, about five seconds, so an opener that fails to end makes the
  // checks below fail rather than hang the run. The frames in between let the game notice the end
  // and log it.
  for (int i = 0; i < 500 && h->url_openers.running() > 0; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    h.frame();
  }
  EXPECT_TRUE(logs.contains("Opened screenshots folder"));
  // One address on one line: a second start would have added another.
  EXPECT_EQ(opener.opened(), open_url::file_url(fs::canonical("screenshots")) + "\n") << "started once";
}

TEST(Screenshots, ASpentSoundBudgetStillTakesThePictureWithoutItsSound) {
  test::FakeOpener opener(0);
  test::HeadlessGame h;
  // One above the limit is enough to keep the sound from starting. The function is called
  // directly, not through the action, since the pause belongs to the action.
  h->sound.budget = SoundContext::max_budget + 1;
  const size_t events = h.sounds().events.size();
  full_map_screenshot::take_full_map_screenshot(h.game());
  EXPECT_EQ(h.sounds().events.size(), events);
  EXPECT_FALSE(h->paused);  // only the action pauses, not the menu's screenshot
  // Iterating over a missing folder throws, so its presence is settled first.
  ASSERT_TRUE(fs::is_directory("screenshots"));
  EXPECT_EQ(std::distance(fs::directory_iterator("screenshots"), fs::directory_iterator()), 1);
}

TEST(Screenshots, WithoutOpenGLTheWindowShotAndAtlasDumpWriteNothing) {
  test::FakeOpener opener(0);
  test::HeadlessGame h;
  log::LogCapture logs;
  h->screenshot_requested = true;
  h.frame();
  // The request must be used up even though no picture could be taken; left set, it would be tried
  // again in each frame.
  EXPECT_FALSE(h->screenshot_requested);
  action::perform(Action(K::DebugDumpVram), h.game());
  EXPECT_TRUE(logs.contains("dumping vram"));
  EXPECT_TRUE(logs.contains("No atlas texture to dump without OpenGL"));
  // The folder may have been made, as long as it holds nothing.
  EXPECT_FALSE(fs::exists("screenshots") && !fs::is_empty("screenshots"));
}

}  // namespace
}  // namespace tk
