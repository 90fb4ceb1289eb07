#include "sim/effect.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "sim/sim_context.h"
#include "util/hash_rng.h"

namespace tk {
namespace {

int64_t row_of(int32_t age, uint32_t divisor) {
  // A divisor of 0 would never advance; treat it as 1.
  return int64_t(age) / int64_t(std::max<uint32_t>(divisor, 1));
}

}  // namespace

bool Effect::is_empty() const { return row_of(age, divisor) >= int64_t(frames); }

int32_t Effect::row() const { return int32_t(row_of(age, divisor)); }

void Effect::draw(Vec2 world_offset, SpriteList& sprites) const {
  Sprite s = sprite;
  s.grid = {sprite.grid.x, int32_t(frames)};
  s.cell = {sprite.cell.x, row()};
  if (!in_view) s.position = s.position - world_offset;
  sprites.push_back(std::move(s));
}

namespace effect {

float damage_number_lifetime(uint8_t style) { return style == 0 ? 0.7f : 1.6f; }

void age_effects(RandomPool<Effect>& pool) {
  for (Effect& e : pool) {
    e.age += 1;
    if (e.is_empty()) {
      // Dead: release the name and leave the slot in the empty state.
      e.sprite.name = SpriteName();
      e.frames = 0;
      e.age = 0;
    }
  }
}

void age_damage_numbers(RandomPool<DamageNumber>& pool, double now) {
  for (DamageNumber& n : pool) {
    double l = std::clamp((now - n.t) / double(damage_number_lifetime(n.style)), 0.0, 1.0);
    if (l >= 1.0) n.style = DamageNumber::empty;
  }
}

void shake_camera(SimContext& ctx, float growth) {
  if (!ctx.screen_shake) return;
  const float a = 2.0f * std::numbers::pi_v<float> * (float(HashRng::next(ctx.rng_fx)) * 0x1p-32f);
  // A context built without the game's shake vector (a rule under test) still
  // takes the draw, so the cosmetic stream runs as in the game.
  if (ctx.camera_shake == nullptr) return;
  Vec2& s = *ctx.camera_shake;
  const float length = std::sqrt(s.x * s.x + s.y * s.y) + growth;
  s = Vec2{std::cos(a) * length, std::sin(a) * length};
}

}  // namespace effect
}  // namespace tk
