// Tumkin stats from relics and neighbours.
#include <gtest/gtest.h>

#include "support/entities.h"

#include "state/level.h"
#include "sim/wave_tick.h"
#include "sim/tumkin_stats.h"

namespace tk {
namespace {

// An xp of 0 puts a tumkin at tier 1, so tests that pass no xp read the plain tier-1 numbers. A
// row that needs a higher tier passes xp on or past a bound, such as 10 or 150.
Entity make_entity(EntityType ty, float xp = 0.0f) {
  Entity e = test::placed_entity(ty);
  e.xp = xp;
  return e;
}

// One small map with its own relics and count caches, built afresh per case so that no neighbour,
// relic or cached count carries over into the next.
struct Map {
  Level level;
  // The world is a single default chunk. The tests place within cells 0 to 4 on both axes.
  Map() { level.world = World::make(Chunk{}); }
  // Both counts start empty and are filled by the stat that first needs them. Placing an entity
  // does not reset them, so a plant placed after a fill is not seen until the cache is emptied.
  std::optional<uint64_t> coffee;
  std::optional<uint64_t> peppers;
  // Replaces whatever stood in the cell. The slot pointer is dereferenced unchecked, so the cell
  // must exist on the map.
  void place(int32_t x, int32_t y, Entity e) { *level.world.slot_mut(x, y) = std::move(e); }
  // Hands the two caches on so that a stat can fill them in this Map, which must therefore outlive
  // the result. The number of tumkins is counted here and now, so call this again after placing or
  // replacing one.
  tumkin::WorldCounts counts() { return {coffee, peppers, tumkin::count_tumkins(level.world)}; }
};

// Both bounds are strict: a tumkin moves up on reaching 10 and 100 xp.
TEST(TumkinStats, LevelTierFromXp) {
  // The pairs straddle each bound, 9.99 against 10 and 99.99 against 100, and 5000 shows that no
  // fourth tier follows.
  const std::pair<float, int32_t> cases[] = {{0, 1}, {9.99f, 1}, {10, 2}, {99.99f, 2}, {100, 3}, {5000, 3}};
  for (const auto& [xp, tier] : cases) EXPECT_EQ(tumkin::level_tier(xp), tier) << xp;
}

TEST(TumkinStats, BalisongNeverTakesAKnifeBelowOne) {
  struct Case {
    float xp;
    std::vector<Relic> relics;
    float damage;
  };
  // The row without relics gives the plain damage of 1, so the first row shows the floor: Balisong
  // leaves that 1 alone. At 150 xp, tier 3, the knife deals 2 with it. The temporary vector lives
  // until the loop ends because the range-for binds it to a reference.
  for (const Case& c : std::vector<Case>{{0, {Relic::Balisong}, 1},
                                         {0, {Relic::Balisong, Relic::Mead}, 1},
                                         {150, {Relic::Balisong}, 2},
                                         {0, {}, 1}}) {
    Map m;
    m.level.relics = c.relics;
    m.place(2, 2, make_entity(EntityType::tumkin(TumkinKind::KnifeTumkin), c.xp));
    EXPECT_EQ(tumkin::damage(m.level, m.counts(), 2, 2).second, c.damage);
  }
}

TEST(TumkinStats, CoffeeSpeedsUpAndHopsSlowDown) {
  Map coffee;
  coffee.place(2, 2, make_entity(EntityType::tumkin(TumkinKind::KnifeTumkin)));
  for (IVec2 p : {IVec2{1, 2}, IVec2{3, 2}, IVec2{2, 1}}) coffee.place(p.x, p.y, make_entity(EntityType::Coffee));
  // The first number is the knife's plain cooldown, the second the one after neighbours and
  // relics. Three adjacent coffees must bring 8 divided by the speed to between 4.5 and 5.5, which
  // rounds to 5.
  EXPECT_EQ(tumkin::cooldown(coffee.level, coffee.counts(), 2, 2, true), (std::pair<int32_t, int32_t>{8, 5}));

  Map hops;
  hops.place(2, 2, make_entity(EntityType::tumkin(TumkinKind::KnifeTumkin)));
  // Both hops stand two cells away diagonally, outside the eight neighbours, and still slow the
  // knife from 8 to 11.
  hops.place(0, 4, make_entity(EntityType::Hops));
  hops.place(4, 0, make_entity(EntityType::Hops));
  EXPECT_EQ(tumkin::cooldown(hops.level, hops.counts(), 2, 2, true).second, 11);
}

TEST(TumkinStats, WeddingRingPairSharesTheShorterCooldown) {
  Map m;
  m.level.relics = {Relic::WeddingRing};
  m.place(1, 1, make_entity(EntityType::tumkin(TumkinKind::KnifeTumkin)));
  m.place(2, 1, make_entity(EntityType::tumkin(TumkinKind::WizardTumkin)));
  // On its own the wizard needs 27 ticks and the knife 8. Bonded, the wizard takes the smaller of
  // the two.
  EXPECT_EQ(tumkin::cooldown(m.level, m.counts(), 2, 1, true).second, 8);
  // A third tumkin touching the wizard breaks the bond for both.
  m.place(2, 2, make_entity(EntityType::tumkin(TumkinKind::AxeTumkin)));
  EXPECT_EQ(tumkin::cooldown(m.level, m.counts(), 2, 1, true).second, 27);
  // The knife's own 8 is already the shorter of the pair, so it reads 8 with or without the bond;
  // the wizard's return to 27 is what shows the bond gone.
  EXPECT_EQ(tumkin::cooldown(m.level, m.counts(), 1, 1, true).second, 8);
}

TEST(TumkinStats, SingleTumkinWithKiltAndBagpipes) {
  Map m;
  m.level.relics = {Relic::Kilt, Relic::Bagpipes};
  m.place(0, 0, make_entity(EntityType::tumkin(TumkinKind::AxeTumkin)));
  // Kilt doubles the axe's plain 2. The count of tumkins is taken on each call and is 1 here.
  EXPECT_EQ(tumkin::damage(m.level, m.counts(), 0, 0).second, 4.0f);
  EXPECT_EQ(tumkin::cooldown(m.level, m.counts(), 0, 0, true).second, 13);  // 17 / 1.33 = 12.8
  // The last argument is the number of banish credits, which matters under MonkRobes. Bagpipes
  // alone gives the same 0.5 and 3 in the edge cases below, so Kilt adds nothing to either
  // critical stat.
  EXPECT_FLOAT_EQ(tumkin::crit_chance(TumkinKind::AxeTumkin, m.level, m.counts(), 0, 0, 0), 0.5f);
  EXPECT_FLOAT_EQ(tumkin::crit_damage_factor(TumkinKind::AxeTumkin, m.level, m.counts(), 0, 0), 3.0f);
}

TEST(TumkinStats, XpRateByKind) {
  Map m;
  m.place(0, 0, make_entity(EntityType::tumkin(TumkinKind::AxeTumkin)));
  m.place(1, 0, make_entity(EntityType::Cactus));
  m.place(2, 0, make_entity(EntityType::Wheat));
  EXPECT_EQ(tumkin::xp_rate({}, m.level.world, 0, 0), 1.0f);
  std::vector<Relic> mead_media = {Relic::Mead, Relic::SocialMedia};
  // SocialMedia alone halves the rate to 0.5, as an edge case below shows; with Mead beside it
  // nothing is left.
  EXPECT_EQ(tumkin::xp_rate(mead_media, m.level.world, 0, 0), 0.0f);
  EXPECT_EQ(tumkin::xp_rate({}, m.level.world, 1, 0), 0.0f);
  std::vector<Relic> sombrero = {Relic::Sombrero};
  // Sombrero lets the cactus earn at the full rate, where it earned nothing before. The wheat in
  // the next check stays at 0, so the relic does not reach every crop.
  EXPECT_EQ(tumkin::xp_rate(sombrero, m.level.world, 1, 0), 1.0f);
  EXPECT_EQ(tumkin::xp_rate(sombrero, m.level.world, 2, 0), 0.0f);
  // An empty cell gives a rate of 0 instead of ending the program, unlike damage on a cell without
  // a tumkin.
  EXPECT_EQ(tumkin::xp_rate({}, m.level.world, 3, 3), 0.0f);
}

// The DeathTest suffix makes googletest run this suite before the others. The call runs in a child
// process, which must exit with code 101 and print a matching message to stderr.
TEST(TumkinStatsDeathTest, DamageOfACellWithoutATumkinIsFatal) {
  Map m;
  // The cell is occupied, so it is the kind of entity that is refused here, not an empty slot.
  m.place(0, 0, make_entity(EntityType::Rock));
  EXPECT_EXIT(tumkin::damage(m.level, m.counts(), 0, 0), testing::ExitedWithCode(101), "not a tumkin");
}

// The edge cases of the rules, each on a knife tumkin at (2, 2) unless the
// case places another kind there.
TEST(TumkinStats, EdgeCases) {
  // Selects the function a row calls. Results are compared as float so that whole ticks and
  // fractions can share one table.
  enum class Stat { Damage, Cooldown, Crit, CritFactor, XpRate };
  using T = TumkinKind;
  struct Case {
    const char* name;
    T kind;
    std::vector<std::pair<IVec2, EntityType>> around;
    std::vector<Relic> relics;
    Stat stat;
    float expected;
    // TacticsManual counts the tumkin kinds in this menu: a knife's plain 1 becomes 0 with an
    // empty menu and 2 with a knife, an axe and a coffee, as the coffee is no tumkin. The default
    // keeps the field out of the other rows, which works only while it stays last.
    std::vector<EntityType> build_menu = {EntityType::tumkin(T::KnifeTumkin)};
  };
  const EntityType knife = EntityType::tumkin(T::KnifeTumkin);
  const std::vector<std::pair<IVec2, EntityType>> three_coffee = {
      {{1, 2}, EntityType::Coffee}, {{3, 2}, EntityType::Coffee}, {{2, 1}, EntityType::Coffee}};
  const std::vector<std::pair<IVec2, EntityType>> two_hops = {{{0, 4}, EntityType::Hops}, {{4, 0}, EntityType::Hops}};
  const std::vector<std::pair<IVec2, EntityType>> one_pepper = {{{1, 1}, EntityType::Peppers}};
  const std::vector<std::pair<IVec2, EntityType>> partner = {{{3, 2}, knife}};
  // Rows often come in pairs that differ in one thing, such as the ring, the company or the pepper
  // relic. PepperX moves one pepper's 0.2 from the chance, which drops to 0, to the factor, 2 +
  // 0.2 = 2.2. The chance is not held at zero: Ectoplasm with Ruby expects -0.8.
  const Case cases[] = {
      {"balisong tier 1", T::KnifeTumkin, {}, {Relic::Balisong}, Stat::Damage, 1},
      {"balisong and mead", T::KnifeTumkin, {}, {Relic::Balisong, Relic::Mead}, Stat::Damage, 1},
      {"balisong on a spear", T::SpearTumkin, {}, {Relic::Balisong}, Stat::Damage, 2},
      {"tactics manual, no tumkin kind", T::KnifeTumkin, {}, {Relic::TacticsManual}, Stat::Damage, 0, {}},
      {"tactics manual, two kinds", T::KnifeTumkin, {}, {Relic::TacticsManual}, Stat::Damage, 2,
       {knife, EntityType::tumkin(T::AxeTumkin), EntityType::Coffee}},
      {"three coffee", T::KnifeTumkin, three_coffee, {}, Stat::Cooldown, 5},
      {"two hops", T::KnifeTumkin, two_hops, {}, Stat::Cooldown, 11},
      {"pollinators reach the far coffee", T::KnifeTumkin, {{{4, 4}, EntityType::Coffee}}, {Relic::Pollinators},
       Stat::Cooldown, 7},
      {"wedding ring pair takes the knife's", T::WizardTumkin, partner, {Relic::WeddingRing}, Stat::Cooldown, 8},
      {"no ring, no bond", T::WizardTumkin, partner, {}, Stat::Cooldown, 27},
      {"kilt alone", T::AxeTumkin, {}, {Relic::Kilt}, Stat::Damage, 4},
      {"kilt with company", T::AxeTumkin, partner, {Relic::Kilt}, Stat::Damage, 2},
      {"kilt speed", T::AxeTumkin, {}, {Relic::Kilt}, Stat::Cooldown, 13},
      {"bagpipes alone", T::AxeTumkin, {}, {Relic::Bagpipes}, Stat::Crit, 0.5f},
      {"bagpipes factor", T::AxeTumkin, {}, {Relic::Bagpipes}, Stat::CritFactor, 3},
      {"ectoplasm", T::KnifeTumkin, {}, {Relic::Ectoplasm, Relic::Ruby}, Stat::Crit, 0.2f - 1.0f},
      {"pepper in the chance", T::KnifeTumkin, one_pepper, {}, Stat::Crit, 0.2f},
      {"pepper not in the factor", T::KnifeTumkin, one_pepper, {}, Stat::CritFactor, 2},
      {"pepperx takes it from the chance", T::KnifeTumkin, one_pepper, {Relic::PepperX}, Stat::Crit, 0},
      {"pepperx gives it to the factor", T::KnifeTumkin, one_pepper, {Relic::PepperX}, Stat::CritFactor, 2.2f},
      {"mead and social media", T::KnifeTumkin, {}, {Relic::Mead, Relic::SocialMedia}, Stat::XpRate, 0},
      {"social media alone", T::KnifeTumkin, {}, {Relic::SocialMedia}, Stat::XpRate, 0.5f},
      // 26 × 1.25 = 32.5 exactly: away from zero, not to even.
      {"half rounds up", T::BlunderbussTumkin, {}, {Relic::FlyAgaric}, Stat::Cooldown, 33},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Map m;
    m.level.relics = c.relics;
    // Set for each row, since a level's menu feeds TacticsManual even when no building is under
    // way.
    m.level.build_menu = c.build_menu;
    m.place(2, 2, make_entity(EntityType::tumkin(c.kind)));
    for (const auto& [cell, ty] : c.around) m.place(cell.x, cell.y, make_entity(ty));
    float got = 0.0f;
    switch (c.stat) {
      case Stat::Damage: got = tumkin::damage(m.level, m.counts(), 2, 2).second; break;
      // Only the cooldown is an integer; small tick counts convert to float exactly.
      case Stat::Cooldown: got = float(tumkin::cooldown(m.level, m.counts(), 2, 2, true).second); break;
      case Stat::Crit: got = tumkin::crit_chance(c.kind, m.level, m.counts(), 2, 2, 0); break;
      case Stat::CritFactor: got = tumkin::crit_damage_factor(c.kind, m.level, m.counts(), 2, 2); break;
      case Stat::XpRate: got = tumkin::xp_rate(m.level.relics, m.level.world, 2, 2); break;
    }
    // Allows a few units in the last place, which sums such as 2 + 0.2 need.
    EXPECT_FLOAT_EQ(got, c.expected);
  }
}

// One row per stat relic: the stat it moves on a tumkin (or a crop) at (2, 2),
// with the relics of the row and with none of them on the same map. Each row's
// fixture also carries what must not count: a tumkin two cells away is not
// company, a rock is neither plant nor tree, a knife is no spear.
TEST(TumkinStats, EachRelicMovesItsStat) {
  enum class Stat { Damage, Cooldown, Crit, CritFactor, XpRate, Multiplier };
  using T = TumkinKind;
  using Around = std::vector<std::pair<IVec2, EntityType>>;
  struct Case {
    const char* name;
    // A full entity type instead of a tumkin kind, because BriarHeart needs a crop in the middle.
    EntityType centre;
    float xp;
    Around around;
    std::vector<Relic> relics;
    Stat stat;
    float with;     // with the row's relics
    float without;  // the same map with no relic
    // BarrowsArmour adds 0.1 for each life below ten: 4 lives give 1 + 0.1 × 6 = 1.6, and 15 lives
    // give 1. At INT32_MIN the gap is 10 + 2147483648 = 2147483658, more than an int32_t holds, so
    // the subtraction has to be done in a wider type.
    int32_t lives = 10;
    // Read by the MonkRobes rows: 20 credits lower the critical chance by 0.2 and raise the damage
    // multiplier by the same 0.2.
    int32_t banish_credits = 0;
  };
  const EntityType knife = EntityType::tumkin(T::KnifeTumkin);
  const EntityType spear = EntityType::tumkin(T::SpearTumkin);
  const EntityType archer = EntityType::tumkin(T::ArcherTumkin);
  const EntityType axe = EntityType::tumkin(T::AxeTumkin);
  const EntityType flail = EntityType::tumkin(T::FlailTumkin);
  const EntityType blunderbuss = EntityType::tumkin(T::BlunderbussTumkin);
  const EntityType wizard = EntityType::tumkin(T::WizardTumkin);
  // Two cells off on the diagonal, so the centre still counts as alone for the wolf relics and
  // FullMoon, while the diagonal neighbour in the next fixture ends that.
  const Around far_tumkin = {{{4, 4}, knife}};
  const Around diagonal_tumkin = {{{3, 3}, knife}};
  // Tree and TreeHouse count, the rock does not. Two trees give Chanterelle 1 + 2 = 3 damage,
  // Flannel 17 / 1.4 = 12.1, so 12 ticks, and Shiitake 1 + 2 × 0.2 = 1.4.
  const Around two_trees = {{{1, 1}, EntityType::Tree}, {{3, 2}, EntityType::TreeHouse}, {{2, 3}, EntityType::Rock}};
  const Around two_huckleberries = {{{1, 2}, EntityType::Huckleberries}, {{2, 1}, EntityType::Huckleberries}};
  // Two spears and a knife around the centre. StrategyManual gives a spear 2 + 2 = 4, so the
  // centre does not count itself.
  const Around spears = {{{1, 2}, spear}, {{3, 3}, spear}, {{2, 1}, knife}};
  // Two wheats, a coffee and a lantana make three kinds, so Salad gives 1 + 3 = 4; counting plants
  // instead of kinds would give 5.
  const Around plants = {{{1, 1}, EntityType::Wheat},
                         {{3, 3}, EntityType::Wheat},
                         {{1, 2}, EntityType::Coffee},
                         {{3, 2}, EntityType::Lantana},
                         {{2, 3}, EntityType::Rock}};
  // House, Tent and TreeHouse make three houses, 1 + 3 = 4 damage. The barrel joins them only with
  // PhilosophersSpoon, for 5. A TreeHouse thus counts both as a tree and as a house.
  const Around houses = {{{1, 1}, EntityType::House},
                         {{3, 2}, EntityType::Tent},
                         {{2, 3}, EntityType::TreeHouse},
                         {{1, 3}, EntityType::Barrel}};
  // The rows where both numbers agree matter as much as the others: they pin down whom a relic
  // must leave alone. RedHat, for one, lifts a tier-1 knife from 1 to 2 but leaves a tier-2 knife
  // at its plain 2.
  const Case cases[] = {
      // Damage: a tier-1 knife deals 1, an axe 2, a spear 2, a blunderbuss 3.
      {"whetstone on an axe", axe, 0, {}, {Relic::Whetstone}, Stat::Damage, 3, 2},
      {"whetstone leaves a knife", knife, 0, {}, {Relic::Whetstone}, Stat::Damage, 1, 1},
      {"powder charge on a blunderbuss", blunderbuss, 0, {}, {Relic::PowderCharge}, Stat::Damage, 4, 3},
      {"powder charge leaves an axe", axe, 0, {}, {Relic::PowderCharge}, Stat::Damage, 2, 2},
      {"wolf mantle alone", knife, 0, far_tumkin, {Relic::WolfMantle}, Stat::Damage, 2, 1},
      {"wolf mantle beside a tumkin", knife, 0, diagonal_tumkin, {Relic::WolfMantle}, Stat::Damage, 1, 1},
      {"red hat at tier 1", knife, 0, {}, {Relic::RedHat}, Stat::Damage, 2, 1},
      {"red hat at tier 2", knife, 10, {}, {Relic::RedHat}, Stat::Damage, 2, 2},
      {"diamond", knife, 0, {}, {Relic::Diamond}, Stat::Damage, 2, 1},
      {"chanterelle per tree", knife, 0, two_trees, {Relic::Chanterelle}, Stat::Damage, 3, 1},
      {"salad per plant kind", knife, 0, plants, {Relic::Salad}, Stat::Damage, 4, 1},
      {"strategy manual per spear", spear, 0, spears, {Relic::StrategyManual}, Stat::Damage, 4, 2},
      {"strategy manual leaves a knife", knife, 0, spears, {Relic::StrategyManual}, Stat::Damage, 1, 1},
      {"property deed per house", knife, 0, houses, {Relic::PropertyDeed}, Stat::Damage, 4, 1},
      {"property deed and the spoon's barrel", knife, 0, houses, {Relic::PropertyDeed, Relic::PhilosophersSpoon},
       Stat::Damage, 5, 1},
      {"huckleberry pie, damage", knife, 0, two_huckleberries, {Relic::HuckleberryPie}, Stat::Damage, 3, 1},
      // Cooldown: base ÷ speed, to the nearest tick.
      {"huckleberry pie, cooldown", knife, 0, two_huckleberries, {Relic::HuckleberryPie}, Stat::Cooldown, 7, 8},
      {"quiver on an archer", archer, 0, {}, {Relic::Quiver}, Stat::Cooldown, 12, 14},  // 14 / 1.2 = 11.7
      {"quiver leaves a knife", knife, 0, {}, {Relic::Quiver}, Stat::Cooldown, 8, 8},
      {"emerald", wizard, 0, {}, {Relic::Emerald}, Stat::Cooldown, 23, 27},  // 27 / 1.15 = 23.5
      {"flannel per tree on an axe", axe, 0, two_trees, {Relic::Flannel}, Stat::Cooldown, 12, 17},  // 17 / 1.4
      {"flannel leaves a knife", knife, 0, two_trees, {Relic::Flannel}, Stat::Cooldown, 8, 8},
      {"wolf claw alone", flail, 0, far_tumkin, {Relic::WolfClaw}, Stat::Cooldown, 18, 22},  // 22 / 1.2 = 18.3
      {"wolf claw beside a tumkin", flail, 0, diagonal_tumkin, {Relic::WolfClaw}, Stat::Cooldown, 22, 22},
      // Critical hits.
      {"huckleberry pie, crit chance", knife, 0, two_huckleberries, {Relic::HuckleberryPie}, Stat::Crit, 0.1f, 0},
      {"wolf heart alone", knife, 0, far_tumkin, {Relic::WolfHeart}, Stat::Crit, 0.15f, 0},
      {"wolf heart beside a tumkin", knife, 0, diagonal_tumkin, {Relic::WolfHeart}, Stat::Crit, 0, 0},
      {"rusty shiv on a knife", knife, 0, {}, {Relic::RustyShiv}, Stat::Crit, 0.35f, 0},
      {"rusty shiv leaves an axe", axe, 0, {}, {Relic::RustyShiv}, Stat::Crit, 0, 0},
      {"monk robes, crit chance", knife, 0, {}, {Relic::MonkRobes}, Stat::Crit, -0.2f, 0, 10, 20},
      {"morning star on a flail", flail, 0, {}, {Relic::MorningStar}, Stat::CritFactor, 3, 2},
      {"morning star leaves a knife", knife, 0, {}, {Relic::MorningStar}, Stat::CritFactor, 2, 2},
      // Experience.
      {"huckleberry pie, xp rate", knife, 0, two_huckleberries, {Relic::HuckleberryPie}, Stat::XpRate, 1.1f, 1},
      {"lions mane per mushroom", knife, 0, {}, {Relic::LionsMane, Relic::Morel}, Stat::XpRate, 2, 1},
      // The attacker's damage multiplier.
      {"briar heart on a crop", EntityType::Wheat, 0, {}, {Relic::BriarHeart}, Stat::Multiplier, 1.3f, 1, 30},
      {"briar heart leaves a tumkin", knife, 0, {}, {Relic::BriarHeart}, Stat::Multiplier, 1, 1, 30},
      {"barrows armour below ten lives", knife, 0, {}, {Relic::BarrowsArmour}, Stat::Multiplier, 1.6f, 1, 4},
      {"barrows armour above ten lives", knife, 0, {}, {Relic::BarrowsArmour}, Stat::Multiplier, 1, 1, 15},
      {"barrows armour at the fewest lives", knife, 0, {}, {Relic::BarrowsArmour}, Stat::Multiplier,
       1.0f + 0.1f * 2147483658.0f, 1, INT32_MIN},
      {"full moon alone", knife, 0, far_tumkin, {Relic::FullMoon}, Stat::Multiplier, 1.5f, 1},
      {"full moon beside a tumkin", knife, 0, diagonal_tumkin, {Relic::FullMoon}, Stat::Multiplier, 1, 1},
      {"shiitake per tree", knife, 0, two_trees, {Relic::Shiitake}, Stat::Multiplier, 1.4f, 1},
      {"penny bun per mushroom, twice owned twice counted", knife, 0, {},
       {Relic::PennyBun, Relic::Chanterelle, Relic::Chanterelle}, Stat::Multiplier, 1.3f, 1},
      {"monk robes, multiplier", knife, 0, {}, {Relic::MonkRobes}, Stat::Multiplier, 1.2f, 1, 10, 20},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Map m;
    m.level.lives = c.lives;
    m.level.banish_credits = c.banish_credits;
    m.place(2, 2, make_entity(c.centre, c.xp));
    for (const auto& [cell, ty] : c.around) m.place(cell.x, cell.y, make_entity(ty));
    // Captures the map by reference, so each call sees the relics set just before it. A cache
    // filled by the first call still holds for the second, because no entity changes in between.
    auto stat = [&] {
      // Used by the two critical stats alone, and their rows all have a tumkin in the centre; the
      // wheat row takes the multiplier, which needs no kind.
      const T k = c.centre.tumkin_kind;
      switch (c.stat) {
        case Stat::Damage: return tumkin::damage(m.level, m.counts(), 2, 2).second;
        // The cast is required: a lambda with a deduced return type must return the same type from
        // every branch.
        case Stat::Cooldown: return float(tumkin::cooldown(m.level, m.counts(), 2, 2, true).second);
        case Stat::Crit: return tumkin::crit_chance(k, m.level, m.counts(), 2, 2, m.level.banish_credits);
        case Stat::CritFactor: return tumkin::crit_damage_factor(k, m.level, m.counts(), 2, 2);
        case Stat::XpRate: return tumkin::xp_rate(m.level.relics, m.level.world, 2, 2);
        case Stat::Multiplier: return enemy::attacker_damage_multiplier(m.level, 2, 2);
      }
      return 0.0f;
    };
    // The bare map is measured first. Without that baseline, a bonus coming from the neighbours
    // themselves could pass for the relic's.
    m.level.relics.clear();
    EXPECT_FLOAT_EQ(stat(), c.without) << "without the relics";
    m.level.relics = c.relics;
    EXPECT_FLOAT_EQ(stat(), c.with) << "with the relics";
  }
}

TEST(TumkinStats, WorldCountsComeFromTheCacheAndFillIt) {
  Map m;
  // The coffee and the peppers stand two cells away in opposite corners, so it is the count over
  // the whole map that these relics read, not the neighbours.
  m.place(2, 2, make_entity(EntityType::tumkin(TumkinKind::KnifeTumkin)));
  m.place(0, 0, make_entity(EntityType::Coffee));
  m.place(4, 4, make_entity(EntityType::Peppers));
  m.level.relics = {Relic::Espresso, Relic::ChilliJam};
  // Empty caches are counted and kept.
  tumkin::cooldown(m.level, m.counts(), 2, 2, true);
  // Both results are dropped; the two calls are made for the counts they leave behind. Each gets a
  // temporary from counts(), so a fill reaches the map's caches only because that temporary refers
  // to them.
  tumkin::crit_chance(TumkinKind::KnifeTumkin, m.level, m.counts(), 2, 2, 0);
  EXPECT_EQ(m.coffee, 1u);
  EXPECT_EQ(m.peppers, 1u);
  // A filled cache is read as it is, without counting again.
  m.coffee = 100;  // 8 / 2
  // The map still holds one pepper and one coffee. A recount would use 1 and miss both
  // expectations: a cached 100 coffees double the speed, and a cached 50 peppers make a chance of
  // 0.5.
  m.peppers = 50;
  EXPECT_EQ(tumkin::cooldown(m.level, m.counts(), 2, 2, true).second, 4);
  EXPECT_FLOAT_EQ(tumkin::crit_chance(TumkinKind::KnifeTumkin, m.level, m.counts(), 2, 2, 0), 0.5f);
}

TEST(TumkinStats, AdjacentTumkinsAndPlantKindsInOffsetOrder) {
  Map m;
  m.place(3, 2, make_entity(EntityType::tumkin(TumkinKind::AxeTumkin)));
  m.place(1, 2, make_entity(EntityType::tumkin(TumkinKind::KnifeTumkin)));
  m.place(2, 1, make_entity(EntityType::Coffee));
  m.place(2, 3, make_entity(EntityType::Coffee));
  m.place(1, 1, make_entity(EntityType::Rock));
  // The result follows this list, not the order of placing: the axe at (3, 2) was placed first but
  // comes second. The rock at (1, 1) is passed over, and so is (-7, -7), which lies off the map.
  const IVec2 offsets[] = {{-1, 0}, {0, 1}, {1, 0}, {0, -1}, {-1, -1}, {-9, -9}};
  EXPECT_EQ(tumkin::adjacent_tumkins(m.level.world, {2, 2}, offsets), (std::vector<IVec2>{{1, 2}, {3, 2}}));
  // Kinds are listed once per plant, duplicates included, so whoever needs distinct kinds, as
  // Salad does, has to remove them.
  EXPECT_EQ(tumkin::adjacent_plant_kinds(m.level.world, {2, 2}, offsets),
            (std::vector<EntityType::Kind>{EntityType::Coffee, EntityType::Coffee}));
}

TEST(Population, RelicsWeighMapTumkinsAndMovedOnes) {
  struct Case {
    std::vector<Relic> relics;
    bool moving;  // else the same items in a build hand, which weigh nothing
    int32_t expected;
  };
  // The map's knife and axe weigh 2 and a moved spear 1 more, while coffee weighs nothing on the
  // map or in the hand. Morel doubles the 3 to 6, GoldTop beside it brings that back to 3, and
  // Shackles makes it 0 with or without GoldTop.
  const Case cases[] = {
      {{}, true, 3},
      {{}, false, 2},
      {{Relic::GoldTop, Relic::Shackles}, true, 0},
      {{Relic::GoldTop, Relic::Morel}, true, 3},
      {{Relic::Morel}, true, 6},
      {{Relic::Shackles}, true, 0},
  };
  for (const Case& c : cases) {
    Map m;
    m.level.relics = c.relics;
    m.place(0, 0, make_entity(EntityType::tumkin(TumkinKind::KnifeTumkin)));
    m.place(4, 4, make_entity(EntityType::tumkin(TumkinKind::AxeTumkin)));
    m.place(2, 2, make_entity(EntityType::Coffee));
    // The same two items go into either kind of hand, so the difference between 3 and 2 comes from
    // the kind of hand alone.
    std::vector<HeldItem> items = {{make_entity(EntityType::tumkin(TumkinKind::SpearTumkin)), {1, 1}},
                                   {make_entity(EntityType::Coffee), {1, 2}}};
    if (c.moving) {
      // Items being moved have left their cells but still belong to the population; without this,
      // picking up a tumkin would lower the count for as long as it is held.
      m.level.hand = Hand{Hand::Moving{items}};
    } else {
      m.level.hand = Hand{Hand::BuildingMultiple{items}};
    }
    EXPECT_EQ(logic::population(m.level), c.expected);
  }
}

}  // namespace
}  // namespace tk
