// The end of a day: the entry action of EndOfDay, run once before the phase
// is written and "level_endturn.dat" saved. Today it closes the day's path
// data, stamps the time and counts the day; income, growth, relics, animals
// and the next wave's chunks join it with the end-of-day rules.
#pragma once

#include <vector>

#include "core/ivec2.h"

namespace tk {

struct SimContext;
struct World;

namespace logic {

void end_day(SimContext& ctx);

// The end of day's world queries, each a complete list in world order before
// its step acts.
// Cells holding a tumkin of any kind (also what the tumkins' facing visits).
std::vector<IVec2> positions_of_tumkins(const World& world);

}  // namespace logic
}  // namespace tk
