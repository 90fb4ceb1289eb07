// Drives the seconds of the log's per-call-site budget while it lives, so a
// test can count a site's lines and step into its next second without waiting
// (and a busy machine cannot move a test's lines into another second).
//
//   test::FakeLogClock clock;
//   for (...) TK_LOG(...);      // all in one second
//   clock.seconds += 1.0;       // the next entry brings the counts
#pragma once

#include "util/log.h"

namespace tk::test {

class FakeLogClock {
 public:
  FakeLogClock() { log::set_fake_limiter_clock(&seconds); }
  ~FakeLogClock() { log::set_fake_limiter_clock(nullptr); }
  FakeLogClock(const FakeLogClock&) = delete;
  FakeLogClock& operator=(const FakeLogClock&) = delete;

  double seconds = 50.0;
};

}  // namespace tk::test
