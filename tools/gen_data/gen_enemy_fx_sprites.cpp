// Effect sheets of the raid's enemies, one frame per row: the spark of a
// thorn hit (3 frames), the glow of an enemy that changes kind (8), the
// splash of swamp (4) and the flare of lava (4) under a step, the puff of a
// felled tree (8) and the blood left by a dead enemy (8).
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <numbers>
#include <vector>

#include "gen_draw.h"

namespace tk::gen {
namespace {

constexpr float tau = 2.0f * std::numbers::pi_v<float>;

uint8_t fade(float t, uint8_t from) { return static_cast<uint8_t>(static_cast<float>(from) * (1.0f - 0.8f * t)); }

// A white star of short rays that shrinks.
Image hit_vfx_generic() {
  return frames_down(16, 16, 3, [](Image& img, int32_t f) {
    const int32_t reach = 5 - f;
    for (int32_t k = -reach; k <= reach; ++k) {
      put(img, 8 + k, 8, Px{255, 250, 220, 255});
      put(img, 8, 8 + k, Px{255, 250, 220, 255});
      if (k * k <= (reach - 2) * (reach - 2)) {
        put(img, 8 + k, 8 + k, Px{255, 210, 120, 230});
        put(img, 8 + k, 8 - k, Px{255, 210, 120, 230});
      }
    }
  });
}

// Golden sparks rising in a ring.
Image goblin_level_up() {
  return frames_down(16, 24, 8, [](Image& img, int32_t f) {
    const float t = static_cast<float>(f) / 7.0f;
    const float rise = 18.0f - 14.0f * t;
    for (int32_t k = 0; k < 6; ++k) {
      const float a = static_cast<float>(k) * tau / 6.0f + t * 2.0f;
      const float x = 8.0f + 5.5f * std::cos(a);
      const float y = rise + 2.0f * std::sin(a);
      disc(img, x, y, 1.2f, Px{255, 220, 80, fade(t, 255)});
    }
    if (f < 4) disc(img, 8.0f, 12.0f, 3.0f - static_cast<float>(f) * 0.6f, Px{255, 250, 200, 200});
  });
}

// Drops thrown up from the cell's middle, in the colours of the tile.
Image splash(Px drop, Px core) {
  return frames_down(16, 16, 4, [&](Image& img, int32_t f) {
    const float t = static_cast<float>(f) / 3.0f;
    const float reach = 2.0f + 4.5f * t;
    for (int32_t k = 0; k < 5; ++k) {
      const float a = std::numbers::pi_v<float> * (0.1f + 0.2f * static_cast<float>(k));
      const float x = 8.0f + reach * std::cos(a);
      const float y = 11.0f - reach * std::sin(a) + 3.0f * t * t;
      disc(img, x, y, 1.0f, Px{drop.r, drop.g, drop.b, fade(t, drop.a)});
    }
    if (f < 2) fill_rect(img, 5, 11, 6, 2, core);
  });
}

// A blast that flares, then drifts off as smoke.
Image small_explosion() {
  return frames_down(24, 24, 8, [](Image& img, int32_t f) {
    const float t = static_cast<float>(f) / 7.0f;
    if (f < 3) {
      disc(img, 12.0f, 12.0f, 4.0f + 2.5f * static_cast<float>(f), Px{255, 170, 40, 255});
      disc(img, 12.0f, 12.0f, 2.5f + 1.5f * static_cast<float>(f), Px{255, 245, 170, 255});
    } else {
      for (int32_t k = 0; k < 7; ++k) {
        const float a = static_cast<float>(k) * tau / 7.0f;
        const float spread = 4.0f + 6.0f * t;
        disc(img, 12.0f + spread * std::cos(a), 12.0f + spread * std::sin(a) - 2.0f * t, 3.2f - 2.0f * t,
             Px{120, 110, 105, fade(t, 230)});
      }
    }
  });
}

// A red splatter that spreads and soaks away.
Image goblin_blood() {
  return frames_down(16, 16, 8, [](Image& img, int32_t f) {
    const float t = static_cast<float>(f) / 7.0f;
    const Px red{170, 20, 30, fade(t, 255)};
    disc(img, 8.0f, 10.0f, 2.0f + 1.5f * std::min(t * 3.0f, 1.0f), red);
    for (int32_t k = 0; k < 5; ++k) {
      const float a = static_cast<float>(k) * tau / 5.0f + 0.4f;
      const float reach = 2.5f + 4.0f * std::min(t * 2.0f, 1.0f);
      disc(img, 8.0f + reach * std::cos(a), 10.0f + 0.6f * reach * std::sin(a), 0.9f, red);
    }
  });
}

}  // namespace

void write_enemy_fx_sprites(const std::filesystem::path& folder) {
  save_sprite(folder, "hit_vfx_generic", hit_vfx_generic());
  save_sprite(folder, "goblin_level_up", goblin_level_up());
  save_sprite(folder, "swamp_vfx", splash(Px{90, 130, 70, 255}, Px{60, 95, 50, 220}));
  save_sprite(folder, "lava_vfx", splash(Px{255, 140, 30, 255}, Px{255, 220, 90, 230}));
  save_sprite(folder, "small_explosion", small_explosion());
  save_sprite(folder, "goblin_blood", goblin_blood());
}

}  // namespace tk::gen
