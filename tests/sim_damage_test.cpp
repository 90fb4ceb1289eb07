// Hits on enemies: bonuses, the three random streams, blocks, stuns, kills and
// their rewards; experience; the one healing operation.
#include "sim/damage.h"

#include <gtest/gtest.h>

#include "state/save_encoding.h"

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "sim/enemy_list.h"
#include "support/sim_records.h"
#include "util/hash_rng.h"
#include "util/locale.h"

namespace tk {
namespace {

using K = EntityType::Kind;

// Every helper works on the same records: put and enemy lay out the map, hit runs one event, and
// the tests then read level, effects, sounds and sent. Contexts are built anew for each hit, so a
// change made to the records between two hits counts for the second.
struct Records : test::SimRecords {
  std::vector<std::string> sent;

  // The enemy list is emptied, so a test meets only the enemies it adds itself and the first of
  // them has index 0.
  explicit Records(const std::vector<std::string_view>& picture) : SimRecords(picture) { level.enemies.clear(); }
  // Hides the base class's ctx and builds on it. The context holds pointers into this object and
  // the callback captures this, so it must not outlive the Records. Draws made through rng_free
  // advance the record's own state, which is how the tests can compare the streams after a hit.
  SimContext ctx() {
    sound.budget = 0;
    SimContext c = SimRecords::ctx();
    c.send_achievement = [this](const Achievement& a) { sent.push_back(a.api_name()); };
    c.rng_free = &rng_free;
    c.camera_shake = &camera_shake;
    return c;
  }
  void put(IVec2 c, EntityType t) {
    // A fixed state gives the same entity on every call and leaves the streams of the records
    // untouched, so setting up a map does not shift the draws a test predicts.
    uint32_t rng = 99;
    *level.world.slot_mut(c.x, c.y) = Entity::make(t, rng, Locale{});
  }
  // Dereferences without a check, so the cell must hold an entity, normally one placed with put.
  Entity& at(IVec2 c) { return *level.world.entity_mut(c.x, c.y); }
  // An enemy with plenty of hit points standing still on `c`.
  uint64_t enemy(IVec2 c, EnemyType t = EnemyType::Regular, float hp = 100.0f) {
    Enemy e = Enemy::make(t, 0, c, IVec2{1, 0});
    // The maximum stands well above the default 100, so heals have room and the cap is met only by
    // a test that starts close to it, such as one at 995.
    e.max_hp = 1000.0f;
    e.hp = hp;
    level.enemies.push_back(e);
    // The index is what a DamageEvent and the enemy functions take. A kill leaves the enemy in the
    // list, so the index still holds for a further hit on the dead one.
    return level.enemies.size() - 1;
  }
  // Passes on the answer of apply_damage, which is whether this hit killed. Most tests ignore it
  // and look at the records instead.
  bool hit(DamageEvent ev) {
    SimContext c = ctx();
    return process_damage::apply_damage(c, ev);
  }
  size_t count_effects(std::string_view name) const {
    size_t n = 0;
    for (const Effect& e : effects.effects) n += e.sprite.name == name;
    return n;
  }
  // Copies the numbers into a vector so that tests can take the size and index them; the copy does
  // not follow later hits.
  std::vector<DamageNumber> numbers() const {
    std::vector<DamageNumber> out;
    for (const DamageNumber& n : effects.damage_numbers) out.push_back(n);
    return out;
  }
  bool played(std::string_view event) const {
    return std::find(sounds->events.begin(), sounds->events.end(), std::string(event)) != sounds->events.end();
  }
};

const std::vector<std::string_view> open5 = {".....", ".....", ".....", ".....", "....."};

// A rounding-stream state whose next draw, as a chance, is below (or above) `p`.
uint32_t state_drawing(bool below, float p) {
  // Tries the states 1, 2, 3 and so on, and returns the one before the draw. HashRng::next
  // advances its argument, hence the copy in probe. The search needs room on the wanted side: p
  // above 0.05 for a low draw, below 0.95 for a high one.
  for (uint32_t s = 1;; ++s) {
    uint32_t probe = s;
    float u = float(HashRng::next(probe)) * 0x1p-32f;
    // The margin of 0.05 keeps the draw clear of the threshold: for p = 0.4 a low draw is under
    // 0.35 and a high one over 0.45.
    if (below ? u < p - 0.05f : u > p + 0.05f) return s;
  }
}

// Source 0 means that no tumkin dealt the hit, so the cell 0, 0 earns nothing. The two flags at
// the end make it unblockable and not critical, which leaves the base damage and the bonuses to
// decide the result.
DamageEvent plain(uint64_t i, float base) { return DamageEvent{i, 0, 0, 0, base, 1.0f, true, false}; }

// Each garlic in reach adds 1 to the base of 1, so two give 3; with the necklace each adds 2,
// giving 1 + 2 * 2 = 5. Pollinators widens the reach to two cells. The sums are whole numbers, so
// the rounding draw cannot change them.
TEST(ApplyDamage, GarlicAroundTheEnemyAddsToEveryHit) {
  struct Case {
    const char* name;
    std::vector<IVec2> garlic;
    std::vector<Relic> relics;
    float expected;
  };
  const std::vector<Case> cases = {
      {"none", {}, {}, 1.0f},
      {"two next to it", {{1, 2}, {3, 3}}, {}, 3.0f},
      {"two with the necklace", {{1, 2}, {3, 3}}, {Relic::GarlicNecklace}, 5.0f},
      {"two cells away, no reach", {{0, 0}, {4, 2}}, {}, 1.0f},
      {"two cells away with Pollinators", {{0, 0}, {4, 2}}, {Relic::Pollinators}, 3.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Records r(open5);
    for (IVec2 g : c.garlic) r.put(g, EntityType(K::Garlic));
    r.level.relics = c.relics;
    const uint64_t i = r.enemy({2, 2});
    r.hit(plain(i, 1.0f));
    EXPECT_FLOAT_EQ(r.level.enemies[i].hp, 100.0f - c.expected);
    ASSERT_EQ(r.numbers().size(), 1u);
    EXPECT_FLOAT_EQ(r.numbers()[0].value, c.expected);
  }
}

TEST(ApplyDamage, CriticalHitFromATumkinDoublesWithoutRounding) {
  Records r(open5);
  r.put({0, 0}, EntityType::tumkin(TumkinKind::KnifeTumkin));
  const uint64_t i = r.enemy({1, 0});
  // 3.5 doubled is 7, which has no fraction left to round. Rounding before doubling would give 6
  // or 8 instead, so the exact 93 pins the order of the two steps. The whole 7 is also credited to
  // the knife at (0, 0).
  r.hit(DamageEvent{i, 1, 0, 0, 3.5f, 1.0f, true, true});
  EXPECT_FLOAT_EQ(r.level.enemies[i].hp, 93.0f);
  EXPECT_TRUE(r.played("event:/Events/CriticalHit"));
  ASSERT_EQ(r.numbers().size(), 1u);
  EXPECT_EQ(r.numbers()[0].style, 1);
  EXPECT_FLOAT_EQ(r.at({0, 0}).damage_dealt, 7.0f);
}

TEST(ApplyDamage, FractionIsTheChanceOfRoundingUp) {
  for (bool low_draw : {true, false}) {
    SCOPED_TRACE(low_draw ? "draw below 0.4" : "draw above 0.4");
    Records r(open5);
    // Rounding draws from rng_free. With 2.4 damage a draw under 0.4 rounds up to 3 and leaves 97,
    // and one above it rounds down to 2 and leaves 98.
    r.rng_free = state_drawing(low_draw, 0.4f);
    const uint64_t i = r.enemy({2, 2});
    r.hit(plain(i, 2.4f));
    EXPECT_FLOAT_EQ(r.level.enemies[i].hp, low_draw ? 97.0f : 98.0f);
  }
}

TEST(ApplyDamage, EachHitDrawsOnceFromEachStreamItUses) {
  for (bool unblockable : {true, false}) {
    SCOPED_TRACE(unblockable ? "unblockable" : "blockable");
    Records r(open5);
    const uint64_t i = r.enemy({2, 2});  // a Regular: block chance 0
    // Copies of the three states are advanced by hand to where the hit should leave them. They
    // must be taken before the hit, which moves the originals.
    uint32_t other = r.level.rng_other, free = r.rng_free, fx = r.rng_fx;
    // Only a blockable hit rolls for a block, and it does so even at a block chance of 0. The
    // rounding draw below is likewise made although 1.0 has no fraction, so the number of draws
    // does not depend on the values.
    if (!unblockable) HashRng::next(other);
    HashRng::next(free);
    // Here the drawn value matters as well as the state: it has to turn up as the seed of the
    // damage number.
    const uint32_t seed = HashRng::next(fx);
    r.hit(DamageEvent{i, 0, 0, 0, 1.0f, 1.0f, unblockable, false});
    EXPECT_EQ(r.level.rng_other, other);
    EXPECT_EQ(r.rng_free, free);
    EXPECT_EQ(r.rng_fx, fx);
    ASSERT_EQ(r.numbers().size(), 1u);
    EXPECT_EQ(r.numbers()[0].seed, seed);
  }
}

// Five totem poles around (2, 2) make every blockable hit on it a block.
void add_blockers(Records& r) {
  // Each pole adds 0.25, so five give 1.25 before the enemy's own chance and no draw can get past
  // them. They leave (2, 2) and (2, 3) free for the enemy and its attacker.
  for (IVec2 c : {IVec2{0, 0}, IVec2{1, 0}, IVec2{3, 0}, IVec2{4, 0}, IVec2{0, 4}}) r.put(c, EntityType(K::TotemPole));
}

TEST(ApplyDamage, BlockedHitShowsZeroAndNeitherStunsNorTeaches) {
  Records r(open5);
  add_blockers(r);
  // A flail is used because its unblocked hit would stun; with another tumkin the zero stun below
  // would prove nothing about the block.
  r.put({2, 3}, EntityType::tumkin(TumkinKind::FlailTumkin));
  const uint64_t i = r.enemy({2, 2}, EnemyType::Armour);
  r.hit(DamageEvent{i, 1, 2, 3, 4.0f, 1.0f, false, false});
  const Enemy& e = r.level.enemies[i];
  EXPECT_FLOAT_EQ(e.hp, 100.0f);
  EXPECT_EQ(e.ticks_stun, 0);
  EXPECT_FALSE(e.damaged);
  EXPECT_TRUE(r.played("event:/Events/GoblinBlock"));
  EXPECT_EQ(r.count_effects("goblin_block"), 1u);
  ASSERT_EQ(r.numbers().size(), 1u);
  EXPECT_FLOAT_EQ(r.numbers()[0].value, 0.0f);
  EXPECT_FLOAT_EQ(r.at({2, 3}).xp, 0.0f);
}

TEST(ApplyDamage, BlockChanceAddsTotemsAndIronSkin) {
  Records r(open5);
  add_blockers(r);
  const uint64_t armour = r.enemy({2, 2}, EnemyType::Armour);
  const uint64_t lone = r.enemy({4, 4});  // one totem (0, 4) is three cells away
  // The chance is returned as a plain sum without a cap: 0.33 + 1.25 = 1.58.
  EXPECT_FLOAT_EQ(enemy::block_chance(r.level, armour), 0.33f + 5 * 0.25f);
  EXPECT_FLOAT_EQ(enemy::block_chance(r.level, lone), 0.0f);
  r.level.relics = {Relic::IronSkin};
  EXPECT_FLOAT_EQ(enemy::block_chance(r.level, lone), 0.2f);
  // The relic is still held and only the type changes, which takes the result from 0.2 to 0.7.
  r.level.enemies[lone].ty = EnemyType::king(Biome::Desert);
  EXPECT_FLOAT_EQ(enemy::block_chance(r.level, lone), 0.7f);
}

TEST(ApplyDamage, HitOnADeadEnemyIsAKillAgainEvenWhenBlocked) {
  for (bool blocked : {false, true}) {
    SCOPED_TRACE(blocked ? "blocked" : "unblocked");
    Records r(open5);
    if (blocked) add_blockers(r);
    r.put({2, 3}, EntityType::tumkin(TumkinKind::KnifeTumkin));
    // Starts at -2, as an enemy already killed but not yet cleared away. Both hits must then count
    // in full, in the level's statistics as well as in the attacker's kills, spawn count and
    // experience.
    const uint64_t i = r.enemy({2, 2}, blocked ? EnemyType::Armour : EnemyType::Regular, -2.0f);
    const float kill_xp = r.level.enemies[i].ty.kill_xp(0);
    for (int n = 1; n <= 2; ++n) {
      r.hit(DamageEvent{i, 1, 2, 3, 1.0f, 1.0f, !blocked, false});
      EXPECT_EQ(r.level.stats[StatKey::Kills], uint32_t(n));
      EXPECT_EQ(r.at({2, 3}).kills, uint32_t(n));
      EXPECT_EQ(r.at({2, 3}).spawn_count, uint32_t(n));
      EXPECT_FLOAT_EQ(r.at({2, 3}).xp, float(n) * kill_xp);
    }
  }
}

// The hit answers whether it killed, whoever dealt it and whatever the
// attacker's kill count can still show.
TEST(ApplyDamage, TheHitTellsWhetherItKilled) {
  struct Case {
    const char* what;
    float hp;
    int32_t source;
    bool removed;
    bool killed;
  };
  const Case cases[] = {
      {"survives", 50.0f, 1, false, false},
      {"killed by a tumkin", 1.0f, 1, false, true},
      {"killed by a tile or blast", 1.0f, 0, false, true},
      {"already at 0: a kill again", 0.0f, 1, false, true},
      {"taken out of the raid", 1.0f, 1, true, false},
  };
  for (const Case& c : cases) {
    Records r(open5);
    r.put({2, 3}, EntityType::tumkin(TumkinKind::KnifeTumkin));
    // At its top the count cannot rise, so an answer worked out by comparing it before and after
    // the hit would miss the kill.
    r.at({2, 3}).kills = UINT32_MAX;
    const uint64_t i = r.enemy({2, 2}, EnemyType::Regular, c.hp);
    // Removal only notes the index in the effects; the enemy stays in the list with 1 hit point.
    // The hit of 1 would kill it, yet the answer must be false.
    if (c.removed) enemy::remove_enemy(r.effects.removed_enemies, i);
    EXPECT_EQ(r.hit(DamageEvent{i, c.source, 2, 3, 1.0f, 1.0f, true, false}), c.killed) << c.what;
  }
}

TEST(ApplyDamage, FlailStunsTwelveTicksAndIsImmuneForTwentyFour) {
  Records r(open5);
  r.put({2, 3}, EntityType::tumkin(TumkinKind::FlailTumkin));
  const uint64_t i = r.enemy({2, 2});
  const DamageEvent flail{i, 1, 2, 3, 1.0f, 1.0f, true, false};
  r.hit(flail);
  EXPECT_EQ(r.level.enemies[i].ticks_stun, 12);
  EXPECT_EQ(r.level.enemies[i].ticks_stun_immunity, 24);
  // Seven ticks are taken off both counters: 12 - 7 = 5 and 24 - 7 = 17. The second flail hit
  // falls within the immunity, so it must neither renew the stun nor restart the immunity.
  r.level.enemies[i].ticks_stun = 5;  // some of it waited out
  r.level.enemies[i].ticks_stun_immunity = 17;
  r.hit(flail);
  EXPECT_EQ(r.level.enemies[i].ticks_stun, 5);
  EXPECT_EQ(r.level.enemies[i].ticks_stun_immunity, 17);
  // A knife never stuns.
  r.put({2, 1}, EntityType::tumkin(TumkinKind::KnifeTumkin));
  // A fresh enemy is needed, since the first one is still immune and would show no new stun
  // whatever hit it.
  const uint64_t j = r.enemy({2, 2});
  r.hit(DamageEvent{j, 1, 2, 1, 1.0f, 1.0f, true, false});
  EXPECT_EQ(r.level.enemies[j].ticks_stun, 0);
}

// A save may hold a stun and a tumkin's kill counts at their top: a stun that
// takes hold, and a kill, leave them there.
// A stun stops at the longest a save holds (a stun read from a file may be
// near it); the kill counts at their type's top.
TEST(ApplyDamage, StunAndKillCountsStopAtTheTop) {
  Records r(open5);
  r.put({2, 3}, EntityType::tumkin(TumkinKind::FlailTumkin));
  const int32_t top = save_encoding::range::stun.highest;
  // A stun of 12 ticks passes the limit by 9 from the first value, and from the second it would
  // overflow a signed 32-bit sum if added without care. Both must end at the same top. Each round
  // takes a new enemy because the previous one is now immune.
  for (int32_t before : {top - 3, INT32_MAX - 3}) {
    const uint64_t i = r.enemy({2, 2});
    r.level.enemies[i].ticks_stun = before;
    r.hit(DamageEvent{i, 1, 2, 3, 1.0f, 1.0f, true, false});
    EXPECT_EQ(r.level.enemies[i].ticks_stun, top) << before;
    EXPECT_EQ(r.level.enemies[i].ticks_stun_immunity, 24);
  }

  r.at({2, 3}).kills = UINT32_MAX;
  r.at({2, 3}).spawn_count = UINT32_MAX;
  const uint64_t j = r.enemy({2, 2}, EnemyType::Regular, 0.5f);
  r.hit(DamageEvent{j, 1, 2, 3, 1.0f, 1.0f, true, false});
  ASSERT_LE(r.level.enemies[j].hp, 0.0f);
  EXPECT_EQ(r.at({2, 3}).kills, UINT32_MAX);
  EXPECT_EQ(r.at({2, 3}).spawn_count, UINT32_MAX);
}

TEST(ApplyDamage, GoblinEarPaysOnceForCriticalKillsUntilTheFlagIsCleared) {
  Records r(open5);
  r.level.relics = {Relic::GoblinEar};
  r.put({2, 3}, EntityType::tumkin(TumkinKind::KnifeTumkin));
  const int32_t gold = r.level.gold;
  // Every call kills a new enemy with the same knife, so the flag that limits the payment stays
  // with the attacker from one kill to the next.
  auto kill = [&](bool crit) {
    const uint64_t i = r.enemy({2, 2}, EnemyType::Regular, 1.0f);
    r.hit(DamageEvent{i, 1, 2, 3, 1.0f, 1.0f, true, crit});
  };
  // A plain kill pays nothing and does not use up the payment either: the critical kill after it
  // still brings the two gold.
  kill(false);
  EXPECT_EQ(r.level.gold, gold);
  kill(true);
  EXPECT_EQ(r.level.gold, gold + 2);
  EXPECT_TRUE(r.at({2, 3}).kill_coin_taken);
  ASSERT_EQ(r.effects.coins.size(), 2u);
  // One coin flies for each gold, starting near the middle of the enemy's cell: 2 * 16 + 8 + 320 =
  // 360, give or take 8.
  EXPECT_NEAR(r.effects.coins[0].pos.x, 2 * 16 + 8 + 320, 8.0f);
  kill(true);
  EXPECT_EQ(r.level.gold, gold + 2);
  r.at({2, 3}).kill_coin_taken = false;  // as the end of day does
  kill(true);
  EXPECT_EQ(r.level.gold, gold + 4);
}

// The coins of a critical kill by relic: the Ear's two gold, the Bone's banish
// coin; the attacker's flag is set either way, so a second one pays nothing.
TEST(ApplyDamage, CriticalKillCoinsByRelic) {
  struct Case {
    const char* name;
    std::vector<Relic> relics;
    int32_t gold;
    int32_t banish;
  };
  const Case cases[] = {
      {"no relic", {}, 0, 0},
      {"goblin ear", {Relic::GoblinEar}, 2, 0},
      {"goblin bone", {Relic::GoblinBone}, 0, 1},
      {"both", {Relic::GoblinBone, Relic::GoblinEar}, 2, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Records r(open5);
    r.level.relics = c.relics;
    r.put({2, 3}, EntityType::tumkin(TumkinKind::KnifeTumkin));
    const int32_t gold = r.level.gold;
    const int32_t banish = r.level.banish_credits;
    // The same knife makes two critical kills, but the expected sums are those of one. With both
    // relics that is 2 gold and 1 banish credit, hence three coins in flight.
    for (int n = 0; n < 2; ++n) {
      const uint64_t i = r.enemy({2, 2}, EnemyType::Regular, 1.0f);
      r.hit(DamageEvent{i, 1, 2, 3, 1.0f, 1.0f, true, true});
    }
    EXPECT_EQ(r.level.gold - gold, c.gold);
    EXPECT_EQ(r.level.banish_credits - banish, c.banish);
    EXPECT_TRUE(r.at({2, 3}).kill_coin_taken);
    ASSERT_EQ(r.effects.coins.size(), size_t(c.gold + c.banish));
    for (const Coin& coin : r.effects.coins) {
      EXPECT_NEAR(coin.pos.x, 2 * 16 + 8 + 320, 8.0f);
      EXPECT_NEAR(coin.pos.y, 2 * 16 + 8 + 180, 8.0f);
    }
  }
}

// A kill makes plants spread: with the GreenThumb from the eight cells around
// the enemy, with the SeedPods from a weed under it. Trees never spread here.
TEST(ApplyDamage, KillsSpreadPlantsWithGreenThumbAndSeedPods) {
  struct Case {
    const char* name;
    std::vector<Relic> relics;
    IVec2 plant;
    K kind;
    float enemy_hp;
    int expected;  // of the plant's kind after the hit
  };
  const Case cases[] = {
      {"green thumb, bamboo beside the kill", {Relic::GreenThumb}, {1, 1}, K::Bamboo, 1.0f, 5},
      {"green thumb, bamboo diagonally below", {Relic::GreenThumb}, {3, 3}, K::Bamboo, 1.0f, 5},
      {"green thumb, bamboo two cells away", {Relic::GreenThumb}, {0, 2}, K::Bamboo, 1.0f, 1},
      {"green thumb, no kill", {Relic::GreenThumb}, {1, 1}, K::Bamboo, 100.0f, 1},
      {"green thumb, a tree", {Relic::GreenThumb}, {1, 1}, K::Tree, 1.0f, 1},
      {"no relic", {}, {1, 1}, K::Bamboo, 1.0f, 1},
      {"seed pods, bamboo under the kill", {Relic::SeedPods}, {2, 2}, K::Bamboo, 1.0f, 5},
      {"seed pods, bamboo beside the kill", {Relic::SeedPods}, {1, 1}, K::Bamboo, 1.0f, 1},
      {"seed pods, no kill", {Relic::SeedPods}, {2, 2}, K::Bamboo, 100.0f, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Records r(open5);
    r.level.relics = c.relics;
    // For the SeedPods cases the plant shares the cell (2, 2) with the enemy, as enemies live in
    // their own list and not in the map's entity slots.
    r.put(c.plant, EntityType(c.kind));
    const uint64_t i = r.enemy({2, 2}, EnemyType::Regular, c.enemy_hp);
    r.hit(plain(i, 1.0f));
    EXPECT_EQ(world::count_kind(r.level.world, c.kind), uint64_t(c.expected));
  }
}

TEST(ApplyDamage, GoblinsMarkTheGroundOnlyWhenHurt) {
  struct Case {
    const char* name;
    EnemyType kind;
    Tile::Kind ground;
    bool blocked;
    Tile::Kind after;
  };
  const std::vector<Case> cases = {
      {"poop on grass", EnemyType::PoopGoblin, Tile::Grass, false, Tile::Fertile},
      {"glow on grass", EnemyType::GlowGoblin, Tile::Grass, false, Tile::ToxicWaste},
      {"poop on swamp", EnemyType::PoopGoblin, Tile::Swamp, false, Tile::Swamp},
      {"poop blocked", EnemyType::PoopGoblin, Tile::Grass, true, Tile::Grass},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Records r(open5);
    if (c.blocked) add_blockers(r);
    r.level.world.tile_mut(2, 2)->kind = c.ground;
    const uint64_t i = r.enemy({2, 2}, c.kind);
    // The enemy has 100 hit points and survives, so the mark comes from being hurt and not from
    // dying.
    r.hit(DamageEvent{i, 0, 0, 0, 1.0f, 1.0f, !c.blocked, false});
    EXPECT_EQ(r.level.world.tile(2, 2).kind, c.after);
  }
}

TEST(ApplyDamage, ThirtyDamageUnlocksItsAchievementOnce) {
  Records r(open5);
  const uint64_t i = r.enemy({2, 2}, EnemyType::Regular, 500.0f);
  r.hit(plain(i, 29.0f));
  EXPECT_TRUE(r.sent.empty());
  r.hit(plain(i, 30.0f));
  // The limit of 30 counts for a single hit and includes 30 itself: 29 sends nothing, 30 sends the
  // achievement, 40 does not send it again. The damage statistic adds up all three: 29 + 30 + 40 =
  // 99.
  r.hit(plain(i, 40.0f));
  EXPECT_EQ(r.sent, std::vector<std::string>{"DEAL_30_DAMAGE"});
  EXPECT_EQ(r.level.stats[StatKey::Damage], 99u);
}

TEST(ApplyDamage, ExecutionersHoodCutsTheKillersCooldown) {
  Records r(open5);
  r.level.relics = {Relic::ExecutionersHood};
  r.put({2, 3}, EntityType::tumkin(TumkinKind::KnifeTumkin));
  r.at({2, 3}).cooldown = 8;
  const uint64_t i = r.enemy({2, 2}, EnemyType::Regular, 1.0f);
  r.hit(DamageEvent{i, 1, 2, 3, 1.0f, 1.0f, true, false});
  // Integer division: 16 / 3 gives 5, so the kill takes the cooldown from 8 down to 5.
  EXPECT_EQ(r.at({2, 3}).cooldown, 2 * 8 / 3);  // a lone level-1 knife waits 8 ticks
}

TEST(ApplyDamage, HurtSoundsOfSomeKindsOnNonLethalHits) {
  struct Case {
    EnemyType kind;
    const char* sound;
  };
  for (const Case& c : {Case{EnemyType::Berserker, "event:/Events/GoblinBerserker"},
                        Case{EnemyType::PoopGoblin, "event:/Events/BuildManure"},
                        Case{EnemyType::RatRider, "event:/Events/RatRider"}}) {
    Records r(open5);
    const uint64_t i = r.enemy({2, 2}, c.kind);
    r.hit(plain(i, 1.0f));
    EXPECT_TRUE(r.played(c.sound)) << c.sound;
    // Without this the sound of the first hit would still be in the log and the check after the
    // kill would fail.
    r.sounds->events.clear();
    // One damage takes this to exactly 0, which already counts as a kill.
    r.level.enemies[i].hp = 1.0f;
    r.hit(plain(i, 1.0f));
    EXPECT_FALSE(r.played(c.sound)) << c.sound << " on a kill";
  }
}

TEST(AwardXp, ATierChangeShowsTheLevelUp) {
  Records r(open5);
  r.put({2, 2}, EntityType::tumkin(TumkinKind::KnifeTumkin));
  r.at({2, 2}).xp = 8.0f;
  SimContext ctx = r.ctx();
  // The tier changes at 10 experience: 8 + 1 = 9 shows nothing, and the next point brings the
  // effect and the sound.
  process_damage::award_xp(ctx, {2, 2}, 1.0f);
  EXPECT_FLOAT_EQ(r.at({2, 2}).xp, 9.0f);
  EXPECT_EQ(r.count_effects("level_up_vfx"), 0u);
  process_damage::award_xp(ctx, {2, 2}, 1.0f);
  EXPECT_EQ(r.count_effects("level_up_vfx"), 1u);
  EXPECT_TRUE(r.played("event:/Events/TumkinLevelUp"));
  for (const Effect& e : r.effects.effects) {
    // The effect stands over the middle of column 2, at 16 * 2.5 + 320 = 360, but one cell above
    // the tumkin: row 1.5 gives 204, where the tumkin's own centre would be 220.
    EXPECT_EQ(e.sprite.position, (Vec2{16 * 2.5f + 320, 16 * 1.5f + 180}));
    EXPECT_EQ(e.frames, 6u);
  }
  // Cells whose entity learns nothing are left alone, an empty one included.
  r.put({1, 1}, EntityType(K::Rock));
  process_damage::award_xp(ctx, {1, 1}, 50.0f);
  process_damage::award_xp(ctx, {0, 0}, 50.0f);
  EXPECT_FLOAT_EQ(r.at({1, 1}).xp, 0.0f);
}

TEST(HealEnemy, HealsUpToFullWithNumberAndEffect) {
  Records r(open5);
  const uint64_t i = r.enemy({3, 1}, EnemyType::Regular, 995.0f);
  SimContext ctx = r.ctx();
  uint32_t fx = r.rng_fx;
  const uint32_t seed = HashRng::next(fx);
  // 995 + 10 stops at 1000, yet the number shows the 10 that was asked for and not the 5 gained.
  enemy::heal_enemy(ctx, i, 10.0f);
  EXPECT_FLOAT_EQ(r.level.enemies[i].hp, 1000.0f);
  ASSERT_EQ(r.numbers().size(), 1u);
  const DamageNumber n = r.numbers()[0];
  EXPECT_EQ(n.style, 2);
  EXPECT_FLOAT_EQ(n.value, 10.0f);
  EXPECT_EQ(n.seed, seed);
  EXPECT_EQ(n.offset, (Vec2{1.0f, 0.0f}));
  EXPECT_EQ(r.count_effects("goblin_heal"), 1u);
  EXPECT_TRUE(r.played("event:/Events/ShamanHeal"));

  // This heal and the two with amounts of 0 and -1 must do nothing, so the count of numbers stays
  // at one.
  enemy::heal_enemy(ctx, i, 10.0f);  // already full
  r.level.enemies[i].hp = -3.0f;     // dead, not yet cleared away
  enemy::heal_enemy(ctx, i, 0.0f);
  enemy::heal_enemy(ctx, i, -1.0f);
  EXPECT_EQ(r.numbers().size(), 1u);
  // Being dead does not stop a positive heal: -3 goes to -2, which is still dead.
  enemy::heal_enemy(ctx, i, 1.0f);
  EXPECT_FLOAT_EQ(r.level.enemies[i].hp, -2.0f);
}

// NaN hit points are dead for good (the clean-up takes them): a heal must not
// turn them into full health. Nor may one reach an enemy taken out of the raid.
TEST(HealEnemy, NaNStaysNaNAndARemovedEnemyIsNotHealed) {
  Records r(open5);
  const uint64_t nan = r.enemy({3, 1}, EnemyType::Regular, std::numeric_limits<float>::quiet_NaN());
  const uint64_t removed = r.enemy({3, 2}, EnemyType::Regular, 500.0f);
  enemy::remove_enemy(r.effects.removed_enemies, removed);
  SimContext ctx = r.ctx();
  // The amounts cover a heal that stays under the maximum, one that passes it and an infinite one.
  // The larger ones matter for NaN, because a cap such as std::fmin returns the maximum when the
  // other value is NaN.
  for (float amount : {1.0f, 1000.0f, std::numeric_limits<float>::infinity()}) {
    enemy::heal_enemy(ctx, nan, amount);
    enemy::heal_enemy(ctx, removed, amount);
  }
  // NaN is unequal even to itself, so an equality check could not confirm it.
  EXPECT_TRUE(std::isnan(r.level.enemies[nan].hp));
  EXPECT_EQ(r.level.enemies[removed].hp, 500.0f);
  EXPECT_TRUE(r.numbers().empty());
  EXPECT_FALSE(r.played("event:/Events/ShamanHeal"));
}

}  // namespace
}  // namespace tk
