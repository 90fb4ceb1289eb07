// Profiler: divides the main thread's time into named sections. Each mark
// closes the running section (adding its time to that name's total) and opens
// the next, so a frame is covered end to end by about twenty marks; the debug
// overlay shows each section's share of the measured time.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "lib/lib.h"

namespace tk {

struct Profiler {
  std::optional<std::string> current;      // the section now running; none at start and after a reset
  lib::Instant start{};                    // when the current section began
  std::map<std::string, double> totals{};  // accumulated seconds by section name

  // Closes the current section and opens the named one, at lib::now().
  void mark(std::string_view name);
  void mark(std::string_view name, lib::Instant now);

  // The section's total over the sum of all totals; 0 for a name never marked.
  double share(std::string_view name) const;

  // Every section with its share, largest first; equal shares keep the map's order.
  std::vector<std::pair<std::string, double>> sorted_totals() const;

  // ResetDebug: forget every total; the next mark opens a section without adding anything.
  void reset();
};

}  // namespace tk
