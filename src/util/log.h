// The one process-wide log: "log/game_<local time>.log", one line per entry,
// "[<seconds since the log opened>] [<file>:<line>] <message>", echoed to stdout.
// Any thread may log; each entry is written whole under the logger's mutex.
//
// A message often carries text the game read from a file (a settings value, a
// translation), so the logger keeps every entry one readable line whatever that
// text holds: control bytes are written as escapes ("\n", "\x00") and a message
// longer than `max_message_bytes` is cut, saying how many bytes were left out.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include <fmt/format.h>

namespace tk::log {

// Writes one entry. Never fails visibly: a failure to write is a fatal error.
void write_line(std::string_view message, std::string_view file, int line);

// For the fatal-error report: `message` is written as write_line writes it,
// then `detail` (a backtrace the game made itself) on the lines below, whole,
// with its own line breaks; other control bytes in it are still escaped. An
// empty `detail` adds no line.
void write_report(std::string_view message, std::string_view detail, std::string_view file, int line);

// A message's bytes kept in one entry (after escaping); the rest is left out.
inline constexpr size_t max_message_bytes = 4096;

// The message as an entry shows it: control bytes escaped, cut at
// max_message_bytes with a note of the bytes left out.
std::string printable_message(std::string_view message);

// For a line that can repeat every tick for every enemy: each call site writes
// at most `limited_lines_per_second` entries a second; the entries left out are
// counted and the next entry written from that site says how many. A raid that
// hits such a case for hours still logs a few lines a second.
inline constexpr int limited_lines_per_second = 4;
void write_line_limited(std::string_view message, std::string_view file, int line);

// Tests only: while set, the limiter reads its seconds from here instead of the
// steady clock, so a test can step through its windows without waiting.
// nullptr goes back to the steady clock.
void set_fake_limiter_clock(const double* seconds);

// Local date and time as "%Y-%m-%dT%H-%M-%S", e.g. 2025-08-06T21-05-09.
std::string timestamp_text();

// Opens the log; runs once, from the first write_line of the process.
void init_logger();

// True while the calling thread is inside the logger (holding its lock or
// creating it): the fatal-error path must not log again from there.
bool inside_logger();

// Keeps every message logged (any thread) while it lives, as the entries show
// them, for tests that check log lines. One at a time. Starting one gives every
// limited call site its full budget again, so what earlier code logged in the
// same process does not hide the lines a test looks for.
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
  friend void write_report(std::string_view, std::string_view, std::string_view, int);
  std::vector<std::string> messages_;
};

}  // namespace tk::log

// Formats with fmt and stamps the call site: TK_LOG("Loaded {} sprites", n);
#define TK_LOG(...) ::tk::log::write_line(::fmt::format(__VA_ARGS__), __FILE__, __LINE__)
// The same, rate-limited per call site (see write_line_limited).
#define TK_LOG_LIMITED(...) ::tk::log::write_line_limited(::fmt::format(__VA_ARGS__), __FILE__, __LINE__)
