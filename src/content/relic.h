// Relic: the 125 relics, identified by their position in the relic list (the
// code the save files store), and what the shop, the tooltips and the relic
// row read of one: rarity, base price, icon sprite, texts and the small
// tile-pattern diagram. The rules of the map and the waves test relics by
// membership in the level's owned list only; what a relic does lives with
// those rules and with the acquisition effects.
//
// Sections: [Relic] [Names] [Table: rarity, price, sprite, pattern] [Texts]
// [Icon]
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/ivec2.h"

namespace tk {

enum class Rarity : uint8_t;  // content/upgrade
struct Locale;                // util/locale
struct Sprite;                // render/sprite
struct Colour;                // util/image

// [Relic]

enum class Relic : uint8_t {
  RustyShiv = 0,
  BodkinArrow = 1,
  ExecutionersHood = 2,
  Earthworms = 3,
  Hammer = 4,
  PiggyBank = 5,
  Binoculars = 6,
  BunkBed = 7,
  Dice = 8,
  PropertyDeed = 9,
  RecyclingBin = 10,
  PotOfGold = 11,
  Whetstone = 12,
  Pesticide = 13,
  CrownOfThorns = 14,
  PowderCharge = 15,
  StrategyManual = 16,
  BlackHole = 17,
  Trowel = 18,
  StoneAmulet = 19,
  WolfMantle = 20,
  PiggyBell = 21,
  Gumboots = 22,
  Palantir = 23,
  WolfClaw = 24,
  WolfHeart = 25,
  FlyAgaric = 26,
  Morel = 27,
  Deathcap = 28,
  SleepingPotion = 29,
  GoldTop = 30,
  Chanterelle = 31,
  StingrayBarb = 32,
  GoblinEar = 33,
  FruitBasket = 34,
  WeddingRing = 35,
  BoneChimes = 36,
  BloodChalice = 37,
  BloodWhip = 38,
  Kilt = 39,
  FishingHook = 40,
  ToiletPaper = 41,
  HealthPotion = 42,
  CrystalFlute = 43,
  Supplies = 44,
  DreamCatcher = 45,
  RedHat = 46,
  FoolsGold = 47,
  LionsMane = 48,
  SewerPipe = 49,
  TacticsManual = 50,
  GreenThumb = 51,
  Mead = 52,
  ShoppingBasket = 53,
  Herbicide = 54,
  Hatchet = 55,
  Jackhammer = 56,
  Pickaxe = 57,
  PrayerBeads = 58,
  Mirror = 59,
  SeedPods = 60,
  WheelOfFortune = 61,
  Map = 62,
  Diamond = 63,
  Ruby = 64,
  Emerald = 65,
  GoldNugget = 66,
  Balisong = 67,
  BerserkerAmulet = 68,
  Sundial = 69,
  Plow = 70,
  AirDrop = 71,
  MasterBroth = 72,
  MorningStar = 73,
  CursedIdol = 74,
  MysteryBox = 75,
  Quiver = 76,
  FragShot = 77,
  Flannel = 78,
  Pike = 79,
  SummoningPortal = 80,
  Bagpipes = 81,
  GoblinBone = 82,
  ChilliJam = 83,
  Espresso = 84,
  JackOLantern = 85,
  StrongTubers = 86,
  FairyBottle = 87,
  Ectoplasm = 88,
  Sombrero = 89,
  Sun = 90,
  GarlicNecklace = 91,
  PhilosophersSpoon = 92,
  PlutoniumRod = 93,
  GalaxyHops = 94,
  KissOfDeath = 95,
  HuckleberryPie = 96,
  Poverty = 97,
  Salt = 98,
  IncomeTax = 99,
  IronSkin = 100,
  Hemophilia = 101,
  SocialMedia = 102,
  Amnesia = 103,
  Xenomorph = 104,
  Tariff = 105,
  VikingRaid = 106,
  WolfDefense = 107,
  Salad = 108,
  Pollinators = 109,
  Sapphire = 110,
  Coal = 111,
  BriarHeart = 112,
  Shackles = 113,
  PepperX = 114,
  BerserkerRing = 115,
  IceSkates = 116,
  MonkRobes = 117,
  Shiitake = 118,
  BarrowsArmour = 119,
  AncientSeal = 120,
  PennyBun = 121,
  Fleam = 122,
  TempleBell = 123,
  FullMoon = 124,
};

namespace relic {

// [Names]
inline constexpr uint32_t count = 125;

// The relic's name: its text entry key and display form.
inline constexpr std::array<std::string_view, count> names = {
    "RustyShiv",
    "BodkinArrow",
    "ExecutionersHood",
    "Earthworms",
    "Hammer",
    "PiggyBank",
    "Binoculars",
    "BunkBed",
    "Dice",
    "PropertyDeed",
    "RecyclingBin",
    "PotOfGold",
    "Whetstone",
    "Pesticide",
    "CrownOfThorns",
    "PowderCharge",
    "StrategyManual",
    "BlackHole",
    "Trowel",
    "StoneAmulet",
    "WolfMantle",
    "PiggyBell",
    "Gumboots",
    "Palantir",
    "WolfClaw",
    "WolfHeart",
    "FlyAgaric",
    "Morel",
    "Deathcap",
    "SleepingPotion",
    "GoldTop",
    "Chanterelle",
    "StingrayBarb",
    "GoblinEar",
    "FruitBasket",
    "WeddingRing",
    "BoneChimes",
    "BloodChalice",
    "BloodWhip",
    "Kilt",
    "FishingHook",
    "ToiletPaper",
    "HealthPotion",
    "CrystalFlute",
    "Supplies",
    "DreamCatcher",
    "RedHat",
    "FoolsGold",
    "LionsMane",
    "SewerPipe",
    "TacticsManual",
    "GreenThumb",
    "Mead",
    "ShoppingBasket",
    "Herbicide",
    "Hatchet",
    "Jackhammer",
    "Pickaxe",
    "PrayerBeads",
    "Mirror",
    "SeedPods",
    "WheelOfFortune",
    "Map",
    "Diamond",
    "Ruby",
    "Emerald",
    "GoldNugget",
    "Balisong",
    "BerserkerAmulet",
    "Sundial",
    "Plow",
    "AirDrop",
    "MasterBroth",
    "MorningStar",
    "CursedIdol",
    "MysteryBox",
    "Quiver",
    "FragShot",
    "Flannel",
    "Pike",
    "SummoningPortal",
    "Bagpipes",
    "GoblinBone",
    "ChilliJam",
    "Espresso",
    "JackOLantern",
    "StrongTubers",
    "FairyBottle",
    "Ectoplasm",
    "Sombrero",
    "Sun",
    "GarlicNecklace",
    "PhilosophersSpoon",
    "PlutoniumRod",
    "GalaxyHops",
    "KissOfDeath",
    "HuckleberryPie",
    "Poverty",
    "Salt",
    "IncomeTax",
    "IronSkin",
    "Hemophilia",
    "SocialMedia",
    "Amnesia",
    "Xenomorph",
    "Tariff",
    "VikingRaid",
    "WolfDefense",
    "Salad",
    "Pollinators",
    "Sapphire",
    "Coal",
    "BriarHeart",
    "Shackles",
    "PepperX",
    "BerserkerRing",
    "IceSkates",
    "MonkRobes",
    "Shiitake",
    "BarrowsArmour",
    "AncientSeal",
    "PennyBun",
    "Fleam",
    "TempleBell",
    "FullMoon",
};

constexpr uint32_t code(Relic r) { return static_cast<uint32_t>(r); }
// The relic of a code read from a file; none for 125 and above.
std::optional<Relic> from_code(uint32_t code);
std::optional<Relic> from_name(std::string_view name);
// `Relic::fmt_name`. Out of range is a fatal error.
std::string_view fmt_name(Relic r);
// [Table: rarity, price, sprite, pattern]
// The relic's rarity (eleven curses, ids 97 to 107).
Rarity rarity(Relic r);
// `Relic::price`: base price in gold; 0 for the curses and for Binoculars,
// PotOfGold and Deathcap.
uint32_t price(Relic r);
// FlyAgaric, Morel, Deathcap, GoldTop, Chanterelle, LionsMane, Shiitake, PennyBun.
bool is_mushroom(Relic r);
// `Relic::sprite_name`: the icon sprite. The name in snake case ("RustyShiv"
// is "rusty_shiv") unless the table names another picture ("Rainboots").
std::string sprite_name(Relic r);
// "GoblinEar" -> "goblin_ear": an underscore before each inner capital, then
// everything in lower case.
std::string snake_case(std::string_view name);
// `Relic::effect_pattern`: the diagram's (primary, secondary) cells; both
// empty for most relics, which then draw no diagram.
std::pair<std::vector<IVec2>, std::vector<IVec2>> effect_pattern(Relic r);

// [Texts]
// `Relic::title`: the text (name, "title").
std::string title(Relic r, const Locale& locale);
// `Relic::type_line`: a curse's rarity title alone; any other relic's rarity
// title + " " + the "Type_Relic" title + " ", a mushroom then adding the
// "Type_Mushroom" title after that last blank.
std::string type_line(Relic r, const Locale& locale);
// `Relic::tooltip_lines`: the highlighted title, the type line, then one line
// per piece of the relic's "tooltip" text split at "\n".
std::vector<std::string> tooltip_lines(Relic r, const Locale& locale);

// [Icon]
// `Relic::push_icon`: one 16x16 sprite of the relic's icon with its top-left
// corner at (x, y).
void push_icon(Relic r, std::vector<Sprite>& sprites, float x, float y, float depth, const Colour& colour);

// Whether the relic is among the owned relics. A rule that names one relic acts
// once however many copies are owned. A linear search, though drawing runs it
// per tile per frame: a run holds at most about 22 relics (one per slot) and a
// level file at most 64 (the reader's limit), so it is a few dozen one-byte
// compares at worst, less than pushing the tile's sprite.
constexpr bool is_owned(std::span<const Relic> owned, Relic r) {
  return std::find(owned.begin(), owned.end(), r) != owned.end();
}

}  // namespace relic
}  // namespace tk
