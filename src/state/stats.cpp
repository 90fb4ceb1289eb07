#include "state/stats.h"

#include "state/save_encoding.h"

namespace tk::stats {

void increment(Stats& stats, const StatKey& key, uint32_t amount) {
  auto it = stats.find(key);
  if (it == stats.end()) {
    it = stats.emplace(key, 0).first;
  }
  // Unsigned addition wraps: a counter never traps, however long the run.
  it->second += amount;
}

}  // namespace tk::stats
