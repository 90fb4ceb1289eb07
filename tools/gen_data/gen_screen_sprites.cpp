// Sprites of the selection and end-of-run screens (their stepper arrows are
// the list menus' own):
//   days   inline text icon: a small sun
#include <string>

#include "gen_draw.h"

namespace tk::gen {
namespace {

constexpr Px sun{250, 206, 80, 255};
constexpr Px sun_dark{214, 140, 40, 255};

}  // namespace

void write_screen_sprites(const std::filesystem::path& folder) {
  save_sprite(folder, "days", text_icon({"y..y..y", ".ysssy.", "ysssssy", ".ysssy.", "y..y..y"},
                                        {{'y', sun_dark}, {'s', sun}}));
}

}  // namespace tk::gen
