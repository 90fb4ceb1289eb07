// Animals at the end of a day: goats and yaks make the ground they stand on
// fertile, unicorns leave toxic waste, and each then wanders to a free side
// cell, preferring ground not yet fertile, so a herd spreads fertile soil over
// the days. With ToiletPaper the tumkins manure their ground too.
#pragma once

#include <span>
#include <vector>

#include "content/type_entity.h"
#include "core/ivec2.h"

namespace tk {

struct SimContext;
struct Level;
struct World;

namespace logic {

// Manures, moves and calls once; the end of day runs it after the Bamboo.
void animals_end_of_day(SimContext& ctx);

}  // namespace logic
}  // namespace tk
