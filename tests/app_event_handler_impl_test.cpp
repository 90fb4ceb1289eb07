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
#include "util/stop_check.h"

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

// The step loop over a fake clock: lib::now() reads `clock`, which only the
// test moves, a step's cost included. The stop check is the process's own,
// so each test leaves it as it found it.
class RunSteps : public ::testing::Test {
 protected:
  void SetUp() override {
    lib::set_fake_clock(&clock);
    stop_check::reset();
  }
  void TearDown() override {
    lib::set_fake_clock(nullptr);
    stop_check::reset();
  }
  // Steps that cost nothing never reach this deadline.
  lib::Instant budget_end() const { return clock + event_handler_impl::step_budget; }

  lib::Instant clock{};
};

// A raid's step interval at `speed`.
float raid_interval(int32_t speed) { return step_interval(5, speed, MenuState::Game, 0.0, 0.0); }

TEST_F(RunSteps, StepsPerFrameOverAFakeClock) {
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
    int total = 0;
    for (int i = 0; i < c.frames; ++i) {
      clock += c.dt;
      acc += c.dt;
      const int n = run_steps(acc, c.interval, budget_end(), [] {});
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

// Frame traces as the game sees them (a cap with jitter, late frames, frame
// rates below the cap, fast displays), each fed for a minute at every raid
// speed: steps that cost nothing pay every interval owed, whatever the frame
// rate, so the raid keeps its speed.
TEST_F(RunSteps, FrameTracesKeepEverySpeed) {
  using namespace std::chrono_literals;
  struct Trace {
    const char* what;
    Duration dt;
    Duration jitter;  // each frame off by up to this, either way
    int late_every;   // every so many frames one is late by `late_by`
    Duration late_by;
  };
  const Duration frame_30 = 33'333'333ns;
  const Trace traces[] = {
      {"30 fps cap, 2 ms jitter", frame_30, 2ms, 0, {}},
      {"30 fps, one frame in ten 6 ms late", frame_30, {}, 10, 6ms},
      {"28 fps", 35'714'286ns, {}, 0, {}},
      {"25 fps", 40ms, {}, 0, {}},
      {"20 fps", 50ms, {}, 0, {}},
      {"20 fps, 2 ms jitter, one in ten 20 ms late", 50ms, 2ms, 10, 20ms},
      {"60 Hz", 16'666'667ns, {}, 0, {}},
      {"120 fps", 8'333'333ns, {}, 0, {}},
  };
  for (const Trace& t : traces) {
    for (int32_t speed = 1; speed <= 7; ++speed) {
      SCOPED_TRACE(std::string(t.what) + ", speed " + std::to_string(speed));
      const float interval = raid_interval(speed);
      const Duration one = event_handler_impl::duration_from_seconds(interval);
      Duration acc{};
      Duration fed{};
      int64_t steps = 0;
      for (int i = 0; fed < 60s; ++i) {
        Duration dt = t.dt;
        // A fixed spread over -jitter..+jitter, the same every run.
        if (t.jitter > Duration::zero()) dt += t.jitter * ((i * 7919) % 401 - 200) / 200;
        if (t.late_every > 0 && i % t.late_every == t.late_every - 1) dt += t.late_by;
        clock += dt;
        acc += dt;
        fed += dt;
        steps += run_steps(acc, interval, budget_end(), [] {});
      }
      const Duration stepped = one * steps;
      EXPECT_GE(static_cast<double>(stepped.count()), 0.99 * static_cast<double>(fed.count()));
      // Nothing dropped: what was not stepped is still owed, less than a step.
      // A step may run a few nanoseconds early, when the accumulator reads as
      // a whole interval in single precision.
      EXPECT_LT(acc, one);
      EXPECT_NEAR(static_cast<double>((stepped + acc - fed).count()), 0.0, 64.0 * static_cast<double>(steps));
    }
  }
}

// Steps with a cost, in frames with a cap and a drawing cost: each frame's
// steps stop at the first that ends past the budget, and a frame always runs
// at least one. Steps cheaper than the time they stand for keep the raid's
// speed (a late frame's debt paid by the next frames); dearer ones lose time,
// the debt never above the backlog limit.
TEST_F(RunSteps, DearStepsKeepEachFrameWithinTheBudget) {
  using namespace std::chrono_literals;
  const Duration budget = event_handler_impl::step_budget;
  struct Case {
    const char* what;
    Duration cap;    // the frame interval the limiter holds
    Duration draw;   // the rest of the frame's work
    Duration cost;   // each step's
    int hitch_at;    // this frame's drawing takes `hitch` more (-1: none)
    Duration hitch;
    double min_kept, max_kept;  // the share of the time stepped
    bool budget_reached;        // some frame's steps stopped at the budget
  };
  const Case cases[] = {
      {"cheap steps at 20 fps", 50ms, 30ms, 100us, -1, {}, 0.99, 1.0, false},
      {"steps at a third of their time make frames longer, not the raid slower", 50ms, 40ms, 1500us, -1, {}, 0.99,
       1.0, false},
      {"a 300 ms hitch is paid by the frames after it", 33'333'333ns, 5ms, 1ms, 30, 300ms, 0.99, 1.0, true},
      {"steps dearer than their time", 33'333'333ns, 5ms, 5ms, -1, {}, 0.5, 0.95, true},
      {"each step dearer than a frame", 33'333'333ns, 5ms, 40ms, -1, {}, 0.05, 0.2, true},
  };
  const float interval = raid_interval(7);
  const Duration one = event_handler_impl::duration_from_seconds(interval);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Duration acc{};
    lib::Instant last = clock;
    const lib::Instant start = clock;
    int64_t steps = 0;
    bool reached = false;
    for (int frame = 0; frame < 600; ++frame) {
      const lib::Instant frame_start = clock;
      acc += frame_start - last;
      last = frame_start;
      const bool owed = acc >= one;
      const int n = run_steps(acc, interval, frame_start + budget, [&] { clock += c.cost; });
      const Duration took = clock - frame_start;
      steps += n;
      EXPECT_EQ(n >= 1, owed);
      // The last step began before the budget was spent.
      EXPECT_LT(took, budget + c.cost);
      EXPECT_LE(acc, event_handler_impl::backlog_limit);
      reached = reached || took >= budget;
      clock += c.draw;
      if (frame == c.hitch_at) clock += c.hitch;
      clock = std::max(clock, frame_start + c.cap);
    }
    const double kept = static_cast<double>((one * steps).count()) / static_cast<double>((last - start).count());
    EXPECT_GE(kept, c.min_kept);
    EXPECT_LE(kept, c.max_kept);
    EXPECT_EQ(reached, c.budget_reached);
  }
}

// Ticks and fake ticks share the frame's budget, ticks first: once the ticks
// have spent it the fake ticks run one step and carry what else they owe. The
// fake ticks take the interval as the ticks left it.
TEST_F(RunSteps, AFramesTicksAndFakeTicksShareOneBudget) {
  using namespace std::chrono_literals;
  struct Case {
    const char* what;
    Duration tick_cost, fake_tick_cost;
    int ticks, fake_ticks;  // run of the 6 each owes
  };
  const Case cases[] = {
      {"cheap steps all run", 1ms, 1ms, 6, 6},
      {"dear ticks leave the fake ticks one step", 12ms, 1ms, 3, 1},
      {"the fake ticks stop where the budget ends", 2ms, 10ms, 6, 3},
  };
  const Duration one = event_handler_impl::duration_from_seconds(base);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Duration ticks = 6 * one;
    Duration fake_ticks = 6 * one;
    float interval = base;
    int ticks_run = 0;
    int fake_ticks_run = 0;
    event_handler_impl::run_frame_steps(
        ticks, fake_ticks, [&] { return interval; },
        [&] {
          ++ticks_run;
          clock += c.tick_cost;
          EXPECT_EQ(fake_ticks_run, 0) << "ticks first";
        },
        [&] {
          ++fake_ticks_run;
          clock += c.fake_tick_cost;
        });
    EXPECT_EQ(ticks_run, c.ticks);
    EXPECT_EQ(fake_ticks_run, c.fake_ticks);
    EXPECT_EQ(ticks, (6 - c.ticks) * one);
    EXPECT_EQ(fake_ticks, (6 - c.fake_ticks) * one);
  }
  // A tick that halves the interval: the fake ticks run twice as many.
  Duration ticks = one;
  Duration fake_ticks = one + 1ms;
  float interval = base;
  int fake_ticks_run = 0;
  event_handler_impl::run_frame_steps(
      ticks, fake_ticks, [&] { return interval; }, [&] { interval = base / 2.0f; }, [&] { ++fake_ticks_run; });
  EXPECT_EQ(fake_ticks_run, 2);
}

