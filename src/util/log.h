// The one process-wide log: "log/game_<local time>.log", one line per entry,
// "[<seconds since the log opened>] [<file>:<line>] <message>", echoed to stdout.
// Any thread may log; each entry is written whole under the logger's mutex.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include <fmt/format.h>

namespace tk::log {

// Writes one entry. Never fails visibly: a failure to write is a fatal error.
void write_line(std::string_view message, std::string_view file, int line);

// For a line that can repeat every tick for every enemy: each call site writes
// at most `kLimitedLinesPerSecond` entries a second; the entries left out are
// counted and the next entry written from that site says how many. A raid that
// hits such a case for hours still logs a few lines a second.
inline constexpr int kLimitedLinesPerSecond = 4;
void write_line_limited(std::string_view message, std::string_view file, int line);

// Local date and time as "%Y-%m-%dT%H-%M-%S", e.g. 2025-08-06T21-05-09.
std::string timestamp_text();

// Opens the log; runs once, from the first write_line of the process.
void init_logger();

// True while the calling thread is inside the logger (holding its lock or
// creating it): the fatal-error path must not log again from there.
bool inside_logger();

// Keeps every message logged (any thread) while it lives, for tests that check
// log lines. One at a time.
class LogCapture {
 public:
  LogCapture();
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  std::vector<std::string> messages() const;
  // True when some message contains the text.
  bool contains(std::string_view text) const;

 private:
  friend void write_line(std::string_view, std::string_view, int);
  friend void write_line_limited(std::string_view, std::string_view, int);
  std::vector<std::string> messages_;
};

}  // namespace tk::log

// Formats with fmt and stamps the call site: TK_LOG("Loaded {} sprites", n);
#define TK_LOG(...) ::tk::log::write_line(::fmt::format(__VA_ARGS__), __FILE__, __LINE__)
// The same, rate-limited per call site (see write_line_limited).
#define TK_LOG_LIMITED(...) ::tk::log::write_line_limited(::fmt::format(__VA_ARGS__), __FILE__, __LINE__)
