// The set-up of a random run: one 32-bit seed gives the starting items, the
// starting gold, the biome and the run's seed. The daily set-up
// (sim/daily_run.h) shares its tables, its draws and the list steps below.
//
// Sections:
//   [Tables]      the weighted item lists S, H, R, C, U, the biomes B, gold values
//   [Draws]       draw, pick and chance on the set-up's one state
//   [List steps]  companion items, natural order, prerequisite filter, display order
//   [Set-up]      the fifteen steps of `generate`
//
// Every draw is one `HashRng` step of the set-up's state, in a fixed order:
// the same seed gives the same items on every machine, so a random run can be
// shared by its seed.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "content/biome.h"
#include "content/mode.h"
#include "content/upgrade.h"
#include "sim/shop_offers.h"

namespace tk::random_run {

// ---------------------------------------------------------------------------
// [Tables] A repeated entry is picked more often.

// One table entry as the tables write it: a tumkin kind or another entity
// kind by name, or "relic " + a relic name. An unknown name is a fatal error.
Upgrade resolve_item(std::string_view name);

// The starting entry (26): the seven tumkins three times over, two Cactus,
// Landmine, Lantana, Daisies.
std::span<const Upgrade> table_s();
// Housing for a tumkin (4): Tent, House, Caravan, relic GoldTop.
std::span<const Upgrade> table_h();
// A relic for a weed start (2): RecyclingBin, SeedPods.
std::span<const Upgrade> table_r();
// Crops and money (26), with four money relics more (30) once a tumkin is chosen.
std::span<const Upgrade> table_c(bool with_tumkin);
// Buildings, tools and utility relics (60; DreamCatcher at 17 and 38).
std::span<const Upgrade> table_u();
// The biome (8).
std::span<const Biome> table_b();

// What an item does to the starting gold (shared with the daily set-up):
// −2 for an entity kind and most relics; the money relics more, VikingRaid +10.
int32_t gold_value(const Upgrade& item);

// The starting gold before the items.
inline constexpr int32_t base_gold = 34;
// The run seed is H(x ^ this) of the set-up's input x.
inline constexpr uint32_t seed_salt = 0x2D4B;

// ---------------------------------------------------------------------------
// [Draws]

// Replaces s by H(s) and returns it.
uint32_t draw(uint32_t& s);
// One draw; the entry at s mod n.
template <typename T>
const T& pick(uint32_t& s, std::span<const T> list) {
  return list[draw(s) % list.size()];
}
// One draw, also when it fails; succeeds when float(s) · 2⁻³² < p.
bool chance(uint32_t& s, float p);

// ---------------------------------------------------------------------------
// [List steps] (shared with the daily set-up)

bool has_tumkin(std::span<const Upgrade> chosen);
// The companion of the starting entry. With a tumkin chosen: one pick from
// `housing` unless an item of it is already chosen. Without: a pick from
// Table R for Lantana or Daisies; for a Landmine one unused draw and relic
// RecyclingBin; otherwise nothing and no draw.
void add_companion(std::vector<Upgrade>& chosen, uint32_t& s, std::span<const Upgrade> housing);

// Entity kinds before relics; kinds by kind code and then payload (tumkins by
// tumkin kind), relics by relic code.
bool natural_less(const Upgrade& a, const Upgrade& b);
// Stable sort into natural order, then one copy of each item.
void sort_natural_unique(std::vector<Upgrade>& items);

// The union of what the items provide (`Upgrade::provided_prerequisites`).
std::vector<Prerequisite> provided_set(std::span<const Upgrade> items);
// Whether every prerequisite of the item is in the set.
bool prerequisites_met(const Upgrade& item, std::span<const Prerequisite> provided);
// One pass: the provided set is formed from the whole list first, so an item
// that is dropped still counts for the others. Keeps the order.
std::vector<Upgrade> filter_prerequisites(std::span<const Upgrade> items);

// Stable sort by `Upgrade::sort_rank`: curses, common, uncommon, rare relics,
// then entity kinds.
void sort_display(std::vector<Upgrade>& items);

// H(x ^ 0x2D4B).
uint32_t run_seed(uint32_t x);

// "[Entity(Tumkin(KnifeTumkin)), Entity(Tent), Relic(Dice)]".
std::string fmt_items(std::span<const Upgrade> items);

// ---------------------------------------------------------------------------
// [Set-up]

// `random_run::generate`: the set-up of the seed. Logs the list before and
// after the prerequisite filter; reads nothing else.
RunSetup generate(uint32_t seed);

}  // namespace tk::random_run
