// Losing lives: the shake, the relic payments and the defeat.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "sim/damage.h"
#include "support/sim_records.h"
#include "support/temp_dir.h"
#include "util/locale.h"

namespace tk {
namespace {

// Runs process_damage::lose_lives on a small map and checks what a loss does to the life counts,
// the camera, the relic coins and, at zero lives or fewer, the defeat. A test sets lives and
// relics, calls lose, then reads the results from the level, the effects, the sounds and the
// fields here. The context is rebuilt for each call but points at these fields, so the defeat flag
// carries over from one loss to the next. Several tests work in a temporary directory, since a
// defeat deletes "level.dat" from the current one.
struct Records : test::SimRecords {
  // Starts out true, and the speed at 7, so that a defeat, which lifts the pause and sets the
  // speed to 4, leaves a visible change.
  bool paused = true;
  int32_t speed = 7;
  bool defeat_under_way = false;
  int screens_pushed = 0;

  // Relics are cleared so that a test's coins come from the relics it sets itself.
  explicit Records(const std::vector<std::string_view>& picture) : SimRecords(picture) { level.relics.clear(); }
  void lose(int32_t n) {
    // Reset before each loss, so a second call in the same test starts from the same sound budget
    // as the first.
    sound.budget = 0;
    SimContext ctx = SimRecords::ctx();
    ctx.paused = &paused;
    ctx.rng_free = &rng_free;
    ctx.camera_shake = &camera_shake;
    ctx.speed = &speed;
    ctx.defeat_under_way = &defeat_under_way;
    // Counts the request in place of opening screens, which lets a test tell one defeat from two.
    ctx.push_defeat_screens = [this] { ++screens_pushed; };
    process_damage::lose_lives(ctx, n);
  }
  size_t coins(Coin::Kind kind) const {
    size_t n = 0;
    for (const Coin& c : effects.coins) n += c.kind == kind;
    return n;
  }
  // The tests compare the length of the shake and leave its direction open.
  float shake_length() const { return std::hypot(camera_shake.x, camera_shake.y); }
};

// The S is the shed at {2, 2}. In the second map the # is a Rock at {0, 0}, the very cell where
// the blast goes when there is no shed.
const std::vector<std::string_view> with_shed = {".....", ".....", "..S..", ".....", "....."};
const std::vector<std::string_view> no_shed = {"#....", ".....", ".....", ".....", "....."};

// The two counts start one apart and must stay so: both drop by 3, and the shown one is not set
// equal to the real one. The shake is 3 * 0.8 = 2.4, and seven lives left are reported as 0.7.
TEST(LoseLives, LowersBothCountsShakesAndSounds) {
  Records r(with_shed);
  r.level.lives = 10;
  r.level.disp_lives = 9;  // a life coin still in flight
  r.lose(3);
  EXPECT_EQ(r.level.lives, 7);
  EXPECT_EQ(r.level.disp_lives, 6);
  EXPECT_NEAR(r.shake_length(), 2.4f, 1e-5f);
  EXPECT_EQ(r.sounds->events, std::vector<std::string>{"event:/Events/LoseHitPoints"});
  EXPECT_EQ(r.sounds->parameters, (std::vector<std::pair<std::string, float>>{{"parameter:/HealthRemaining", 0.7f}}));
  EXPECT_EQ(r.screens_pushed, 0);
  EXPECT_TRUE(r.paused);  // no defeat, nothing else touched
}

// A loss never raises the count, and the count stops at its smallest: a run
// whose lives wrapped to the top could not be lost.
TEST(LoseLives, NeitherCountWrapsAndNoLossGivesLives) {
  struct Case {
    int32_t lives;
    int32_t lost;
    int32_t after;
    int screens;
  };
  // INT32_MIN + 2 less 3 would land one below the smallest value, so it stops there. A negative
  // loss changes nothing, INT32_MIN included, which has no positive counterpart in 32 bits.
  const Case cases[] = {
      {INT32_MIN, 1, INT32_MIN, 1},
      {INT32_MIN + 2, 3, INT32_MIN, 1},
      {-5, INT32_MAX, INT32_MIN, 1},
      {10, -5, 10, 0},
      {10, INT32_MIN, 10, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.lives << " less " << c.lost);
    Records r(with_shed);
    r.level.lives = c.lives;
    r.level.disp_lives = c.lives;
    r.lose(c.lost);
    EXPECT_EQ(r.level.lives, c.after);
    EXPECT_EQ(r.level.disp_lives, c.after);
    EXPECT_EQ(r.screens_pushed, c.screens);
  }
}

// Relic places are 24 pixels apart, starting at x = 15, so the third is at 15 + 2 * 24 = 63. The
// chalice pays two gold per life, the prayer beads one banish coin per call, even when no life is
// lost.
TEST(LoseLives, RelicCoinsFlyFromTheirPlaceInTheRelicBar) {
  struct Case {
    const char* name;
    std::vector<Relic> relics;
    int32_t lost;
    size_t gold, banish;
    Vec2 from;
  };
  const std::vector<Case> cases = {
      {"chalice third, three lives", {Relic::Fleam, Relic::Sapphire, Relic::BloodChalice}, 3, 6, 0, {63, 28}},
      {"chalice first, one life", {Relic::BloodChalice}, 1, 2, 0, {15, 28}},
      {"chalice, no life lost", {Relic::BloodChalice}, 0, 0, 0, {15, 28}},
      {"prayer beads second, one life", {Relic::Fleam, Relic::PrayerBeads}, 1, 0, 1, {39, 28}},
      {"prayer beads, no life lost", {Relic::PrayerBeads}, 0, 0, 1, {15, 28}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Records r(with_shed);
    // Thirty lives keep the defeat, with its own effects, out of these cases.
    r.level.lives = 30;
    r.level.relics = c.relics;
    r.lose(c.lost);
    EXPECT_EQ(r.coins(Coin::Gold), c.gold);
    EXPECT_EQ(r.coins(Coin::Banish), c.banish);
    for (const Coin& coin : r.effects.coins) {
      EXPECT_NEAR(coin.pos.x, c.from.x, 8.0f);
      EXPECT_NEAR(coin.pos.y, c.from.y, 8.0f);
    }
  }
}

TEST(LoseLives, AKingCostsSoManyLivesThatTheChalicePaysNothing) {
  test::TempCwd cwd;
  Records r(with_shed);
  r.level.relics = {Relic::BloodChalice};
  r.lose(999999);
  // The records start with ten lives, and the count runs on below zero instead of stopping there.
  EXPECT_EQ(r.level.lives, 10 - 999999);
  EXPECT_EQ(r.coins(Coin::Gold), 0u);
  // 0.8 per life up to ten, then the defeat's blast adds its own 2.4.
  EXPECT_NEAR(r.shake_length(), 8.0f + 2.4f, 1e-4f);
}

TEST(LoseLives, TheDefeatBlowsUpTheShedAndDeletesTheSave) {
  test::TempCwd cwd;
  std::ofstream("level.dat") << "a saved run";
  std::ofstream("level_endturn.dat") << "the run at the last end of day";
  Records r(with_shed);
  // Two less two is exactly zero, which already counts as a defeat.
  r.level.lives = 2;
  r.level.tick = 40;
  r.level.loaded = true;
  r.lose(2);
  EXPECT_FALSE(r.paused);
  EXPECT_EQ(r.speed, 4);
  EXPECT_FALSE(r.level.loaded);
  EXPECT_FALSE(std::filesystem::exists("level.dat"));
  // The end-of-day save outlives the defeat; the running save alone is deleted.
  EXPECT_TRUE(std::filesystem::exists("level_endturn.dat"));
  EXPECT_EQ(r.level.world.entity(2, 2), nullptr);
  // Due now, so it shows in this tick's blasts; it only shows.
  EXPECT_EQ(r.effects.explosions, (std::vector<Explosion>{{{2, 2}, 9.0f, 40, false, false, false, false}}));
  EXPECT_EQ(r.sounds->events,
            (std::vector<std::string>{"event:/Events/LoseHitPoints", "event:/Events/BombBeep"}));
  EXPECT_EQ(r.sounds->parameters.back(), (std::pair<std::string, float>{"parameter:/DeathSlowdown", 0.0f}));
  EXPECT_EQ(r.screens_pushed, 1);
  EXPECT_TRUE(r.defeat_under_way);
}

// Without a shed the blast falls on {0, 0} and the Rock there stays. A missing save file does not
// hold up the defeat either.
TEST(LoseLives, NoShedAndNoSaveStillMakeADefeat) {
  test::TempCwd cwd;  // no "level.dat" in it
  Records r(no_shed);
  r.level.lives = 1;
  r.lose(1);
  EXPECT_EQ(r.effects.explosions, (std::vector<Explosion>{{{0, 0}, 9.0f, 0, false, false, false, false}}));
  EXPECT_EQ(r.level.world.entity(0, 0)->ty.kind, EntityType::Rock);  // nothing removed
  EXPECT_EQ(r.screens_pushed, 1);
}

TEST(LoseLives, ALossAfterTheDefeatPaysButDoesNotDefeatAgain) {
  test::TempCwd cwd;
  Records r(with_shed);
  r.level.relics = {Relic::PrayerBeads};
  r.level.lives = 1;
  r.lose(1);
  // Paused again by hand: a second defeat would lift the pause, so finding it still set shows that
  // none ran.
  r.paused = true;
  r.lose(2);
  EXPECT_EQ(r.level.lives, -2);
  EXPECT_EQ(r.screens_pushed, 1);
  EXPECT_EQ(r.effects.explosions.size(), 1u);
  // One banish coin for each of the two losses, as the relics go on paying after the defeat.
  EXPECT_EQ(r.coins(Coin::Banish), 2u);
  EXPECT_TRUE(r.paused);
  // A new level clears the flag, and its own defeat runs.
  r.defeat_under_way = false;
  r.level.lives = 1;
  r.lose(1);
  EXPECT_EQ(r.screens_pushed, 2);
}

}  // namespace
}  // namespace tk
