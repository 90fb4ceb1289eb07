/*
 * Counts repeated cases in one entry per reason, found by linear search, and turns each entry into
 * text only at the flush.
 */
#include "util/per_reason_log.h"

#include <algorithm>

#include "util/log.h"

namespace tk {

PerReasonLog::Line PerReasonLog::first_and_more(std::string first, std::string_view others) {
  // The closure owns both texts, since `others` may view memory that is gone by the flush.
  return [line = std::move(first), more = std::string(others)](size_t count) {
    if (count <= 1) return line;
    return fmt::format("{} (and {} more {})", line, count - 1, more);
  };
}

// False leaves the entries untouched; `add` then pushes one with count 1.
bool PerReasonLog::count_again(std::string_view reason) {
  auto it = std::find_if(entries_.begin(), entries_.end(), [&](const Entry& e) { return e.reason.name == reason; });
  if (it == entries_.end()) return false;
  ++it->count;
  return true;
}

void PerReasonLog::flush() {
  // Each line is written whole: a load writes at most one per reason.
  for (const Entry& e : entries_) log::write_line(e.line(e.count), e.reason.site_file, e.reason.site_line);
  // Without this, the destructor's flush would write the same lines again.
  entries_.clear();
}

}  // namespace tk
