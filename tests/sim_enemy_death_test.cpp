// Enemy death and the healing pulse: what each dead enemy leaves, who is
// reborn or split, who feeds on the dead, and who a pulse heals.
#include "sim/enemy_death.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <tuple>
#include <vector>

#include "core/dir.h"
#include "sim/damage.h"
#include "sim/enemy_move.h"
#include "sim/explosion.h"
#include "sim/wave_tick.h"
#include "state/save_encoding.h"
#include "support/raid_records.h"
#include "util/hash_rng.h"

namespace tk {
namespace {

using K = EntityType::Kind;
using E = EnemyType;

using test::open10;

void death_check(test::RaidRecords& r) {
  r.file_positions();
  SimContext ctx = r.ctx();
  enemy::check_enemy_death(ctx);
}

uint64_t add_dead(test::RaidRecords& r, EnemyType ty, IVec2 pos, IVec2 dir = {1, 0}) {
  const uint64_t i = r.add(ty, pos, dir);
  r.at(i).hp = 0.0f;
  return i;
}

// ---------------------------------------------------------------------------
// Healing pulse

TEST(EnemyHealingPulse, TwoShamansHealTwoAndNeverThemselves) {
  test::RaidRecords r(open10);
  const uint64_t a = r.add(E::Shaman, {4, 5});
  const uint64_t b = r.add(E::Shaman, {6, 5});
  const uint64_t hurt = r.add(E::Armour, {5, 5});
  const uint64_t far = r.add(E::Armour, {9, 5});   // three cells from b
  const uint64_t dead = r.add(E::Regular, {5, 6});
  for (uint64_t i : {a, b, hurt, far}) r.at(i).hp -= 3.0f;
  r.at(dead).hp = 0.0f;
  r.at(a).need_effect = true;
  r.at(b).need_effect = true;
  SimContext ctx = r.ctx();
  enemy::process_enemy_effect(ctx);
  EXPECT_FLOAT_EQ(r.at(hurt).hp, r.at(hurt).max_hp - 1.0f);
  EXPECT_FLOAT_EQ(r.at(a).hp, r.at(a).max_hp - 2.0f) << "healed by the other only";
  EXPECT_FLOAT_EQ(r.at(b).hp, r.at(b).max_hp - 2.0f);
  EXPECT_FLOAT_EQ(r.at(far).hp, r.at(far).max_hp - 3.0f);
  EXPECT_EQ(r.at(dead).hp, 0.0f) << "the pulse passes over the dead";
  EXPECT_FALSE(r.at(a).need_effect);
  EXPECT_FALSE(r.at(b).need_effect);
}

// ---------------------------------------------------------------------------
// Death marks, soil, blasts, gold

TEST(EnemyDeath, BleedingDeathLeavesBloodAndAShedDeathOnlyHovers) {
  test::RaidRecords r(open10);
  const uint64_t hit = add_dead(r, E::Regular, {3, 4});
  const uint64_t alive = r.add(E::Regular, {5, 5});
  r.at(alive).damaged = true;
  r.at(hit).damaged = true;
  death_check(r);
  auto blood = r.effects_named("goblin_blood");
  ASSERT_EQ(blood.size(), 1u);
  EXPECT_EQ(blood[0]->sprite.position, (Vec2{3 * 16 + 320, 4 * 16 + 180}));
  EXPECT_FALSE(blood[0]->sprite.centre_x);
  EXPECT_EQ(blood[0]->sprite.depth, -0.9f);
  EXPECT_EQ(blood[0]->frames, 8u);
  EXPECT_EQ(r.count_event("event:/Events/GoblinDeath"), 1u);
  EXPECT_FALSE(r.at(alive).damaged);
  EXPECT_FALSE(r.at(hit).damaged);

  // An Imp that walked into the shed: no blood, no split, lava under the shed.
  test::RaidRecords shed({".....", ".....", "..S..", ".....", "....."});
  const uint64_t imp = shed.add(E::Imp, {1, 2}, {1, 0});
  shed.at(imp).ticks_here = 100;
  {
    SimContext ctx = shed.ctx();
    enemy::move_enemies(ctx);
  }
  death_check(shed);
  EXPECT_EQ(shed.level.world.tile(2, 2), (Tile{Tile::Lava, 0}));
  EXPECT_EQ(shed.count_event("event:/Events/GoblinTentHover"), 1u);
  EXPECT_EQ(shed.count_event("event:/Events/GoblinDeath"), 0u);
  EXPECT_TRUE(shed.effects_named("goblin_blood").empty());
  EXPECT_EQ(shed.level.enemies.size(), 1u);
}

TEST(EnemyDeath, EarthwormsFertiliseGroundWhereTheDeadFall) {
  struct Case {
    Biome biome;
    Tile::Kind before;
    Tile::Kind after;
  };
  const std::vector<Case> cases = {
      {Biome::Forest, Tile::Grass, Tile::Fertile},     {Biome::Swamp, Tile::SwampGrass, Tile::SwampFertile},
      {Biome::Tundra, Tile::Snow, Tile::Fertile},      {Biome::Forest, Tile::Road, Tile::Road},
      {Biome::Forest, Tile::Cave, Tile::Cave},         {Biome::Sewers, Tile::SewerGrass, Tile::Fertile},
  };
  for (const Case& c : cases) {
    test::RaidRecords r(open10);
    r.own(Relic::Earthworms);
    r.level.biome = c.biome;
    r.ground({4, 4}, c.before);
    add_dead(r, E::Regular, {4, 4});
    death_check(r);
    EXPECT_EQ(r.level.world.tile(4, 4).kind, c.after) << Tile::fmt_name(c.before);
  }
  // A dead enemy off the map changes nothing and still bleeds.
  test::RaidRecords off({".....", ".....", ".....", ".....", "....."});
  off.own(Relic::Earthworms);
  add_dead(off, E::Imp, {7, 1});
  death_check(off);
  EXPECT_EQ(off.count_event("event:/Events/GoblinDeath"), 1u);
}

TEST(EnemyDeath, SapperBlastIsDueNextTickAndShakesTheCamera) {
  test::RaidRecords r(open10);
  r.level.tick = 77;
  r.camera_shake = Vec2{3.0f, 4.0f};
  add_dead(r, E::Sapper, {6, 2});
  uint32_t fx = r.rng_fx;
  const float theta = float(HashRng::next(fx)) * 0x1p-32f * 2.0f * 3.14159265f;
  death_check(r);
  EXPECT_EQ(r.effects.explosions, (std::vector<Explosion>{Explosion{.cell = {6, 2}, .damage = 9.0f, .due = 78,
                                                                     .destroys = true, .hurts = true,
                                                                     .clears_roads = true, .nuclear = false}}));
  EXPECT_EQ(r.count_event("event:/Events/BombBeep"), 1u);
  EXPECT_EQ(r.rng_fx, fx);
  EXPECT_NEAR(r.camera_shake.x, std::cos(theta) * 7.4f, 1e-4);
  EXPECT_NEAR(r.camera_shake.y, std::sin(theta) * 7.4f, 1e-4);

  test::RaidRecords calm(open10);
  calm.screen_shake = false;
  add_dead(calm, E::Sapper, {6, 2});
  const uint32_t before = calm.rng_fx;
  death_check(calm);
  EXPECT_EQ(calm.effects.explosions.size(), 1u);
  EXPECT_EQ(calm.camera_shake, (Vec2{0.0f, 0.0f}));
  EXPECT_EQ(calm.rng_fx, before);
}

TEST(EnemyDeath, TreasurePaysTenGoldEvenWithTheSoundBudgetSpent) {
  test::RaidRecords r(open10);
  r.view_offset = Vec2{4.0f, 6.0f};
  r.sound.budget = SoundContext::max_budget + 1;
  const int32_t gold = r.level.gold;
  add_dead(r, E::Treasure, {2, 3});
  death_check(r);
  EXPECT_EQ(r.level.gold, gold + 10);
  ASSERT_EQ(r.effects.coins.size(), 10u);
  for (const Coin& c : r.effects.coins) {
    EXPECT_EQ(c.kind, Coin::Gold);
    // Each starts within 8 pixels of the cell's centre, less the view offset.
    EXPECT_LE(std::abs(c.pos.x - (2 * 16 + 8 + 320 - 4.0f)), 8.0f);
    EXPECT_LE(std::abs(c.pos.y - (3 * 16 + 8 + 180 - 6.0f)), 8.0f);
  }
  EXPECT_TRUE(r.events().empty());

  // A Treasure that reached the shed pays nothing.
  test::RaidRecords shed(open10);
  add_dead(shed, E::Treasure, {2, 3});
  shed.at(0).needs_blood = false;
  death_check(shed);
  EXPECT_TRUE(shed.effects.coins.empty());
}

// ---------------------------------------------------------------------------
// Rebirth

TEST(EnemyDeath, RebirthKeepsTheSlotAndTheStepUnderWay) {
  struct Case {
    EnemyType dead;
    int32_t ticks_here;
    std::vector<Relic> relics;
    std::optional<EnemyType> reborn;  // none: it stays dead
    int32_t ticks_here_after;
  };
  const std::vector<Case> cases = {
      // 2 of 4 ticks, then 3 of 6.
      {E::EliteWolfRider, 2, {}, E::Armour, 3},
      // 2 of 3, then 5 x 0.666… = 3.33.
      {E::Horseman, 2, {}, E::DismountedHorseman, 3},
      {E::BannerHorseman, 0, {}, E::Banner, 0},
      {E::king(Biome::Steppe), 4, {}, E::king(Biome::Forest), 7},
      {E::king(Biome::Desert), 0, {}, E::king(Biome::Forest), 0},
      {E::king(Biome::Forest), 0, {}, std::nullopt, 0},
      {E::king(Biome::Forest), 0, {Relic::Xenomorph}, E::Baby, 0},
      {E::Regular, 0, {}, std::nullopt, 0},
      {E::Regular, 4, {Relic::Xenomorph}, E::Baby, 3},
      {E::Baby, 0, {Relic::Xenomorph}, std::nullopt, 0},
      {E::Witch, 0, {Relic::Xenomorph}, std::nullopt, 0},
      {E::Lumberjack, 0, {Relic::Xenomorph}, std::nullopt, 0},
      {E::Slime, 0, {Relic::Xenomorph}, E::Baby, 0},
      {E::Horseman, 0, {Relic::Xenomorph}, E::DismountedHorseman, 0},
  };
  for (const Case& c : cases) {
    test::RaidRecords r(open10);
    r.level.relics = c.relics;
    const uint64_t i = add_dead(r, c.dead, {4, 4}, {0, -1});
    r.at(i).ticks_here = c.ticks_here;
    r.add(E::Regular, {8, 8});
    death_check(r);
    const std::string name = c.dead.fmt_debug() + (c.relics.empty() ? "" : " with a relic");
    if (!c.reborn) {
      EXPECT_EQ(r.at(i).ty, c.dead) << name;
      EXPECT_LE(r.at(i).hp, 0.0f) << name;
      continue;
    }
    const Enemy& e = r.at(i);
    EXPECT_EQ(e.ty, *c.reborn) << name;
    EXPECT_EQ(e.hp, e.max_hp) << name;
    EXPECT_GT(e.hp, 0.0f) << name;
    EXPECT_EQ(e.pos, (IVec2{4, 4})) << name;
    EXPECT_EQ(e.dir, (IVec2{0, -1})) << name;
    EXPECT_EQ(e.ticks_here, c.ticks_here_after) << name;
    EXPECT_EQ(e.asset_name, c.reborn->asset_name()) << name;
    EXPECT_EQ(r.level.enemies.size(), 2u) << name << ": no child";
    EXPECT_EQ(r.effects.banners, enemy::banner_indices(r.level.enemies)) << name;
  }
}

// ---------------------------------------------------------------------------
// Splits

TEST(EnemyDeath, SlimeOfGenerationThreeMakesSevenInAll) {
  test::RaidRecords r(open10);
  r.add(E::slime(3), {5, 5});
  size_t made = 1;
  for (int round = 0; round < 5 && !r.level.enemies.empty(); ++round) {
    for (Enemy& e : r.level.enemies) e.hp = 0.0f;
    const size_t before = r.level.enemies.size();
    death_check(r);
    made += r.level.enemies.size() - before;
    for (size_t k = 0; k < before; ++k) r.at(k).hp = 0.0f;
    logic::clean_enemies(r.level, r.effects);
  }
  EXPECT_EQ(made, 7u);
  EXPECT_TRUE(r.level.enemies.empty());
}

TEST(EnemyDeath, SplitChildrenStaggerTheirSteps) {
  test::RaidRecords r(open10);
  const uint64_t i = add_dead(r, E::slime(3), {5, 5}, {0, 1});
  r.at(i).level = 2;
  r.at(i).speed = 9;  // 9 ticks per step on grass
  death_check(r);
  ASSERT_EQ(r.level.enemies.size(), 3u);
  for (uint64_t c : {1u, 2u}) {
    EXPECT_EQ(r.at(c).ty, E::slime(2));
    EXPECT_EQ(r.at(c).level, 2);
    EXPECT_EQ(r.at(c).pos, (IVec2{5, 5}));
    EXPECT_EQ(r.at(c).dir, (IVec2{0, 1}));
  }
  EXPECT_EQ(r.at(1).ticks_here, 0);
  EXPECT_EQ(r.at(2).ticks_here, 4);
  EXPECT_EQ(r.count_event("event:/Events/SlimeSquish"), 1u);
}

TEST(EnemyDeath, LavaSlimesSplitLessTheMoreTheyGrew) {
  struct Case {
    uint8_t generations;
    size_t children;
  };
  for (Case c : {Case{0, 2}, Case{1, 1}, Case{3, 1}, Case{4, 0}, Case{255, 0}}) {
    test::RaidRecords r(open10);
    add_dead(r, E::lava_slime(3), {5, 5});
    r.at(0).generations = c.generations;
    death_check(r);
    ASSERT_EQ(r.level.enemies.size(), 1 + c.children) << int(c.generations);
    for (size_t k = 1; k < r.level.enemies.size(); ++k) {
      EXPECT_EQ(r.at(k).ty, E::lava_slime(2));
      EXPECT_EQ(r.at(k).generations, c.generations) << "children carry the count";
    }
    EXPECT_EQ(r.count_event("event:/Events/SlimeSquish"), 1u) << "also when no child was made";
  }
}

// A raid holds at most the enemies a save may hold: a split's children that
// would pass it are not born, though the squish still sounds.
TEST(EnemyDeath, SplitsMakeNoMoreThanTheEnemyListMayHold) {
  for (size_t room : {0u, 1u, 2u}) {
    SCOPED_TRACE(room);
    test::RaidRecords r(open10);
    add_dead(r, E::slime(3), {5, 5});
    r.fill_until(save_encoding::limit::enemies - room, {9, 9});
    death_check(r);
    EXPECT_EQ(r.level.enemies.size(), save_encoding::limit::enemies);
    EXPECT_EQ(r.level.enemies.back().ty, room > 0 ? E::slime(2) : E(E::Regular));
    EXPECT_EQ(r.count_event("event:/Events/SlimeSquish"), 1u);
  }
}

TEST(EnemyDeath, WastelandAndPortalKingsSplitIntoBigSlimes) {
  for (Biome b : {Biome::Wasteland, Biome::Portal}) {
    test::RaidRecords r(open10);
    add_dead(r, E::king(b), {5, 5});
    death_check(r);
    ASSERT_EQ(r.level.enemies.size(), 3u);
    EXPECT_EQ(r.at(1).ty, E::slime(5));
    EXPECT_EQ(r.at(2).ty, E::slime(5));
  }
}

// ---------------------------------------------------------------------------
// Kings of Sewers

TEST(EnemyDeath, SewerKingIsFedByALowerIndexDeathAndComesBack) {
  test::RaidRecords r(open10);
  const uint64_t fed = add_dead(r, E::Armour, {5, 5});
  const uint64_t king = add_dead(r, E::king(Biome::Sewers), {6, 7});
  death_check(r);
  // The king's own death came first (higher index), then the Armour's fed it.
  EXPECT_FLOAT_EQ(r.at(king).hp, r.at(fed).max_hp);
  logic::clean_enemies(r.level, r.effects);
  ASSERT_EQ(r.level.enemies.size(), 1u);
  EXPECT_EQ(r.at(0).ty, E::king(Biome::Sewers));
}

TEST(EnemyDeath, SewerKingsFeedWhereTheTickFoundThem) {
  test::RaidRecords r(open10);
  const uint64_t king = r.add(E::king(Biome::Sewers), {2, 2});
  r.at(king).hp = 1.0f;
  const uint64_t dead = add_dead(r, E::Regular, {4, 4});
  r.file_positions();
  r.at(king).pos = {9, 9};  // moved away during the tick
  SimContext ctx = r.ctx();
  enemy::check_enemy_death(ctx);
  EXPECT_FLOAT_EQ(r.at(king).hp, 1.0f + r.at(dead).max_hp);
  // A death that is not a bleeding one feeds too; three cells off does not.
  test::RaidRecords far(open10);
  const uint64_t k2 = far.add(E::king(Biome::Sewers), {1, 1});
  far.at(k2).hp = 1.0f;
  add_dead(far, E::Regular, {4, 4});
  death_check(far);
  EXPECT_FLOAT_EQ(far.at(k2).hp, 1.0f);
}

// An enemy that walks off the world is taken out of the raid; until the
// clean-up drops it at the end of the same tick nothing may bring it back or
// count it: not a King of Sewers feeding on a death beside it (the removed
// enemy is that king), not a shaman's pulse, not a blast on its cell.
TEST(EnemyRemoval, NothingBringsARemovedEnemyBackOrCountsItsHits) {
  struct Case {
    const char* name;
    bool death_beside;  // the king feeds on it
    bool shaman;        // steps beside the king and pulses
    bool blast;         // goes off on the king's new cell
  };
  const Case cases[] = {
      {"a death beside the king", true, false, false},
      {"a shaman's pulse", false, true, false},
      {"a blast on its cell", false, false, true},
      {"all three", true, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::RaidRecords r({".....", ".....", ".....", ".....", "....."});
    r.level.stats[StatKey::Damage] = 100;
    r.level.stats[StatKey::Kills] = 3;
    const Stats stats_before = r.level.stats;
    // Steps from 40 cells right of the map's last column onto 41: removed.
    const uint64_t king = r.add(E::king(Biome::Sewers), {44, 2});
    r.at(king).ticks_here = 1000;
    r.at(king).hp = r.at(king).max_hp - 5.0f;
    if (c.death_beside) {
      const uint64_t dead = add_dead(r, E::Regular, {44, 4});
      r.at(dead).ticks_stun = 100;  // stays where it died
    }
    if (c.shaman) {
      const uint64_t shaman = r.add(E::Shaman, {44, 3}, {-1, 0});
      r.at(shaman).ticks_here = 1000;  // steps to (43, 3), two cells from the king
    }
    if (c.blast) r.effects.explosions.push_back(Explosion{{45, 2}, 9.0f, r.level.tick, false, true, false, false});
    r.file_positions();
    SimContext ctx = r.ctx();
    logic::tick(ctx);
    for (const Enemy& e : r.level.enemies) EXPECT_NE(e.ty, E::king(Biome::Sewers)) << "the king is gone";
    EXPECT_EQ(r.level.enemies.size(), c.shaman ? 1u : 0u);
    EXPECT_EQ(r.level.stats, stats_before) << "no damage and no kill counted";
    EXPECT_EQ(r.count_event("event:/Events/ShamanHeal"), 0u) << "nobody was healed";
    size_t numbers = 0;
    for (const DamageNumber& n : r.effects.damage_numbers) numbers += n.is_empty() ? 0 : 1;
    EXPECT_EQ(numbers, 0u) << "no number rose";
  }
}

// Taken out of the raid with no hit points left: still no death of any kind.
TEST(EnemyRemoval, ARemovedEnemyHasNoDeath) {
  test::RaidRecords r(open10);
  const uint64_t treasure = add_dead(r, E::Treasure, {5, 5});
  enemy::remove_enemy(r.effects.removed_enemies, treasure);
  death_check(r);
  EXPECT_TRUE(r.effects.coins.empty());
  EXPECT_TRUE(r.effects_named("goblin_blood").empty());
  EXPECT_EQ(r.count_event("event:/Events/GoblinDeath"), 0u);
}

TEST(EnemyDeath, SewerKingsAroundListsOffsetOrderThenListOrder) {
  test::RaidRecords r(open10);
  const uint64_t centre = r.add(E::Regular, {5, 5});
  const uint64_t a = r.add(E::king(Biome::Sewers), {5, 4});  // (0, -1): fifth of R24
  const uint64_t b = r.add(E::king(Biome::Sewers), {6, 6});  // (1, 1): first
  r.add(E::king(Biome::Forest), {6, 6});                     // not of the Sewers
  const uint64_t c = r.add(E::king(Biome::Sewers), {6, 6});
  const uint64_t d = r.add(E::king(Biome::Sewers), {7, 7});  // (2, 2): ninth
  r.add(E::king(Biome::Sewers), {8, 5});                      // three off
  r.add(E::king(Biome::Sewers), {5, 5});                      // the centre is not an offset
  r.file_positions();
  EXPECT_EQ(enemy::sewer_kings_around(dir::r24, r.effects.enemy_positions, r.level.enemies, centre),
            (std::vector<uint64_t>{b, c, a, d}));
}

// ---------------------------------------------------------------------------
// The indexes against the plain scans: a pulse, a death and a step time look
// at the enemies around them through indexes filed once per step. On a random
// crowd packed on a few cells, with kings of the Sewers that die, are reborn
// and are fed, shamans pulsing, banner carriers enough to be counted by cell
// (Wisps on toxic waste turning into more), tumkins striking, the dead, the
// removed and NaN hit points, a few whole ticks give the same list, the same
// heals and hits in the same order (the same draws and numbers) and the same
// sounds either way.

struct CrowdCase {
  const char* name;
  uint32_t seed;
  int32_t cells_a_side;  // the crowd stands on this many cells a side
  size_t enemies;
  bool xenomorph;        // the dead are reborn as Babies: kings change kind mid-step
};

// One crowd, the same for the same case.
void fill_crowd(test::RaidRecords& r, const CrowdCase& c) {
  if (c.xenomorph) r.own(Relic::Xenomorph);
  uint32_t rng = c.seed;
  const std::vector<EnemyType> kinds = {E::Regular,   E::Shaman,  E::king(Biome::Sewers), E::king(Biome::Sewers),
                                        E::Armour,    E::slime(2), E::king(Biome::Jungle), E::Banner,
                                        E::Banner,    E::BannerHorseman, E::Wisp, E::king(Biome::Forest)};
  for (int32_t y = 3; y <= 8; y += 5) r.put({5, y}, EntityType::tumkin(TumkinKind::SpearTumkin));
  for (int32_t x = 0; x < 10; ++x) r.ground({x, 6}, Tile::ToxicWaste);
  for (size_t n = 0; n < c.enemies; ++n) {
    const IVec2 at{4 + int32_t(HashRng::pick(rng, size_t(c.cells_a_side))),
                   4 + int32_t(HashRng::pick(rng, size_t(c.cells_a_side)))};
    const IVec2 dir = dir::n4[HashRng::pick(rng, 4)];
    const uint64_t i = r.add(kinds[HashRng::pick(rng, kinds.size())], at, dir);
    Enemy& e = r.at(i);
    switch (HashRng::pick(rng, 6)) {
      case 0: e.hp = 0.0f; break;                                         // dead
      case 1: e.hp = -3.0f; break;                                        // well dead
      case 2: e.hp = e.max_hp * 0.5f; break;                              // hurt
      case 3: e.hp = 0.5f; break;                                         // nearly dead
      case 4: if (HashRng::pick(rng, 8) == 0) e.hp = std::numeric_limits<float>::quiet_NaN(); break;
      default: break;                                                     // full
    }
    e.need_effect = HashRng::pick(rng, 4) == 0;
    e.ticks_here = int32_t(HashRng::pick(rng, 40));
    if (HashRng::pick(rng, 40) == 0) enemy::remove_enemy(r.effects.removed_enemies, i);
  }
}

// What the ticks leave that the two lookups must agree on.
struct StepOutcome {
  std::vector<Enemy> enemies;
  uint32_t rng_fx, rng_free, rng_other;
  std::vector<std::string> sounds;
  std::vector<std::tuple<int32_t, int32_t, float, uint32_t>> numbers;  // cell, value, seed; sorted
  size_t banners_most = 0;  // the most carriers any tick began with
};

// Room for the widest crowd, whose carriers stand a few cells apart: where
// many stand together every step time is the shortest whatever the count.
const std::vector<std::string_view> open40(40, std::string_view("........................................"));

StepOutcome run_ticks(const CrowdCase& c, enemy::Lookup lookup) {
  test::RaidRecords r(open40);
  fill_crowd(r, c);
  r.effects.lookup = lookup;
  StepOutcome out;
  for (int tick = 0; tick < 6; ++tick) {
    r.file_positions();
    out.banners_most = std::max(out.banners_most, r.effects.banners.size());
    SimContext ctx = r.ctx();
    logic::tick(ctx);
  }
  out.enemies = r.level.enemies;
  out.rng_fx = r.rng_fx;
  out.rng_free = r.rng_free;
  out.rng_other = r.level.rng_other;
  out.sounds = r.events();
  for (const DamageNumber& d : r.effects.damage_numbers) {
    if (!d.is_empty()) out.numbers.emplace_back(d.cell.x, d.cell.y, d.value, d.seed);
  }
  std::sort(out.numbers.begin(), out.numbers.end());
  return out;
}

TEST(EnemyCrowd, IndexedRulesMatchThePlainScans) {
  const CrowdCase cases[] = {
      {"one cell", 7, 1, 300, false},
      {"two cells", 8, 2, 300, true},
      {"five by five", 9, 5, 450, false},
      {"spread with rebirth", 10, 6, 350, true},
      {"carriers a few cells apart", 11, 34, 700, false},
      // Carriers thin enough that a step time counts them one by one (no
      // step is at its shortest yet): a carrier reborn as a Baby that still
      // counted would change the step kept by a neighbour reborn after it.
      {"carriers a few cells apart, reborn", 13, 28, 350, true},
  };
  for (const CrowdCase& c : cases) {
    SCOPED_TRACE(c.name);
    const StepOutcome index = run_ticks(c, enemy::Lookup::Index);
    const StepOutcome scan = run_ticks(c, enemy::Lookup::Scan);
    ASSERT_EQ(index.enemies.size(), scan.enemies.size());
    for (size_t i = 0; i < index.enemies.size(); ++i) {
      // NaN hit points compare unequal to themselves: compare whether NaN.
      Enemy a = index.enemies[i], b = scan.enemies[i];
      EXPECT_EQ(std::isnan(a.hp), std::isnan(b.hp)) << "enemy " << i;
      if (std::isnan(a.hp)) a.hp = b.hp = 0.0f;
      EXPECT_TRUE(a == b) << "enemy " << i << ": hp " << a.hp << " against " << b.hp << ", ticks here "
                          << a.ticks_here << " against " << b.ticks_here;
    }
    EXPECT_EQ(index.rng_fx, scan.rng_fx) << "the same draws";
    EXPECT_EQ(index.rng_free, scan.rng_free);
    EXPECT_EQ(index.rng_other, scan.rng_other);
    EXPECT_EQ(index.sounds, scan.sounds);
    // A full pool drops numbers at random: the crowds stay below it.
    ASSERT_LT(scan.numbers.size(), Effects::pool_capacity);
    EXPECT_EQ(index.numbers, scan.numbers);
    // The crowd is one where something happens: heals, kings fed, enough
    // carriers to be counted by cell.
    EXPECT_GT(std::count(scan.sounds.begin(), scan.sounds.end(), "event:/Events/ShamanHeal"), 10);
    EXPECT_GE(scan.banners_most, enemy::BannerCells::worth_from);
  }
}

// What a death or a pulse looks at does not grow with the crowd around it:
// the kings a death may feed, the hurt a pulse may heal. The plain scans look
// at the whole crowd for each (about the crowd squared), the indexes at a few
// entries a death or pulse.
TEST(EnemyCrowd, DeathsAndPulsesLookAtTheFewNotTheCrowd) {
  struct Case {
    const char* name;
    bool deaths;       // else pulses
    size_t crowd;      // dead (deaths) or at full health (pulses), on two cells
    size_t most_looked_at;
  };
  const Case cases[] = {
      // The king is looked at while it feeds (each look a heal), then left be.
      {"2,000 dying beside a hungry king", true, 2000, 200},
      {"40 shamans pulsing over 2,000 at full health", false, 2000, 40},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    uint64_t looked_at[2] = {};
    for (enemy::Lookup lookup : {enemy::Lookup::Index, enemy::Lookup::Scan}) {
      test::RaidRecords r(open10);
      r.effects.lookup = lookup;
      if (c.deaths) {
        const uint64_t king = r.add(E::king(Biome::Sewers), {6, 5});
        r.at(king).hp = 1.0f;
      }
      for (size_t n = 0; n < c.crowd; ++n) {
        const uint64_t i = r.add(c.deaths ? E::Regular : (n % 50 == 0 ? E::Shaman : E::Regular),
                                 {4 + int32_t(n % 2), 5});
        if (c.deaths) r.at(i).hp = 0.0f;
        r.at(i).need_effect = r.at(i).ty == E::Shaman;
      }
      r.file_positions();
      SimContext ctx = r.ctx();
      looked_at[int(lookup)] = c.deaths ? enemy::check_enemy_death(ctx) : enemy::process_enemy_effect(ctx);
      if (c.deaths) {
        EXPECT_EQ(r.at(0).hp, r.at(0).max_hp) << "the king has fed";
      }
    }
    EXPECT_LE(looked_at[int(enemy::Lookup::Index)], c.most_looked_at);
    EXPECT_GE(looked_at[int(enemy::Lookup::Scan)], c.crowd * c.crowd / 50) << "the plain scans look at the crowd";
  }
}

}  // namespace
}  // namespace tk
