// Combat effect sheets, one frame per row, all drawn from code:
//   big_explosion      48x48, 8 frames: a fireball over the 3x3 blast square
//   nuclear_explosion  80x80, 8 frames: a larger, greener blast over 5x5 cells
//   goblin_block       16x16, 8 frames: a shield flash on a blocked hit
//   goblin_heal        16x16, 8 frames: green crosses rising from a healed enemy
//   level_up_vfx       16x16, 6 frames: a gold arrow rising over a tumkin
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <numbers>
#include <vector>

#include "gen_draw.h"

namespace tk::gen {
namespace {

uint8_t fade(float t, float from) { return static_cast<uint8_t>(std::clamp(from * (1.0f - t), 0.0f, 255.0f)); }

// A fireball that swells, then breaks into smoke puffs that drift outward.
Image blast(int32_t size, Px outer, Px inner, Px core) {
  const float c = static_cast<float>(size) / 2.0f;
  return frames_down(size, size, 8, [&](Image& img, int32_t f) {
    const float t = static_cast<float>(f) / 7.0f;
    const float r = c * (0.35f + 0.6f * std::min(t * 2.0f, 1.0f));
    if (f < 5) {
      disc(img, c, c, r, Px{outer.r, outer.g, outer.b, fade(t, 255.0f)});
      disc(img, c, c, r * 0.7f, Px{inner.r, inner.g, inner.b, fade(t, 255.0f)});
      disc(img, c, c, r * 0.4f * (1.0f - t), core);
    }
    for (int32_t k = 0; k < 8; ++k) {
      const float a = static_cast<float>(k) * std::numbers::pi_v<float> / 4.0f + 0.3f;
      const float d = r * (0.6f + 0.4f * t);
      disc(img, c + d * std::cos(a), c + d * std::sin(a), c * 0.18f * (1.0f - 0.5f * t),
           Px{90, 85, 80, fade(t, 220.0f)});
    }
  });
}

Image goblin_block() {
  return frames_down(16, 16, 8, [](Image& img, int32_t f) {
    const float t = static_cast<float>(f) / 7.0f;
    const Px rim{230, 230, 240, fade(t, 255.0f)};
    const Px face{150, 160, 180, fade(t, 255.0f)};
    // A small shield, its flash spreading as it fades.
    fill_rect(img, 5, 3, 6, 7, face);
    outline_rect(img, 5, 3, 6, 7, rim);
    for (int32_t y = 10; y < 13; ++y) fill_rect(img, 5 + (y - 9), y, 6 - 2 * (y - 9), 1, rim);
    const int32_t spark = 2 + f;
    put(img, 8 + spark, 4, rim);
    put(img, 7 - spark, 4, rim);
  });
}

Image goblin_heal() {
  return frames_down(16, 16, 8, [](Image& img, int32_t f) {
    const float t = static_cast<float>(f) / 7.0f;
    const Px green{117, 200, 67, fade(t, 255.0f)};
    for (int32_t k = 0; k < 3; ++k) {
      const int32_t x = 3 + 5 * k;
      const int32_t y = 12 - f - (k % 2) * 2;
      fill_rect(img, x - 1, y, 3, 1, green);
      fill_rect(img, x, y - 1, 1, 3, green);
    }
  });
}

Image level_up_vfx() {
  return frames_down(16, 16, 6, [](Image& img, int32_t f) {
    const float t = static_cast<float>(f) / 5.0f;
    const Px gold{250, 210, 60, fade(t * 0.8f, 255.0f)};
    const int32_t top = 9 - f;
    for (int32_t k = 0; k < 4; ++k) fill_rect(img, 8 - k, top + k, 2 * k + 1, 1, gold);
    fill_rect(img, 7, top + 4, 3, 4, gold);
  });
}

}  // namespace

void write_combat_sprites(const std::filesystem::path& folder) {
  save_sprite(folder, "big_explosion", blast(48, Px{230, 90, 30, 255}, Px{255, 190, 60, 255}, Px{255, 250, 220, 255}));
  save_sprite(folder, "nuclear_explosion",
              blast(80, Px{120, 200, 40, 255}, Px{230, 240, 90, 255}, Px{255, 255, 230, 255}));
  save_sprite(folder, "goblin_block", goblin_block());
  save_sprite(folder, "goblin_heal", goblin_heal());
  save_sprite(folder, "level_up_vfx", level_up_vfx());
}

}  // namespace tk::gen
