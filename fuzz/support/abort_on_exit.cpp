// The game's fatal-error path ends the process with _Exit, which libFuzzer
// does not see as a crash: the input would be lost. The fuzz targets link
// with _Exit wrapped to abort instead, so a failed check or a fatal error
// writes its input like any other crash.
#include <cstdlib>

extern "C" [[noreturn]] void __wrap__Exit(int) { std::abort(); }
