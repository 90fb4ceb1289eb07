#include "sim/end_of_day.h"

#include "sim/coming_chunks.h"
#include "sim/sim_context.h"
#include "state/stats.h"
#include "state/world.h"

namespace tk::logic {

std::vector<IVec2> positions_of_tumkins(const World& world) { return world::iter_tumkins(world).collect(); }

void end_day(SimContext& ctx) {
  Level& level = ctx.level;
  // The day's maps and the routes traced on them describe a world about to
  // change; leaving the end of the day marks it stale and asks for new ones.
  ctx.paths.pathing.reset();
  ctx.paths.pathing_prev.reset();
  ctx.paths.preview.reset();
  ctx.paths.preview_prev.reset();
  if (ctx.day_end_time) *ctx.day_end_time = ctx.now;
  // Day 0 is the empty raid that opens every run: it is not a day survived.
  if (level.day_n == 0) {
    level.day_n = 1;
  } else {
    stats::increment(level.stats, StatKey::Days, 1);
    level.day_n += 1;
  }
  coming_chunk::create_coming_chunks(ctx);
}

}  // namespace tk::logic
