#include "app/debug_overlay.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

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

// Times under the clock's tick (a fresh ring's unwritten slots, frames too
// short for the clock) have no rate of their own: they show as more than the
// rate of the shortest time measured, or of the tick when nothing took
// measurable time; never infinite, never NaN.
TEST(DebugOverlay, TimesUnderTheClocksTickShowAsMoreThanTheFastestMeasured) {
  struct Case {
    const char* what;
    std::vector<float> times;  // pushed into the 100-slot ring, the rest unwritten
    std::chrono::nanoseconds frame;
    // FPS, AVG, MIN, MAX, MED, 90%.
    std::array<const char*, 6> rates;
  };
  std::vector<float> some_zero(90, 0.01f);
  some_zero.insert(some_zero.end(), 10, 0.0f);
  std::vector<float> normal(100, 0.02f);
  normal[7] = 0.004f;
  const Case cases[] = {
      {"all zero", std::vector<float>(100, 0.0f), 0ns,
       {">1000000000", ">1000000000", ">1000000000", ">1000000000", ">1000000000", ">1000000000"}},
      {"a fresh ring, one frame written", {0.02f}, 20ms, {"50", "5000", "50", ">50", ">50", ">50"}},
      // The sorted times: ten zeros, then the rest; 90% is the element at 9.
      {"ten frames too short for the clock", some_zero, 10ms, {"100", "111", "100", ">100", "100", ">100"}},
      {"this frame too short for the clock", normal, 0ns, {">250", "50", "50", "250", "50", "50"}},
      {"normal", normal, 16'666'667ns, {"60", "50", "50", "250", "50", "50"}},
  };
  const Profiler profiler;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CircularBuffer times(100);
    for (const float t : c.times) times.push(t);
    const std::vector<std::string> got = debug_overlay::lines(profiler, c.frame, times, 0, 0, IVec2{640, 360}, 0.0);
    ASSERT_EQ(got.size(), 10u);
    const std::array<std::string, 6> labels = {"FPS: ", "FPS AVG: ", "FPS MIN: ", "FPS MAX: ", "FPS MED: ", "FPS 90%: "};
    for (size_t k = 0; k < labels.size(); ++k) EXPECT_EQ(got[2 + k], labels[k] + c.rates[k]);
    for (const std::string& line : got) {
      EXPECT_EQ(line.find("inf"), std::string::npos) << line;
      EXPECT_EQ(line.find("nan"), std::string::npos) << line;
    }
  }
}

TEST(DebugOverlay, NoProfilerLinesAfterResetAndHalfARateRoundsUp) {
  Profiler profiler;
  profiler.totals = {{"Frame", 1.0}};
  profiler.reset();
  CircularBuffer times(100);
  times.push(0.02f);
  EXPECT_EQ(debug_overlay::lines(profiler, 20ms, times, 0, 0, IVec2{640, 360}, 0.0).size(), 10u);
  // Half a frame a second rounds away from zero.
  EXPECT_EQ(debug_overlay::lines(profiler, 2s, times, 0, 0, IVec2{640, 360}, 0.0)[2], "FPS: 1");
}

}  // namespace
}  // namespace tk
