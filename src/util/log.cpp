// The logger: its file, each call site's budget of lines, the escaping of a
// message, and the capture the tests read. In order:
//   SiteLine, Site, Waiting   a site's last lines and their counts of repeats
//   Logger                    the file, the sites, the counts still waiting
//   printable_message, left_out_message, missed_lines_message
//   init_logger, the file's writes and its retries
//   write_line (within the budget), write_waiting_counts, write_every_line,
//   write_report, set_fake_limiter_clock, LogCapture
#include "util/log.h"

#include <algorithm>
#include <array>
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
#include <limits>
#include <utility>

#include <fcntl.h>
#include <unistd.h>

#include "lib/lib.h"

namespace tk::log {
namespace {

// One line of one call site: its text and its budget, the interval it counts
// in (a second, longer once it has kept repeating) and what it wrote and left
// out in that interval. Lines are told apart by their whole text, so a site
// that names a different file or reason each time is never folded into a
// count; only a repeat of the same text is.
struct SiteLine {
  std::string text;
  double repeating_since = -1.0;  // when the line began its run of repeats
  double last_seen = -1.0;        // when the line last came
  double window_start = -1.0;
  double window_seconds = 1.0;
  int written = 0;        // entries written in the window
  uint64_t left_out = 0;  // entries counted instead, not yet reported
  uint64_t last_used = 0;  // the logger's call number, to forget the oldest

  // Past its first seconds a line that keeps repeating is only counted.
  int budget() const { return window_seconds > 1.0 ? 0 : lines_per_second; }
  // Why the entries of this window that are left out are left out.
  LeftOut why_left_out() const { return budget() > 0 ? LeftOut::over_second_budget : LeftOut::kept_repeating; }
  // A line back after a quiet spell starts afresh, whatever is left of its
  // interval: it is a new occurrence of the condition, not the old one going
  // on, and the reader is told so with its full budget.
  bool quiet_before(double now) const { return now - last_seen >= quiet_spell_seconds; }
  void start_afresh(double now) {
    repeating_since = window_start = now;
    window_seconds = 1.0;
    written = 0;
  }
  // The next window of a line that keeps repeating, once its window is over:
  // past its first seconds, each window is twice the last, so its counts come
  // ever further apart. A line that comes every few seconds is a condition
  // that lasts as much as one that comes every tick.
  void next_window(double now) {
    if (now - repeating_since >= full_budget_seconds) {
      window_seconds = std::min(2.0 * window_seconds, longest_count_interval);
    }
    window_start = now;
    written = 0;
  }
};

// One call site: the few texts it wrote last. A site whose texts all differ
// (one per file) keeps only the newest; a forgotten text that comes back
// starts with a full budget, which bounds the memory, not the lines.
struct Site {
  std::string_view file;
  int line = 0;
  std::array<SiteLine, texts_per_site> lines;
};

// A line whose count of left-out entries is still to be written.
struct Waiting {
  const Site* site;
  SiteLine* line;
};

}  // namespace

struct Logger {
  std::mutex lock;
  // By the call site's file text (a literal, so its address is stable) and line.
  std::map<std::pair<const char*, int>, Site> sites;
  // The lines whose count of left-out entries is still to be written.
  std::vector<Waiting> waiting;
  uint64_t calls = 0;
  bool opened = false;  // init_logger ran
  std::string file_name;  // the file's, chosen at the first entry
  int fd = -1;
  bool echo = true;
  std::chrono::steady_clock::time_point start;
  const double* fake_budget_clock = nullptr;
  LogCapture* capture = nullptr;

  // While the file cannot be made or written: why (empty while it takes every
  // entry), since when (as the entries' stamps), the entries it missed, and
  // when it is tried again (on the budget's clock).
  std::string failure;
  double failed_at = 0.0;
  uint64_t missed = 0;
  double retry_at = 0.0;
  // A write cut short left part of an entry that could not be taken back:
  // the next entry starts on a line of its own.
  bool torn = false;
  int injected_error = 0;  // tests: every write fails with it while set

  Logger() = default;
  Logger(const Logger&) = delete;
  Logger& operator=(const Logger&) = delete;
  // A process that ends normally still reports what its sites left out.
  ~Logger();

  double seconds_since_open() const {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }
  double budget_seconds() const { return fake_budget_clock ? *fake_budget_clock : seconds_since_open(); }

