/*
 * Checks what the action functions give for each kind (code, name, text key, sprites, default
 * key), how equality and hashing treat the payload, and when an action may be used. The mapping
 * tests are tables of rows run through one loop. The enabling tests start from the state built by
 * game_state, in which the rules outside the tutorial already pass, and then override fields to
 * see which answers change. Later tests pass in a Level and a Locale to check titles, tooltips and
 * the facts the tutorial gate takes from the level.
 */
#include "ui/action.h"

#include <fstream>
#include <unordered_set>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "content/type_entity.h"
#include "state/level.h"

namespace tk {
namespace {

using K = Action::Kind;

Key plain(KeyCode c) { return Key{InputKey::keyboard(c), {}}; }
// Differs from plain(c) in the shift modifier alone, which is what tells RotateCCW from RotateCW
// in the table below: both sit on R.
Key shifted(KeyCode c) { return Key{InputKey::keyboard(c), {.shift = true}}; }

// Every variant without payload: code, name, text key, HUD sprites, default key.
TEST(Action, VariantTable) {
  // A sprite given as a single space, not an empty string, is the expected value for an action
  // that has no picture of its own here.
  struct Row {
    K kind;
    int code;
    const char* name;
    const char* icon;
    const char* button;
    Key default_key;
  };
  // Codes 3, 4 and 7 are skipped because they are not payload-free kinds. Default keys may repeat:
  // Space serves Select1, Resume and Pause, and Q serves OpenShop, CloseShop and SpeedDown, so a
  // key alone does not identify an action.
  const Row rows[] = {
      {K::Select1, 0, "Select1", " ", " ", plain(KeyCode::Space)},
      {K::Select2, 1, "Select2", " ", " ", plain(KeyCode::Enter)},
      {K::Cancel, 2, "Cancel", " ", " ", plain(KeyCode::Escape)},
      {K::OpenShop, 5, "OpenShop", "goupgrade", "gold_button", plain(KeyCode::Q)},
      {K::CloseShop, 6, "CloseShop", "world", "button", plain(KeyCode::Q)},
      {K::EndTurn, 8, "EndTurn", "gonight", "button", plain(KeyCode::Enter)},
      {K::Undo, 9, "Undo", "btn_undo", "small_button", plain(KeyCode::Z)},
      {K::IdleTumkin, 10, "IdleTumkin", "btn_idle", "small_button", plain(KeyCode::X)},
      {K::CenterCamera, 11, "CenterCamera", "btn_center_camera", "small_button", plain(KeyCode::C)},
      {K::SpeedUp, 12, "SpeedUp", "btn_speed_2", "small_button", plain(KeyCode::E)},
      {K::SpeedDown, 13, "SpeedDown", "btn_speed_down", "small_button", plain(KeyCode::Q)},
      {K::Resume, 14, "Resume", "btn_speed_1", "small_button", plain(KeyCode::Space)},
      {K::Pause, 15, "Pause", "btn_pause", "small_button", plain(KeyCode::Space)},
      {K::ToggleDebug, 16, "ToggleDebug", " ", " ", plain(KeyCode::F1)},
      {K::Screenshot, 17, "Screenshot", " ", " ", plain(KeyCode::F2)},
      {K::FullMapScreenshot, 18, "FullMapScreenshot", " ", " ", plain(KeyCode::F3)},
      {K::ResetDebug, 19, "ResetDebug", " ", " ", plain(KeyCode::F10)},
      {K::ToggleFullscreen, 20, "ToggleFullscreen", " ", " ", plain(KeyCode::F11)},
      {K::CheatProgress, 21, "CheatProgress", " ", " ", plain(KeyCode::H)},
      {K::CheatGold, 22, "CheatGold", " ", " ", plain(KeyCode::K)},
      {K::CheatBanish, 23, "CheatBanish", " ", " ", plain(KeyCode::B)},
      {K::CheatReroll, 24, "CheatReroll", " ", " ", plain(KeyCode::J)},
      {K::CheatLives, 25, "CheatLives", " ", " ", plain(KeyCode::L)},
      {K::CheatNextDay, 26, "CheatNextDay", " ", " ", plain(KeyCode::P)},
      {K::CheatMirror, 27, "CheatMirror", " ", " ", plain(KeyCode::M)},
      {K::CheatBanishCommon, 28, "CheatBanishCommon", " ", " ", plain(KeyCode::C)},
      {K::CheatBanishUncommon, 29, "CheatBanishUncommon", " ", " ", plain(KeyCode::U)},
      {K::CheatBanishRare, 30, "CheatBanishRare", " ", " ", plain(KeyCode::R)},
      {K::CheatResetDay, 31, "CheatResetDay", " ", " ", plain(KeyCode::O)},
      {K::ReloadLocale, 32, "ReloadLocale", " ", " ", plain(KeyCode::F5)},
      {K::DebugDumpVram, 33, "DebugDumpVram", " ", " ", plain(KeyCode::F4)},
      {K::DebugShowEnglish, 34, "DebugShowEnglish", " ", " ", plain(KeyCode::F6)},
      {K::Copy, 35, "Copy", " ", " ", shifted(KeyCode::C)},
      {K::Paste, 36, "Paste", " ", " ", shifted(KeyCode::V)},
      {K::RotateCW, 37, "RotateCW", " ", " ", plain(KeyCode::R)},
      {K::RotateCCW, 38, "RotateCCW", " ", " ", shifted(KeyCode::R)},
  };
  // The three kinds left out are MoveCamera1, MoveCamera2 and BuildMenu, which carry a payload. A
  // newly added kind without payload makes this fail until it gets a row.
  ASSERT_EQ(std::size(rows), size_t{action_kind_count - 3});
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    Action a = r.kind;
    EXPECT_EQ(static_cast<int>(r.kind), r.code);
    // Indexing by code requires all_kinds to list the kinds in the order of their enum values,
    // payload kinds included; otherwise the entries after a gap would be shifted.
    EXPECT_EQ(action::all_kinds[r.code], r.kind);
    EXPECT_FALSE(action::has_payload(r.kind));
    EXPECT_EQ(action::name(r.kind), r.name);
    // Together with the line before, this proves the round trip: kind to name and back to the same
    // kind.
    EXPECT_EQ(action::kind_from_name(r.name), r.kind);
    EXPECT_EQ(action::locale_key(a), std::string("UI_Action_") + r.name);
    EXPECT_EQ(action::fmt_debug(a), r.name);
    EXPECT_EQ(action::icon_sprite(a), r.icon);
    EXPECT_EQ(action::button_sprite(a), r.button);
    EXPECT_EQ(action::default_key(a), r.default_key);
  }
}

TEST(Action, PayloadVariants) {
  struct Row {
    Action action;
    const char* locale_key;
    const char* debug;
    const char* button;
    Key default_key;
  };
  // Both camera kinds share their text keys and differ in the debug form and the default key
  // (letters against arrows). Build slots count from 0 while the number keys start at 1, so slot 0
  // is on Key1, slot 8 on Key9, and slot 9 wraps round to Key0.
  const Row rows[] = {
      {Action::move_camera1(Direction::Up), "UI_Action_Camera_Up", "MoveCamera1(Up)", " ", plain(KeyCode::W)},
      {Action::move_camera1(Direction::Down), "UI_Action_Camera_Down", "MoveCamera1(Down)", " ", plain(KeyCode::S)},
      {Action::move_camera1(Direction::Left), "UI_Action_Camera_Left", "MoveCamera1(Left)", " ", plain(KeyCode::A)},
      {Action::move_camera1(Direction::Right), "UI_Action_Camera_Right", "MoveCamera1(Right)", " ",
       plain(KeyCode::D)},
      {Action::move_camera2(Direction::Up), "UI_Action_Camera_Up", "MoveCamera2(Up)", " ", plain(KeyCode::Up)},
      {Action::move_camera2(Direction::Down), "UI_Action_Camera_Down", "MoveCamera2(Down)", " ",
       plain(KeyCode::Down)},
      {Action::move_camera2(Direction::Left), "UI_Action_Camera_Left", "MoveCamera2(Left)", " ",
       plain(KeyCode::Left)},
      {Action::move_camera2(Direction::Right), "UI_Action_Camera_Right", "MoveCamera2(Right)", " ",
       plain(KeyCode::Right)},
      {Action::build_menu(0), "UI_Action_Build_0", "BuildMenu(0)", "button", plain(KeyCode::Key1)},
      {Action::build_menu(3), "UI_Action_Build_3", "BuildMenu(3)", "button", plain(KeyCode::Key4)},
      {Action::build_menu(8), "UI_Action_Build_8", "BuildMenu(8)", "button", plain(KeyCode::Key9)},
      {Action::build_menu(9), "UI_Action_Build_9", "BuildMenu(9)", "button", plain(KeyCode::Key0)},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.debug);
    EXPECT_TRUE(action::has_payload(r.action.kind));
    EXPECT_EQ(action::locale_key(r.action), r.locale_key);
    EXPECT_EQ(action::fmt_debug(r.action), r.debug);
    EXPECT_EQ(action::icon_sprite(r.action), " ");
    EXPECT_EQ(action::button_sprite(r.action), r.button);
    EXPECT_EQ(action::default_key(r.action), r.default_key);
  }
  // The debug form and the text key accept an index outside the ten slots, unlike default_key,
  // which ends the process. The debug form has to, since the exit message for a bad slot contains
  // it.
  EXPECT_EQ(action::fmt_debug(Action::build_menu(-12)), "BuildMenu(-12)");
  EXPECT_EQ(action::locale_key(Action::build_menu(12)), "UI_Action_Build_12");
}

