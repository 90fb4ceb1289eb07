#include "app/event_handler_impl.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/game.h"
#include "platform/gl_window.h"
#include "support/gl_test_window.h"
#include "support/headless_game.h"
#include "support/temp_dir.h"
#include "ui/warning.h"
#include "util/log.h"

namespace tk {
namespace {

using event_handler_impl::Duration;
using event_handler_impl::run_steps;
using event_handler_impl::step_interval;

constexpr float base = 0.033333335f;

TEST(StepInterval, SpeedOnlyInRaidPhasesAndDefeatSlowdown) {
  struct Case {
    const char* what;
    int32_t phase;
    int32_t speed;
    MenuState top;
    double since_phase_change;
    float expected;
  };
  const float inf = std::numeric_limits<float>::infinity();
  const Case cases[] = {
      {"build, normal speed", 3, 4, MenuState::Game, 0.0, base},
      {"build ignores speed 7", 3, 7, MenuState::Game, 0.0, base},
      {"shop ignores speed 1", 1, 1, MenuState::Game, 0.0, base},
      {"end of day ignores speed", 8, 7, MenuState::Game, 0.0, base},
      {"delay before raid at speed 5", 4, 5, MenuState::Game, 0.0, base / 2.0f},
      {"raid at speed 4", 5, 4, MenuState::Game, 0.0, base},
      {"raid at speed 7", 5, 7, MenuState::Game, 0.0, base / 8.0f},
      {"raid over at speed 1", 6, 1, MenuState::Game, 0.0, base * 8.0f},
      {"tents retiring at speed 3", 7, 3, MenuState::Game, 0.0, base * 2.0f},
      {"defeat screen stops both clocks", 3, 4, MenuState::DefeatScreen, 0.0, inf},
      {"defeat screen in a raid", 5, 7, MenuState::DefeatScreen, 10.0, inf},
      {"being defeated, at the phase change", 5, 4, MenuState::BeingDefeated, 0.0, base},
      {"being defeated, halfway", 5, 4, MenuState::BeingDefeated, 0.95, base / 0.5f},
      {"being defeated, done", 5, 4, MenuState::BeingDefeated, 1.9, base / 0.000001f},
      {"being defeated, long after", 5, 4, MenuState::BeingDefeated, 60.0, base / 0.000001f},
      {"being defeated, clock before the change", 5, 4, MenuState::BeingDefeated, -3.0, base},
      {"main menu", 0, 4, MenuState::MainMenu, 0.0, base},
  };
  for (const Case& c : cases) {
    double started = 100.0;
    float got = step_interval(c.phase, c.speed, c.top, started + c.since_phase_change, started);
    if (std::isinf(c.expected)) {
      EXPECT_TRUE(std::isinf(got)) << c.what;
    } else {
      EXPECT_NEAR(got, c.expected, c.expected * 1e-5f) << c.what;
    }
  }
}

// Runs `frames` frames of `dt` each through the accumulator and returns the
// steps of each frame.
std::vector<int> steps_per_frame(Duration dt, int frames, float interval, Duration& acc) {
  std::vector<int> steps;
  for (int i = 0; i < frames; ++i) {
    acc += dt;
    steps.push_back(run_steps(acc, interval, [] {}));
  }
  return steps;
}

TEST(RunSteps, StepsPerFrameOverAFakeClock) {
  using namespace std::chrono_literals;
  const Duration frame_60 = 16'666'667ns;
  struct Case {
    const char* what;
    Duration dt;
    int frames;
    float interval;
    int min_per_frame;
    int max_per_frame;
    int total_min;
    int total_max;
  };
  const Case cases[] = {
      {"speed 4 at 60 fps alternates 0 and 1", frame_60, 60, base, 0, 1, 29, 30},
      {"speed 7 raid at 60 fps runs about 4", frame_60, 60, base / 8.0f, 3, 5, 239, 240},
      {"speed 1 raid at 60 fps", frame_60, 80, base * 8.0f, 0, 1, 4, 5},
      {"infinite interval never steps", 1s, 10, std::numeric_limits<float>::infinity(), 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    Duration acc{};
    std::vector<int> steps = steps_per_frame(c.dt, c.frames, c.interval, acc);
    int total = 0;
    for (int n : steps) {
      EXPECT_GE(n, c.min_per_frame) << c.what;
      EXPECT_LE(n, c.max_per_frame) << c.what;
      total += n;
    }
    EXPECT_GE(total, c.total_min) << c.what;
    EXPECT_LE(total, c.total_max) << c.what;
    if (!std::isinf(c.interval)) {
      EXPECT_LT(event_handler_impl::seconds_f32(acc), c.interval) << c.what;
    }
  }
}

TEST(RunSteps, AStallCostsExactlyOneStepAndDropsTheBacklog) {
  using namespace std::chrono_literals;
  Duration acc = 10ms;
  acc += 3s;
  EXPECT_EQ(run_steps(acc, base, [] {}), 1);
  EXPECT_EQ(acc, Duration::zero());

  // Just below the limit after a step: the frame's most steps run, and the
  // rest owed is dropped.
  acc = 500ms + 33'333'335ns;
  EXPECT_EQ(run_steps(acc, base, [] {}), event_handler_impl::max_steps_per_frame);
  EXPECT_EQ(acc, Duration::zero());
}

// However far behind the clock is, however short the interval and however
// many records each step goes through, a frame runs at most its most steps,
// and stops at the step that brings its records to their most; what it owes
// beyond is dropped, and a part of a step is kept. The fastest raid at the
// lowest frame cap needs all its steps.
TEST(RunSteps, AFrameRunsAtMostItsMostStepsAndRecords) {
  using namespace std::chrono_literals;
  const int most = event_handler_impl::max_steps_per_frame;
  const uint64_t most_records = event_handler_impl::max_step_records_per_frame;
  struct Case {
    const char* what;
    Duration owed;
    float interval;
    uint64_t records;  // each step's
    int steps;
    Duration left;
  };
  const Duration fastest_step = event_handler_impl::duration_from_seconds(base / 8.0f);
  const Case cases[] = {
      {"the fastest raid at 30 frames a second", 8 * fastest_step + 1ms, base / 8.0f, 0, most, 1ms},
      {"one step more than a frame runs", 9 * fastest_step + 1ms, base / 8.0f, 0, most, Duration::zero()},
      {"the backlog's worth of the fastest steps", 450ms, base / 8.0f, 0, most, Duration::zero()},
      {"a backlog of normal steps", 450ms, base, 0, most, Duration::zero()},
      {"a raid late in endless play", 450ms, base / 8.0f, 10'000, most, Duration::zero()},
      {"steps just short of half the records", 450ms, base / 8.0f, most_records / 2 - 1, 3, Duration::zero()},
      {"steps of half the records", 450ms, base / 8.0f, most_records / 2, 2, Duration::zero()},
      {"steps past the records", 450ms, base / 8.0f, 4 * most_records, 1, Duration::zero()},
      {"one step owed and a part", fastest_step + 1ms, base / 8.0f, 4 * most_records, 1, 1ms},
  };
  for (const Case& c : cases) {
    Duration acc = c.owed;
    int ran = 0;
    EXPECT_EQ(run_steps(acc, c.interval,
                        [&] {
                          ++ran;
                          return c.records;
                        }),
              c.steps)
        << c.what;
    EXPECT_EQ(ran, c.steps) << c.what;
    EXPECT_EQ(acc, c.left) << c.what;
  }
  // At 30 frames a second the fastest raid keeps its speed: 8 steps a frame.
  Duration acc{};
  const std::vector<int> steps = steps_per_frame(33'333'333ns, 60, base / 8.0f, acc);
  int total = 0;
  for (int n : steps) total += n;
  EXPECT_GE(total, 479);
}

TEST(RunSteps, AnAccumulatorThatRoundsUpToTheIntervalStopsAtZero) {
  // 33,333,334 ns reads as the interval in single precision but is one
  // nanosecond short of it: the step runs and the accumulator must not wrap.
  Duration acc{33'333'334};
  ASSERT_GE(event_handler_impl::seconds_f32(acc), base);
  EXPECT_EQ(run_steps(acc, base, [] {}), 1);
  EXPECT_EQ(acc, Duration::zero());
}

TEST(RunSteps, ZeroOrNanIntervalRunsNothing) {
  using namespace std::chrono_literals;
  Duration acc = 100ms;
  EXPECT_EQ(run_steps(acc, 0.0f, [] {}), 0);
  EXPECT_EQ(run_steps(acc, std::nanf(""), [] {}), 0);
  EXPECT_EQ(acc, 100ms);
}

TEST(FrameInterval, VsyncCapAndNoCap) {
  using namespace std::chrono_literals;
  EXPECT_EQ(event_handler_impl::frame_interval(true, 30), Duration{16'666'668});
  EXPECT_NEAR(static_cast<double>(event_handler_impl::frame_interval(false, 120).count()), 8'333'333.0, 1.0);
  EXPECT_EQ(event_handler_impl::frame_interval(false, 0), Duration::zero());
  EXPECT_EQ(event_handler_impl::frame_interval(false, -5), Duration::zero());
}

// Frames as Game::frame paces them, over a simulated clock: the frame's work,
// its target, the sleep (the clock moves on to the target), the swap. Each row
// is one frame and the instants, from the start, it must give.
TEST(FramePacing, TargetsFollowThePreviousTargetAndResyncAfterALongFrame) {
  using namespace std::chrono_literals;
  const Duration interval = 8ms;
  struct Frame {
    const char* what;
    Duration work;
    Duration swap;
    Duration target;
    Duration end;  // of the swap
  };
  const Frame frames[] = {
      {"the swap starts at the target and ends inside the interval", 3ms, 2ms, 8ms, 10ms},
      {"the next target is one interval on, whatever the swap took", 3ms, 2ms, 16ms, 18ms},
      {"a frame with no work still waits for its target", 0ms, 2ms, 24ms, 26ms},
      {"a frame late by less than an interval keeps the schedule", 10ms, 2ms, 32ms, 38ms},
      {"so the next one is short and the rate holds", 1ms, 2ms, 40ms, 42ms},
      {"late by exactly an interval still keeps it", 14ms, 2ms, 48ms, 58ms},
      {"a frame late by more than an interval starts again from now", 30ms, 2ms, 88ms, 90ms},
      {"and the schedule goes on from there without a burst", 3ms, 2ms, 96ms, 98ms},
  };
  const lib::Instant start{};
  lib::Instant clock = start;
  lib::Instant target = start;
  for (const Frame& f : frames) {
    SCOPED_TRACE(f.what);
    clock += f.work;
    target = event_handler_impl::next_frame_target(target, clock, interval);
    EXPECT_EQ(target - start, f.target);
    clock = std::max(clock, target);
    clock += f.swap;
    EXPECT_EQ(clock - start, f.end);
  }

  // Without a cap the target is always now: no frame waits.
  EXPECT_EQ(event_handler_impl::next_frame_target(start, start + 5ms, Duration::zero()), start + 5ms);
  EXPECT_EQ(event_handler_impl::next_frame_target(start, start, Duration::zero()), start);
}

// A long run at each cap whose frames mostly fit, with a slow frame (late by
// half an interval) every tenth and a swap of its own each time: the targets
// stay on the multiples of the interval to the nanosecond, and the swaps end a
// swap's length after them, so nothing the frames do adds up.
TEST(FramePacing, TargetsDoNotDriftOverManyFrames) {
  using namespace std::chrono_literals;
  for (int32_t cap : {60, 120, 144, 240}) {
    SCOPED_TRACE(cap);
    const Duration interval = event_handler_impl::frame_interval(false, cap);
    const Duration swap = interval / 20;
    const lib::Instant start{};
    lib::Instant clock = start;
    lib::Instant target = start;
    uint32_t seed = 12345;
    const int64_t frames = 99'999;  // the last one fits
    Duration longest{};
    lib::Instant last_swap_end = start;
    for (int64_t i = 1; i <= frames; ++i) {
      seed = seed * 1664525u + 1013904223u;
      Duration work = i % 10 == 0 ? interval * 3 / 2 : interval * 2 / 5 * (seed >> 16) / 65536;
      clock += work;
      target = event_handler_impl::next_frame_target(target, clock, interval);
      ASSERT_EQ(target - start, interval * i) << "frame " << i;
      clock = std::max(clock, target) + swap;
      longest = std::max(longest, clock - last_swap_end);
      last_swap_end = clock;
    }
    EXPECT_EQ(clock - start, interval * frames + swap);
    // The slow frames were late, and were never let run on as if the schedule restarted.
    EXPECT_GT(longest, interval * 3 / 2);
  }
}

TEST(SleepUntil, EndsCloseAfterTheTargetAndReturnsAtOnceForThePast) {
  using namespace std::chrono_literals;
  lib::Instant target = lib::now() + 5ms;
  event_handler_impl::sleep_until(target);
  lib::Instant after = lib::now();
  EXPECT_GE(after, target - 100us);

  lib::Instant before = lib::now();
  event_handler_impl::sleep_until(before - 1s);
  EXPECT_LT(lib::now() - before, 50ms);
}

TEST(WindowToView, LetterboxInverse) {
  struct Case {
    float x, y;
    int32_t w, h;
    float vx, vy;
  };
  const Case cases[] = {
      {960, 540, 1920, 1080, 320, 180},
      {0, 0, 1280, 720, 0, 0},
      {1280, 720, 1280, 720, 640, 360},
      {1280, 540, 2560, 1080, 320, 180},
  };
  for (const Case& c : cases) {
    Vec2 v = event_handler_impl::window_to_view(c.x, c.y, c.w, c.h);
    EXPECT_NEAR(v.x, c.vx, 1e-3f);
    EXPECT_NEAR(v.y, c.vy, 1e-3f);
  }
  // Wider than 16:9: the left edge of the window lies on the left bar.
  EXPECT_LT(event_handler_impl::window_to_view(0, 540, 2560, 1080).x, 0.0f);
}

// The resize event carries SDL's record of the size, which on an X server
// with no window manager can be the desktop's while the window never took it.
// What is saved, and drawn for, is the size the window itself has.
TEST(Resize, TheWindowsOwnSizeIsSavedNotTheEvents) {
  TK_REQUIRE_DISPLAY();
  test::HeadlessGame h;
  h->window.emplace(GlWindow::create("Tumkins test", {320, 200}));
  h->on_resize(1280, 720);
  EXPECT_EQ(h->settings.resolution, (IVec2{320, 200}));
  EXPECT_EQ(h->render_context.window_size, (IVec2{320, 200}));
  const std::string json = test::read_file(h.folder() / "settings.json");
  EXPECT_NE(json.find("\"x\": 320"), std::string::npos) << json;
  EXPECT_EQ(json.find("1280"), std::string::npos) << json;
  h->window.reset();
}

std::optional<std::string> read_only_folder(const std::filesystem::path&, std::span<const uint8_t>) {
  return "Permission denied (os error 13)";
}

// A start in fullscreen resizes the window, and every resize saves the
// settings. In a read-only folder, a size the file already holds writes
// nothing and so cannot fail: no log line, no warning. A new size still
// fails, and says so on screen.
TEST(Resize, InAReadOnlyFolderOnlyAChangedSizeIsAFailedSave) {
  test::HeadlessGame h;
  h.setup().stack({MenuState::Game}).phase(GameState::Build).tutorial(false);
  h->settings.resolution = IVec2{1280, 720};
  h->settings.save(h->saves);
  h->saves.drain();
  const std::string on_disk = test::read_file(h.folder() / "settings.json");
  h->saves.set_file_writer_for_tests(read_only_folder);
  h.frame();
  h->warnings.clear();

  log::LogCapture capture;
  h->on_resize(1280, 720);
  h.frame();
  EXPECT_FALSE(capture.contains("Error saving settings")) << "the same bytes again";
  EXPECT_TRUE(h->warnings.empty());
  EXPECT_TRUE(h->saves.take_failures().empty());

  h->on_resize(1920, 1080);
  h.frame();
  EXPECT_TRUE(capture.contains("Error saving settings: Permission denied (os error 13)"));
  ASSERT_EQ(h->warnings.size(), 1u);
  EXPECT_EQ(h->warnings[0].kind, WarningKind::SaveFailed);
  EXPECT_EQ(test::read_file(h.folder() / "settings.json"), on_disk);
}

}  // namespace
}  // namespace tk
