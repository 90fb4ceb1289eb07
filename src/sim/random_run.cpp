/*
 * Builds a random starting set-up from one 32-bit seed. Name tables are resolved into upgrades on
 * first use, and `generate` draws from them in a fixed sequence, threading a single random state
 * through each pick and chance. The chosen list is then sorted, stripped of duplicates and
 * filtered by prerequisites, and the survivors set the starting gold. Because later draws depend
 * on how many came before, reordering a table or adding a draw changes what existing seeds
 * produce.
 */
#include "sim/random_run.h"

#include <algorithm>
#include <array>
#include <optional>
#include <tuple>

#include <fmt/format.h>

#include "lib/lib.h"
#include "util/hash_rng.h"
#include "util/log.h"

namespace tk::random_run {

// ---------------------------------------------------------------------------
// [Tables]

Upgrade resolve_item(std::string_view name) {
  // The prefix, with its trailing space, is cut off before the lookup: "relic GoldTop" is looked
  // up as "GoldTop". Names without it are tried as tumkin kinds first, then as entity kinds, and a
  // name that matches nothing trips an assert.
  constexpr std::string_view relic_prefix = "relic ";
  if (name.starts_with(relic_prefix)) {
    std::optional<Relic> r = relic::from_name(name.substr(relic_prefix.size()));
    TK_ASSERT(r.has_value(), "set-up table names unknown relic \"{}\"", name);
    return Upgrade::relic(*r);
  }
  if (std::optional<TumkinKind> t = tumkin::kind_from_name(name)) return Upgrade::entity(EntityType::tumkin(*t));
  std::optional<EntityType::Kind> k = EntityType::kind_from_name(name);
  TK_ASSERT(k.has_value(), "set-up table names unknown item \"{}\"", name);
  return Upgrade::entity(EntityType(*k));
}

namespace {

template <size_t N>
std::vector<Upgrade> resolve_all(const std::array<std::string_view, N>& names) {
  std::vector<Upgrade> out;
  out.reserve(N);
  for (std::string_view n : names) out.push_back(resolve_item(n));
  return out;
}

// Repeats act as weights, since each entry is a separate slot to pick: seven tumkins listed three
// times fill 21 of the 26 slots, and Cactus has two.
constexpr std::array<std::string_view, 26> s_names = {
    "KnifeTumkin", "ArcherTumkin", "SpearTumkin", "AxeTumkin", "WizardTumkin", "BlunderbussTumkin", "FlailTumkin",
    "KnifeTumkin", "ArcherTumkin", "SpearTumkin", "AxeTumkin", "WizardTumkin", "BlunderbussTumkin", "FlailTumkin",
    "KnifeTumkin", "ArcherTumkin", "SpearTumkin", "AxeTumkin", "WizardTumkin", "BlunderbussTumkin", "FlailTumkin",
    "Cactus",      "Cactus",       "Landmine",    "Lantana",   "Daisies",
};

constexpr std::array<std::string_view, 4> h_names = {"Tent", "House", "Caravan", "relic GoldTop"};

constexpr std::array<std::string_view, 2> r_names = {"relic RecyclingBin", "relic SeedPods"};

// The last four only count once a tumkin is chosen.
constexpr std::array<std::string_view, 30> c_names = {
    "relic FoolsGold",   "relic GoldNugget", "relic BloodChalice", "Sunflower",        "MysterySeeds",
    "Rice",              "Hops",             "Tulsi",              "Yams",             "Pumpkin",
    "Peppers",           "Coffee",           "Corn",               "Lotus",            "Wheat",
    "Huckleberries",     "Daisies",          "Cactus",             "Sawmill",          "Garlic",
    "Cotton",            "Rose",             "Tavern",             "Foxglove",         "Beans",
    "relic CursedIdol",  "relic FishingHook", "relic GoblinEar",   "relic FruitBasket", "relic Jackhammer",
};
// Must stay equal to the table's size minus its tumkin-only tail, 30 - 4 = 26, which makes
// CursedIdol the last item open to everyone. New general items belong before that tail, with this
// count raised to match.
constexpr size_t c_without_tumkin = 26;

constexpr std::array<std::string_view, 60> u_names = {
    "relic PiggyBank",      "Sprinkler",           "Manure",               "Dynamite",
    "Hedge",                "Hose",                "Bamboo",               "TumkinStatue",
    "Bodhi",                "GrowthHormone",       "DirtWand",             "IceWand",
    "ToxicWaste",           "relic RecyclingBin",  "relic Deathcap",       "relic ExecutionersHood",
    "relic CrystalFlute",   "relic DreamCatcher",  "relic StoneAmulet",    "relic Mead",
    "relic SewerPipe",      "relic Trowel",        "relic WheelOfFortune", "relic Map",
    "relic BerserkerAmulet", "relic Diamond",      "relic Emerald",        "relic Ruby",
    "relic Kilt",           "relic Morel",         "relic ShoppingBasket", "relic Supplies",
    "relic FlyAgaric",      "relic TacticsManual", "relic GreenThumb",     "relic BunkBed",
    "relic PrayerBeads",    "relic LionsMane",     "relic DreamCatcher",   "relic RedHat",
    "relic SeedPods",       "relic BloodWhip",     "relic Plow",           "relic WolfClaw",
    "relic WolfHeart",      "relic WolfMantle",    "relic ToiletPaper",    "relic Sundial",
    "relic BoneChimes",     "relic Dice",          "relic PiggyBell",      "relic Hammer",
    "relic Pesticide",      "relic Gumboots",      "relic GoldTop",        "relic Chanterelle",
    "relic AirDrop",        "relic MorningStar",   "relic MasterBroth",    "Beehive",
};

constexpr std::array<Biome, 8> b_table = {Biome::Forest,    Biome::Swamp,  Biome::Desert, Biome::Graveyard,
                                          Biome::Jungle,    Biome::Wasteland, Biome::Tundra, Biome::Portal};

struct GoldValue {
  Relic relic;
  int32_t value;
};
// Every other item is worth −2.
constexpr std::array<GoldValue, 11> relic_gold_values = {{
    {Relic::PiggyBank, -3},
    {Relic::CursedIdol, -3},
    {Relic::FoolsGold, -6},
    {Relic::GoldNugget, -6},
    {Relic::StrongTubers, -6},
    {Relic::Coal, -6},
    {Relic::Morel, -1},
    {Relic::Deathcap, 0},
    {Relic::Poverty, -5},
    {Relic::VikingRaid, 10},
    {Relic::AncientSeal, -8},
}};
constexpr int32_t default_gold_value = -2;

}  // namespace

// The table is resolved once, on the first call, and lives until the program ends, so the returned
// span stays valid. The other resolved tables work the same way, which also means a misspelt name
// is caught only when its table is first asked for.
std::span<const Upgrade> table_s() {
  static const std::vector<Upgrade> t = resolve_all(s_names);
  return t;
}
std::span<const Upgrade> table_h() {
  static const std::vector<Upgrade> t = resolve_all(h_names);
  return t;
}
std::span<const Upgrade> table_r() {
  static const std::vector<Upgrade> t = resolve_all(r_names);
  return t;
}
std::span<const Upgrade> table_c(bool with_tumkin) {
  static const std::vector<Upgrade> t = resolve_all(c_names);
  // Both cases view the same vector; without a tumkin the span just stops early.
  return std::span<const Upgrade>(t).first(with_tumkin ? t.size() : c_without_tumkin);
}
std::span<const Upgrade> table_u() {
  static const std::vector<Upgrade> t = resolve_all(u_names);
  return t;
}
std::span<const Biome> table_b() { return b_table; }

// Entities, and relics missing from the list, fall through to the default of -2. A listed 0, as
// for Deathcap, is therefore different from being absent.
int32_t gold_value(const Upgrade& item) {
  if (const Relic* r = item.as_relic()) {
    for (const GoldValue& g : relic_gold_values) {
      if (g.relic == *r) return g.value;
    }
  }
  return default_gold_value;
}

// ---------------------------------------------------------------------------
// [Draws]

uint32_t draw(uint32_t& s) { return HashRng::next(s); }

bool chance(uint32_t& s, float p) { return HashRng::chance(s, p); }

// ---------------------------------------------------------------------------
// [List steps]

bool has_tumkin(std::span<const Upgrade> chosen) {
  return std::any_of(chosen.begin(), chosen.end(), [](const Upgrade& u) {
    const EntityType* e = u.as_entity();
    return e != nullptr && e->kind == EntityType::Tumkin;
  });
}

// Adds at most one item that suits the first picks. A tumkin gets housing unless some is already
// chosen. Otherwise Lantana or Daisies bring a pick from `table_r`, and they win over Landmine
// when both are present. Cactus alone adds nothing and leaves the random state untouched.
void add_companion(std::vector<Upgrade>& chosen, uint32_t& s, std::span<const Upgrade> housing) {
  auto chosen_has = [&](const Upgrade& item) { return item.is_in_list(chosen); };
  if (has_tumkin(chosen)) {
    if (std::none_of(housing.begin(), housing.end(), chosen_has)) chosen.push_back(pick(s, housing));
    return;
  }
  if (chosen_has(Upgrade::entity(EntityType::Lantana)) || chosen_has(Upgrade::entity(EntityType::Daisies))) {
    chosen.push_back(pick(s, table_r()));
  } else if (chosen_has(Upgrade::entity(EntityType::Landmine))) {
    // The draw is spent although the relic is fixed: set-ups of earlier
    // versions drew here, and every later draw depends on it.
    draw(s);
    chosen.push_back(Upgrade::relic(Relic::RecyclingBin));
  }
}

// Orders entities before relics, relics by code, and entities by code and then payload. After the
// first test both items are of the same sort, which is what makes the dereferences of `b` below
// valid.
bool natural_less(const Upgrade& a, const Upgrade& b) {
  if (a.is_entity() != b.is_entity()) return a.is_entity();
  if (const Relic* ra = a.as_relic()) return relic::code(*ra) < relic::code(*b.as_relic());
  const EntityType& x = *a.as_entity();
  const EntityType& y = *b.as_entity();
  auto key = [](const EntityType& e) {
    // Payloads stay 0 for kinds without one, so two such entities of the same kind compare as
    // equivalent. Tumkins, ruins and spawners need theirs to tell variants apart.
    uint32_t payload_a = 0, payload_b = 0, payload_c = 0;
    switch (e.kind) {
      case EntityType::Tumkin: payload_a = tumkin::code(e.tumkin_kind); break;
      case EntityType::Ruins: payload_a = biome::code(e.ruins_biome); break;
      case EntityType::Spawner:
        payload_a = e.enemy_type.kind;
        payload_b = biome::code(e.enemy_type.king_biome);
        payload_c = e.enemy_type.generation;
        break;
      default: break;
    }
    return std::tuple(e.code(), payload_a, payload_b, payload_c);
  };
  return key(x) < key(y);
}

void sort_natural_unique(std::vector<Upgrade>& items) {
  // `std::unique` drops only neighbouring equals, so the sort has to come first. GoldTop, House,
  // GoldTop becomes House, GoldTop.
  std::stable_sort(items.begin(), items.end(), natural_less);
  items.erase(std::unique(items.begin(), items.end()), items.end());
}

std::vector<Prerequisite> provided_set(std::span<const Upgrade> items) {
  std::vector<Prerequisite> out;
  for (const Upgrade& item : items) {
    for (const Prerequisite& p : upgrade::provided_prerequisites(item)) {
      if (std::find(out.begin(), out.end(), p) == out.end()) out.push_back(p);
    }
  }
  return out;
}

bool prerequisites_met(const Upgrade& item, std::span<const Prerequisite> provided) {
  const std::vector<Prerequisite> needed = upgrade::prerequisites(item);
  // An item that needs nothing passes, because `all_of` is true for an empty list.
  return std::all_of(needed.begin(), needed.end(), [&](const Prerequisite& p) {
    return std::find(provided.begin(), provided.end(), p) != provided.end();
  });
}

std::vector<Upgrade> filter_prerequisites(std::span<const Upgrade> items) {
  // Collected once from the full list, before anything is dropped. An item may thus satisfy its
  // own need, and one that is itself filtered out still counts as a provider for the others; there
  // is no second pass.
  const std::vector<Prerequisite> provided = provided_set(items);
  std::vector<Upgrade> out;
  for (const Upgrade& item : items) {
    if (prerequisites_met(item, provided)) out.push_back(item);
  }
  return out;
}

void sort_display(std::vector<Upgrade>& items) {
  // Stability matters: items of equal rank keep the natural order `generate` gave them earlier.
  std::stable_sort(items.begin(), items.end(),
                   [](const Upgrade& a, const Upgrade& b) { return a.sort_rank() < b.sort_rank(); });
}

uint32_t run_seed(uint32_t x) {
  // Works on a copy, so the result depends on `x` alone and not on how many draws the set-up used.
  uint32_t s = x ^ seed_salt;
  return HashRng::next(s);
}

std::string fmt_items(std::span<const Upgrade> items) {
  std::string out = "[";
  for (size_t i = 0; i < items.size(); ++i) {
    if (i > 0) out += ", ";
    if (const Relic* r = items[i].as_relic()) {
      out += fmt::format("Relic({})", relic::fmt_name(*r));
    } else {
      out += fmt::format("Entity({})", items[i].as_entity()->fmt_debug());
    }
  }
  return out + "]";
}

// ---------------------------------------------------------------------------
// [Set-up]

RunSetup generate(uint32_t seed) {
  // `seed` itself is left unchanged because the run's own seed is derived from it at the end.
  uint32_t s = seed;
  std::vector<Upgrade> chosen;

  chosen.push_back(pick(s, table_s()));
  if (chance(s, 0.2f)) chosen.push_back(pick(s, table_s()));

  add_companion(chosen, s, table_h());

  // Taken after the companion step, but only the first picks can decide it, as no companion is a
  // tumkin.
  const std::span<const Upgrade> crops = table_c(has_tumkin(chosen));
  chosen.push_back(pick(s, crops));
  if (chance(s, 0.2f)) chosen.push_back(pick(s, crops));

  chosen.push_back(pick(s, table_u()));
  // The three chances are independent: a miss does not end the loop, and each roll spends its draw
  // either way. Before duplicates and filtering, the list holds 3 items at least (a lone Cactus,
  // one crop, one from `table_u`) and 9 at most (2 + 1 + 2 + 4).
  for (float p : {0.5f, 0.2f, 0.1f}) {
    if (chance(s, p)) chosen.push_back(pick(s, table_u()));
  }

  sort_natural_unique(chosen);
  TK_LOG("before filtering: {}", fmt_items(chosen));
  std::vector<Upgrade> kept = filter_prerequisites(chosen);
  TK_LOG("after filtering: {}", fmt_items(kept));

  RunSetup setup;
  setup.gold = base_gold;
  // Only surviving items count, and a duplicate counts once. If KnifeTumkin, House, Sunflower and
  // FoolsGold are kept, gold is `base_gold` - 2 - 2 - 2 - 6, or 12 below the base.
  for (const Upgrade& item : kept) setup.gold += gold_value(item);
  // The last draw from `s`. Filtering spends none, so the biome does not depend on which items
  // were kept.
  setup.biome = pick(s, table_b());
  sort_display(kept);
  setup.upgrades = std::move(kept);
  setup.seed = run_seed(seed);
  return setup;
}

}  // namespace tk::random_run
