// Sprites of the list menus: the wide menu button's shimmer, and the stepper
// rows' slider and two arrow buttons ("_out", "_hover" and "_in"), drawn to
// match the wooden menu buttons. The slider's face is see-through: the value's
// red fill is drawn behind it.
#include <filesystem>
#include <string>
#include <string_view>

#include "gen_draw.h"

namespace tk::gen {
namespace {

constexpr Px wood{160, 132, 92, 255};
constexpr Px wood_light{214, 196, 150, 255};
constexpr Px wood_dark{96, 72, 52, 255};
constexpr Px well{52, 44, 58, 255};
constexpr Px arrow_ink{60, 40, 34, 255};

enum class State { Out, Hover, In };

// Eight frames of a light streak crossing the 200-px menu button.
Image menu_shimmer() {
  return frames_down(200, 18, 8, [](Image& cell, int32_t f) {
    const int32_t x0 = 6 + f * 27;
    for (int32_t y = 1; y < 17; ++y) {
      for (int32_t k = 0; k < 6; ++k) {
        const int32_t x = x0 + k - y / 3;
        if (x > 0 && x < 199) put(cell, x, y, Px{255, 250, 220, uint8_t(150 - 22 * k)});
      }
    }
  });
}

// An 18-px square wooden button with a triangle pointing left or right.
Image arrow_button(bool right, State state) {
  Px light = wood_light, mid = wood, dark = wood_dark;
  if (state == State::Hover) {
    light = shade(light, 30);
    mid = shade(mid, 30);
    dark = shade(dark, 30);
  }
  const bool raised = state != State::In;
  Image img(18, 18);
  fill_rect(img, 1, 1, 16, 16, raised ? mid : shade(well, 20));
  fill_rect(img, 1, 1, 16, 1, raised ? light : dark);
  fill_rect(img, 1, 1, 1, 16, raised ? light : dark);
  fill_rect(img, 1, 16, 16, 1, raised ? dark : light);
  fill_rect(img, 16, 1, 1, 16, raised ? dark : light);
  outline_rect(img, 0, 0, 18, 18, outline);
  const Px ink_colour = raised ? arrow_ink : wood_light;
  const int32_t sink = raised ? 0 : 1;
  // A triangle five columns deep, its tip towards the arrow's side, centred
  // on the middle of the square (between rows 8 and 9).
  for (int32_t c = 0; c < 5; ++c) {
    const int32_t x = right ? 7 + c : 10 - c;
    const int32_t half = 4 - c;
    fill_rect(img, x + sink, 8 - half + sink, 1, 2 * half + 2, ink_colour);
  }
  return img;
}

// A 160 x 18 wooden frame around a tinted glass face.
Image slider(State state) {
  Px light = wood_light, dark = wood_dark;
  Px face = Px{40, 32, 44, 120};
  if (state == State::Hover) {
    light = shade(light, 30);
    dark = shade(dark, 30);
    face.a = 90;
  }
  if (state == State::In) face.a = 160;
  Image img(160, 18);
  fill_rect(img, 1, 1, 158, 16, face);
  fill_rect(img, 1, 1, 158, 1, state == State::In ? dark : light);
  fill_rect(img, 1, 16, 158, 1, state == State::In ? light : dark);
  outline_rect(img, 0, 0, 160, 18, outline);
  return img;
}

void write_arrow_family(const std::filesystem::path& folder, std::string_view base, bool right) {
  const std::string name(base);
  save_sprite(folder, name + "_out", arrow_button(right, State::Out));
  save_sprite(folder, name + "_hover", arrow_button(right, State::Hover));
  save_sprite(folder, name + "_in", arrow_button(right, State::In));
}

}  // namespace

void write_list_menu_sprites(const std::filesystem::path& folder) {
  save_sprite(folder, "menu_button_shimmer", menu_shimmer());
  save_sprite(folder, "menu_button_slider_out", slider(State::Out));
  save_sprite(folder, "menu_button_slider_hover", slider(State::Hover));
  save_sprite(folder, "menu_button_slider_in", slider(State::In));
  // Down lowers the value (left arrow), up raises it (right arrow).
  write_arrow_family(folder, "menu_button_arrow_down", false);
  write_arrow_family(folder, "menu_button_arrow_up", true);
}

}  // namespace tk::gen
