// One log line per reason for whatever a load can meet any number of times in
// a player's files: pictures that do not decode, translation files past their
// caps, texts that refer to themselves, credits lines of no known kind. Each
// reason's line names its first case and how many there were, so a folder of
// 100,000 bad files logs as few lines as one of two.
//
//   PerReasonLog log;
//   for (...) log.add("decode", "skipping asset {}: {}", path, error);
//   log.flush();  // "skipping asset a.png: bad header (and 99 more like it)"
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include <fmt/format.h>

namespace tk {

class PerReasonLog {
 public:
  // A reason's line, given how many cases it counted (at least one). It is
  // made at the reason's first case and kept until the flush, so it owns what
  // it shows.
  using Line = std::function<std::string(size_t count)>;

  // The usual line: the first case's own line, alone, or followed by
  // " (and N more <others>)", N being the cases after the first.
  static Line first_and_more(std::string first, std::string_view others = "like it");

  // A reason, named by a literal (reasons are told apart by the name's text),
  // and the place in the code that counts it: its line is written as that
  // place's own, so each reason's one line a load stands for its own call site.
  struct Reason {
    // Implicit: a call names its reason by the literal alone.
    Reason(const char* reason_name, const char* file = __builtin_FILE(), int line = __builtin_LINE())
        : name(reason_name), site_file(file), site_line(line) {}
    std::string_view name;
    const char* site_file;
    int site_line;
  };

  PerReasonLog() = default;
  PerReasonLog(const PerReasonLog&) = delete;
  PerReasonLog& operator=(const PerReasonLog&) = delete;
  ~PerReasonLog() { flush(); }

  // Counts one case of `reason`. Only for its first case is `first_case()`
  // called: it gives the reason's Line.
  template <typename FirstCase>
    requires std::is_invocable_r_v<Line, FirstCase>
  void add(Reason reason, FirstCase&& first_case) {
    if (count_again(reason.name)) return;
    entries_.push_back({reason, 1, std::forward<FirstCase>(first_case)()});
  }

  // Counts one case of `reason` with the usual line (first_and_more); the
  // first case's line is formatted only for the first case.
  template <typename... Args>
  void add(Reason reason, fmt::format_string<Args...> format, Args&&... args) {
    if (count_again(reason.name)) return;
    entries_.push_back({reason, 1, first_and_more(fmt::format(format, std::forward<Args>(args)...))});
  }

  // Writes one line for each reason counted since the last flush, in the
  // order the reasons first came up, and starts afresh.
  void flush();

 private:
  struct Entry {
    Reason reason;
    size_t count = 0;
    Line line;
  };
  // Counts a case of a reason already met; false for a reason's first case.
  bool count_again(std::string_view reason);

  std::vector<Entry> entries_;
};

}  // namespace tk
