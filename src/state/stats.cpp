#include "state/stats.h"

namespace tk::stats {

void increment(Stats& stats, const StatKey& key, uint32_t amount) {
  // Unsigned addition wraps: a counter never traps, however long the run.
  stats[key] += amount;
}

}  // namespace tk::stats
