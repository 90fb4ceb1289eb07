// The frame limiter against the real clock: the whole game in its default
// 640x360 window (needs a display; the test command's Xvfb will do) on an idle
// map with vsync off, run for three seconds at each cap after half a second to
// settle. Cap 0 runs the same frames uncapped: its interval is the frame's
// work alone. The baseline, measured right after the game's three seconds:
// a bare loop with no work that sleeps to each target of the same cap's
// schedule (std::this_thread::sleep_until, one interval after the last), so
// the cap as the system's sleep delivers it.
//
// Counters, over every frame of the three seconds:
// - `ratio`: the median frame interval over the bare loop's (goal 0.95..1.05
//   when the work fits); `bare_med` (ms) the bare loop's median interval and
//   `cap_ms` the cap's interval as worked out; `fps_med` and `fps_avg` the
//   game's as rates.
// - `work_med` / `work_p90` (ms): a frame's interval less its sleep, that is the
//   ticks, the interface pass, the drawing calls and the swap. A frame fits
//   when this is below the cap's interval; `fit` is the share of frames that
//   did.
// - `draw_med`, `sleep_med`, `swap_med` (ms): the profiler's "RC Draw" (the
//   drawing calls and the flush), "Sleep" and "Swap Buffers" sections of each
//   frame. llvmpipe fills the pixels on its own threads after the flush, so
//   the swap waits for whatever of that the sleep did not cover, then copies
//   the picture to the X server.
// - `late_med` / `late_p90` (ms): how long after its target the limiter let a
//   frame that slept go on to its swap (the sleep's own precision).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "app/event_handler_impl.h"
#include "app/game.h"
#include "lib/lib.h"
#include "support/silent_game.h"

namespace tk {
namespace {

double percentile(std::vector<double> values, double p) {
  if (values.empty()) return 0.0;
  size_t i = static_cast<size_t>(p * static_cast<double>(values.size() - 1) + 0.5);
  std::nth_element(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(i), values.end());
  return values[i];
}

double section(const Profiler& profiler, const char* name) {
  auto it = profiler.totals.find(name);
  return it == profiler.totals.end() ? 0.0 : it->second;
}

double load_average() {
  std::ifstream in("/proc/loadavg");
  double load = 0.0;
  in >> load;
  return load;
}

// The intervals of a loop that only sleeps to each target of the schedule.
std::vector<double> bare_intervals(std::chrono::steady_clock::duration interval, std::chrono::seconds how_long) {
  using Clock = std::chrono::steady_clock;
  std::vector<double> out;
  const Clock::time_point end = Clock::now() + how_long;
  Clock::time_point last = Clock::now();
  Clock::time_point target = last;
  while (last < end) {
    target += interval;
    std::this_thread::sleep_until(target);
    const Clock::time_point now = Clock::now();
    out.push_back(std::chrono::duration<double>(now - last).count());
    last = now;
  }
  return out;
}

void BM_PacedFrames(benchmark::State& state) {
  const char* display = std::getenv("DISPLAY");
  if (display == nullptr || *display == '\0') {
    state.SkipWithError("needs a display");
    return;
  }
  const int32_t cap = static_cast<int32_t>(state.range(0));
  bench::SilentGame game("pacing");
  game->menu_stack = {MenuState::Game};
  game->settings.fullscreen = false;
  game->settings.vsync = false;
  game->settings.fps_cap = cap;
  (void)game->window->set_swap_interval(0);

  std::vector<double> intervals, work, draw, sleep, swap, late, bare;
  const event_handler_impl::Duration cap_interval = event_handler_impl::frame_interval(false, cap);
  for (auto _ : state) {
    lib::Instant settled = lib::now() + std::chrono::milliseconds(500);
    while (lib::now() < settled) game->frame();
    double swap_before = section(game->profiler, "Swap Buffers");
    lib::Instant end = lib::now() + std::chrono::seconds(3);
    while (lib::now() < end) {
      double draw_before = section(game->profiler, "RC Draw");
      double sleep_before = section(game->profiler, "Sleep");
      game->frame();
      double dt = event_handler_impl::seconds_f32(game->frame_dt);
      double slept = section(game->profiler, "Sleep") - sleep_before;
      intervals.push_back(dt);
      work.push_back(dt - slept);
      draw.push_back(section(game->profiler, "RC Draw") - draw_before);
      sleep.push_back(slept);
      // The last mark of a frame, "Swap Buffers", is taken as the limiter returns.
      // Only frames that reached the limiter before their target count.
      double after_target = std::chrono::duration<double>(game->profiler.start - game->frame_target).count();
      if (after_target < slept) late.push_back(after_target);
      // "Swap Buffers" closes at the next frame's first mark: this is the previous frame's.
      double swap_now = section(game->profiler, "Swap Buffers");
      swap.push_back(swap_now - swap_before);
      swap_before = swap_now;
    }
    if (cap > 0) bare = bare_intervals(cap_interval, std::chrono::seconds(3));
  }
  const double interval = cap > 0 ? event_handler_impl::seconds_f32(cap_interval) : 0.0;
  const double bare_median = percentile(bare, 0.5);
  double total = 0.0;
  for (double dt : intervals) total += dt;
  const double median = percentile(intervals, 0.5);
  auto ms = [](double seconds) { return seconds * 1e3; };
  state.counters["cap"] = cap;
  state.counters["load"] = load_average();
  state.counters["ratio"] = bare_median > 0.0 ? median / bare_median : 0.0;
  state.counters["bare_med"] = ms(bare_median);
  state.counters["cap_ms"] = ms(interval);
  state.counters["fps_med"] = 1.0 / median;
  state.counters["fps_avg"] = static_cast<double>(intervals.size()) / total;
  state.counters["work_med"] = ms(percentile(work, 0.5));
  state.counters["work_p90"] = ms(percentile(work, 0.9));
  state.counters["fit"] = interval > 0.0 ? static_cast<double>(std::count_if(work.begin(), work.end(),
                                                                             [&](double w) { return w < interval; })) /
                                               static_cast<double>(work.size())
                                         : 0.0;
  state.counters["draw_med"] = ms(percentile(draw, 0.5));
  state.counters["sleep_med"] = ms(percentile(sleep, 0.5));
  state.counters["late_med"] = ms(percentile(late, 0.5));
  state.counters["late_p90"] = ms(percentile(late, 0.9));
  state.counters["swap_med"] = ms(percentile(swap, 0.5));
  state.counters["frames"] = static_cast<double>(intervals.size());
}
BENCHMARK(BM_PacedFrames)->Arg(0)->Arg(60)->Arg(120)->Arg(144)->Arg(240)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
}  // namespace tk
