#include "util/log.h"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <map>
#include <mutex>
#include <utility>

#include <unistd.h>

#include "lib/lib.h"

namespace tk::log {
namespace {

// One call site's window of limited lines.
struct LimitedSite {
  double window_start = -1.0;
  int written = 0;        // entries written in the window
  uint64_t left_out = 0;  // entries dropped since the last one written
};

struct Logger {
  std::mutex lock;
  // By the call site's file text (a literal, so its address is stable) and line.
  std::map<std::pair<const char*, int>, LimitedSite> limited;
  std::FILE* file = nullptr;
  std::chrono::steady_clock::time_point start;
  // Set when a thread failed while inside the logger; later calls are fatal.
  std::atomic<bool> poisoned{false};
  LogCapture* capture = nullptr;
};

Logger& logger() {
  static Logger instance;
  return instance;
}

std::once_flag init_once;
thread_local int depth = 0;

struct InsideLogger {
  InsideLogger() { ++depth; }
  ~InsideLogger() { --depth; }
};

// Writes everything or gives up quietly: a closed or broken stdout must not
// stop the game (SIGPIPE is ignored, EPIPE is ignored here).
void write_stdout(const std::string& text) {
  const char* data = text.data();
  size_t left = text.size();
  while (left > 0) {
    ssize_t n = ::write(STDOUT_FILENO, data, left);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    data += n;
    left -= static_cast<size_t>(n);
  }
}

}  // namespace

bool inside_logger() { return depth > 0; }

std::string timestamp_text() {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y-%m-%dT%H-%M-%S", &local);
  return buf;
}

void init_logger() {
  InsideLogger inside;
  Logger& l = logger();
  // A closed pipe on stdout would otherwise end the process on the next echo.
  std::signal(SIGPIPE, SIG_IGN);
  std::error_code ec;
  std::filesystem::create_directories("log", ec);
  if (ec || !std::filesystem::is_directory("log")) {
    l.poisoned = true;
    TK_FATAL("Failed to create log directory: {}",
             ec ? ec.message() : std::string("\"log\" is not a directory"));
  }
  std::string name = "log/game_" + timestamp_text() + ".log";
  l.file = std::fopen(name.c_str(), "a");
  if (!l.file) {
    l.poisoned = true;
    TK_FATAL("Failed to open log file {}: {}", name, std::strerror(errno));
  }
  l.start = std::chrono::steady_clock::now();
}

namespace {

double seconds_since_open(const Logger& l) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - l.start).count();
}

// Writes one entry to the file and stdout; the caller holds the lock.
void write_locked(Logger& l, double t, std::string_view message, std::string_view file, int line) {
  std::string text = fmt::format("[{:.3f}] [{}:{}] {}\n", t, file, line, message);
  if (std::fwrite(text.data(), 1, text.size(), l.file) != text.size() || std::fflush(l.file) != 0) {
    l.poisoned = true;
    TK_FATAL("Failed to write to the log file: {}", std::strerror(errno));
  }
  write_stdout(text);
}

// The logger, opened on first use; fatal once an earlier write failed.
Logger& ready_logger() {
  std::call_once(init_once, init_logger);
  Logger& l = logger();
  if (l.poisoned) TK_FATAL("the logger failed earlier");
  return l;
}

}  // namespace

void write_line(std::string_view message, std::string_view file, int line) {
  Logger& l = ready_logger();
  InsideLogger inside;
  std::lock_guard guard(l.lock);
  write_locked(l, seconds_since_open(l), message, file, line);
  if (l.capture) l.capture->messages_.emplace_back(message);
}

void write_line_limited(std::string_view message, std::string_view file, int line) {
  Logger& l = ready_logger();
  InsideLogger inside;
  std::lock_guard guard(l.lock);
  const double t = seconds_since_open(l);
  LimitedSite& site = l.limited[{file.data(), line}];
  if (site.window_start < 0.0 || t - site.window_start >= 1.0) {
    site.window_start = t;
    site.written = 0;
  }
  if (site.written >= kLimitedLinesPerSecond) {
    ++site.left_out;
    return;
  }
  ++site.written;
  std::string text(message);
  if (site.left_out > 0) {
    text += fmt::format(" ({} more like this left out)", site.left_out);
    site.left_out = 0;
  }
  write_locked(l, t, text, file, line);
  if (l.capture) l.capture->messages_.push_back(std::move(text));
}

LogCapture::LogCapture() {
  std::call_once(init_once, init_logger);
  std::lock_guard guard(logger().lock);
  logger().capture = this;
}

LogCapture::~LogCapture() {
  std::lock_guard guard(logger().lock);
  logger().capture = nullptr;
}

std::vector<std::string> LogCapture::messages() const {
  std::lock_guard guard(logger().lock);
  return messages_;
}

bool LogCapture::contains(std::string_view text) const {
  for (const std::string& m : messages()) {
    if (m.find(text) != std::string::npos) return true;
  }
  return false;
}

}  // namespace tk::log
