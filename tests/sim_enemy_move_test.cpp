// Enemy movement: the step time and its banner index, and the step with
// everything the new cell and its neighbours do, on small drawn worlds.
#include "sim/enemy_move.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "state/save_encoding.h"

#include <climits>
#include <algorithm>
#include <cstdlib>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "core/dir.h"
#include "sim/enemy_list.h"
#include "sim/pathfinding.h"
#include "sim/wave_tick.h"
#include "state/save_encoding.h"
#include "support/fake_log_clock.h"
#include "support/raid_records.h"
#include "util/hash_rng.h"
#include "util/log.h"

namespace tk {
namespace {

using K = EntityType::Kind;
using E = EnemyType;

using test::open10;

// Goes through the record's own banner index, so a setup must place banner carriers with r.add,
// which keeps that index in step; a kind changed straight in the list would leave it stale and
// give the wrong figure.
int32_t ticks_of(test::RaidRecords& r, uint64_t i) { return enemy::ticks_per_step(r.level, r.effects.banners, i); }

// Runs the movement pass alone, not the whole of logic::tick. No clean-up follows, so an enemy
// whose hp fell to 0 is still in the list at its old index and can be read afterwards.
void move(test::RaidRecords& r) {
  SimContext ctx = r.ctx();
  enemy::move_enemies(ctx);
}

// ---------------------------------------------------------------------------
// Step time

struct StepTimeCase {
  const char* name;
  std::function<uint64_t(test::RaidRecords&)> setup;  // returns the enemy asked about
  // Whole ticks. The fraction is cut, not rounded: 7.5 gives 7 and 4.8 gives 4.
  int32_t ticks;
};

TEST(EnemyStepTime, FiguresOfTheRule) {
  // Each banner in reach adds 0.33 to a divisor that starts at 1, while ground and Hops multiply
  // the speed. The speeds that are not set here are the kinds' own, so a change to a kind's speed
  // changes these figures too.
  const std::vector<StepTimeCase> cases = {
      {"speed 5 on grass", [](auto& r) { return r.add(E::Regular, {5, 5}); }, 5},
      {"two banners near: 5 / 1.66", [](auto& r) {
         // Both stand two cells off along x and along y, the corners of the square of reach, so
         // distance is taken per axis and not as a sum. 5 / 1.66 = 3.01, cut to 3.
         r.add(E::Banner, {3, 3});
         r.add(E::BannerHorseman, {7, 7});
         return r.add(E::Regular, {5, 5});
       }, 3},
      {"four banners near: 5 / 2.32", [](auto& r) {
         // The last one shares the enemy's own cell and still counts: 1 + 4 x 0.33 = 2.32, and 5 /
         // 2.32 = 2.16, cut to 2. Without it the divisor would be 1.99 and the result still 2.
         for (IVec2 p : {IVec2{3, 5}, IVec2{7, 5}, IVec2{5, 3}, IVec2{5, 5}}) r.add(E::Banner, p);
         return r.add(E::Regular, {5, 5});
       }, 2},
      {"a banner three cells off does not count", [](auto& r) {
         r.add(E::Banner, {8, 5});
         return r.add(E::Regular, {5, 5});
       }, 5},
      {"speed 2 on a road: 1.5 becomes 2", [](auto& r) {
         r.ground({5, 5}, Tile::Road);
         uint64_t i = r.add(E::Regular, {5, 5});
         // 2 x 0.75 = 1.5, which cutting alone would turn into 1. The expected 2 comes from a
         // lower limit on the step time.
         r.at(i).speed = 2;
         return i;
       }, 2},
      {"road tile: 0.75", [](auto& r) {
         r.ground({5, 5}, Tile::RoadTile);
         uint64_t i = r.add(E::Regular, {5, 5});
         // 8 is chosen because 8 x 0.75 = 6 comes out whole, so the factor shows without any
         // cutting.
         r.at(i).speed = 8;
         return i;
       }, 6},
      {"a Biker on a road: 0.5", [](auto& r) {
         r.ground({5, 5}, Tile::Road);
         uint64_t i = r.add(E::Biker, {5, 5});
         // 12 x 0.5 = 6, where the ordinary road factor of 0.75 would give 9.
         r.at(i).speed = 12;
         return i;
       }, 6},
      {"swamp slows by half", [](auto& r) {
         r.ground({5, 5}, Tile::Swamp);
         return r.add(E::Regular, {5, 5});
       }, 7},
      {"lava slows by half", [](auto& r) {
         r.ground({5, 5}, Tile::Lava);
         // The Armour's own speed is 6, and 6 x 1.5 = 9.
         return r.add(E::Armour, {5, 5});
       }, 9},
      {"the Swamp king is at home in swamp", [](auto& r) {
         r.ground({5, 5}, Tile::Swamp);
         // The king's own 9 stays as it is; slowed like the others it would be 13.
         return r.add(E::king(Biome::Swamp), {5, 5});
       }, 9},
      {"a Witch ignores the ground", [](auto& r) {
         r.ground({5, 5}, Tile::Swamp);
         return r.add(E::Witch, {5, 5});
       }, 5},
      {"Berserker at full hp", [](auto& r) { return r.add(E::Berserker, {5, 5}); }, 8},
      {"Berserker at half hp: 8 x 0.6", [](auto& r) {
         uint64_t i = r.add(E::Berserker, {5, 5});
         // 4.8 is cut to 4.
         r.at(i).hp = r.at(i).max_hp / 2.0f;
         return i;
       }, 4},
      {"ShieldBerserker at a quarter: 8 x 0.3 is below 3", [](auto& r) {
         uint64_t i = r.add(E::ShieldBerserker, {5, 5});
         // 8 x 0.3 = 2.4, cut to 2. Hp is set from max_hp, so the share stays a quarter whatever
         // the kind's hit points are.
         r.at(i).hp = r.at(i).max_hp / 4.0f;
         return i;
       }, 2},
      {"a lone Banner counts no banner for itself", [](auto& r) { return r.add(E::Banner, {5, 5}); }, 8},
      {"two Banners side by side: 8 / 1.33", [](auto& r) {
         // Each carrier sees the other one but not itself, so the divisor is 1.33: 8 / 1.33 =
         // 6.02, cut to 6.
         r.add(E::Banner, {6, 5});
         return r.add(E::Banner, {5, 5});
       }, 6},
      {"GalaxyHops: two Hops around, 5 x 1.4", [](auto& r) {
         r.own(Relic::GalaxyHops);
         r.put({6, 6}, EntityType(K::Hops));
         // Two columns left and two rows down, so Hops reach as far as banners do. Each adds 0.2
         // to the factor; the one on the enemy's own cell would make it 1.6 and the result 8.
         r.put({3, 7}, EntityType(K::Hops));
         r.put({5, 5}, EntityType(K::Hops));  // its own cell does not count
         return r.add(E::Regular, {5, 5});
       }, 7},
      {"Hops without GalaxyHops", [](auto& r) {
         r.put({6, 6}, EntityType(K::Hops));
         return r.add(E::Regular, {5, 5});
       }, 5},
      {"a speed past 2^31 saturates", [](auto& r) {
         r.ground({5, 5}, Tile::Swamp);
         uint64_t i = r.add(E::Regular, {5, 5});
         // Times 1.5 this no longer fits an int32_t, and in C++ converting a float that is out of
         // range to an integer is undefined, so the limit has to be applied before the conversion.
         r.at(i).speed = INT_MAX;
         return i;
       }, INT_MAX},
  };
  for (const StepTimeCase& c : cases) {
    // A new world for each case: the setups change ground, relics and the enemy list, and none of
    // that may reach the next case.
    test::RaidRecords r(open10);
    const uint64_t i = c.setup(r);
    EXPECT_EQ(ticks_of(r, i), c.ticks) << c.name;
  }
}

TEST(EnemyStepTime, CellWithoutTileIsLoggedAndCountsAsGrass) {
  test::RaidRecords r({".....", ".....", ".....", ".....", "....."});
  // The map has columns 0 to 4, so x 7 has no tile at all. The 5 expected below is the same figure
  // as on grass.
  const uint64_t i = r.add(E::Regular, {7, 2});
  log::LogCapture logs;
  EXPECT_EQ(ticks_of(r, i), 5);
  EXPECT_TRUE(logs.contains("an enemy stands on a cell without a tile"));
}

// The whole-list count the index stands for.
int32_t banners_by_scan(const Level& level, uint64_t i) {
  const Enemy& e = level.enemies[i];
  int32_t n = 0;
  for (const Enemy& o : level.enemies) {
    // The enemy itself lies within its own two cells, so a carrier is counted here as well and has
    // to be taken off again in the return.
    if (enemy::carries_banner(o.ty) && std::abs(o.pos.x - e.pos.x) <= 2 && std::abs(o.pos.y - e.pos.y) <= 2) ++n;
  }
  return enemy::carries_banner(e.ty) ? n - 1 : n;
}

TEST(EnemyStepTime, BannerIndexFollowsTheListThroughEveryChange) {
  // A fixed seed lets a failing round be played again. The distributions are left to the standard
  // library, so another library may draw a different sequence from the same seed.
  std::mt19937 gen(1234);
  // Two of the six kinds carry a banner, so a replacement can add an entry to the index, drop one
  // or leave it alone.
  const std::vector<EnemyType> kinds = {E::Regular, E::Banner, E::BannerHorseman, E::Wisp, E::Shaman, E::slime(2)};
  auto pick_kind = [&] { return kinds[std::uniform_int_distribution<size_t>(0, kinds.size() - 1)(gen)]; };
  // Braces evaluate from left to right, so x is always drawn before y. As arguments of a function
  // call the two draws could come in either order.
  auto cell = [&] { return IVec2{std::uniform_int_distribution<int32_t>(0, 9)(gen),
                                 std::uniform_int_distribution<int32_t>(0, 9)(gen)}; };
  for (int round = 0; round < 40; ++round) {
    test::RaidRecords r(open10);
    for (int op = 0; op < 60; ++op) {
      // Half of the draws add an enemy, three in ten replace one and two in ten kill and clean up.
      // An empty list always gets an add, because size() - 1 would otherwise wrap to a huge upper
      // bound.
      const int what = std::uniform_int_distribution<int>(0, 9)(gen);
      if (what < 5 || r.level.enemies.empty()) {
        r.add(pick_kind(), cell());
      } else if (what < 8) {
        const uint64_t i = std::uniform_int_distribution<uint64_t>(0, r.level.enemies.size() - 1)(gen);
        // The position in the list stays and only the enemy there is new, so the index may have to
        // gain or lose i in the middle while its other entries keep their values.
        enemy::replace_enemy(r.level, r.effects.banners, i, Enemy::make(pick_kind(), 0, cell(), {1, 0}));
      } else {
        // About a third die at once. Removing them shifts the later enemies down, so the index
        // entries behind a gap must be numbered anew, not just deleted.
        for (Enemy& e : r.level.enemies) {
          if (std::uniform_int_distribution<int>(0, 2)(gen) == 0) e.hp = 0.0f;
        }
        logic::clean_enemies(r.level, r.effects);
      }
      // Compared as whole vectors, so order and duplicates count too. ASSERT stops at the first
      // bad operation; the later ones would only repeat its error.
      ASSERT_EQ(r.effects.banners, enemy::banner_indices(r.level.enemies)) << "round " << round << " op " << op;
    }
    for (uint64_t i = 0; i < r.level.enemies.size(); ++i) {
      Enemy& e = r.level.enemies[i];
      // Speed 100 shows the banner count in the step time.
      e.speed = 100;
      e.hp = e.max_hp;
      // At speed 5, one banner (3.76) and two (3.01) both cut to 3, so a miscount would go unseen.
      // At 100 they give 75 and 60, and none gives 100.
      const float t = 100.0f / (1.0f + 0.33f * float(banners_by_scan(r.level, i)));
      EXPECT_EQ(ticks_of(r, i), int32_t(t)) << "round " << round << " enemy " << i;
    }
  }
}

// ---------------------------------------------------------------------------
// Timers and the step

TEST(EnemyMove, PlainEnemyStepsEveryFifthTick) {
  test::RaidRecords r(open10);
  const uint64_t i = r.add(E::Regular, {1, 1}, {1, 0});
  std::vector<int32_t> here;
  std::vector<int32_t> xs;
  for (int t = 0; t < 10; ++t) {
    // The count goes up in every tick; when it reaches the step time of 5 the enemy steps and the
    // count starts again at 0. Hence the fifth entry is 0 in the same tick in which x becomes 2.
    move(r);
    here.push_back(r.at(i).ticks_here);
    xs.push_back(r.at(i).pos.x);
  }
  EXPECT_EQ(here, (std::vector<int32_t>{1, 2, 3, 4, 0, 1, 2, 3, 4, 0}));
  EXPECT_EQ(xs, (std::vector<int32_t>{1, 1, 1, 1, 2, 2, 2, 2, 2, 3}));
  // The frame advances in every tick, including the two in which the enemy steps.
  EXPECT_EQ(r.at(i).frame, 10);
}

// An enemy far enough off the map can never come back (no path map knows its
// cells, so it keeps walking away): it is removed with one log line, without
// the blood, sounds or pay of a death, and counts as no kill. A Treasure shows
// pay: its death would drop ten coins. Near the map, a cell without a tile is
// only crossed.
TEST(EnemyMove, AnEnemyThatLeavesTheWorldIsRemoved) {
  struct Case {
    // Where the enemy stands before the tick. What decides is the cell it steps onto, so {44, 2}
    // appears twice with different results.
    IVec2 from;
    IVec2 dir;
    bool removed;
  };
  // The map spans 0 to 4 and an enemy may go 40 cells past it. Stepping onto x -40 is still
  // allowed, while y -41, x 45 and y 45 are too far.
  const Case cases[] = {
      {{44, 2}, {1, 0}, true},     // onto x 45, 41 cells right of the map's last column
      {{44, 2}, {-1, 0}, false},   // back towards it
      {{2, -40}, {0, -1}, true},   // above the first row
      {{-39, 2}, {-1, 0}, false},  // onto x -40: still within reach
      {{2, 44}, {0, 1}, true},
      {{10, 2}, {1, 0}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "from " << c.from.x << "," << c.from.y);
    test::RaidRecords r({".....", ".....", ".....", ".....", "....."});
    r.level.gold = 50;
    // Counts that are not zero, so that a reset would show in the comparison as well as an added
    // kill.
    r.level.stats[StatKey::Kills] = 7;
    const Stats stats_before = r.level.stats;
    // Index 0 and well inside the map: it shows that the removal takes the one enemy and leaves
    // its neighbour in the list alone.
    const uint64_t stays = r.add(E::Regular, {2, 2});
    r.at(stays).ticks_stun = 100;  // stands still
    const uint64_t i = r.add(E::Treasure, c.from, c.dir);
    // Far above the step time of any kind used here, so the step is due whatever the Treasure's
    // speed is.
    r.at(i).ticks_here = 1000;  // steps in this tick
    // Copied before the tick, as the enemy may be gone from the list afterwards and could no
    // longer be asked.
    const std::string name = r.at(i).asset_name;
    const float hp = r.at(i).hp;
    log::LogCapture logs;
    r.file_positions();
    SimContext ctx = r.ctx();
    // The whole tick and not just move(), because the removal from the list is part of what is
    // being looked at. The positions are filed first, as the enemies were put in by hand.
    logic::tick(ctx);
    const IVec2 to = c.from + c.dir;
    EXPECT_EQ(logs.contains(fmt::format("enemy {} at {} has left the map and is removed", name,
                                        to_debug_string(to))),
              c.removed);
    // The shorter text also catches a line with another name or cell, which the exact match above
    // would miss when nothing should be logged.
    EXPECT_EQ(logs.contains("has left the map"), c.removed);
    // ASSERT, since the lines below read index 1 when the enemy stays.
    ASSERT_EQ(r.level.enemies.size(), c.removed ? 1u : 2u);
    EXPECT_EQ(r.level.enemies[0].pos, (IVec2{2, 2}));
    if (!c.removed) {
      EXPECT_EQ(r.level.enemies[1].pos, to);
      EXPECT_EQ(r.level.enemies[1].hp, hp);
    }
    // No pay, no kill, no death of any kind.
    EXPECT_EQ(r.level.gold, 50);
    EXPECT_TRUE(r.effects.coins.empty());
    EXPECT_EQ(r.level.stats, stats_before);
    EXPECT_EQ(r.count_event("event:/Events/GoblinDeath"), 0u);
    EXPECT_EQ(r.count_event("event:/Events/GoblinTentHover"), 0u);
    EXPECT_TRUE(r.effects_named("goblin_blood").empty());
    EXPECT_TRUE(r.effects.removed_enemies.empty()) << "the clean-up took them";
  }
}

// A hundred thousand enemies off the map (a saved raid can hold that many) are
// all removed in one tick; the log gets one line for them, naming the first
// and counting the rest, and the cells without a tile one text the log's
// budget folds, not a line each (before: 200,000 lines in that tick).
TEST(EnemyMove, AHundredThousandEnemiesLeavingTheMapWriteAFewLinesAndACount) {
  test::RaidRecords r({".....", ".....", ".....", ".....", "....."});
  constexpr int count = 100'000;
  for (int i = 0; i < count; ++i) {
    // Rows of 300: x runs from 100 to 399 and y from 100 to 433. Every one is far past the 40
    // cells allowed around a map of five by five, so one step in any direction leaves it outside.
    const uint64_t k = r.add(E::Regular, {100 + i % 300, 100 + i / 300});
    r.at(k).ticks_here = 1000;  // steps in this tick
  }
  // The clock moves only when told to, so the whole tick falls within one second and uses one
  // budget, however long it takes to run.
  test::FakeLogClock clock;
  log::LogCapture logs;
  r.file_positions();
  SimContext ctx = r.ctx();
  logic::tick(ctx);
  clock.seconds += 1.0;
  TK_LOG("the next second");  // brings the counts of the last one
  const std::vector<std::string> lines = logs.messages();
  EXPECT_TRUE(r.level.enemies.empty());
  // Each enemy steps onto a cell without a tile, then is removed: the cell's
  // line its budget and one count, the removals one line for the tick.
  auto with = [&](std::string_view part) {
    return std::count_if(lines.begin(), lines.end(), [&](const std::string& m) { return m.find(part) != m.npos; });
  };
  // The text names neither enemy nor cell. That keeps all hundred thousand lines equal, which is
  // what allows the log to fold them.
  const std::string no_tile = "an enemy stands on a cell without a tile; it walks as on grass";
  EXPECT_EQ(with("has left the map and is removed"), 1);
  // Both checks are needed: the first allows a single removal line, this one makes it the line
  // with the count of 99,999.
  EXPECT_EQ(with(fmt::format("has left the map and is removed (and {} more like it)", count - 1)), 1);
  EXPECT_EQ(std::count(lines.begin(), lines.end(), no_tile), log::lines_per_second);
  // Lines written plus lines left out add up to one for each enemy.
  EXPECT_EQ(std::count(lines.begin(), lines.end(), log::left_out_message(count - log::lines_per_second, no_tile)), 1);
  // The budget's lines plus three: the count of those left out, the removal line and the "next
  // second" line written above.
  EXPECT_EQ(lines.size(), log::lines_per_second + 3u) << "nothing else";
}

TEST(EnemyMove, OnIceTheWalkPausesButTheStepsKeepTime) {
  test::RaidRecords r({".....", ".iiii", ".....", ".....", "....."});
  const uint64_t i = r.add(E::Regular, {1, 1}, {1, 0});
  // Five ticks are one full step at speed 5. Old and new cell are both ice, so the frame, which
  // would be 5 on other ground, has not moved at all.
  for (int t = 0; t < 5; ++t) move(r);
  EXPECT_EQ(r.at(i).pos, (IVec2{2, 1}));
  EXPECT_EQ(r.at(i).frame, 0);
}

TEST(EnemyMove, StunFreezesTheCountButNotAStepAlreadyDue) {
  test::RaidRecords r(open10);
  const uint64_t i = r.add(E::Regular, {5, 5}, {1, 0});
  // Good only up to the first move. Adding enemies below may reallocate the list and leave this
  // reference dangling, so the checks go through r.at(i) again.
  Enemy& e = r.at(i);
  e.ticks_here = 3;
  e.ticks_stun = 2;
  e.ticks_stun_immunity = 5;
  e.frame = 9;
  // The first stunned tick: the stun falls from 2 to 1, the ticks stunned rise to 1 and the
  // immunity falls from 5 to 4, while the step count is held at 3 of 5.
  move(r);
  EXPECT_EQ(r.at(i).ticks_here, 3);
  EXPECT_EQ(r.at(i).ticks_stun, 1);
  EXPECT_EQ(r.at(i).ticks_stunned, 1);
  EXPECT_EQ(r.at(i).ticks_stun_immunity, 4);
  EXPECT_EQ(r.at(i).frame, 9);
  EXPECT_EQ(r.at(i).pos, (IVec2{5, 5}));

  // Four banners come near: 2 ticks per step, and 3 are already counted.
  for (IVec2 p : {IVec2{3, 5}, IVec2{7, 5}, IVec2{5, 3}, IVec2{5, 7}}) r.add(E::Banner, p, {0, 1});
  // Their step counts are 0, so no step is due and the stun holds them in place. With a step
  // already due they would walk in spite of it.
  for (uint64_t b = 1; b <= 4; ++b) r.at(b).ticks_stun = 100;  // they stand still
  // 5 / 2.32 is cut to 2, and the frozen 3 is already past that. The step is taken in the same
  // tick that uses up the last of the stun, and it resets the count.
  move(r);
  EXPECT_EQ(r.at(i).ticks_stun, 0);
  EXPECT_EQ(r.at(i).ticks_stunned, 2);
  EXPECT_EQ(r.at(i).pos, (IVec2{6, 5}));
  EXPECT_EQ(r.at(i).ticks_here, 0);
}

// The ticks of a stun count up to the longest stun a save holds and stop
// there, whatever a file's stun still to wait.
TEST(EnemyMove, TheStunsCountStopsAtTheLongestStunASaveHolds) {
  test::RaidRecords r(open10);
  const uint64_t i = r.add(E::Regular, {5, 5}, {1, 0});
  const int32_t top = save_encoding::range::stun.highest;
  r.at(i).ticks_stun = top;
  // One below the top, so the first tick reaches the limit and the second would pass it.
  r.at(i).ticks_stunned = top - 1;
  move(r);
  EXPECT_EQ(r.at(i).ticks_stunned, top);
  move(r);
  EXPECT_EQ(r.at(i).ticks_stunned, top);
  // The stun still to wait goes on falling by one each tick after the count has stopped.
  EXPECT_EQ(r.at(i).ticks_stun, top - 2);
  EXPECT_TRUE(r.level.encode()) << "the raid is saved";
}

TEST(EnemyMove, DirectionComesFromTheCurrentElsePreviousMaps) {
  // Walking away from the shed, the maps turn the enemy back.
  test::RaidRecords r(open10);
  r.put({2, 2}, EntityType(K::GardenShed));
  // Only the previous maps are filled in, so the new direction can come from nowhere else.
  r.paths.pathing_prev = pathfinding::compute_path_maps(pathfinding::build_request(r.level.world, r.level.relics, {}));
  const uint64_t i = r.add(E::Regular, {7, 2}, {1, 0});
  // The question is put for the state before the step: cell (7, 2), facing right. Its answer holds
  // the direction the enemy should have after the step.
  std::optional<PathState> next =
      r.paths.pathing_prev->map(Pathing::Walk).next_step(PathState{7, 2, uint8_t(Dir::Right)});
  ASSERT_TRUE(next.has_value());
  r.at(i).ticks_here = 4;
  move(r);
  // The step itself still follows the old direction, from 7 to 8; the direction from the map takes
  // effect with the next step.
  EXPECT_EQ(r.at(i).pos, (IVec2{8, 2}));
  EXPECT_EQ(r.at(i).dir, dir::to_ivec2(Dir(next->dir)));
  // Guards the setup: if the map also said "right", the check above would pass even if no map were
  // read.
  EXPECT_NE(r.at(i).dir, (IVec2{1, 0}));

  // With no maps at all the direction stays.
  test::RaidRecords bare(open10);
  const uint64_t j = bare.add(E::Regular, {0, 1}, {0, 1});
  // One short of the step time of 5, so a single tick makes the step.
  bare.at(j).ticks_here = 4;
  move(bare);
  EXPECT_EQ(bare.at(j).pos, (IVec2{0, 2}));
  EXPECT_EQ(bare.at(j).dir, (IVec2{0, 1}));
}

TEST(EnemyMove, NecromancerBesideThreeTombstonesRaisesThreeSkeletons) {
  test::RaidRecords r(open10);
  const uint64_t i = r.add(E::Necromancer, {4, 5}, {1, 0});
  r.at(i).ticks_here = 5;  // due
  // Around the new cell (5, 5): east (N4 place 0), north (1) and south (3).
  r.put({6, 5}, EntityType(K::Tombstone));
  r.put({5, 4}, EntityType(K::Tombstone));
  r.put({5, 6}, EntityType(K::Tombstone));
  move(r);
  ASSERT_EQ(r.level.enemies.size(), 4u);
  EXPECT_EQ(r.at(i).pos, (IVec2{5, 5}));
  std::vector<int32_t> here;
  // The raised ones are appended behind the necromancer, in the order in which the neighbours are
  // visited.
  for (uint64_t s = 1; s < 4; ++s) {
    EXPECT_EQ(r.at(s).ty, E(E::Skeleton));
    EXPECT_EQ(r.at(s).pos, (IVec2{4, 5})) << "raised where the necromancer stood";
    EXPECT_EQ(r.at(s).dir, (IVec2{1, 0}));
    EXPECT_EQ(r.at(s).t_squish, r.now);
    here.push_back(r.at(s).ticks_here);
  }
  // Each starts with its place among the four neighbours as its count; place 2, to the west, has
  // no Tombstone. Skeletons raised on one cell thus step off it in different ticks. The 0 also
  // shows that they are not counted on in the tick that raised them.
  EXPECT_EQ(here, (std::vector<int32_t>{0, 1, 3}));
  EXPECT_EQ(r.count_event("event:/Events/RaiseSkeleton"), 3u);
  // The Tombstones stay; a plain enemy raises nothing.
  EXPECT_EQ(r.level.world.entity(6, 5)->ty.kind, K::Tombstone);
  test::RaidRecords plain(open10);
  plain.put({6, 5}, EntityType(K::Tombstone));
  plain.at(plain.add(E::Regular, {4, 5}, {1, 0})).ticks_here = 5;
  move(plain);
  EXPECT_EQ(plain.level.enemies.size(), 1u);
}

// A raid holds at most the enemies a save may hold: the raises stop there.
TEST(EnemyMove, TombstonesRaiseNoMoreThanTheEnemyListMayHold) {
  // No room, room for one of the three, and room for exactly all three.
  for (size_t room : {0u, 1u, 3u}) {
    SCOPED_TRACE(room);
    test::RaidRecords r(open10);
    r.at(r.add(E::Necromancer, {4, 5}, {1, 0})).ticks_here = 5;
    for (IVec2 c : {IVec2{6, 5}, IVec2{5, 4}, IVec2{5, 6}}) r.put(c, EntityType(K::Tombstone));
    // Comes last, so the necromancer keeps index 0 and is part of the total; the fillers stand in
    // a far corner, away from the Tombstones.
    r.fill_until(save_encoding::limit::enemies - room, {9, 9});
    move(r);
    EXPECT_EQ(r.level.enemies.size(), save_encoding::limit::enemies);
    // A raise that finds no room makes no sound either.
    EXPECT_EQ(r.count_event("event:/Events/RaiseSkeleton"), room);
  }
}

TEST(EnemyMove, GraveyardKingRaisesNecromancers) {
  test::RaidRecords r(open10);
  const uint64_t i = r.add(E::king(Biome::Graveyard), {4, 5}, {1, 0});
  r.at(i).ticks_here = 100;
  r.put({5, 6}, EntityType(K::Tombstone));
  move(r);
  ASSERT_EQ(r.level.enemies.size(), 2u);
  EXPECT_EQ(r.at(1).ty, E(E::Necromancer));
  // The Tombstone is to the south, place 3, so the head start works as it does for skeletons.
  EXPECT_EQ(r.at(1).ticks_here, 3);
}

TEST(EnemyMove, ThornsHitFromBesideTheNewCell) {
  test::RaidRecords r(open10);
  const uint64_t i = r.add(E::Armour, {4, 5}, {1, 0});
  r.at(i).ticks_here = 100;
  // A thorn hit costs as many hit points as the plant's tier: 2 here and 1 from the WildCactus, 3
  // together. The Rose adds nothing without its relic.
  r.put({5, 4}, EntityType(K::Cactus), 50.0f);   // tier 2
  r.put({6, 5}, EntityType(K::WildCactus), 0.0f); // tier 1
  r.put({5, 6}, EntityType(K::Rose));             // only with KissOfDeath
  const float full = r.at(i).hp;
  move(r);
  EXPECT_FLOAT_EQ(r.at(i).hp, full - 3.0f);
  EXPECT_EQ(r.count_event("event:/Events/CactusHit"), 2u);
  auto sparks = r.effects_named("hit_vfx_generic");
  ASSERT_EQ(sparks.size(), 2u);
  // 16 pixels a cell plus the offset of (320, 180). The cell is the enemy's new one and not the
  // plant's, and since the sprite is not centred this is its corner, without the half cell of 8.
  EXPECT_EQ(sparks[0]->sprite.position, (Vec2{5 * 16 + 320, 5 * 16 + 180}));
  EXPECT_FALSE(sparks[0]->sprite.centre_x);
  EXPECT_EQ(sparks[0]->frames, 3u);

  test::RaidRecords kiss(open10);
  kiss.own(Relic::KissOfDeath);
  const uint64_t j = kiss.add(E::Armour, {4, 5}, {1, 0});
  kiss.at(j).ticks_here = 100;
  kiss.put({5, 6}, EntityType(K::Rose), 200.0f);  // tier 3
  move(kiss);
  // The full hp of the first record serves here too, as both enemies are of the same kind.
  EXPECT_FLOAT_EQ(kiss.at(j).hp, full - 3.0f);
}

// Four totem poles make every blockable hit on the armour a block; the
// CrownOfThorns makes the thorn and the trampled weed's hits unblockable.
TEST(EnemyMove, CrownOfThornsHitsGetPastEveryBlock) {
  struct Case {
    const char* name;
    // Either beside the new cell (5, 5), for a thorn hit, or on it, for trampling.
    IVec2 plant_cell;
    K plant;
    bool crown;
    float lost;
  };
  const Case cases[] = {
      {"cactus beside, blocked", {5, 4}, K::Cactus, false, 0.0f},
      {"cactus beside, crown", {5, 4}, K::Cactus, true, 1.0f},
      {"trampled lantana, blocked", {5, 5}, K::Lantana, false, 0.0f},
      {"trampled lantana, crown", {5, 5}, K::Lantana, true, 1.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::RaidRecords r(open10);
    if (c.crown) r.own(Relic::CrownOfThorns);
    // Two rows from both the old cell and the new one.
    for (IVec2 t : {IVec2{4, 3}, IVec2{5, 3}, IVec2{4, 7}, IVec2{5, 7}}) r.put(t, EntityType(K::TotemPole));
    r.put(c.plant_cell, EntityType(c.plant));
    const uint64_t i = r.add(E::Armour, {4, 5}, {1, 0});
    r.at(i).ticks_here = 100;
    const float full = r.at(i).hp;
    move(r);
    ASSERT_EQ(r.at(i).pos, (IVec2{5, 5}));
    EXPECT_FLOAT_EQ(full - r.at(i).hp, c.lost);
    // The block sound is the counterpart of the loss: heard once when the hit is stopped, not at
    // all when it gets through.
    EXPECT_EQ(r.count_event("event:/Events/GoblinBlock"), c.lost == 0.0f ? 1u : 0u);
  }
}

// ---------------------------------------------------------------------------
// Tiles

TEST(EnemyMove, WispOnToxicWasteBecomesOneOfSixAndMovesOn) {
  test::RaidRecords r(open10);
  r.ground({5, 5}, Tile::ToxicWaste);
  const uint64_t i = r.add(E::Wisp, {4, 5}, {1, 0});
  r.at(i).ticks_here = 100;
  // Nearly dead, so the full hp expected after the change cannot be left over from the Wisp.
  r.at(i).hp = 1.0f;
  // A copy, because next() advances the state it is given. After one draw it is also the state the
  // record must end up with.
  uint32_t draw = r.rng_free;
  // The order matters: the draw modulo 6 is the index into it, so reordering the kinds changes
  // what a given state produces.
  const std::array<EnemyType, 6> changes = {E::Shaman, E::ShieldBerserker, E::Biker, E::Banner, E::slime(3),
                                            E::Armour};
  const EnemyType expected = changes[HashRng::next(draw) % 6];
  move(r);
  EXPECT_EQ(r.rng_free, draw) << "one draw from the free state";
  EXPECT_EQ(r.at(i).ty, expected);
  EXPECT_EQ(r.at(i).hp, r.at(i).max_hp);
  EXPECT_EQ(r.at(i).pos, (IVec2{5, 5}));
  EXPECT_EQ(r.at(i).asset_name, expected.asset_name());
  EXPECT_EQ(r.count_event("event:/Events/GoblinLevelUp"), 1u);
  auto glow = r.effects_named("goblin_level_up");
  ASSERT_EQ(glow.size(), 1u);
  // The middle of the new cell: 8 is half of 16, in keeping with the two centre flags below.
  EXPECT_EQ(glow[0]->sprite.position, (Vec2{5 * 16 + 8 + 320, 5 * 16 + 8 + 180}));
  EXPECT_TRUE(glow[0]->sprite.centre_x && glow[0]->sprite.centre_y);
  EXPECT_EQ(glow[0]->frames, 8u);
  EXPECT_EQ(r.effects.banners, enemy::banner_indices(r.level.enemies));
}

TEST(EnemyMove, WispBecomingABannerJoinsTheBannerIndex) {
  // Find a free state whose draw picks the Banner (index 3).
  uint32_t seed = 0;
  for (;; ++seed) {
    // Drawn on a copy, so seed still holds the state before the draw, as the raid needs it.
    uint32_t s = seed;
    if (HashRng::next(s) % 6 == 3) break;
  }
  test::RaidRecords r(open10);
  r.rng_free = seed;
  r.ground({5, 5}, Tile::ToxicWaste);
  // Takes index 0, so the Wisp sits at 1 and the expected index cannot be met by a default of 0.
  r.add(E::Regular, {1, 1});
  const uint64_t i = r.add(E::Wisp, {4, 5}, {1, 0});
  r.at(i).ticks_here = 100;
  move(r);
  EXPECT_EQ(r.at(i).ty, E(E::Banner));
  EXPECT_EQ(r.effects.banners, (std::vector<uint64_t>{1}));
}

TEST(EnemyMove, LavaHitsGrowsSlimesAndSparesTheFireKinds) {
  struct Case {
    EnemyType ty;
    uint8_t generations;
    float lost;            // base 2 times the kind's multiplier
    EnemyType after;
    uint8_t generations_after;
  };
  // The lava slimes cover growth: size 2 becomes 3 and its generations rise by one, size 4 is the
  // largest and keeps both. Generations at 255 stay there, where adding one to a uint8_t would
  // wrap to 0.
  const std::vector<Case> cases = {
      {E::Regular, 0, 2.0f, E::Regular, 0},
      {E::king(Biome::Tundra), 0, 6.0f + 0.0f, E::king(Biome::Tundra), 0},  // melts; no cold hit on lava
      {E::king(Biome::Underworld), 0, 0.0f, E::king(Biome::Underworld), 0},
      {E::king(Biome::Forest), 0, 2.0f, E::king(Biome::Forest), 0},
      {E::Imp, 0, 0.0f, E::Imp, 0},
      {E::lava_slime(4), 2, 0.0f, E::lava_slime(4), 2},
      {E::lava_slime(2), 0, 0.0f, E::lava_slime(3), 1},
      {E::lava_slime(3), 255, 0.0f, E::lava_slime(4), 255},
  };
  for (const Case& c : cases) {
    test::RaidRecords r(open10);
    r.ground({5, 5}, Tile::Lava);
    const uint64_t i = r.add(c.ty, {4, 5}, {1, 0});
    r.at(i).ticks_here = 1000;
    r.at(i).generations = c.generations;
    const float full = r.at(i).hp;
    move(r);
    const std::string name = c.ty.fmt_debug();
    EXPECT_EQ(r.at(i).ty, c.after) << name;
    EXPECT_EQ(r.at(i).generations, c.generations_after) << name;
    // A slime that has grown is made anew with the hp of its new size, so the loss is compared
    // only where the kind has stayed.
    if (c.after == c.ty) {
      EXPECT_FLOAT_EQ(full - r.at(i).hp, c.lost) << name;
    }
    // Sound and splash belong to the tile: they come once for the kinds that take no damage as
    // well.
    EXPECT_EQ(r.count_event("event:/Events/SlowTile"), 1u) << name;
    EXPECT_EQ(r.effects_named("lava_vfx").size(), 1u) << name;
    EXPECT_EQ(r.effects_named("goblin_level_up").size(), c.after == c.ty ? 0u : 1u) << name;
  }
  // A flyer passes over lava untouched.
  test::RaidRecords fly(open10);
  fly.ground({5, 5}, Tile::Lava);
  const uint64_t w = fly.add(E::Witch, {4, 5}, {1, 0});
  fly.at(w).ticks_here = 100;
  move(fly);
  EXPECT_EQ(fly.at(w).hp, fly.at(w).max_hp);
  // No event at all, so a flyer does not set off the tile's sound either.
  EXPECT_TRUE(fly.events().empty());
}

TEST(EnemyMove, SwampHealsItsKingsAndSlowsWithSewerPipe) {
  test::RaidRecords r(open10);
  r.own(Relic::SewerPipe);
  r.ground({5, 5}, Tile::Swamp);
  r.ground({5, 7}, Tile::Swamp);
  const uint64_t king = r.add(E::king(Biome::Swamp), {4, 5}, {1, 0});
  const uint64_t walker = r.add(E::Armour, {4, 7}, {1, 0});
  r.at(king).ticks_here = 100;
  r.at(walker).ticks_here = 100;
  // Leaves room below the maximum, so the healing of 3 is not cut short.
  r.at(king).hp -= 10.0f;
  const float king_hp = r.at(king).hp;
  const float walker_hp = r.at(walker).hp;
  move(r);
  // The king heals 3 and then takes the pipe's hit of 1.
  EXPECT_FLOAT_EQ(r.at(king).hp, king_hp + 3.0f - 1.0f);
  EXPECT_FLOAT_EQ(r.at(walker).hp, walker_hp - 1.0f);
  EXPECT_EQ(r.count_event("event:/Events/SewerPipe"), 2u);
  // The king is heard too, although swamp does not slow him.
  EXPECT_EQ(r.count_event("event:/Events/SlowTile"), 2u);
  EXPECT_EQ(r.effects_named("swamp_vfx").size(), 2u);
}

TEST(EnemyMove, PoopGoblinHealsOnFertileSoilAndTheTundraKingFeelsTheCold) {
  test::RaidRecords r(open10);
  r.ground({5, 5}, Tile::Fertile);
  const uint64_t poop = r.add(E::PoopGoblin, {4, 5}, {1, 0});
  const uint64_t ice_king = r.add(E::king(Biome::Tundra), {4, 7}, {1, 0});
  for (uint64_t i : {poop, ice_king}) r.at(i).ticks_here = 100;
  // Six missing, so the 4 healed fit below the maximum.
  r.at(poop).hp -= 6.0f;
  const float poop_hp = r.at(poop).hp;
  const float king_hp = r.at(ice_king).hp;
  move(r);
  EXPECT_FLOAT_EQ(r.at(poop).hp, poop_hp + 4.0f);
  // On plain grass the cold costs this king 1 at his step; the lava case above loses 6 without it.
  EXPECT_FLOAT_EQ(r.at(ice_king).hp, king_hp - 1.0f);
}

TEST(EnemyMove, SaltTurnsFertileSoilAroundTheNewCellIntoTheBiomesGround) {
  const std::vector<std::pair<Biome, Tile::Kind>> cases = {
      {Biome::Forest, Tile::Grass}, {Biome::Desert, Tile::Sand}, {Biome::Tundra, Tile::Snow},
      {Biome::Underworld, Tile::Obsidian}, {Biome::Jungle, Tile::SwampGrass}};
  for (auto [biome, ground] : cases) {
    test::RaidRecords r(open10);
    r.own(Relic::Salt);
    r.level.biome = biome;
    r.ground({6, 6}, Tile::Fertile);
    // The 9 is there to show that the tile is replaced whole: afterwards its number is 0, not just
    // its kind changed.
    r.ground({4, 4}, Tile::ToxicWaste, 9);
    r.ground({5, 6}, Tile::SwampFertile);
    r.ground({7, 5}, Tile::Fertile);  // two cells off
    const uint64_t i = r.add(E::Regular, {4, 5}, {1, 0});
    r.at(i).ticks_here = 100;
    move(r);
    const std::string name(biome::fmt_name(biome));
    EXPECT_EQ(r.level.world.tile(6, 6), (Tile{ground, 0})) << name;
    EXPECT_EQ(r.level.world.tile(4, 4), (Tile{ground, 0})) << name;
    // SwampFertile lies beside the cell but is a kind of its own and is left as it is.
    EXPECT_EQ(r.level.world.tile(5, 6).kind, Tile::SwampFertile) << name;
    EXPECT_EQ(r.level.world.tile(7, 5).kind, Tile::Fertile) << name;
  }
}

TEST(EnemyMove, AnkouFellsTheTreesAroundInRingOrder) {
  test::RaidRecords r(open10);
  const uint64_t i = r.add(E::Ankou, {4, 5}, {1, 0});
  r.at(i).ticks_here = 100;
  // Put down in another order than the one expected, so that the queue can only match by following
  // the ring from (1, 0) round to (-1, -1).
  r.put({4, 4}, EntityType(K::Spruce));    // (-1, -1): last
  r.put({5, 6}, EntityType(K::TreeHouse)); // (0, 1): second
  r.put({6, 5}, EntityType(K::Bamboo));    // (1, 0): first
  r.put({6, 6}, EntityType(K::Rock));      // not a tree
  move(r);
  // The trees are only queued here. The Rock beside them is in neither the queue nor the sounds.
  EXPECT_EQ(r.effects.destroy_queue,
            (std::vector<DestroyRequest>{{{6, 5}, true}, {{5, 6}, true}, {{4, 4}, true}}));
  EXPECT_EQ(r.count_event("event:/Events/BuildDynamite"), 3u);
  auto puffs = r.effects_named("small_explosion");
  ASSERT_EQ(puffs.size(), 3u);
  EXPECT_EQ(r.effects_named("small_explosion")[0]->frames, 8u);
}

TEST(EnemyMove, ShamansAndHealingKingsCallTheirPulse) {
  test::RaidRecords r(open10);
  const std::vector<EnemyType> kinds = {E::Shaman, E::king(Biome::Jungle), E::king(Biome::Portal),
                                        E::king(Biome::Forest), E::Regular};
  // Two rows apart, each with a step due. The Shaman added after them differs from the first only
  // in having no step due.
  for (size_t k = 0; k < kinds.size(); ++k) r.at(r.add(kinds[k], {0, int32_t(2 * k)}, {1, 0})).ticks_here = 100;
  r.at(r.add(E::Shaman, {0, 9}, {1, 0})).ticks_here = 0;  // not stepping
  move(r);
  std::vector<bool> due;
  for (const Enemy& e : r.level.enemies) due.push_back(e.need_effect);
  // Moving just sets the flag. The Forest king does not heal, and the last Shaman shows that the
  // pulse needs a step, not merely the kind.
  EXPECT_EQ(due, (std::vector<bool>{true, true, true, false, false, false}));
}

// ---------------------------------------------------------------------------
// The entity on the new cell

TEST(EnemyMove, ReachingTheShedCostsLivesAndLeavesAHeartNotice) {
  struct Case {
    const char* name;
    std::vector<EnemyType> arriving;
    int32_t lives_after;
    size_t notices;
  };
  const std::vector<Case> cases = {
      {"life damage 1", {E::Regular}, 9, 1},
      {"a Treasure costs nothing", {E::Treasure}, 10, 0},
      {"two at once both cost", {E::Regular, E::Speedy}, 8, 2},
  };
  for (const Case& c : cases) {
    test::RaidRecords r({".....", ".....", "..S..", ".....", "....."});
    for (size_t k = 0; k < c.arriving.size(); ++k) {
      // The first comes from the left and the second from below, so both reach the shed at (2, 2)
      // in the same tick.
      const IVec2 from = k == 0 ? IVec2{1, 2} : IVec2{2, 3};
      const IVec2 dir = k == 0 ? IVec2{1, 0} : IVec2{0, -1};
      r.at(r.add(c.arriving[k], from, dir)).ticks_here = 100;
    }
    move(r);
    EXPECT_EQ(r.level.lives, c.lives_after) << c.name;
    ASSERT_EQ(r.effects.heart_notices.size(), c.notices) << c.name;
    for (const HeartNotice& n : r.effects.heart_notices) {
      EXPECT_EQ(n.time, r.now);
      // 2 x 16, in world pixels: no view offset is added, which is what in_world records.
      EXPECT_EQ(n.x, 32.0f);
      EXPECT_EQ(n.y, 32.0f);
      EXPECT_TRUE(n.in_world);
    }
    for (const Enemy& e : r.level.enemies) {
      EXPECT_EQ(e.pos, (IVec2{2, 2})) << c.name;
      // Arriving uses the enemy up even when it costs no life, as with the Treasure. Blood is kept
      // for real deaths, so its flag stays off.
      EXPECT_EQ(e.hp, 0.0f) << c.name;
      EXPECT_FALSE(e.needs_blood) << c.name;
    }
    const Entity* shed = r.level.world.entity(2, 2);
    EXPECT_EQ(shed->anim, 4) << c.name;
    EXPECT_EQ(shed->t_placed, r.now) << c.name;
    // Unlike other entities that are walked over, the shed stays.
    EXPECT_TRUE(r.effects.destroy_queue.empty()) << c.name;
  }
}

TEST(EnemyMove, FlyersPassOverEntitiesThatWalkersTrample) {
  test::RaidRecords r(open10);
  r.put({5, 5}, EntityType(K::Wheat));
  r.put({5, 7}, EntityType(K::Wheat));
  r.at(r.add(E::Witch, {4, 5}, {1, 0})).ticks_here = 100;
  r.at(r.add(E::Regular, {4, 7}, {1, 0})).ticks_here = 100;
  move(r);
  // One request, for the walker's cell in row 7; the Wheat under the Witch in row 5 is not queued.
  EXPECT_EQ(r.effects.destroy_queue, (std::vector<DestroyRequest>{{{5, 7}, true}}));
}

TEST(EnemyMove, TramplingByKind) {
  struct Case {
    const char* name;
    EntityType entity;
    std::vector<Relic> relics;
    float lost;   // hp the trampler loses (hits take base x multiplier)
    // Whether the entity is handed over for destruction. It is not removed during the move itself.
    bool queued;
    int32_t lives_gained;
  };
  // Pesticide adds a hit of 2 on plants to whatever else the plant does: 3 in all on Daisies, 4 on
  // a Pumpkin with JackOLantern. A tent and a tumkin with Ectoplasm stay standing.
  const std::vector<Case> cases = {
      {"crop", EntityType(K::Wheat), {}, 0.0f, true, 0},
      {"crop with Pesticide", EntityType(K::Wheat), {Relic::Pesticide}, 2.0f, true, 0},
      {"Lantana", EntityType(K::Lantana), {}, 1.0f, true, 0},
      {"Daisies with Pesticide", EntityType(K::Daisies), {Relic::Pesticide}, 3.0f, true, 0},
      {"Pumpkin with JackOLantern and Pesticide", EntityType(K::Pumpkin), {Relic::JackOLantern, Relic::Pesticide},
       4.0f, true, 0},
      {"Rose gives a life", EntityType(K::Rose), {}, 0.0f, true, 1},
      {"Rose with KissOfDeath", EntityType(K::Rose), {Relic::KissOfDeath}, 3.0f, true, 1},
      {"Campfire burns", EntityType(K::Campfire), {}, 3.0f, true, 0},
      {"a tent stands", EntityType::spawner(E::Regular), {}, 0.0f, false, 0},
      {"a tent with Pesticide is no plant", EntityType::spawner(E::Regular), {Relic::Pesticide}, 0.0f, false, 0},
      {"tumkin", EntityType::tumkin(TumkinKind::KnifeTumkin), {}, 0.0f, true, 0},
      {"tumkin with Ectoplasm", EntityType::tumkin(TumkinKind::KnifeTumkin), {Relic::Ectoplasm}, 0.0f, false, 0},
      {"rock", EntityType(K::Rock), {}, 0.0f, true, 0},
  };
  for (const Case& c : cases) {
    test::RaidRecords r(open10);
    r.view_offset = Vec2{3.0f, -2.0f};
    r.level.relics = c.relics;
    r.put({5, 5}, c.entity);
    const uint64_t i = r.add(E::Armour, {4, 5}, {1, 0});
    r.at(i).ticks_here = 100;
    const float full = r.at(i).hp;
    move(r);
    EXPECT_FLOAT_EQ(full - r.at(i).hp, c.lost) << c.name;
    EXPECT_EQ(r.effects.destroy_queue.size(), c.queued ? 1u : 0u) << c.name;
    // The size check above does not stop the test, so the emptiness is asked again before element
    // 0 is read.
    if (c.queued && !r.effects.destroy_queue.empty()) {
      EXPECT_EQ(r.effects.destroy_queue[0], (DestroyRequest{{5, 5}, true})) << c.name;
    }
    EXPECT_EQ(r.level.lives, 10 + c.lives_gained) << c.name;
    // A life gained also leaves one entry among the coins; nothing else in these cases does.
    EXPECT_EQ(r.effects.coins.size(), size_t(c.lives_gained)) << c.name;
  }
}

// ---------------------------------------------------------------------------
// Tiles left behind and missing chunks

TEST(EnemyMove, UnderworldKingLeavesLavaAndTheEngineerRoad) {
  test::RaidRecords r(open10);
  // Of the three tiles the engineers meet, Swamp is the one they do not pave; RoadTile and grass
  // both become Road.
  r.ground({5, 7}, Tile::Swamp);
  r.ground({5, 9}, Tile::RoadTile);
  const uint64_t king = r.add(E::king(Biome::Underworld), {4, 5}, {1, 0});
  const uint64_t on_swamp = r.add(E::Engineer, {4, 7}, {1, 0});
  const uint64_t on_road_tile = r.add(E::Engineer, {4, 9}, {1, 0});
  const uint64_t on_grass = r.add(E::Engineer, {4, 3}, {1, 0});
  for (uint64_t i : {king, on_swamp, on_road_tile, on_grass}) r.at(i).ticks_here = 100;
  // A copy of the effects state, drawn once to foretell the number the lava tile gets. This holds
  // because the king is first in the list and so makes the first draw.
  uint32_t fx = r.rng_fx;
  const uint32_t payload = HashRng::next(fx);
  move(r);
  EXPECT_EQ(r.level.world.tile(5, 5), (Tile{Tile::Lava, payload}));
  EXPECT_EQ(r.level.world.tile(5, 7).kind, Tile::Swamp);
  EXPECT_EQ(r.level.world.tile(5, 9).kind, Tile::Road);
  EXPECT_EQ(r.level.world.tile(5, 3).kind, Tile::Road);
}

TEST(EnemyMove, StepIntoAMissingChunkChangesNoTileAndSkipsItsNeighbours) {
  // The chunk east of (4, 2) is missing.
  test::RaidRecords r({".....", ".....", ".....", ".....", "....."});
  r.own(Relic::Salt);
  r.ground({4, 1}, Tile::Fertile);  // beside the new cell, in a chunk that exists
  const uint64_t i = r.add(E::Engineer, {4, 2}, {1, 0});
  r.at(i).ticks_here = 100;
  move(r);
  EXPECT_EQ(r.at(i).pos, (IVec2{5, 2}));
  // The new cell has no tile, yet Salt still works on those of its neighbours that do.
  EXPECT_EQ(r.level.world.tile(4, 1).kind, Tile::Grass) << "neighbours that exist still count";
  // The engineer would pave grass, but there is no chunk here to write a road into.
  EXPECT_EQ(r.level.world.tile(5, 2).kind, Tile::NoTile);
  // Started after the step, so the line caught comes from the second move, in which the step time
  // is worked out for the cell without a tile.
  log::LogCapture logs;
  move(r);
  EXPECT_TRUE(logs.contains("an enemy stands on a cell without a tile"));
}

}  // namespace
}  // namespace tk
