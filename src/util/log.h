// The one process-wide log: "log/game_<local time>.log", one line per entry,
// "[<seconds since the log opened>] [<file>:<line>] <message>", echoed to stdout
// (not in benchmarks). Any thread may log; each entry is written whole under
// the logger's mutex, and each call site within a budget of a few a second
// that shrinks for a line that keeps repeating.
//
// The log lives beside the saves, so a full disk fills it too: a log that
// cannot be made, opened or written never ends the game. Its entries still
// go to stdout (and to a LogCapture); the file is tried again at the first
// entry `file_retry_seconds` after it failed, not at every entry, and once it
// takes entries again it first gets one line saying how many it missed, since
// when and why. Each entry is one write: a write the disk cuts short is taken
// back, so the file holds whole lines. A fatal report the file cannot take
// also goes whole to stderr.
//
// A message often carries text the game read from a file (a settings value, a
// translation), so the logger keeps every entry one readable line whatever that
// text holds: control bytes are written as escapes ("\n", "\x00") and a message
// longer than `max_message_bytes` is cut, saying how many bytes were left out.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <fmt/format.h>

namespace tk::log {

// Every call site (file and line) writes the same line (the same text) at most
// `lines_per_second` times a second; the repeats past that are counted, not
// written, and the count goes out as one entry of its own, stamped with that
// call site and naming the line, once its second is over: with the next entry
// of any site, at a fatal report, or when the process ends. So a line repeated
// every tick costs a few entries a second, and no count is lost.
//
// That holds for a line's first `full_budget_seconds` of repeating. A line
// that keeps coming after them is only counted, and its count goes out at a
// growing interval, twice the one before, at most `longest_count_interval`: a
// condition that lasts an hour adds tens of entries, not thousands, whether
// it comes every tick or every few seconds. A line keeps repeating as long as
// it comes again within `quiet_spell_seconds` of its last time; after a
// longer quiet spell it starts afresh, written again with its full budget.
//
// A line that names a different file or reason is a different line and always
// written: a site inside a loop over many items (enemies, tiles, files) keeps
// its text fixed or counts through PerReasonLog, so that it is bounded by the
// loop, not by this budget. Each site remembers its last `texts_per_site`
// texts.
inline constexpr int lines_per_second = 4;
inline constexpr double full_budget_seconds = 4.0;
inline constexpr double longest_count_interval = 300.0;
inline constexpr double quiet_spell_seconds = 60.0;
inline constexpr size_t texts_per_site = 8;
// Seconds between tries of a log file that failed.
inline constexpr double file_retry_seconds = 5.0;
void write_line(std::string_view message, std::string_view file, int line);

// Writes now every count still waiting, whether or not its second is over
// (the test binary does so as each test ends, so its summary ends the output).
// Opens no log when none is open.
void write_waiting_counts();

// The same without the budget, for the few lines a reader must find each time
// they happen (the version line that opens a log, the line saying why the game
// stops); each is written once in a run.
void write_every_line(std::string_view message, std::string_view file, int line);

// For the fatal-error report: `message` is written as write_line writes it,
// then `detail` (a backtrace the game made itself) on the lines below, whole,
// with its own line breaks; other control bytes in it are still escaped. An
// empty `detail` adds no line. Never held back; the counts still waiting are
// written first.
void write_report(std::string_view message, std::string_view detail, std::string_view file, int line);

// A message's bytes kept in one entry (after escaping); the rest is left out.
inline constexpr size_t max_message_bytes = 4096;

// The message as an entry shows it: control bytes escaped, cut at
// max_message_bytes with a note of the bytes left out.
std::string printable_message(std::string_view message);

// Why a count's repeats were left out: past the line's few a second within
// its first seconds, or because it kept repeating past them.
enum class LeftOut { over_second_budget, kept_repeating };

// The entry that stands for the repeats of one line (`text`, as its entries
// show it) that its call site left out since its last entry or count, giving
// the reason that applied.
std::string left_out_message(uint64_t count, std::string_view text, LeftOut why = LeftOut::over_second_budget);

// The first entry a log file takes after failing: `count` entries it missed
// from `since` (seconds, as the entries' stamps) on, for `why`.
std::string missed_lines_message(uint64_t count, double since, std::string_view why);

// Benchmarks: entries go to the log file only, not to standard output, so a
// run prints its figures alone. Takes effect for the entries written after it.
void set_echo_to_stdout(bool echo);

// Tests only: while set, the budget reads its seconds from here instead of the
// steady clock, so a test can step through its seconds without waiting.
// nullptr goes back to the steady clock. Either way the counts still waiting
// are written and every call site starts afresh. The retries of a log file
// that failed read the same clock (the next entry tries it after a change).
void set_fake_limiter_clock(const double* seconds);

// Tests only: while `error` is not 0, every write to the log file fails with
// it, as a full disk would fail it (0: the file is written again, from its
// next retry on).
void fail_file_writes_for_tests(int error);

// Local date and time as "%Y-%m-%dT%H-%M-%S", e.g. 2025-08-06T21-05-09.
std::string timestamp_text();

// Opens the log; runs once, from the first write_line of the process. A log
// that cannot be opened is tried again later (see above).
void init_logger();

// True while the calling thread is inside the logger (holding its lock or
// creating it): the fatal-error path must not log again from there.
bool inside_logger();

// Keeps every message logged (any thread) while it lives, as the entries show
// them, for tests that check log lines. One at a time. Starting one writes the
// counts still waiting (before it captures) and gives every call site its full
// budget again, so what earlier code logged in the same process does not hide
// the lines a test looks for.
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
  friend struct Logger;
  std::vector<std::string> messages_;
};

}  // namespace tk::log

// Formats with fmt and stamps the call site, within the site's budget:
// TK_LOG("Loaded {} sprites", n);
#define TK_LOG(...) ::tk::log::write_line(::fmt::format(__VA_ARGS__), __FILE__, __LINE__)
// The same for a line that must be written every time (see write_every_line).
#define TK_LOG_ALWAYS(...) ::tk::log::write_every_line(::fmt::format(__VA_ARGS__), __FILE__, __LINE__)
