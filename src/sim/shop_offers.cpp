/*
 * Fills the shop's slots with priced offers. A refill clears the unlocked slots and runs one draw
 * per empty slot; a draw filters a pool down to the items whose requirements are met, ranks them
 * with the slot markers by how often each was chosen, and climbs the rarity tiers until it lands
 * on an item. The draws share the level's sightings table, which each draw reads and then raises,
 * and its shop generator, which the shuffles and prices advance. Results therefore depend on the
 * order of the steps: reordering lists, shuffles or price rolls changes what a given generator
 * state produces.
 */
#include "sim/shop_offers.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "content/tumkin.h"
#include "core/saturate.h"
#include "lib/lib.h"
#include "sim/sim_context.h"
#include "state/level.h"
#include "state/run_limits.h"
#include "state/world.h"
#include "util/hash_rng.h"
#include "util/shuffle_vec.h"

namespace tk::upgrade {

// [Pools] ------------------------------------------------------------------------

const std::array<std::string_view, full_item_count> full_item_names = {
    "Sunflower", "Wheat", "Coffee", "Beans", "Sawmill", "Rice", "Foxglove", "Pumpkin", "Lotus", "Peppers",
    "Garlic", "Cotton", "Daisies", "Huckleberries", "Tavern", "Corn", "MysterySeeds", "Cactus", "Beehive",
    "Tulsi", "Rose", "Hops", "Yams", "PiggyBank", "BoneChimes", "FruitBasket", "BloodChalice", "FishingHook",
    "FoolsGold", "Jackhammer", "Map", "GoldNugget", "MasterBroth", "StrongTubers", "Sun", "KnifeTumkin",
    "AxeTumkin", "ArcherTumkin", "SpearTumkin", "FlailTumkin", "WizardTumkin", "BlunderbussTumkin", "Landmine",
    "Lantana", "RustyShiv", "BodkinArrow", "ExecutionersHood", "PropertyDeed", "Whetstone", "Pesticide",
    "CrownOfThorns", "PowderCharge", "StrategyManual", "WolfMantle", "Palantir", "WolfClaw", "WolfHeart",
    "FlyAgaric", "Morel", "GoblinEar", "SleepingPotion", "Chanterelle", "StingrayBarb", "WeddingRing",
    "BloodWhip", "Kilt", "CrystalFlute", "RedHat", "SewerPipe", "TacticsManual", "Diamond", "Ruby", "Emerald",
    "Balisong", "BerserkerAmulet", "MorningStar", "Quiver", "FragShot", "SummoningPortal", "Flannel", "Pike",
    "Bagpipes", "GoblinBone", "ChilliJam", "Espresso", "Mead", "JackOLantern", "GarlicNecklace", "Sprinkler",
    "House", "Caravan", "Manure", "Dynamite", "Hose", "Hedge", "Bamboo", "TumkinStatue", "Bodhi",
    "GrowthHormone", "Tent", "DirtWand", "ToxicWaste", "IceWand", "Earthworms", "Hammer", "BunkBed", "Dice",
    "RecyclingBin", "BlackHole", "Trowel", "StoneAmulet", "PiggyBell", "Gumboots", "Deathcap", "GoldTop",
    "Goat", "ToiletPaper", "HealthPotion", "Supplies", "DreamCatcher", "LionsMane", "GreenThumb",
    "ShoppingBasket", "Herbicide", "PrayerBeads", "Mirror", "SeedPods", "WheelOfFortune", "Sundial", "Plow",
    "AirDrop", "CursedIdol", "MysteryBox", "Barrel", "FairyBottle", "Sombrero", "PhilosophersSpoon", "Windmill",
    "PlutoniumRod", "GalaxyHops", "KissOfDeath", "HuckleberryPie", "Salad", "Pollinators", "Sapphire", "Coal",
    "Shackles", "Ectoplasm", "BerserkerRing", "BriarHeart", "PepperX", "IceSkates", "Church", "MonkRobes",
    "Shiitake", "BarrowsArmour", "PennyBun", "AncientSeal", "Fleam", "TreeHouse", "TempleBell", "FullMoon",
};

namespace {

// The themed pools are not a partition of the full list. Garlic, Daisies, Cactus and GoblinEar
// stand both here and in the combat names, while PepperX, Shiitake and BarrowsArmour are in no
// themed pool and can come up only in a draw from the full list.
constexpr std::array<std::string_view, 39> economy_names = {
    "Sunflower", "Wheat", "Coffee", "Beans", "Sawmill", "Rice", "Foxglove", "Pumpkin", "Lotus", "Peppers", "Garlic",
    "Cotton", "Daisies", "Huckleberries", "Tavern", "Corn", "MysterySeeds", "Cactus", "Beehive", "Tulsi", "Rose",
    "Hops", "Yams", "PiggyBank", "GoblinEar", "BoneChimes", "FruitBasket", "BloodChalice", "FishingHook",
    "FoolsGold", "Jackhammer", "Map", "GoldNugget", "MasterBroth", "StrongTubers", "Sun", "Windmill", "Coal",
    "AncientSeal",
};

// The declared size has to match the number of names: one name too many does not compile, and one
// too few leaves an empty name at the end for resolve to look up.
constexpr std::array<std::string_view, 67> combat_names = {
    "KnifeTumkin", "AxeTumkin", "ArcherTumkin", "SpearTumkin", "FlailTumkin", "WizardTumkin", "BlunderbussTumkin",
    "Landmine", "Lantana", "Cactus", "RustyShiv", "BodkinArrow", "ExecutionersHood", "PropertyDeed", "Whetstone",
    "Pesticide", "CrownOfThorns", "PowderCharge", "StrategyManual", "WolfMantle", "Palantir", "WolfClaw",
    "WolfHeart", "FlyAgaric", "Morel", "GoblinEar", "SleepingPotion", "Chanterelle", "StingrayBarb", "WeddingRing",
    "BloodWhip", "Kilt", "CrystalFlute", "RedHat", "SewerPipe", "TacticsManual", "Diamond", "Ruby", "Emerald",
    "Balisong", "BerserkerAmulet", "MorningStar", "Quiver", "FragShot", "SummoningPortal", "Flannel", "Pike",
    "Bagpipes", "GoblinBone", "ChilliJam", "Espresso", "Mead", "JackOLantern", "GarlicNecklace", "Sombrero",
    "Daisies", "Garlic", "SeedPods", "KissOfDeath", "Salad", "Ectoplasm", "BerserkerRing", "BriarHeart", "MonkRobes",
    "PennyBun", "Fleam", "FullMoon",
};

// The structured first shop draws from this pool twice, and the second draw sees the first one's
// item as already on offer, so the two slots cannot show the same thing.
constexpr std::array<std::string_view, 57> utility_names = {
    "Sprinkler", "House", "Caravan", "Manure", "Dynamite", "Hose", "Hedge", "Bamboo", "TumkinStatue", "Bodhi",
    "GrowthHormone", "Tent", "DirtWand", "ToxicWaste", "IceWand", "Earthworms", "Hammer", "BunkBed", "Dice",
    "RecyclingBin", "BlackHole", "Trowel", "StoneAmulet", "PiggyBell", "Gumboots", "Deathcap", "GoldTop", "Goat",
    "ToiletPaper", "HealthPotion", "Supplies", "DreamCatcher", "LionsMane", "GreenThumb", "ShoppingBasket",
    "Herbicide", "PrayerBeads", "Mirror", "WheelOfFortune", "Sundial", "Plow", "AirDrop", "CursedIdol", "MysteryBox",
    "Barrel", "PhilosophersSpoon", "FairyBottle", "PlutoniumRod", "GalaxyHops", "HuckleberryPie", "Pollinators",
    "Sapphire", "IceSkates", "Shackles", "Church", "TreeHouse", "TempleBell",
};

// Tries the three name tables in turn, and the first match wins, so a name known to two of them
// would resolve to the earlier one. Tumkins come first because their upgrade must carry the
// particular tumkin kind, not just the general entity kind.
Upgrade resolve(std::string_view name) {
  if (std::optional<TumkinKind> t = tumkin::kind_from_name(name)) return Upgrade::entity(EntityType::tumkin(*t));
  if (std::optional<EntityType::Kind> k = EntityType::kind_from_name(name)) return Upgrade::entity(EntityType(*k));
  if (std::optional<Relic> r = relic::from_name(name)) return Upgrade::relic(*r);
  TK_FATAL("unknown shop item {}", name);
}

// Keeps the order of the names, which becomes the pool order and so the starting order of the
// shuffle in generate_offer.
template <size_t N>
std::vector<Upgrade> resolve_all(const std::array<std::string_view, N>& names) {
  std::vector<Upgrade> list;
  list.reserve(N);
  for (std::string_view name : names) list.push_back(resolve(name));
  return list;
}

}  // namespace

std::span<const Upgrade> full_item_list() {
  // Built on the first call and never changed afterwards, so the returned span stays valid between
  // calls.
  static const std::vector<Upgrade> items = resolve_all(full_item_names);
  return items;
}

std::span<const Upgrade> pool_items(OfferPool pool) {
  // The three lists are resolved together on the first call, whichever pool is asked for, so a bad
  // name in one of them stops the program even when another pool was wanted.
  static const std::vector<Upgrade> economy = resolve_all(economy_names);
  static const std::vector<Upgrade> combat = resolve_all(combat_names);
  static const std::vector<Upgrade> utility = resolve_all(utility_names);
  switch (pool) {
    case OfferPool::Economy: return economy;
    case OfferPool::Combat: return combat;
    case OfferPool::Utility: return utility;
    case OfferPool::All: return full_item_list();
  }
  // Reached only by a value outside the four enumerators, such as one cast from a bad number; the
  // switch has no default, which lets the compiler warn when a new pool is not handled.
  TK_FATAL("offer pool {} out of range", static_cast<uint32_t>(pool));
}

// [Prerequisites] --------------------------------------------------------------

namespace {

using P = Prerequisite;
using K = EntityType;

// Not for tumkins: this sets no tumkin kind, so a relic tied to one sort of tumkin must use
// tumkin_tag instead.
Prerequisite kind_tag(EntityType::Kind k) { return Prerequisite::of(EntityType(k)); }
Prerequisite tumkin_tag(TumkinKind t) { return Prerequisite::of(EntityType::tumkin(t)); }

// The tags in a returned list are joined by "and": offerable_candidates wants every one of them
// allowed. Salad, for example, needs a plant and also a tumkin. There is no way here to say
// "either of two"; that is done by letting several items provide the same tag, as the CritSource
// providers do.
std::vector<Prerequisite> relic_requires(Relic r) {
  using R = Relic;
  switch (r) {
    case R::ExecutionersHood:
    case R::WolfMantle:
    case R::Gumboots:
    case R::WolfClaw:
    case R::WolfHeart:
    case R::FlyAgaric:
    case R::Morel:
    case R::GoldTop:
    case R::Chanterelle:
    case R::GoblinEar:
    case R::FruitBasket:
    case R::WeddingRing:
    case R::BloodWhip:
    case R::FishingHook:
    case R::ToiletPaper:
    case R::CrystalFlute:
    case R::RedHat:
    case R::LionsMane:
    case R::TacticsManual:
    case R::Mead:
    case R::Hatchet:
    case R::Jackhammer:
    case R::Pickaxe:
    case R::Diamond:
    case R::Ruby:
    case R::Emerald:
    case R::GoblinBone:
    case R::Ectoplasm:
    case R::Sapphire:
    case R::MonkRobes:
    case R::Shiitake:
    case R::BarrowsArmour:
    case R::PennyBun:
    case R::Fleam:
    case R::FullMoon: return {{P::AnyTumkin}};
    case R::BunkBed: return {{P::Housing}};
    case R::PropertyDeed: return {{P::Housing}, {P::AnyTumkin}};
    case R::RustyShiv:
    // Tied to the exact tumkin kind, so having an AxeTumkin does not bring up the knife relics.
    case R::Balisong: return {tumkin_tag(TumkinKind::KnifeTumkin)};
    case R::BodkinArrow:
    case R::Quiver: return {tumkin_tag(TumkinKind::ArcherTumkin)};
    case R::Whetstone:
    case R::Flannel: return {tumkin_tag(TumkinKind::AxeTumkin)};
    case R::PowderCharge:
    case R::FragShot: return {tumkin_tag(TumkinKind::BlunderbussTumkin)};
    case R::StrategyManual:
    case R::Pike: return {tumkin_tag(TumkinKind::SpearTumkin)};
    case R::Palantir:
    case R::SummoningPortal: return {tumkin_tag(TumkinKind::WizardTumkin)};
    case R::SleepingPotion: return {tumkin_tag(TumkinKind::FlailTumkin)};
    case R::MorningStar: return {tumkin_tag(TumkinKind::FlailTumkin), {P::CritSource}};
    case R::StingrayBarb:
    case R::BerserkerAmulet:
    case R::BerserkerRing: return {{P::CritSource}};
    case R::Pesticide:
    case R::GreenThumb: return {{P::Plant}};
    case R::Salad: return {{P::Plant}, {P::AnyTumkin}};
    case R::CrownOfThorns:
    case R::BriarHeart: return {{P::ThornSource}};
    case R::Herbicide:
    case R::SeedPods: return {{P::Weed}};
    case R::MasterBroth: return {{P::MushroomRelic}};
    case R::Kilt:
    // The two tags have different sources. AnyTumkin is met by an owned tumkin kind or a placed
    // one, but AtMostOneTumkin counts the map alone, so a player with a tumkin in the build menu
    // and none placed meets both.
    case R::Bagpipes: return {{P::AtMostOneTumkin}, {P::AnyTumkin}};
    // An upper bound alone also holds on an empty map, so this relic can be offered before the
    // player has a tumkin. The same goes for FewCrops below.
    case R::FoolsGold: return {{P::AtMostTwoTumkins}};
    case R::Coal: return {{P::FewCrops}};
    case R::Pollinators: return {{P::TumkinBoostCrop}};
    case R::IceSkates: return {{P::Ice}, {P::AnyTumkin}};
    case R::ChilliJam: return {kind_tag(K::Peppers)};
    case R::PepperX: return {kind_tag(K::Peppers), {P::AnyTumkin}};
    case R::Espresso: return {kind_tag(K::Coffee)};
    case R::JackOLantern: return {kind_tag(K::Pumpkin)};
    case R::StrongTubers: return {kind_tag(K::Yams)};
    case R::Sombrero: return {kind_tag(K::Cactus)};
    case R::Sun: return {kind_tag(K::Sunflower)};
    case R::GarlicNecklace: return {kind_tag(K::Garlic)};
    case R::PhilosophersSpoon: return {kind_tag(K::Barrel)};
    case R::PlutoniumRod: return {kind_tag(K::Beans)};
    case R::GalaxyHops: return {kind_tag(K::Hops)};
    case R::KissOfDeath: return {kind_tag(K::Rose)};
    case R::FairyBottle: return {kind_tag(K::Foxglove), {P::AnyTumkin}};
    case R::HuckleberryPie: return {kind_tag(K::Huckleberries), {P::AnyTumkin}};
    // A relic without a case has no requirement and passes the test in offerable_candidates at
    // once. A new relic that needs something must be given a case, since nothing reports its
    // absence.
    default: return {};
  }
}

std::vector<Prerequisite> kind_requires(const EntityType& t) {
  switch (t.kind) {
    // Applies alike to each tumkin kind. The chain can start because House, Caravan and Tent
    // require nothing themselves and provide TumkinHousing; after that a tumkin provides
    // AnyTumkin, which opens the large group of relics above.
    case K::Tumkin: return {{P::TumkinHousing}};
    case K::Coffee:
    case K::Foxglove:
    case K::Peppers:
    case K::TumkinStatue: return {{P::AnyTumkin}};
    case K::Sprinkler: return {{P::Crop}};
    case K::Tavern:
    case K::Church: return {{P::Housing}};
    case K::Windmill: return {{P::Grain}};
    default: return {};
  }
}

// Counterpart of relic_requires: a tag required there can be met only if something here, in
// kind_provides or among the map conditions of allowed_set provides it. Deathcap, for instance,
// has no requirement and provides MushroomRelic, which makes MasterBroth offerable.
std::vector<Prerequisite> relic_provides(Relic r) {
  using R = Relic;
  switch (r) {
    case R::PhilosophersSpoon: return {{P::Housing}, {P::TumkinHousing}};
    case R::Shackles: return {{P::TumkinHousing}};
    case R::GoldTop: return {{P::MushroomRelic}, {P::TumkinHousing}};
    case R::Morel:
    case R::Deathcap:
    case R::Chanterelle:
    case R::LionsMane:
    case R::Shiitake:
    case R::PennyBun: return {{P::MushroomRelic}};
    case R::FlyAgaric: return {{P::MushroomRelic}, {P::CritSource}};
    case R::RustyShiv:
    case R::WolfHeart:
    case R::GoblinEar:
    case R::Ruby:
    case R::Bagpipes:
    case R::GoblinBone:
    case R::HuckleberryPie: return {{P::CritSource}};
    case R::Pesticide:
    case R::KissOfDeath: return {{P::ThornSource}};
    default: return {};
  }
}

// Everything but the kind's own tag.
std::vector<Prerequisite> kind_provides(const EntityType& t) {
  // Weeds provide Plant but not Crop, so a map holding just Daisies allows GreenThumb and
  // Herbicide but not Sprinkler. Keep that split when adding a growing kind.
  switch (t.kind) {
    case K::Tumkin: return {{P::AnyTumkin}};
    case K::Sunflower:
    case K::Beans:
    case K::Rice:
    case K::Pumpkin:
    case K::Lotus:
    case K::Cotton:
    case K::Huckleberries:
    case K::Tulsi:
    case K::Rose:
    case K::Hops:
    case K::Yams: return {{P::Crop}, {P::Plant}};
    case K::Wheat:
    case K::Corn: return {{P::Crop}, {P::Plant}, {P::Grain}};
    case K::Coffee:
    case K::Foxglove:
    case K::Garlic: return {{P::Crop}, {P::Plant}, {P::TumkinBoostCrop}};
    case K::Peppers: return {{P::Crop}, {P::Plant}, {P::TumkinBoostCrop}, {P::CritSource}};
    case K::Cactus: return {{P::Crop}, {P::Plant}, {P::ThornSource}};
    case K::Lantana:
    case K::Daisies: return {{P::Weed}, {P::Plant}, {P::ThornSource}};
    case K::Bamboo:
    case K::WildBamboo: return {{P::Weed}, {P::Plant}};
    case K::House:
    case K::Caravan:
    case K::Tent:
    case K::TreeHouse: return {{P::Housing}, {P::TumkinHousing}};
    case K::IceWand: return {{P::Ice}};
    default: return {};
  }
}

// The allowed set: the conditions as bits, the entity kinds as a short list.
struct Allowed {
  // The tag's enum value is its bit number, so Grain, value 10, is bit 1024 and Ice, value 15, is
  // the highest in use. Bit 0 belongs to EntityKind and stays clear, because those tags go to the
  // list. A tag with a value above 31 would not fit.
  uint32_t conditions = 0;
  std::vector<EntityType> kinds;

