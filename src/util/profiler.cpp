/*
 * Turns a series of marks into seconds per name, and those into shares. A mark charges the time
 * since the previous one to the name that was running, so `current` and `start` move together, and
 * the time of a section still open is in no total yet.
 */
#include "util/profiler.h"

#include <algorithm>
#include <chrono>

namespace tk {

void Profiler::mark(std::string_view name) { mark(name, lib::now()); }

void Profiler::mark(std::string_view name, lib::Instant now) {
  if (current) {
    auto elapsed = now - start;
    // 2.5 s splits into 2 whole seconds and 500000000 ns, added as 2 + 0.5.
    auto secs = std::chrono::duration_cast<std::chrono::seconds>(elapsed);
    auto nanos = std::chrono::duration_cast<std::chrono::nanoseconds>(elapsed - secs);
    totals[*current] += static_cast<double>(secs.count()) + static_cast<double>(nanos.count()) / 1e9;
    current->assign(name);
  } else {
    current.emplace(name);
  }
  start = now;
}

double Profiler::share(std::string_view name) const {
  double sum = 0.0;
  for (const auto& [_, seconds] : totals) sum += seconds;
  auto it = totals.find(std::string(name));
  if (it == totals.end()) return 0.0;
  return it->second / sum;
}

std::vector<std::pair<std::string, double>> Profiler::sorted_totals() const {
  std::vector<std::pair<std::string, double>> list;
  list.reserve(totals.size());
  for (const auto& [name, _] : totals) list.emplace_back(name, share(name));
  // Stable: an entry moves in front only of entries with a strictly smaller share.
  std::stable_sort(list.begin(), list.end(), [](const auto& a, const auto& b) { return a.second > b.second; });
  return list;
}

void Profiler::reset() {
  totals.clear();
  // `start` can keep its old value: with no current section the next mark overwrites it unread.
  current.reset();
}

}  // namespace tk
