/*
 * Carries out what a newly gained relic does on the spot, through one switch whose cases touch the
 * coins, the map, the sightings table or the path data. The caller appends the relic to the
 * level's list first, then calls the switch. A mystery box can lead back to it: the box leaves the
 * list, one fitting item is drawn, and a drawn relic is appended and sent through the same switch.
 */
#include "sim/relic_acquire.h"

#include <algorithm>
#include <vector>

#include "content/tile.h"
#include "sim/achievements.h"
#include "sim/coin.h"
#include "sim/path_requests.h"
#include "sim/relic_day.h"
#include "sim/shop_offers.h"
#include "sim/sim_context.h"
#include "util/hash_rng.h"

namespace tk {

namespace upgrade {

uint64_t gain_flags(const Upgrade& item) {
  uint64_t bits = 0;
  switch (item.rarity()) {
    case Rarity::Common: bits = 8; break;
    case Rarity::Uncommon: bits = 16; break;
    case Rarity::Rare: bits = 32; break;
    case Rarity::Curse: break;
  }
  // Rarity and sort use separate bits, so they combine freely: an uncommon relic gives 16 + 64 =
  // 80, a cursed relic 64 alone.
  return bits | (item.is_relic() ? 64 : 128);
}

}  // namespace upgrade

namespace relic {
namespace {

bool is_weed(EntityType::Kind k) {
  return k == EntityType::Lantana || k == EntityType::Bamboo || k == EntityType::WildBamboo ||
         k == EntityType::Daisies;
}

// Empties every slot whose tile and entity match. The path data is left as it
// is: the removed entities are plants, which no path goes round.
template <typename Match>
void clear_slots(World& world, Match match) {
  const std::vector<IVec2> order(world.chunk_order().begin(), world.chunk_order().end());
  for (IVec2 pos : order) {
    Chunk* chunk = world.chunk_mut(pos);
    if (chunk == nullptr) continue;
    for (int32_t i = 0; i < Chunk::cell_count; ++i) {
      std::optional<Entity>& slot = chunk->entities[size_t(i)];
      if (slot && match(chunk->tiles[size_t(i)].kind, slot->ty.kind)) slot.reset();
    }
  }
}

}  // namespace

void on_acquire(SimContext& ctx, Relic r, Vec2 origin) {
  Level& level = ctx.level;
  switch (r) {
    case Relic::Dice: level.free_reroll = true; break;
    case Relic::BlackHole:
      for (int i = 0; i < 5; ++i) coin::spawn_banish_coin(ctx, origin);
      break;
    case Relic::HealthPotion:
      for (int i = 0; i < 5; ++i) coin::spawn_life_coin(ctx, origin);
      break;
    case Relic::SewerPipe:
      clear_slots(level.world,
                  [](Tile::Kind t, EntityType::Kind k) { return t == Tile::Swamp && type_entity::is_crop(k); });
      break;
    case Relic::Herbicide:
      clear_slots(level.world, [](Tile::Kind t, EntityType::Kind k) { return Tile::is_fertile(t) && is_weed(k); });
      break;
    case Relic::Mirror: restore_banished(level); break;
    case Relic::MysteryBox: open_mystery_box(ctx); break;
    case Relic::Ectoplasm: level_stale::mark_stale(ctx.paths); break;
    default: break;
  }
}

void restore_banished(Level& level) {
  SightingsTable& table = level.upgrade_sightings;
  // The counts are unsigned: without the test for 0, a tier with no sightings would wrap to
  // 4294967295. A top of 4 gives 3.
  auto below_top = [](uint32_t top) { return top == 0 ? 0u : top - 1; };
  // All three are read before the loop writes, so lowering an item that held the top itself cannot
  // shift the baseline of the next one.
  const uint32_t common = below_top(upgrade::max_common_sightings(table));
  const uint32_t uncommon = below_top(upgrade::max_uncommon_sightings(table));
  const uint32_t rare = below_top(upgrade::max_rare_sightings(table));
  for (const Upgrade& item : level.banished) {
    uint32_t baseline = 0;
    switch (item.rarity()) {
      case Rarity::Common: baseline = common; break;
      case Rarity::Uncommon: baseline = uncommon; break;
      case Rarity::Rare: baseline = rare; break;
      // The pools never hold a curse, and the sightings table must not either.
      case Rarity::Curse: continue;
    }
    // Assigned as well as passed in, so a key that already had a count ends at the baseline too.
    if (uint32_t* seen = upgrade::sighting_count(table, SightingKey{item}, baseline)) *seen = baseline;
  }
  level.banished.clear();
}

void open_mystery_box(SimContext& ctx) {
  Level& level = ctx.level;
  upgrade::add_banished(level.banished, Upgrade::relic(Relic::MysteryBox));
  // Goes before the room test below: with 5 slots and 5 relics, one of them the box, 4 remain and
  // a relic fits.
  std::erase(level.relics, Relic::MysteryBox);

  const std::vector<Upgrade> owned = upgrade::owned_items(level);
  const std::vector<Upgrade> offered = upgrade::offered_upgrades(level.choices_upgrade);
  const std::vector<Upgrade> candidates =
      upgrade::offerable_candidates(upgrade::full_item_list(), owned, level.banished, offered, level.world);

  // Both counts take the curses in: a curse fills a slot like any relic.
  const bool relic_room = int64_t(level.relics.size()) < int64_t(level.relic_slots);
  const bool bar_room = level.build_menu.size() < 10;
  std::vector<Upgrade> kept;
  for (const Upgrade& u : candidates) {
    if (u.is_relic() ? relic_room : bar_room) kept.push_back(u);
  }
  // Returning here spares rng_other a draw and keeps the modulo below from dividing by zero.
  if (kept.empty()) return;

  const Upgrade item = kept[HashRng::next(level.rng_other) % kept.size()];
  level.flags |= upgrade::gain_flags(item);
  if (const Relic* r = item.as_relic()) {
    level.relics.push_back(*r);
    // A drawn Mirror empties the banished list here, the box just added included, so the box
    // returns to the pools as well.
    on_acquire(ctx, *r, logic::relic_slot_origin(level.relics.size()));
    achievements::check_relic_achievements(ctx);
  } else {
    level.build_menu.push_back(*item.as_entity());
  }
}

}  // namespace relic
}  // namespace tk