TEST(Action, EqualityAndHashFollowThePayload) {
  // The same direction under two kinds must differ, so the kind takes part in the comparison as
  // well as the payload.
  EXPECT_NE(Action::move_camera1(Direction::Up), Action::move_camera2(Direction::Up));
  EXPECT_NE(Action::move_camera1(Direction::Up), Action::move_camera1(Direction::Down));
  EXPECT_NE(Action::build_menu(1), Action::build_menu(2));
  EXPECT_EQ(Action::build_menu(2), Action::build_menu(2));
  EXPECT_TRUE(action::eq(Action::move_camera2(Direction::Left), Action::move_camera2(Direction::Left)));
  // Payload fields of a variant without payload do not count.
  Action a = K::Pause;
  Action b = K::Pause;
  // These values are left over on purpose: Pause has no payload, so neither the index nor the
  // direction may influence equality or the hash.
  b.index = 5;
  b.direction = Direction::Right;
  EXPECT_EQ(a, b);
  // Equal actions must hash alike, or a lookup in an unordered container could search the wrong
  // bucket and miss an entry that is there.
  EXPECT_EQ(ActionHash{}(a), ActionHash{}(b));
  EXPECT_NE(Action(K::Pause), Action(K::Resume));

  std::unordered_set<Action> held = {Action::build_menu(1), Action::build_menu(2), K::Pause};
  EXPECT_EQ(held.size(), 3u);
  // The set was filled with a plain Pause, yet b, with index 5 and direction Right, is found. This
  // needs both the equality and the hash to skip the unused fields.
  EXPECT_TRUE(held.contains(b));
  EXPECT_FALSE(held.contains(Action::build_menu(3)));
}

