/*
 * Checks how the path maps are kept up to date while the level changes, and what a path request is
 * made of. The LevelStale tests walk one cycle: mark_stale sets the current maps aside,
 * send_path_request hands a numbered request to the worker, and poll_path_result or
 * wait_path_result takes one answer back. Three numbers drive that cycle: clear_number counts
 * changes, send_number tells which change was last sent, and recv_number which one was last
 * answered. The build tests look at the request alone: its box, goal, costs per mover class, and
 * the entities held in the hand.
 */
#include "sim/path_requests.h"

#include <gtest/gtest.h>

#include <memory>
#include <string_view>
#include <vector>

#include "app/game.h"
#include "support/entities.h"
#include "support/headless_game.h"
#include "support/world_builder.h"
#include "util/log.h"

namespace tk {
namespace {

using test::placed_entity;
using test::world_from_picture;

// A corridor: grass in column 2 from the goal (2, 1) down, rocks either side.
const std::vector<std::string_view> corridor = {
    "..S..",
    "##.##",
    "##.##",
    "##.##",
    "##.##",
};

// A level in the build phase with an empty hand, so requests may go out and nothing held alters
// the costs. The synchronous worker has its answer ready by the time send returns, so a test can
// poll right after sending.
struct Paths {
  Level level = Level::create();
  LevelStale ls{WorkerMode::Synchronous};
  IVec2 cursor{2, 3};
  pathfinding::SwapRule can_swap;

