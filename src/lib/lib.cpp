#include "lib/lib.h"

#include <ctime>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include <cxxabi.h>
#include <execinfo.h>
#include <unistd.h>

#include "util/log.h"

namespace tk::lib {
namespace {

// Written once by store_start_instant before any other thread exists.
std::optional<std::chrono::steady_clock::time_point> start_instant;

// Exit status of a fatal error.
constexpr int fatal_exit_status = 101;

std::atomic<bool> failing{false};
// The report of this thread's fatal error while it is being written: a second
// failure on the same thread (the logger failing underneath it) prints both.
thread_local const std::string* report_in_progress = nullptr;

// Set by the owner of the save writer; read by whichever thread fails.
std::atomic<const FatalHook*> fatal_hook{nullptr};

// Set by headless tests; read on the main thread only.
const Instant* fake_clock = nullptr;

// "_ZN2tk3fooEv+0x12" inside a backtrace_symbols line becomes "tk::foo()+0x12".
std::string demangle_frame(const char* raw) {
  std::string line = raw;
  size_t open = line.find('(');
  size_t plus = line.find('+', open == std::string::npos ? 0 : open);
  if (open == std::string::npos || plus == std::string::npos || plus <= open + 1) return line;
  std::string mangled = line.substr(open + 1, plus - open - 1);
  int status = 0;
  std::unique_ptr<char, decltype(&std::free)> name(
      abi::__cxa_demangle(mangled.c_str(), nullptr, nullptr, &status), &std::free);
  if (status != 0 || !name) return line;
  return line.substr(0, open + 1) + name.get() + line.substr(plus);
}

std::string capture_backtrace() {
  void* frames[64];
  int n = ::backtrace(frames, 64);
  std::unique_ptr<char*, decltype(&std::free)> symbols(::backtrace_symbols(frames, n), &std::free);
  std::string text = "stack backtrace:";
  for (int i = 0; i < n; ++i) {
    text += fmt::format("\n  {:>2}: {}", i, symbols ? demangle_frame(symbols.get()[i]) : "?");
  }
  return text;
}

void write_stderr(const std::string& text) {
  size_t done = 0;
  while (done < text.size()) {
    ssize_t n = ::write(STDERR_FILENO, text.data() + done, text.size() - done);
    if (n <= 0) return;
    done += static_cast<size_t>(n);
  }
}

std::string current_exception_text() {
  std::exception_ptr current = std::current_exception();
  if (!current) return "Unknown panic";
  try {
    std::rethrow_exception(current);
  } catch (const std::exception& e) {
    return e.what();
  } catch (const std::string& s) {
    return s;
  } catch (const char* s) {
    return s;
  } catch (...) {
  }
  return "Unknown panic";
}

// An exception that escapes to std::terminate carries no throw site.
[[noreturn]] void terminate_handler() { fatal_error(current_exception_text(), "<unknown>", 0); }

}  // namespace

void store_start_instant() {
  if (!start_instant) start_instant = now();
}

Instant now() { return fake_clock ? *fake_clock : std::chrono::steady_clock::now(); }

void set_fake_clock(const Instant* fake) { fake_clock = fake; }

namespace {
const LocalTime* fake_local_time = nullptr;
}  // namespace

LocalTime local_now() {
  if (fake_local_time) return *fake_local_time;
  std::time_t t = std::time(nullptr);
  std::tm local{};
  localtime_r(&t, &local);
  return LocalTime{std::chrono::year_month_day{std::chrono::year{local.tm_year + 1900},
                                               std::chrono::month{static_cast<unsigned>(local.tm_mon + 1)},
                                               std::chrono::day{static_cast<unsigned>(local.tm_mday)}},
                   local.tm_hour * 3600 + local.tm_min * 60 + local.tm_sec};
}

void set_fake_local_time(const LocalTime* fake) { fake_local_time = fake; }

double seconds_since_start() {
  if (!start_instant) return 0.0;
  auto elapsed = now() - *start_instant;
  auto secs = std::chrono::duration_cast<std::chrono::seconds>(elapsed);
  auto nanos = std::chrono::duration_cast<std::chrono::nanoseconds>(elapsed - secs);
  return static_cast<double>(secs.count()) + static_cast<double>(nanos.count()) / 1e9;
}

namespace {

// `backtrace` is empty for a failure the message explains.
[[noreturn]] void fatal(std::string_view message, std::string_view file, int line, const std::string& backtrace) {
  const std::string head = fmt::format("PANIC: {} at {}:{}", message, file, line);
  std::string entry = backtrace.empty() ? head : head + "\n" + backtrace;
  if (report_in_progress || log::inside_logger()) {
    // The logger itself failed (while being created or written, possibly while
    // reporting an earlier failure of this thread), and this thread may hold
    // its lock: standard error is all that is left, and waiting would hang.
    std::string text = report_in_progress ? *report_in_progress + "\n" + entry : entry;
    write_stderr(text + fmt::format("\nfatal error at {}:{}: {}\n", file, line, message));
    std::_Exit(fatal_exit_status);
  }
  // A failure on a second thread waits for the first one to end the process.
  if (failing.exchange(true)) {
    for (;;) std::this_thread::sleep_for(std::chrono::seconds(1));
  }
  report_in_progress = &entry;
  log::write_report(head, backtrace, file, line);
  write_stderr(fmt::format("fatal error at {}:{}: {}\n", file, line, message));
  // The files saved before the failure still reach the disk.
  if (const FatalHook* hook = fatal_hook.load()) hook->run(hook->arg);
  std::_Exit(fatal_exit_status);
}

}  // namespace

// Captured here, so the backtrace starts in fatal_error.
void fatal_error(std::string_view message, std::string_view file, int line) {
  fatal(message, file, line, capture_backtrace());
}

void fatal_explained(std::string_view message, std::string_view file, int line) { fatal(message, file, line, {}); }

void fatal_current_exception(std::string_view file, int line) {
  fatal_error(current_exception_text(), file, line);
}

void set_fatal_hook(const FatalHook* hook) { fatal_hook.store(hook); }

void clear_fatal_hook(const FatalHook* hook) {
  const FatalHook* expected = hook;
  fatal_hook.compare_exchange_strong(expected, nullptr);
}

void install_fatal_error_handler() { std::set_terminate(terminate_handler); }

}  // namespace tk::lib
