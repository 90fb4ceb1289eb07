// The frame limiter against the real clock: the whole game in a real window
// (needs a display; the test command's Xvfb will do) on an idle map with vsync
// off, run for three seconds at each cap. The counters are the debug
// overlay's figures over its last 100 frames: `fps_med` and `fps_avg` should
// sit at the cap whenever a frame's work and swap fit in the interval.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <string>

#include "app/event_handler_impl.h"
#include "app/game.h"
#include "support/bench_folder.h"
#include "lib/lib.h"

namespace tk {
namespace {


void BM_PacedFrames(benchmark::State& state) {
  const char* display = std::getenv("DISPLAY");
  if (display == nullptr || *display == '\0') {
    state.SkipWithError("needs a display");
    return;
  }
  const int32_t cap = static_cast<int32_t>(state.range(0));
  bench::BenchFolder folder("pacing");
  lib::store_start_instant();
  GameConfig config;
  config.path_worker = WorkerMode::Synchronous;
  config.make_sound = [] { return SoundContext::create(std::unique_ptr<fmod::AudioOutput>()); };  // silent
  std::unique_ptr<Game> game = Game::create(config);
  game->menu_stack = {MenuState::Game};
  game->settings.fullscreen = false;
  game->settings.vsync = false;
  game->settings.fps_cap = cap;
  (void)game->window->set_swap_interval(0);

  int64_t frames = 0;
  for (auto _ : state) {
    lib::Instant end = lib::now() + std::chrono::seconds(3);
    while (lib::now() < end) {
      game->frame();
      ++frames;
    }
  }
  auto rate = [](float seconds) { return std::round(1.0f / seconds); };
  state.counters["cap"] = cap;
  state.counters["fps_med"] = rate(game->frame_times.percentile(0.5f));
  state.counters["fps_avg"] = rate(game->frame_times.average());
  state.counters["fps_min"] = rate(game->frame_times.max());
  state.counters["frames"] = static_cast<double>(frames);
  // The share of the time the limiter slept: above 0, the frames' work fit in
  // their interval, and the rates should sit at the cap.
  state.counters["sleep_share"] = game->profiler.share("Sleep");
  game.reset();
}
BENCHMARK(BM_PacedFrames)->Arg(60)->Arg(120)->Arg(240)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
}  // namespace tk
