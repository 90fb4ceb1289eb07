// The tutorial: which stage is current, what it holds back, how stages are
// completed, and the panel.
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "support/headless_game.h"
#include "support/world_builder.h"
#include "ui/action.h"
#include "ui/tutorial.h"

namespace tk {
namespace {

using K = Action::Kind;
using S = TutorialStage;
using Stages = std::vector<std::pair<TutorialStage, bool>>;

// Builds a stage list with every stage ordered before first_open marked done. It compares enum
// values, so it depends on the order of TutorialStage. first_open is the earliest open stage but
// need not be the current one: current_stage passes over an open stage whose prerequisite fails.
Stages done_up_to(S first_open) {
  Stages s = tutorial::all_stages(false);
  for (auto& [stage, done] : s) done = stage < first_open;
  return s;
}

TEST(TutorialStages, TheFirstOpenStageWhosePrerequisiteHolds) {
  struct Case {
    const char* what;
    Stages stages;
    bool on;
    int64_t gold;
    bool to_move;
    bool shackles;
    std::optional<S> current;
  };
  // With the costs set in the loop (house 10, tumkin 5, sunflower 2), 10 gold just covers a house,
  // so the price test is inclusive. At 8 gold the house is passed over and BuyTumkin becomes
  // current. At 0 gold with no tumkin to move, the choice falls through to StartRound.
  const Case cases[] = {
      {"start", tutorial::all_stages(false), true, 0, false, false, S::MoveCamera},
      {"setting off", tutorial::all_stages(false), false, 100, false, false, std::nullopt},
      {"house affordable", done_up_to(S::BuyHouse), true, 10, false, false, S::BuyHouse},
      {"house too dear, tumkin affordable", done_up_to(S::BuyHouse), true, 8, false, false, S::BuyTumkin},
      {"nothing affordable, nothing to move", done_up_to(S::BuyHouse), true, 0, false, false, S::StartRound},
      {"an idle tumkin", done_up_to(S::MoveTumkin), true, 0, true, false, S::MoveTumkin},
      {"idle but Shackles", done_up_to(S::MoveTumkin), true, 0, true, true, S::StartRound},
      {"crops affordable", done_up_to(S::BuyCrops), true, 100, false, false, S::BuyCrops},
      {"shop left", done_up_to(S::CheckShop), true, 0, false, false, S::CheckShop},
      {"all done", tutorial::all_stages(true), true, 100, true, false, std::nullopt},
  };
  for (const Case& c : cases) {
    // The facts are filled in by hand, so the stage choice is tested without building a game.
    tutorial::StageFacts f;
    f.tutorial_on = c.on;
    f.stages = c.stages;
    f.gold = c.gold;
    f.house_cost = 10;
    f.tumkin_cost = 5;
    f.sunflower_cost = 2;
    f.tumkins_to_move = c.to_move;
    f.owns_shackles = c.shackles;
    EXPECT_EQ(tutorial::current_stage(f), c.current) << c.what;
  }
}

// Puts the game in the build phase of day 1 with the tutorial on and no gold. The zero gold
// matters: the buying stages have no affordable prerequisite until a test grants some.
void build_phase(test::HeadlessGame& h) {
  h->settings.vsync = true;
  h.setup().stack({MenuState::Game}).phase(GameState::Build).day(1).tutorial(true).gold(0);
  h.move_to({320, 150});
}

TEST(TutorialStages, MoveCameraHoldsEverythingBackUntilTheCameraMoves) {
  test::HeadlessGame h;
  build_phase(h);
  // Slot 0 gets a real entry, so the build_menu(0) checks below refer to a slot that exists.
  h.setup().build_menu({EntityType(EntityType::House)});
  Game& g = h.game();
  for (Action a : {Action(K::EndTurn), Action(K::OpenShop), Action(K::Undo), Action::build_menu(0)}) {
    EXPECT_FALSE(action::is_enabled(a, g)) << action::fmt_debug(a);
  }
  // The sound log is cumulative, so the test takes a count first and checks the difference.
  const size_t quests = h.sound_count("event:/Events/QuestComplete");
  // The held camera action takes effect in the next frame. The captured texts are cleared in
  // between, so whatever is found afterwards was drawn by that frame.
  h.hold(Action::move_camera2(Direction::Left));
  h.texts().clear();
  h.frame();
  EXPECT_EQ(h.sound_count("event:/Events/QuestComplete") - quests, 1u);
  EXPECT_TRUE(g.tutorial_stages[0].second);
  // With no gold the next stage in this very frame's panel is StartRound.
  EXPECT_EQ(tutorial::current_stage(g), S::StartRound);
  EXPECT_TRUE(h.texts().drew(tutorial::stage_text(S::StartRound, g.locale)[0]));
  EXPECT_TRUE(action::is_enabled(Action(K::EndTurn), g));
  EXPECT_TRUE(action::is_enabled(Action::build_menu(0), g)) << "StartRound allows every slot";
}

TEST(TutorialStages, WithTheSettingOffNothingShowsButStagesStillComplete) {
  test::HeadlessGame h;
  build_phase(h);
  h->settings.tutorial = false;
  // Every stage is reopened, so the quest sound below must come from the camera stage completing
  // while the setting is off.
  h->tutorial_stages = tutorial::all_stages(false);
  const size_t quests = h.sound_count("event:/Events/QuestComplete");
  h.hold(Action::move_camera1(Direction::Up));
  h.texts().clear();
  h.frame();
  EXPECT_EQ(h.sound_count("event:/Events/QuestComplete") - quests, 1u);
  EXPECT_FALSE(h.texts().drew("|cA8CA58FFGetting started"));
  EXPECT_TRUE(action::is_enabled(Action(K::EndTurn), h.game()));
}

TEST(TutorialStages, FrameChecksCompleteMoveTumkinFromDayFourAndBuyCropsOnceACropStands) {
  test::HeadlessGame h;
  build_phase(h);
  // MoveTumkin, at index 3, is the first open stage. No tumkin is moved here; the day alone
  // decides, with day 3 leaving the stage open and day 4 completing it.
  h->tutorial_stages = done_up_to(S::MoveTumkin);
  h.setup().day(3);
  h.frame();
  EXPECT_FALSE(h->tutorial_stages[3].second);
  h.setup().day(4);
  h.frame();
  EXPECT_TRUE(h->tutorial_stages[3].second);
  EXPECT_FALSE(h->tutorial_stages[4].second) << "no crop yet";
  // The new world has a crop in one corner. The day stays at 4, so the crop is what completes
  // BuyCrops at index 4.
  h->level.world = test::world_from_picture({"c....", ".....", ".....", ".....", "....."});
  h.frame();
  EXPECT_TRUE(h->tutorial_stages[4].second);
}

TEST(TutorialStages, CompletingTwiceSoundsOnce) {
  test::HeadlessGame h;
  const size_t quests = h.sound_count("event:/Events/QuestComplete");
  // complete_stage is called directly, with no frame run. The second call finds the stage already
  // done and must stay silent.
  tutorial::complete_stage(h.game(), S::CheckShop);
  tutorial::complete_stage(h.game(), S::CheckShop);
  EXPECT_EQ(h.sound_count("event:/Events/QuestComplete") - quests, 1u);
}

TEST(TutorialStages, BuildSlotsAllowedByStage) {
  test::HeadlessGame h;
  build_phase(h);
  h.setup().build_menu({EntityType(EntityType::House), EntityType::tumkin(TumkinKind::KnifeTumkin),
                        EntityType(EntityType::Sunflower), EntityType(EntityType::Barrel)});
  struct Case {
    S open;
    int32_t gold;
    std::vector<bool> slots;  // slots 0..4 (4 is past the bar)
  };
  // 1000 gold keeps price from ruling out a buying stage, so each one admits just its matching
  // slot. StartRound runs with 0 gold and admits all five, even the one past the bar.
  const Case cases[] = {
      {S::MoveCamera, 1000, {false, false, false, false, false}},
      {S::BuyHouse, 1000, {true, false, false, false, false}},
      {S::BuyTumkin, 1000, {false, true, false, false, false}},
      {S::BuyCrops, 1000, {false, false, true, false, false}},
      {S::StartRound, 0, {true, true, true, true, true}},
  };
  for (const Case& c : cases) {
    h->tutorial_stages = done_up_to(c.open);
    h.setup().gold(c.gold);
    // Confirms the intended stage is current before its slots are judged; otherwise a wrong stage
    // would show up as confusing slot failures.
    ASSERT_EQ(tutorial::current_stage(h.game()), c.open);
    for (int32_t slot = 0; slot < 5; ++slot) {
      EXPECT_EQ(tutorial::highlights_build_slot(h->tutorial_stages, h.game(), slot), c.slots[size_t(slot)])
          << static_cast<int>(c.open) << " slot " << slot;
    }
  }
  h->tutorial_stages = done_up_to(S::BuyHouse);
  // The relic is added after the table has run, because the BuyHouse row expects slot 3, the
  // barrel, to be refused without it.
  h.setup().gold(1000).relics({Relic::PhilosophersSpoon});
  EXPECT_TRUE(tutorial::highlights_build_slot(h->tutorial_stages, h.game(), 3)) << "a barrel houses with the spoon";
}

TEST(TutorialPanel, TitleAndLinesAtTheCornerWithTheGlowOnEndTurn) {
  test::HeadlessGame h;
  build_phase(h);
  // The earlier stages are done and gold is 0, so the panel shows StartRound.
  h->tutorial_stages = done_up_to(S::StartRound);
  h.texts().clear();
  h.frame();
  const render_text::CapturedText* title = h.texts().find("|cA8CA58FFGetting started");
  ASSERT_NE(title, nullptr);
  EXPECT_FLOAT_EQ(title->x, 10);
  EXPECT_FLOAT_EQ(title->y, 50);
  EXPECT_FLOAT_EQ(title->depth, -0.98f);
  // The expected lines come from stage_text in the game's locale, so the test follows changes in
  // wording. The size check guards the lines[1] access below.
  const std::vector<std::string> lines = tutorial::stage_text(S::StartRound, h->locale);
  ASSERT_EQ(lines.size(), 2u);
  const render_text::CapturedText* second = h.texts().find(lines[1]);
  ASSERT_NE(second, nullptr);
  EXPECT_FLOAT_EQ(second->y, 80);
  auto glow = std::find_if(h.sprites().begin(), h.sprites().end(),
                           [](const Sprite& s) { return s.name == "ui_button_glow_green"; });
  // Stops the test if no glow was drawn, since the next line dereferences the iterator.
  ASSERT_NE(glow, h.sprites().end());
  EXPECT_EQ(glow->position, (Vec2{604, 330}));
}

}  // namespace
}  // namespace tk
