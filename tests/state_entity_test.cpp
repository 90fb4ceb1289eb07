#include "state/entity.h"

#include <gtest/gtest.h>

#include "content/tumkin.h"
#include "util/hash_rng.h"
#include "util/locale.h"

namespace tk {
namespace {

Locale name_parts() {
  Locale l;
  for (uint32_t i = 0; i < 33; ++i) l.texts["first_name_prefix_" + std::to_string(i)] = "A" + std::to_string(i);
  for (uint32_t i = 0; i < 18; ++i) l.texts["first_name_suffix_" + std::to_string(i)] = "b" + std::to_string(i);
  for (uint32_t i = 0; i < 48; ++i) l.texts["last_name_prefix_" + std::to_string(i)] = "C" + std::to_string(i);
  for (uint32_t i = 0; i < 34; ++i) l.texts["last_name_suffix_" + std::to_string(i)] = "d" + std::to_string(i);
  return l;
}

TEST(Entity, NewRockFromStateZero) {
  uint32_t state = 0;
  Entity e = Entity::make(EntityType::Rock, state, Locale{});
  EXPECT_EQ(e.seed, 1739749167u);
  EXPECT_EQ(state, 1739749167u);
  EXPECT_EQ(e.ty, EntityType(EntityType::Rock));
  EXPECT_EQ(e.dir, (IVec2{0, 1}));
  EXPECT_EQ(e.cooldown, 0);
  EXPECT_FALSE(e.attacking);
  EXPECT_EQ(e.anim, 0);
  EXPECT_EQ(e.xp, 0.0f);
  EXPECT_EQ(e.t_placed, -5.0);
  EXPECT_EQ(e.pop, 1.0f);
  EXPECT_EQ(e.spawn_interval, 1u);
  EXPECT_EQ(e.spawn_phase, 0u);
  EXPECT_EQ(e.spawn_count, 0u);
  EXPECT_EQ(e.spawns_left, 0u);
  EXPECT_EQ(e.raids_left, 1u);
  EXPECT_EQ(e.level_tier, 1);
  EXPECT_EQ(e.kills, 0u);
  EXPECT_EQ(e.damage_dealt, 0.0f);
  EXPECT_EQ(e.name, "");
  EXPECT_FALSE(e.crit);
  EXPECT_FALSE(e.kill_coin_taken);
}

TEST(Entity, TumkinDrawsSeedThenNameFromTheSameState) {
  const Locale parts = name_parts();
  uint32_t state = 42;
  Entity e = Entity::make(EntityType::tumkin(TumkinKind::ArcherTumkin), state, parts);

  uint32_t expect = 42;
  const uint32_t seed = HashRng::next(expect);
  const uint32_t a = HashRng::next(expect), b = HashRng::next(expect), c = HashRng::next(expect),
                 d = HashRng::next(expect);
  EXPECT_EQ(e.seed, seed);
  EXPECT_EQ(state, expect);
  EXPECT_EQ(e.name, "A" + std::to_string(a % 33) + "b" + std::to_string(b % 18) + " C" + std::to_string(c % 48) +
                        "d" + std::to_string(d % 34));
}

TEST(Entity, RandomNameWithMissingPartsStillHasFourParts) {
  Locale l = name_parts();
  for (uint32_t i = 0; i < 18; ++i) l.texts.erase("first_name_suffix_" + std::to_string(i));
  uint32_t state = 7;
  uint32_t copy = 7;
  std::string name = tumkin::random_name(state, l);
  HashRng::next(copy);
  const uint32_t b = HashRng::next(copy) % 18;
  EXPECT_NE(name.find("first_name_suffix " + std::to_string(b) + " MISSING"), std::string::npos) << name;
  // The same state gives the same name.
  uint32_t again = 7;
  EXPECT_EQ(tumkin::random_name(again, l), name);
  EXPECT_EQ(again, state);
}

TEST(Entity, CloneDuplicatesEveryField) {
  uint32_t state = 3;
  Entity e = Entity::make(EntityType::tumkin(TumkinKind::FlailTumkin), state, name_parts());
  e.xp = 12.5f;
  e.kills = 4;
  Entity copy = e.clone();
  EXPECT_EQ(copy, e);
  copy.name += "!";
  EXPECT_NE(copy.name, e.name);
}

}  // namespace
}  // namespace tk
