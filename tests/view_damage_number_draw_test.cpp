// The floating numbers: colours, fading, the hop and the drift, the jitter.
#include "view/damage_number_draw.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "util/hash_rng.h"

namespace tk {
namespace {

constexpr double t0 = 100.0;

struct Drawn {
  Colour colour;
  Vec2 position;
  size_t digits;
};

// What one number looks like `age` seconds after its hit, seen from `offset`.
Drawn draw_one(DamageNumber n, double age, Vec2 offset = {}) {
  RandomPool<DamageNumber> pool(8, 1);
  n.t = t0;
  pool.push(n);
  SpriteList list;
  process_damage::draw_damage_numbers(pool, true, t0 + age, offset, list);
  if (list.empty()) return Drawn{{}, {}, 0};
  return Drawn{list[0].colour, list[0].position, list.size()};
}

// The resting place of a number: its cell, offset and jitter, in view pixels.
Vec2 rest(const DamageNumber& n, Vec2 offset = {}) {
  uint32_t j1 = n.seed;
  HashRng::next(j1);
  uint32_t j2 = j1;
  HashRng::next(j2);
  return Vec2{(n.offset.x + float(n.cell.x) + float(j1) * 0x1p-32f) * 16.0f - offset.x + 318.0f,
              (n.offset.y + float(n.cell.y) + float(j2) * 0x1p-32f) * 16.0f - offset.y + 178.0f};
}

TEST(DrawDamageNumbers, StylesColourFadeAndRise) {
  const DamageNumber hit{0.0, {2, -1}, {0.5f, 0.0f}, 12.0f, 77, 0};
  const DamageNumber crit{0.0, {2, -1}, {0.0f, 0.0f}, 7.0f, 78, 1};
  const DamageNumber heal{0.0, {2, -1}, {1.0f, 0.0f}, 4.0f, 79, 2};
  struct Case {
    const char* name;
    DamageNumber n;
    double age;
    Colour colour;
    float rise;  // pixels above its resting place
  };
  const Colour white{1, 1, 1, 1};
  const Colour green{117.0f / 255.0f, 167.0f / 255.0f, 67.0f / 255.0f, 1.0f};
  const std::vector<Case> cases = {
      {"hit as it lands", hit, 0.0, white, 0.0f},
      // l = 0.2: h = 0.5, the top of the hop, 8 pixels up.
      {"hit at the top of its hop", hit, 0.14, Colour{1, 1, 1, 1.0f - 0.04f}, 8.0f},
      {"hit back at rest", hit, 0.35, Colour{1, 1, 1, 0.75f}, 0.0f},
      {"crit red at first", crit, 0.0, Colour{1, 0, 0, 1}, 0.0f},
      // l = 0.1: 7l = 0.7, the white half of a blink.
      {"crit blinking white", crit, 0.16, Colour{1, 1, 1, 0.99f}, 0.6f},
      {"heal green, drifting", heal, 0.8, Colour{green.r, green.g, green.b, 0.75f}, 3.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Drawn d = draw_one(c.n, c.age, {5.0f, -3.0f});
    ASSERT_GT(d.digits, 0u);
    EXPECT_NEAR(d.colour.r, c.colour.r, 1e-5f);
    EXPECT_NEAR(d.colour.g, c.colour.g, 1e-5f);
    EXPECT_NEAR(d.colour.b, c.colour.b, 1e-5f);
    EXPECT_NEAR(d.colour.a, c.colour.a, 1e-4f);
    const Vec2 at = rest(c.n, {5.0f, -3.0f});
    EXPECT_NEAR(d.position.x, at.x, 1e-3f);
    EXPECT_NEAR(d.position.y, at.y - c.rise, 1e-3f);
  }
  EXPECT_EQ(draw_one(hit, 0.0).digits, 2u);  // "12"
}

TEST(DrawDamageNumbers, NothingWhenSwitchedOffOrFadedOut) {
  RandomPool<DamageNumber> pool(8, 1);
  pool.push(DamageNumber{t0, {0, 0}, {}, 3.0f, 1, 0});
  pool.push(DamageNumber{t0, {0, 0}, {}, 5.0f, 2, 1});
  SpriteList list;
  process_damage::draw_damage_numbers(pool, false, t0, {}, list);
  EXPECT_TRUE(list.empty());
  process_damage::draw_damage_numbers(pool, true, t0 + 1.0, {}, list);
  EXPECT_EQ(list.size(), 1u);  // the hit is over after 0.7 s, the crit lasts 1.6 s
  list.clear();
  process_damage::draw_damage_numbers(pool, true, t0 + 1.6, {}, list);
  EXPECT_TRUE(list.empty());
}

}  // namespace
}  // namespace tk
