// The program's entry and its fatal-error path.
#pragma once

#include <chrono>
#include <cstdint>
#include <string_view>

#include <fmt/format.h>

namespace tk::lib {

inline constexpr std::string_view game_version = "1.3.2";

// The whole program: log the version line, install the fatal-error handler,
// store the start instant, build the platform and run its event loop.
// Returns the process exit status.
int run();

// Seconds since the start instant as whole seconds plus nanoseconds; 0.0 until
// run() has stored the start instant.
double seconds_since_start();

// Stores the start instant now (run() does this; headless tests may too).
void store_start_instant();

// A point on the monotonic clock that frames, fades and timers read.
using Instant = std::chrono::steady_clock::time_point;

// The monotonic clock now; the fake instant while one is set.
Instant now();

// Headless tests drive time by hand: while `fake` is not null, now() and
// seconds_since_start() read *fake instead of the system clock. Main thread only.
void set_fake_clock(const Instant* fake);

// The local calendar date and the time of day, as the daily runs and their
// countdown read them.
struct LocalTime {
  std::chrono::year_month_day date{};
  int32_t seconds_of_day = 0;  // 0..86399
};

// The local clock now; the fake one while one is set.
LocalTime local_now();

// Tests fake the local date and time of day: while `fake` is not null,
// local_now() reads *fake. Main thread only.
void set_fake_local_time(const LocalTime* fake);

// Work the fatal path does before the process ends, after the report is
// logged: the save writer finishing the files it was handed. One hook at a
// time; its owner keeps the record alive while it is set and removes it with
// clear_fatal_hook before going away. Not run when the logger itself failed.
struct FatalHook {
  void (*run)(void* arg);
  void* arg;
};
void set_fatal_hook(const FatalHook* hook);
// Removes the hook only if it is still this one.
void clear_fatal_hook(const FatalHook* hook);

// Logs "PANIC: <message> at <file>:<line>" with a backtrace on the next lines,
// reports the failure on standard error and ends the process with a non-zero
// status. Safe to call from any thread, also from inside the logger.
[[noreturn]] void fatal_error(std::string_view message, std::string_view file, int line);

// fatal_error for a failure the game names and explains, such as no display
// to show the window on or a folder it cannot make: the message says what is
// wrong and what to do, so it is logged and reported without a backtrace,
// which would only bury it.
[[noreturn]] void fatal_explained(std::string_view message, std::string_view file, int line);

// fatal_error with the text of the exception being handled (inside a catch
// block), or "Unknown panic" when it carries no text.
[[noreturn]] void fatal_current_exception(std::string_view file, int line);

// Makes uncaught exceptions on any thread end in fatal_error ("Unknown panic"
// when the exception carries no text). The handler is process-wide, so it
// covers every thread, started before or after.
void install_fatal_error_handler();

}  // namespace tk::lib

// A fatal error for impossible states and the start-up failures the game names.
#define TK_FATAL(...) ::tk::lib::fatal_error(::fmt::format(__VA_ARGS__), __FILE__, __LINE__)

// A fatal error whose message is the whole story: no backtrace.
#define TK_FATAL_EXPLAINED(...) ::tk::lib::fatal_explained(::fmt::format(__VA_ARGS__), __FILE__, __LINE__)

// An assertion with a message; checked in every build.
#define TK_ASSERT(cond, ...)                     \
  do {                                           \
    if (!(cond)) [[unlikely]] TK_FATAL(__VA_ARGS__); \
  } while (0)
