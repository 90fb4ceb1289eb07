#include "util/stop_check.h"

#include <atomic>
#include <chrono>
#include <csignal>
#include <thread>

#include <gtest/gtest.h>

namespace tk {
namespace {

// The check is process-wide: every test starts and ends with no stop asked.
class StopCheck : public ::testing::Test {
 protected:
  void SetUp() override { stop_check::reset(); }
  void TearDown() override {
    stop_check::testing::set_clock(nullptr);
    stop_check::clear_poller(&count_and_answer, &poller);
    stop_check::reset();
  }

  struct Poller {
    std::atomic<int> runs{0};
    std::atomic<bool> answer{false};
  };
  static bool count_and_answer(void* arg) {
    auto* p = static_cast<Poller*>(arg);
    p->runs.fetch_add(1);
    return p->answer.load();
  }
  // Calls requested() until it answers true or the poller has run `runs`
  // times; each call is cheap, the loop ends on what the check did.
  static bool ask_until(const Poller& p, int runs) {
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (p.runs.load() < runs && std::chrono::steady_clock::now() < give_up) {
      if (stop_check::requested()) return true;
    }
    return stop_check::requested();
  }

  Poller poller;
};

TEST_F(StopCheck, ASignalAsksForAStopThatStandsAndKeepsTheFirstSignal) {
  EXPECT_FALSE(stop_check::requested());
  EXPECT_EQ(stop_check::signal(), 0);
  stop_check::request_from_signal(SIGTERM);
  stop_check::request_from_signal(SIGINT);
  EXPECT_TRUE(stop_check::requested());
  EXPECT_TRUE(stop_check::requested());
  EXPECT_EQ(stop_check::signal(), SIGTERM);
  stop_check::reset();
  EXPECT_FALSE(stop_check::requested());
  stop_check::request();
  EXPECT_TRUE(stop_check::requested());
  EXPECT_EQ(stop_check::signal(), 0);
}

TEST_F(StopCheck, AStopSeenOnlyByThePollerIsFoundByTheCallsBetweenRecords) {
  stop_check::set_poller(&count_and_answer, &poller);
  // No stop waiting: the poller runs now and then and the answer stays false.
  EXPECT_FALSE(ask_until(poller, 2));
  EXPECT_GE(poller.runs.load(), 2);
  poller.answer = true;
  const int before = poller.runs.load();
  EXPECT_TRUE(ask_until(poller, before + 1));
  // Once found the stop stands without asking the poller again.
  poller.answer = false;
  const int after = poller.runs.load();
  for (int i = 0; i < 10'000; ++i) ASSERT_TRUE(stop_check::requested());
  EXPECT_EQ(poller.runs.load(), after);
}

TEST_F(StopCheck, ThePollerRunsOnlyOnItsOwnThreadAndNotOnceRemoved) {
  poller.answer = true;
  stop_check::set_poller(&count_and_answer, &poller);
  std::thread other([] {
    const auto until = std::chrono::steady_clock::now() + stop_check::poll_interval * 3;
    while (std::chrono::steady_clock::now() < until) ASSERT_FALSE(stop_check::requested());
  });
  other.join();
  EXPECT_EQ(poller.runs.load(), 0);
  stop_check::clear_poller(&count_and_answer, &poller);
  const auto until = std::chrono::steady_clock::now() + stop_check::poll_interval * 3;
  while (std::chrono::steady_clock::now() < until) ASSERT_FALSE(stop_check::requested());
  EXPECT_EQ(poller.runs.load(), 0);
}

// A clock the test moves by hand.
struct FakeClock {
  static inline std::chrono::nanoseconds now{};
  static std::chrono::nanoseconds read() { return now; }
};

// The poller runs by the clock, not by the number of calls: however many
// calls come within the poll interval (a read's slow blocks or a decoder's
// quick records), it runs once; and the first call once the interval is over
// runs it, however few came before.
TEST_F(StopCheck, ThePollerRunsOnceAPollIntervalWhateverTheCallsBetween) {
  FakeClock::now = std::chrono::hours(1);
  stop_check::testing::set_clock(&FakeClock::read);
  stop_check::set_poller(&count_and_answer, &poller);
  EXPECT_FALSE(stop_check::requested());  // a poll: long after this thread's last, or before it
  ASSERT_EQ(poller.runs.load(), 1);
  struct Step {
    std::chrono::nanoseconds later;  // the clock moved on by this much since the last step
    int calls;
    int runs;  // the poller's runs after the step, in all
  };
  const Step steps[] = {
      {std::chrono::nanoseconds(0), 100'000, 1},
      {stop_check::poll_interval - std::chrono::nanoseconds(1), 100'000, 1},
      {std::chrono::nanoseconds(1), 1, 2},
      {std::chrono::nanoseconds(0), 1, 2},
      {stop_check::poll_interval * 100, 1, 3},
      {stop_check::poll_interval / 2, 10, 3},
      {stop_check::poll_interval / 2, 1, 4},
  };
  for (size_t i = 0; i < std::size(steps); ++i) {
    SCOPED_TRACE(i);
    FakeClock::now += steps[i].later;
    for (int call = 0; call < steps[i].calls; ++call) ASSERT_FALSE(stop_check::requested());
    EXPECT_EQ(poller.runs.load(), steps[i].runs);
  }
  // A close found at the next poll is the stop.
  poller.answer = true;
  FakeClock::now += stop_check::poll_interval;
  EXPECT_TRUE(stop_check::requested());
}

}  // namespace
}  // namespace tk
