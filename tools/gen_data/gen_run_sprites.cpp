// Sprites of the run choices: the three mode icons (each with a brighter
// "_hover" twin), the padlock and the "coming soon" sign of a locked card, the
// card frames ("ui_gcontainer_guild" for square cards, "frames_info" for the
// wide mode cards) and the five best-day medals.
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <utility>

#include "gen_draw.h"

namespace tk::gen {
namespace {

constexpr Px panel{58, 48, 66, 255};
constexpr Px panel_light{88, 74, 96, 255};
constexpr Px panel_dark{40, 34, 48, 255};
constexpr Px gold_trim{200, 164, 84, 255};
constexpr Px leaf{98, 168, 72, 255};
constexpr Px leaf_dark{60, 116, 50, 255};
constexpr Px sky{96, 150, 206, 255};
constexpr Px sun{240, 200, 80, 255};
constexpr Px die{236, 232, 220, 255};
constexpr Px pip{40, 32, 44, 255};
constexpr Px steel{150, 156, 168, 255};
constexpr Px steel_dark{96, 100, 112, 255};
constexpr Px sign_wood{170, 128, 78, 255};

// A copy with every visible pixel lifted: the icon under the pointer.
Image hover_of(const Image& img) {
  return recoloured(img, [](Px p) { return shade(p, 40); });
}

// A framed panel: dark rim, lighter inner rim, gold corners.
Image card_frame(int32_t w, int32_t h) {
  Image img(w, h);
  fill_rect(img, 0, 0, w, h, panel);
  outline_rect(img, 0, 0, w, h, outline);
  outline_rect(img, 1, 1, w - 2, h - 2, panel_light);
  outline_rect(img, 3, 3, w - 6, h - 6, panel_dark);
  for (int32_t cx : {1, w - 5}) {
    for (int32_t cy : {1, h - 5}) fill_rect(img, cx, cy, 4, 4, gold_trim);
  }
  return img;
}

// Campaign: a flag on a green hill under a blue sky, 32 x 32.
Image icon_campaign() {
  Image img(32, 32);
  fill_rect(img, 2, 2, 28, 28, sky);
  fill_rect(img, 2, 22, 28, 8, leaf);
  fill_rect(img, 2, 20, 28, 2, leaf_dark);
  fill_rect(img, 15, 6, 2, 15, pip);
  fill_rect(img, 17, 6, 9, 6, Px{200, 60, 52, 255});
  outline_rect(img, 1, 1, 30, 30, ink);
  return img;
}

// Daily: a calendar page with the sun on it, 32 x 32.
Image icon_daily() {
  Image img(32, 32);
  fill_rect(img, 3, 4, 26, 25, die);
  fill_rect(img, 3, 4, 26, 6, Px{200, 60, 52, 255});
  fill_rect(img, 8, 2, 2, 5, steel_dark);
  fill_rect(img, 22, 2, 2, 5, steel_dark);
  fill_rect(img, 12, 14, 8, 8, sun);
  for (int32_t k = 0; k < 3; ++k) {
    put(img, 10 - k, 18, sun);
    put(img, 21 + k, 18, sun);
    put(img, 16, 12 - k, sun);
    put(img, 16, 23 + k, sun);
  }
  outline_rect(img, 3, 4, 26, 25, ink);
  return img;
}

// Random: a die showing five, 32 x 32.
Image icon_random() {
  Image img(32, 32);
  fill_rect(img, 4, 4, 24, 24, die);
  outline_rect(img, 4, 4, 24, 24, ink);
  for (auto [x, y] : {std::pair{9, 9}, std::pair{19, 9}, std::pair{14, 14}, std::pair{9, 19}, std::pair{19, 19}}) {
    fill_rect(img, x, y, 4, 4, pip);
  }
  return img;
}

Image icon_locked() {
  return pixel_map(
      {
          "....oooooo....",
          "...osssssso...",
          "..oso....oso..",
          "..os......so..",
          "..os......so..",
          "..os......so..",
          "oooooooooooooo",
          "oggggggggggggo",
          "oggggggggggggo",
          "ogggggoogggggo",
          "ogggggoogggggo",
          "oggggggogggggo",
          "oggggggggggggo",
          "oggggggggggggo",
          "oooooooooooooo",
      },
      {{'o', ink}, {'s', steel}, {'g', gold_trim}});
}

// A wooden sign on a post reading "COMING" over "SOON", 35 x 21.
Image icon_coming_soon() {
  return pixel_map(
      {
          "ooooooooooooooooooooooooooooooooooo",
          "owwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwo",
          "owwwkkkwwkkwwkwwwkwkkkwkwwkwwkkkwwo",
          "owwkwwwwkwwkwkkwkkwwkwwkkwkwkwwwwwo",
          "owwkwwwwkwwkwkwkwkwwkwwkwkkwkwkkwwo",
          "owwkwwwwkwwkwkwwwkwwkwwkwwkwkwwkwwo",
          "owwwkkkwwkkwwkwwwkwkkkwkwwkwwkkkwwo",
          "owwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwo",
          "owwwwwwwwkkkwwkkwwwkkwwkwwkwwwwwwwo",
          "owwwwwwwkwwwwkwwkwkwwkwkkwkwwwwwwwo",
          "owwwwwwwwkkwwkwwkwkwwkwkwkkwwwwwwwo",
          "owwwwwwwwwwkwkwwkwkwwkwkwwkwwwwwwwo",
          "owwwwwwwkkkwwwkkwwwkkwwkwwkwwwwwwwo",
          "owwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwo",
          "ooooooooooooooooooooooooooooooooooo",
          "................ooo................",
          "................oTo................",
          "................oTo................",
          "................oTo................",
          "................oTo................",
          "...............ooooo...............",
      },
      {{'o', ink}, {'w', sign_wood}, {'k', panel_dark}, {'T', shade(sign_wood, -40)}});
}

// A round medal on a ribbon, 20 x 22; the day number is drawn over its disc.
Image medal(Px metal, Px shine) {
  Image img(20, 22);
  fill_rect(img, 5, 0, 4, 6, Px{200, 60, 52, 255});
  fill_rect(img, 11, 0, 4, 6, Px{60, 90, 190, 255});
  for (int32_t y = 0; y < 16; ++y) {
    for (int32_t x = 0; x < 20; ++x) {
      const int32_t dx = 2 * x - 19, dy = 2 * y - 15;
      const int32_t d2 = dx * dx + dy * dy;
      if (d2 > 17 * 17) continue;
      put(img, x, y + 6, d2 > 15 * 15 ? ink : (dx + dy < -12 ? shine : metal));
    }
  }
  return img;
}

}  // namespace

void write_run_sprites(const std::filesystem::path& folder) {
  const std::pair<std::string_view, Image> icons[] = {
      {"icon_campaign", icon_campaign()},
      {"icon_daily", icon_daily()},
      {"icon_hardcore", icon_random()},
  };
  for (const auto& [name, img] : icons) {
    save_sprite(folder, name, img);
    save_sprite(folder, std::string(name) + "_hover", hover_of(img));
  }
  save_sprite(folder, "icon_locked", icon_locked());
  save_sprite(folder, "icon_coming_soon", icon_coming_soon());
  save_sprite(folder, "ui_gcontainer_guild", card_frame(96, 96));
  save_sprite(folder, "frames_info", card_frame(432, 96));
  save_sprite(folder, "wood_medal", medal(Px{150, 104, 60, 255}, Px{190, 140, 90, 255}));
  save_sprite(folder, "bronze_medal", medal(Px{184, 112, 52, 255}, Px{226, 158, 96, 255}));
  save_sprite(folder, "silver_medal", medal(Px{176, 184, 196, 255}, Px{230, 236, 244, 255}));
  save_sprite(folder, "gold_medal", medal(Px{222, 178, 60, 255}, Px{250, 226, 130, 255}));
  save_sprite(folder, "diamond_medal", medal(Px{120, 210, 230, 255}, Px{220, 250, 255, 255}));
}

}  // namespace tk::gen
