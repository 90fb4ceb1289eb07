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

// A filled disc, clipped to the cell.
void disc(Image& img, float cx, float cy, float r, Px c) {
  for (int32_t y = 0; y < img.height; ++y) {
    for (int32_t x = 0; x < img.width; ++x) {
      float dx = static_cast<float>(x) + 0.5f - cx;
      float dy = static_cast<float>(y) + 0.5f - cy;
      if (dx * dx + dy * dy <= r * r) put(img, x, y, c);
    }
  }
}

Image smoke_poof() {
  std::vector<Image> frames;
  for (int32_t f = 0; f < 9; ++f) {
    Image img(cell, cell);
    const float t = static_cast<float>(f) / 8.0f;
    const float spread = 1.5f + 5.0f * t;
    const float radius = 3.0f - 2.0f * t;
    const auto alpha = static_cast<uint8_t>(230.0f * (1.0f - 0.7f * t));
    for (int32_t k = 0; k < 6; ++k) {
      const float a = static_cast<float>(k) * std::numbers::pi_v<float> / 3.0f + t;
      disc(img, 8.0f + spread * std::cos(a), 8.0f + spread * std::sin(a), radius, Px{210, 210, 205, alpha});
    }
    if (f < 3) disc(img, 8.0f, 8.0f, 3.0f - static_cast<float>(f), Px{240, 240, 235, 255});
    frames.push_back(std::move(img));
  }
  return sheet(frames, 1);
}

Image sprinkler_vfx() {
  std::vector<Image> frames;
  for (int32_t f = 0; f < 4; ++f) {
    Image img(cell, cell);
    const float reach = 2.0f + 1.8f * static_cast<float>(f);
    for (int32_t k = 0; k < 8; ++k) {
      const float a = static_cast<float>(k) * std::numbers::pi_v<float> / 4.0f;
      put(img, static_cast<int32_t>(8.0f + reach * std::cos(a)), static_cast<int32_t>(8.0f + reach * std::sin(a)),
          Px{120, 190, 250, static_cast<uint8_t>(255 - 50 * f)});
    }
    frames.push_back(std::move(img));
  }
  return sheet(frames, 1);
}

}  // namespace

void write_effect_sprites(const std::filesystem::path& folder) {
  save_sprite(folder, "smoke_poof", smoke_poof());
  save_sprite(folder, "sprinkler_vfx", sprinkler_vfx());
}

}  // namespace tk::gen
