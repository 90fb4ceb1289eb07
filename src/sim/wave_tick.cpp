#include "sim/wave_tick.h"

#include <variant>

#include "sim/sim_context.h"
#include "sim/tumkin_stats.h"
#include "state/level.h"

namespace tk::logic {

void tick(SimContext& ctx) {
  // The wave step (enemy movement, tumkin attacks, explosions, spawning) comes
  // with the wave simulation; the frame loop's schedule and gating are in
  // place, and the step is counted at its end as the wave rules expect.
  ctx.level.tick += 1;
}

void check_raid_end(SimContext& /*ctx*/) {
  // Deciding that a raid is over comes with the wave simulation.
}

int32_t population(const Level& level) {
  int32_t count = tumkin::count_tumkins(level.world);
  auto count_items = [&](const std::vector<HeldItem>& items) {
    for (const HeldItem& item : items) count += item.entity.ty.kind == EntityType::Tumkin ? 1 : 0;
  };
  if (const auto* moving = std::get_if<Hand::Moving>(&level.hand)) count_items(moving->items);
  if (const auto* multiple = std::get_if<Hand::BuildingMultiple>(&level.hand)) count_items(multiple->items);
  return count;
}

}  // namespace tk::logic

namespace tk::tumkin {

void face_targets(SimContext& /*ctx*/) {
  // Facing each tumkin toward its target comes with the wave simulation.
}

}  // namespace tk::tumkin
