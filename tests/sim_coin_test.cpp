// Coins: flight times, the drawn path, spin and depth of a flying coin.
#include <gtest/gtest.h>

#include <cmath>

#include "sim/coin.h"

namespace tk {
namespace {

// The time is (distance + 400) / 543.4 seconds, so a coin spawned right on its counter still flies
// for about 0.74 s.
TEST(Coin, FlightTimeGrowsWithTheDistanceToTheCounter) {
  EXPECT_NEAR(Coin::flight_time(Coin::Gold, {162, 10}), 400.0f / 543.4f, 1e-6);
  EXPECT_NEAR(Coin::flight_time(Coin::Gold, {162, 10 + 543.4f}), 1.736f, 1e-3);
  // Offsets of 300 and 400 make a straight-line distance of 500, hence 900 on top.
  EXPECT_NEAR(Coin::flight_time(Coin::Life, {36 + 300, 10 + 400}), 900.0f / 543.4f, 1e-6);
  EXPECT_NEAR(Coin::flight_time(Coin::Banish, {550, 10}), 0.736f, 1e-3);
}

TEST(Coin, KindsAndTargets) {
  EXPECT_EQ(Coin::asset_name(Coin::Gold), "Coins");
  EXPECT_EQ(Coin::asset_name(Coin::Life), "heart");
  EXPECT_EQ(Coin::asset_name(Coin::Banish), "banish_bell");
  EXPECT_EQ(Coin::target(Coin::Gold), (Vec2{162, 10}));
  EXPECT_EQ(Coin::target(Coin::Life), (Vec2{36, 10}));
  EXPECT_EQ(Coin::target(Coin::Banish), (Vec2{550, 10}));
}

TEST(Coin, FliesSlowlyFirstThenFastIntoItsCounter) {
  Coin c{{362, 210}, 0.0, 7, Coin::Gold};
  float t = Coin::flight_time(Coin::Gold, c.pos);
  Sprite start = coin::coin_sprite(c, 0.0, t);
  EXPECT_EQ(start.position, (Vec2{362, 210}));
  EXPECT_EQ(start.cell, (IVec2{0, 2}));  // the coin's own spin offset: 7 mod 5
  EXPECT_EQ(start.grid, (IVec2{1, 5}));
  EXPECT_TRUE(start.centre_x && start.centre_y);
  EXPECT_FLOAT_EQ(start.depth, -0.9f);

  Sprite half = coin::coin_sprite(c, t / 2.0, t);
  // a = 0.5^4: only a sixteenth of the way.
  EXPECT_NEAR(half.position.x, 362.0f - 200.0f / 16.0f, 1e-3);
  // Half the flight, about 0.63 s, moves the spin on by two cells: 7 + 2 = 9, which wraps to row 4
  // of 5.
  EXPECT_EQ(half.cell.y, (7 + 2) % 5);

  // Past the flight time progress stays at 1; unclamped, 2^4 = 16 would carry the coin far beyond
  // its counter.
  Sprite end = coin::coin_sprite(c, t * 2.0, t);
  EXPECT_EQ(end.position, (Vec2{162, 10}));
  EXPECT_FLOAT_EQ(end.depth, -0.99999f);
}

TEST(Coin, DepthSwitchesAtTwentyPixelsFromTheTop) {
  Coin above{{100, 19.9f}, 0.0, 0, Coin::Life};
  // At time 0 the coin is still at its start, so that y decides the depth: 19.9 gets the front
  // one, exactly 20 does not.
  EXPECT_FLOAT_EQ(coin::coin_sprite(above, 0.0, 1.0f).depth, -0.99999f);
  Coin at{{100, 20.0f}, 0.0, 0, Coin::Life};
  EXPECT_FLOAT_EQ(coin::coin_sprite(at, 0.0, 1.0f).depth, -0.9f);
}

}  // namespace
}  // namespace tk
