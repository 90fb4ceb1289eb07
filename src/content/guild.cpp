/*
 * Translates guilds to and from codes and names, builds their title text, and lists the items each
 * one starts with. The lookups hand over to the shared `name_table` helpers, while the starting
 * items come from a private table that is read one row at a time. Both the name list and that
 * table are indexed by guild code, so a guild's position must match in the two.
 */
#include "content/guild.h"

#include <array>

#include "lib/lib.h"
#include "util/locale.h"
#include "util/name_table.h"

namespace tk::guild {

std::optional<Guild> from_code(uint32_t code) { return name_table::from_code<Guild, count>(code); }
std::optional<Guild> from_name(std::string_view name) { return name_table::from_name<Guild>(names, name); }
std::string_view fmt_name(Guild g) { return name_table::entry(names, g, "guild code"); }

std::string title(Guild value, const Locale& locale) {
  // Monks looks up the entry "Guild_Monks", so renaming a guild in `names` also changes its text
  // key. The name is copied into a string first because `+` does not join a string and a
  // string_view before C++26.
  return locale::text(locale, std::string("Guild_") + std::string(fmt_name(value)), "title");
}

namespace {

using E = EntityType;
using T = TumkinKind;
using R = Relic;

// A starting-items row: up to four items, the unused ones left empty.
struct StartingItems {
  // A row that lists fewer items leaves the remaining slots as nullopt; a fifth item does not
  // compile.
  std::array<std::optional<Upgrade>, max_starting_items> items;
};

// For kinds that need no payload. A Tumkin also carries its `TumkinKind`, so it goes through
// `tumkin` below.
Upgrade kind(E::Kind k) { return Upgrade::entity(E(k)); }
Upgrade tumkin(T t) { return Upgrade::entity(E::tumkin(t)); }
Upgrade relic(R r) { return Upgrade::relic(r); }

// One row per guild, in code order.
const std::array<StartingItems, count>& starting_table() {
  // Built once, on the first call. Rows are matched by position alone: without the empty row at
  // 16, Demomen (17) would get the items of Monks. A row missing at the end still compiles and
  // leaves the last guild with no items.
  static const std::array<StartingItems, count> table = {{
      {{kind(E::House), tumkin(T::KnifeTumkin), kind(E::Sunflower), relic(R::Dice)}},                  // Rogues
      {{kind(E::House), tumkin(T::ArcherTumkin), kind(E::Rice), kind(E::Hose)}},                       // Rangers
      {{kind(E::House), tumkin(T::SpearTumkin), kind(E::Wheat), relic(R::BunkBed)}},                   // Militia
      {{kind(E::Cactus), kind(E::Lantana), kind(E::Hedge), relic(R::CrownOfThorns)}},                  // Gardeners
      {{kind(E::House), tumkin(T::FlailTumkin), kind(E::Pumpkin), relic(R::Earthworms)}},              // Champions
      {{kind(E::House), tumkin(T::AxeTumkin), kind(E::Sawmill), relic(R::Hammer)}},                    // Lumberjacks
      {{kind(E::Caravan), tumkin(T::BlunderbussTumkin), kind(E::Landmine), relic(R::RecyclingBin)}},   // Scavengers
      {{kind(E::Tent), tumkin(T::WizardTumkin), kind(E::Coffee), relic(R::StoneAmulet)}},              // Wizards
      {{kind(E::Tent), tumkin(T::KnifeTumkin), kind(E::Yams), relic(R::ToiletPaper)}},                 // Squatters
      {{kind(E::House), tumkin(T::ArcherTumkin), kind(E::Tavern), relic(R::PropertyDeed)}},            // Townsfolk
      {{kind(E::House), tumkin(T::WizardTumkin), kind(E::Garlic), kind(E::IceWand)}},                  // Cryomancers
      {{kind(E::Tent), tumkin(T::AxeTumkin), relic(R::Kilt), relic(R::Bagpipes)}},                     // Highlander
      {{kind(E::House), tumkin(T::FlailTumkin), relic(R::BoneChimes), relic(R::PiggyBell)}},           // Inquisition
      {{kind(E::House), tumkin(T::BlunderbussTumkin), kind(E::Beans), relic(R::GreenThumb)}},          // Farmers
      {{kind(E::Daisies), kind(E::Dynamite), relic(R::Pesticide), relic(R::SeedPods)}},                // Weeds
      {{kind(E::House), tumkin(T::SpearTumkin), kind(E::Rose), relic(R::BloodChalice)}},               // Vampires
      {},                                                                                              // Custom
      {{kind(E::Caravan), tumkin(T::BlunderbussTumkin), relic(R::Jackhammer), relic(R::CrystalFlute)}}, // Demomen
      {{kind(E::Barrel), tumkin(T::FlailTumkin), relic(R::PhilosophersSpoon), kind(E::Hops)}},         // Monks
      {{relic(R::Shackles), tumkin(T::KnifeTumkin), relic(R::RustyShiv), kind(E::Corn)}},              // Prisoners
      {{relic(R::GoldTop), tumkin(T::AxeTumkin), relic(R::Deathcap), relic(R::MasterBroth)}},          // Foragers
      {{kind(E::Tent), tumkin(T::SpearTumkin), relic(R::StrategyManual), relic(R::Pike)}},             // Phalanx
      {{kind(E::House), tumkin(T::ArcherTumkin), kind(E::MysterySeeds), kind(E::Beehive)}},            // Beekeepers
      {{kind(E::Tent), tumkin(T::WizardTumkin), relic(R::WheelOfFortune), relic(R::AirDrop)}},         // Gamblers
      {{relic(R::GoldNugget), relic(R::Coal), relic(R::FoolsGold), relic(R::PiggyBank)}},              // Capitalists
  }};
  return table;
}

}  // namespace

// The caller owns the returned list, so changing it leaves the table untouched.
std::vector<Upgrade> starting_upgrades(Guild g) {
  std::vector<Upgrade> out;
  for (const std::optional<Upgrade>& item : name_table::entry(starting_table(), g, "guild code").items) {
    // Empty slots are dropped and the row's order is kept: Rogues yields House, KnifeTumkin,
    // Sunflower, Dice.
    if (item) out.push_back(*item);
  }
  return out;
}

}  // namespace tk::guild
