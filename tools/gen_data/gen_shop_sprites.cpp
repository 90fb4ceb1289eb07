// The shop's own art: the panel behind the offers ("frames_shop") and the two
// padlocks of the offers' lock buttons ("locked", "unlocked").
#include <filesystem>

#include "gen_draw.h"

namespace tk::gen {
namespace {

constexpr Px board{62, 52, 70, 255};
constexpr Px board_light{96, 82, 100, 255};
constexpr Px board_dark{44, 37, 52, 255};
constexpr Px trim{160, 132, 92, 255};
constexpr Px trim_light{214, 196, 150, 255};
constexpr Px steel{196, 200, 210, 255};
constexpr Px steel_dark{110, 114, 130, 255};
constexpr Px brass{232, 190, 80, 255};
constexpr Px brass_dark{150, 110, 40, 255};

// A 520-wide board reaching from above the offers down to just over the build
// bar; the rows below that are left clear, so the panel, drawn centred at
// y 214, runs from y 56 to y 304.
Image shop_panel() {
  constexpr int32_t w = 520;
  constexpr int32_t h = 316;
  constexpr int32_t board_h = 248;
  Image img(w, h);
  fill_rect(img, 2, 2, w - 4, board_h - 4, board);
  outline_rect(img, 0, 0, w, board_h, outline);
  outline_rect(img, 1, 1, w - 2, board_h - 2, trim);
  fill_rect(img, 2, 2, w - 4, 1, trim_light);
  // A darker well behind the tooltip text, between the offers and the reroll.
  fill_rect(img, 12, 106, w - 24, 112, board_dark);
  outline_rect(img, 11, 105, w - 22, 114, board_light);
  // Corner rivets.
  for (int32_t x : {5, w - 7}) {
    for (int32_t y : {5, board_h - 7}) fill_rect(img, x, y, 2, 2, trim_light);
  }
  return img;
}

// Closed: a brass lock with its shackle down. Open: a steel one whose
// shackle is raised and swung clear on the left.
Image padlock(bool closed) {
  if (closed) {
    return pixel_map({"..........", "..ddd.....", ".d...d....", ".d...d....", "bbbbbbb...", "bbbkbbb...",
                      "bbbkbbb...", "bbbbbbb..."},
                     {{'b', brass}, {'d', brass_dark}, {'k', outline}});
  }
  return pixel_map({"......ddd.", ".....d...d", ".....d....", ".....d....", "sssssss...", "sssdsss...",
                    "sssdsss...", "sssssss..."},
                   {{'s', steel}, {'d', steel_dark}});
}

}  // namespace

void write_shop_sprites(const std::filesystem::path& folder) {
  save_sprite(folder, "frames_shop", shop_panel());
  save_sprite(folder, "locked", padlock(true));
  save_sprite(folder, "unlocked", padlock(false));
}

}  // namespace tk::gen
