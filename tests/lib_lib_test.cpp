// The fatal-error path and the start clock.
#include "lib/lib.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <thread>

#include <gtest/gtest.h>
#include <unistd.h>

#include "support/temp_dir.h"

namespace tk {
namespace {

// The log echoes each line to standard output; death tests see standard
// error, so the child sends both there.
void log_to_stderr() { ::dup2(STDERR_FILENO, STDOUT_FILENO); }

TEST(LibDeathTest, FatalErrorLogsMessageLocationAndBacktrace) {
  EXPECT_EXIT(
      {
        log_to_stderr();
        TK_FATAL("the shed fell over on day {}", 3);
      },
      testing::ExitedWithCode(101),
      "\\] PANIC: the shed fell over on day 3 at tests/lib_lib_test\\.cpp:[0-9]+\n"
      "stack backtrace:\n +0: .*tk::lib::fatal_error");
}

// A failure the game explains (no display, a folder it cannot make) is its
// message alone: the log line, then the one line on standard error, and no
// backtrace between them.
TEST(LibDeathTest, AnExplainedFatalErrorIsItsMessageWithoutABacktrace) {
  EXPECT_EXIT(
      {
        log_to_stderr();
        TK_FATAL_EXPLAINED("no display to show the window on: set {}", "DISPLAY");
      },
      testing::ExitedWithCode(101),
      "\\] PANIC: no display to show the window on: set DISPLAY at tests/lib_lib_test\\.cpp:[0-9]+\n"
      "fatal error at tests/lib_lib_test\\.cpp:[0-9]+: no display to show the window on: set DISPLAY\n$");
}

void throw_text() { throw std::runtime_error("tent burst"); }
void throw_number() { throw 42; }
// An exception leaving a noexcept function goes straight to std::terminate.
void call_noexcept(void (*f)()) noexcept { f(); }

TEST(LibDeathTest, UncaughtExceptionsOnAnyThreadTakeTheFatalPath) {
  EXPECT_EXIT(
      {
        log_to_stderr();
        lib::install_fatal_error_handler();
        call_noexcept(throw_text);
      },
      testing::ExitedWithCode(101), "PANIC: tent burst at .*\nstack backtrace:\n");
  EXPECT_EXIT(
      {
        log_to_stderr();
        lib::install_fatal_error_handler();
        call_noexcept(throw_number);
      },
      testing::ExitedWithCode(101), "PANIC: Unknown panic at .*\nstack backtrace:\n");
  EXPECT_EXIT(
      {
        log_to_stderr();
        lib::install_fatal_error_handler();
        std::thread worker(throw_text);
        worker.join();
      },
      testing::ExitedWithCode(101), "PANIC: tent burst at ");
}

TEST(LibDeathTest, ALoggerThatCannotOpenStillReportsTheFirstFailure) {
  // The first log call of the process comes from the fatal path itself, and
  // the log folder cannot be made: the report reaches standard error whole.
  EXPECT_EXIT(
      {
        std::filesystem::create_directories("logger_cannot_open");
        std::filesystem::current_path("logger_cannot_open");
        test::write_file("log", "a file where the folder should be");
        TK_FATAL("first failure");
      },
      testing::ExitedWithCode(101),
      "\\] PANIC: first failure at tests/lib_lib_test\\.cpp:[0-9]+\nstack backtrace:\n.*fatal error at "
      "tests/lib_lib_test\\.cpp:[0-9]+: first failure\n$");
}

TEST(LibDeathTest, SecondsSinceStartIsZeroUntilTheStartIsStored) {
  // In a fresh process, since the start instant is process-wide.
  EXPECT_EXIT(
      {
        bool zero_before = lib::seconds_since_start() == 0.0;
        lib::store_start_instant();
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        double t = lib::seconds_since_start();
        std::_Exit(zero_before && t >= 0.02 && t < 10.0 ? 0 : 1);
      },
      testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace tk
