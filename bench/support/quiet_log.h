// Fails a benchmark whose run writes to the log. The benchmarks that hold one
// log nothing when all goes well (a line means a snapshot that did not decode,
// a save that could not be written …), and a benchmark that went down an
// error path has timed the wrong thing.
//
//   void BM_Something(benchmark::State& state) {
//     bench::QuietLog quiet(state);
//     for (auto _ : state) { ... }
//   }
#pragma once

#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "util/log.h"

namespace tk::bench {

class QuietLog {
 public:
  explicit QuietLog(benchmark::State& state) : state_(state) {}
  ~QuietLog() {
    const std::vector<std::string> lines = capture_.messages();
    if (!lines.empty()) {
      const std::string error = "logged " + std::to_string(lines.size()) + " lines, the first: " + lines.front();
      state_.SkipWithError(error.c_str());
    }
  }
  QuietLog(const QuietLog&) = delete;
  QuietLog& operator=(const QuietLog&) = delete;

 private:
  benchmark::State& state_;
  log::LogCapture capture_;
};

}  // namespace tk::bench
