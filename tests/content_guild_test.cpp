// The guilds' starting items: every row of the table in order, Custom empty.
#include <gtest/gtest.h>

#include <vector>

#include "content/guild.h"

namespace tk {
namespace {

Upgrade kind(EntityType::Kind k) { return Upgrade::entity(EntityType(k)); }
Upgrade tumkin(TumkinKind t) { return Upgrade::entity(EntityType::tumkin(t)); }
Upgrade relic(Relic r) { return Upgrade::relic(r); }

TEST(GuildStartingItems, EveryGuildInTableOrder) {
  using E = EntityType;
  using T = TumkinKind;
  using R = Relic;
  struct Row {
    Guild guild;
    std::vector<Upgrade> items;
  };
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
  ASSERT_EQ(std::size(rows), guild::count);
  for (uint32_t code = 0; code < guild::count; ++code) {
    const Row& row = rows[code];
    ASSERT_EQ(guild::code(row.guild), code);
    EXPECT_EQ(guild::starting_upgrades(row.guild), row.items) << guild::fmt_name(row.guild);
    EXPECT_LE(row.items.size(), guild::max_starting_items);
  }
}

}  // namespace
}  // namespace tk