  // Adding a tag twice changes nothing, so callers need not remove duplicates from overlapping
  // sources.
  void add(const Prerequisite& p) {
    if (p.kind != P::EntityKind) {
      conditions |= 1u << p.kind;
    } else if (!p.entity.is_in_list(kinds)) {
      kinds.push_back(p.entity);
    }
  }
  void add_all(const std::vector<Prerequisite>& ps) {
    for (const Prerequisite& p : ps) add(p);
  }
  // Must split on the kind exactly as add does; an entity tag tested against the bits would never
  // be found.
  bool has(const Prerequisite& p) const {
    return p.kind == P::EntityKind ? p.entity.is_in_list(kinds) : (conditions & (1u << p.kind)) != 0;
  }
};

// Joins what the owned items provide with what stands on the map. It is a single step: a provided
// tag does not bring in the requirements or provisions of anything else.
Allowed allowed_set(std::span<const Upgrade> owned, const World& world) {
  Allowed allowed;
  for (const Upgrade& u : owned) allowed.add_all(provided_prerequisites(u));
  // One pass over the map for the kinds standing on it, the two counts and ice.
  int64_t tumkins = 0;
  int64_t crops = 0;
  bool ice = false;
  std::vector<EntityType> seen;
  for (IVec2 pos : world.chunk_order()) {
    // Dereferenced without a test, so each position in the chunk order must have its chunk.
    const Chunk& chunk = *world.chunk(pos);
    for (int32_t i = 0; i < Chunk::cell_count; ++i) {
      // Tested before the empty slot is skipped, because ice counts on a cell with nothing
      // standing on it.
      ice = ice || chunk.tiles[i].kind == Tile::Ice;
      const std::optional<Entity>& slot = chunk.entities[i];
      if (!slot) continue;
      tumkins += slot->ty.kind == K::Tumkin ? 1 : 0;
      crops += type_entity::is_crop(slot->ty.kind) ? 1 : 0;
      // Holds each type once, so the provided tags are gathered per type and not per entity; a
      // field of forty Wheat costs one lookup below. The counts above still take in each entity.
      if (!slot->ty.is_in_list(seen)) seen.push_back(slot->ty);
    }
  }
  for (const EntityType& t : seen) allowed.add_all(provided_prerequisites(Upgrade::entity(t)));
  // The limits count placed entities, not owned kinds. No tumkin or one gives both tags, two give
  // only AtMostTwoTumkins, and three give neither. FewCrops holds up to two crops and is gone at
  // the third.
  if (tumkins <= 1) allowed.add({P::AtMostOneTumkin});
  if (tumkins <= 2) allowed.add({P::AtMostTwoTumkins});
  if (crops < 3) allowed.add({P::FewCrops});
  // Ice has a second source: IceWand provides the same tag, so owning the wand is enough without a
  // frozen tile.
  if (ice) allowed.add({P::Ice});
  return allowed;
}

}  // namespace

// An upgrade that is not a relic is taken to be an entity and dereferenced, so a third sort of
// upgrade would need its own branch here and in provided_prerequisites.
std::vector<Prerequisite> prerequisites(const Upgrade& item) {
  if (const Relic* r = item.as_relic()) return relic_requires(*r);
  return kind_requires(*item.as_entity());
}

std::vector<Prerequisite> provided_prerequisites(const Upgrade& item) {
  if (const Relic* r = item.as_relic()) return relic_provides(*r);
  // The kind's own tag is what the relics tied to one kind ask for. Peppers, for example, gives
  // five tags: its own, which ChilliJam needs, and Crop, Plant, TumkinBoostCrop and CritSource.
  std::vector<Prerequisite> out = {Prerequisite::of(*item.as_entity())};
  for (const Prerequisite& p : kind_provides(*item.as_entity())) out.push_back(p);
  return out;
}

// [Candidates] -----------------------------------------------------------------

std::vector<Upgrade> offered_upgrades(std::span<const std::optional<ShopEntry>> slots) {
  std::vector<Upgrade> out;
  for (const std::optional<ShopEntry>& slot : slots) {
    if (slot) out.push_back(slot->item);
  }
  return out;
}

std::vector<Upgrade> offerable_candidates(std::span<const Upgrade> pool, std::span<const Upgrade> owned,
                                          std::span<const Upgrade> banished, std::span<const Upgrade> offered,
                                          const World& world) {
  // Worked out once for the whole pool, since it scans the map and does not depend on the item
  // being tested.
  const Allowed allowed = allowed_set(owned, world);
  std::vector<Upgrade> out;
  for (const Upgrade& u : pool) {
    if (u.is_in_list(owned) || u.is_in_list(banished) || u.is_in_list(offered)) continue;
    const std::vector<Prerequisite> required = prerequisites(u);
    // An empty requirement list passes, as all_of is true for an empty range.
    if (std::all_of(required.begin(), required.end(), [&](const Prerequisite& p) { return allowed.has(p); })) {
      out.push_back(u);
    }
  }
  return out;
}

std::vector<Upgrade> owned_items(const Level& level) {
  std::vector<Upgrade> owned;
  owned.reserve(level.relics.size() + level.build_menu.size());
  for (Relic r : level.relics) owned.push_back(Upgrade::relic(r));
  for (const EntityType& t : level.build_menu) owned.push_back(Upgrade::entity(t));
  return owned;
}

void add_banished(std::vector<Upgrade>& banished, const Upgrade& item) {
  // Both cases return silently, so a caller cannot tell a full list from an item that was already
  // banished.
  if (banished.size() >= save_encoding::limit::banished || item.is_in_list(banished)) return;
  banished.push_back(item);
}

// [Sightings] ------------------------------------------------------------------

std::span<const SlotMarker> slot_markers() {
  // There has never been an Uncommon marker 3.
  static const std::vector<SlotMarker> markers = [] {
    std::vector<SlotMarker> m;
    // Numbers 0 to 24 without 3 make 24 Uncommon markers, and the 8 Rare ones bring the total to
    // 32. The number only tells markers of one rarity apart, so that each is a separate key with
    // its own count. More markers of a rarity make that step up more frequent.
    for (uint64_t n = 0; n <= 24; ++n) {
      if (n != 3) m.push_back({Rarity::Uncommon, n});
    }
    for (uint64_t n = 0; n <= 7; ++n) m.push_back({Rarity::Rare, n});
    return m;
  }();
  return markers;
}

// A marker is filed one tier below the rarity it leads to, so it competes with the items of that
// lower tier. That is what lets generate_offer step upwards.
Rarity slot_rarity(const SightingKey& key) {
  if (const Upgrade* u = std::get_if<Upgrade>(&key.key)) return u->rarity();
  switch (std::get<SlotMarker>(key.key).rarity) {
    case Rarity::Uncommon: return Rarity::Common;
    case Rarity::Rare: return Rarity::Uncommon;
    case Rarity::Common: TK_FATAL("shouldnt be a common slot in the table");
    case Rarity::Curse: TK_FATAL("curse is not in the pool");
  }
  TK_FATAL("slot marker rarity out of range");
}

namespace {

uint32_t max_sightings(const SightingsTable& table, Rarity tier) {
  uint32_t best = 0;
  for (const auto& [key, n] : table) {
    if (slot_rarity(key) == tier) best = std::max(best, n);
  }
  return best;
}

// A key never seen counts as one below its tier's highest count (at least 0).
struct Baselines {
  // Indexed by the rarity code, so only these three tiers may reach it; Curse is turned away both
  // when filling and when reading.
  std::array<uint32_t, 3> by_tier{};  // Common, Uncommon, Rare

