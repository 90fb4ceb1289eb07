// Sprites of the title screens: the animated "start_screen_logo" (1 x 16
// frames), the maker's splash animation "brellwick_splash" (6 x 10 cells), the
// sound engine's mark "fmod_logo", and the main menu's icon buttons: "discord"
// and "qq" (chat), "globe" (language), "reddit" (forum) and "wiki" (a wide
// banner). All of it is plain art of our own: speech bubbles, a globe, a book.
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <numbers>
#include <string_view>
#include <vector>

#include "gen_draw.h"

namespace tk::gen {
namespace {

constexpr Px pumpkin{232, 128, 44, 255};
constexpr Px pumpkin_dark{178, 84, 30, 255};
constexpr Px pumpkin_light{250, 176, 92, 255};
constexpr Px stem{86, 130, 54, 255};
constexpr Px cream{244, 232, 204, 255};
constexpr Px night{30, 26, 44, 255};
constexpr Px bubble_blue{96, 112, 220, 255};
constexpr Px bubble_teal{58, 168, 168, 255};
constexpr Px sea{70, 120, 200, 255};
constexpr Px land{96, 172, 80, 255};
constexpr Px forum_orange{236, 96, 52, 255};
constexpr Px book_red{168, 52, 48, 255};
constexpr Px paper{236, 228, 208, 255};

// A 5 x 7 pixel letter ('#' set) for the few words the title art spells.
std::vector<std::string_view> letter(char c) {
  switch (c) {
    case 'T': return {"#####", "..#..", "..#..", "..#..", "..#..", "..#..", "..#.."};
    case 'U': return {"#...#", "#...#", "#...#", "#...#", "#...#", "#...#", ".###."};
    case 'M': return {"#...#", "##.##", "#.#.#", "#.#.#", "#...#", "#...#", "#...#"};
    case 'K': return {"#...#", "#..#.", "#.#..", "##...", "#.#..", "#..#.", "#...#"};
    case 'I': return {"#####", "..#..", "..#..", "..#..", "..#..", "..#..", "#####"};
    case 'N': return {"#...#", "##..#", "#.#.#", "#.#.#", "#..##", "#...#", "#...#"};
    case 'S': return {".####", "#....", "#....", ".###.", "....#", "....#", "####."};
    case 'W': return {"#...#", "#...#", "#...#", "#.#.#", "#.#.#", "##.##", "#...#"};
    case 'O': return {".###.", "#...#", "#...#", "#...#", "#...#", "#...#", ".###."};
    case 'D': return {"####.", "#...#", "#...#", "#...#", "#...#", "#...#", "####."};
    default: return {};
  }
}

// Draws a word of 5 x 7 letters, each pixel a `scale` square, one blank
// letter pixel between letters; `rise(i)` lifts letter i by that many pixels.
template <typename Rise>
void word(Image& img, std::string_view text, int32_t x, int32_t y, int32_t scale, Px c, Px shadow, Rise rise) {
  for (size_t i = 0; i < text.size(); ++i) {
    const int32_t lx = x + int32_t(i) * 6 * scale;
    const int32_t ly = y - rise(int32_t(i));
    const std::vector<std::string_view> rows = letter(text[i]);
    for (int32_t r = 0; r < int32_t(rows.size()); ++r) {
      for (int32_t k = 0; k < int32_t(rows[r].size()); ++k) {
        if (rows[r][k] != '#') continue;
        fill_rect(img, lx + k * scale + scale / 2, ly + r * scale + scale / 2, scale, scale, shadow);
        fill_rect(img, lx + k * scale, ly + r * scale, scale, scale, c);
      }
    }
  }
}

int32_t word_width(std::string_view text, int32_t scale) { return (int32_t(text.size()) * 6 - 1) * scale; }

// A round pumpkin with ribs and a stem, centred on (cx, cy).
void draw_pumpkin(Image& img, float cx, float cy, float r) {
  if (r <= 0.5f) return;
  disc(img, cx, cy, r + 1.0f, ink);
  disc(img, cx, cy, r, pumpkin);
  disc(img, cx - r * 0.35f, cy - r * 0.3f, r * 0.3f, pumpkin_light);
  for (float dx : {-r * 0.45f, r * 0.45f}) {
    for (int32_t y = int32_t(cy - r * 0.8f); y <= int32_t(cy + r * 0.8f); ++y) put(img, int32_t(cx + dx), y, pumpkin_dark);
  }
  const int32_t sw = std::max(2, int32_t(r / 4.0f));
  fill_rect(img, int32_t(cx) - sw / 2, int32_t(cy - r) - sw * 2, sw, sw * 2 + 1, stem);
}

// The title: "TUMKINS" in big letters that ripple one after another, a
// pumpkin for the dot between the rows of a wave. 16 frames of 208 x 96.
Image start_screen_logo() {
  constexpr int32_t w = 208, h = 96;
  return frames_down(w, h, 16, [](Image& cell, int32_t f) {
    const float phase = float(f) / 16.0f * 2.0f * std::numbers::pi_v<float>;
    const float bob = std::sin(phase) * 2.0f;
    draw_pumpkin(cell, w / 2.0f, 22.0f + bob, 12.0f);
    const std::string_view title = "TUMKINS";
    const int32_t scale = 4;
    const int32_t x = (w - word_width(title, scale)) / 2;
    word(cell, title, x, 46, scale, pumpkin_light, night, [&](int32_t i) {
      const float a = phase - float(i) * 0.8f;
      return int32_t(std::lround(std::max(0.0f, std::sin(a)) * 4.0f));
    });
  });
}

// The maker's splash: a seed falls, sprouts and grows into a pumpkin that
// winks, all on black. Cells run row by row; cell 37 is held longest.
Image brellwick_splash() {
  constexpr int32_t w = 96, h = 72;
  std::vector<Image> cells;
  for (int32_t n = 0; n < 60; ++n) {
    Image cell(w, h);
    const float cx = w / 2.0f;
    const float ground = 58.0f;
    fill_rect(cell, 16, int32_t(ground), w - 32, 2, shade(land, -40));
    if (n < 12) {
      // The seed falls.
      const float y = 8.0f + (ground - 10.0f) * float(n) / 11.0f;
      disc(cell, cx, y, 2.0f, cream);
    } else if (n < 24) {
      // The sprout climbs.
      const int32_t height = (n - 11) * 2;
      fill_rect(cell, int32_t(cx), int32_t(ground) - height, 2, height, stem);
      if (n > 17) {
        fill_rect(cell, int32_t(cx) - 4, int32_t(ground) - height + 2, 4, 2, land);
        fill_rect(cell, int32_t(cx) + 2, int32_t(ground) - height + 4, 4, 2, land);
      }
    } else {
      // The pumpkin swells, then settles and winks.
      const float r = std::min(18.0f, float(n - 23) * 1.5f);
      draw_pumpkin(cell, cx, ground - r - 1.0f, r);
      if (n >= 36) {
        const float r2 = 18.0f;
        const int32_t ey = int32_t(ground - r2 - 4.0f);
        fill_rect(cell, int32_t(cx) - 7, ey, 4, (n >= 40 && n < 44) ? 1 : 4, night);
        fill_rect(cell, int32_t(cx) + 3, ey, 4, 4, night);
        fill_rect(cell, int32_t(cx) - 6, ey + 9, 12, 2, night);
      }
    }
    cells.push_back(std::move(cell));
  }
  return sheet(cells, 6);
}

// The sound engine's corner mark: a loudspeaker sending out waves, 40 x 24.
Image fmod_logo() {
  Image img(40, 24);
  fill_rect(img, 4, 8, 6, 8, cream);
  for (int32_t k = 0; k < 6; ++k) fill_rect(img, 10 + k, 8 - k, 1, 8 + 2 * k, cream);
  for (int32_t wave = 0; wave < 3; ++wave) {
    const float r = 6.0f + float(wave) * 5.0f;
    for (int32_t a = -40; a <= 40; a += 4) {
      const float t = float(a) * std::numbers::pi_v<float> / 180.0f;
      put(img, int32_t(16.0f + std::cos(t) * r), int32_t(12.0f + std::sin(t) * r), shade(cream, -wave * 30));
    }
  }
  return img;
}

// A speech bubble on a round badge, 28 x 28.
Image chat_icon(Px badge, bool two_dots) {
  Image img(28, 28);
  disc(img, 13.5f, 13.5f, 14.0f, ink);
  disc(img, 13.5f, 13.5f, 13.0f, badge);
  fill_rect(img, 6, 8, 16, 10, white);
  fill_rect(img, 8, 18, 3, 3, white);
  if (two_dots) {
    fill_rect(img, 10, 12, 2, 2, badge);
    fill_rect(img, 16, 12, 2, 2, badge);
  } else {
    for (int32_t x : {9, 13, 17}) fill_rect(img, x, 12, 2, 2, badge);
  }
  return img;
}

// The language button: a globe with a band of land, 28 x 28.
Image globe_icon() {
  Image img(28, 28);
  disc(img, 13.5f, 13.5f, 13.0f, ink);
  disc(img, 13.5f, 13.5f, 12.0f, sea);
  fill_rect(img, 6, 7, 8, 5, land);
  fill_rect(img, 14, 15, 8, 6, land);
  fill_rect(img, 4, 16, 4, 3, land);
  for (int32_t x = 2; x < 26; ++x) put(img, x, 13, shade(sea, 40));
  for (int32_t y = 2; y < 26; ++y) put(img, 13, y, shade(sea, 40));
  return img;
}

// The forum button: two overlapping speech bubbles, 28 x 28.
Image forum_icon() {
  Image img(28, 28);
  disc(img, 13.5f, 13.5f, 14.0f, ink);
  disc(img, 13.5f, 13.5f, 13.0f, forum_orange);
  fill_rect(img, 5, 6, 12, 8, white);
  fill_rect(img, 7, 14, 2, 2, white);
  fill_rect(img, 11, 12, 12, 8, cream);
  fill_rect(img, 19, 20, 2, 2, cream);
  return img;
}

// The wiki button: a banner with an open book and the word "WIKI", 140 x 32.
Image wiki_banner() {
  Image img(140, 32);
  fill_rect(img, 0, 0, 140, 32, night);
  outline_rect(img, 0, 0, 140, 32, outline);
  outline_rect(img, 1, 1, 138, 30, shade(night, 40));
  fill_rect(img, 8, 7, 24, 18, book_red);
  fill_rect(img, 10, 8, 10, 15, paper);
  fill_rect(img, 21, 8, 10, 15, paper);
  for (int32_t y = 11; y < 21; y += 3) {
    fill_rect(img, 12, y, 6, 1, shade(paper, -80));
    fill_rect(img, 23, y, 6, 1, shade(paper, -80));
  }
  word(img, "WIKI", 44, 6, 3, cream, ink, [](int32_t) { return 0; });
  return img;
}

}  // namespace

void write_title_sprites(const std::filesystem::path& folder) {
  save_sprite(folder, "start_screen_logo", start_screen_logo());
  save_sprite(folder, "brellwick_splash", brellwick_splash());
  save_sprite(folder, "fmod_logo", fmod_logo());
  save_sprite(folder, "discord", chat_icon(bubble_blue, false));
  save_sprite(folder, "qq", chat_icon(bubble_teal, true));
  save_sprite(folder, "globe", globe_icon());
  save_sprite(folder, "reddit", forum_icon());
  save_sprite(folder, "wiki", wiki_banner());
}

}  // namespace tk::gen
