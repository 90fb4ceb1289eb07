#include "app/debug_overlay.h"

#include <gtest/gtest.h>

namespace tk {
namespace {

using namespace std::chrono_literals;

TEST(DebugOverlay, LinesInOrderWithRatesCountsAndShares) {
  Profiler profiler;
  profiler.totals = {{"Sleep", 0.5}, {"UI", 0.25}, {"Tick", 0.25}};
  CircularBuffer times(100);
  for (int i = 0; i < 100; ++i) times.push(i < 50 ? 0.01f : 0.02f);
  auto got = debug_overlay::lines(profiler, 16'666'667ns, times, 120, 80, IVec2{1280, 720}, 3.456);
  std::vector<std::string> expected = {
      "RESET WITH F10 CLOSE WITH F1",
      "SPRITES: 120 CULLED: 80",
      "FPS: 60",
      "FPS AVG: 67",  // 1 / 0.015
      "FPS MIN: 50",
      "FPS MAX: 100",
      "FPS MED: 100",  // the element at floor(0.5 * 99) = 49 of the sorted times
      "FPS 90%: 100",
      "RESOLUTION 1280X720",
      "PIXELS: 3.46X THE VIEW",
      "Sleep: 50.00%",
      "Tick: 25.00%",  // equal shares keep the map's order
      "UI: 25.00%",
  };
  EXPECT_EQ(got, expected);
}

TEST(DebugOverlay, FreshRingGivesInfiniteMaximumAndNoProfilerLinesAfterReset) {
  Profiler profiler;
  profiler.totals = {{"Frame", 1.0}};
  profiler.reset();
  CircularBuffer times(100);
  times.push(0.02f);
  auto got = debug_overlay::lines(profiler, 20ms, times, 0, 0, IVec2{640, 360}, 0.0);
  ASSERT_EQ(got.size(), 10u);
  EXPECT_EQ(got[3], "FPS AVG: 5000");
  EXPECT_EQ(got[4], "FPS MIN: 50");
  EXPECT_EQ(got[5], "FPS MAX: inf");
  // Half a frame a second rounds away from zero.
  EXPECT_EQ(debug_overlay::lines(profiler, 2s, times, 0, 0, IVec2{640, 360}, 0.0)[2], "FPS: 1");
}

}  // namespace
}  // namespace tk
