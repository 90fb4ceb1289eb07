// The backdrop of a biome preview: "chunk_dirt", a patch of dark soil a little
// larger than one chunk (80 x 80), so a rim of dirt shows round the preview.
#include <cstdint>
#include <filesystem>

#include "gen_draw.h"

namespace tk::gen {
namespace {

constexpr int32_t dirt_size = 88;

Image chunk_dirt() {
  Image img(dirt_size, dirt_size);
  const Px soil{92, 64, 44, 255};
  const Px dark{70, 48, 34, 255};
  const Px light{116, 84, 58, 255};
  fill_rect(img, 0, 0, dirt_size, dirt_size, soil);
  // Clods from a fixed little hash, so the patch looks the same every build.
  for (int32_t y = 0; y < dirt_size; ++y) {
    for (int32_t x = 0; x < dirt_size; ++x) {
      uint32_t h = static_cast<uint32_t>(x) * 73856093u ^ static_cast<uint32_t>(y) * 19349663u;
      h ^= h >> 13;
      h *= 0x5bd1e995u;
      h ^= h >> 15;
      if (h % 11 == 0) put(img, x, y, dark);
      if (h % 17 == 0) put(img, x, y, light);
    }
  }
  outline_rect(img, 0, 0, dirt_size, dirt_size, ink);
  return img;
}

}  // namespace

void write_preview_sprites(const std::filesystem::path& folder) { save_sprite(folder, "chunk_dirt", chunk_dirt()); }

}  // namespace tk::gen
