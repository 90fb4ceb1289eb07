// The guilds' starting items and unlock requirements: every row of the table
// in order, Custom empty and never unlocked.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "content/guild.h"
#include "content/requirement.h"

namespace tk {
namespace {

// Wraps a kind that needs no payload. Tumkins go through the next helper instead, since their
// entity type must also say which tumkin it is.
Upgrade kind(EntityType::Kind k) { return Upgrade::entity(EntityType(k)); }
Upgrade tumkin(TumkinKind t) { return Upgrade::entity(EntityType::tumkin(t)); }
Upgrade relic(Relic r) { return Upgrade::relic(r); }

// Both the order of the rows and the order of the items inside a row are checked, so rearranging a
// guild's items fails here even if the set stays the same.
TEST(GuildStartingItems, EveryGuildInTableOrder) {
  using E = EntityType;
  using T = TumkinKind;
  using R = Relic;
  struct Row {
    Guild guild;
    std::vector<Upgrade> items;
  };
  // A row's position is its guild's code, from Rogues at 0 to Capitalists at 24. Custom therefore
  // sits in the middle, at 16, with an empty list, and the other rows have four items each. A row
  // need not contain a tumkin: Gardeners, Weeds and Capitalists have none.
  const Row rows[] = {
      {Guild::Rogues, {kind(E::House), tumkin(T::KnifeTumkin), kind(E::Sunflower), relic(R::Dice)}},
      {Guild::Rangers, {kind(E::House), tumkin(T::ArcherTumkin), kind(E::Rice), kind(E::Hose)}},
      {Guild::Militia, {kind(E::House), tumkin(T::SpearTumkin), kind(E::Wheat), relic(R::BunkBed)}},
      {Guild::Gardeners, {kind(E::Cactus), kind(E::Lantana), kind(E::Hedge), relic(R::CrownOfThorns)}},
      {Guild::Champions, {kind(E::House), tumkin(T::FlailTumkin), kind(E::Pumpkin), relic(R::Earthworms)}},
      {Guild::Lumberjacks, {kind(E::House), tumkin(T::AxeTumkin), kind(E::Sawmill), relic(R::Hammer)}},
      {Guild::Scavengers,
       {kind(E::Caravan), tumkin(T::BlunderbussTumkin), kind(E::Landmine), relic(R::RecyclingBin)}},
      {Guild::Wizards, {kind(E::Tent), tumkin(T::WizardTumkin), kind(E::Coffee), relic(R::StoneAmulet)}},
      {Guild::Squatters, {kind(E::Tent), tumkin(T::KnifeTumkin), kind(E::Yams), relic(R::ToiletPaper)}},
      {Guild::Townsfolk, {kind(E::House), tumkin(T::ArcherTumkin), kind(E::Tavern), relic(R::PropertyDeed)}},
      {Guild::Cryomancers, {kind(E::House), tumkin(T::WizardTumkin), kind(E::Garlic), kind(E::IceWand)}},
      {Guild::Highlander, {kind(E::Tent), tumkin(T::AxeTumkin), relic(R::Kilt), relic(R::Bagpipes)}},
      {Guild::Inquisition, {kind(E::House), tumkin(T::FlailTumkin), relic(R::BoneChimes), relic(R::PiggyBell)}},
      {Guild::Farmers, {kind(E::House), tumkin(T::BlunderbussTumkin), kind(E::Beans), relic(R::GreenThumb)}},
      {Guild::Weeds, {kind(E::Daisies), kind(E::Dynamite), relic(R::Pesticide), relic(R::SeedPods)}},
      {Guild::Vampires, {kind(E::House), tumkin(T::SpearTumkin), kind(E::Rose), relic(R::BloodChalice)}},
      {Guild::Custom, {}},
      {Guild::Demomen,
       {kind(E::Caravan), tumkin(T::BlunderbussTumkin), relic(R::Jackhammer), relic(R::CrystalFlute)}},
      {Guild::Monks, {kind(E::Barrel), tumkin(T::FlailTumkin), relic(R::PhilosophersSpoon), kind(E::Hops)}},
      {Guild::Prisoners, {relic(R::Shackles), tumkin(T::KnifeTumkin), relic(R::RustyShiv), kind(E::Corn)}},
      {Guild::Foragers, {relic(R::GoldTop), tumkin(T::AxeTumkin), relic(R::Deathcap), relic(R::MasterBroth)}},
      {Guild::Phalanx, {kind(E::Tent), tumkin(T::SpearTumkin), relic(R::StrategyManual), relic(R::Pike)}},
      {Guild::Beekeepers, {kind(E::House), tumkin(T::ArcherTumkin), kind(E::MysterySeeds), kind(E::Beehive)}},
      {Guild::Gamblers, {kind(E::Tent), tumkin(T::WizardTumkin), relic(R::WheelOfFortune), relic(R::AirDrop)}},
      {Guild::Capitalists, {relic(R::GoldNugget), relic(R::Coal), relic(R::FoolsGold), relic(R::PiggyBank)}},
  };
  // Has to stop the test on a mismatch, because the loop indexes rows by every code below
  // guild::count.
  ASSERT_EQ(std::size(rows), guild::count);
  for (uint32_t code = 0; code < guild::count; ++code) {
    const Row& row = rows[code];
    // Ties the row to its code before anything is compared. A guild inserted or moved in the
    // enumeration stops the test here, instead of being reported as wrong items for each row that
    // follows.
    ASSERT_EQ(guild::code(row.guild), code);
    // Vector equality compares length, order and each item, so an extra or repeated item fails as
    // well.
    EXPECT_EQ(guild::starting_upgrades(row.guild), row.items) << guild::fmt_name(row.guild);
    // Keeps the table within the limit the guild code declares; with the rows above,
    // max_starting_items can't drop below 4.
    EXPECT_LE(row.items.size(), guild::max_starting_items);
  }
}

// Each guild opens on reaching a day in one biome; Rogues is open from the
// start and Custom, the guild of daily and random runs, never opens.
TEST(GuildRequirements, EveryGuildInTableOrder) {
  using B = Biome;
  using R = Requirement;
  // The rows form a regular grid that helps when checking an edit: each of the eleven biomes used
  // opens one guild on day 8 and another on day 12. Forest, for example, opens Lumberjacks on 8
  // and Rangers on 12. Desert has a third, Gardeners on day 15. That makes 23 guilds, and Rogues
  // and Custom complete the 25.
  const std::pair<Guild, R> rows[] = {
      {Guild::Rogues, R::open()},
      {Guild::Rangers, R::survive_day(B::Forest, 12)},
      {Guild::Militia, R::survive_day(B::Swamp, 12)},
      {Guild::Gardeners, R::survive_day(B::Desert, 15)},
      {Guild::Champions, R::survive_day(B::Swamp, 8)},
      {Guild::Lumberjacks, R::survive_day(B::Forest, 8)},
      {Guild::Scavengers, R::survive_day(B::Desert, 8)},
      {Guild::Wizards, R::survive_day(B::Desert, 12)},
      {Guild::Squatters, R::survive_day(B::Tundra, 8)},
      {Guild::Townsfolk, R::survive_day(B::Jungle, 8)},
      {Guild::Cryomancers, R::survive_day(B::Wasteland, 8)},
      {Guild::Highlander, R::survive_day(B::Tundra, 12)},
      {Guild::Inquisition, R::survive_day(B::Jungle, 12)},
      {Guild::Farmers, R::survive_day(B::Graveyard, 12)},
      {Guild::Weeds, R::survive_day(B::Wasteland, 12)},
      {Guild::Vampires, R::survive_day(B::Graveyard, 8)},
      {Guild::Custom, R::coming_soon()},
      {Guild::Demomen, R::survive_day(B::Sewers, 12)},
      {Guild::Monks, R::survive_day(B::Steppe, 12)},
      {Guild::Prisoners, R::survive_day(B::Portal, 8)},
      {Guild::Foragers, R::survive_day(B::Portal, 12)},
      {Guild::Phalanx, R::survive_day(B::Sewers, 8)},
      {Guild::Beekeepers, R::survive_day(B::Steppe, 8)},
      {Guild::Gamblers, R::survive_day(B::EnchantedForest, 8)},
      {Guild::Capitalists, R::survive_day(B::EnchantedForest, 12)},
  };
  // The same guard as for the items: a missing row must end the test before the loop reads past
  // the array.
  ASSERT_EQ(std::size(rows), guild::count);
  for (uint32_t code = 0; code < guild::count; ++code) {
    const auto& [g, requirement] = rows[code];
    ASSERT_EQ(guild::code(g), code);
    // The function returns a list, and each guild's list must hold exactly one requirement. This
    // includes Rogues and Custom: being open or coming soon is an explicit entry, so an empty list
    // would fail.
    EXPECT_EQ(guild::requirements(g), std::vector<R>{requirement}) << guild::fmt_name(g);
  }
}

}  // namespace
}  // namespace tk
