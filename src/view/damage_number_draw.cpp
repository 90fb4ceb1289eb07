/*
 * Turns each live damage number into text sprites, computing everything afresh from its start
 * time, style, cell and seed. Age becomes a fraction of the style's lifetime, and that fraction
 * drives both the fade and the vertical motion. The pool is only read, so expired numbers are
 * skipped here, not removed.
 */
#include "view/damage_number_draw.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "render/render_text.h"
#include "sim/effect.h"
#include "util/hash_rng.h"

namespace tk::process_damage {
namespace {

Colour number_colour(uint8_t style, float l) {
  // Fades slowly at first: still 0.75 at half life.
  const float alpha = 1.0f - l * l;
  switch (style) {
    case 1: {
      // Blinks between red and white three and a half times over its life.
      const float phase = 7.0f * l;
      const bool red = phase - std::floor(phase) < 0.5f;
      return red ? Colour{1.0f, 0.0f, 0.0f, alpha} : Colour{1.0f, 1.0f, 1.0f, alpha};
    }
    case 2: return Colour{117.0f / 255.0f, 167.0f / 255.0f, 67.0f / 255.0f, alpha};
    default: return Colour{1.0f, 1.0f, 1.0f, alpha};
  }
}

}  // namespace

void draw_damage_numbers(const RandomPool<DamageNumber>& numbers, bool shown, double now, Vec2 view_offset,
                         SpriteList& list) {
  if (!shown) return;
  for (const DamageNumber& n : numbers) {
    const double life = double(effect::damage_number_lifetime(n.style));
    // A start time later than `now` counts as age zero.
    const float l = float(std::clamp((now - n.t) / life, 0.0, 1.0));
    if (l >= 1.0f) continue;  // fully faded out

    // Works on copies of the seed, so the jitter of up to one cell per axis is identical every
    // frame.
    uint32_t j1 = n.seed;
    HashRng::next(j1);
    uint32_t j2 = j1;
    HashRng::next(j2);
    float px = (n.offset.x + float(n.cell.x) + float(j1) * 0x1p-32f) * 16.0f - view_offset.x + 320.0f - 2.0f;
    float py = (n.offset.y + float(n.cell.y) + float(j2) * 0x1p-32f) * 16.0f - view_offset.y + 180.0f - 2.0f;
    if (n.style == 0) {
      // A hop of up to 8 pixels in the first 40 % of its life, then at rest.
      const float h = 2.5f * l;
      // Lowest at h = 0.5 (l = 0.2): 32 * -0.25 = -8. Past h = 1 the parabola turns positive and
      // min holds it at 0.
      py += std::min(32.0f * (h * h - h), 0.0f);
    } else {
      py += -6.0f * l;
    }

    char text[64];
    std::snprintf(text, sizeof text, "%.0f", double(n.value));
    const Sprite tmpl{SpriteName("debug_square"), number_colour(n.style, l), Vec2{0.0f, 0.0f}, IVec2{1, 1},
                      IVec2{0, 0}, Vec2{px, py}, -0.8f, false, false};
    render_text::draw_number(list, text, tmpl);
  }
}

}  // namespace tk::process_damage
