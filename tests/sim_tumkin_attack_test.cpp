// The tumkins' attack on small drawn worlds: who is ready, which hits each
// strike makes (recorded, not applied, so the damage rule's own draws stay
// out), the draws the strike itself takes from rng_other, the summons, the
// reset, the sounds and the weapon effects.
#include "sim/tumkin_attack.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "content/attack_pattern.h"
#include "core/dir.h"
#include "sim/damage.h"
#include "sim/path_requests.h"
#include "sim/tumkin_stats.h"
#include "support/sim_records.h"
#include "util/hash_rng.h"
#include "util/locale.h"

namespace tk {
namespace {

using K = EntityType::Kind;
using TK = TumkinKind;

// A 10x10 field of grass (four chunks) with the records a strike touches.
struct Field : test::SimRecords {
  std::vector<DamageEvent> hits;

  Field()
      : SimRecords({
            "..........", "..........", "..........", "..........", "..........",
            "..........", "..........", "..........", "..........", "..........",
        }) {
    rng_free = 5;
    now = 3.0;
    level.relics.clear();
  }
  SimContext ctx() {
    SimContext c = SimRecords::ctx();
    c.rng_free = &rng_free;
    c.locale = &locale;
    return c;
  }
  Entity& tumkin(IVec2 at, TK kind, IVec2 facing = {0, 1}, int32_t cooldown = 0) {
    uint32_t rng = 7;
    Entity e = Entity::make(EntityType::tumkin(kind), rng, locale);
    e.dir = facing;
    e.cooldown = cooldown;
    *level.world.slot_mut(at.x, at.y) = e;
    return *level.world.entity_mut(at.x, at.y);
  }
  void thing(IVec2 at, K kind) {
    uint32_t rng = 7;
    *level.world.slot_mut(at.x, at.y) = Entity::make(EntityType(kind), rng, locale);
  }
  // An enemy on the cell, filed as the game files them at the start of a tick.
  uint64_t enemy(IVec2 at, float hp = 5.0f) {
    Enemy e = Enemy::make(EnemyType(EnemyType::Regular), 0, at, {0, 1});
    e.hp = hp;
    level.enemies.push_back(e);
    const uint64_t i = level.enemies.size() - 1;
    effects.enemy_positions.insert(at, i);
    return i;
  }
  // Runs the step, recording every hit instead of applying it.
  void attack() {
    SimContext c = ctx();
    tumkin::attack(c, [this](SimContext&, const DamageEvent& e) {
      hits.push_back(e);
      return false;
    });
  }
  size_t played(std::string_view event) const {
    return static_cast<size_t>(std::count(sounds->events.begin(), sounds->events.end(), event));
  }
  std::vector<const Effect*> effects_named(std::string_view name) const {
    std::vector<const Effect*> out;
    for (const Effect& e : effects.effects) {
      if (!e.is_empty() && e.sprite.name == name) out.push_back(&e);
    }
    return out;
  }
  float damage_at(IVec2 at) {
    tumkin::WorldCounts counts = tumkin::world_counts(paths, level.world);
    return tumkin::damage(level, counts, at.x, at.y).second;
  }
  int32_t cooldown_at(IVec2 at) {
    tumkin::WorldCounts counts = tumkin::world_counts(paths, level.world);
    return tumkin::cooldown(level, counts, at.x, at.y, true).second;
  }
};

// The first state from `from` on whose next draw makes `wanted` true, so a
// test can choose whether a roll succeeds.
uint32_t state_where(uint32_t from, const std::function<bool(uint32_t)>& wanted) {
  for (uint32_t s = from;; ++s) {
    if (wanted(s)) return s;
  }
}
float unit_after(uint32_t s, int draws) {
  float u = 0.0f;
  for (int i = 0; i < draws; ++i) u = HashRng::unit(s);
  return u;
}
uint32_t after_draws(uint32_t s, int draws) {
  for (int i = 0; i < draws; ++i) HashRng::next(s);
  return s;
}

Vec2 centre_of(IVec2 c) { return {(float(c.x) + 0.5f) * 16.0f + 320.0f, (float(c.y) + 0.5f) * 16.0f + 180.0f}; }

TEST(TumkinAttack, ReadinessCountdownAndReset) {
  struct Case {
    const char* what;
    int32_t cooldown;
    IVec2 enemy_at;  // from the knife at (4, 4), facing down
    bool strikes;
    int32_t cooldown_after;  // -1: the knife's effective cooldown
  };
  const Case cases[] = {
      {"enemy in front, ready", 0, {4, 5}, true, -1},
      {"cooldown reaching 0 strikes the same tick", 1, {4, 5}, true, -1},
      {"still cooling down", 2, {4, 5}, false, 1},
      {"enemy beside, outside the row: no strike, stays 0", 0, {5, 4}, false, 0},
      {"enemy behind", 0, {4, 3}, false, 0},
  };
  for (const Case& c : cases) {
    Field f;
    f.tumkin({4, 4}, TK::KnifeTumkin, {0, 1}, c.cooldown);
    f.enemy(c.enemy_at);
    const uint32_t rng_before = f.level.rng_other;
    f.attack();
    const Entity& k = *f.level.world.entity(4, 4);
    EXPECT_EQ(f.hits.size(), c.strikes ? 1u : 0u) << c.what;
    EXPECT_EQ(k.attacking, c.strikes) << c.what;
    EXPECT_EQ(f.played("event:/Events/TumkinKnife"), c.strikes ? 1u : 0u) << c.what;
    EXPECT_EQ(k.cooldown, c.cooldown_after < 0 ? f.cooldown_at({4, 4}) : c.cooldown_after) << c.what;
    // A strike draws its crit roll; no strike draws nothing.
    EXPECT_EQ(f.level.rng_other, c.strikes ? after_draws(rng_before, 1) : rng_before) << c.what;
  }
}

// Between changes of the map only the tumkins still cooling are visited at a
// tick; they count down one a tick all the same, so each strikes again after
// exactly its cooldown, as when every tumkin is counted at every tick.
TEST(TumkinAttack, TumkinsStrikeAtTheirCooldownsPaceOnAnUnchangedMap) {
  Field kept, every;
  const IVec2 knife{4, 4}, spear{7, 1};
  for (Field* f : {&kept, &every}) {
    f->tumkin(knife, TK::KnifeTumkin);
    f->tumkin(spear, TK::SpearTumkin);
    f->enemy(knife + IVec2{0, 1}, 1e9f);
    f->enemy(spear + IVec2{0, 1}, 1e9f);
  }
  const int32_t knife_cooldown = kept.cooldown_at(knife), spear_cooldown = kept.cooldown_at(spear);
  ASSERT_GT(knife_cooldown, 2);
  ASSERT_NE(knife_cooldown, spear_cooldown);
  const uint64_t revision = kept.level.world.revision();
  for (int32_t tick = 0; tick < 3 * std::max(knife_cooldown, spear_cooldown); ++tick) {
    SCOPED_TRACE(testing::Message() << "tick " << tick);
    std::vector<IVec2> struck[2];
    for (Field* f : {&kept, &every}) {
      if (f == &every) f->paths.cooling.reset();
      f->hits.clear();
      f->attack();
      for (const DamageEvent& e : f->hits) struck[f == &every].push_back({e.x, e.y});
    }
    std::vector<IVec2> due;
    if (tick % knife_cooldown == 0) due.push_back(knife);
    if (tick % spear_cooldown == 0) due.push_back(spear);
    EXPECT_EQ(struck[0], due);
    EXPECT_EQ(struck[1], due);
    ASSERT_TRUE(kept.paths.cooling.has_value()) << "only those cooling are visited";
  }
  EXPECT_EQ(kept.level.world.revision(), revision);
}

// What the tick after a strike counts down, when the map or the level's
// figures changed in between.
TEST(TumkinAttack, TheTickAfterAChangeCountsEveryTumkinDown) {
  // A tumkin moved on the map without the level going stale (the map's change
  // count alone tells) is counted down where it stands now, and the one that
  // took its cell is not counted twice.
  {
    Field f;
    f.tumkin({4, 4}, TK::KnifeTumkin);
    f.tumkin({8, 8}, TK::KnifeTumkin, {0, -1});
    f.enemy({4, 5}, 1e9f);
    const int32_t full = f.cooldown_at({4, 4});
    f.attack();
    ASSERT_EQ(f.level.world.entity(4, 4)->cooldown, full);
    std::swap(*f.level.world.slot_mut(4, 4), *f.level.world.slot_mut(8, 8));
    f.attack();
    EXPECT_EQ(f.level.world.entity(8, 8)->cooldown, full - 1);
    EXPECT_EQ(f.level.world.entity(4, 4)->cooldown, 0);
  }
  // A hit that makes the level stale drops the watch of those cooling, and
  // the strike leaves it dropped.
  {
    Field f;
    f.tumkin({4, 4}, TK::KnifeTumkin);
    f.tumkin({8, 8}, TK::KnifeTumkin, {0, 1}, 5);
    f.enemy({4, 5}, 1e9f);
    const int32_t full = f.cooldown_at({4, 4});
    SimContext c = f.ctx();
    tumkin::attack(c, [](SimContext& ctx, const DamageEvent&) {
      level_stale::mark_stale(ctx.paths);
      return false;
    });
    EXPECT_FALSE(f.paths.cooling.has_value());
    f.attack();
    EXPECT_EQ(f.level.world.entity(4, 4)->cooldown, full - 1);
    EXPECT_EQ(f.level.world.entity(8, 8)->cooldown, 3);
  }
}

// The hood's shorter wait after a kill must survive the strike's own reset,
// so the hits go through the real damage rule here. The kill is the hit's,
// whatever the tumkin's kill count, which stops at its top.
TEST(TumkinAttack, ExecutionersHoodShortensTheWaitAfterAKillingStrike) {
  struct Case {
    const char* what;
    bool hood;
    float enemy_hp;
    uint32_t kills;
    bool shortened;
  };
  const Case cases[] = {
      {"hood, the strike kills", true, 1.0f, 0, true},
      {"hood, the strike kills, 5 kills before", true, 1.0f, 5, true},
      {"hood, the strike kills, one below the top", true, 1.0f, UINT32_MAX - 1, true},
      {"hood, the strike kills, kills at the top", true, 1.0f, UINT32_MAX, true},
      {"hood, the enemy survives", true, 500.0f, 0, false},
      {"hood, the enemy survives, kills at the top", true, 500.0f, UINT32_MAX, false},
      {"no hood, the strike kills", false, 1.0f, 0, false},
  };
  for (const Case& c : cases) {
    Field f;
    if (c.hood) f.level.relics = {Relic::ExecutionersHood};
    f.tumkin({4, 4}, TK::KnifeTumkin).kills = c.kills;
    const uint64_t i = f.enemy({4, 5}, c.enemy_hp);
    const int32_t full = f.cooldown_at({4, 4});
    SimContext ctx = f.ctx();
    tumkin::attack(ctx);
    EXPECT_EQ(f.level.enemies[i].hp <= 0.0f, c.enemy_hp == 1.0f) << c.what;
    EXPECT_EQ(f.level.world.entity(4, 4)->cooldown, c.shortened ? 2 * full / 3 : full) << c.what;
  }
}

// A strike that hits several enemies earns the hood's shorter wait when any
// of its hits kills, wherever that hit falls among the others: on one cell or
// along the spear's row, first or last.
TEST(TumkinAttack, ExecutionersHoodCountsAKillAmongSeveralHits) {
  constexpr float dies = 1.0f;
  constexpr float lives = 500.0f;
  struct Target {
    IVec2 at;
    float hp;
  };
  struct Case {
    const char* what;
    std::vector<Target> targets;  // in list order
    bool shortened;
  };
  const Case cases[] = {
      {"one cell: the first dies, the second lives", {{{5, 4}, dies}, {{5, 4}, lives}}, true},
      {"one cell: the first lives, the second dies", {{{5, 4}, lives}, {{5, 4}, dies}}, true},
      {"the near cell's enemy dies, the far one lives", {{{5, 4}, dies}, {{6, 4}, lives}}, true},
      {"the near cell's enemy lives, the far one dies", {{{5, 4}, lives}, {{6, 4}, dies}}, true},
      {"a kill between two that live", {{{5, 4}, lives}, {{5, 4}, dies}, {{6, 4}, lives}}, true},
      {"every one dies", {{{5, 4}, dies}, {{6, 4}, dies}}, true},
      {"none dies", {{{5, 4}, lives}, {{5, 4}, lives}, {{6, 4}, lives}}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Field f;
    f.level.relics = {Relic::ExecutionersHood};
    f.tumkin({4, 4}, TK::SpearTumkin, {1, 0});
    std::vector<uint64_t> ids;
    for (const Target& t : c.targets) ids.push_back(f.enemy(t.at, t.hp));
    const int32_t full = f.cooldown_at({4, 4});
    ASSERT_GE(full, 3) << "a cut the test can see";
    SimContext ctx = f.ctx();
    tumkin::attack(ctx);
    for (size_t k = 0; k < ids.size(); ++k) {
      EXPECT_EQ(f.level.enemies[ids[k]].hp <= 0.0f, c.targets[k].hp == dies) << "enemy " << k;
    }
    EXPECT_EQ(f.level.world.entity(4, 4)->cooldown, c.shortened ? 2 * full / 3 : full);
  }
}

TEST(TumkinAttack, EveryEnemyOfTheStruckCellsIsHitInListOrder) {
  Field f;
  f.level.rng_other = state_where(1, [](uint32_t s) { return unit_after(s, 1) >= 0.5f; });  // no crit
  f.tumkin({4, 4}, TK::SpearTumkin, {1, 0});
  f.enemy({6, 4});                        // second cell of the row, first in the list
  const uint64_t a = f.enemy({5, 4});
  const uint64_t b = f.enemy({5, 4});
  const uint64_t far = f.enemy({6, 4});
  f.enemy({7, 4});  // out of reach
  f.attack();
  const float d = f.damage_at({4, 4});
  ASSERT_EQ(f.hits.size(), 4u);
  // Row cells in table order, each cell's enemies in list order.
  EXPECT_EQ(f.hits[0].enemy, a);
  EXPECT_EQ(f.hits[1].enemy, b);
  EXPECT_EQ(f.hits[2].enemy, 0u);
  EXPECT_EQ(f.hits[3].enemy, far);
  for (const DamageEvent& e : f.hits) {
    EXPECT_EQ(e.source, 1);
    EXPECT_EQ(e.x, 4);
    EXPECT_EQ(e.y, 4);
    EXPECT_EQ(e.base, d);
    EXPECT_EQ(e.multiplier, 1.0f);
    EXPECT_FALSE(e.unblockable);
    EXPECT_FALSE(e.crit);
  }
  const Entity& s = *f.level.world.entity(4, 4);
  EXPECT_TRUE(s.attacking);
  EXPECT_FALSE(s.crit);
  EXPECT_EQ(s.anim, 0);
  // A spear without the Pike shows no weapon effect.
  EXPECT_TRUE(f.effects_named("pike_vfx").empty());
}

TEST(TumkinAttack, ReadyListIsFixedBeforeTheFirstStrike) {
  Field f;
  // Three knives reach the same enemy; the first strike kills it (as a real
  // hit would), yet the others still strike. World order: chunk by chunk
  // (rows of chunks first), then the chunk's cells row by row.
  f.tumkin({7, 4}, TK::KnifeTumkin, {0, 1});   // chunk (1, 0), reaches (7, 5)
  f.tumkin({7, 6}, TK::KnifeTumkin, {0, -1});  // chunk (1, 1)
  f.tumkin({6, 5}, TK::KnifeTumkin, {1, 0});   // chunk (1, 1), earlier cell
  const uint64_t target = f.enemy({7, 5}, 1.0f);
  SimContext c = f.ctx();
  std::vector<IVec2> strikers;
  tumkin::attack(c, [&](SimContext& ctx, const DamageEvent& e) {
    ctx.level.enemies[e.enemy].hp = 0.0f;
    strikers.push_back({e.x, e.y});
    EXPECT_EQ(e.enemy, target);
    return true;
  });
  EXPECT_EQ(strikers, (std::vector<IVec2>{{7, 4}, {6, 5}, {7, 6}}));
}

TEST(TumkinAttack, CritWithTheBerserkerAmuletStrikesAllFourWays) {
  Field f;
  f.level.relics = {Relic::BerserkerAmulet, Relic::Ruby, Relic::FlyAgaric};  // crit chance 0.55
  f.level.rng_other = state_where(1, [](uint32_t s) { return unit_after(s, 1) < 0.55f; });
  f.tumkin({4, 4}, TK::ArcherTumkin, {0, 1});
  // One enemy in each direction, listed right, up, left, down.
  const uint64_t right = f.enemy({7, 4});
  const uint64_t up = f.enemy({4, 1});
  const uint64_t left = f.enemy({2, 4});
  const uint64_t down = f.enemy({4, 6});
  f.attack();
  // Rotation order: down, up, left, right.
  ASSERT_EQ(f.hits.size(), 4u);
  EXPECT_EQ(f.hits[0].enemy, down);
  EXPECT_EQ(f.hits[1].enemy, up);
  EXPECT_EQ(f.hits[2].enemy, left);
  EXPECT_EQ(f.hits[3].enemy, right);
  for (const DamageEvent& e : f.hits) EXPECT_TRUE(e.crit);
  EXPECT_TRUE(f.level.world.entity(4, 4)->crit);
  // The bow's flash in all four columns, on the archer's own cell.
  std::vector<const Effect*> flashes = f.effects_named("archer_tumkin_vfx");
  ASSERT_EQ(flashes.size(), 4u);
  std::vector<int32_t> columns;
  for (const Effect* e : flashes) {
    columns.push_back(e->sprite.cell.x);
    EXPECT_EQ(e->sprite.position, centre_of({4, 4}));
    EXPECT_EQ(e->sprite.grid, (IVec2{4, 4}));
    EXPECT_EQ(e->frames, 4u);
    EXPECT_EQ(e->sprite.depth, -0.8f);
  }
  std::sort(columns.begin(), columns.end());
  EXPECT_EQ(columns, (std::vector<int32_t>{0, 1, 2, 3}));
}

TEST(TumkinAttack, ACritWithoutTheAmuletStrikesOnlyAhead) {
  Field f;
  f.level.relics = {Relic::Ruby, Relic::FlyAgaric};
  f.level.rng_other = state_where(1, [](uint32_t s) { return unit_after(s, 1) < 0.55f; });
  f.tumkin({4, 4}, TK::ArcherTumkin, {1, 0});
  f.enemy({4, 6});
  const uint64_t ahead = f.enemy({6, 4});
  f.attack();
  ASSERT_EQ(f.hits.size(), 1u);
  EXPECT_EQ(f.hits[0].enemy, ahead);
  EXPECT_TRUE(f.hits[0].crit);
  std::vector<const Effect*> flashes = f.effects_named("archer_tumkin_vfx");
  ASSERT_EQ(flashes.size(), 1u);
  EXPECT_EQ(flashes[0]->sprite.cell, (IVec2{0, 0}));  // right
}

TEST(TumkinAttack, FragShotScattersAroundStruckCellsThatHoldEnemies) {
  Field f;
  f.level.relics = {Relic::FragShot};
  // Blunderbuss at (4, 2) facing down: its row starts (4, 3), (4, 4), (5, 4) …
  f.tumkin({4, 2}, TK::BlunderbussTumkin, {0, 1});
  const uint64_t front = f.enemy({4, 3});
  const uint64_t beside = f.enemy({5, 3});  // the (+1, 0) neighbour of the front cell
  const uint32_t start = f.level.rng_other;
  f.attack();
  const float d = f.damage_at({4, 2});
  // Crit roll, then one re-roll per neighbour of each struck cell holding an
  // enemy: (4, 3) holds one, (5, 3) is not in the row, so one scatter.
  EXPECT_EQ(f.level.rng_other, after_draws(start, 5));
  EXPECT_EQ(f.played("event:/Events/Shrapnel"), 1u);
  std::vector<const Effect*> bits = f.effects_named("shrapnel");
  ASSERT_EQ(bits.size(), 1u);
  EXPECT_EQ(bits[0]->sprite.position, centre_of({4, 3}));
  EXPECT_EQ(bits[0]->frames, 3u);
  EXPECT_EQ(bits[0]->sprite.depth, -0.82f);

  // The shrapnel hit comes first (the +1,0 neighbour), then the main hit.
  ASSERT_EQ(f.hits.size(), 2u);
  EXPECT_EQ(f.hits[0].enemy, beside);
  EXPECT_EQ(f.hits[0].base, 1.0f);
  EXPECT_EQ(f.hits[1].enemy, front);
  EXPECT_EQ(f.hits[1].base, d);
  for (const DamageEvent& e : f.hits) EXPECT_FALSE(e.crit);  // no crit chance without relics
}

TEST(TumkinAttack, FragShotCritRerollsCarryToTheMainHit) {
  Field f;
  f.level.relics = {Relic::FragShot, Relic::Ruby, Relic::FlyAgaric};  // crit chance 0.55
  // No crit on the first roll, crit on the last re-roll only.
  const uint32_t start = state_where(1, [](uint32_t s) {
    return unit_after(s, 1) >= 0.55f && unit_after(s, 4) >= 0.55f && unit_after(s, 5) < 0.55f;
  });
  f.level.rng_other = start;
  f.tumkin({4, 2}, TK::BlunderbussTumkin, {0, 1});
  const uint64_t front = f.enemy({4, 3});
  const uint64_t west = f.enemy({3, 3});  // the third neighbour: the fourth draw
  f.attack();
  ASSERT_EQ(f.hits.size(), 2u);
  EXPECT_EQ(f.hits[0].enemy, west);
  EXPECT_FALSE(f.hits[0].crit);
  EXPECT_EQ(f.hits[1].enemy, front);
  EXPECT_TRUE(f.hits[1].crit);
  EXPECT_TRUE(f.level.world.entity(4, 2)->crit);
}

TEST(TumkinAttack, OnlyAnArcherWithTheBodkinArrowHitsUnblockably) {
  struct Case {
    TK kind;
    bool bodkin;
    bool unblockable;
  };
  const Case cases[] = {
      {TK::ArcherTumkin, true, true},
      {TK::ArcherTumkin, false, false},
      {TK::KnifeTumkin, true, false},
      {TK::SpearTumkin, true, false},
  };
  for (const Case& c : cases) {
    Field f;
    if (c.bodkin) f.level.relics = {Relic::BodkinArrow};
    f.tumkin({4, 4}, c.kind, {0, 1});
    f.enemy({4, 5});
    f.attack();
    ASSERT_EQ(f.hits.size(), 1u) << tumkin::fmt_name(c.kind);
    EXPECT_EQ(f.hits[0].unblockable, c.unblockable) << tumkin::fmt_name(c.kind) << " bodkin " << c.bodkin;
  }
}

TEST(TumkinAttack, SoundAndWeaponEffectByKindAndFacing) {
  struct Case {
    TK kind;
    std::vector<Relic> relics;
    IVec2 facing;
    IVec2 enemy_offset;  // a cell of the facing's row
    const char* sound;
    const char* effect;  // "" for none
    IVec2 effect_cell;   // offset from the tumkin
    IVec2 sheet_cell;
  };
  const Case cases[] = {
      {TK::KnifeTumkin, {}, {0, -1}, {0, -1}, "event:/Events/TumkinKnife", "", {}, {}},
      {TK::AxeTumkin, {}, {0, 1}, {1, 1}, "event:/Events/TumkinAxe", "", {}, {}},
      {TK::FlailTumkin, {}, {-1, 0}, {0, 1}, "event:/Events/TumkinFlail", "", {}, {}},
      {TK::SpearTumkin, {}, {1, 0}, {2, 0}, "event:/Events/TumkinSpear", "", {}, {}},
      {TK::SpearTumkin, {Relic::Pike}, {1, 0}, {3, 0}, "event:/Events/TumkinSpear", "pike_vfx", {0, 0}, {0, 0}},
      {TK::ArcherTumkin, {}, {0, -1}, {0, -5}, "event:/Events/TumkinArcher", "archer_tumkin_vfx", {0, 0}, {1, 0}},
      {TK::BlunderbussTumkin, {}, {-1, 0}, {-3, 1}, "event:/Events/TumkinBlunderbuss", "blunderbuss_tumkin_vfx",
       {0, 0}, {2, 0}},
      {TK::WizardTumkin, {}, {0, 1}, {1, 4}, "event:/Events/TumkinWizard", "big_explosion", {0, 3}, {0, 0}},
      {TK::WizardTumkin, {Relic::Palantir}, {-1, 0}, {-5, 1}, "event:/Events/TumkinWizard", "big_explosion",
       {-4, 0}, {0, 0}},
  };
  for (const Case& c : cases) {
    Field f;
    f.level.relics = c.relics;
    const IVec2 at{5, 5};
    f.tumkin(at, c.kind, c.facing);
    f.enemy(at + c.enemy_offset);
    f.attack();
    const std::string what = std::string(tumkin::fmt_name(c.kind)) + (c.relics.empty() ? "" : " with relic");
    EXPECT_EQ(f.hits.size(), 1u) << what;
    EXPECT_EQ(f.sounds->events, (std::vector<std::string>{c.sound})) << what;
    size_t live = 0;
    for (const Effect& e : f.effects.effects) live += e.is_empty() ? 0 : 1;
    if (std::string_view(c.effect).empty()) {
      EXPECT_EQ(live, 0u) << what;
      continue;
    }
    std::vector<const Effect*> shown = f.effects_named(c.effect);
    ASSERT_EQ(shown.size(), 1u) << what;
    EXPECT_EQ(live, 1u) << what;
    EXPECT_EQ(shown[0]->sprite.position, centre_of(at + c.effect_cell)) << what;
    EXPECT_EQ(shown[0]->sprite.cell, c.sheet_cell) << what;
    EXPECT_EQ(shown[0]->frames, c.kind == TK::WizardTumkin ? 8u : 4u) << what;
    EXPECT_EQ(shown[0]->sprite.depth, -0.8f) << what;
  }
}

// [Summons]

// A wizard with the SummoningPortal whose summon roll succeeds.
struct Summoner : Field {
  IVec2 at{4, 4};
  explicit Summoner(std::vector<Relic> relics = {}) {
    relics.push_back(Relic::SummoningPortal);
    level.relics = relics;
    level.rng_other = state_where(1, [](uint32_t s) { return unit_after(s, 2) < 0.1f; });
    tumkin(at, TK::WizardTumkin, {0, 1});
    enemy({4, 6});
  }
};

TEST(TumkinAttack, ABoxedInWizardDrawsNoCellOrKind) {
  Summoner f;
  for (IVec2 o : dir::r8) f.thing(f.at + o, K::Rock);
  const uint32_t start = f.level.rng_other;
  f.attack();
  EXPECT_EQ(f.level.rng_other, after_draws(start, 2));  // crit roll and summon roll only
  EXPECT_EQ(tumkin::count_tumkins(f.level.world), 1);
  EXPECT_EQ(f.played("event:/Events/Summon"), 0u);
  EXPECT_EQ(f.hits.size(), 1u);
}

TEST(TumkinAttack, SummonNeedsRoomUnlessTumkinsWeighNothing) {
  struct Case {
    const char* what;
    std::vector<Relic> relics;
    int houses;
    bool summons;
  };
  const Case cases[] = {
      {"no home for it", {}, 0, false},
      {"one house, already taken by the wizard", {}, 1, false},
      {"two houses", {}, 2, true},
      {"one house with the BunkBed", {Relic::BunkBed}, 1, true},
      {"GoldTop and Shackles: no weight, no homes needed", {Relic::GoldTop, Relic::Shackles}, 0, true},
  };
  for (const Case& c : cases) {
    Summoner f(c.relics);
    for (int h = 0; h < c.houses; ++h) f.thing({9, 9 - h}, K::House);
    const uint32_t start = f.level.rng_other;
    f.attack();
    EXPECT_EQ(tumkin::count_tumkins(f.level.world), c.summons ? 2 : 1) << c.what;
    EXPECT_EQ(f.played("event:/Events/Summon"), c.summons ? 1u : 0u) << c.what;
    // Crit, summon, cell, kind; then the seed and the name's four steps.
    EXPECT_EQ(f.level.rng_other, after_draws(start, c.summons ? 9 : 4)) << c.what;
  }
}

TEST(TumkinAttack, TheSummonGetsTheDrawnCellKindSeedAndName) {
  Summoner f({Relic::GoldTop, Relic::Shackles});
  f.thing({5, 4}, K::Rock);  // the first candidate is taken
  uint32_t s = f.level.rng_other;
  HashRng::next(s);  // crit
  HashRng::next(s);  // summon
  const std::vector<IVec2> cells = tumkin::summon_cells(f.level.world, f.at, f.level.relics);
  ASSERT_EQ(cells.size(), 7u);
  EXPECT_EQ(cells[0], (IVec2{4, 5}));  // (0, +1) comes after the taken (+1, 0)
  const IVec2 cell = cells[HashRng::pick(s, cells.size())];
  const TK kind = *tumkin::kind_from_code(HashRng::pick(s, 7));
  const uint32_t seed = HashRng::next(s);
  const std::string name = tumkin::random_name(s, f.locale);

  f.attack();
  const Entity* summoned = f.level.world.entity(cell.x, cell.y);
  ASSERT_NE(summoned, nullptr);
  EXPECT_EQ(summoned->ty, EntityType::tumkin(kind));
  EXPECT_EQ(summoned->seed, seed);
  EXPECT_EQ(summoned->name, name);
  EXPECT_EQ(summoned->dir, (IVec2{0, 1}));
  EXPECT_EQ(summoned->cooldown, 0);
  EXPECT_EQ(summoned->xp, 0.0f);
  EXPECT_EQ(f.level.gold, Level{}.gold);  // free
  EXPECT_EQ(f.played("event:/Events/PlaceObject"), 0u);
  std::vector<const Effect*> light = f.effects_named("summon_vfx");
  ASSERT_EQ(light.size(), 1u);
  EXPECT_EQ(light[0]->sprite.position, centre_of(cell));
  EXPECT_EQ(light[0]->frames, 12u);
  EXPECT_EQ(light[0]->sprite.depth, -0.9f);
  // It was not ready this tick: only the wizard struck.
  for (const DamageEvent& e : f.hits) EXPECT_EQ((IVec2{e.x, e.y}), f.at);
  // Placed, then the summon sound, then the wizard's own.
  EXPECT_EQ(f.sounds->events, (std::vector<std::string>{"event:/Events/Summon", "event:/Events/TumkinWizard"}));
}

TEST(TumkinAttack, SummonCellsSkipMissingChunksTakenSlotsAndBadTiles) {
  Field f;
  f.thing({1, 0}, K::Rock);
  f.level.world.tile_mut(0, 1)->kind = Tile::Lava;
  // (0, 0) at the field's corner: only (1, 0), (0, 1) and (1, 1) exist.
  const std::vector<IVec2> cells = tumkin::summon_cells(f.level.world, {0, 0}, f.level.relics);
  const bool lava_takes_tumkins =
      type_entity::can_place(EntityType(K::Tumkin), Tile::Lava, nullptr, std::span<const Relic>{});
  std::vector<IVec2> expected;
  if (lava_takes_tumkins) expected.push_back({0, 1});
  expected.push_back({1, 1});
  EXPECT_EQ(cells, expected);
}

TEST(TumkinAttack, HousingCountsHomesAndBarrelsWithTheSpoon) {
  Field f;
  f.thing({0, 0}, K::House);
  f.thing({1, 0}, K::TreeHouse);
  f.thing({2, 0}, K::Barrel);
  f.thing({3, 0}, K::Rock);
  EXPECT_EQ(tumkin::housing_capacity(f.level.world, {}), 2);
  const std::vector<Relic> spoon = {Relic::PhilosophersSpoon};
  EXPECT_EQ(tumkin::housing_capacity(f.level.world, spoon), 3);
  const std::vector<Relic> both = {Relic::PhilosophersSpoon, Relic::BunkBed};
  EXPECT_EQ(tumkin::housing_capacity(f.level.world, both), 6);
}

}  // namespace
}  // namespace tk

namespace tk {
namespace {

// Facings are only ever set to the four unit vectors (files cannot bring
// another): any other is an internal fault, not something to work around.
TEST(TumkinAttackDeathTest, AFacingOffTheAxesIsFatal) {
  Field f;
  f.tumkin({4, 4}, TK::KnifeTumkin, {1, 1});
  f.enemy({5, 5});
  EXPECT_DEATH(f.attack(), "Invalid ivec2 for Dir");
  SimContext c = f.ctx();
  EXPECT_DEATH(tumkin::face_targets(c), "Invalid ivec2 for Dir");
}


// The tumkins looked up around the enemies: every tumkin some pattern reaches
// an enemy from, in world order, and on a crowded map no other.
TEST(TumkinAttack, TumkinsInReachOfEnemies) {
  World world;
  for (int32_t cy = -3; cy < 3; ++cy) {
    for (int32_t cx = -3; cx < 3; ++cx) world.insert_chunk({cx, cy}, Chunk{});
  }
  uint32_t rng = 1;
  const Entity t = Entity::make(EntityType::tumkin(TK::KnifeTumkin), rng, Locale{});
  auto in_order = [&] { return world::iter_tumkins(world).collect(); };
  auto reaches = [](IVec2 tumkin, IVec2 enemy) {
    for (uint32_t p = 0; p < attack_pattern::count; ++p) {
      for (int r = 0; r < 4; ++r) {
        for (IVec2 o : attack_pattern::row(AttackPattern(p), r)) {
          if (tumkin + o == enemy) return true;
        }
      }
    }
    return false;
  };
  MultiMap<uint64_t> enemies;
  enemies.insert({0, 0}, 0);
  enemies.insert({-9, 7}, 1);
  enemies.insert({-9, 7}, 2);
  // A few tumkins: all of them are handed back, in world order.
  for (IVec2 c : {IVec2{3, 0}, IVec2{-12, -12}, IVec2{0, -5}}) *world.slot_mut(c.x, c.y) = t;
  EXPECT_EQ(tumkin::tumkins_in_reach(world, enemies), in_order());
  // Every cell a tumkin: only those in reach.
  for (IVec2 c : std::vector<IVec2>(in_order())) world.slot_mut(c.x, c.y)->reset();
  for (int32_t y = -15; y < 15; ++y) {
    for (int32_t x = -15; x < 15; ++x) *world.slot_mut(x, y) = t;
  }
  std::vector<IVec2> expected;
  for (IVec2 c : in_order()) {
    if (reaches(c, {0, 0}) || reaches(c, {-9, 7})) expected.push_back(c);
  }
  EXPECT_EQ(tumkin::tumkins_in_reach(world, enemies), expected);
  EXPECT_LT(expected.size(), 200u);
  EXPECT_TRUE(tumkin::tumkins_in_reach(world, MultiMap<uint64_t>()).empty());
}

}  // namespace
}  // namespace tk