  // The rest need the lock held.
  // Writes an entry to the file, standard output and the capture.
  void write_locked(std::string message, std::string_view at_file, int at_line);
  // True when the file took the whole text.
  bool write_file_locked(const std::string& text);
  // Opens the file (and its folder) when it is not open; true when it is.
  bool open_file_locked();
  // Notes that the file failed (`why`), says so on standard output once.
  void fail_locked(std::string why);
  // When the file failed and it is time (or `now`), tries it again; on
  // success writes the line counting what it missed. True when the file takes
  // entries again.
  bool retry_locked(bool now);
  // Writes the count of every waiting site whose second is over (of every
  // waiting site with `all`).
  void write_counts_locked(double now, bool all);
  // Writes every waiting count, then starts every site afresh.
  void reset_sites_locked();
  // Writes the count still waiting of one line now, if it has one.
  void write_count_of_locked(const Site& site, SiteLine& line);
};

namespace {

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
void write_out(int fd, const std::string& text) {
  const char* data = text.data();
  size_t left = text.size();
  while (left > 0) {
    ssize_t n = ::write(fd, data, left);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    data += n;
    left -= static_cast<size_t>(n);
  }
}

void write_stdout(const std::string& text) { write_out(STDOUT_FILENO, text); }

std::string entry_text(double at, std::string_view file, int line, std::string_view message) {
  return fmt::format("[{:.3f}] [{}:{}] {}\n", at, file, line, message);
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

std::string left_out_message(uint64_t count, std::string_view text, LeftOut why) {
  // The line is named by its start: enough to tell it from the site's others.
  constexpr size_t shown = 120;
  const std::string start = text.size() > shown ? std::string(text.substr(0, shown)) + "..." : std::string(text);
  const std::string reason =
      why == LeftOut::over_second_budget
          ? fmt::format("it writes the same line at most {} a second", lines_per_second)
          : fmt::format("a line that keeps repeating past its first {} seconds is only counted, at a growing "
                        "interval of at most {} seconds",
                        full_budget_seconds, longest_count_interval);
  return fmt::format("{} more {} \"{}\" from this call site left out ({})", count, count == 1 ? "line" : "lines",
                     start, reason);
}

std::string missed_lines_message(uint64_t count, double since, std::string_view why) {
  return fmt::format("{} {} missing from this file from [{:.3f}] on: it could not be written ({})", count,
                     count == 1 ? "line is" : "lines are", since, why);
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
  std::lock_guard guard(l.lock);
  // A closed pipe on stdout would otherwise end the process on the next echo.
  std::signal(SIGPIPE, SIG_IGN);
  l.start = std::chrono::steady_clock::now();
  l.file_name = "log/game_" + timestamp_text() + ".log";
  l.opened = true;
  // A log that cannot be made is no reason to stop the game: its entries go
  // to standard output, and the file is tried again later.
  l.open_file_locked();
}

bool Logger::open_file_locked() {
  if (fd >= 0) return true;
  std::error_code ec;
  std::filesystem::create_directories("log", ec);
  if (ec || !std::filesystem::is_directory("log")) {
    fail_locked(fmt::format("the folder \"log\" cannot be made: {}",
                            ec ? ec.message() : std::string("\"log\" is not a folder")));
    return false;
  }
  // Close-on-exec, so a program the game starts does not keep the log open.
  fd = ::open(file_name.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
  if (fd < 0) {
    fail_locked(fmt::format("{} cannot be opened: {}", file_name, std::strerror(errno)));
    return false;
  }
  return true;
}

bool Logger::write_file_locked(const std::string& text) {
  if (injected_error != 0) {
    fail_locked(std::strerror(injected_error));
    return false;
  }
  // One unbuffered write per entry: what reaches the file is what was
  // written, and a full disk is known at the entry it cuts.
  size_t done = 0;
  while (done < text.size()) {
    const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      const int error = n < 0 ? errno : ENOSPC;
      if (done > 0) {
        // Part of the entry went in: take it back, so the file holds whole
        // lines only; if that fails, the next entry starts a line of its own.
        const off_t end = ::lseek(fd, 0, SEEK_END);
        torn = end < off_t(done) || ::ftruncate(fd, end - off_t(done)) != 0;
      }
      fail_locked(std::strerror(error));
      return false;
    }
    done += static_cast<size_t>(n);
  }
  return true;
}

void Logger::fail_locked(std::string why) {
  retry_at = budget_seconds() + file_retry_seconds;
  if (!failure.empty()) {
    failure = std::move(why);
    return;
  }
  failure = std::move(why);
  failed_at = seconds_since_open();
  missed = 0;
  // Said on standard output only, where the entries still go.
  if (echo) {
    write_stdout(entry_text(failed_at, __FILE__, __LINE__,
                            fmt::format("The log file cannot be written ({}): lines go to standard output only, and "
                                        "the file is tried again every {} seconds",
                                        failure, file_retry_seconds)));
  }
}

bool Logger::retry_locked(bool now) {
  if (failure.empty()) return true;
  if (!now && budget_seconds() < retry_at) return false;
  if (!open_file_locked()) return false;
  // Still failing, the spell goes on from its start with its count (fail_locked
  // keeps them while a failure stands).
  const std::string note = missed_lines_message(missed, failed_at, failure);
  const std::string text = entry_text(seconds_since_open(), __FILE__, __LINE__, note);
  if (!write_file_locked(torn ? "\n" + text : text)) return false;
  torn = false;
  failure.clear();
  missed = 0;
  if (echo) write_stdout(text);
  if (capture) capture->messages_.push_back(note);
  return true;
}

void Logger::write_locked(std::string message, std::string_view at_file, int at_line) {
  const std::string text = entry_text(seconds_since_open(), at_file, at_line, message);
  // While the file fails it is tried only now and then: a full disk costs an
  // entry no system call.
  if (!retry_locked(false) || !write_file_locked(text)) ++missed;
  if (echo) write_stdout(text);
  if (capture) capture->messages_.push_back(std::move(message));
}

void Logger::write_counts_locked(double now, bool all) {
  // Most entries find nothing waiting; the list holds only sites that are.
  std::erase_if(waiting, [&](const Waiting& w) {
    if (!all && now - w.line->window_start < w.line->window_seconds) return false;
    const uint64_t count = std::exchange(w.line->left_out, 0);
    write_locked(left_out_message(count, w.line->text, w.line->why_left_out()), w.site->file, w.site->line);
    return true;
  });
}

void Logger::write_count_of_locked(const Site& site, SiteLine& line) {
  if (line.left_out == 0) return;
  std::erase_if(waiting, [&](const Waiting& w) { return w.line == &line; });
  write_locked(left_out_message(std::exchange(line.left_out, 0), line.text, line.why_left_out()), site.file,
               site.line);
}

void Logger::reset_sites_locked() {
  write_counts_locked(0.0, true);
  sites.clear();
}

Logger::~Logger() {
  // Only a logger that was opened has anything to report.
  if (!opened) return;
  InsideLogger inside;
  std::lock_guard guard(lock);
  write_counts_locked(0.0, true);
  if (fd >= 0) ::close(fd);
}

namespace {

// The logger, opened on first use.
Logger& ready_logger() {
  std::call_once(init_once, init_logger);
  return logger();
}

}  // namespace

void write_line(std::string_view message, std::string_view file, int line) {
  std::string text = printable_message(message);
  Logger& l = ready_logger();
  InsideLogger inside;
  std::lock_guard guard(l.lock);
  const double now = l.budget_seconds();
  // The counts of the seconds that are over come before the entries of the next.
  l.write_counts_locked(now, false);
  Site& site = l.sites[{file.data(), line}];
  site.file = file;
  site.line = line;
  SiteLine* entry = nullptr;
  for (SiteLine& candidate : site.lines) {
    if (candidate.window_start >= 0.0 && candidate.text == text) {
      entry = &candidate;
      break;
    }
  }
  if (!entry) {
    // A new text takes an unused place, else the one used longest ago, whose
    // count still waiting is written first: no count is lost.
    entry = &*std::min_element(site.lines.begin(), site.lines.end(),
                               [](const SiteLine& a, const SiteLine& b) { return a.last_used < b.last_used; });
    l.write_count_of_locked(site, *entry);
    *entry = SiteLine{};
    entry->text = text;
  }
  entry->last_used = ++l.calls;
  if (entry->window_start < 0.0 || entry->quiet_before(now)) {
    // A new line, or one back after a quiet spell, looked at before its
    // interval: one grown to minutes may not be over yet.
    l.write_count_of_locked(site, *entry);  // from before the quiet spell, first
    entry->start_afresh(now);
  } else if (now - entry->window_start >= entry->window_seconds) {
    entry->next_window(now);
  }
  entry->last_seen = now;
  if (entry->written >= entry->budget()) {
    if (entry->left_out++ == 0) l.waiting.push_back({&site, entry});
    return;
  }
  ++entry->written;
  l.write_locked(std::move(text), file, line);
}

void write_waiting_counts() {
  Logger& l = logger();
  InsideLogger inside;
  std::lock_guard guard(l.lock);
  // A process that never logged has nothing waiting, and opens no log here.
  if (!l.opened) return;
  l.write_counts_locked(0.0, true);
}

void write_every_line(std::string_view message, std::string_view file, int line) {
  Logger& l = ready_logger();
  InsideLogger inside;
  std::lock_guard guard(l.lock);
  l.write_counts_locked(l.budget_seconds(), false);
  l.write_locked(printable_message(message), file, line);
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
  // The process ends after the report: nothing waits for a later entry, and
  // a file that failed is tried once more for it.
  l.retry_locked(true);
  l.write_counts_locked(0.0, true);
  const std::string entry = entry_text(l.seconds_since_open(), file, line, text);
  l.write_locked(std::move(text), file, line);
  // Not in the file: standard error keeps the whole report.
  if (!l.failure.empty()) write_out(STDERR_FILENO, entry);
}

void set_echo_to_stdout(bool echo) {
  Logger& l = logger();
  std::lock_guard guard(l.lock);
  l.echo = echo;
}

void set_fake_limiter_clock(const double* seconds) {
  Logger& l = ready_logger();
  InsideLogger inside;
  std::lock_guard guard(l.lock);
  // The seconds counted so far belong to the other clock, and so does the
  // file's retry time: a file that failed is tried at the next entry.
  l.reset_sites_locked();
  l.fake_budget_clock = seconds;
  l.retry_at = -std::numeric_limits<double>::infinity();
}

void fail_file_writes_for_tests(int error) {
  Logger& l = ready_logger();
  InsideLogger inside;
  std::lock_guard guard(l.lock);
  l.injected_error = error;
}

LogCapture::LogCapture() {
  std::call_once(init_once, init_logger);
  Logger& l = logger();
  InsideLogger inside;
  std::lock_guard guard(l.lock);
  l.reset_sites_locked();
  l.capture = this;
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
