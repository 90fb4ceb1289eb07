// Text lookup: every text drawn in every frame goes through locale::text, so
// a lookup must stay one hash probe plus the joined key and the copy.
#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include "util/locale.h"

namespace {

// About the size of a full translation.
tk::Locale make_locale() {
  tk::Locale l;
  for (int i = 0; i < 3000; ++i) {
    l.texts.emplace(fmt::format("UI_Entry_{}_tooltip", i), fmt::format("A tooltip text of middling length, {}", i));
  }
  return l;
}

void BM_TextFound(benchmark::State& state) {
  tk::Locale l = make_locale();
  for (auto _ : state) benchmark::DoNotOptimize(tk::locale::text(l, "UI_Entry_1234", "tooltip"));
}
BENCHMARK(BM_TextFound);

void BM_TextMissing(benchmark::State& state) {
  tk::Locale l = make_locale();
  for (auto _ : state) benchmark::DoNotOptimize(tk::locale::text(l, "UI_Entry_1234", "heading"));
}
BENCHMARK(BM_TextMissing);

}  // namespace
