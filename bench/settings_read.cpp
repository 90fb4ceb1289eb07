// The start's read of settings.json and controls.json when each holds 100,000
// members the game does not know (a hand-edited file is kept and read at every
// start): the strict reader against nlohmann's own parser of the same bytes
// into its plain, name-sorted objects, taking turns. "ratio_vs_plain" stays
// near 1 while the read takes time n log n in the file's size; an ordered
// object that searched its names on every insert made it 13 and 15.5 seconds.
// "shipped_ms" is the same read of the files a first start writes.
#include <benchmark/benchmark.h>

#include <chrono>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "state/keybinds.h"
#include "state/settings.h"
#include "support/bench_folder.h"
#include "support/many_keys.h"
#include "util/atomic_file.h"

namespace tk {
namespace {

double now_seconds() { return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count(); }

// What the start does with the two files: read, parse, check. The error of
// the first that failed.
std::optional<std::string> strict_read() {
  const Result<Settings> settings = Settings::load();
  if (!settings) return settings.error();
  const Result<Keybinds> controls = Keybinds::load();
  if (!controls) return controls.error();
  return std::nullopt;
}

// The same bytes read and parsed into nlohmann's plain objects.
std::optional<std::string> plain_read() {
  for (const char* name : {settings::file_name, "controls.json"}) {
    const Result<std::vector<uint8_t>> bytes = atomic_file::read(name);
    if (!bytes) return bytes.error();
    benchmark::DoNotOptimize(nlohmann::json::parse(bytes.value()).size());
  }
  return std::nullopt;
}

void BM_ReadSettingsAndControlsOfManyKeys(benchmark::State& state) {
  bench::BenchFolder folder("settings_read");
  for (const auto& [name, keys] : {std::pair{"shipped", 0}, std::pair{"many", 100'000}}) {
    if (std::optional<std::string> error = bench::write_settings_and_controls(name, keys)) {
      state.SkipWithError(error->c_str());
      return;
    }
  }
  double many = 0, plain = 0, shipped = 0;
  std::optional<std::string> error;
  for (auto _ : state) {
    std::filesystem::current_path(folder.dir / "many");
    const double t0 = now_seconds();
    std::optional<std::string> many_error = strict_read();
    const double t1 = now_seconds();
    std::optional<std::string> plain_error = plain_read();
    const double t2 = now_seconds();
    std::filesystem::current_path(folder.dir / "shipped");
    std::optional<std::string> shipped_error = strict_read();
    const double t3 = now_seconds();
    for (std::optional<std::string>* e : {&many_error, &plain_error, &shipped_error}) {
      if (*e && !error) error = std::move(*e);
    }
    many += t1 - t0;
    plain += t2 - t1;
    shipped += t3 - t2;
    state.SetIterationTime(t1 - t0);
  }
  std::filesystem::current_path(folder.dir);
  if (error) {
    state.SkipWithError(error->c_str());
    return;
  }
  const double iterations = double(state.iterations());
  state.counters["many_ms"] = many / iterations * 1e3;
  state.counters["plain_ms"] = plain / iterations * 1e3;
  state.counters["shipped_ms"] = shipped / iterations * 1e3;
  state.counters["ratio_vs_plain"] = many / plain;
}
BENCHMARK(BM_ReadSettingsAndControlsOfManyKeys)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace
}  // namespace tk
