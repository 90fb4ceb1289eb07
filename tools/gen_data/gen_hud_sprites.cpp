// Sprites of the in-game HUD and the interface components: the HUD's painted
// frame and bottom panel, the top bar's counter frames, the tiny menu button
// and its icon, the tutorial's green glow, the broken heart of a lost life,
// and three labelled button families of the menus (text, menu and small
// buttons, each "_out", "_hover" and "_in") with the small button's shimmer.
// The slider lives with the list menus (gen_list_menu_sprites).
#include <filesystem>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "gen_draw.h"

namespace tk::gen {
namespace {

constexpr Px bar_dark{38, 32, 46, 255};
constexpr Px bar_mid{62, 52, 70, 255};
constexpr Px bar_light{96, 82, 100, 255};
constexpr Px wood{160, 132, 92, 255};
constexpr Px wood_light{214, 196, 150, 255};
constexpr Px wood_dark{96, 72, 52, 255};
constexpr Px well{52, 44, 58, 255};
constexpr Px heart_red{214, 52, 44, 255};
constexpr Px heart_dark{140, 30, 36, 255};
constexpr Px green_glow{110, 220, 90, 255};

// The HUD's frame over the whole view: a dark band under the top bar, a
// footing band along the bottom edge and a one-pixel rim around the map; the
// rest is see-through. The footing fills the rows below the bottom panel at
// rest (rows 300 to 347), so no map shows under the build bar in any phase.
Image overlay() {
  Image img(640, 360);
  fill_rect(img, 0, 0, 640, 14, bar_dark);
  fill_rect(img, 0, 13, 640, 1, bar_light);
  fill_rect(img, 0, 348, 640, 12, bar_dark);
  fill_rect(img, 0, 348, 640, 1, outline);
  fill_rect(img, 0, 349, 640, 1, bar_light);
  outline_rect(img, 0, 0, 640, 360, outline);
  return img;
}

// The bottom panel behind the shop, end-turn and build-bar buttons.
Image bottom_panel() {
  Image img(640, 48);
  fill_rect(img, 0, 0, 640, 48, bar_mid);
  fill_rect(img, 0, 0, 640, 2, bar_light);
  fill_rect(img, 0, 2, 640, 1, outline);
  return img;
}

Image resource_frame() {
  Image img(68, 12);
  fill_rect(img, 1, 1, 66, 10, bar_mid);
  outline_rect(img, 0, 0, 68, 12, outline);
  fill_rect(img, 1, 1, 66, 1, bar_light);
  return img;
}

enum class State { Out, Hover, In };

// A bevelled wooden button of any size; pressed it sinks into a dark well.
Image wide_button(int32_t w, int32_t h, State state) {
  Px light = wood_light, mid = wood, dark = wood_dark;
  if (state == State::Hover) {
    light = shade(light, 30);
    mid = shade(mid, 30);
    dark = shade(dark, 30);
  }
  const bool raised = state != State::In;
  Image img(w, h);
  fill_rect(img, 1, 1, w - 2, h - 2, raised ? mid : shade(well, 20));
  fill_rect(img, 1, 1, w - 2, 1, raised ? light : dark);
  fill_rect(img, 1, 1, 1, h - 2, raised ? light : dark);
  fill_rect(img, 1, h - 2, w - 2, 1, raised ? dark : light);
  fill_rect(img, w - 2, 1, 1, h - 2, raised ? dark : light);
  outline_rect(img, 0, 0, w, h, outline);
  return img;
}

void write_button_family(const std::filesystem::path& folder, std::string_view base, int32_t w, int32_t h) {
  const std::string name(base);
  save_sprite(folder, name + "_out", wide_button(w, h, State::Out));
  save_sprite(folder, name + "_hover", wide_button(w, h, State::Hover));
  save_sprite(folder, name + "_in", wide_button(w, h, State::In));
}

// Eight frames of a light streak crossing the small button from left to right.
Image shimmer() {
  return frames_down(80, 18, 8, [](Image& cell, int32_t f) {
    const int32_t x0 = 4 + f * 10;
    for (int32_t y = 1; y < 17; ++y) {
      for (int32_t k = 0; k < 4; ++k) {
        const int32_t x = x0 + k - y / 4;
        if (x > 0 && x < 79) put(cell, x, y, Px{255, 250, 220, uint8_t(150 - 30 * k)});
      }
    }
  });
}

// The tutorial's glow around a 32-px button: 16 frames of a green ring pulsing.
Image green_glow_sheet() {
  return frames_down(36, 36, 16, [](Image& cell, int32_t f) {
    const int32_t pulse = f < 8 ? f : 15 - f;
    for (int32_t k = 0; k < 4; ++k) {
      Px c = green_glow;
      c.a = uint8_t((4 - k) * (25 + 6 * pulse));
      outline_rect(cell, k, k, 36 - 2 * k, 36 - 2 * k, c);
    }
  });
}

// Five frames of a heart breaking in two and fading.
Image heart_sheet() {
  const std::vector<std::string_view> heart = {"..rr...rr..", ".rrrr.rrrr.", "rrrrrrrrrrr", "rrrrrrrrrrr",
                                               ".rrrrrrrrr.", "..rrrrrrr..", "...rrrrr...", "....rrr....",
                                               ".....r....."};
  return frames_down(16, 16, 5, [&](Image& cell, int32_t f) {
    const int32_t gap = f;  // the halves drift apart
    const uint8_t alpha = uint8_t(255 - 45 * f);
    for (int32_t y = 0; y < static_cast<int32_t>(heart.size()); ++y) {
      for (int32_t x = 0; x < static_cast<int32_t>(heart[size_t(y)].size()); ++x) {
        if (heart[size_t(y)][size_t(x)] != 'r') continue;
        const bool left = x < 5 || (x == 5 && y % 2 == 0);
        Px c = (x == 5 && f > 0) ? heart_dark : heart_red;
        c.a = alpha;
        const int32_t px = 2 + x + (left ? -gap / 2 : (gap + 1) / 2);
        const int32_t py = 3 + y + (left ? gap / 2 : 0);
        if (px >= 0 && px < 16 && py >= 0 && py < 16) put(cell, px, py, c);
      }
    }
  });
}

}  // namespace

void write_hud_sprites(const std::filesystem::path& folder) {
  save_sprite(folder, "ui_overlay", overlay());
  save_sprite(folder, "ui_bottom", bottom_panel());
  save_sprite(folder, "ui_resource_frame", resource_frame());
  write_button_family(folder, "tiny_button", 14, 14);
  save_sprite(folder, "menu_icon", pixel_map({"wwwwww", "......", "wwwwww", "......", "wwwwww"},
                                             {{'w', Px{250, 248, 240, 255}}}));
  save_sprite(folder, "ui_button_glow_green", green_glow_sheet());
  save_sprite(folder, "heart_lost", heart_sheet());
  write_button_family(folder, "text_button", 60, 18);
  write_button_family(folder, "menu_button", 200, 18);
  write_button_family(folder, "small_menu_button", 80, 18);
  save_sprite(folder, "small_menu_button_shimmer", shimmer());
}

}  // namespace tk::gen