TEST(Action, DirectionNames) {
  // The order follows the enum values 0 to 3, because the loop uses i as the index into both lists
  // and as the expected code.
  const char* names[] = {"Up", "Down", "Left", "Right"};
  for (int i = 0; i < 4; ++i) {
    Direction d = direction::all[i];
    EXPECT_EQ(static_cast<int>(d), i);
    EXPECT_EQ(direction::name(d), names[i]);
    EXPECT_EQ(direction::from_name(names[i]), d);
  }
  // Name lookup is case-sensitive, and an unknown name gives an empty optional instead of ending
  // the process.
  EXPECT_EQ(direction::from_name("up"), std::nullopt);
  EXPECT_EQ(action::kind_from_name("pause"), std::nullopt);
}

TEST(ActionDeathTest, BuildSlotsBeyondTheTenKeysHaveNoDefaultKey) {
  // EXPECT_EXIT runs the call in a child process and wants exit code 101 plus a match on its error
  // output. Slot 10 is the first one past Key0. The doubled backslashes make the parentheses
  // literal in the pattern.
  EXPECT_EXIT(action::default_key(Action::build_menu(10)), testing::ExitedWithCode(101),
              "No default key for action: BuildMenu\\(10\\)");
  EXPECT_EXIT(action::default_key(Action::build_menu(-1)), testing::ExitedWithCode(101),
              "No default key for action: BuildMenu\\(-1\\)");
}

