// Tumkin attack and facing: the "Tumkin Attack" step of the wave tick and the
// turn of every tumkin toward its target at each fake tick. The attack lives
// here; the facing rule (scores per rotation, their order) is
// sim/tumkin_facing.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <vector>

#include "content/relic.h"
#include "content/type_entity.h"
#include "core/ivec2.h"
#include "util/multimap.h"

namespace tk {

struct DamageEvent;
struct Level;
struct SimContext;
struct World;

namespace tumkin {

// Counts every cooldown down, then lets every tumkin that is ready and has an
// enemy in its facing row strike, in world order. Who is ready is settled
// before the first strike, so an enemy killed by one tumkin still draws the
// strike of a later one.
void attack(SimContext& ctx);
// The same step with every hit handed to `apply_hit` instead of
// process_damage::apply_damage, so that tests see the hits a strike makes. It
// answers whether the hit killed, as process_damage::apply_damage does.
using ApplyHit = std::function<bool(SimContext&, const DamageEvent&)>;
void attack(SimContext& ctx, const ApplyHit& apply_hit);
// Turns every tumkin toward its best target, then ends the attack poses that
// have been shown for three fake ticks; each fake tick calls it while the game
// screen is on top.
void face_targets(SimContext& ctx);

// The cells of the tumkins whose attack pattern, in any facing, covers a cell
// of `enemy_positions`, in world order: the only tumkins an enemy can draw a
// strike or a turn from. Looked up around the enemies when that is cheaper
// than visiting every tumkin.
std::vector<IVec2> tumkins_in_reach(const World& world, const MultiMap<uint64_t>& enemy_positions);

// Where a wizard's summon may appear: the 8 neighbours of `cell`, sides first,
// that exist, hold no entity and take a tumkin on their tile.
std::vector<IVec2> summon_cells(const World& world, IVec2 cell, std::span<const Relic> relics);
// Tumkins one entity of the kind houses: 1 for a House, Caravan, Tent and
// TreeHouse (and a Barrel with the PhilosophersSpoon), 2 with the BunkBed.
int32_t housing_value(const EntityType& kind, std::span<const Relic> relics);
// Room one entity of the kind takes: none but for a tumkin, which takes 1
// less with the GoldTop, 1 more with the Morel, 1 less with the Shackles,
// never below 0.
int32_t housing_need(const EntityType& kind, std::span<const Relic> relics);
// The housing values of every entity in the world, summed.
int32_t housing_capacity(const World& world, std::span<const Relic> relics);

}  // namespace tumkin
}  // namespace tk
