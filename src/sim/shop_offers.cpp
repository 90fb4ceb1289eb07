#include "sim/shop_offers.h"

#include <algorithm>

#include <vector>

#include "content/tumkin.h"
#include "lib/lib.h"

namespace tk::upgrade {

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

Upgrade resolve(std::string_view name) {
  if (std::optional<TumkinKind> t = tumkin::kind_from_name(name)) return Upgrade::entity(EntityType::tumkin(*t));
  if (std::optional<EntityType::Kind> k = EntityType::kind_from_name(name)) return Upgrade::entity(EntityType(*k));
  if (std::optional<Relic> r = relic::from_name(name)) return Upgrade::relic(*r);
  TK_FATAL("unknown shop item {}", name);
}

}  // namespace

std::span<const Upgrade> full_item_list() {
  static const std::vector<Upgrade> items = [] {
    std::vector<Upgrade> list;
    list.reserve(full_item_count);
    for (std::string_view name : full_item_names) list.push_back(resolve(name));
    return list;
  }();
  return items;
}

std::vector<Upgrade> offered_upgrades(std::span<const std::optional<ShopEntry>> slots) {
  std::vector<Upgrade> out;
  for (const std::optional<ShopEntry>& slot : slots) {
    if (slot) out.push_back(slot->item);
  }
  return out;
}

std::vector<Upgrade> offerable_candidates(std::span<const Upgrade> pool, std::span<const Upgrade> owned,
                                          std::span<const Upgrade> banished, std::span<const Upgrade> offered,
                                          const World& /*world*/) {
  // Until the shop's prerequisites land, every item not owned, banished or
  // offered is a candidate.
  auto among = [](std::span<const Upgrade> list, const Upgrade& u) {
    return std::find(list.begin(), list.end(), u) != list.end();
  };
  std::vector<Upgrade> out;
  for (const Upgrade& u : pool) {
    if (!among(owned, u) && !among(banished, u) && !among(offered, u)) out.push_back(u);
  }
  return out;
}

void refill_offers(SimContext& /*ctx*/, bool /*structured*/) {}

}  // namespace tk::upgrade
