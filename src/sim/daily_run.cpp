/*
 * Turns a calendar date into a complete run set-up without reading any saved state. The date is
 * hashed to a seed, and one random state started from it drives the item picks in a fixed order,
 * while the biome comes separately from the day number and a shuffled cycle. Both rule sets run
 * through the same generator and differ in a small record of tables, chances and flags. The item
 * tables are built on first use and then shared as spans. Since each date must keep its run, the
 * order of table entries and of draws is part of the result.
 */
#include "sim/daily_run.h"

#include <array>
#include <initializer_list>
#include <string_view>
#include <utility>

#include "core/saturate.h"
#include "lib/lib.h"
#include "sim/random_run.h"
#include "util/hash_rng.h"
#include "util/name_table.h"

namespace tk::daily_run {
namespace {

using random_run::resolve_item;

// `v` is a copy, so the generator's step changes nothing for the caller and the same input gives
// the same hash.
uint32_t hash(uint32_t v) { return HashRng::next(v); }

// Keeps the order given, head first, and keeps repeats, so an item named twice takes two places in
// its table.
std::vector<Upgrade> items(std::span<const Upgrade> head, std::initializer_list<std::string_view> tail) {
  std::vector<Upgrade> out(head.begin(), head.end());
  for (std::string_view name : tail) out.push_back(resolve_item(name));
  return out;
}

std::vector<Upgrade> items(std::initializer_list<std::string_view> names) { return items({}, names); }

// The crop table, then the random run's four money relics that join once a
// tumkin is chosen.
std::vector<Upgrade> with_tumkin_extension(std::vector<Upgrade> crops) {
  // The longer table must begin with the whole shorter one: what lies past the shorter one's
  // length is taken as the extension.
  const std::span<const Upgrade> all = random_run::table_c(true);
  const std::span<const Upgrade> without = random_run::table_c(false);
  crops.insert(crops.end(), all.begin() + static_cast<ptrdiff_t>(without.size()), all.end());
  return crops;
}

// A table with its tumkin extension: the first `plain` entries, or all.
struct CropTable {
  std::vector<Upgrade> entries;
  // Must equal the number of entries before the extension. A wrong count would cut off crops or
  // let the money relics in without a tumkin.
  size_t plain;
  // The span points into `entries`, so it is good only while the table lives; the two tables below
  // are statics and stay.
  std::span<const Upgrade> get(bool with_tumkin) const {
    return std::span<const Upgrade>(entries).first(with_tumkin ? entries.size() : plain);
  }
};

std::vector<Upgrade> c26_plain() {
  return items({"relic FoolsGold", "relic GoldNugget", "relic BloodChalice", "Sunflower", "MysterySeeds", "Rice",
                "Hops", "Tulsi", "Yams", "Pumpkin", "Peppers", "Coffee", "Corn", "Lotus", "Wheat", "Huckleberries",
                "Daisies", "Cactus", "Sawmill", "Garlic", "Cotton", "Rose", "Foxglove", "Beans", "relic CursedIdol",
                "relic Coal"});
}

const CropTable& crops26() {
  static const CropTable t{with_tumkin_extension(c26_plain()), 26};
  return t;
}
const CropTable& crops27() {
  // AncientSeal goes in before the extension and so falls within the first 27 entries, open with
  // or without a tumkin.
  static const CropTable t{with_tumkin_extension(items(c26_plain(), {"relic AncientSeal"})), 27};
  return t;
}

// The 26 relics X55 lists twice over (Tavern stands only in the first run).
std::vector<Upgrade> x55() {
  constexpr std::array<std::string_view, 26> twice = {
      "relic RustyShiv",      "relic Balisong",     "relic BodkinArrow",  "relic Quiver",
      "relic StrategyManual", "relic Pike",         "relic Whetstone",    "relic Flannel",
      "relic PowderCharge",   "relic FragShot",     "relic SummoningPortal", "relic Palantir",
      "relic SleepingPotion", "relic MorningStar",  "relic MasterBroth",  "relic Sun",
      "relic Espresso",       "relic ChilliJam",    "relic JackOLantern", "relic StrongTubers",
      "relic FairyBottle",    "relic Sombrero",     "relic KissOfDeath",  "relic GalaxyHops",
      "relic HuckleberryPie", "relic PhilosophersSpoon",
  };
  std::vector<Upgrade> out;
  for (size_t i = 0; i < twice.size(); ++i) {
    // Puts Tavern just before MasterBroth, in the first run only. The sum is 26 + 1 + 26 + 2 = 55
    // entries.
    if (i == 14) out.push_back(resolve_item("Tavern"));
    out.push_back(resolve_item(twice[i]));
  }
  for (std::string_view name : twice) out.push_back(resolve_item(name));
  out.push_back(resolve_item("relic Pollinators"));
  out.push_back(resolve_item("relic Salad"));
  return out;
}

// The order carries meaning: the first eight entries form the shorter table, and each table's two
// halves decide which biomes can open or close a cycle.
constexpr std::array<Biome, 12> b12 = {
    Biome::Forest, Biome::Swamp,     Biome::Desert, Biome::Tundra, Biome::Jungle,          Biome::Graveyard,
    Biome::Wasteland, Biome::Portal, Biome::Steppe, Biome::Sewers, Biome::EnchantedForest, Biome::Underworld,
};

// In biome code order: Swamp, Forest, Jungle, Desert, Caves, Graveyard,
// Wasteland, Islands, Portal, Tundra, Underworld, EnchantedForest, Sewers, Steppe.
constexpr std::array<int32_t, biome::count> gold_bonus = {2, 0, 4, 2, 0, 3, 2, 0, 2, 2, 4, 2, 3, 2};

// The multiplier that spreads cycle numbers before hashing.
constexpr uint32_t cycle_salt = 177597397u;

// Floor division and its non-negative remainder.
std::pair<int64_t, int64_t> floor_div(int64_t a, int64_t b) {
  // C++ division rounds towards zero, so a negative remainder is moved up: -1 by 8 gives q = 0, r
  // = -1, corrected to q = -1, r = 7.
  int64_t q = a / b;
  int64_t r = a % b;
  if (r < 0) {
    r += b;
    q -= 1;
  }
  return {q, r};
}

}  // namespace

// ---------------------------------------------------------------------------
// [Dates]

int64_t day_number(std::chrono::year_month_day date) {
  // Going through sys_days counts real calendar days across months: 2025-08-06 is day 124.
  return (std::chrono::sys_days(date) - std::chrono::sys_days(first_date)).count();
}

uint32_t date_seed(std::chrono::year_month_day date) {
  const uint32_t y = static_cast<uint32_t>(static_cast<int>(date.year()));
  const uint32_t m = static_cast<unsigned>(date.month());
  const uint32_t d = static_cast<unsigned>(date.day());
  // Unsigned arithmetic wraps at 2^32 by rule, so the seed is the same on every platform.
  return hash(y) * hash(m) + hash(d);
}

bool uses_update1(std::chrono::year_month_day date) {
  // The change date itself is included: 2025-08-05 gives false, 2025-08-06 true.
  return std::chrono::sys_days(date) >= std::chrono::sys_days(update1_date);
}

// ---------------------------------------------------------------------------
// [Biomes]

std::span<const Biome> table_b8() { return std::span<const Biome>(b12).first(8); }
std::span<const Biome> table_b12() { return b12; }

// The order depends on the cycle number and the table alone, so it can be worked out afresh for
// any day. It shuffles indices in three passes that share one random state; changing the order of
// the passes would change the biomes of every date.
std::vector<Biome> cycle_order(int64_t cycle, std::span<const Biome> table) {
  const size_t n = table.size();
  // Besides giving equal halves, this keeps the unsigned `n - 2` below from wrapping.
  TK_ASSERT(n >= 2 && n % 2 == 0, "a biome cycle needs an even number of biomes, not {}", n);
  // A negative cycle wraps to a large unsigned number, which still gives one fixed start for the
  // shuffle.
  uint32_t t = hash(static_cast<uint32_t>(cycle) * cycle_salt);
  auto draw = [&] { return HashRng::next(t); };

  // Each half is shuffled on its own, so the first day always comes from the
  // first half of the table and the last day from the second.
  std::vector<size_t> x(n);
  for (size_t i = 0; i < n; ++i) x[i] = i;
  for (size_t half : {size_t{0}, n / 2}) {
    // A Fisher-Yates shuffle within the half: with 8 biomes i runs 3, 2, 1, so each half takes
    // three draws.
    for (size_t i = n / 2 - 1; i >= 1; --i) {
      std::swap(x[half + i], x[half + draw() % (i + 1)]);
    }
  }
  // Then everything between the first and the last day.
  std::span<size_t> middle = std::span<size_t>(x).subspan(1, n - 2);
  // The same shuffle counted by length: with 8 biomes k runs from 6 down to 2. The span leaves out
  // x[0] and x[n - 1], so the two ends keep what the halves gave them.
  for (size_t k = n - 2; k >= 2; --k) {
    std::swap(middle[k - 1], middle[draw() % k]);
  }

  std::vector<Biome> out;
  out.reserve(n);
  for (size_t i : x) out.push_back(table[i]);
  return out;
}

Biome biome_of_day(int64_t d, std::span<const Biome> table) {
  // Day 124 in the 12-biome table is cycle 10, position 4, so the later rules begin partway
  // through a cycle.
  const auto [cycle, position] = floor_div(d, static_cast<int64_t>(table.size()));
  return cycle_order(cycle, table)[static_cast<size_t>(position)];
}

// ---------------------------------------------------------------------------
// [Tables]

std::span<const Upgrade> table_h7() {
  // Built once, at the first call, and kept until the program ends, so the returned span stays
  // valid. The other tables here work the same way.
  static const std::vector<Upgrade> t =
      items({"Tent", "House", "Caravan", "Tent", "House", "Caravan", "relic GoldTop"});
  return t;
}
std::span<const Upgrade> table_h8() {
  static const std::vector<Upgrade> t = items(table_h7(), {"relic Shackles"});
  return t;
}
std::span<const Upgrade> table_c26(bool with_tumkin) { return crops26().get(with_tumkin); }
std::span<const Upgrade> table_c27(bool with_tumkin) { return crops27().get(with_tumkin); }
std::span<const Upgrade> table_u64() {
  // `first(57)` needs the random run's table to hold at least that many entries, and a change
  // among them changes this table too.
  static const std::vector<Upgrade> t =
      items(random_run::table_u().first(57), {"relic Bagpipes", "relic GoblinBone", "Beehive", "Barrel", "Goat",
                                              "Windmill", "relic PlutoniumRod"});
  return t;
}
std::span<const Upgrade> table_u78() {
  static const std::vector<Upgrade> t = items(
      random_run::table_u().first(54),
      {"relic Chanterelle", "relic AirDrop",   "relic Bagpipes",      "relic GoblinBone", "Beehive",
       "Barrel",            "Goat",            "Windmill",            "relic PlutoniumRod", "relic Sapphire",
       "relic Ectoplasm",   "relic BerserkerRing", "relic BriarHeart", "relic PepperX",    "relic IceSkates",
       "relic MonkRobes",   "relic Shiitake",  "relic BarrowsArmour", "relic PennyBun",   "relic AncientSeal",
       "relic Fleam",       "TreeHouse",       "relic TempleBell",    "relic FullMoon"});
  return t;
}
std::span<const Upgrade> table_x55() {
  static const std::vector<Upgrade> t = x55();
  return t;
}
std::span<const Upgrade> table_x58() {
  static const std::vector<Upgrade> t = items(table_x55(), {"relic BriarHeart", "relic PepperX", "Church"});
  return t;
}

int32_t biome_gold_bonus(Biome b) { return name_table::entry(gold_bonus, b, "biome code"); }

// ---------------------------------------------------------------------------
// [Set-up]

namespace {

// What sets the two rule sets apart; every other step is shared.
struct Rules {
  // The tables are held as functions, not spans, so setting up the two constant records below
  // builds none of them early.
  std::span<const Biome> (*biomes)();
  uint32_t state_offset;
  std::span<const Upgrade> (*housing)();
  std::span<const Upgrade> (*crops)(bool with_tumkin);
  std::span<const Upgrade> (*utility)();
  // One try for a further utility item per entry, each made whatever the one before gave.
  std::span<const float> extra_utility_chances;
  std::span<const Upgrade> (*extras)();
  bool gold_reduction;
};

constexpr std::array<float, 2> before_utility_chances = {0.5f, 0.2f};
constexpr std::array<float, 1> update1_utility_chances = {0.5f};

const Rules before_rules{table_b8, 0, table_h7, table_c26, table_u64, before_utility_chances, table_x55, false};
const Rules update1_rules{table_b12, update1_state_offset, table_h8, table_c27, table_u78, update1_utility_chances,
                          table_x58, true};

// The steps share the state `s`, so adding, dropping or moving a draw changes all the later ones
// for that rule set.
RunSetup generate_with(std::chrono::year_month_day date, const Rules& rules) {
  using random_run::chance;
  using random_run::pick;
  const uint32_t seed = date_seed(date);
  uint32_t s = seed + rules.state_offset;
  std::vector<Upgrade> chosen;

  chosen.push_back(pick(s, random_run::table_s()));
  random_run::add_companion(chosen, s, rules.housing());
  // Asked after housing is added, because what is chosen so far decides whether the money relics
  // are open.
  chosen.push_back(pick(s, rules.crops(random_run::has_tumkin(chosen))));
  chosen.push_back(pick(s, rules.utility()));
  for (float p : rules.extra_utility_chances) {
    // The pick is drawn only when the chance succeeds. Earlier picks are not left out, so an item
    // can come up again.
    if (chance(s, p)) chosen.push_back(pick(s, rules.utility()));
  }

  // The extra item goes with what the start already holds: only entries whose
  // prerequisites the filtered list provides are eligible.
  chosen = random_run::filter_prerequisites(chosen);
  const std::vector<Prerequisite> provided = random_run::provided_set(chosen);
  std::vector<Upgrade> eligible;
  // Repeats in the table are kept, so a relic listed twice has two places among the eligible ones.
  for (const Upgrade& extra : rules.extras()) {
    if (random_run::prerequisites_met(extra, provided)) eligible.push_back(extra);
  }
  // The chance is tested first, even when nothing is eligible; swapping the two conditions would
  // skip it and shift the gold draw that follows.
  if (chance(s, 0.5f) && !eligible.empty()) chosen.push_back(pick(s, std::span<const Upgrade>(eligible)));

  random_run::sort_natural_unique(chosen);
  // Filtered again because the list has changed since the first pass.
  chosen = random_run::filter_prerequisites(chosen);

  const Biome biome = biome_of_day(day_number(date), rules.biomes());
  RunSetup setup;
  setup.gold = base_gold;
  if (rules.gold_reduction) {
    // The last use of `s`, so the earlier rules can leave it out without moving another draw.
    const float f = HashRng::unit(s);
    setup.gold -= saturating_cast<int32_t>(f * 3.0f);
  }
  // Summed after the last filter, so items dropped there do not count. In Jungle the start is 36 +
  // 4 = 40, less any reduction, plus the items' values.
  for (const Upgrade& item : chosen) setup.gold += random_run::gold_value(item);
  setup.gold += biome_gold_bonus(biome);

  random_run::sort_display(chosen);
  setup.upgrades = std::move(chosen);
  setup.biome = biome;
  // From the date seed itself, without the later rules' offset.
  setup.seed = random_run::run_seed(seed);
  return setup;
}

}  // namespace

RunSetup generate(std::chrono::year_month_day date) {
  if (uses_update1(date)) return daily_run_update1::generate(date);
  return generate_with(date, before_rules);
}

}  // namespace tk::daily_run

namespace tk::daily_run_update1 {

// Makes no date test of its own: an earlier date passed straight in would get the later rules.
RunSetup generate(std::chrono::year_month_day date) { return daily_run::generate_with(date, daily_run::update1_rules); }

}  // namespace tk::daily_run_update1
