// Map effect sheets, one frame per row: the smoke puff of a retiring tent
// (9 frames, a ring of grey puffs that spreads and thins) and the spray of a
// sprinkler (4 frames, drops thrown outward from the centre).
#include <cmath>
#include <filesystem>
#include <numbers>
#include <vector>

#include "gen_draw.h"

namespace tk::gen {
namespace {

constexpr int32_t cell = 16;

Image smoke_poof() {
  return frames_down(cell, cell, 9, [](Image& img, int32_t f) {
    const float t = static_cast<float>(f) / 8.0f;
    const float spread = 1.5f + 5.0f * t;
    const float radius = 3.0f - 2.0f * t;
    const auto alpha = static_cast<uint8_t>(230.0f * (1.0f - 0.7f * t));
    for (int32_t k = 0; k < 6; ++k) {
      const float a = static_cast<float>(k) * std::numbers::pi_v<float> / 3.0f + t;
      disc(img, 8.0f + spread * std::cos(a), 8.0f + spread * std::sin(a), radius, Px{210, 210, 205, alpha});
    }
    if (f < 3) disc(img, 8.0f, 8.0f, 3.0f - static_cast<float>(f), Px{240, 240, 235, 255});
  });
}

Image sprinkler_vfx() {
  return frames_down(cell, cell, 4, [](Image& img, int32_t f) {
    const float reach = 2.0f + 1.8f * static_cast<float>(f);
    for (int32_t k = 0; k < 8; ++k) {
      const float a = static_cast<float>(k) * std::numbers::pi_v<float> / 4.0f;
      put(img, static_cast<int32_t>(8.0f + reach * std::cos(a)), static_cast<int32_t>(8.0f + reach * std::sin(a)),
          Px{120, 190, 250, static_cast<uint8_t>(255 - 50 * f)});
    }
  });
}

}  // namespace

void write_effect_sprites(const std::filesystem::path& folder) {
  save_sprite(folder, "smoke_poof", smoke_poof());
  save_sprite(folder, "sprinkler_vfx", sprinkler_vfx());
}

}  // namespace tk::gen