  explicit Baselines(const SightingsTable& table) {
    for (const auto& [key, n] : table) {
      const Rarity tier = slot_rarity(key);
      if (tier == Rarity::Curse) continue;  // kept out of the table on load
      uint32_t& b = by_tier[rarity::code(tier)];
      // The counts are unsigned, so zero is handled apart to keep the subtraction from wrapping
      // round. With Common counts 5, 3 and 0 the baseline is 4: a newly unlocked item goes ahead
      // of the one seen 5 times but behind the others, and does not fill the shop until it has
      // caught up from zero.
      b = std::max(b, n == 0 ? 0 : n - 1);
    }
  }
  uint32_t of(Rarity tier) const { return tier == Rarity::Curse ? 0 : by_tier[rarity::code(tier)]; }
};

// A snapshot for one draw. Raising the table during the draw does not alter the count here, so the
// sorted order stays as it was.
struct CountedKey {
  SightingKey key;
  Rarity tier;
  uint32_t count;
};

}  // namespace

uint32_t* sighting_count(SightingsTable& table, const SightingKey& key, uint32_t initial) {
  // An existing count is returned untouched and the initial value is ignored. The pointer leads
  // into the map and stays good while other keys are added, until this key is erased.
  if (auto it = table.find(key); it != table.end()) return &it->second;
  if (table.size() >= save_encoding::limit::sightings) return nullptr;
  return &table.emplace(key, initial).first->second;
}

uint32_t max_common_sightings(const SightingsTable& table) { return max_sightings(table, Rarity::Common); }
uint32_t max_uncommon_sightings(const SightingsTable& table) { return max_sightings(table, Rarity::Uncommon); }
uint32_t max_rare_sightings(const SightingsTable& table) { return max_sightings(table, Rarity::Rare); }

// [Offer draw] -----------------------------------------------------------------

uint32_t offer_price(Level& level, const Upgrade& item) {
  const uint32_t base = item.price();
  // Returns before the generator is touched, so a free item leaves the later draws as they would
  // have been without a price roll.
  if (base == 0) return 0;
  const float t = HashRng::unit(level.rng_shop);
  const float b = static_cast<float>(base);
  // Both ends are held at 1 or more, so a cheap item cannot be truncated to nothing: with a base
  // of 1 the range is 1 to 1.15 and the price is 1.
  const float lo = std::max(0.85f * b, 1.0f);
  const float hi = std::max(1.15f * b, 1.0f);
  float p = lo + (hi - lo) * t;
  // Doubled before truncation, so the fraction counts. With a base of 10 and a roll of 0.7 the
  // price is 8.5 + 3 * 0.7 = 10.6, sold at 10, while under Tariff it is 21.2, sold at 21 and not
  // 20.
  if (relic::is_owned(level.relics, Relic::Tariff)) p *= 2.0f;
  return saturating_cast<uint32_t>(p);
}

std::optional<ShopEntry> generate_offer(Level& level, OfferPool pool, std::span<const Upgrade> offered) {
  SightingsTable& table = level.upgrade_sightings;
  // Taken before this draw raises a count and kept by value, so ranking and the later insertion
  // use the same figures.
  const Baselines baseline(table);

  const std::vector<Upgrade> owned = owned_items(level);
  const std::vector<Upgrade> candidates =
      offerable_candidates(pool_items(pool), owned, level.banished, offered, level.world);

  std::vector<CountedKey> keys;
  keys.reserve(candidates.size() + slot_markers().size());
  auto add_key = [&](SightingKey key) {
    const Rarity tier = slot_rarity(key);
    auto it = table.find(key);
    // Looks the key up without inserting it. Only chosen keys enter the table, so items that were
    // merely eligible keep following the baseline as it rises.
    const uint32_t n = it != table.end() ? it->second : baseline.of(tier);
    keys.push_back({std::move(key), tier, n});
  };
  for (const Upgrade& u : candidates) add_key(SightingKey{u});
  // The markers join whatever the pool holds, so even a pool without a single candidate has keys
  // in the Common and Uncommon tiers.
  for (const SlotMarker& m : slot_markers()) add_key(SightingKey{m});

  // Ties between equally seen keys are settled by the shuffle.
  shuffle_vec(keys, level.rng_shop);
  // The sort must be stable to keep the shuffled order among equal counts; a plain sort could
  // arrange ties in its own way and make the result depend on the library.
  std::stable_sort(keys.begin(), keys.end(), [](const CountedKey& a, const CountedKey& b) { return a.count < b.count; });

  // Common tier first; an Uncommon marker sends the draw on to the Uncommon
  // tier, a Rare marker on to the Rare tier. Every key chosen on the way is
  // counted, so the rarity steps come round as evenly as the items.
  std::optional<Upgrade> chosen;
  Rarity tier = Rarity::Common;
  // Ends after three rounds at most, because a marker leads only upwards and none is filed in the
  // Rare tier. For example, an Uncommon marker is the least seen in Common, then a Rare marker in
  // Uncommon, and then the least-seen Rare item is taken.
  while (!chosen) {
    auto it = std::find_if(keys.begin(), keys.end(), [&](const CountedKey& k) { return k.tier == tier; });
    // Markers always fill the two lower tiers, so this happens only in the Rare tier, when the
    // pool has no Rare item that may be offered.
    if (it == keys.end()) break;
    // A new key enters at its tier's baseline and is raised at once: with a highest count of 5 it
    // goes in at 4 and becomes 5. When the table is full the key is still used for the draw and
    // just not counted.
    if (uint32_t* seen = sighting_count(table, it->key, baseline.of(tier))) *seen += 1;
    if (const Upgrade* u = std::get_if<Upgrade>(&it->key.key)) {
      chosen = *u;
    } else {
      tier = std::get<SlotMarker>(it->key.key).rarity;
    }
  }
  if (!chosen) {
    // Ends the recursion, which is one call deep at most. The retry starts afresh from the Common
    // tier, with the counts the failed draw raised and the generator advanced by its shuffle, but
    // no price was rolled for it.
    if (pool == OfferPool::All) return std::nullopt;
    return generate_offer(level, OfferPool::All, offered);
  }
  // The price is rolled after the shuffle and only for a draw that succeeded; moving it earlier
  // would change the sequence of random numbers.
  return ShopEntry{*chosen, offer_price(level, *chosen), false};
}

// [Refill] ---------------------------------------------------------------------

namespace {

// The pool follows the slot's position, so it must be asked for before refill_offers shuffles the
// slots.
OfferPool structured_pool(size_t slot) {
  static constexpr std::array<OfferPool, 5> first_shop = {OfferPool::Economy, OfferPool::Combat, OfferPool::Utility,
                                                          OfferPool::Utility, OfferPool::All};
  return slot < first_shop.size() ? first_shop[slot] : OfferPool::Utility;
}

}  // namespace

void refill_offers(Level& level, bool structured) {
  std::vector<std::optional<ShopEntry>> slots = level.choices_upgrade;
  const bool supplies = relic::is_owned(level.relics, Relic::Supplies);
  // The count changes by one slot at most per refill, and before the draws, so a slot added for
  // Supplies is empty here and gets its offer in this same call.
  if (slots.size() >= 5 && !supplies) {
    slots.pop_back();
  } else if (slots.size() < 5 && supplies) {
    slots.emplace_back();
  }
  // Everything unlocked goes before the first draw, so a rerolled-away offer
  // may come straight back.
  for (std::optional<ShopEntry>& slot : slots) {
    if (slot && !slot->locked) slot.reset();
  }
  // The items on show: the locked offers, then each offer as it is drawn. Kept
  // as the draws go, not gathered again per slot, so a refill is one pass over
  // the slots however many there are. Only membership matters to the draw.
  std::vector<Upgrade> offered = offered_upgrades(slots);
  for (size_t j = 0; j < slots.size(); ++j) {
    // A locked offer keeps its place, and the slots after it keep their own pools: with slot 0
    // locked in a structured shop, slot 1 still draws from Combat.
    if (slots[j]) continue;
    const OfferPool pool = structured ? structured_pool(j) : OfferPool::All;
    // A draw without a result leaves the slot empty, and the next refill tries it again.
    slots[j] = generate_offer(level, pool, offered);
    if (slots[j]) offered.push_back(slots[j]->item);
  }
  // Comes after the last draw, since until then the position decides the pool. It mixes the whole
  // row, locked offers and empty slots included, so the position no longer shows which pool an
  // offer came from.
  if (structured && slots.size() >= 2) shuffle_vec(slots, level.rng_shop);
  // The draws work on a copy and take the items on show from the offered list, so the level's own
  // slots keep their former content until this line.
  level.choices_upgrade = std::move(slots);
}

void refill_offers(SimContext& ctx, bool structured) { refill_offers(ctx.level, structured); }

}  // namespace tk::upgrade
