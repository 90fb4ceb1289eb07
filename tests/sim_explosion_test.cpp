// Blasts and the destroy queue on small drawn worlds.
#include "sim/explosion.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "support/sim_records.h"
#include "util/hash_rng.h"
#include "util/locale.h"

namespace tk {
namespace {

using K = EntityType::Kind;

// Drives the explosion step and the destroy-queue step by hand on worlds of at most ten by ten
// cells, then compares the tiles, entities, enemies, sounds and queues left behind. A blast only
// adds requests to the destroy queue, and running that queue removes entities and may schedule new
// blasts, so most tests run one half alone and the chain test alternates both. The helpers here
// share one set of records, which starts with no enemies so that indices count from zero.
struct Records : test::SimRecords {
  explicit Records(const std::vector<std::string_view>& picture) : SimRecords(picture) { level.enemies.clear(); }
  // The context points at this object's own rng and shake fields, so it must not outlive the
  // Records it came from.
  SimContext ctx() {
    sound.budget = 0;
    SimContext c = SimRecords::ctx();
    c.rng_free = &rng_free;
    c.camera_shake = &camera_shake;
    return c;
  }
  // The seed is a local constant, so placing an entity is repeatable and leaves the level's own
  // random streams untouched. The slot is dereferenced without a check, so the cell must lie on
  // the map.
  void put(IVec2 c, EntityType t) {
    uint32_t rng = 99;
    *level.world.slot_mut(c.x, c.y) = Entity::make(t, rng, Locale{});
  }
  std::optional<K> kind_at(IVec2 c) const {
    const Entity* e = level.world.entity(c.x, c.y);
    return e ? std::optional<K>(e->ty.kind) : std::nullopt;
  }
  // Returns the index in the enemy list, not a pointer, because a later push_back may move the
  // elements. It holds only while nothing before it is removed.
  uint64_t enemy(IVec2 c, float hp = 100.0f) {
    Enemy e = Enemy::make(EnemyType::Regular, 0, c, IVec2{1, 0});
    e.hp = hp;
    level.enemies.push_back(e);
    return level.enemies.size() - 1;
  }
  // Leaves the destroy queue unprocessed, so a test can still read what the blast asked to remove.
  // The blast goes off at once only if its due tick is not later than the level's tick.
  void blast(Explosion ex) {
    effects.explosions.push_back(ex);
    SimContext c = ctx();
    explosion::do_explosions(c);
  }
  void run_queue() {
    SimContext c = ctx();
    explosion::process_destroy_queue(c);
  }
  std::vector<IVec2> queued() const {
    std::vector<IVec2> out;
    for (const DestroyRequest& d : effects.destroy_queue) out.push_back(d.cell);
    return out;
  }
  size_t played(std::string_view event) const {
    return size_t(std::count(sounds->events.begin(), sounds->events.end(), std::string(event)));
  }
};

const std::vector<std::string_view> open5 = {".....", ".....", ".....", ".....", "....."};
using test::open10;

// Differs from the nuke in damage and in the first and last flags. The last flag is what spreads
// toxic waste: the poison test sets it alone.
Explosion landmine_blast(IVec2 c, uint32_t due = 0) { return Explosion{c, 9.0f, due, false, true, true, false}; }
Explosion nuke_blast(IVec2 c, uint32_t due = 0) { return Explosion{c, 25.0f, due, true, true, true, true}; }

// The 3x3 square around {2, 1} covers all four drawn entities: S at {1, 0}, T at {2, 0}, k at {1,
// 1} and c at {2, 1}. S and T are never queued, and k drops out once the relic is owned.
TEST(DoExplosions, BlastsSpareTheShedTentsAndUnderEctoplasmTumkins) {
  for (bool ectoplasm : {false, true}) {
    SCOPED_TRACE(ectoplasm ? "Ectoplasm" : "no relic");
    Records r({".ST..", ".kc..", ".....", ".....", "....."});
    if (ectoplasm) r.level.relics = {Relic::Ectoplasm};
    r.blast(Explosion{{2, 1}, 9.0f, 0, true, false, false, false});
    std::vector<IVec2> expected;
    if (!ectoplasm) expected.push_back({1, 1});
    expected.push_back({2, 1});  // the coffee in the centre, which comes last
    EXPECT_EQ(r.queued(), expected);
    for (const DestroyRequest& d : r.effects.destroy_queue) EXPECT_TRUE(d.in_raid);
  }
}

TEST(DoExplosions, NuclearBlastPoisonsTwentyOneCellsButNotTheCorners) {
  Records r(open10);
  r.blast(Explosion{{4, 4}, 25.0f, 0, false, false, false, true});
  int waste = 0;
  for (int32_t y = 0; y < 10; ++y) {
    for (int32_t x = 0; x < 10; ++x) waste += r.level.world.tile(x, y).kind == Tile::ToxicWaste;
  }
  // A 5x5 square without its four corners: 25 - 4 = 21.
  EXPECT_EQ(waste, 21);
  // The centre, the four cells two steps straight out, and {6, 5}, which is two across and one
  // down and shows that only the exact corners are left out.
  for (IVec2 c : {IVec2{4, 4}, IVec2{6, 4}, IVec2{2, 4}, IVec2{4, 6}, IVec2{4, 2}, IVec2{6, 5}}) {
    EXPECT_EQ(r.level.world.tile(c.x, c.y).kind, Tile::ToxicWaste) << c.x << "," << c.y;
  }
  for (IVec2 c : {IVec2{6, 6}, IVec2{2, 2}, IVec2{6, 2}, IVec2{2, 6}}) {
    EXPECT_EQ(r.level.world.tile(c.x, c.y).kind, Tile::Grass) << c.x << "," << c.y;
  }
  EXPECT_EQ(r.played("event:/Events/NukeExplosion"), 1u);
  ASSERT_EQ(r.effects.effects.count(), 1u);
  EXPECT_EQ(r.effects.effects.begin()->sprite.name, "nuclear_explosion");
}

// From {0, 0} the blast reaches two cells past the top and left edges. The chunk count shows that
// those cells were not created by writing to them, while the centre is still poisoned.
TEST(DoExplosions, CellsOffTheMapAreSkipped) {
  Records r(open5);
  r.blast(nuke_blast({0, 0}));
  EXPECT_EQ(r.level.world.chunk_count(), 1u);
  EXPECT_EQ(r.level.world.tile(-1, 0).kind, Tile::NoTile);
  EXPECT_EQ(r.level.world.tile(0, 0).kind, Tile::ToxicWaste);
  EXPECT_TRUE(r.effects.explosions.empty());
}

TEST(DoExplosions, LandmineHurtsAndClearsRoadsButDestroysNothing) {
  struct Case {
    Biome biome;
    Tile::Kind ground;
  };
  // A cleared road turns into the ground of the level's biome, so the same blast is repeated with
  // one expected ground per biome.
  for (const Case& c : {Case{Biome::Forest, Tile::Grass}, Case{Biome::Desert, Tile::Sand},
                        Case{Biome::Tundra, Tile::Snow}, Case{Biome::Underworld, Tile::Obsidian}}) {
    Records r({".....", ".#c..", ".....", ".....", "....."});
    r.level.biome = c.biome;
    r.level.world.tile_mut(2, 2)->kind = Tile::Road;
    r.level.world.tile_mut(1, 2)->kind = Tile::RoadTile;
    r.level.world.tile_mut(4, 2)->kind = Tile::Road;  // outside the 3x3 square
    // Stands on the rock's cell, a corner of the square: the enemy loses 9 of its 100 hp while the
    // rock is not even queued.
    const uint64_t i = r.enemy({1, 1});
    r.blast(landmine_blast({2, 2}));
    EXPECT_TRUE(r.effects.destroy_queue.empty());
    EXPECT_FLOAT_EQ(r.level.enemies[i].hp, 91.0f);
    EXPECT_EQ(r.level.world.tile(2, 2).kind, c.ground);
    EXPECT_EQ(r.level.world.tile(1, 2).kind, c.ground);
    EXPECT_EQ(r.level.world.tile(4, 2).kind, Tile::Road);
    EXPECT_EQ(r.played("event:/Events/LoudExplosion"), 1u);
  }
}

TEST(DoExplosions, EveryEnemyOnABlastCellIsHitUnblockablyInListOrder) {
  Records r(open5);
  r.enemy({3, 3});
  const uint64_t first = r.enemy({2, 2}, 50.0f);
  const uint64_t dead = r.enemy({2, 2}, -1.0f);
  const uint64_t last = r.enemy({2, 2}, 5.0f);
  const uint32_t other = r.level.rng_other;
  r.blast(landmine_blast({2, 2}));
  EXPECT_EQ(r.level.rng_other, other);  // no block rolls
  EXPECT_FLOAT_EQ(r.level.enemies[first].hp, 41.0f);
  // An enemy already below zero but still in the list is hit like the others: -1 - 9 = -10.
  EXPECT_FLOAT_EQ(r.level.enemies[dead].hp, -10.0f);
  EXPECT_FLOAT_EQ(r.level.enemies[last].hp, -4.0f);
  EXPECT_FLOAT_EQ(r.level.enemies[0].hp, 91.0f);  // on a corner cell of the square
  // Never critical; the corner cell's hit comes before the centre's.
  std::vector<IVec2> cells;
  for (const DamageNumber& n : r.effects.damage_numbers) {
    EXPECT_EQ(n.style, 0);
    cells.push_back(n.cell);
  }
  // {3, 3} would follow {2, 2} in plain row order, so this also pins that the centre cell is
  // handled last.
  EXPECT_EQ(cells, (std::vector<IVec2>{{3, 3}, {2, 2}, {2, 2}, {2, 2}}));
  // Two hits end below zero, at -10 and -4, and both count as kills.
  EXPECT_EQ(r.level.stats[StatKey::Kills], 2u);
}

// At tick 10 the blasts due at 9 and 10 go off, so a late one is not lost and the due tick itself
// counts. Those due at 11 and 12 stay, in their old order.
TEST(DoExplosions, OnlyDueBlastsGoOffAndTheOthersKeepTheirOrder) {
  Records r(open5);
  r.level.tick = 10;
  r.effects.explosions = {landmine_blast({0, 0}, 11), landmine_blast({1, 1}, 9), landmine_blast({2, 2}, 12),
                          landmine_blast({3, 3}, 10)};
  SimContext ctx = r.ctx();
  explosion::do_explosions(ctx);
  EXPECT_EQ(r.played("event:/Events/LoudExplosion"), 2u);
  EXPECT_EQ(r.effects.explosions, (std::vector<Explosion>{landmine_blast({0, 0}, 11), landmine_blast({2, 2}, 12)}));
}

// Checks the map against the plain scan on random crowds from a fixed seed. The small area makes
// enemies share cells and includes negative coordinates, and the wider probe also asks for empty
// cells.
TEST(BlastLookup, EnemiesByCellMatchesTheWholeListScan) {
  uint32_t rng = 5;
  for (int round = 0; round < 20; ++round) {
    std::vector<Enemy> enemies;
    const size_t n = HashRng::pick(rng, 60);
    for (size_t k = 0; k < n; ++k) {
      IVec2 c{int32_t(HashRng::pick(rng, 6)) - 3, int32_t(HashRng::pick(rng, 6)) - 3};
      enemies.push_back(Enemy::make(EnemyType::Regular, 0, c, IVec2{1, 0}));
    }
    MultiMap<uint64_t> map = explosion::enemies_by_cell(enemies);
    for (int32_t y = -4; y <= 4; ++y) {
      for (int32_t x = -4; x <= 4; ++x) {
        const std::vector<uint64_t>* found = map.get({x, y});
        // The map gives null for a cell without enemies, which must equal the scan's empty list.
        // Comparing vectors checks the order of the indices too.
        std::vector<uint64_t> looked_up = found ? *found : std::vector<uint64_t>{};
        EXPECT_EQ(looked_up, explosion::enemies_on_cell_by_scan(enemies, {x, y}));
      }
    }
  }
}

TEST(DestroyQueue, RemovesEachEntityOnceWithItsSound) {
  Records r({"#....", ".....", ".....", ".....", "....."});
  const uint64_t stale = r.paths.clear_number;
  // A rock, the same cell again, an empty cell and one off the map. The first request empties {0,
  // 0}, so the repeat finds nothing and plays no second sound.
  r.effects.destroy_queue = {{{0, 0}, true}, {{0, 0}, true}, {{3, 3}, true}, {{-7, 0}, true}};
  r.run_queue();
  EXPECT_EQ(r.kind_at({0, 0}), std::nullopt);
  EXPECT_EQ(r.played("event:/Events/DestroyRock"), 1u);
  EXPECT_EQ(r.sounds->events.size(), 1u);
  EXPECT_TRUE(r.effects.destroy_queue.empty());
  // A higher clear number marks the paths as outdated, since removing the rock changes where
  // enemies can walk.
  EXPECT_GT(r.paths.clear_number, stale);
  // Nothing removed: the paths stay as they are.
  const uint64_t now_stale = r.paths.clear_number;
  r.effects.destroy_queue = {{{3, 3}, true}};
  r.run_queue();
  EXPECT_EQ(r.paths.clear_number, now_stale);
}

// The bomb is removed in each case; what varies is whether a blast is scheduled. At tick 7 it is
// due at 8, so it never goes off within the step that removed the bomb.
TEST(DestroyQueue, MinesAlwaysGoOffNukesOnlyInARaid) {
  struct Case {
    const char* name;
    K kind;
    bool in_raid;
    std::optional<Explosion> blast;
  };
  const std::vector<Case> cases = {
      {"landmine by dynamite", K::Landmine, false, landmine_blast({2, 2}, 8)},
      {"landmine in a raid", K::Landmine, true, landmine_blast({2, 2}, 8)},
      {"nuke by dynamite", K::NuclearBomb, false, std::nullopt},
      {"nuke in a raid", K::NuclearBomb, true, nuke_blast({2, 2}, 8)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Records r(open5);
    r.level.tick = 7;
    r.put({2, 2}, EntityType(c.kind));
    r.effects.destroy_queue = {{{2, 2}, c.in_raid}};
    r.run_queue();
    EXPECT_EQ(r.kind_at({2, 2}), std::nullopt);
    if (c.blast) {
      EXPECT_EQ(r.effects.explosions, std::vector<Explosion>{*c.blast});
      EXPECT_EQ(r.played("event:/Events/BombBeep"), 1u);
      // Checks only the length of the shake, leaving its direction free.
      EXPECT_NEAR(std::hypot(r.camera_shake.x, r.camera_shake.y), 2.4f, 1e-5f);
    } else {
      EXPECT_TRUE(r.effects.explosions.empty());
      EXPECT_EQ(r.camera_shake, (Vec2{0.0f, 0.0f}));
    }
  }
}

TEST(DestroyQueue, RecyclingBinRefundsRaidLossesOnly) {
  struct Case {
    const char* name;
    EntityType kind;
    bool in_raid;
    int32_t coins;
  };
  const std::vector<Case> cases = {
      {"pumpkin trampled", EntityType(K::Pumpkin), true, 1},
      {"knife tumkin blown up", EntityType::tumkin(TumkinKind::KnifeTumkin), true,
       EntityType::tumkin(TumkinKind::KnifeTumkin).build_cost()},
      {"wizard tumkin blown up", EntityType::tumkin(TumkinKind::WizardTumkin), true,
       EntityType::tumkin(TumkinKind::WizardTumkin).build_cost()},
      {"rock", EntityType(K::Rock), true, 0},
      {"pumpkin by dynamite", EntityType(K::Pumpkin), false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Records r(open5);
    r.level.relics = {Relic::RecyclingBin};
    r.put({1, 3}, c.kind);
    const int32_t gold = r.level.gold;
    r.effects.destroy_queue = {{{1, 3}, c.in_raid}};
    r.run_queue();
    // Compares the gain, so the starting gold does not matter.
    EXPECT_EQ(r.level.gold - gold, c.coins);
    // For row 3 this gives 48 + 8 + 180 = 236, so each coin must start between 228 and 244. Rows
    // without a refund may leave no coins to check.
    for (const Coin& coin : r.effects.coins) EXPECT_NEAR(coin.pos.y, 3 * 16 + 8 + 180, 8.0f);
  }
  // The expected refunds above come from build_cost itself, so this keeps the knife row from
  // passing with a trivial cost.
  EXPECT_GE(EntityType::tumkin(TumkinKind::KnifeTumkin).build_cost(), 7);
}

TEST(DestroyQueue, PlowFertilisesAroundATrampledCrop) {
  Records r(open5);
  r.level.relics = {Relic::Plow};
  r.put({2, 2}, EntityType(K::Wheat));
  r.put({3, 3}, EntityType(K::Rock));
  r.effects.destroy_queue = {{{2, 2}, true}, {{3, 3}, true}};
  r.run_queue();
  for (IVec2 c : {IVec2{2, 2}, IVec2{3, 2}, IVec2{1, 2}, IVec2{2, 1}, IVec2{2, 3}}) {
    EXPECT_EQ(r.level.world.tile(c.x, c.y).kind, Tile::Fertile) << c.x << "," << c.y;
  }
  // {4, 3} touches the rock but not the wheat. {3, 2} and {2, 3} touch both, so they could not
  // show that a rock fertilises nothing.
  EXPECT_EQ(r.level.world.tile(4, 3).kind, Tile::Grass);  // next to the rock
}

// Tick 0 removes the first bomb and schedules its blast for 1; that blast queues the bomb at {4,
// 2}, whose own blast is due at 2. The remaining rounds show that no third one follows.
TEST(DestroyQueue, TwoNukesChainOneTickPerLink) {
  Records r(open10);
  r.put({2, 2}, EntityType(K::NuclearBomb));
  r.put({4, 2}, EntityType(K::NuclearBomb));  // two cells east: inside the first blast
  r.put({8, 8}, EntityType(K::NuclearBomb));  // out of reach
  r.effects.destroy_queue = {{{2, 2}, true}};
  std::vector<uint32_t> blasts;
  for (int i = 0; i < 5; ++i) {
    const size_t before = r.played("event:/Events/NukeExplosion");
    SimContext ctx = r.ctx();
    // Blasts must run before the queue. The other way round, the second bomb would wait in the
    // queue until tick 2 and go off at 3.
    explosion::do_explosions(ctx);
    // The count keeps growing over the rounds, so only a change from the value before the step
    // means a blast in this tick.
    if (r.played("event:/Events/NukeExplosion") != before) blasts.push_back(r.level.tick);
    explosion::process_destroy_queue(ctx);
    r.level.tick += 1;
  }
  EXPECT_EQ(blasts, (std::vector<uint32_t>{1, 2}));
  EXPECT_EQ(r.kind_at({4, 2}), std::nullopt);
  EXPECT_EQ(r.kind_at({8, 8}), K::NuclearBomb);
}

}  // namespace
}  // namespace tk