// The English texts hold a title and a tooltip for every text key an action
// uses, including the ten build slots the controls menu lists.
TEST(Action, EnglishTextsCoverEveryAction) {
  std::ifstream in(std::string(TK_SOURCE_DIR) + "/locale/en/actions.json");
  ASSERT_TRUE(in.good());
  nlohmann::json texts = nlohmann::json::parse(in);
  std::vector<Action> actions;
  for (K k : action::all_kinds) {
    // A bare payload kind would stand for just one default payload, so these kinds are left out
    // here and added below with explicit directions and slots.
    if (!action::has_payload(k)) actions.push_back(k);
  }
  // move_camera1 is enough, because move_camera2 yields the same four text keys.
  for (Direction d : direction::all) actions.push_back(Action::move_camera1(d));
  for (int i = 0; i < 10; ++i) actions.push_back(Action::build_menu(i));
  for (const Action& a : actions) {
    std::string key = action::locale_key(a);
    SCOPED_TRACE(key);
    // Must stop the test on failure: indexing a non-const JSON object with an absent key inserts
    // null, and value() on null throws.
    ASSERT_TRUE(texts.contains(key));
    // The empty fallback turns an absent field into a failed length check, so absent and blank
    // texts are both caught.
    EXPECT_TRUE(texts[key].value("title", "").size() > 0);
    EXPECT_TRUE(texts[key].value("tooltip", "").size() > 0);
  }
}

// --- Enabling ---------------------------------------------------------------

using action::EnabledState;
using Stages = std::vector<std::pair<TutorialStage, bool>>;

// Stages done up to (not including) `current`; `current` and later not done.
Stages stages_from(TutorialStage current) {
  Stages s = tutorial::all_stages(false);
  // Compares enum values, so TutorialStage has to be declared in the order the stages are played.
  for (auto& [stage, done] : s) done = stage < current;
  return s;
}

// The tables fill this by position, so {true, false, false} means that just the shop may be
// opened. Reordering the fields would silently change what the cases expect.
struct Gate {
  bool open_shop;
  bool end_turn;
  bool undo;
};

Gate gates(const EnabledState& st) {
  return {action::is_enabled(K::OpenShop, st), action::is_enabled(K::EndTurn, st), action::is_enabled(K::Undo, st)};
}

// Phase 3, the game on top and a non-empty undo history satisfy the ordinary rules, which leaves
// the tutorial as the deciding factor. The three costs differ so that the gold picks what is
// affordable: 9 pays for a sunflower (5) but not a house (10) or a tumkin (20), and 4 pays for
// nothing.
EnabledState game_state(const Stages& stages) {
  EnabledState st;
  st.phase = 3;
  st.top = MenuState::Game;
  st.undo_history_empty = false;
  st.tutorial.stages = stages;
  st.tutorial.house_cost = 10;
  st.tutorial.tumkin_cost = 20;
  st.tutorial.sunflower_cost = 5;
  st.tutorial.gold = 0;
  return st;
}

