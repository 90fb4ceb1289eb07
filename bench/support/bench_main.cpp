// The main of every benchmark: Google Benchmark's own, with the game's log
// kept off standard output, so a run prints its table alone. The log opens
// here, in log/ under the folder the benchmark was started from (as the
// game's does in its run folder), whatever folder a benchmark later works in.
#include <benchmark/benchmark.h>

#include "util/log.h"

int main(int argc, char** argv) {
  tk::log::set_echo_to_stdout(false);
  TK_LOG_ALWAYS("benchmark {}", argc > 0 ? argv[0] : "");
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