// A stop asked for while the steps run ends them after the current step, the
// rest still owed; one asked for before the frame runs none.
TEST_F(RunSteps, AStopEndsTheStepsAfterTheCurrentOne) {
  using namespace std::chrono_literals;
  const Duration one = event_handler_impl::duration_from_seconds(base);
  Duration acc = 10 * one;
  int ran = 0;
  EXPECT_EQ(run_steps(acc, base, budget_end(),
                      [&] {
                        if (++ran == 3) stop_check::request();
                      }),
            3);
  EXPECT_EQ(acc, 7 * one);
  EXPECT_EQ(run_steps(acc, base, budget_end(), [&] { ++ran; }), 0);
  EXPECT_EQ(ran, 3);
  EXPECT_EQ(acc, 7 * one);
}

TEST_F(RunSteps, AStallCostsExactlyOneStepAndDropsTheBacklog) {
  using namespace std::chrono_literals;
  Duration acc = 10ms;
  acc += 3s;
  EXPECT_EQ(run_steps(acc, base, budget_end(), [] {}), 1);
  EXPECT_EQ(acc, Duration::zero());

  // Just below the limit after a step: the whole debt is still paid.
  const Duration one = event_handler_impl::duration_from_seconds(base);
  acc = 15 * one + 1ms;
  ASSERT_LE(acc - one, event_handler_impl::backlog_limit);
  EXPECT_EQ(run_steps(acc, base, budget_end(), [] {}), 15);
  EXPECT_EQ(acc, 1ms);
}

TEST_F(RunSteps, AnAccumulatorThatRoundsUpToTheIntervalStopsAtZero) {
  // 33,333,334 ns reads as the interval in single precision but is one
  // nanosecond short of it: the step runs and the accumulator must not wrap.
  Duration acc{33'333'334};
  ASSERT_GE(event_handler_impl::seconds_f32(acc), base);
  EXPECT_EQ(run_steps(acc, base, budget_end(), [] {}), 1);
  EXPECT_EQ(acc, Duration::zero());
}

TEST_F(RunSteps, ZeroOrNanIntervalRunsNothing) {
  using namespace std::chrono_literals;
  Duration acc = 100ms;
  EXPECT_EQ(run_steps(acc, 0.0f, budget_end(), [] {}), 0);
  EXPECT_EQ(run_steps(acc, std::nanf(""), budget_end(), [] {}), 0);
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
