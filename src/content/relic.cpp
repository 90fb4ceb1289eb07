#include "content/relic.h"

#include "content/upgrade.h"
#include "lib/lib.h"
#include "util/name_table.h"

namespace tk::relic {
namespace {

constexpr std::array<Rarity, count> rarities = {
    Rarity::Uncommon,  // RustyShiv
    Rarity::Uncommon,  // BodkinArrow
    Rarity::Rare,  // ExecutionersHood
    Rarity::Common,  // Earthworms
    Rarity::Common,  // Hammer
    Rarity::Common,  // PiggyBank
    Rarity::Common,  // Binoculars
    Rarity::Uncommon,  // BunkBed
    Rarity::Common,  // Dice
    Rarity::Uncommon,  // PropertyDeed
    Rarity::Rare,  // RecyclingBin
    Rarity::Common,  // PotOfGold
    Rarity::Uncommon,  // Whetstone
    Rarity::Common,  // Pesticide
    Rarity::Common,  // CrownOfThorns
    Rarity::Uncommon,  // PowderCharge
    Rarity::Rare,  // StrategyManual
    Rarity::Common,  // BlackHole
    Rarity::Rare,  // Trowel
    Rarity::Rare,  // StoneAmulet
    Rarity::Common,  // WolfMantle
    Rarity::Common,  // PiggyBell
    Rarity::Common,  // Gumboots
    Rarity::Uncommon,  // Palantir
    Rarity::Common,  // WolfClaw
    Rarity::Common,  // WolfHeart
    Rarity::Uncommon,  // FlyAgaric
    Rarity::Uncommon,  // Morel
    Rarity::Uncommon,  // Deathcap
    Rarity::Uncommon,  // SleepingPotion
    Rarity::Common,  // GoldTop
    Rarity::Common,  // Chanterelle
    Rarity::Rare,  // StingrayBarb
    Rarity::Common,  // GoblinEar
    Rarity::Uncommon,  // FruitBasket
    Rarity::Rare,  // WeddingRing
    Rarity::Uncommon,  // BoneChimes
    Rarity::Uncommon,  // BloodChalice
    Rarity::Uncommon,  // BloodWhip
    Rarity::Uncommon,  // Kilt
    Rarity::Uncommon,  // FishingHook
    Rarity::Common,  // ToiletPaper
    Rarity::Common,  // HealthPotion
    Rarity::Rare,  // CrystalFlute
    Rarity::Uncommon,  // Supplies
    Rarity::Uncommon,  // DreamCatcher
    Rarity::Uncommon,  // RedHat
    Rarity::Uncommon,  // FoolsGold
    Rarity::Uncommon,  // LionsMane
    Rarity::Rare,  // SewerPipe
    Rarity::Uncommon,  // TacticsManual
    Rarity::Rare,  // GreenThumb
    Rarity::Common,  // Mead
    Rarity::Uncommon,  // ShoppingBasket
    Rarity::Common,  // Herbicide
    Rarity::Uncommon,  // Hatchet
    Rarity::Uncommon,  // Jackhammer
    Rarity::Uncommon,  // Pickaxe
    Rarity::Uncommon,  // PrayerBeads
    Rarity::Rare,  // Mirror
    Rarity::Rare,  // SeedPods
    Rarity::Rare,  // WheelOfFortune
    Rarity::Rare,  // Map
    Rarity::Rare,  // Diamond
    Rarity::Rare,  // Ruby
    Rarity::Rare,  // Emerald
    Rarity::Rare,  // GoldNugget
    Rarity::Uncommon,  // Balisong
    Rarity::Rare,  // BerserkerAmulet
    Rarity::Uncommon,  // Sundial
    Rarity::Uncommon,  // Plow
    Rarity::Rare,  // AirDrop
    Rarity::Common,  // MasterBroth
    Rarity::Uncommon,  // MorningStar
    Rarity::Uncommon,  // CursedIdol
    Rarity::Uncommon,  // MysteryBox
    Rarity::Uncommon,  // Quiver
    Rarity::Uncommon,  // FragShot
    Rarity::Uncommon,  // Flannel
    Rarity::Uncommon,  // Pike
    Rarity::Uncommon,  // SummoningPortal
    Rarity::Uncommon,  // Bagpipes
    Rarity::Uncommon,  // GoblinBone
    Rarity::Uncommon,  // ChilliJam
    Rarity::Uncommon,  // Espresso
    Rarity::Uncommon,  // JackOLantern
    Rarity::Uncommon,  // StrongTubers
    Rarity::Uncommon,  // FairyBottle
    Rarity::Rare,  // Ectoplasm
    Rarity::Uncommon,  // Sombrero
    Rarity::Uncommon,  // Sun
    Rarity::Uncommon,  // GarlicNecklace
    Rarity::Rare,  // PhilosophersSpoon
    Rarity::Uncommon,  // PlutoniumRod
    Rarity::Uncommon,  // GalaxyHops
    Rarity::Uncommon,  // KissOfDeath
    Rarity::Uncommon,  // HuckleberryPie
    Rarity::Curse,  // Poverty
    Rarity::Curse,  // Salt
    Rarity::Curse,  // IncomeTax
    Rarity::Curse,  // IronSkin
    Rarity::Curse,  // Hemophilia
    Rarity::Curse,  // SocialMedia
    Rarity::Curse,  // Amnesia
    Rarity::Curse,  // Xenomorph
    Rarity::Curse,  // Tariff
    Rarity::Curse,  // VikingRaid
    Rarity::Curse,  // WolfDefense
    Rarity::Uncommon,  // Salad
    Rarity::Uncommon,  // Pollinators
    Rarity::Rare,  // Sapphire
    Rarity::Common,  // Coal
    Rarity::Rare,  // BriarHeart
    Rarity::Uncommon,  // Shackles
    Rarity::Rare,  // PepperX
    Rarity::Rare,  // BerserkerRing
    Rarity::Rare,  // IceSkates
    Rarity::Rare,  // MonkRobes
    Rarity::Rare,  // Shiitake
    Rarity::Rare,  // BarrowsArmour
    Rarity::Rare,  // AncientSeal
    Rarity::Uncommon,  // PennyBun
    Rarity::Uncommon,  // Fleam
    Rarity::Uncommon,  // TempleBell
    Rarity::Rare,  // FullMoon
};

}  // namespace

std::optional<Relic> from_code(uint32_t code) { return name_table::from_code<Relic, count>(code); }
std::optional<Relic> from_name(std::string_view name) { return name_table::from_name<Relic>(names, name); }
std::string_view fmt_name(Relic r) { return name_table::entry(names, r, "relic code"); }

Rarity rarity(Relic r) { return name_table::entry(rarities, r, "relic code"); }

}  // namespace tk::relic