  Paths() {
    level.world = world_from_picture(corridor);
    level.game_state = GameState::Build;
    level.hand = Hand::Empty{};
  }
  PathInputs in() const { return PathInputs{level, cursor, can_swap}; }
  void send() { level_stale::send_path_request(ls, in()); }
  // Cost from a cell to the goal in the walking map. It adds up the cells being left and not the
  // goal itself, so in the plain corridor (2, 3) costs 2: one for (2, 3) and one for (2, 2).
  float walk_cost(const PathMaps& m, int32_t x, int32_t y) const { return m.map(Pathing::Walk).state_cost({int16_t(x), int16_t(y), 0}); }
};

// The change number starts one ahead of the request number, so the first send goes out without a
// mark_stale before it.
TEST(LevelStale, TheFirstFrameOfANewRunSendsRequestOne) {
  Paths p;
  EXPECT_EQ(p.ls.clear_number, 1u);
  EXPECT_EQ(p.ls.send_number, 0u);
  EXPECT_EQ(p.ls.recv_number, 0u);
  EXPECT_FALSE(level_stale::maps(p.ls));
  p.send();
  EXPECT_EQ(p.ls.send_number, 1u);
  level_stale::poll_path_result(p.ls, p.level);
  ASSERT_TRUE(p.ls.pathing.has_value());
  EXPECT_EQ(p.ls.pathing->number, 1u);
  EXPECT_EQ(p.ls.recv_number, 1u);
  // Grass costs 1 a cell: (2, 4), (2, 3) and (2, 2) are left on the way to the goal (2, 1), which
  // makes 3.
  EXPECT_EQ(p.walk_cost(*p.ls.pathing, 2, 4), 3.0f);
}

TEST(LevelStale, SeveralChangesGoOutAsOneRequestWithTheLastNumber) {
  Paths p;
  p.send();
  level_stale::poll_path_result(p.ls, p.level);
  // Only the first call has current maps to set aside. The other two must leave pathing_prev as it
  // is, or the maps still in use would be lost.
  for (int i = 0; i < 3; ++i) level_stale::mark_stale(p.ls);
  // The old maps stay in use until the new ones come.
  EXPECT_FALSE(p.ls.pathing.has_value());
  ASSERT_TRUE(p.ls.pathing_prev.has_value());
  EXPECT_EQ(level_stale::maps(p.ls), &*p.ls.pathing_prev);
  p.send();
  p.send();  // nothing changed since: no second request
  // The count was 1 and three changes raise it to 4. The request carries that number, so 2 and 3
  // are never sent.
  EXPECT_EQ(p.ls.send_number, 4u);
  level_stale::poll_path_result(p.ls, p.level);
  ASSERT_TRUE(p.ls.pathing.has_value());
  EXPECT_EQ(p.ls.pathing->number, 4u);
  EXPECT_EQ(p.ls.pathing_prev->number, 1u);
  // The one answer has been taken, so an empty worker shows that the second send queued nothing.
  EXPECT_FALSE(p.ls.path_worker.try_recv().has_value());
}

// A world replaced or changed whole keeps no map: neither the current nor the
// previous maps, nor the routes traced on either, until a new request's
// answer comes.
TEST(LevelStale, DroppedMapsLeaveNothingUntilTheNextAnswer) {
  Paths p;
  p.send();
  level_stale::poll_path_result(p.ls, p.level);
  // A second round is needed to fill the previous slots: this moves the first maps and routes
  // there, and the next answer fills the current ones.
  level_stale::mark_stale(p.ls);
  p.send();
  level_stale::poll_path_result(p.ls, p.level);
  ASSERT_TRUE(p.ls.pathing && p.ls.pathing_prev && p.ls.preview && p.ls.preview_prev);

  level_stale::drop_maps(p.ls);
  EXPECT_FALSE(p.ls.pathing || p.ls.pathing_prev || p.ls.preview || p.ls.preview_prev);
  EXPECT_EQ(level_stale::maps(p.ls), nullptr);
  EXPECT_EQ(level_stale::preview(p.ls), nullptr);

  // Dropping the maps does not count as a change, so it takes this call to make a request due. It
  // raises the number from 2 to 3.
  level_stale::mark_stale(p.ls);
  p.send();
  level_stale::poll_path_result(p.ls, p.level);
  ASSERT_NE(level_stale::maps(p.ls), nullptr);
  EXPECT_EQ(level_stale::maps(p.ls)->number, 3u);
  // The change found no current maps to set aside, so the previous slot stays empty after the
  // answer.
  EXPECT_FALSE(p.ls.pathing_prev.has_value());
}

TEST(LevelStale, RequestsGoOutOnlyOutsideTheRaid) {
  struct Case {
    GameState phase;
    bool sends;
  };
  for (Case c : {Case{GameState::ShopSlideIn, true}, Case{GameState::ShopOpen, true},
                 Case{GameState::ShopSlideOut, true}, Case{GameState::Build, true}, Case{GameState::PreRaid, false},
                 Case{GameState::Raid, false}, Case{GameState::RaidOver, false},
                 Case{GameState::TentsRetiring, false}, Case{GameState::EndOfDay, true}}) {
    SCOPED_TRACE(int(c.phase));
    Paths p;
    p.level.world.slot_mut(0, 1)->emplace(placed_entity(EntityType::Coffee));
    p.level.game_state = c.phase;
    p.send();
    EXPECT_EQ(p.ls.send_number, c.sends ? 1u : 0u);
    // The send refreshes the counts before or apart from the phase check, so they are right in a
    // raid too, when no request leaves.
    EXPECT_EQ(p.ls.coffee_count, 1u);  // counted either way
    EXPECT_EQ(p.ls.peppers_count, 0u);
  }
}

// Marking the maps stale in a raid only moves them to the previous slot, where level_stale::maps
// still finds them. The change stays pending, since clear_number is 2 and send_number 1, and goes
// out with the first send in a phase that allows it.
TEST(LevelStale, AChangeDuringTheRaidKeepsTheMapsItHadUntilTheEndOfDay) {
  Paths p;
  p.send();
  level_stale::poll_path_result(p.ls, p.level);
  p.level.game_state = GameState::Raid;
  level_stale::mark_stale(p.ls);  // an entity destroyed in the tick
  p.send();
  level_stale::poll_path_result(p.ls, p.level);
  EXPECT_EQ(p.ls.send_number, 1u);
  EXPECT_EQ(level_stale::maps(p.ls)->number, 1u);
  p.level.game_state = GameState::EndOfDay;
  p.send();
  level_stale::poll_path_result(p.ls, p.level);
  EXPECT_EQ(p.ls.pathing->number, 2u);
}

// Answers are taken in the order of their requests, one for each poll, and are not thrown away for
// being older than clear_number. Here the count stands at 3 while answers 1 and 2 each become
// current in turn.
TEST(LevelStale, AnAnswerToAnOlderRequestBecomesCurrentUntilANewerOneArrives) {
  Paths p;
  p.send();                        // request 1
  level_stale::mark_stale(p.ls);
  p.send();                        // request 2
  level_stale::mark_stale(p.ls);   // clear 3, not yet sent
  level_stale::poll_path_result(p.ls, p.level);
  EXPECT_EQ(p.ls.pathing->number, 1u);  // one result a frame
  level_stale::poll_path_result(p.ls, p.level);
  EXPECT_EQ(p.ls.pathing->number, 2u);
  EXPECT_EQ(p.ls.recv_number, 2u);
}

// The wait returns at once when the newest change is answered and its maps are there. Otherwise it
// takes a single answer, and it must first make sure that one is on its way, or it would block for
// good.
TEST(LevelStale, TheEndTurnWaitTakesExactlyTheNextResult) {
  // Fresh maps: no wait, no log line.
  {
    Paths p;
    p.send();
    level_stale::poll_path_result(p.ls, p.level);
    log::LogCapture capture;
    level_stale::wait_path_result(p.ls, p.in());
    EXPECT_FALSE(capture.contains("force block"));
    EXPECT_EQ(p.ls.pathing->number, 1u);
  }
  // Two results out: the wait takes the first, even though it answers an older request.
  {
    Paths p;
    p.send();
    level_stale::mark_stale(p.ls);
    p.send();
    log::LogCapture capture;
    level_stale::wait_path_result(p.ls, p.in());
    EXPECT_TRUE(capture.contains("force block recv number 1"));
    EXPECT_EQ(p.ls.pathing->number, 1u);
  }
  // Changed after the frame's send, whose answer already came: the change is
  // sent and its answer taken, rather than waiting for a result never asked for.
  {
    Paths p;
    p.send();
    level_stale::poll_path_result(p.ls, p.level);
    // Now clear_number is 2 while send_number and recv_number are both 1, so no answer is
    // outstanding and the wait has to send the request itself.
    level_stale::mark_stale(p.ls);
    log::LogCapture capture;
    level_stale::wait_path_result(p.ls, p.in());
    EXPECT_TRUE(capture.contains("force block recv number 2"));
    EXPECT_EQ(p.ls.pathing->number, 2u);
  }
  // Nothing outstanding and no maps: said, and asked for again.
  {
    Paths p;
    // All three numbers agree, which normally means fresh maps, yet none are held. The request
    // made to recover keeps number 3 because nothing has changed.
    p.ls.recv_number = p.ls.clear_number = p.ls.send_number = 3;
    log::LogCapture capture;
    level_stale::wait_path_result(p.ls, p.in());
    EXPECT_TRUE(capture.contains(
        "[SHOULD NOT HAPPEN] warning! recv number 3 clear number 3 send number 3 but pathing is none"));
    ASSERT_TRUE(p.ls.pathing.has_value());
    EXPECT_EQ(p.ls.pathing->number, 3u);
  }
}

TEST(LevelStale, AnEndedWorkerFailsSendsAndKeepsTheLastMaps) {
  Paths p;
  p.send();
  level_stale::poll_path_result(p.ls, p.level);
  p.ls.path_worker.end();
  level_stale::mark_stale(p.ls);
  log::LogCapture capture;
  p.send();
  EXPECT_TRUE(capture.contains("failed to send pathing request"));
  // A failed send sets the number back to 0 instead of leaving it at 1. It then differs from
  // clear_number, so the following send tries again and logs a second message.
  EXPECT_EQ(p.ls.send_number, 0u);
  EXPECT_EQ(p.ls.coffee_count, 0u);  // counted all the same
  p.send();  // tried again the next frame
  EXPECT_EQ(capture.messages().size(), 2u);
  level_stale::poll_path_result(p.ls, p.level);
  // With the worker ended, the wait must come back empty-handed rather than block. The first maps,
  // set aside by mark_stale, remain in use.
  level_stale::wait_path_result(p.ls, p.in());
  EXPECT_FALSE(p.ls.pathing.has_value());
  EXPECT_EQ(level_stale::maps(p.ls)->number, 1u);
}

TEST(LevelStale, CountsAreForgottenOnAChangeAndCountedOnDemand) {
  Paths p;
  p.level.world = world_from_picture({"ccp..", ".....", "..S..", ".....", "....p"});
  EXPECT_EQ(level_stale::count_coffee(p.level.world), 2u);
  EXPECT_EQ(level_stale::count_peppers(p.level.world), 2u);
  level_stale::refresh_counts(p.ls, p.level.world);
  EXPECT_EQ(p.ls.coffee_count, 2u);
  // The world holds two peppers, so a 9 that survives the refresh proves that only empty counts
  // are filled. That is why a change has to empty them.
  p.ls.peppers_count = 9;  // a filled count is kept
  level_stale::refresh_counts(p.ls, p.level.world);
  EXPECT_EQ(p.ls.peppers_count, 9u);
  level_stale::mark_stale(p.ls);
  EXPECT_FALSE(p.ls.coffee_count.has_value());
  EXPECT_FALSE(p.ls.peppers_count.has_value());
}

// [Building requests]

TEST(PathRequestBuild, BoxAndGoalComeFromTheChunks) {
  // Chunks are 5 cells wide, so the offset of (-1, -2) chunks moves the picture by (-5, -10). The
  // shed at picture cell (7, 2) lands on (2, -8), and the goal is the cell below it, (2, -7).
  World w = world_from_picture({"..........", "..........", ".......S..", "..........", "..........",
                                "..........", "..........", "..........", "..........", ".........."},
                               {-1, -2});
  PathRequest r = pathfinding::build_request(w, {}, {});
  EXPECT_EQ(r.min_x, -5);
  EXPECT_EQ(r.min_y, -10);
  EXPECT_EQ(r.max_x, 4);
  EXPECT_EQ(r.max_y, -1);
  EXPECT_EQ(r.goal, (PathState{2, -7, 0}));
  EXPECT_EQ(r.walk_costs.size(), 100u);
  // Without a shed the goal is (2, 3).
  EXPECT_EQ(pathfinding::build_request(world_from_picture({".....", ".....", ".....", ".....", "....."}), {}, {}).goal,
            (PathState{2, 3, 0}));
}

TEST(PathRequestBuild, GridsCostEachClassAndFlagIce) {
  World w = world_from_picture({"..S..", "#tbHT", "i....", ".....", "....."});
  PathRequest r = pathfinding::build_request(w, {}, {});
  // Grids are stored row by row from the corner of the box. This world starts at (0, 0) and is 5
  // wide, so x and y need no shift.
  auto at = [](const std::vector<CostCell>& g, int x, int y) { return g[size_t(y * 5 + x)]; };
  struct Case {
    int x, y;
    float walk, chop, fly;
  };
  // Walkers and choppers differ only on the t and b cells, which cost a chopper no more than
  // grass. Flyers pay 1 everywhere except on the shed and the tent, which are as dear to them as
  // to the others.
  for (Case c : {Case{0, 0, 1.0f, 1.0f, 1.0f}, Case{2, 0, 1e7f, 1e7f, 1e7f}, Case{0, 1, 1e7f, 1e7f, 1.0f},
                 Case{1, 1, 1e7f, 1.0f, 1.0f}, Case{2, 1, 1e4f, 1.0f, 1.0f}, Case{3, 1, 1e6f, 1e6f, 1.0f},
                 Case{4, 1, 1e7f, 1e7f, 1e7f}}) {
    SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
    EXPECT_EQ(at(r.walk_costs, c.x, c.y), (CostCell{1, c.walk}));
    EXPECT_EQ(at(r.chop_costs, c.x, c.y), (CostCell{1, c.chop}));
    EXPECT_EQ(at(r.fly_costs, c.x, c.y), (CostCell{1, c.fly}));
  }
  // Index 10 is row 2, column 0, the i cell; its right neighbour at 11 is plain ground.
  EXPECT_EQ(r.no_turn[10], 1);
  EXPECT_EQ(r.no_turn[11], 0);
}

// A held entity is costed as if already placed, but only where it may stand: a house over grass
// raises walking from 1 to 1e6, while over a rock the rock's 1e7 stays.
TEST(PathRequestBuild, WhatIsHeldCountsWhereItWouldLand) {
  struct Case {
    const char* name;
    Hand hand;
    IVec2 cursor;
    float walk_at_cursor, fly_at_cursor;
  };
  Hand::Moving two;
  // Each position is an offset from the cursor, so with the cursor on (2, 2) the houses land on
  // (2, 2) and (2, 3).
  two.items = {{placed_entity(EntityType::House), {0, 0}}, {placed_entity(EntityType::House), {0, 1}}};
  const std::vector<Case> cases = {
      {"held house over the corridor", Hand::Building{placed_entity(EntityType::House), 0}, {2, 3}, 1e6f, 1.0f},
      {"dragged house", Hand::BuildingImmediateDrag{placed_entity(EntityType::House), 0}, {2, 3}, 1e6f, 1.0f},
      {"held manure on grass", Hand::Building{placed_entity(EntityType::Manure), 0}, {2, 3}, 1.0f, 1.0f},
      {"held manure over a rock", Hand::Building{placed_entity(EntityType::Manure), 0}, {1, 3}, 1e7f, 1.0f},
      {"house over a rock it may not stand on", Hand::Building{placed_entity(EntityType::House), 0}, {1, 3}, 1e7f,
       1.0f},
      {"a box being drawn holds nothing", Hand::StartBox{{0, 0}}, {2, 3}, 1.0f, 1.0f},
      {"moving two, the first on the cursor", two, {2, 2}, 1e6f, 1.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Paths p;
    p.level.hand = c.hand;
    p.cursor = c.cursor;
    PathRequest r = pathfinding::build_request(p.level, p.cursor, {});
    size_t i = size_t(c.cursor.y * 5 + c.cursor.x);
    EXPECT_EQ(r.walk_costs[i].cost, c.walk_at_cursor);
    EXPECT_EQ(r.chop_costs[i].cost, c.walk_at_cursor);
    EXPECT_EQ(r.fly_costs[i].cost, c.fly_at_cursor);
  }
  // The second moved item lands one row below the cursor.
  Paths p;
  p.level.hand = two;
  // Index 17 is 3 * 5 + 2, the cell (2, 3).
  EXPECT_EQ(pathfinding::build_request(p.level, {2, 2}, {}).walk_costs[17].cost, 1e6f);
  // Items off the map are left out.
  EXPECT_EQ(pathfinding::held_items_at_cursor(two.items, {9, 9})[1].second, (IVec2{9, 10}));
  // The list of held items still names cells outside the map, such as (9, 10) here, so
  // build_request has to skip them before it indexes the cost grids.
  EXPECT_NO_FATAL_FAILURE(pathfinding::build_request(p.level, {9, 9}, {}));
}

TEST(PathRequestBuild, ASwapPartnerLandsOnTheHeldItemsOwnCell) {
  Paths p;
  p.level.world.slot_mut(2, 3)->emplace(placed_entity(EntityType::tumkin(TumkinKind::KnifeTumkin)));
  Hand::Moving moving;
  moving.items = {{placed_entity(EntityType::House), {0, 0}}};
  p.level.hand = moving;
  int asked = 0;
  // The rule is asked about the held house, the occupied cell it would land on and the cell the
  // displaced entity would go to.
  auto always = [&](const Entity& held, IVec2 target, IVec2 origin) {
    ++asked;
    EXPECT_EQ(held.ty, EntityType(EntityType::House));
    EXPECT_EQ(target, (IVec2{2, 3}));
    EXPECT_EQ(origin, (IVec2{0, 0}));
    return true;
  };
  std::vector<pathfinding::HeldAt> held = pathfinding::held_list(p.level, {2, 3}, always);
  ASSERT_EQ(held.size(), 2u);
  EXPECT_EQ(held[1].first.ty, EntityType::tumkin(TumkinKind::KnifeTumkin));
  EXPECT_EQ(held[1].second, (IVec2{0, 0}));
  EXPECT_EQ(asked, 1);
  // When the rule refuses, the tumkin is not added and the list holds the house alone.
  EXPECT_EQ(pathfinding::held_list(p.level, {2, 3}, [](const Entity&, IVec2, IVec2) { return false; }).size(), 1u);
}

TEST(LevelStale, ARaidStartedWhileHoldingRunsOnMapsWithTheHeldEntity) {
  Paths p;
  p.level.hand = Hand::Building{placed_entity(EntityType::House), 0};
  p.send();
  level_stale::wait_path_result(p.ls, p.in());
  // The end turn returns the hand (a change) and enters PreRaid: nothing more is sent.
  p.level.hand = Hand::Empty{};
  level_stale::mark_stale(p.ls);
  p.level.game_state = GameState::PreRaid;
  p.send();
  level_stale::poll_path_result(p.ls, p.level);
  const PathMaps* maps = level_stale::maps(p.ls);
  ASSERT_NE(maps, nullptr);
  // The house's 1e6 on (2, 3) plus 1 for (2, 2). The sum would be 2 if maps built with the empty
  // hand were in use.
  EXPECT_EQ(p.walk_cost(*maps, 2, 3), 1e6f + 1.0f);
}

TEST(LevelStale, AThreadedWorkerAnswersAndTheGameJoinsItOnDestruction) {
  test::HeadlessOptions options;
  options.threaded_path_worker = true;
  // Held by pointer so that the test can pick the moment of destruction, while a request may still
  // be with the worker thread.
  auto h = std::make_unique<test::HeadlessGame>(options);
  Game& g = h->game();
  level_stale::mark_stale(g.level_stale);
  PathInputs in{g.level, {0, 0}, {}};
  // The answer comes from another thread, so a single poll could find nothing yet; the wait blocks
  // until it is there.
  level_stale::wait_path_result(g.level_stale, in);
  ASSERT_TRUE(g.level_stale.pathing.has_value());
  level_stale::mark_stale(g.level_stale);
  g.level.game_state = GameState::Build;
  level_stale::send_path_request(g.level_stale, in);
  h.reset();  // joins the worker, whether or not its answer was taken
}

}  // namespace
}  // namespace tk
