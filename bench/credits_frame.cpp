// One whole headless frame of the credits screen with a credits file at the
// 1 MiB cap against the same frame with the shipped credits, the two taking
// turns in one run at the same camera positions. The roll's places are worked
// out when read, a row is fitted to the view when first drawn and a frame
// draws only the rows in view, so "ratio" stays near 1 whatever the file
// holds: 1 MiB of short lines, or one line of 1 MiB.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "app/game.h"
#include "support/bench_folder.h"
#include "support/silent_game.h"
#include "ui/credits.h"
#include "util/atomic_file.h"

namespace tk {
namespace {

std::string file_at_the_cap(bool one_line) {
  if (one_line) return std::string(credits::max_file_bytes, 'x');
  std::string text;
  while (text.size() < credits::max_file_bytes) text += "Someone\n";
  text.resize(credits::max_file_bytes);
  return text;
}

double now_seconds() { return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count(); }

void BM_CreditsFrameAtTheCap(benchmark::State& state) {
  lib::Instant clock = std::chrono::steady_clock::now();
  lib::set_fake_clock(&clock);
  {
    GameConfig config;
    config.headless = true;
    config.fake_clock = &clock;
    bench::SilentGame game("credits_frame", config);
    game->menu_stack = {MenuState::MainMenu, MenuState::Credits};
    if (auto error = atomic_file::write("big.md", file_at_the_cap(state.range(0) == 1))) {
      state.SkipWithError(error->c_str());
      return;
    }
    CreditsRoll shipped = credits::lay_out(credits::load_credits(std::filesystem::path(TK_RUN_DIR) / "credits.md"));
    CreditsRoll big = credits::lay_out(credits::load_credits("big.md"));
    double shipped_seconds = 0;
    double big_seconds = 0;
    float camera_y = 0;
    for (auto _ : state) {
      // Through the whole of the shipped roll, where its lines are in view.
      camera_y = camera_y >= 1200.0f ? 0.0f : camera_y + 7.0f;
      std::swap(game->credits, shipped);
      game->camera.y = camera_y;
      const double t0 = now_seconds();
      game->frame();
      const double t1 = now_seconds();
      std::swap(game->credits, shipped);
      std::swap(game->credits, big);
      game->camera.y = camera_y;
      game->frame();
      const double t2 = now_seconds();
      std::swap(game->credits, big);
      shipped_seconds += t1 - t0;
      big_seconds += t2 - t1;
      state.SetIterationTime(t2 - t1);
    }
    const double iterations = double(state.iterations());
    state.counters["shipped_us"] = shipped_seconds / iterations * 1e6;
    state.counters["cap_us"] = big_seconds / iterations * 1e6;
    state.counters["ratio"] = big_seconds / shipped_seconds;
  }
  lib::set_fake_clock(nullptr);
}
BENCHMARK(BM_CreditsFrameAtTheCap)
    ->ArgName("one_line")
    ->Arg(0)
    ->Arg(1)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

// What the start does with the credits: read the file and sum the lines'
// places, for a file at the cap of short lines against the shipped file.
void BM_CreditsReadAtTheCap(benchmark::State& state) {
  bench::BenchFolder folder("credits_read");
  if (auto error = atomic_file::write("big.md", file_at_the_cap(false))) {
    state.SkipWithError(error->c_str());
    return;
  }
  const std::filesystem::path shipped = std::filesystem::path(TK_RUN_DIR) / "credits.md";
  double shipped_seconds = 0;
  double big_seconds = 0;
  for (auto _ : state) {
    const double t0 = now_seconds();
    benchmark::DoNotOptimize(credits::lay_out(credits::load_credits(shipped)).rows.size());
    const double t1 = now_seconds();
    benchmark::DoNotOptimize(credits::lay_out(credits::load_credits("big.md")).rows.size());
    const double t2 = now_seconds();
    shipped_seconds += t1 - t0;
    big_seconds += t2 - t1;
    state.SetIterationTime(t2 - t1);
  }
  const double iterations = double(state.iterations());
  state.counters["shipped_ms"] = shipped_seconds / iterations * 1e3;
  state.counters["cap_ms"] = big_seconds / iterations * 1e3;
}
BENCHMARK(BM_CreditsReadAtTheCap)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tk
