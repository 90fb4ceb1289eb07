// Effects: ageing and drawing of the animated one-shot sprites, expiry of the
// floating numbers, and the achievement names.
#include <gtest/gtest.h>

#include <vector>

#include "sim/achievements.h"
#include "sim/effect.h"

namespace tk {
namespace {

// The cell names column 2 of a three-column sheet and leaves row 0, so any later row seen in a
// test comes from the age. An effect lives for frames times divisor ticks: 4 rows at 2 ticks each
// last 8.
Effect make_effect(uint32_t frames, uint32_t divisor, bool in_view) {
  Effect e;
  e.sprite.name = "level_up_vfx";
  e.sprite.colour = {1, 1, 1, 1};
  e.sprite.size = {0, 0};
  e.sprite.grid = {3, 1};
  e.sprite.cell = {2, 0};
  e.sprite.position = {100, 50};
  e.sprite.depth = -0.9f;
  e.sprite.centre_x = true;
  e.sprite.centre_y = true;
  e.frames = frames;
  e.divisor = divisor;
  e.in_view = in_view;
  return e;
}

TEST(Effect, ShowsEachRowForItsDivisorAndDiesAfterTheLast) {
  RandomPool<Effect> pool(8, 1);
  pool.push(make_effect(4, 2, true));
  std::vector<int32_t> rows;
  // Ten passes outlast the 8 ticks of life, so a dead effect that was still iterated would add
  // extra rows. Drawing comes before ageing, which is why row 0 appears twice.
  for (int tick = 0; tick < 10; ++tick) {
    for (const Effect& e : pool) {
      SpriteList s;
      e.draw({0, 0}, s);
      rows.push_back(s[0].cell.y);
    }
    effect::age_effects(pool);
  }
  EXPECT_EQ(rows, (std::vector<int32_t>{0, 0, 1, 1, 2, 2, 3, 3}));
  // The slot stays, empty, with its name released.
  ASSERT_EQ(pool.count(), 1u);
  EXPECT_TRUE(pool.items()[0].is_empty());
  EXPECT_EQ(pool.items()[0].sprite.name.view(), "");
}

TEST(Effect, DrawKeepsTheSheetColumnAndFollowsTheCameraUnlessInView) {
  Effect map_effect = make_effect(6, 1, false);
  // With a divisor of 1 the age is the row itself, so age 3 shows row 3. The grid's single row is
  // replaced by the frame count, 6.
  map_effect.age = 3;
  SpriteList s;
  map_effect.draw({40, -10}, s);
  ASSERT_EQ(s.size(), 1u);
  EXPECT_EQ(s[0].grid, (IVec2{3, 6}));
  EXPECT_EQ(s[0].cell, (IVec2{2, 3}));
  // The camera is subtracted: 100 - 40 = 60 across and 50 - (-10) = 60 down.
  EXPECT_EQ(s[0].position, (Vec2{60, 60}));
  EXPECT_TRUE(s[0].centre_x);

  Effect view_effect = make_effect(6, 1, true);
  SpriteList v;
  view_effect.draw({40, -10}, v);
  EXPECT_EQ(v[0].position, (Vec2{100, 50}));
}

TEST(Effect, FloatingNumbersExpireAfterTheirLifetime) {
  RandomPool<DamageNumber> pool(8, 1);
  DamageNumber hit;
  hit.t = 10.0;
  hit.style = 0;
  DamageNumber crit = hit;
  crit.style = 1;
  pool.push(hit);
  pool.push(crit);
  // Style 0 lives 0.7 from its t, so it is still there at 0.69. The extra 1e-6 below steps past
  // the limit without resting on exact floating-point equality. Style 1 outlives that moment and
  // is gone by 1.61.
  effect::age_damage_numbers(pool, 10.69);
  EXPECT_EQ(pool.items()[0].style, 0u);
  effect::age_damage_numbers(pool, 10.7 + 1e-6);
  // Expiry writes the empty mark into the slot's style, so the crit stays at index 1.
  EXPECT_EQ(pool.items()[0].style, DamageNumber::empty);
  EXPECT_EQ(pool.items()[1].style, 1u);
  effect::age_damage_numbers(pool, 11.61);
  EXPECT_EQ(pool.items()[1].style, DamageNumber::empty);
}

TEST(Effect, NewEffectsRecordIsEmptyWithTwoPoolsOf5000) {
  Effects fx = Effects::make();
  EXPECT_EQ(fx.effects.capacity(), 5000u);
  EXPECT_EQ(fx.damage_numbers.capacity(), 5000u);
  EXPECT_EQ(fx.effects.count(), 0u);
  EXPECT_TRUE(fx.coins.empty());
  EXPECT_TRUE(fx.heart_notices.empty());
  EXPECT_TRUE(fx.destroy_queue.empty());
  EXPECT_TRUE(fx.held_copy.empty());
  EXPECT_TRUE(fx.held_extra.empty());
  EXPECT_TRUE(fx.achievements_sent.empty());
}

TEST(Achievement, ApiNames) {
  EXPECT_EQ(Achievement(Achievement::HAVE_1000_GOLD).api_name(), "HAVE_1000_GOLD");
  EXPECT_EQ(Achievement(Achievement::HAVE_1000_BANISHES).api_name(), "HAVE_1000_BANISHES");
  Achievement tier(Achievement::SLAY_GOBLIN_KING_N);
  // The payload takes the place of the final N. Biomes and guilds are upper-cased with no
  // separator inserted, so EnchantedForest gives ENCHANTEDFOREST.
  tier.payload = int32_t(3);
  EXPECT_EQ(tier.api_name(), "SLAY_GOBLIN_KING_3");
  Achievement biome(Achievement::SLAY_GOBLIN_KING_BIOME);
  biome.payload = Biome::EnchantedForest;
  EXPECT_EQ(biome.api_name(), "SLAY_GOBLIN_KING_ENCHANTEDFOREST");
  Achievement guild(Achievement::SLAY_GOBLIN_KING_GUILD);
  guild.payload = Guild::Rogues;
  EXPECT_EQ(guild.api_name(), "SLAY_GOBLIN_KING_ROGUES");
  Achievement other_biome = biome;
  other_biome.payload = Biome::Forest;
  // Equality covers the payload as well: both have the same kind and differ only in biome.
  EXPECT_FALSE(biome == other_biome);
}

}  // namespace
}  // namespace tk
