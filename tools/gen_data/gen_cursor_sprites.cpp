// The game's two pointers, drawn white so the hand preview can tint them:
// "cursor_pointer", an arrow whose tip is pixel (8, 10) of its image, and
// "cursor_hand_grab", a closed hand whose grip sits near pixel (2, 2).
#include <filesystem>

#include "gen_draw.h"

namespace tk::gen {
namespace {

constexpr Px grey{168, 168, 176, 255};

Image pointer() {
  // 10 empty rows and 8 empty columns put the tip where the game holds it.
  Image img(20, 24);
  const Image arrow = pixel_map(
      {
          "o",
          "oo",
          "owo",
          "owwo",
          "owwwo",
          "owwwwo",
          "owwwwwo",
          "owwwwwwo",
          "owwwwoooo",
          "owwowo",
          "owo.owo",
          "oo..owo",
          "o....oo",
      },
      {{'o', outline}, {'w', white}});
  stamp(img, arrow, 8, 10);
  return img;
}

Image hand_grab() {
  return pixel_map(
      {
          "..oo.oo.oo..",
          ".owwowwowwo.",
          "oowwowwowwoo",
          "owowwwwwwwwo",
          "owwwwwwwwwwo",
          "owwwwwwwwwgo",
          ".owwwwwwwwgo",
          ".owwwwwwwgo.",
          "..owwwwwggo.",
          "...owwwwgo..",
          "...oooooo...",
      },
      {{'o', outline}, {'w', white}, {'g', grey}});
}

}  // namespace

void write_cursor_sprites(const std::filesystem::path& folder) {
  save_sprite(folder, "cursor_pointer", pointer());
  save_sprite(folder, "cursor_hand_grab", hand_grab());
}

}  // namespace tk::gen