TEST(ActionEnabling, TutorialGate) {
  struct Case {
    const char* what;
    Stages stages;
    bool tutorial_on;
    int64_t gold;
    bool tumkins_to_move;
    bool shackles;
    Gate expected;
  };
  // The first unfinished stage that still applies decides. A purchase stage applies when gold
  // reaches its cost, so exactly 10 blocks at BuyHouse. With 9, house and tumkin are passed over
  // but the sunflower at 5 still blocks. With 4 and nothing to move, control reaches StartRound,
  // which opens the shop and the end of turn but not undo. CheckShop opens the shop alone.
  const Case cases[] = {
      {"fresh run: MoveCamera blocks all", stages_from(TutorialStage::MoveCamera), true, 100, false, false,
       {false, false, false}},
      {"tutorial off: no stage counts", stages_from(TutorialStage::MoveCamera), false, 100, false, false,
       {true, true, true}},
      {"BuyHouse affordable blocks", stages_from(TutorialStage::BuyHouse), true, 10, false, false,
       {false, false, false}},
      {"BuyHouse unaffordable passes to BuyTumkin, also unaffordable, then BuyCrops affordable",
       stages_from(TutorialStage::BuyHouse), true, 9, false, false, {false, false, false}},
      {"nothing affordable, nothing to move: StartRound decides", stages_from(TutorialStage::BuyHouse), true, 4,
       false, false, {true, true, false}},
      {"MoveTumkin blocks with tumkins to move", stages_from(TutorialStage::MoveTumkin), true, 0, true, false,
       {false, false, false}},
      {"MoveTumkin passes with Shackles", stages_from(TutorialStage::MoveTumkin), true, 0, true, true,
       {true, true, false}},
      {"StartRound", stages_from(TutorialStage::StartRound), true, 100, false, false, {true, true, false}},
      {"only CheckShop left", stages_from(TutorialStage::CheckShop), true, 100, false, false, {true, false, false}},
      {"all done", tutorial::all_stages(true), true, 100, true, false, {true, true, true}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EnabledState st = game_state(c.stages);
    st.tutorial.tutorial_on = c.tutorial_on;
    st.tutorial.gold = c.gold;
    st.tutorial.tumkins_to_move = c.tumkins_to_move;
    st.tutorial.owns_shackles = c.shackles;
    Gate g = gates(st);
    EXPECT_EQ(g.open_shop, c.expected.open_shop);
    EXPECT_EQ(g.end_turn, c.expected.end_turn);
    EXPECT_EQ(g.undo, c.expected.undo);
  }
}

TEST(ActionEnabling, PhaseMenuUndoAndSpeedRules) {
  Stages done = tutorial::all_stages(true);
  // One state is changed step by step through the whole test, so each block depends on what the
  // earlier ones left behind.
  EnabledState st = game_state(done);
  st.tutorial.tutorial_on = false;

  // EndTurn only in the build phase with the game on top; OpenShop anywhere.
  for (int phase = 0; phase <= 8; ++phase) {
    st.phase = phase;
    EXPECT_EQ(action::is_enabled(K::EndTurn, st), phase == 3) << phase;
    EXPECT_TRUE(action::is_enabled(K::OpenShop, st));
    // Pause is the reverse of EndTurn with respect to the phase: it is refused in phase 3 and
    // allowed in the others, whereas Resume ignores the phase.
    EXPECT_EQ(action::is_enabled(K::Pause, st), phase != 3) << phase;
    EXPECT_TRUE(action::is_enabled(K::Resume, st));
  }
  // The loop ends with phase 8, so phase 3 must come back first; otherwise EndTurn would be
  // refused for the phase and the menu check would prove nothing.
  st.phase = 3;
  st.top = MenuState::PauseMenu;
  EXPECT_FALSE(action::is_enabled(K::EndTurn, st));
  st.top = MenuState::Game;

  st.undo_history_empty = true;
  EXPECT_FALSE(action::is_enabled(K::Undo, st));
  st.undo_history_empty = false;
  EXPECT_TRUE(action::is_enabled(K::Undo, st));

  EXPECT_FALSE(action::is_enabled(K::IdleTumkin, st));
  st.idle_tumkins = true;
  EXPECT_TRUE(action::is_enabled(K::IdleTumkin, st));

  struct Speed {
    int speed;
    bool up, down;
  };
  // Speed runs from 1 to 7 as far as the buttons go: at 7 there is no going up, at 1 no going
  // down, and 4 allows both.
  for (Speed s : {Speed{7, false, true}, Speed{1, true, false}, Speed{4, true, true}}) {
    st.speed = s.speed;
    EXPECT_EQ(action::is_enabled(K::SpeedUp, st), s.up) << s.speed;
    EXPECT_EQ(action::is_enabled(K::SpeedDown, st), s.down) << s.speed;
  }

  // Build slots: build phase, game on top, and the tutorial's slot rule.
  st.tutorial_allows_slot = [](int32_t slot) { return slot == 1; };
  // Phase and menu are right for both slots, so the callback alone separates slot 1 from slot 0.
  // In phase 4 slot 1 is refused too, although the callback still accepts it.
  EXPECT_TRUE(action::is_enabled(Action::build_menu(1), st));
  EXPECT_FALSE(action::is_enabled(Action::build_menu(0), st));
  st.phase = 4;
  EXPECT_FALSE(action::is_enabled(Action::build_menu(1), st));

  // Everything else, cheats included, is always enabled.
  for (K k : {K::Select1, K::Cancel, K::CloseShop, K::CenterCamera, K::CheatGold, K::RotateCCW, K::Copy}) {
    // The state is still in phase 4 here, so these actions are shown not to depend on the build
    // phase.
    EXPECT_TRUE(action::is_enabled(k, st)) << action::name(k);
  }
  EXPECT_TRUE(action::is_enabled(Action::move_camera2(Direction::Down), st));
}

TEST(Action, TitlesAndTooltipsOfBuildSlots) {
  Level level;
  // A slot index selects an entry of this list, and the title and tooltip then come from that
  // entity's texts, not from UI_Action_Build_0.
  level.build_menu = {EntityType(EntityType::House), EntityType::tumkin(TumkinKind::KnifeTumkin)};
  Locale locale;
  locale.texts["Entity_House_title"] = "House";
  locale.texts["Entity_House_tooltip"] = "Room for two tumkins.";
  locale.texts["UI_Action_Undo_title"] = "Undo";
  locale.texts["UI_Action_Undo_tooltip"] = "Take back your last change.";

  EXPECT_EQ(action::title(Action::build_menu(0), level, locale), "House");
  EXPECT_EQ(action::title(K::Undo, level, locale), "Undo");
  EXPECT_EQ(action::tooltip(K::Undo, level, locale), std::vector<std::string>{"Take back your last change."});

  // The category line first, then the description.
  std::optional<std::string> category = EntityType(EntityType::House).category_label(level.relics, locale);
  std::vector<std::string> lines = action::tooltip(Action::build_menu(0), level, locale);
  // Guards the back() call below, which is undefined on an empty vector.
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.back(), "Room for two tumkins.");
  // The category is optional, so the expected count follows it: two lines with a label, the
  // description alone without one.
  EXPECT_EQ(lines.size(), category ? 2u : 1u);
}

