// The route preview's path tiles: for each colour a sheet of 16 columns (the
// connection mask: 1 right, 2 up, 4 left, 8 down) by 4 rows (the animation
// frames), 16 x 16 pixels a cell. A translucent band runs from the centre to
// each connected side, crossed by bright stripes that move with the frame.
// Also the warning markers over threatened cells: an exclamation mark in six
// frames, bobbing and flashing.
#include <filesystem>
#include <string_view>
#include <vector>

#include "gen_draw.h"
#include "util/image.h"

namespace tk::gen {
namespace {

// Whether (x, y) of a 16 x 16 cell lies on the band of `mask`.
bool on_band(int32_t mask, int32_t x, int32_t y) {
  const bool mid_x = x >= 5 && x <= 10;
  const bool mid_y = y >= 5 && y <= 10;
  if (mid_x && mid_y) return true;
  if (mid_y && x > 10 && (mask & 1)) return true;
  if (mid_x && y < 5 && (mask & 2)) return true;
  if (mid_y && x < 5 && (mask & 4)) return true;
  if (mid_x && y > 10 && (mask & 8)) return true;
  return false;
}

Image path_sheet(Px base, Px bright) {
  std::vector<Image> cells;
  for (int32_t frame = 0; frame < 4; ++frame) {
    for (int32_t mask = 0; mask < 16; ++mask) {
      Image c(16, 16);
      for (int32_t y = 0; y < 16; ++y) {
        for (int32_t x = 0; x < 16; ++x) {
          if (!on_band(mask, x, y)) continue;
          // Stripes four pixels apart, one pixel further each frame: a
          // neighbouring tile one step on is one frame behind, so they flow.
          const bool stripe = ((x + y + 4 * 4 - frame) % 4) == 0;
          put(c, x, y, stripe ? bright : base);
        }
      }
      cells.push_back(std::move(c));
    }
  }
  return sheet(cells, 16);
}

Image exclamation_sheet(Px fill, Px light) {
  std::vector<Image> cells;
  const int32_t bob[6] = {0, -1, -2, -2, -1, 0};
  for (int32_t frame = 0; frame < 6; ++frame) {
    Image c(16, 16);
    const int32_t top = 2 + bob[frame];
    const Px body = frame == 2 || frame == 3 ? light : fill;
    // A stroke with a dot below, outlined in ink.
    fill_rect(c, 6, top, 4, 9, ink);
    fill_rect(c, 7, top + 1, 2, 7, body);
    fill_rect(c, 6, top + 10, 4, 4, ink);
    fill_rect(c, 7, top + 11, 2, 2, body);
    cells.push_back(std::move(c));
  }
  return sheet(cells, 6);
}

}  // namespace

void write_path_sprites(const std::filesystem::path& folder) {
  struct Colours {
    std::string_view name;
    Px base;
    Px bright;
  };
  const Colours sheets[] = {
      {"4con_path_green", {70, 200, 90, 110}, {170, 255, 170, 200}},
      {"4con_path_yellow", {220, 190, 50, 110}, {255, 240, 150, 200}},
      {"4con_path_purple", {160, 80, 220, 110}, {220, 170, 255, 200}},
      {"4con_path_red", {220, 50, 50, 130}, {255, 160, 150, 210}},
  };
  for (const Colours& s : sheets) save_sprite(folder, s.name, path_sheet(s.base, s.bright));
  save_sprite(folder, "Exclamation_Red", exclamation_sheet({220, 40, 40, 255}, {255, 140, 130, 255}));
  save_sprite(folder, "Exclamation_yellow", exclamation_sheet({235, 200, 40, 255}, {255, 245, 160, 255}));
}

}  // namespace tk::gen
