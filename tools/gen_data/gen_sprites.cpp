// First interface sprites: the mouse pointer, the build-bar button frames, the
// glow of a button that wants attention and the range-highlight sheets.
#include <filesystem>
#include <vector>

#include "gen_draw.h"

namespace tk::gen {
namespace {

constexpr Px frame_light{214, 196, 150, 255};
constexpr Px frame_mid{160, 132, 92, 255};
constexpr Px frame_dark{96, 72, 52, 255};
constexpr Px well{52, 44, 58, 255};

// A 32x32 button frame; "out" is raised (light top-left), "in" is pressed.
Image button(bool raised) {
  Image img(32, 32);
  outline_rect(img, 0, 0, 32, 32, outline);
  fill_rect(img, 1, 1, 30, 30, frame_mid);
  Px top_left = raised ? frame_light : frame_dark;
  Px bottom_right = raised ? frame_dark : frame_light;
  fill_rect(img, 1, 1, 30, 2, top_left);
  fill_rect(img, 1, 1, 2, 30, top_left);
  fill_rect(img, 1, 29, 30, 2, bottom_right);
  fill_rect(img, 29, 1, 2, 30, bottom_right);
  fill_rect(img, 4, 4, 24, 24, raised ? Px{0, 0, 0, 0} : well);
  return img;
}

// A soft yellow ring that fades towards the inside.
// The shop button's glow: 16 frames of a 36x36 ring pulsing around a 32-px button.
Image glow() {
  return frames_down(36, 36, 16, [](Image& cell, int32_t f) {
    const int32_t pulse = f < 8 ? f : 15 - f;  // 0..7 and back
    const uint8_t alphas[4] = {uint8_t(120 + 16 * pulse), uint8_t(70 + 12 * pulse), uint8_t(30 + 8 * pulse),
                               uint8_t(10 + 4 * pulse)};
    for (int32_t k = 0; k < 4; ++k) outline_rect(cell, k, k, 36 - 2 * k, 36 - 2 * k, Px{255, 226, 96, alphas[k]});
  });
}

// Six 16x16 frames of a tile marker whose corners pulse in and out.
Image highlight(Px c) {
  const int32_t inset[6] = {0, 1, 2, 2, 1, 0};
  return frames_down(16, 16, 6, [&](Image& cell, int32_t f) {
    Px fill = c;
    fill.a = 48;
    fill_rect(cell, 1, 1, 14, 14, fill);
    int32_t i = inset[f];
    for (int32_t k = 0; k < 4; ++k) {
      put(cell, i + k, i, c);
      put(cell, i, i + k, c);
      put(cell, 15 - i - k, i, c);
      put(cell, 15 - i, i + k, c);
      put(cell, i + k, 15 - i, c);
      put(cell, i, 15 - i - k, c);
      put(cell, 15 - i - k, 15 - i, c);
      put(cell, 15 - i, 15 - i - k, c);
    }
  });
}

}  // namespace

void write_sprites(const std::filesystem::path& folder) {
  save_sprite(folder, "cursor",
              pixel_map({"o.........",
                         "oo........",
                         "owo.......",
                         "owwo......",
                         "owwwo.....",
                         "owwwwo....",
                         "owwwwwo...",
                         "owwwwwwo..",
                         "owwwwoooo.",
                         "owwowo....",
                         "owo.owo...",
                         "oo..owo...",
                         "o....owo..",
                         ".....ooo.."},
                        {{'o', outline}, {'w', white}}));
  save_sprite(folder, "button_out", button(true));
  save_sprite(folder, "button_in", button(false));
  save_sprite(folder, "ui_button_glow", glow());
  save_sprite(folder, "highlight_tile", highlight(Px{255, 255, 255, 255}));
  save_sprite(folder, "highlight_tile_dark", highlight(Px{90, 90, 110, 255}));
}

}  // namespace tk::gen
