// The logger: its file, each call site's budget of lines, the escaping of a
// message, and the capture the tests read. In order:
//   SiteLine, Site, Waiting   a site's last lines and their counts of repeats
//   Logger                    the file, the sites, the counts still waiting
//   printable_message, left_out_message
//   write_line (within the budget), write_waiting_counts, write_every_line,
//   write_report, set_fake_limiter_clock, LogCapture
#include "util/log.h"

#include <algorithm>
#include <array>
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
  // The next window of a line that comes at `now`, once its window is over.
  // Coming again within `quiet_spell_seconds` of its last time, the line keeps
  // repeating: past its first seconds, each window is twice the last, so its
  // counts come ever further apart. A line that comes every few seconds is
  // a condition that lasts as much as one that comes every tick. After a
  // longer quiet spell it starts afresh.
  void next_window(double now) {
    if (now - last_seen < quiet_spell_seconds) {
      if (now - repeating_since >= full_budget_seconds) {
        window_seconds = std::min(2.0 * window_seconds, longest_count_interval);
      }
    } else {
      repeating_since = now;
      window_seconds = 1.0;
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
  std::FILE* file = nullptr;
  bool echo = true;
  std::chrono::steady_clock::time_point start;
  const double* fake_budget_clock = nullptr;
  // Set when a thread failed while inside the logger; later calls are fatal.
  std::atomic<bool> poisoned{false};
  LogCapture* capture = nullptr;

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
  void write_locked(std::string message, std::string_view at_file, int at_line);
  // Writes the count of every waiting site whose second is over (of every
  // waiting site with `all`).
  void write_counts_locked(double now, bool all);
  // Writes every waiting count, then starts every site afresh.
  void reset_sites_locked();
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

std::string left_out_message(uint64_t count, std::string_view text) {
  // The line is named by its start: enough to tell it from the site's others.
  constexpr size_t shown = 120;
  const std::string start = text.size() > shown ? std::string(text.substr(0, shown)) + "..." : std::string(text);
  return fmt::format(
      "{} more {} \"{}\" from this call site left out (it writes the same line at most {} a second, and only counts "
      "one that keeps repeating past its first {} seconds)",
      count, count == 1 ? "line" : "lines", start, lines_per_second, full_budget_seconds);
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

void Logger::write_locked(std::string message, std::string_view at_file, int at_line) {
  std::string text = fmt::format("[{:.3f}] [{}:{}] {}\n", seconds_since_open(), at_file, at_line, message);
  if (std::fwrite(text.data(), 1, text.size(), file) != text.size() || std::fflush(file) != 0) {
    poisoned = true;
    TK_FATAL("Failed to write to the log file: {}", std::strerror(errno));
  }
  if (echo) write_stdout(text);
  if (capture) capture->messages_.push_back(std::move(message));
}

void Logger::write_counts_locked(double now, bool all) {
  // Most entries find nothing waiting; the list holds only sites that are.
  std::erase_if(waiting, [&](const Waiting& w) {
    if (!all && now - w.line->window_start < w.line->window_seconds) return false;
    const uint64_t count = std::exchange(w.line->left_out, 0);
    write_locked(left_out_message(count, w.line->text), w.site->file, w.site->line);
    return true;
  });
}

void Logger::reset_sites_locked() {
  write_counts_locked(0.0, true);
  sites.clear();
}

Logger::~Logger() {
  // Only a logger that was opened has anything to report.
  if (!file || poisoned) return;
  InsideLogger inside;
  std::lock_guard guard(lock);
  write_counts_locked(0.0, true);
}

namespace {

// The logger, opened on first use; fatal once an earlier write failed.
Logger& ready_logger() {
  std::call_once(init_once, init_logger);
  Logger& l = logger();
  if (l.poisoned) TK_FATAL("the logger failed earlier");
  return l;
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
    if (entry->left_out > 0) {
      std::erase_if(l.waiting, [&](const Waiting& w) { return w.line == entry; });
      l.write_locked(left_out_message(std::exchange(entry->left_out, 0), entry->text), file, line);
    }
    *entry = SiteLine{};
    entry->text = text;
  }
  entry->last_used = ++l.calls;
  if (entry->window_start < 0.0) {
    entry->repeating_since = entry->window_start = now;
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
  if (!l.file || l.poisoned) return;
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
  // The process ends after the report: nothing waits for a later entry.
  l.write_counts_locked(0.0, true);
  l.write_locked(std::move(text), file, line);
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
  // The seconds counted so far belong to the other clock.
  l.reset_sites_locked();
  l.fake_budget_clock = seconds;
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
