// What gaining a relic does at once. Most relics are standing rules of other
// parts of the game; a few act once, when they join the level's relic list:
// coins (BlackHole, HealthPotion), map clearing (SewerPipe, Herbicide), a free
// reroll (Dice), the banished items' return (Mirror), a random item
// (MysteryBox) and fresh path data (Ectoplasm). The relics a run starts with
// are placed directly and never come through here.
#pragma once

#include <cstdint>

#include "content/relic.h"
#include "content/upgrade.h"
#include "core/vec2.h"

namespace tk {

struct Level;
struct SimContext;

namespace relic {

// The one-time effect of `r`, which the caller has already appended to the
// level's relics. Coins it grants fly from `origin` (view pixels).
void on_acquire(SimContext& ctx, Relic r, Vec2 origin);

// Mirror: every banished item returns to the pools as if seen one time less
// than the most-seen key of its tier (at least 0); the banished list empties.
// A curse (only an edited file can banish one) gets no sightings key.
void restore_banished(Level& level);

// MysteryBox: consumes every box into the banished list, then gives one item
// the shop could offer now and that fits (a relic while a relic slot is
// free; an entity kind while the build bar holds fewer than 10), drawn from
// rng_other. Nothing left to give: the box is gone all the same.
void open_mystery_box(SimContext& ctx);

}  // namespace relic

namespace upgrade {
// The achievement bits a gained item sets: 8, 16 or 32 by rarity (none for a
// curse), then 64 for a relic or 128 for an entity kind.
uint64_t gain_flags(const Upgrade& item);
}  // namespace upgrade

}  // namespace tk
