// Text lookup: every text drawn in every frame goes through locale::text, so
// a lookup must stay one hash probe plus the joined key and the copy.
// Loading: a text that comes back to itself through a large text must cost
// about what resolving that text once costs, a chain of references about what
// reading it costs (each text is resolved once), and a file whose texts would
// resolve past the language's budget must be found out for about what reading
// it costs.
#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include <chrono>
#include <optional>
#include <string>

#include "support/bench_folder.h"
#include "util/atomic_file.h"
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

// A translation of 100 texts that each refer to a 60 KB text: once when
// `cycling` is false, and then to themselves when it is set.
std::optional<std::string> write_texts(const std::string& folder, bool cycling) {
  std::string json = R"js({"Big": {"x": ")js" + std::string(60 * 1024, 'b') + R"js("})js";
  for (int i = 0; i < 100; ++i) {
    json += fmt::format(R"js(, "T{0}": {{"x": "|(Big_x){1}"}})js", i, cycling ? fmt::format("|(T{}_x)", i) : "");
  }
  json += "}";
  std::filesystem::create_directories(folder);
  return tk::atomic_file::write(folder + "/texts.json", std::string_view(json));
}

double now_seconds() { return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count(); }

// A text that comes back to itself through a large text is given up when it
// comes round, so it costs about what resolving the large text once costs: the
// load of the cycling texts against the same texts without the cycle. The two
// take turns every iteration; "ratio_vs_once" stays near 1 while a cycle ends
// when it comes round, and grows with the size of the large text times the
// substitutions a cycle may make otherwise.
void BM_LoadCyclesThroughALargeText(benchmark::State& state) {
  tk::bench::BenchFolder folder("locale_cycles");
  for (auto error : {write_texts("cycling", true), write_texts("once", false)}) {
    if (error) {
      state.SkipWithError(error->c_str());
      return;
    }
  }
  double cycling_seconds = 0;
  double once_seconds = 0;
  for (auto _ : state) {
    double t0 = now_seconds();
    tk::Locale cycling = tk::Locale::load("cycling");
    double t1 = now_seconds();
    tk::Locale once = tk::Locale::load("once");
    double t2 = now_seconds();
    benchmark::DoNotOptimize(cycling.texts.size());
    benchmark::DoNotOptimize(once.texts.size());
    cycling_seconds += t1 - t0;
    once_seconds += t2 - t1;
    state.SetIterationTime(t1 - t0);
  }
  const double iterations = double(state.iterations());
  state.counters["cycling_ms"] = cycling_seconds / iterations * 1e3;
  state.counters["once_ms"] = once_seconds / iterations * 1e3;
  state.counters["ratio_vs_once"] = cycling_seconds / once_seconds;
}
BENCHMARK(BM_LoadCyclesThroughALargeText)->UseManualTime()->Unit(benchmark::kMillisecond);

// A 4 MB file of 141,512 short texts that each bring in a 60,000-byte text
// (8 GB resolved, past the 64 MiB budget) against the same file with the
// references written as plain text of the same length. The file over budget
// is left out from the sizes of its texts, none of them built; "ratio" is its
// load's time over the plain file's.
std::optional<std::string> write_many_references(const std::string& folder, bool referring) {
  std::string json = R"js({"Big": {"x": ")js" + std::string(60'000, 'b') + R"js("})js";
  for (int i = 0; i < 141'512; ++i) {
    json += fmt::format(R"js(, "T{0}": {{"x": "{1}"}})js", i, referring ? "|(Big_x)" : "(Big_x)|");
  }
  json += "}";
  std::filesystem::create_directories(folder);
  return tk::atomic_file::write(folder + "/texts.json", std::string_view(json));
}

// Loads the folder "referring" and the folder "plain" that `write` makes, in
// turns, and reports each load's time and their ratio.
using WriteTexts = std::optional<std::string> (*)(const std::string& folder, bool referring);

