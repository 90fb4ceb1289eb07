// The game's fatal-error path ends the process with _Exit, which libFuzzer
// does not see as a crash: the input would be lost. The fuzz targets link
// with _Exit wrapped, so a failed check or a fatal error aborts instead and
// writes its input like any other crash. libFuzzer itself ends with _Exit too
// (an interrupt, a timeout, running out of memory): those keep their own
// status, or Ctrl+C would leave a crash file that is none.
#include <cstdlib>

extern "C" [[noreturn]] void __real__Exit(int status);

namespace {
// The status of the game's fatal-error path (lib/lib.cpp).
constexpr int game_fatal_status = 101;
}  // namespace

extern "C" [[noreturn]] void __wrap__Exit(int status) {
  if (status == game_fatal_status) std::abort();
  __real__Exit(status);
}
