// Sprites of the selection and end-of-run screens:
//   menu_button_arrow_down_{out,hover,in}  18x18 stepper arrow pointing left
//   menu_button_arrow_up_{out,hover,in}    18x18 stepper arrow pointing right
//   days                                   inline text icon: a small sun
#include <string>

#include "gen_draw.h"

namespace tk::gen {
namespace {

constexpr Px wood_light{196, 142, 88, 255};
constexpr Px wood{158, 104, 60, 255};
constexpr Px wood_dark{104, 64, 38, 255};
constexpr Px well{70, 44, 30, 255};
constexpr Px cream{244, 232, 200, 255};
constexpr Px sun{250, 206, 80, 255};
constexpr Px sun_dark{214, 140, 40, 255};

enum class State { Out, Hover, In };

// A square wooden button with a triangle pointing left or right.
Image arrow_button(bool right, State state) {
  const int d = state == State::Hover ? 30 : 0;
  const bool raised = state != State::In;
  Image img(18, 18);
  fill_rect(img, 1, 1, 16, 16, raised ? shade(wood, d) : shade(well, 20));
  fill_rect(img, 1, 1, 16, 1, raised ? shade(wood_light, d) : wood_dark);
  fill_rect(img, 1, 1, 1, 16, raised ? shade(wood_light, d) : wood_dark);
  fill_rect(img, 1, 16, 16, 1, raised ? wood_dark : wood_light);
  fill_rect(img, 16, 1, 1, 16, raised ? wood_dark : wood_light);
  outline_rect(img, 0, 0, 18, 18, outline);
  // The triangle: five columns, tallest at the back.
  const int shift = raised ? 0 : 1;
  for (int c = 0; c < 5; ++c) {
    const int half = 4 - c;
    const int x = right ? 7 + c : 10 - c;
    for (int y = 9 - half; y <= 8 + half; ++y) put(img, x, y + shift, cream);
  }
  return img;
}

void write_arrow_family(const std::filesystem::path& folder, const std::string& base, bool right) {
  save_sprite(folder, base + "_out", arrow_button(right, State::Out));
  save_sprite(folder, base + "_hover", arrow_button(right, State::Hover));
  save_sprite(folder, base + "_in", arrow_button(right, State::In));
}

}  // namespace

void write_screen_sprites(const std::filesystem::path& folder) {
  write_arrow_family(folder, "menu_button_arrow_down", false);
  write_arrow_family(folder, "menu_button_arrow_up", true);
  save_sprite(folder, "days", text_icon({"y..y..y", ".ysssy.", "ysssssy", ".ysssy.", "y..y..y"},
                                        {{'y', sun_dark}, {'s', sun}}));
}

}  // namespace tk::gen
