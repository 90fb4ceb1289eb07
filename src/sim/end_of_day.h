// The end of a day: the entry action of EndOfDay, run once before the phase
// is written and "level_endturn.dat" saved. Today it closes the day's path
// data, stamps the time and counts the day; income, growth, relics, animals
// and the next wave's chunks join it with the end-of-day rules.
#pragma once

namespace tk {

struct SimContext;

namespace logic {

void end_day(SimContext& ctx);

}  // namespace logic
}  // namespace tk