TEST(ActionDeathTest, BuildSlotOutsideTheBarIsTheCallersError) {
  Level level;
  Locale locale;
  // The level has no build slots set, so even slot 0 is out of range. Callers must check the index
  // against the level's list before asking for a title.
  EXPECT_EXIT(action::title(Action::build_menu(0), level, locale), testing::ExitedWithCode(101),
              "No build slot for action: BuildMenu\\(0\\)");
}

TEST(ActionEnabling, GateFactsFromTheLevel) {
  Level level;
  level.gold = 7;
  Stages stages = tutorial::all_stages(false);
  action::TutorialGateState st = action::tutorial_gate_state(level, true, stages, false);
  EXPECT_EQ(st.gold, 7);
  // The gate has to use the same costs as the entities themselves, or the tutorial could wait for
  // a purchase the player cannot pay for.
  EXPECT_EQ(st.house_cost, EntityType(EntityType::House).build_cost());
  EXPECT_EQ(st.sunflower_cost, EntityType(EntityType::Sunflower).build_cost());
  EXPECT_EQ(st.tumkin_cost, EntityType::tumkin(TumkinKind::KnifeTumkin).build_cost());
  EXPECT_FALSE(st.tumkins_to_move);
  EXPECT_FALSE(st.owns_shackles);
  EXPECT_EQ(st.stages.size(), 7u);

  // Either source is enough for tumkins_to_move: a hand that is moving, as here with the last
  // argument false, or that argument being true with an empty hand, as in the final check.
  level.hand = Hand::Moving{};
  level.relics = {Relic::Shackles};
  st = action::tutorial_gate_state(level, false, stages, false);
  EXPECT_TRUE(st.tumkins_to_move);
  EXPECT_TRUE(st.owns_shackles);
  EXPECT_FALSE(st.tutorial_on);
  level.hand = Hand::Empty{};
  EXPECT_TRUE(action::tutorial_gate_state(level, true, stages, true).tumkins_to_move);
}

TEST(Action, GenericTooltipAndMissingTexts) {
  Locale locale;
  locale.texts["UI_Action_Pause_tooltip"] = "Pause the raid.";
  EXPECT_EQ(action::generic_tooltip(K::Pause, locale), std::vector<std::string>{"Pause the raid."});
  // A missing text does not fail; it yields a visible placeholder made of the text key, the field
  // name and MISSING.
  EXPECT_EQ(action::generic_tooltip(K::Undo, locale), std::vector<std::string>{"UI_Action_Undo tooltip MISSING"});
  EXPECT_EQ(locale::text(locale, action::locale_key(K::Undo), "title"), "UI_Action_Undo title MISSING");
}

}  // namespace
}  // namespace tk
