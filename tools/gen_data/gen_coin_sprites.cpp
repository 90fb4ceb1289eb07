// Coin and stat-icon sprites: the three flying coins (gold, life, banish bell),
// each a five-frame spin, and the small icons the tooltips and the tents' skull
// row put inside text ("|{damage}" …). Icons are 16 pixels high with three
// empty rows on top, like the glyphs, so they sit on the text's line.
#include <array>
#include <filesystem>
#include <string_view>
#include <vector>

#include "gen_draw.h"

namespace tk::gen {
namespace {

// A five-frame spin of a round picture: the picture squeezed horizontally to
// 100, 60, 20, 60 and 100 percent, the middle frame showing its edge.
Image spin(const Image& face, Px edge) {
  // An 8-pixel face gives widths 8, 4, 2, 4 and 8: 8 * 3 / 5 drops its fraction, and the middle
  // width is fixed at 2 rather than scaled. The tests for w <= 2 below know the edge frame by that
  // width, so a face needs at least 5 columns for its 60 percent frames to stay wider than 2.
  const int32_t widths[5] = {face.width, face.width * 3 / 5, 2, face.width * 3 / 5, face.width};
  return frames_down(face.width, face.height, 5, [&](Image& cell, int32_t f) {
    const int32_t w = widths[f];
    // Keeps the squeezed picture centred: a width of 4 in an 8-pixel cell starts at column 2 and
    // fills columns 2 to 5.
    int32_t x0 = (face.width - w) / 2;
    for (int32_t y = 0; y < face.height; ++y) {
      for (int32_t x = 0; x < w; ++x) {
        // Picks the nearest face column without blending, so at width 4 the columns 0, 2, 4 and 6
        // of an 8-pixel face are shown. The edge frame reads the middle column for both of its
        // pixels.
        int32_t sx = w <= 2 ? face.width / 2 : x * face.width / w;
        uint8_t a = face.bytes[size_t(y * face.width + sx) * 4 + 3];
        if (a == 0) continue;
        // In the edge frame the face serves as a mask: its alpha decides which rows are filled,
        // and the colour comes from edge. The heart is clear at row 0 of column 4, so its edge
        // runs from row 1 to row 6.
        Px p = w <= 2 ? edge : Px{face.bytes[size_t(y * face.width + sx) * 4], face.bytes[size_t(y * face.width + sx) * 4 + 1],
                                  face.bytes[size_t(y * face.width + sx) * 4 + 2], a};
        put(cell, x0 + x, y, p);
      }
    }
  });
}

Image gold_face() {
  return pixel_map({"..kkkk..", ".kyyyyk.", "kyywyyyk", "kyywyyyk", "kyywyyyk", "kyyyyyyk", ".kyyyyk.", "..kkkk.."},
                   {{'k', Px{150, 100, 20, 255}}, {'y', Px{250, 204, 60, 255}}, {'w', Px{255, 244, 170, 255}}});
}

// Seven rows high where the coin and the bell have eight, so a frame is 8x7 and the finished strip
// 8x35.
Image heart_face() {
  return pixel_map({".kk..kk.", "krrkkrrk", "krwrrrrk", "krrrrrrk", ".krrrrk.", "..krrk..", "...kk..."},
                   {{'k', Px{110, 20, 30, 255}}, {'r', Px{220, 50, 60, 255}}, {'w', Px{255, 170, 170, 255}}});
}

Image bell_face() {
  return pixel_map({"...kk...", "..kyyk..", ".kyyyyk.", ".kywyyk.", ".kywyyk.", "kyyyyyyk", "kkkkkkkk", "...kk..."},
                   {{'k', Px{90, 70, 110, 255}}, {'y', Px{200, 180, 230, 255}}, {'w', Px{245, 240, 255, 255}}});
}

constexpr Px red{214, 70, 60, 255};
constexpr Px steel{200, 206, 220, 255};
constexpr Px yellow{250, 210, 70, 255};
constexpr Px blue{110, 170, 240, 255};
constexpr Px green{140, 200, 90, 255};
constexpr Px bone{236, 230, 214, 255};

}  // namespace

// The edge colour given to spin repeats the 'k' outline of the matching face, so a change to one
// needs the same change to the other or the middle frame will stand out.
void write_coin_sprites(const std::filesystem::path& folder) {
  save_sprite(folder, "Coins", spin(gold_face(), Px{150, 100, 20, 255}));
  save_sprite(folder, "heart", spin(heart_face(), Px{110, 20, 30, 255}));
  save_sprite(folder, "banish_bell", spin(bell_face(), Px{90, 70, 110, 255}));

  // Six rows of seven characters become a 9x16 image, with the skull on rows 5 to 10.
  save_sprite(folder, "skull", text_icon({".bbbbb.", "bbbbbbb", "bkbbbkb", "bbbkbbb", ".bbbbb.", ".b.b.b."},
                                    {{'b', bone}, {'k', ink}}));
  save_sprite(folder, "damage", text_icon({"......s", ".....s.", "....s..", "k..s...", ".ks....", ".kk....", "k..k..."},
                                     {{'s', steel}, {'k', ink}}));
  save_sprite(folder, "cooldown", text_icon({".kkkkk.", "k..w..k", "k..w..k", "k..www.k", "k.....k", ".kkkkk."},
                                       {{'k', ink}, {'w', steel}}));
  save_sprite(folder, "stun", text_icon({"...y...", "..yyy..", "yyyyyyy", ".yyyyy.", ".yy.yy.", "y.....y"},
                                   {{'y', yellow}}));
  save_sprite(folder, "crit", text_icon({"r.....r", ".r...r.", "..rrr..", "..rrr..", ".r...r.", "r.....r"},
                                   {{'r', red}}));
  save_sprite(folder, "critdmg", text_icon({"r..r..r", ".r.r.r.", "..rrr..", "rrrrrrr", "..rrr..", ".r.r.r."},
                                      {{'r', red}}));
  save_sprite(folder, "xp", text_icon({"b.....b", ".b...b.", "..b.b..", "...b...", "..b.b..", ".b...b."},
                                 {{'b', blue}}));
  save_sprite(folder, "level", text_icon({"...y...", "..yyy..", ".yyyyy.", "...y...", "...y...", "...y..."},
                                    {{'y', yellow}}));
  save_sprite(folder, "hp", text_icon({".rr.rr.", "rrrrrrr", "rrrrrrr", ".rrrrr.", "..rrr..", "...r..."}, {{'r', red}}));
  // Palette letters hold for one call: here 's' is the dark rim and 'w' the steel, while in
  // "damage" 's' is steel.
  save_sprite(folder, "armor", text_icon({"sssssss", "swwwwws", "swwwwws", ".swwws.", "..sws..", "...s..."},
                                    {{'s', ink}, {'w', steel}}));
  save_sprite(folder, "speed", text_icon({"..ggg..", ".g...g.", "g..g..g", "g...g.g", ".g...g.", "..ggg.."},
                                    {{'g', green}}));
  save_sprite(folder, "goblins", text_icon({"..ggg..", ".gkgkg.", ".ggggg.", "..ggg..", ".ggggg.", "gg...gg"},
                                      {{'g', green}, {'k', ink}}));
}

}  // namespace tk::gen