void time_loads(benchmark::State& state, const char* tag, WriteTexts write) {
  tk::bench::BenchFolder folder(tag);
  for (auto error : {write("referring", true), write("plain", false)}) {
    if (error) {
      state.SkipWithError(error->c_str());
      return;
    }
  }
  double referring_seconds = 0;
  double plain_seconds = 0;
  size_t texts = 0;
  // One load of each first, so neither pays alone for the heap growing to
  // what a load of this size takes.
  benchmark::DoNotOptimize(tk::Locale::load("referring").texts.size());
  benchmark::DoNotOptimize(tk::Locale::load("plain").texts.size());
  for (auto _ : state) {
    double t0 = now_seconds();
    tk::Locale referring = tk::Locale::load("referring");
    double t1 = now_seconds();
    tk::Locale plain = tk::Locale::load("plain");
    double t2 = now_seconds();
    texts = referring.texts.size();
    benchmark::DoNotOptimize(plain.texts.size());
    referring_seconds += t1 - t0;
    plain_seconds += t2 - t1;
    state.SetIterationTime(t1 - t0);
  }
  const double iterations = double(state.iterations());
  state.counters["referring_ms"] = referring_seconds / iterations * 1e3;
  state.counters["plain_ms"] = plain_seconds / iterations * 1e3;
  state.counters["ratio"] = referring_seconds / plain_seconds;
  state.counters["texts_loaded"] = double(texts);
}

void BM_LoadPastTheBudget(benchmark::State& state) { time_loads(state, "locale_budget", write_many_references); }
BENCHMARK(BM_LoadPastTheBudget)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

// Forty files of about 93 KB, each a 60,000-byte text and 1,100 short texts
// that bring it in: each resolves to 66 MB, inside the language's budget, and
// together they pass it. One pass weighs them in order from their texts'
// sizes, keeps the first (its 66 MB built) and leaves out the other 39 without
// building them; "ratio" is the load's time over the same files with the
// references written as plain text of the same length.
std::optional<std::string> write_many_files(const std::string& folder, bool referring) {
  std::filesystem::create_directories(folder);
  for (int k = 0; k < 40; ++k) {
    std::string json = fmt::format(R"js({{"Big{}": {{"x": "{}"}})js", k, std::string(60'000, 'b'));
    for (int i = 0; i < 1100; ++i) {
      json += fmt::format(R"js(, "T{0}_{1}": {{"x": "{2}"}})js", k, i,
                          referring ? fmt::format("|(Big{}_x)", k) : fmt::format("(Big{}_x)|", k));
    }
    json += "}";
    if (auto error = tk::atomic_file::write(fmt::format("{}/f{:02}.json", folder, k), std::string_view(json))) {
      return error;
    }
  }
  return std::nullopt;
}

void BM_LoadManyFilesPastTheBudget(benchmark::State& state) {
  time_loads(state, "locale_many_files", write_many_files);
}
BENCHMARK(BM_LoadManyFilesPastTheBudget)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

// A 4 MB file of 125,000 texts, each referring to the next: the last thousand
// resolve to the end of the chain, every other one needs more than the 1,000
// substitutions a text may make and is kept as written. Each text is resolved
// once and taken whole into the one before it, so the load costs about what
// reading the file costs; "ratio" is its time over the same file with the
// references written as plain text of the same length.
std::optional<std::string> write_chain(const std::string& folder, bool referring) {
  std::string json = "{";
  for (int i = 0; i < 125'000; ++i) {
    json += fmt::format(R"js({}"T{}": {{"x": "{}"}})js", i ? ", " : "", i,
                        referring ? fmt::format("|(T{}_x)", i + 1) : fmt::format("(T{}_x)|", i + 1));
  }
  json += "}";
  std::filesystem::create_directories(folder);
  return tk::atomic_file::write(folder + "/texts.json", std::string_view(json));
}

void BM_LoadReferenceChain(benchmark::State& state) { time_loads(state, "locale_chain", write_chain); }
BENCHMARK(BM_LoadReferenceChain)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
