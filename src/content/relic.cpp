/*
 * Answers what the interface asks about a relic from one constant table, indexed by the relic's
 * code. The lookups go through `info`, and the rest is built on them: the sprite name falls back
 * to the relic's own name in snake case, the type line depends on rarity and the mushroom flag,
 * and the diagram expands a small pattern value into cell offsets. Titles and tooltips are read
 * from the locale under the relic's name, so renaming a relic changes its text key and, where the
 * row names no sprite, its picture as well. Nothing here keeps state between calls.
 */
#include "content/relic.h"

#include "content/attack_pattern.h"
#include "content/upgrade.h"
#include "lib/lib.h"
#include "render/sprite.h"
#include "util/locale.h"
#include "util/name_table.h"

namespace tk::relic {
namespace {

// The diagram a relic's tooltip shows of the cells it acts on.
enum class Pattern : uint8_t {
  // A value added to this list also needs a case in `effect_pattern`, which ends in a fatal error
  // for one it doesn't handle.
  None,
  RingOfEight,         // the 8 neighbours
  CrossOfFour,         // the 4 side neighbours
  SquareOfTwentyFour,  // every cell within 2, the centre excepted
  // This and the next value hold no cells of their own: `effect_pattern` takes both lists from
  // `attack_pattern::offsets`, so a change to those attack patterns also changes the tooltip
  // diagram.
  AttackPattern8,      // the wizard's reach with Palantir
  AttackPattern2,      // the spear's reach with Pike
};

// One row per relic, in code order.
struct RelicInfo {
  // Besides being shown, this decides the shape of the type line: `Rarity::Curse` cuts it down to
  // the rarity title.
  Rarity rarity;
  uint32_t price;           // base price in gold
  // An empty value makes `sprite_name` derive the name. A value given here is used exactly as
  // written, capitals included: Gumboots uses "Rainboots", where the derived name would be
  // "gumboots".
  std::string_view sprite;  // the icon when it is not the snake-case name
  Pattern pattern;
  // Makes `type_line` add the mushroom title.
  bool mushroom;
};

// A row belongs to a relic by position alone; the names at the line ends are comments that the
// compiler doesn't check. Inserting or moving a row therefore gives the relics after it the wrong
// price, icon and rarity, so the enum, `names` and this table have to change together. Too many
// rows fail to compile, but rows missing at the end would be filled with zeros and empty text
// without an error.
constexpr std::array<RelicInfo, count> table = {{
    {Rarity::Uncommon, 5, {}, Pattern::None, false},  // RustyShiv
    {Rarity::Uncommon, 7, "bodkin_tips", Pattern::None, false},  // BodkinArrow
    {Rarity::Rare, 14, {}, Pattern::None, false},  // ExecutionersHood
    {Rarity::Common, 3, {}, Pattern::None, false},  // Earthworms
    {Rarity::Common, 5, {}, Pattern::None, false},  // Hammer
    {Rarity::Common, 3, {}, Pattern::None, false},  // PiggyBank
    {Rarity::Common, 0, {}, Pattern::None, false},  // Binoculars
    {Rarity::Uncommon, 8, "bunk_beds", Pattern::None, false},  // BunkBed
    {Rarity::Common, 4, {}, Pattern::None, false},  // Dice
    {Rarity::Uncommon, 6, {}, Pattern::RingOfEight, false},  // PropertyDeed
    {Rarity::Rare, 14, {}, Pattern::None, false},  // RecyclingBin
    {Rarity::Common, 0, {}, Pattern::None, false},  // PotOfGold
    {Rarity::Uncommon, 5, {}, Pattern::None, false},  // Whetstone
    {Rarity::Common, 3, {}, Pattern::None, false},  // Pesticide
    {Rarity::Common, 3, {}, Pattern::None, false},  // CrownOfThorns
    {Rarity::Uncommon, 5, {}, Pattern::None, false},  // PowderCharge
    {Rarity::Rare, 7, {}, Pattern::RingOfEight, false},  // StrategyManual
    {Rarity::Common, 4, {}, Pattern::None, false},  // BlackHole
    {Rarity::Rare, 10, {}, Pattern::None, false},  // Trowel
    {Rarity::Rare, 12, {}, Pattern::None, false},  // StoneAmulet
    {Rarity::Common, 4, "wolf_head", Pattern::RingOfEight, false},  // WolfMantle
    {Rarity::Common, 4, {}, Pattern::None, false},  // PiggyBell
    {Rarity::Common, 3, "Rainboots", Pattern::None, false},  // Gumboots
    {Rarity::Uncommon, 3, {}, Pattern::AttackPattern8, false},  // Palantir
    {Rarity::Common, 4, {}, Pattern::RingOfEight, false},  // WolfClaw
    {Rarity::Common, 4, {}, Pattern::RingOfEight, false},  // WolfHeart
    {Rarity::Uncommon, 5, {}, Pattern::None, true},  // FlyAgaric
    {Rarity::Uncommon, 6, {}, Pattern::None, true},  // Morel
    {Rarity::Uncommon, 0, "death_cap", Pattern::None, true},  // Deathcap
    {Rarity::Uncommon, 7, "sleep_potion", Pattern::None, false},  // SleepingPotion
    {Rarity::Common, 7, {}, Pattern::None, true},  // GoldTop
    {Rarity::Common, 6, {}, Pattern::RingOfEight, true},  // Chanterelle
    {Rarity::Rare, 30, {}, Pattern::None, false},  // StingrayBarb
    {Rarity::Common, 8, {}, Pattern::None, false},  // GoblinEar
    {Rarity::Uncommon, 6, {}, Pattern::CrossOfFour, false},  // FruitBasket
    {Rarity::Rare, 18, {}, Pattern::CrossOfFour, false},  // WeddingRing
    {Rarity::Uncommon, 4, {}, Pattern::None, false},  // BoneChimes
    {Rarity::Uncommon, 5, {}, Pattern::None, false},  // BloodChalice
    {Rarity::Uncommon, 10, {}, Pattern::None, false},  // BloodWhip
    {Rarity::Uncommon, 6, {}, Pattern::None, false},  // Kilt
    {Rarity::Uncommon, 6, {}, Pattern::CrossOfFour, false},  // FishingHook
    {Rarity::Common, 4, {}, Pattern::None, false},  // ToiletPaper
    {Rarity::Common, 4, {}, Pattern::None, false},  // HealthPotion
    {Rarity::Rare, 18, {}, Pattern::None, false},  // CrystalFlute
    {Rarity::Uncommon, 5, {}, Pattern::None, false},  // Supplies
    {Rarity::Uncommon, 4, "dreamcatcher", Pattern::None, false},  // DreamCatcher
    {Rarity::Uncommon, 3, {}, Pattern::None, false},  // RedHat
    {Rarity::Uncommon, 6, {}, Pattern::None, false},  // FoolsGold
    {Rarity::Uncommon, 7, "lionsmane", Pattern::None, true},  // LionsMane
    {Rarity::Rare, 15, {}, Pattern::None, false},  // SewerPipe
    {Rarity::Uncommon, 8, {}, Pattern::None, false},  // TacticsManual
    {Rarity::Rare, 4, {}, Pattern::RingOfEight, false},  // GreenThumb
    {Rarity::Common, 2, {}, Pattern::None, false},  // Mead
    {Rarity::Uncommon, 3, {}, Pattern::None, false},  // ShoppingBasket
    {Rarity::Common, 4, {}, Pattern::None, false},  // Herbicide
    {Rarity::Uncommon, 3, {}, Pattern::RingOfEight, false},  // Hatchet
    {Rarity::Uncommon, 3, {}, Pattern::RingOfEight, false},  // Jackhammer
    {Rarity::Uncommon, 3, {}, Pattern::RingOfEight, false},  // Pickaxe
    {Rarity::Uncommon, 4, {}, Pattern::None, false},  // PrayerBeads
    {Rarity::Rare, 4, "mirror_of_reflection", Pattern::None, false},  // Mirror
    {Rarity::Rare, 8, {}, Pattern::CrossOfFour, false},  // SeedPods
    {Rarity::Rare, 6, {}, Pattern::None, false},  // WheelOfFortune
    {Rarity::Rare, 6, "treasure_map", Pattern::None, false},  // Map
    {Rarity::Rare, 20, {}, Pattern::None, false},  // Diamond
    {Rarity::Rare, 15, {}, Pattern::None, false},  // Ruby
    {Rarity::Rare, 15, {}, Pattern::None, false},  // Emerald
    {Rarity::Rare, 8, {}, Pattern::None, false},  // GoldNugget
    {Rarity::Uncommon, 5, {}, Pattern::None, false},  // Balisong
    {Rarity::Rare, 15, {}, Pattern::None, false},  // BerserkerAmulet
    {Rarity::Uncommon, 3, {}, Pattern::None, false},  // Sundial
    {Rarity::Uncommon, 5, "hoe", Pattern::CrossOfFour, false},  // Plow
    {Rarity::Rare, 5, {}, Pattern::None, false},  // AirDrop
    {Rarity::Common, 4, {}, Pattern::None, false},  // MasterBroth
    {Rarity::Uncommon, 7, {}, Pattern::None, false},  // MorningStar
    {Rarity::Uncommon, 5, {}, Pattern::None, false},  // CursedIdol
    {Rarity::Uncommon, 5, {}, Pattern::None, false},  // MysteryBox
    {Rarity::Uncommon, 7, {}, Pattern::None, false},  // Quiver
    {Rarity::Uncommon, 7, "fragmentation_rounds", Pattern::None, false},  // FragShot
    {Rarity::Uncommon, 7, "flannel_shirt", Pattern::RingOfEight, false},  // Flannel
    {Rarity::Uncommon, 5, {}, Pattern::AttackPattern2, false},  // Pike
    {Rarity::Uncommon, 7, {}, Pattern::RingOfEight, false},  // SummoningPortal
    {Rarity::Uncommon, 5, {}, Pattern::None, false},  // Bagpipes
    {Rarity::Uncommon, 8, "bone", Pattern::None, false},  // GoblinBone
    {Rarity::Uncommon, 20, {}, Pattern::None, false},  // ChilliJam
    {Rarity::Uncommon, 20, {}, Pattern::None, false},  // Espresso
    {Rarity::Uncommon, 5, "jackolantern", Pattern::None, false},  // JackOLantern
    {Rarity::Uncommon, 12, {}, Pattern::None, false},  // StrongTubers
    {Rarity::Uncommon, 5, "fairy_in_a_bottle", Pattern::None, false},  // FairyBottle
    {Rarity::Rare, 10, {}, Pattern::None, false},  // Ectoplasm
    {Rarity::Uncommon, 10, {}, Pattern::None, false},  // Sombrero
    {Rarity::Uncommon, 4, {}, Pattern::None, false},  // Sun
    {Rarity::Uncommon, 5, {}, Pattern::None, false},  // GarlicNecklace
    {Rarity::Rare, 3, "spoon", Pattern::None, false},  // PhilosophersSpoon
    {Rarity::Uncommon, 5, {}, Pattern::None, false},  // PlutoniumRod
    {Rarity::Uncommon, 10, {}, Pattern::None, false},  // GalaxyHops
    {Rarity::Uncommon, 5, {}, Pattern::None, false},  // KissOfDeath
    {Rarity::Uncommon, 10, {}, Pattern::None, false},  // HuckleberryPie
    {Rarity::Curse, 0, "curse_poverty", Pattern::None, false},  // Poverty
    {Rarity::Curse, 0, "curse_salt", Pattern::None, false},  // Salt
    {Rarity::Curse, 0, "curse_taxes", Pattern::None, false},  // IncomeTax
    {Rarity::Curse, 0, "curse_ironskin", Pattern::None, false},  // IronSkin
    {Rarity::Curse, 0, "curse_hemophilia", Pattern::None, false},  // Hemophilia
    {Rarity::Curse, 0, "curse_smartphone", Pattern::None, false},  // SocialMedia
    {Rarity::Curse, 0, "curse_amnesia", Pattern::None, false},  // Amnesia
    {Rarity::Curse, 0, "curse_xenomorph", Pattern::None, false},  // Xenomorph
    {Rarity::Curse, 0, "curse_tariffs", Pattern::None, false},  // Tariff
    {Rarity::Curse, 0, "curse_viking_raid", Pattern::None, false},  // VikingRaid
    {Rarity::Curse, 0, "curse_wolf_defense", Pattern::None, false},  // WolfDefense
    {Rarity::Uncommon, 4, "garden_salad", Pattern::RingOfEight, false},  // Salad
    {Rarity::Uncommon, 10, "butterfly", Pattern::SquareOfTwentyFour, false},  // Pollinators
    {Rarity::Rare, 10, {}, Pattern::None, false},  // Sapphire
    {Rarity::Common, 5, {}, Pattern::None, false},  // Coal
    {Rarity::Rare, 8, {}, Pattern::None, false},  // BriarHeart
    {Rarity::Uncommon, 4, {}, Pattern::None, false},  // Shackles
    {Rarity::Rare, 8, {}, Pattern::None, false},  // PepperX
    {Rarity::Rare, 10, {}, Pattern::None, false},  // BerserkerRing
    {Rarity::Rare, 5, {}, Pattern::None, false},  // IceSkates
    {Rarity::Rare, 15, {}, Pattern::None, false},  // MonkRobes
    {Rarity::Rare, 14, {}, Pattern::None, true},  // Shiitake
    {Rarity::Rare, 13, {}, Pattern::None, false},  // BarrowsArmour
    {Rarity::Rare, 3, {}, Pattern::None, false},  // AncientSeal
    {Rarity::Uncommon, 6, {}, Pattern::None, true},  // PennyBun
    {Rarity::Uncommon, 5, "bloodletting_lancet", Pattern::None, false},  // Fleam
    {Rarity::Uncommon, 7, {}, Pattern::None, false},  // TempleBell
    {Rarity::Rare, 7, {}, Pattern::None, false},  // FullMoon
}};

// Uses the same lookup as `fmt_name`, so a value outside the list is stopped in the same way
// before a field is read. The reference points into the constant table and stays valid for the
// whole program.
const RelicInfo& info(Relic r) { return name_table::entry(table, r, "relic code"); }

}  // namespace

std::optional<Relic> from_code(uint32_t code) { return name_table::from_code<Relic, count>(code); }
std::optional<Relic> from_name(std::string_view name) { return name_table::from_name<Relic>(names, name); }
// The view refers to a string literal, so it can be kept without copying the text.
std::string_view fmt_name(Relic r) { return name_table::entry(names, r, "relic code"); }

// [Table: rarity, price, sprite, pattern] ----------------------------------------

Rarity rarity(Relic r) { return info(r).rarity; }
uint32_t price(Relic r) { return info(r).price; }
// A separate flag because mushrooms cut across the rarities: GoldTop is common, Morel uncommon and
// Shiitake rare.
bool is_mushroom(Relic r) { return info(r).mushroom; }

// Works on one character at a time, so each capital counts as the start of a word, even a single
// letter: "PepperX" gives "pepper_x", and "JackOLantern" would give "jack_o_lantern", which is why
// that relic's row names "jackolantern" itself.
std::string snake_case(std::string_view name) {
  std::string out;
  // Room for four underscores spares most names a second allocation; a name with more inner
  // capitals still works, as the string grows.
  out.reserve(name.size() + 4);
  for (size_t i = 0; i < name.size(); ++i) {
    const char c = name[i];
    if (c >= 'A' && c <= 'Z') {
      // The first letter gets no underscore, so "Hammer" becomes "hammer" and not "_hammer".
      if (i > 0) out.push_back('_');
      // Shifts the letter by its distance from 'A', so 'G' becomes 'g'. The sum is an int, hence
      // the cast back to char.
      out.push_back(static_cast<char>(c - 'A' + 'a'));
    } else {
      // Lower-case letters, digits and underscores pass unchanged, so a name already in snake case
      // comes out as it went in.
      out.push_back(c);
    }
  }
  return out;
}

std::string sprite_name(Relic r) {
  std::string_view own = info(r).sprite;
  // BunkBed takes "bunk_beds" from its row, while Hammer has no entry and gets "hammer" from its
  // name. Both branches have to be a `std::string`, so the view is copied into one.
  return own.empty() ? snake_case(fmt_name(r)) : std::string(own);
}

// The cells are offsets from the relic's own cell at (0, 0), which the three shapes written out
// here leave out. Those shapes fill only the primary list; a secondary list can come only from the
// two attack patterns.
std::pair<std::vector<IVec2>, std::vector<IVec2>> effect_pattern(Relic r) {
  switch (info(r).pattern) {
    case Pattern::None: return {};
    case Pattern::RingOfEight:
      // The four sides come first, then the four corners; the empty braces at the end are the
      // secondary list.
      return {{{1, 0}, {0, 1}, {-1, 0}, {0, -1}, {1, 1}, {1, -1}, {-1, 1}, {-1, -1}}, {}};
    case Pattern::CrossOfFour: return {{{1, 0}, {0, -1}, {-1, 0}, {0, 1}}, {}};
    case Pattern::SquareOfTwentyFour: {
      std::vector<IVec2> cells;
      // Walks the 5 by 5 block row by row, from (-2, -2) to (2, 2).
      for (int32_t y = -2; y <= 2; ++y) {
        for (int32_t x = -2; x <= 2; ++x) {
          // Skips only the cell where both offsets are 0, leaving 25 - 1 = 24; cells such as (0,
          // 1) on the middle lines stay in.
          if (x != 0 || y != 0) cells.push_back({x, y});
        }
      }
      // `cells` is only an argument to the pair being built here, so without the move the vector
      // would be copied.
      return {std::move(cells), {}};
    }
    case Pattern::AttackPattern8: return attack_pattern::offsets(AttackPattern::P8);
    case Pattern::AttackPattern2: return attack_pattern::offsets(AttackPattern::P2);
  }
  // Each case above returns, so this is reached only by a pattern value outside the enum. With no
  // default case, the compiler can warn when a new pattern is left unhandled.
  TK_FATAL("relic pattern out of range");
}

// [Texts] ----------------------------------------------------------------------

std::string title(Relic r, const Locale& locale) { return locale::text(locale, fmt_name(r), "title"); }

// Morel, for example, gets the titles for uncommon, relic and mushroom with one blank between
// them; Salt gets the curse title and nothing else.
std::string type_line(Relic r, const Locale& locale) {
  const Rarity rar = rarity(r);
  std::string line = rarity::title(rar, locale);
  // Leaves before the first separator is added, so a curse's line has no blank at its end.
  if (rar == Rarity::Curse) return line;
  line += " ";
  line += locale::text(locale, "Type_Relic", "title");
  line += " ";
  if (is_mushroom(r)) line += locale::text(locale, "Type_Mushroom", "title");
  return line;
}

// The result has at least three lines: the title at index 0, the type line at index 1 and the
// tooltip text from index 2 on. An empty tooltip text still adds one empty line.
std::vector<std::string> tooltip_lines(Relic r, const Locale& locale) {
  std::vector<std::string> lines;
  lines.push_back("|cA8CA58FF" + title(r, locale));
  lines.push_back(type_line(r, locale));
  const std::string text = locale::text(locale, fmt_name(r), "tooltip");
  // `start` is where the next piece begins. For "ab\ncd" the first pass finds the newline at 2,
  // pushes "ab" and moves on to 3; the second finds none, pushes "cd" and stops.
  size_t start = 0;
  while (true) {
    const size_t end = text.find('\n', start);
    lines.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
    // Tested after the push, so the piece behind the last newline is kept.
    if (end == std::string::npos) break;
    // Steps over the newline itself. When the text ends in one, `start` equals the text's length,
    // which `substr` accepts, and the last line is empty.
    start = end + 1;
  }
  return lines;
}

// [Icon] -----------------------------------------------------------------------

void push_icon(Relic r, std::vector<Sprite>& sprites, float x, float y, float depth, const Colour& colour) {
  // Unlike `mode::push_icon`, this draws from the corner, not the centre, and takes the depth by
  // value. Nothing moves nearer after the call, so a caller that stacks sprites on the icon has to
  // step the depth itself.
  sprites.push_back(Sprite{
      .name = sprite_name(r),
      .colour = colour,
      .size = Vec2{16.0f, 16.0f},
      .grid = IVec2{1, 1},
      .cell = IVec2{0, 0},
      .position = Vec2{x, y},
      .depth = depth,
      .centre_x = false,
      .centre_y = false,
  });
}

}  // namespace tk::relic
