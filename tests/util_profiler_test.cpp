/*
 * Feeds the profiler hand-made instants instead of a running clock, so the section times, their
 * shares and their order can be checked exactly.
 */
#include "util/profiler.h"

#include <chrono>

#include <gtest/gtest.h>

namespace tk {
namespace {

using namespace std::chrono_literals;

TEST(Profiler, MarksAddTheTimeOfTheSectionTheyClose) {
  Profiler p;
  lib::Instant t0{};
  p.mark("Tick", t0);  // opens a section, adds nothing
  EXPECT_TRUE(p.totals.empty());
  p.mark("Frame", t0 + 30ms);
  p.mark("Tick", t0 + 40ms);
  p.mark("Frame", t0 + 100ms);
  // Tick was open from 0 to 30 ms and from 40 to 100 ms, so 0.03 + 0.06 s; Frame had only the 10
  // ms between.
  EXPECT_DOUBLE_EQ(p.totals.at("Tick"), 0.09);
  EXPECT_DOUBLE_EQ(p.totals.at("Frame"), 0.01);
  EXPECT_DOUBLE_EQ(p.share("Tick"), 0.9);
  EXPECT_DOUBLE_EQ(p.share("Never"), 0.0);
  // The last mark leaves its section open, with no time added for it yet.
  EXPECT_EQ(*p.current, "Frame");
}

TEST(Profiler, SortedTotalsLargestFirstEqualSharesKeepMapOrder) {
  Profiler p;
  p.totals = {{"B", 1.0}, {"A", 1.0}, {"C", 2.0}, {"D", 0.5}};
  auto sorted = p.sorted_totals();
  ASSERT_EQ(sorted.size(), 4u);
  EXPECT_EQ(sorted[0].first, "C");
  EXPECT_EQ(sorted[1].first, "A");  // A and B tie: the map's order
  EXPECT_EQ(sorted[2].first, "B");
  EXPECT_EQ(sorted[3].first, "D");
  // Entries carry shares, not seconds: C's 2.0 out of 1 + 1 + 2 + 0.5.
  EXPECT_DOUBLE_EQ(sorted[0].second, 2.0 / 4.5);
}

TEST(Profiler, ResetEmptiesTotalsAndTheNextMarkAddsNothing) {
  Profiler p;
  lib::Instant t0{};
  p.mark("UI", t0);
  p.mark("Effects", t0 + 5ms);
  p.reset();
  EXPECT_TRUE(p.totals.empty());
  EXPECT_FALSE(p.current.has_value());
  // With no section open after the reset, the 45 ms since Effects began are credited to nothing.
  p.mark("Sleep", t0 + 50ms);
  EXPECT_TRUE(p.totals.empty());
  EXPECT_TRUE(p.sorted_totals().empty());
}

}  // namespace
}  // namespace tk
