// One whole headless frame of the language menu with 10,008 installed
// languages (417 full pages) against the same frame with 48 (two pages), the
// two taking turns in one run, so both draw a page of 24 rows and the stepper.
// The menu shows a page of the list at a time and builds only that page's
// rows, so "ratio" stays near 1 however many folders ./locale holds. The
// selection stands on the last page (the page furthest into the list) or on
// the first.
#include <benchmark/benchmark.h>

#include <chrono>
#include <map>
#include <string>

#include <fmt/format.h>

#include "app/game.h"
#include "support/silent_game.h"

namespace tk {
namespace {

std::map<std::string, std::string> languages(size_t n) {
  std::map<std::string, std::string> installed;
  for (size_t i = 0; i < n; ++i) installed.emplace(fmt::format("l{:05}", i), fmt::format("Language {}", i));
  return installed;
}

double now_seconds() { return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count(); }

void BM_LanguageMenuFrame(benchmark::State& state) {
  const bool last_page = state.range(0) == 1;
  lib::Instant clock = std::chrono::steady_clock::now();
  lib::set_fake_clock(&clock);
  {
    GameConfig config;
    config.headless = true;
    config.fake_clock = &clock;
    bench::SilentGame game("language_menu", config);
    game->menu_stack = {MenuState::MainMenu, MenuState::Options, MenuState::Locale};
    std::map<std::string, std::string> few = languages(48);
    std::map<std::string, std::string> many = languages(10'008);
    double few_seconds = 0;
    double many_seconds = 0;
    for (auto _ : state) {
      std::swap(game->installed_locales, few);
      game->menu_selection = last_page ? 47 : 0;
      const double t0 = now_seconds();
      game->frame();
      const double t1 = now_seconds();
      std::swap(game->installed_locales, few);
      std::swap(game->installed_locales, many);
      game->menu_selection = last_page ? 10'007 : 0;
      game->frame();
      const double t2 = now_seconds();
      std::swap(game->installed_locales, many);
      few_seconds += t1 - t0;
      many_seconds += t2 - t1;
      state.SetIterationTime(t2 - t1);
    }
    const double iterations = double(state.iterations());
    state.counters["two_pages_us"] = few_seconds / iterations * 1e6;
    state.counters["many_pages_us"] = many_seconds / iterations * 1e6;
    state.counters["ratio"] = many_seconds / few_seconds;
  }
  lib::set_fake_clock(nullptr);
}
BENCHMARK(BM_LanguageMenuFrame)
    ->ArgName("last_page")
    ->Arg(0)
    ->Arg(1)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace tk
