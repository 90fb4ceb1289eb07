// The fade and the changes of screen behind it: the start of a run, the
// replay, Continue, a run resumed from its file, the way back to the main
// menu, the daily-run screen and the end of a run with its daily score.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "sim/path_requests.h"
#include "support/fake_steam_client.h"
#include "support/headless_game.h"
#include "ui/menu/menu_state.h"
#include "ui/menu/transitions.h"
#include "ui/menu/victory.h"
#include "util/log.h"

namespace tk {
namespace {

using M = MenuState;
using std::chrono::year_month_day;

// The chrono types take plain numbers only through explicit constructors. Nothing here checks that
// the date exists.
year_month_day date(int y, unsigned m, unsigned d) {
  return year_month_day{std::chrono::year(y), std::chrono::month(m), std::chrono::day(d)};
}

// True for an empty list as well, just like none_done, so a test that expects the two to differ
// also proves that there are stages.
bool all_done(const std::vector<std::pair<TutorialStage, bool>>& stages) {
  return std::all_of(stages.begin(), stages.end(), [](const auto& s) { return s.second; });
}
bool none_done(const std::vector<std::pair<TutorialStage, bool>>& stages) {
  return std::none_of(stages.begin(), stages.end(), [](const auto& s) { return s.second; });
}

// Starts the run at once, without the fade. The run is taken by value because a restart passes the
// run type of the very level that start_run replaces.
void start(test::HeadlessGame& h, RunType run) {
  h->pending_run = std::move(run);
  transitions::start_run(h.game());
}

// --- The fade ------------------------------------------------------------------

TEST(Transitions, ANewerFadeReplacesTheOneUnderWay) {
  test::HeadlessGame h;
  h.setup().stack({M::ModeSelect});
  // The action given to a fade runs when the screen is black, not when the fade is asked for.
  transitions::start_fade(h.game(), transitions::return_to_main_menu);
  // Black is not reached after 0.2 s, so the stack must still be untouched.
  h.advance_seconds(0.2);
  h.frame();
  EXPECT_EQ(h->menu_stack, (std::vector<MenuState>{M::ModeSelect})) << "not black yet";
  transitions::start_fade(h.game(), menu_state::enter_game);
  // By now 0.4 s have passed since the first fade began, enough for it to be black, but only 0.2 s
  // since the second.
  h.advance_seconds(0.2);
  h.frame();
  EXPECT_EQ(h->menu_stack, (std::vector<MenuState>{M::ModeSelect})) << "the newer fade darkens from its own start";
  // Brings the newer fade to 0.26 s, past the point of black, so its action runs in the next
  // frame.
  h.advance_seconds(0.06);
  h.frame();
  EXPECT_EQ(h->menu_stack, (std::vector<MenuState>{M::ModeSelect, M::Game}));
  EXPECT_EQ(h->fade.state, FadeState::FadingIn);
  // Leaves time for a second run of the action, which would push another Game on the stack.
  h.advance_seconds(1.0);
  h.frames(2);
  EXPECT_EQ(h->menu_stack, (std::vector<MenuState>{M::ModeSelect, M::Game})) << "the action runs once";
  // Once, by the mode cards' screen; the replaced action would start it again.
  EXPECT_EQ(h.sound_count("event:/Loops/MenuMusic"), 1u) << "the replaced action never runs";
}

// --- The start of a run ---------------------------------------------------------

TEST(Transitions, RestartingARandomRunGivesTheSameRun) {
  test::HeadlessGame h;
  h.setup().stack({M::ModeSelect});
  start(h, RunRandom{4242});
  EXPECT_EQ(h->menu_stack, (std::vector<MenuState>{M::ModeSelect, M::Game}));
  // A copy is needed, as the restart overwrites the level in place.
  const Level first = h->level.clone();
  // This generator lives outside the level, so the clone does not include it.
  const uint32_t rng_after = h->rng_free;

  // Played on a while, then restarted from the pause menu.
  h->level.gold = 3;
  h->level.day_n = 6;
  // A value the restart has to overwrite; if the generator were left alone, the last check would
  // find numbers that follow from 77.
  h->rng_free = 77;
  // Restarting is reached through these two screens, and both must be gone afterwards while the
  // mode screen below the game stays.
  h->menu_stack.push_back(M::PauseMenu);
  h->menu_stack.push_back(M::ConfirmRestart);
  start(h, h->level.run_type);

  EXPECT_EQ(h->menu_stack, (std::vector<MenuState>{M::ModeSelect, M::Game}));
  const Level& again = h->level;
  EXPECT_TRUE(again.world == first.world);
  EXPECT_EQ(again.biome, first.biome);
  EXPECT_EQ(again.guild, Guild::Custom);
  EXPECT_EQ(again.build_menu, first.build_menu);
  EXPECT_EQ(again.relics, first.relics);
  EXPECT_EQ(again.gold, first.gold);
  EXPECT_EQ(again.day_n, first.day_n);
  // Equal generators mean that the runs also go on alike, not only that they start alike.
  EXPECT_EQ(std::tuple(again.rng_other, again.rng_world, again.rng_shop),
            std::tuple(first.rng_other, first.rng_world, first.rng_shop));
  EXPECT_EQ(h->rng_free, rng_after);
}

// Fills the game with leftovers of a run, starts a campaign and checks each of them; a new piece
// of state that belongs to a run should be added to both halves.
TEST(Transitions, TheStartOfARunLeavesNothingOfTheOldRun) {
  test::HeadlessGame h;
  h.setup().stack({M::Game, M::PauseMenu, M::ConfirmRestart}).phase(GameState::Build);
  // Lets the path worker of the old map start up, so there is something to be replaced.
  h.frames(2);
  h->undo_history.push(h->level);
  h->defeat_under_way = true;
  h->effects.coins.push_back(Coin{{10.0f, 10.0f}, 0.0, 1, Coin::Gold});
  h->effects.achievements_sent.insert(Achievement{});
  h->warnings.push_back(Warning{WarningKind::FinalRound, h.now()});
  h->camera = Vec2{300.0f, -20.0f};
  h->phase_started = h->end_turn_time = h->day_end_time = 12.0;
  h->level.day_n = 9;
  // Changed before the start, so the snapshot in the new level has to be taken from the progress
  // as it is now.
  h->progress.maps_day_survived[Biome::Jungle] = 11;
  // The sound checks below compare whole lists, so the recordings must hold nothing from before
  // the start.
  h.sounds().events.clear();
  h.sounds().bus_stops.clear();
  h.sounds().parameters.clear();

  log::LogCapture capture;
  start(h, RunCampaign{Biome::Jungle, Guild::Militia});

  EXPECT_TRUE(capture.contains("start Campaign(Jungle, Militia)"));
  EXPECT_FALSE(h->pending_run.has_value());
  // The two menus above Game are removed and Game is not pushed a second time.
  EXPECT_EQ(h->menu_stack, (std::vector<MenuState>{M::Game}));
  EXPECT_TRUE(h->undo_history.is_empty());
  EXPECT_EQ(h->level.day_n, 0);
  EXPECT_EQ(std::tuple(h->level.biome, h->level.guild), std::tuple(Biome::Jungle, Guild::Militia));
  EXPECT_EQ(h->level.run_type, RunType(RunCampaign{Biome::Jungle, Guild::Militia}));
  EXPECT_EQ(h->level.progress_snapshot, h->progress);
  EXPECT_FALSE(h->defeat_under_way);
  EXPECT_TRUE(h->effects.coins.empty());
  EXPECT_EQ(h->effects.achievements_sent.size(), 1u) << "achievements stay handled for the process";
  EXPECT_TRUE(h->warnings.empty());
  EXPECT_EQ(h->camera, (Vec2{40.0f, 40.0f}));
  // The times are set to -5 and not to the current time, so nothing measured from them continues
  // from the old run's 12.
  EXPECT_EQ(std::tuple(h->phase_started, h->end_turn_time, h->day_end_time), std::tuple(-5.0, -5.0, -5.0));
  EXPECT_TRUE(h->level.banished.empty());
  // The old map's paths are gone with its worker; the new worker answers.
  EXPECT_EQ(level_stale::maps(h->level_stale), nullptr);
  // The new map is worked out in the background, and two frames in the build phase are enough for
  // its answer to arrive.
  h->level.game_state = GameState::Build;
  h.frames(2);
  EXPECT_NE(level_stale::maps(h->level_stale), nullptr);

  EXPECT_EQ(h.sounds().bus_stops, (std::vector<std::string>{"bus:/Ambience", "bus:/Music"}));
  EXPECT_EQ(h.sounds().parameters, (std::vector<std::pair<std::string, float>>{
                                       {"parameter:/DeathSlowdown", 1.0f}, {"parameter:/HealthRemaining", 1.0f}}));
  // Only the first three sounds belong to the start, as the frames above may add more. The minimum
  // keeps the range valid if there are fewer, and the comparison then fails in the normal way.
  const std::vector<std::string> first_sounds(h.sounds().events.begin(),
                                              h.sounds().events.begin() + std::min<size_t>(3, h.sounds().events.size()));
  EXPECT_EQ(first_sounds, (std::vector<std::string>{"event:/Events/FluteMotif", "event:/Loops/JungleMusic",
                                                    "event:/Loops/JungleAmbience"}));
}

// Biome and guild must both match: the second and third rows each change one of them, and the
// tutorial is over.
TEST(Transitions, OnlyTheFirstCampaignKeepsTheTutorial) {
  struct Case {
    RunType run;
    bool tutorial;
  };
  const Case cases[] = {
      {RunCampaign{Biome::Forest, Guild::Rogues}, true},
      {RunCampaign{Biome::Forest, Guild::Rangers}, false},
      {RunCampaign{Biome::Swamp, Guild::Rogues}, false},
      {RunDaily{date(2025, 6, 1)}, false},
      {RunRandom{9}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(run_type::fmt_debug(c.run));
    test::HeadlessGame h;
    // Every stage begins as done, so the first row passes only if starting the run really clears
    // them.
    h->tutorial_stages = tutorial::all_stages(true);
    start(h, c.run);
    // Asserting both directions rules out a list that is partly done, and an empty one too.
    EXPECT_EQ(none_done(h->tutorial_stages), c.tutorial);
    EXPECT_EQ(all_done(h->tutorial_stages), !c.tutorial);
  }
}

// Bit 256 in the level's flags marks a daily run whose date is not today's. It is set at the start
// and read at the end, when the score would be sent.
TEST(Transitions, ADailyRunOfAnotherDateIsMarkedAndScoresNothing) {
  struct Case {
    const char* name;
    year_month_day run_date;
    bool other_date;
  };
  const Case cases[] = {
      {"today", date(2025, 6, 10), false},
      {"another date", date(2025, 6, 1), true},
      // An edited save: before the first daily run.
      {"before the first daily run", date(2024, 12, 31), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::HeadlessGame h;
    // Today is the same in all rows; only the date of the run varies.
    h.set_local_time(date(2025, 6, 10));
    h.setup().stack({M::ModeSelect});
    start(h, RunDaily{c.run_date});
    EXPECT_EQ((h->level.flags & 256) != 0, c.other_date);
    EXPECT_EQ(h->level.guild, Guild::Custom);
    EXPECT_EQ(h->menu_stack, (std::vector<MenuState>{M::ModeSelect, M::Game}));

    // A day that would give a score, so a missing submission can come only from the mark.
    h->level.day_n = 5;
    log::LogCapture capture;
    transitions::enter_victory(h.game());
    EXPECT_EQ(capture.contains("set daily run score victory"), !c.other_date);
    EXPECT_EQ(capture.contains("setting leaderboard"), !c.other_date);
  }
}

// Flag 1 or 256 stops a score, while 2 and 4 do not, and runs that are not daily never submit one.
// Victory and defeat follow the same rule.
TEST(Transitions, DailyScoresAreSubmittedOnlyForCleanDailyRuns) {
  struct Case {
    const char* name;
    RunType run;
    uint64_t flags;
    bool submitted;
  };
  const Case cases[] = {
      {"clean daily", RunDaily{date(2025, 6, 10)}, 0, true},
      {"other flags kept", RunDaily{date(2025, 6, 10)}, 2 | 4, true},
      {"cheated daily", RunDaily{date(2025, 6, 10)}, 1, false},
      {"daily of another date", RunDaily{date(2025, 6, 10)}, 256, false},
      {"campaign", RunCampaign{}, 0, false},
      {"random", RunRandom{3}, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (bool victory : {true, false}) {
      // Each ending gets a game of its own, since the first changes the stack and the level.
      test::HeadlessGame h;
      h.setup().stack({M::Game}).day(5);
      // Run type and flags are written directly instead of through start_run, so the flags are
      // exactly those of the row and no date is compared with today.
      h->level.run_type = c.run;
      h->level.flags = c.flags;
      log::LogCapture capture;
      if (victory) {
        transitions::enter_victory(h.game());
      } else {
        // Puts the screen on top that finish_defeat takes off.
        h->menu_stack.push_back(M::BeingDefeated);
        transitions::finish_defeat(h.game());
      }
      // The score is the number of days completed: ending on day 5 gives 4.
      EXPECT_EQ(capture.contains("setting leaderboard Daily Run 2025-06-10 to 4"), c.submitted) << victory;
      EXPECT_EQ(capture.contains(victory ? "set daily run score victory" : "set daily run score defeat"),
                c.submitted);
    }
  }
}

// Follows a defeat from the frame loop to the upload, with a fake Steam whose answers the test
// hands out itself.
TEST(Transitions, ADailyRunLostOnDayFiveSubmitsFour) {
  auto fake = std::make_shared<test::FakeSteam>();
  test::HeadlessGame h;
  test::FakeSteamHandle steam = test::start_fake_steam(fake);
  // Swapping puts the client of the fake into the game and leaves the game's own one in the
  // handle.
  std::swap(h->steam, steam.steam);
  // Same date as the run, or the run would be marked and nothing sent.
  h.set_local_time(date(2025, 6, 10));
  h.setup().stack({M::ModeSelect});
  start(h, RunDaily{date(2025, 6, 10)});
  // The day is set after the start, which has just put it back to 0.
  h.setup().day(5).phase(GameState::Build);
  // The stack as it is while a defeat plays: the topmost screen ends by itself, and the others
  // then come up from top to bottom.
  h->menu_stack.insert(h->menu_stack.end(),
                       {M::EndOptions, M::UnlockScreen, M::DefeatScreen, M::BeingDefeated});
  // The length of the defeat is measured from this time, so the two seconds below count from here.
  h->phase_started = h.seconds();
  h.advance_seconds(2.0);
  h.frame();
  EXPECT_EQ(h->menu_stack, (std::vector<MenuState>{M::ModeSelect, M::Game, M::EndOptions, M::UnlockScreen,
                                                   M::DefeatScreen}));

  steam.pass();
  EXPECT_EQ(fake->last_call("FindOrCreateLeaderboard").name, "Daily Run 2025-06-10");
  // An upload needs the handle of its leaderboard, so it can follow only after this answer: handle
  // 7, and 1 for found.
  fake->complete(fake->last_call("FindOrCreateLeaderboard").handle, steam::result_leaderboard_find,
                 steam::LeaderboardFindResult{7, 1});
  steam.pass();
  // One upload and no repetition, even though the client has been run twice.
  ASSERT_EQ(fake->calls_of("UploadLeaderboardScore").size(), 1u);
  EXPECT_EQ(fake->last_call("UploadLeaderboardScore").score, 4);
}

// --- The end of a run -------------------------------------------------------------

TEST(Transitions, VictoryAndDefeatLeaveTheEndScreensOnTheStack) {
  test::HeadlessGame h;
  h.setup().stack({M::ModeSelect, M::Game});
  // The screens are pushed in reverse of the order in which the player sees them: victory first,
  // then the unlocks, and the end options last.
  transitions::enter_victory(h.game());
  EXPECT_EQ(h->menu_stack, (std::vector<MenuState>{M::ModeSelect, M::Game, M::EndOptions, M::UnlockScreen,
                                                   M::VictoryScreen}));
  EXPECT_EQ(h.sound_count("event:/Events/FluteMotif"), 1u);

  // The recorded events are kept on purpose, so the motif of the victory is still counted further
  // down.
  h.setup().stack({M::Game});
  h.sounds().bus_stops.clear();
  // Adds the same three kinds of screen for a defeat with BeingDefeated above them, which
  // finish_defeat then removes.
  h->sim_context().push_defeat_screens();
  transitions::finish_defeat(h.game());
  EXPECT_EQ(h->menu_stack, (std::vector<MenuState>{M::Game, M::EndOptions, M::UnlockScreen, M::DefeatScreen}));
  EXPECT_EQ(h.sounds().bus_stops, (std::vector<std::string>{"bus:/Ambience", "bus:/Music"}));
  EXPECT_EQ(h.sound_count("event:/Events/GameOverLoss"), 1u);

  // The unlock screen's Next with unlocks to show.
  transitions::pop_menu_with_motif(h.game());
  EXPECT_EQ(h->menu_stack, (std::vector<MenuState>{M::Game, M::EndOptions, M::UnlockScreen}));
  // One motif from the victory and one from this step, so the defeat itself played none.
  EXPECT_EQ(h.sound_count("event:/Events/FluteMotif"), 2u);
  // With nothing left to pop the call must leave the stack empty and not fail.
  h.setup().stack({});
  transitions::pop_menu_with_motif(h.game());
  EXPECT_TRUE(h->menu_stack.empty());
}

// --- Continue, the replay and the main menu ---------------------------------------

TEST(Transitions, ContinueOnACavesLevelPlaysTheSwampMusicWithTheCaveAmbience) {
  test::HeadlessGame h;
  h.setup().stack({});
  h->level.biome = Biome::Caves;
  // Far from the start position, so the reset to (40, 40) can be seen.
  h->camera = Vec2{0.0f, 900.0f};
  h.sounds().events.clear();
  menu_state::enter_game(h.game());
  EXPECT_EQ(h->menu_stack, (std::vector<MenuState>{M::Game}));
  EXPECT_EQ(h->camera, (Vec2{40.0f, 40.0f}));
  EXPECT_EQ(h.sounds().bus_stops, (std::vector<std::string>{"bus:/Ambience", "bus:/Music"}));
  // The whole list is compared, so a jingle or a second loop on entering would also be noticed.
  EXPECT_EQ(h.sounds().events, (std::vector<std::string>{"event:/Loops/SwampMusic", "event:/Loops/CaveAmbience"}));
}

// The saved level differs from the one in play in day and biome, so each check tells which of the
// two is now running.
TEST(Transitions, TheReplayLoadsTheLevelOfTheLastEndOfDay) {
  test::HeadlessGame h;
  h.setup().stack({M::Game, M::EndOptions}).phase(GameState::Build);
  h.frames(2);
  Level saved = h->level.clone();
  saved.day_n = 7;
  saved.biome = Biome::Tundra;
  // Written under the name of the end-of-day save, the file that the replay reads.
  saved.save(level::endturn_file_name);
  h->level.day_n = 9;
  h->defeat_under_way = true;
  // A pending run and the tutorial do not belong to the level, and the replay must not touch them.
  h->pending_run = RunRandom{5};
  h->tutorial_stages = tutorial::all_stages(false);
  h.frames(1);
  // The old level has maps by now, otherwise there would be nothing to discard.
  ASSERT_NE(level_stale::maps(h->level_stale), nullptr);
  h.sounds().events.clear();

  log::LogCapture capture;
  transitions::replay_last_wave(h.game());
  EXPECT_TRUE(capture.contains("replay last wave"));
  EXPECT_EQ(h->menu_stack, (std::vector<MenuState>{M::Game}));
  EXPECT_EQ(h->level.day_n, 7);
  EXPECT_FALSE(h->defeat_under_way);
  EXPECT_EQ(h->level.progress_snapshot, h->progress);
  EXPECT_EQ(h->phase_started, -5.0);
  EXPECT_TRUE(none_done(h->tutorial_stages)) << "left as it was";
  EXPECT_TRUE(h->pending_run.has_value()) << "left as it was";
  // The maps of the level left behind are not used for this one.
  EXPECT_NE(h->level_stale.clear_number, h->level_stale.recv_number);
  // Other parameters may be set as well, so only the presence of this one is checked, in any
  // position.
  const auto& params = h.sounds().parameters;
  EXPECT_NE(std::find(params.begin(), params.end(), std::pair<std::string, float>{"parameter:/Raid", 0.0f}),
            params.end());
  // The loops of the loaded biome come first and the motif last, so the loaded level has to be in
  // place before its music is chosen.
  EXPECT_EQ(h.sounds().events, (std::vector<std::string>{"event:/Loops/TundraMusic", "event:/Loops/TundraAmbience",
                                                         "event:/Events/FluteMotif"}));
}

// The day played again is resumed as any run read from its file: the last
// lift of the run left behind, its tooltips and its path maps do not follow
// it into the replayed day, and the tutorial goes on where it was.
TEST(Transitions, AReplayLeavesNothingOfTheRunItReplaces) {
  test::HeadlessGame h;
  h.setup().stack({M::Game, M::EndOptions}).phase(GameState::Build).tutorial(true);
  // Gives the worker time to deliver both the maps and the preview; the assertions before the
  // replay confirm that both exist.
  h.frames(2);
  Level saved = h->level.clone();
  saved.day_n = 7;
  saved.save(level::endturn_file_name);
  h->level.day_n = 9;
  uint32_t rng = 3;
  const Entity old_lift = Entity::make(EntityType::tumkin(TumkinKind::AxeTumkin), rng, h->locale);
  // A lifted tumkin remembered with the cell (1, 1) it came from, which a later return would put
  // back there.
  h->return_list = {HeldItem{old_lift, {1, 1}}};
  h->tooltip_requests.push_back(TooltipRequest{});
  h->undo_history.push(h->level);
  const auto tutorial_before = h->tutorial_stages;
  // The tutorial has to be unfinished, or a replay that marked every stage as done would go
  // unnoticed.
  ASSERT_FALSE(all_done(tutorial_before));
  ASSERT_NE(level_stale::maps(h->level_stale), nullptr);
  ASSERT_NE(level_stale::preview(h->level_stale), nullptr);

  transitions::replay_last_wave(h.game());
  EXPECT_EQ(h->level.day_n, 7);
  EXPECT_TRUE(h->return_list.empty()) << "a return would put the old run's lift in the replayed day";
  EXPECT_TRUE(h->tooltip_requests.empty());
  EXPECT_TRUE(h->undo_history.is_empty());
  // Stricter than in the test above: there the maps only had to be out of date, here they must not
  // be reachable at all.
  EXPECT_EQ(level_stale::maps(h->level_stale), nullptr) << "the old world's maps, stale or not, are gone";
  EXPECT_EQ(level_stale::preview(h->level_stale), nullptr);
  EXPECT_EQ(h->tutorial_stages, tutorial_before);
  // The replayed world gets maps of its own.
  h.frames(2);
  EXPECT_NE(level_stale::maps(h->level_stale), nullptr);
}

// A missing file is logged and does not stop the replay: it goes on with a new level on day 0 in
// place of the one on day 12.
TEST(Transitions, AReplayWithoutTheEndOfDayFileGoesOnWithAFreshLevel) {
  test::HeadlessGame h;
  h.setup().stack({M::Game, M::EndOptions}).day(12);
  // With a file left in the folder the replay would load it and never come to the case tested
  // here.
  ASSERT_FALSE(std::filesystem::exists(h.folder() / level::endturn_file_name));
  log::LogCapture capture;
  transitions::replay_last_wave(h.game());
  EXPECT_TRUE(capture.contains("failed to load level_endturn.dat"));
  EXPECT_EQ(h->menu_stack, (std::vector<MenuState>{M::Game}));
  EXPECT_EQ(h->level.day_n, 0);
  EXPECT_GT(h->level.world.chunk_count(), 0u) << "a playable map";
}

// A run read from its file takes the place of the run in play (the walk of
// the save format and the level fuzz target resume each file so, as start-up
// does): nothing of the old run stays, not even the last lift a return would
// put back, the file's hand goes back on the map, and the tutorial is over.
TEST(Transitions, AResumedRunLeavesNothingOfTheRunItReplaces) {
  test::HeadlessGame h;
  h.setup().stack({M::Game}).phase(GameState::Build).tutorial(true);
  h.frames(2);
  ASSERT_NE(level_stale::maps(h->level_stale), nullptr);
  // From here to the old lift, each line leaves something behind that the resumed run must not
  // inherit.
  h->undo_history.push(h->level);
  h->defeat_under_way = true;
  h->effects.coins.push_back(Coin{{10.0f, 10.0f}, 0.0, 1, Coin::Gold});
  h->warnings.push_back(Warning{WarningKind::FinalRound, h.now()});
  h->tooltip_requests.push_back(TooltipRequest{});
  uint32_t rng = 3;
  const Entity old_lift = Entity::make(EntityType::tumkin(TumkinKind::AxeTumkin), rng, h->locale);
  h->return_list = {HeldItem{old_lift, {1, 1}}};

  // The file's hand holds one lifted house, as the old run's lift held one
  // tumkin: the house goes back to its cell.
  Level saved = h->level.clone();
  // The cell is emptied in the saved copy because the house in the hand came from it and has to
  // find it free.
  saved.world.slot_mut(1, 1)->reset();
  const Entity house = Entity::make(EntityType(EntityType::House), rng, h->locale);
  // A level saved while an item is lifted: the house is in the hand with its origin (1, 1), not on
  // the map.
  saved.hand = HandMoving{{HeldItem{house, {1, 1}}}};
  saved.save(level::file_name);
  // This number grows when maps are discarded, so its old value is needed to tell that it
  // happened.
  const uint64_t stale_before = h->level_stale.clear_number;
  // The caller reads the file, and the resume takes over the level it gets, with no fade and no
  // start of a new run.
  transitions::resume_loaded_run(h.game(), Level::load(level::file_name));

  EXPECT_TRUE(h->level.loaded);
  EXPECT_TRUE(h->level.hand.is_empty());
  EXPECT_TRUE(h->return_list.empty());
  ASSERT_NE(h->level.world.entity(1, 1), nullptr);
  // The two items share the cell (1, 1), so the comparison shows which hand was put back.
  EXPECT_EQ(*h->level.world.entity(1, 1), house) << "the file's item, not the old run's lift";
  // One tumkin more than in the file would mean that the old run's lift had been returned.
  EXPECT_EQ(world::count_kind(h->level.world, EntityType::Tumkin), world::count_kind(saved.world, EntityType::Tumkin));
  EXPECT_TRUE(h->undo_history.is_empty());
  EXPECT_FALSE(h->defeat_under_way);
  EXPECT_TRUE(h->effects.coins.empty());
  EXPECT_TRUE(h->warnings.empty());
  EXPECT_TRUE(h->tooltip_requests.empty());
  // Here the tutorial ends, unlike in a replay, which leaves its stages as they were.
  EXPECT_TRUE(all_done(h->tutorial_stages));
  // The old world's maps are dropped; the new ones are on their way.
  EXPECT_GT(h->level_stale.clear_number, stale_before);
  h.frames(2);
  EXPECT_NE(level_stale::maps(h->level_stale), nullptr);
}

// Leaves from inside a run, so the game and the mode screen below the pause menu have to go too,
// and the run's sounds are stopped before the menu loop starts.
TEST(Transitions, ReturningToTheMainMenuEmptiesTheStackAndPlaysTheMenuMusic) {
  test::HeadlessGame h;
  h.setup().stack({M::ModeSelect, M::Game, M::PauseMenu});
  h.sounds().events.clear();
  transitions::return_to_main_menu(h.game());
  EXPECT_TRUE(h->menu_stack.empty());
  EXPECT_EQ(h.sounds().bus_stops, (std::vector<std::string>{"bus:/Ambience", "bus:/Music"}));
  EXPECT_EQ(h.sounds().events, (std::vector<std::string>{"event:/Loops/MenuMusic"}));
}

// --- The daily-run screen -----------------------------------------------------------

// The credits stop the music and roll in silence; back on the menus the loop
// starts again, once, not in every frame.
TEST(MenuMusic, AfterTheCreditsTheMenusPlayTheirLoopAgain) {
  test::HeadlessGame h;
  h.setup().stack({M::Options});
  // One frame on a menu outside a run is enough to start the loop.
  h.frame();
  EXPECT_TRUE(h.loop_playing("event:/Loops/MenuMusic", "bus:/Music"));
  h->menu_selection = 10;  // Credits, the last row outside a run
  h.inject(Action::Kind::Select2);
  // A few frames let the selection take effect and the credits open.
  h.frames(4);
  ASSERT_EQ(h->menu_stack, (std::vector<MenuState>{M::Options, M::Credits}));
  EXPECT_FALSE(h.loop_playing("event:/Loops/MenuMusic", "bus:/Music"));
  h.tap_key(KeyCode::Escape);
  h.frames(6);
  ASSERT_EQ(h->menu_stack, (std::vector<MenuState>{M::Options}));
  EXPECT_TRUE(h.loop_playing("event:/Loops/MenuMusic", "bus:/Music"));
  // One start at the beginning and one after the credits. Starting in every frame would give far
  // more over the six frames since the key was pressed.
  EXPECT_EQ(h.sound_count("event:/Loops/MenuMusic"), 2u);
}

// The whole stack decides, not just its top: Options starts the loop outside a run but not above a
// game, and the credits stay silent even over the main menu. An empty stack is the main menu
// itself.
TEST(MenuMusic, OnlyTheMenusOutsideARunStartTheLoop) {
  struct Case {
    std::vector<MenuState> stack;
    bool starts;
  };
  const Case cases[] = {
      {{}, true},
      {{M::LevelSelect}, true},
      {{M::Options, M::Audio}, true},
      {{M::Game}, false},
      {{M::Game, M::PauseMenu, M::Options}, false},
      {{M::MainMenu, M::Credits}, false},
  };
  for (const Case& c : cases) {
    test::HeadlessGame h;
    h.setup().stack(c.stack);
    // Three frames with a count of exactly one show that a loop already playing is not started
    // again.
    h.frames(3);
    EXPECT_EQ(h.sound_count("event:/Loops/MenuMusic"), c.starts ? 1u : 0u) << to_debug_string(menu_state::top(c.stack));
  }
}

// The first daily run is that of 4 April 2025. That day itself is shown as it is, while a clock
// set to January 2024 is moved forward to it.
TEST(Transitions, TheDailyRunScreenOpensOnTodayNeverBeforeTheFirstDailyRun) {
  struct Case {
    year_month_day today;
    year_month_day shown;
  };
  const Case cases[] = {
      {date(2025, 9, 30), date(2025, 9, 30)},
      {date(2025, 4, 4), date(2025, 4, 4)},
      {date(2024, 1, 15), date(2025, 4, 4)},
  };
  for (const Case& c : cases) {
    test::HeadlessGame h;
    h.set_local_time(c.today);
    h.setup().stack({M::ModeSelect});
    // What an earlier visit could have left behind: another date, its setup, the friends filter
    // and a later page. Opening the screen has to reset all four.
    h->daily_date = date(2025, 5, 5);
    h->daily_setup = RunSetup{};
    h->leaderboard_friends = true;
    h->leaderboard_page = 3;
    log::LogCapture capture;
    transitions::open_daily_run_screen(h.game());
    EXPECT_EQ(h->menu_stack, (std::vector<MenuState>{M::ModeSelect, M::DailyRunScreen}));
    EXPECT_EQ(h->daily_date, c.shown);
    EXPECT_FALSE(h->daily_setup.has_value());
    EXPECT_FALSE(h->leaderboard_friends);
    EXPECT_EQ(h->leaderboard_page, 0u);
    // Scores are asked for at once, for the date shown after any correction and from the top of
    // the board.
    EXPECT_TRUE(capture.contains("requesting scores for " + transitions::daily_board_name(c.shown) +
                                 " from 1 to 11"));
    EXPECT_EQ(h.sound_count("event:/Events/BigButton"), 1u);
  }
}

// The run takes the date chosen on the screen, not today's: 8 June is played on 10 June.
TEST(Transitions, StartingTheDailyRunRunsTheScreensDateBehindAFade) {
  test::HeadlessGame h;
  h.set_local_time(date(2025, 6, 10));
  h.setup().stack({M::ModeSelect, M::DailyRunScreen});
  h->daily_date = date(2025, 6, 8);
  h->daily_setup = RunSetup{};
  menu_state::start_daily_run(h.game());
  EXPECT_FALSE(h->daily_setup.has_value());
  // The date is fixed when the button is pressed, and the level is created from it only when the
  // fade is black.
  EXPECT_EQ(h->pending_run, std::optional<RunType>(RunDaily{date(2025, 6, 8)}));
  EXPECT_EQ(h->fade.state, FadeState::FadingOut);
  EXPECT_EQ(h.sound_count("event:/Events/BigButton"), 1u);
  // A quarter of a second is enough for the fade to turn black and run its action.
  h.advance_seconds(0.25);
  h.frame();
  EXPECT_EQ(h->menu_stack, (std::vector<MenuState>{M::ModeSelect, M::DailyRunScreen, M::Game}));
  EXPECT_EQ(h->level.run_type, RunType(RunDaily{date(2025, 6, 8)}));
  // The run is two days old, so it carries the mark of another date and will not submit a score.
  EXPECT_NE(h->level.flags & 256, 0u);
}

}  // namespace
}  // namespace tk
