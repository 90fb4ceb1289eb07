#include "util/log.h"

#include <algorithm>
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
  const double* fake_limiter_clock = nullptr;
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

// Appends one byte as the entry shows it: a control byte (C0 or DEL) becomes an
// escape so it neither breaks the line nor reaches a terminal raw; bytes from
// 0x80 up are UTF-8 text and stay.
void append_printable(std::string& out, char c) {
  const auto b = static_cast<unsigned char>(c);
  if (b >= 0x20 && b != 0x7f) {
    out += c;
    return;
  }
  switch (c) {
    case '\n': out += "\\n"; return;
    case '\r': out += "\\r"; return;
    case '\t': out += "\\t"; return;
    default: out += fmt::format("\\x{:02x}", b);
  }
}

size_t printable_size(char c) {
  const auto b = static_cast<unsigned char>(c);
  if (b >= 0x20 && b != 0x7f) return 1;
  return c == '\n' || c == '\r' || c == '\t' ? 2 : 4;
}

}  // namespace

std::string printable_message(std::string_view message) {
  std::string out;
  out.reserve(std::min(message.size(), max_message_bytes));
  size_t size = 0;
  size_t kept = 0;
  while (kept < message.size() && size + printable_size(message[kept]) <= max_message_bytes) {
    size += printable_size(message[kept]);
    ++kept;
  }
  if (kept < message.size()) {
    // Never end inside a UTF-8 sequence: back up to the start of the cut character.
    while (kept > 0 && (static_cast<unsigned char>(message[kept]) & 0xc0) == 0x80) --kept;
  }
  for (size_t i = 0; i < kept; ++i) append_printable(out, message[i]);
  if (kept < message.size()) out += fmt::format("... ({} more bytes left out)", message.size() - kept);
  return out;
}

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
    TK_FATAL_EXPLAINED("Failed to create log directory: {}",
             ec ? ec.message() : std::string("\"log\" is not a directory"));
  }
  std::string name = "log/game_" + timestamp_text() + ".log";
  // "e": close-on-exec, so a program the game starts does not keep the log open.
  l.file = std::fopen(name.c_str(), "ae");
  if (!l.file) {
    l.poisoned = true;
    TK_FATAL_EXPLAINED("Failed to open log file {}: {}", name, std::strerror(errno));
  }
  l.start = std::chrono::steady_clock::now();
}

namespace {

double seconds_since_open(const Logger& l) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - l.start).count();
}

double limiter_seconds(const Logger& l) {
  return l.fake_limiter_clock ? *l.fake_limiter_clock : seconds_since_open(l);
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
  const std::string text = printable_message(message);
  Logger& l = ready_logger();
  InsideLogger inside;
  std::lock_guard guard(l.lock);
  write_locked(l, seconds_since_open(l), text, file, line);
  if (l.capture) l.capture->messages_.push_back(text);
}

void write_report(std::string_view message, std::string_view detail, std::string_view file, int line) {
  std::string text = printable_message(message);
  if (!detail.empty()) text += "\n";
  for (char c : detail) {
    if (c == '\n') {
      text += c;
    } else {
      append_printable(text, c);
    }
  }
  Logger& l = ready_logger();
  InsideLogger inside;
  std::lock_guard guard(l.lock);
  write_locked(l, seconds_since_open(l), text, file, line);
  if (l.capture) l.capture->messages_.push_back(std::move(text));
}

void set_fake_limiter_clock(const double* seconds) {
  Logger& l = ready_logger();
  std::lock_guard guard(l.lock);
  l.fake_limiter_clock = seconds;
}

void write_line_limited(std::string_view message, std::string_view file, int line) {
  Logger& l = ready_logger();
  InsideLogger inside;
  std::lock_guard guard(l.lock);
  const double now = limiter_seconds(l);
  LimitedSite& site = l.limited[{file.data(), line}];
  if (site.window_start < 0.0 || now - site.window_start >= 1.0) {
    site.window_start = now;
    site.written = 0;
  }
  if (site.written >= limited_lines_per_second) {
    ++site.left_out;
    return;
  }
  ++site.written;
  std::string text = printable_message(message);
  if (site.left_out > 0) {
    text += fmt::format(" ({} more like this left out)", site.left_out);
    site.left_out = 0;
  }
  write_locked(l, seconds_since_open(l), text, file, line);
  if (l.capture) l.capture->messages_.push_back(std::move(text));
}

LogCapture::LogCapture() {
  std::call_once(init_once, init_logger);
  std::lock_guard guard(logger().lock);
  logger().capture = this;
  logger().limited.clear();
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
