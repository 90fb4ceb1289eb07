// The shop's offers: what each offer slot holds and at what price.
//
// Sections:
//   [Pools]          the four ordered item lists a slot draws from
//   [Prerequisites]  the tags an item requires and an owned or placed item provides
//   [Candidates]     which items of a pool may be offered now
//   [Sightings]      draw tiers, the 32 slot markers and the baselines
//   [Offer draw]     one offer: the least-seen key wins, then the price
//   [Refill]         every unlocked slot at the end of a day or on a reroll
//
// Offers are never drawn uniformly: the level's sightings table counts how
// often every item and every rarity step was chosen, and the least-seen key
// wins, so items come round like cards from a deck and uncommon and rare
// offers keep a steady share. Every draw uses the level's `rng_shop`. A draw
// costs one scan of the world plus a sort of about 200 keys.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "content/map_key_hash.h"
#include "content/upgrade.h"

namespace tk {

struct Level;
struct SimContext;
struct World;

// [Pools]
enum class OfferPool : uint8_t { Economy = 0, Combat = 1, Utility = 2, All = 3 };

// [Prerequisites]
// A tag an item may require: one particular entity kind (a tumkin with its
// kind), or one of the conditions. Never saved.
struct Prerequisite {
  enum Kind : uint8_t {
    EntityKind,
    AnyTumkin,
    Housing,
    TumkinHousing,
    CritSource,
    Weed,
    ThornSource,
    MushroomRelic,
    Crop,
    Plant,
    Grain,
    TumkinBoostCrop,
    AtMostOneTumkin,
    AtMostTwoTumkins,
    FewCrops,
    Ice,
  };
  Kind kind = AnyTumkin;
  EntityType entity{};  // for EntityKind only

  static Prerequisite of(EntityType t) { return Prerequisite{EntityKind, t}; }
  friend bool operator==(const Prerequisite& a, const Prerequisite& b) {
    return a.kind == b.kind && (a.kind != EntityKind || a.entity == b.entity);
  }
};

using SightingsTable = std::unordered_map<SightingKey, uint32_t, SightingKeyHash>;

namespace upgrade {

// [Pools]
inline constexpr size_t full_item_count = 162;

// The names of the full item list in its order: entity kinds (the seven tumkins
// by their tumkin kind) and relics; no curse.
extern const std::array<std::string_view, full_item_count> full_item_names;

// The full item list, resolved once from the names (an unknown name is fatal).
// It is the `All` pool.
std::span<const Upgrade> full_item_list();

// A pool's items in their fixed order: candidates keep it up to the shuffle,
// so the order decides which shuffle draw lands on which item.
std::span<const Upgrade> pool_items(OfferPool pool);

// [Prerequisites]
// `Upgrade::prerequisites`: every tag that must be allowed for the item to be offered.
std::vector<Prerequisite> prerequisites(const Upgrade& item);
// `Upgrade::provided_prerequisites`: what owning the item (or, for an entity
// kind, having one on the map) allows. An entity kind provides its own tag; a
// relic never does.
std::vector<Prerequisite> provided_prerequisites(const Upgrade& item);

// [Candidates]
// The items of the non-empty slots, in slot order (empty slots are skipped).
std::vector<Upgrade> offered_upgrades(std::span<const std::optional<ShopEntry>> slots);

// The candidates of a pool, in pool order: the items that are not owned,
// banished or offered and whose prerequisites the world and the owned items
// meet.
std::vector<Upgrade> offerable_candidates(std::span<const Upgrade> pool, std::span<const Upgrade> owned,
                                          std::span<const Upgrade> banished, std::span<const Upgrade> offered,
                                          const World& world);

// The level's owned items: its relics, then its build-bar kinds.
std::vector<Upgrade> owned_items(const Level& level);

// Adds the item to the banished list unless it is there already. The list is
// only ever asked whether it holds an item, so each is kept once, however
// often it is banished (the cheats banish whole rarities at a key press).
// A list holding the most a save may hold (save_encoding's `limit::banished`,
// far more than the shop's items) takes no more: the next save must store it.
void add_banished(std::vector<Upgrade>& banished, const Upgrade& item);

// [Sightings]
// The 32 slot markers in draw order: Uncommon 0, 1, 2 and 4 to 24, then Rare 0 to 7.
std::span<const SlotMarker> slot_markers();
// `Upgrade::slot_rarity`: the draw tier of a key. An item's is its rarity; an
// Uncommon marker's is Common, a Rare marker's Uncommon. The decoder keeps
// Common and Curse markers out of every level, so reaching one is a fault.
Rarity slot_rarity(const SightingKey& key);
// The highest count among the table's keys of one draw tier; 0 when it has none.
uint32_t max_common_sightings(const SightingsTable& table);
uint32_t max_uncommon_sightings(const SightingsTable& table);
uint32_t max_rare_sightings(const SightingsTable& table);
// The key's count, made at `initial` when the table lacks the key; none when
// it lacks it and holds the most keys a save may hold (save_encoding's
// `limit::sightings`, far more than the shop's items and markers): the key is
// then not counted, and the next save can store the table.
uint32_t* sighting_count(SightingsTable& table, const SightingKey& key, uint32_t initial);

// [Offer draw]
// One offer from the pool, or none when the pool (and then `All`) has no
// candidate of a needed tier. Counts every key it chooses in the level's
// sightings table, also on a draw that then fails.
std::optional<ShopEntry> generate_offer(Level& level, OfferPool pool, std::span<const Upgrade> offered);
// The price of an offer of the item: 0 without a draw when its base price is
// 0, else one `rng_shop` draw between 85% and 115% of the base (at least 1),
// doubled under Tariff, truncated.
uint32_t offer_price(Level& level, const Upgrade& item);

// [Refill]
// Refills every unlocked offer slot. `structured` gives the first shop of a
// run its pools Economy, Combat, Utility, Utility (All for a fifth slot) and
// shuffles the slots afterwards. The Supplies relic's fifth slot comes and
// goes here, never at once.
void refill_offers(Level& level, bool structured);
void refill_offers(SimContext& ctx, bool structured);

}  // namespace upgrade
}  // namespace tk
