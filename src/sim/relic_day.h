// The relics that act at the end of a day, each as a step the end of day calls
// at its place: the repair coins (Hammer, MasterBroth), the life costs of five
// cursed relics, the Jackhammer's clearing, the Sundial's coin and the gifts
// of WheelOfFortune and AirDrop. A rule that names one relic acts once, at the
// relic's first slot, however many copies are owned; only MasterBroth counts
// entries (the mushrooms).
//
// Sections: [Coins and costs] [Jackhammer] [Gifts]
#pragma once

#include <cstddef>
#include <span>
#include <vector>

#include "content/relic.h"
#include "content/upgrade.h"
#include "core/vec2.h"
#include "state/world.h"

namespace tk {

struct SimContext;

namespace logic {

// [Coins and costs]
// The centre of relic slot i in the HUD's relic row, where its coins and
// notices start.
Vec2 relic_slot_origin(size_t i);
// Hammer: one life coin. MasterBroth: one life coin while at least three
// mushroom entries are owned.
void relic_repair_coins(SimContext& ctx);
// BloodWhip, CursedIdol, Fleam, AncientSeal (3) and Hemophilia each cost a
// life, with a heart notice over the relic's slot; every one is tested even
// after the lives have run out.
void relic_life_costs(SimContext& ctx);
// Sundial: one draw from rng_other picks a gold, banish or life coin.
void sundial(SimContext& ctx);

// [Jackhammer]
// The four cell sets of the clearing; built every day, owned or not.
struct JackhammerSets {
  CellSet near_tumkins, stones, trees, weeds;
};
JackhammerSets jackhammer_sets(const World& world);
// Clears every stone, tree and weed next to a tumkin for one gold coin each,
// when the relic is owned. The sets are not updated while it runs.
void jackhammer(SimContext& ctx, const JackhammerSets& sets);

// [Gifts]
// The relic of every relic item, in order; entity items are dropped.
std::vector<Relic> relic_ids_of(std::vector<Upgrade> items);
// WheelOfFortune (a relic while a slot is free), then AirDrop (an entity kind
// while the build menu has at most 9 entries), each from fresh candidates,
// drawing from rng_shop only when there is something to give.
void relic_gifts(SimContext& ctx);

}  // namespace logic

}  // namespace tk
