// Map sprites: the ground tiles and a picture of every entity kind (the base
// sprite names the tile table and the kind table name), at the sizes and sheet
// grids the game draws them with. Simple pixel art built from a few shapes;
// colours and small details vary by kind so each reads at a glance.
//
// Sheets: a tile cell is 16x16; an entity cell has the kind's drawn size, with
// the kind's own map cell at the drawing offset inside it (so objects stand on
// the bottom of their tile). Animated kinds get one slightly different frame
// per row; tumkins get four facing columns (right, up, left, down) by three
// animation rows.
#include <array>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "content/biome.h"
#include "content/tile.h"
#include "content/type_entity.h"
#include "content/enemy.h"
#include "gen_draw.h"

namespace tk::gen {
namespace {

// [Colours and small helpers]

// A small deterministic hash for textures and per-name colours.
uint32_t mix(uint32_t x) {
  // Both multipliers are odd and an xor with a right shift can be undone, so distinct inputs stay
  // distinct and no bits are lost. Zero maps to zero. The arithmetic is unsigned, so the
  // wrap-around is well defined and textures repeat exactly between runs.
  x ^= x >> 16;
  x *= 0x7FEB352Du;
  x ^= x >> 15;
  x *= 0x846CA68Bu;
  x ^= x >> 16;
  return x;
}
// FNV-1a over the bytes, then mix() to spread the last characters over the whole word, since
// callers cut colour channels from separate bytes. The cast to uint8_t keeps the result the same
// whether plain char is signed or not.
uint32_t hash_name(std::string_view s) {
  uint32_t h = 2166136261u;
  for (char c : s) h = (h ^ uint8_t(c)) * 16777619u;
  return mix(h);
}

// Filled ellipse: a pixel is inside when its distance, scaled by the radii, is at most 1, and
// belongs to the rim above 0.7. With rx 5 on the middle row, offset 4 gives 0.64 (fill) and offset
// 5 gives 1.0 (rim). An outline with zero alpha means no rim. A radius of 0 is treated as 1, which
// avoids dividing by zero. The parameter hides the shared outline colour of the same name.
void disc(Image& img, int cx, int cy, int rx, int ry, Px fill, Px outline) {
  for (int y = cy - ry - 1; y <= cy + ry + 1; ++y) {
    for (int x = cx - rx - 1; x <= cx + rx + 1; ++x) {
      float dx = float(x - cx) / float(rx > 0 ? rx : 1), dy = float(y - cy) / float(ry > 0 ? ry : 1);
      float d = dx * dx + dy * dy;
      if (d <= 1.0f) put(img, x, y, d > 0.7f && outline.a ? outline : fill);
    }
  }
}

// Steps along the longer axis and interpolates the other, both ends included; n is 0 when the ends
// coincide, and then one pixel is drawn. Division truncates towards the start, so a shallow line
// reaches its last row just at the end point: 10 across and 2 up gives five pixels, five pixels,
// then one.
void line(Image& img, int x0, int y0, int x1, int y1, Px c) {
  int n = std::max(std::abs(x1 - x0), std::abs(y1 - y0));
  for (int i = 0; i <= n; ++i) {
    int x = n ? x0 + (x1 - x0) * i / n : x0;
    int y = n ? y0 + (y1 - y0) * i / n : y0;
    put(img, x, y, c);
  }
}

// A speckled square of ground.
void ground(Image& img, int ox, int oy, Px base, uint32_t seed, int spread) {
  // The speckle depends on seed and position alone. As 15 * 31 is less than 977, the 256 pixels
  // hash different inputs. With spread 8 the shade runs from -8 to 8, and about one pixel in seven
  // drops by another 8, down to -16 at the darkest.
  for (int y = 0; y < 16; ++y) {
    for (int x = 0; x < 16; ++x) {
      uint32_t h = mix(seed ^ uint32_t(x * 31 + y * 977));
      int d = int(h % uint32_t(2 * spread + 1)) - spread;
      if (h % 7 == 0) d -= spread;
      put(img, ox + x, oy + y, shade(base, d));
    }
  }
}

// [Tiles]

Image plain_tile(Px base, uint32_t seed, int spread) {
  Image img(16, 16);
  ground(img, 0, 0, base, seed, spread);
  return img;
}

// Still kinds return one 16x16 picture, animated kinds a strip of 5 or 8 frames, and RoadTile a
// row of 16 cells. The small number given to the ground texture is its seed, so kinds differ in
// grain as well as colour. Swamp is the one kind that reads sewer_pipe.
Image tile_image(Tile::Kind k, bool sewer_pipe) {
  switch (k) {
    case Tile::Grass: return plain_tile(rgb(98, 160, 72), 1, 8);
    case Tile::GraveyardGrass: return plain_tile(rgb(88, 112, 80), 2, 8);
    case Tile::Sand: return plain_tile(rgb(222, 196, 132), 3, 6);
    case Tile::SwampGrass: return plain_tile(rgb(92, 124, 64), 4, 8);
    case Tile::Snow: return plain_tile(rgb(232, 238, 246), 5, 5);
    case Tile::Cave: return plain_tile(rgb(84, 76, 92), 6, 7);
    case Tile::Fertile: {
      Image img = plain_tile(rgb(112, 78, 50), 7, 6);
      // Furrows lie on rows 2, 6, 10 and 14 and stop one pixel short of both sides, so they don't
      // run together across neighbouring tiles.
      for (int y = 2; y < 16; y += 4) fill_rect(img, 1, y, 14, 1, rgb(86, 58, 36));
      return img;
    }
    case Tile::SwampFertile: {
      Image img = plain_tile(rgb(82, 70, 48), 8, 6);
      for (int y = 2; y < 16; y += 4) fill_rect(img, 1, y, 14, 1, rgb(60, 52, 36));
      return img;
    }
    case Tile::ToxicWaste:
      return frames_down(16, 16, 8, [](Image& img, int f) {
        // The seed is the same in all eight frames, so the ground holds still while the glowing
        // spots change.
        ground(img, 0, 0, rgb(88, 120, 40), 9, 6);
        for (int y = 2; y < 16; y += 4) fill_rect(img, 1, y, 14, 1, rgb(64, 92, 28));
        // A glow that pulses over the eight frames.
        int glow = int(40.0 * std::sin(f * 3.14159 / 4.0));
        // Over the eight frames glow goes 0, 28, 39, 28, 0, -28, -39, -28, the casts cutting off
        // fractions. Red therefore stays between 111 and 189, well inside a byte, and the last
        // frame leads back into the first.
        disc(img, 5, 6, 2, 2, rgb(150 + glow, 240, 60), Px{});
        disc(img, 11, 11, 1, 1, rgb(150 + glow, 240, 60), Px{});
      });
    case Tile::Swamp:
      return frames_down(16, 16, 8, [sewer_pipe](Image& img, int f) {
        Px water = sewer_pipe ? rgb(96, 104, 80) : rgb(64, 108, 96);
        ground(img, 0, 0, water, 10, 4);
        // Two pixels a frame for eight frames is exactly one tile width, so the ripples loop
        // without a jump. The second ripple runs half a tile ahead of the first.
        int x = (f * 2) % 16;
        fill_rect(img, x, 4, 4, 1, shade(water, 40));
        fill_rect(img, (x + 8) % 16, 11, 4, 1, shade(water, 40));
        if (sewer_pipe) fill_rect(img, 6, 7, 3, 2, rgb(120, 92, 60));
      });
    case Tile::Lava:
      return frames_down(16, 16, 8, [](Image& img, int f) {
        ground(img, 0, 0, rgb(200, 64, 24), 11, 10);
        // Same loop as the swamp's ripples, 2 * 8 = 16 pixels; the second streak is offset by 9 so
        // the two don't look evenly spaced.
        int x = (f * 2) % 16;
        fill_rect(img, x, 5, 3, 2, rgb(255, 200, 60));
        fill_rect(img, (x + 9) % 16, 12, 3, 1, rgb(255, 160, 40));
      });
    case Tile::Road: return Image();  // drawn by the road overlay, not as a tile
    case Tile::RoadTile: {
      // Sixteen cells, one per set of connected sides, in the overlays' mask
      // order (bit 1 right, 2 up, 4 left, 8 down).
      std::vector<Image> cells;
      // The cell's index is its connection mask, so the push order must stay 0 to 15. Mask 5
      // (right and left) gives a band across rows 4 to 11 from edge to edge.
      for (int m = 0; m < 16; ++m) {
        Image c(16, 16);
        // Colour, seed and spread are those of Tile::Grass, so the verges continue the plain grass
        // tile's texture; change both together.
        ground(c, 0, 0, rgb(98, 160, 72), 1, 8);
        Px dirt = rgb(176, 140, 96);
        fill_rect(c, 4, 4, 8, 8, dirt);
        if (m & 1) fill_rect(c, 12, 4, 4, 8, dirt);
        if (m & 2) fill_rect(c, 4, 0, 8, 4, dirt);
        if (m & 4) fill_rect(c, 0, 4, 4, 8, dirt);
        if (m & 8) fill_rect(c, 4, 12, 8, 4, dirt);
        cells.push_back(std::move(c));
      }
      return sheet(cells, 16);
    }
    case Tile::Ice: {
      Image img = plain_tile(rgb(170, 214, 240), 13, 4);
      line(img, 2, 12, 9, 5, rgb(235, 248, 255));
      line(img, 8, 14, 13, 9, rgb(235, 248, 255));
      return img;
    }
    case Tile::Obsidian:
      return frames_down(16, 16, 5, [](Image& img, int f) {
        // The seed moves with the frame here, so the speckles themselves change and the surface
        // glitters, unlike the fixed ground of swamp and lava.
        ground(img, 0, 0, rgb(44, 36, 56), 14 + f, 6);
        line(img, f * 3, 15, f * 3 + 4, 11, rgb(120, 60, 140));
      });
    case Tile::SteppeGrass: return plain_tile(rgb(170, 168, 88), 15, 8);
    case Tile::EnchantedGrass:
      return frames_down(16, 16, 5, [](Image& img, int f) {
        ground(img, 0, 0, rgb(76, 148, 120), 16 + f, 8);
        // The spark drifts from (3, 4) in the first frame to (11, 8) in the fifth.
        put(img, 3 + f * 2, 4 + f, rgb(230, 180, 255));
      });
    case Tile::SewerGrass:
      return frames_down(16, 16, 5, [](Image& img, int f) {
        ground(img, 0, 0, rgb(96, 112, 84), 17 + f, 8);
        fill_rect(img, f * 3, 9, 2, 2, rgb(76, 84, 60));
      });
    case Tile::NoTile: break;
  }
  // Road and NoTile end up with an empty image, so a caller has to skip the kinds it doesn't want
  // saved.
  return Image();
}

// [Entities]

// The kind's cell inside its picture: the tile's top-left corner.
struct Frame {
  // Shapes are placed relative to the map cell, not to the picture, so the same drawing code works
  // for pictures of different size and offset.
  int w, h;    // picture size
  int tx, ty;  // the map cell's top-left inside it
  // The cell's last row, inclusive: a rectangle h rows tall that stands on the ground starts at
  // bottom() - h + 1.
  int bottom() const { return ty + 15; }
  // The right-hand one of the cell's two middle columns, so shapes an odd number of pixels wide
  // sit half a pixel right of centre.
  int mid() const { return tx + 8; }
};

void rock(Image& img, const Frame& fr, Px c, bool snow) {
  disc(img, fr.mid(), fr.bottom() - 5, 7, 6, c, shade(c, -50));
  disc(img, fr.mid() - 2, fr.bottom() - 8, 2, 2, shade(c, 30), Px{});
  if (snow) fill_rect(img, fr.mid() - 5, fr.bottom() - 11, 10, 2, rgb(240, 244, 250));
}

// Only the crown and its highlight move with sway; the trunk stays rooted. The crown is drawn
// after the trunk and hides its top. It reaches 22 rows above the cell's bottom row, so the
// picture needs that much height.
void tree(Image& img, const Frame& fr, Px leaves, Px trunk, int sway) {
  fill_rect(img, fr.mid() - 1, fr.bottom() - 7, 3, 8, trunk);
  disc(img, fr.mid() + sway, fr.bottom() - 14, 8, 8, leaves, shade(leaves, -45));
  disc(img, fr.mid() - 3 + sway, fr.bottom() - 17, 2, 2, shade(leaves, 35), Px{});
}

void spruce(Image& img, const Frame& fr, Px leaves) {
  fill_rect(img, fr.mid() - 1, fr.bottom() - 3, 3, 4, rgb(100, 70, 44));
  for (int i = 0; i < 16; ++i) {
    // half grows by one every two rows, from 1 to 8, so the cone widens from 3 to 17 pixels over
    // its 16 rows. Rows 0, 5, 10 and 15 are painted as snow.
    int half = i / 2 + 1;
    fill_rect(img, fr.mid() - half, fr.bottom() - 20 + i, 2 * half + 1, 1, i % 5 == 0 ? rgb(236, 242, 250) : leaves);
  }
}

// A plant of a 16x32 crop sheet: stems rising from the bottom of the tile with
// coloured heads; the frame makes it sway.
void crop(Image& img, const Frame& fr, Px stem, Px head, int heads, int height, int f) {
  // A four-beat sway: centre, right, centre, left. It closes smoothly when the sheet has a
  // multiple of four frames.
  int sway = (f % 4 == 1) ? 1 : (f % 4 == 3) ? -1 : 0;
  for (int i = 0; i < heads; ++i) {
    // One head stands in the middle, which also keeps heads - 1 from being a zero divisor.
    // Otherwise the stems spread over ten pixels: two heads at columns 3 and 13 of the cell, three
    // at 3, 8 and 13.
    int x = heads == 1 ? fr.mid() : fr.tx + 3 + i * 10 / (heads - 1);
    // Odd-numbered stems are two rows shorter, so the heads don't line up.
    int top = fr.bottom() - height + (i % 2) * 2;
    // The foot stays at x and just the top leans with the sway. The head is drawn last to cover
    // the stem's end.
    line(img, x, fr.bottom(), x + sway, top, stem);
    put(img, x - 1, (top + fr.bottom()) / 2, stem);
    disc(img, x + sway, top, 2, 2, head, shade(head, -50));
  }
}

// The top third is roof, the rest wall. For h = 28 the wall begins 9 rows down and is 19 tall.
void building(Image& img, int x, int y, int w, int h, Px wall, Px roof) {
  fill_rect(img, x, y + h / 3, w, h - h / 3, wall);
  outline_rect(img, x, y + h / 3, w, h - h / 3, ink);
  // The roof starts on the wall's top row, one pixel wider on both sides, and loses two pixels a
  // row going up. It must come after the wall's outline to cover its upper edge. Keep w + 2 above
  // 2 * (h / 3), or the top rows have no width; the windmill, 10 by 15, ends at 2.
  for (int i = 0; i <= h / 3; ++i) fill_rect(img, x - 1 + i, y + h / 3 - i, w + 2 - 2 * i, 1, roof);
  fill_rect(img, x + w / 2 - 1, y + h - 4, 3, 4, shade(wall, -60));
}

// Here base is exclusive: the cloth fills rows base - height to base - 1. The half width is scaled
// by i / height and so stays just short of half: 10 over 15 rows ends at 9, a bottom row 19 pixels
// wide.
void tent_shape(Image& img, int cx, int base, int half, int height, Px cloth) {
  for (int i = 0; i < height; ++i) {
    int hw = half * i / height;
    fill_rect(img, cx - hw, base - height + i, 2 * hw + 1, 1, i % 3 == 0 ? shade(cloth, -25) : cloth);
  }
  fill_rect(img, cx - 1, base - 4, 3, 4, ink);
}

// One entity picture (one sheet cell) for a sprite name, frame f.
void draw_entity(Image& img, std::string_view name, const Frame& fr, int f) {
  // The name alone picks the shape, by exact and case-sensitive match, and a branch that matches
  // returns. A suffixed variant name would match nothing and get the plain marker, so variants
  // must be made from a picture drawn under the base name.
  const uint32_t h = hash_name(name);
  // Halving a byte gives 0 to 127, so red lies in 80 to 207 and green and blue in 60 to 187: the
  // marker is neither black nor washed out.
  const Px any = rgb(int(h & 0xFF) / 2 + 80, int((h >> 8) & 0xFF) / 2 + 60, int((h >> 16) & 0xFF) / 2 + 60);
  const int m = fr.mid(), b = fr.bottom();
  if (name == "rock") return rock(img, fr, rgb(140, 140, 148), false);
  if (name == "desert_rock") return rock(img, fr, rgb(200, 160, 110), false);
  if (name == "cave_rock") return rock(img, fr, rgb(108, 96, 120), false);
  if (name == "snow_rock") return rock(img, fr, rgb(150, 156, 168), true);
  if (name == "steppe_rock") return rock(img, fr, rgb(150, 130, 104), false);
  if (name == "graveyard_rock") {
    fill_rect(img, m - 4, b - 12, 9, 13, rgb(150, 150, 160));
    outline_rect(img, m - 4, b - 12, 9, 13, ink);
    fill_rect(img, m - 1, b - 10, 3, 1, ink);
    fill_rect(img, m, b - 11, 1, 4, ink);
    return;
  }
  if (name == "crystal") {
    // i / 3 widens the gem by two pixels every third row: 1, 3, 5, then 7.
    for (int i = 0; i < 12; ++i) fill_rect(img, m - i / 3, b - 14 + i, 2 * (i / 3) + 1, 1, rgb(120, 220, 240));
    // The glint slides down for the first seven frames and is absent after that. Its pure white
    // matters: the crystal tints in write_map_sprites recognise it by full red and green and leave
    // it alone.
    if (f < 7) put(img, m - 2 + f % 4, b - 12 + f, rgb(255, 255, 255));
    return;
  }
  if (name == "tree") return tree(img, fr, rgb(72, 140, 60), rgb(110, 76, 46), 0);
  if (name == "swamp_tree") {
    fill_rect(img, m - 1, b - 12, 3, 13, rgb(96, 80, 64));
    line(img, m, b - 8, m - 6, b - 14, rgb(96, 80, 64));
    line(img, m, b - 10, m + 5, b - 16, rgb(96, 80, 64));
    return;
  }
  if (name == "snow_tree") return spruce(img, fr, rgb(40, 100, 70));
  if (name == "desert_tree") {
    fill_rect(img, m, b - 14, 2, 15, rgb(150, 110, 60));
    for (int d : {-1, 1}) {
      line(img, m, b - 14, m + 7 * d, b - 10, rgb(70, 150, 60));
      line(img, m, b - 14, m + 5 * d, b - 18, rgb(70, 150, 60));
    }
    return;
  }
  if (name == "steppe_tree") return tree(img, fr, rgb(150, 160, 70), rgb(110, 80, 50), 0);
  if (name == "tree_magic") return tree(img, fr, rgb(170, 100, 220), rgb(90, 70, 110), 0);
  if (name == "cave_mushroom") {
    fill_rect(img, m - 1, b - 8, 3, 9, rgb(230, 220, 200));
    disc(img, m, b - 10, 7, 4, rgb(200, 60, 60), ink);
    put(img, m - 3, b - 11, rgb(255, 255, 255));
    put(img, m + 2, b - 12, rgb(255, 255, 255));
    return;
  }
  // The difference of the two tests is 1, -1 or 0, the same four-beat sway as in crop().
  if (name == "bohdi_tree") return tree(img, fr, rgb(60, 150, 80), rgb(120, 90, 60), (f % 4 == 1) - (f % 4 == 3));
  if (name == "bamboo" || name == "wild_bamboo") {
    Px stalk = name == "bamboo" ? rgb(120, 190, 80) : rgb(100, 160, 70);
    for (int i = -4; i <= 4; i += 4) {
      // The outer stalks start four rows lower and are four rows shorter, so all three end on the
      // bottom row.
      fill_rect(img, m + i, b - 18 + std::abs(i), 2, 19 - std::abs(i), stalk);
      for (int y = b - 14; y < b; y += 5) put(img, m + i, y, shade(stalk, -50));
    }
    return;
  }
  if (name == "wild_cactus" || name == "cactus") {
    Px green = name == "cactus" ? rgb(80, 170, 90) : rgb(90, 150, 80);
    fill_rect(img, m - 2, b - 16, 5, 17, green);
    fill_rect(img, m - 6, b - 10, 4, 3, green);
    fill_rect(img, m - 6, b - 14, 2, 4, green);
    fill_rect(img, m + 3, b - 8, 4, 3, green);
    fill_rect(img, m + 5, b - 12, 2, 4, green);
    return;
  }
  // Crops and flowers on 16x32 sheets.
  struct CropLook {
    std::string_view name;
    Px stem, head;
    int heads, height;
  };
  // Names must match the asset names letter for letter, including the capital in "Daisies". The
  // numbers are the count of heads and the stem height in rows; a new crop needs just a new row
  // here.
  static const CropLook crops[] = {
      {"sunflower", rgb(70, 140, 50), rgb(250, 210, 40), 1, 14},
      {"wheat", rgb(200, 170, 70), rgb(230, 200, 90), 3, 12},
      {"coffee", rgb(40, 110, 50), rgb(170, 40, 40), 3, 9},
      {"beans", rgb(60, 150, 60), rgb(120, 200, 90), 2, 12},
      {"rice", rgb(140, 200, 110), rgb(220, 230, 180), 3, 10},
      {"foxglove", rgb(70, 140, 60), rgb(190, 90, 200), 1, 15},
      {"pumpkin", rgb(70, 140, 50), rgb(240, 140, 40), 1, 6},
      {"cursed_pumpkins", rgb(60, 90, 40), rgb(250, 110, 20), 1, 6},
      {"lotus", rgb(50, 130, 90), rgb(240, 150, 190), 1, 6},
      {"jalapenos", rgb(60, 140, 50), rgb(40, 170, 50), 2, 10},
      {"garlic", rgb(120, 170, 90), rgb(240, 236, 220), 2, 8},
      {"cotton", rgb(110, 100, 70), rgb(250, 250, 250), 3, 10},
      {"Daisies", rgb(80, 160, 60), rgb(250, 250, 240), 3, 7},
      {"corn", rgb(90, 160, 60), rgb(250, 220, 70), 1, 17},
      {"tulsi", rgb(60, 130, 60), rgb(150, 90, 170), 2, 9},
      {"rose", rgb(50, 120, 50), rgb(220, 30, 50), 2, 11},
      {"hops", rgb(60, 140, 60), rgb(170, 220, 100), 2, 14},
      {"hops2", rgb(70, 60, 140), rgb(170, 120, 240), 2, 14},
      {"yams", rgb(80, 150, 60), rgb(150, 80, 110), 2, 6},
  };
  for (const CropLook& c : crops) {
    if (c.name == name) {
      crop(img, fr, c.stem, c.head, c.heads, c.height, f);
      if (name == "pumpkin" || name == "cursed_pumpkins") {
        // The fruit goes over the finished plant and hides most of its short stem; the carved face
        // has to follow the fruit.
        disc(img, m, b - 3, 6, 4, c.head, shade(c.head, -70));
        if (name == "cursed_pumpkins") {
          put(img, m - 2, b - 4, ink);
          put(img, m + 2, b - 4, ink);
          fill_rect(img, m - 2, b - 2, 5, 1, ink);
        }
      }
      return;
    }
  }
  if (name == "lantana" || name == "huckleberries") {
    Px bush = name == "lantana" ? rgb(70, 140, 60) : rgb(60, 120, 60);
    Px dot = name == "lantana" ? rgb(250, 130, 60) : rgb(70, 80, 200);
    disc(img, m, b - 5, 8, 6, bush, shade(bush, -45));
    // (i * 3) % 6 alternates between 0 and 3, so the five dots zigzag over two rows; every other
    // frame shifts them right by one.
    for (int i = 0; i < 5; ++i) put(img, m - 5 + i * 2 + (f % 2), b - 8 + (i * 3) % 6, dot);
    return;
  }
  if (name == "garden_shed") {
    // Larger than its tile: 8 pixels beyond it on both sides and 12 rows above, with the last row
    // still on the tile's bottom row.
    building(img, fr.tx - 8, fr.ty - 12, 32, 28, rgb(170, 120, 80), rgb(120, 60, 50));
    if (f == 1) fill_rect(img, fr.tx - 6, fr.ty - 2, 28, 2, rgb(255, 80, 80));  // hit flash
    return;
  }
  if (name == "house") return building(img, fr.tx + 1, fr.ty + 1, 14, 14, rgb(220, 200, 160), rgb(180, 70, 50));
  if (name == "tumkin_tent") return tent_shape(img, m, b, 7, 12, rgb(200, 180, 120));
  if (name == "caravan") {
    fill_rect(img, m - 9, b - 12, 18, 9, rgb(80, 140, 190));
    outline_rect(img, m - 9, b - 12, 18, 9, ink);
    disc(img, m - 5, b - 2, 2, 2, ink, Px{});
    disc(img, m + 5, b - 2, 2, 2, ink, Px{});
    return;
  }
  if (name == "tavern") {
    building(img, fr.tx - 6, fr.ty - 20, 28, 36, rgb(190, 150, 100), rgb(110, 60, 40));
    if (f % 2 == 0) fill_rect(img, fr.tx - 2, fr.ty - 2, 4, 3, rgb(255, 220, 120));  // a flickering window
    return;
  }
  if (name == "sawmill") {
    building(img, m - 8, b - 14, 16, 15, rgb(160, 120, 80), rgb(110, 80, 50));
    disc(img, m + 8, b - 6, 4, 4, rgb(200, 200, 210), ink);
    put(img, m + 8 + (f % 2 ? 2 : -2), b - 6, ink);
    return;
  }
  if (name == "windmill") {
    building(img, m - 5, b - 14, 10, 15, rgb(230, 220, 200), rgb(140, 90, 60));
    // A frame turns the sails by 30 degrees. With four sails 90 degrees apart the picture repeats
    // after three frames, so the loop closes for a multiple of three.
    double a = f * 3.14159 / 6.0;
    for (int k = 0; k < 4; ++k) {
      double t = a + k * 3.14159 / 2.0;
      line(img, m, b - 12, m + int(9 * std::cos(t)), b - 12 + int(9 * std::sin(t)), rgb(240, 240, 240));
    }
    return;
  }
  if (name == "church") {
    building(img, m - 8, b - 14, 16, 15, rgb(230, 230, 220), rgb(90, 90, 120));
    fill_rect(img, m - 1, b - 22, 3, 9, rgb(230, 230, 220));
    fill_rect(img, m, b - 25, 1, 4, rgb(240, 200, 80));
    fill_rect(img, m - 1, b - 24, 3, 1, rgb(240, 200, 80));
    return;
  }
  if (name == "tree_house") {
    tree(img, fr, rgb(72, 140, 60), rgb(110, 76, 46), 0);
    // Drawn after the tree so that the hut sits in front of the crown.
    building(img, m - 4, b - 17, 9, 8, rgb(170, 120, 80), rgb(150, 60, 40));
    return;
  }
  if (name == "tumkin_statue") {
    fill_rect(img, m - 5, b - 3, 11, 4, rgb(150, 150, 150));
    disc(img, m, b - 9, 4, 5, rgb(190, 190, 190), ink);
    return;
  }
  if (name == "fountain") {
    disc(img, m, b - 3, 8, 3, rgb(160, 160, 170), ink);
    disc(img, m, b - 4, 6, 2, rgb(90, 160, 230), Px{});
    // The jet gains one row per frame, so the picture needs a free row above the basin for each
    // extra frame.
    line(img, m, b - 4, m, b - 10 - f, rgb(170, 220, 255));
    return;
  }
  if (name == "totem_pole") {
    for (int i = 0; i < 4; ++i) {
      Px c = i % 2 ? rgb(180, 80, 60) : rgb(80, 140, 170);
      fill_rect(img, m - 3, b - 4 - i * 5, 7, 5, c);
      put(img, m - 1, b - 2 - i * 5, ink);
      put(img, m + 1, b - 2 - i * 5, ink);
    }
    return;
  }
  if (name == "beehive") {
    // Four overlapping rings three rows apart, from the bottom up; the comparison takes one pixel
    // off the top ring's radius to round the hive.
    for (int i = 0; i < 4; ++i) disc(img, m, b - 3 - i * 3, 5 - (i == 3), 2, rgb(230, 180, 60), shade(rgb(230, 180, 60), -60));
    put(img, m, b - 4, ink);
    return;
  }
  if (name == "barrel") {
    fill_rect(img, m - 4, b - 11, 9, 12, rgb(150, 100, 60));
    outline_rect(img, m - 4, b - 11, 9, 12, ink);
    fill_rect(img, m - 4, b - 8, 9, 1, rgb(90, 90, 90));
    fill_rect(img, m - 4, b - 3, 9, 1, rgb(90, 90, 90));
    return;
  }
  if (name == "campfire") {
    line(img, m - 5, b, m + 5, b - 2, rgb(110, 70, 40));
    line(img, m - 5, b - 2, m + 5, b, rgb(110, 70, 40));
    int flick = f % 3;
    // Centre and vertical radius change by the same amount, so the flame's foot stays at b - 1
    // while its tip jumps between b - 9, b - 11 and b - 13.
    disc(img, m, b - 5 - flick, 3, 4 + flick, rgb(250, 140, 30), Px{});
    disc(img, m, b - 4, 1, 2, rgb(255, 230, 90), Px{});
    return;
  }
  if (name == "goat" || name == "yak" || name == "unicorn") {
    Px body = name == "goat" ? rgb(230, 226, 214) : name == "yak" ? rgb(110, 80, 60) : rgb(250, 250, 255);
    // The legs hold for two frames, then shift one pixel for two, a slower beat than the frame
    // rate.
    int step = f % 4 < 2 ? 0 : 1;
    disc(img, m, b - 6, 7, 4, body, shade(body, -60));
    disc(img, m + 7, b - 10, 3, 3, body, shade(body, -60));
    for (int x : {m - 4, m + 3}) fill_rect(img, x + step, b - 3, 2, 4, shade(body, -70));
    if (name == "unicorn") line(img, m + 8, b - 13, m + 11, b - 18, rgb(250, 210, 90));
    else put(img, m + 8, b - 14, shade(body, -90));
    return;
  }
  if (name == "hedge_tiles") return;  // drawn as a sheet below
  if (name == "nuclear_bomb") {
    disc(img, m, b - 6, 6, 7, rgb(90, 110, 80), ink);
    fill_rect(img, m - 3, b - 7, 7, 2, rgb(240, 210, 40));
    if (f % 2 == 0) put(img, m, b - 13, rgb(255, 60, 40));
    return;
  }
  // Small 16x16 items.
  if (name == "sprinkler") {
    fill_rect(img, m - 1, b - 6, 3, 6, rgb(150, 150, 160));
    // Half the distance from the middle is added to the row, which bends the five drops into a
    // shallow arc.
    for (int i = -4; i <= 4; i += 2) put(img, m + i, b - 10 + std::abs(i) / 2, rgb(120, 190, 250));
    return;
  }
  if (name == "landmine") {
    disc(img, m, b - 4, 5, 2, rgb(90, 90, 80), ink);
    if (f % 4 == 0) put(img, m, b - 6, rgb(255, 60, 40));
    return;
  }
  if (name == "manure") return disc(img, m, b - 4, 5, 3, rgb(110, 80, 40), shade(rgb(110, 80, 40), -40));
  if (name == "dynamite") {
    for (int i = -3; i <= 3; i += 3) fill_rect(img, m + i - 1, b - 9, 3, 9, rgb(200, 50, 40));
    line(img, m, b - 9, m + 3, b - 13, rgb(220, 220, 200));
    return;
  }
  if (name == "garden_hose") {
    disc(img, m, b - 6, 6, 5, rgb(60, 170, 80), ink);
    disc(img, m, b - 6, 2, 2, rgb(30, 90, 40), Px{});
    return;
  }
  if (name == "mystery_seeds") {
    fill_rect(img, m - 4, b - 11, 9, 11, rgb(210, 190, 140));
    outline_rect(img, m - 4, b - 11, 9, 11, ink);
    fill_rect(img, m - 1, b - 8, 2, 1, ink);
    put(img, m, b - 5, ink);
    put(img, m, b - 3, ink);
    return;
  }
  if (name == "growth_hormones" || name == "toxic_waste") {
    Px liquid = name == "toxic_waste" ? rgb(140, 230, 50) : rgb(90, 200, 230);
    fill_rect(img, m - 3, b - 10, 7, 11, rgb(220, 230, 235));
    fill_rect(img, m - 3, b - 6, 7, 7, liquid);
    // The outline comes last, since the liquid is filled across the full width of the bottle and
    // would cover it.
    outline_rect(img, m - 3, b - 10, 7, 11, ink);
    return;
  }
  if (name == "dirt_wand" || name == "ice_wand") {
    Px tip = name == "dirt_wand" ? rgb(140, 100, 60) : rgb(170, 230, 255);
    line(img, m - 5, b, m + 4, b - 9, rgb(120, 80, 50));
    disc(img, m + 5, b - 10, 2, 2, tip, ink);
    return;
  }
  // Anything else (not expected): a plain marker in the kind's own colour.
  disc(img, m, b - 6, 6, 6, any, ink);
}

// Hedges and ruins: 16 connection cells in the overlays' mask order (bit 1
// right, 2 up, 4 left, 8 down; chunk::overlay_offsets).
Image connected_sheet(Px fill, Px edge) {
  std::vector<Image> cells;
  // The mask is also the cell's place in the sheet, so the order must not change. Mask 0 is a lone
  // 10-pixel block; mask 5 is a wall through the cell from left to right.
  for (int mask = 0; mask < 16; ++mask) {
    Image c(16, 16);
    fill_rect(c, 3, 3, 10, 10, fill);
    if (mask & 1) fill_rect(c, 13, 3, 3, 10, fill);
    if (mask & 2) fill_rect(c, 3, 0, 10, 3, fill);
    if (mask & 4) fill_rect(c, 0, 3, 3, 10, fill);
    if (mask & 8) fill_rect(c, 3, 13, 10, 3, fill);
    // Edge only where the shape meets empty ground, so connected cells join
    // without a seam (the cell's own border is where a neighbour continues).
    Image edged = c;
    for (int y = 0; y < 16; ++y) {
      for (int x = 0; x < 16; ++x) {
        if (c.get_pixel(x, y).a == 0) continue;
        for (auto [dx, dy] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}}) {
          int nx = x + dx, ny = y + dy;
          // Neighbours outside the cell don't count as empty. With mask 1, pixel (15, 6) stays
          // plain because its right side is the border, while (15, 3) becomes edge because (15, 2)
          // above it is clear.
          if (nx >= 0 && ny >= 0 && nx < 16 && ny < 16 && c.get_pixel(nx, ny).a == 0) put(edged, x, y, edge);
        }
      }
    }
    cells.push_back(std::move(edged));
  }
  return sheet(cells, 16);
}

// A tumkin sheet: columns right, up, left, down; rows are the animation
// frames. A round body in the kind's colour, eyes towards the facing, a weapon
// held out (further while attacking), and a silver or gold badge from level 2.
Image tumkin_sheet(TumkinKind k, bool attack, int level) {
  static const Px bodies[] = {rgb(230, 170, 90), rgb(200, 140, 80), rgb(120, 180, 90), rgb(200, 110, 80),
                              rgb(150, 130, 200), rgb(170, 150, 110), rgb(110, 120, 210)};
  // The table has seven colours indexed by the kind's code, so codes must stay within 0 to 6 and a
  // new kind needs its colour added in code order.
  const Px body = bodies[tumkin::code(k)];
  std::vector<Image> cells;
  const IVec2 facing[4] = {{1, 0}, {0, -1}, {-1, 0}, {0, 1}};
  for (int row = 0; row < 3; ++row) {
    for (int col = 0; col < 4; ++col) {
      Image c(48, 48);
      // The middle animation row lifts the figure by one pixel. Body, eyes, weapon and badge are
      // all placed from base, so they bob together. Column 24 and row 31 put its feet on the
      // middle 16-pixel square of the 48-pixel cell.
      const int m = 24, base = 31 - (row == 1);
      disc(c, m, base - 6, 6, 6, body, shade(body, -60));
      IVec2 d = facing[col];
      // Facing up shows the back, so the eyes are left out. For the sideways facings they move two
      // pixels that way.
      if (d.y >= 0) {
        put(c, m - 2 + 2 * d.x, base - 7, ink);
        put(c, m + 2 + 2 * d.x, base - 7, ink);
      }
      // Idle reaches are 8, 10 and 12 pixels, attacking ones 11, 13 and 15, so even the longest
      // weapon ends inside the cell.
      int reach = (attack ? 11 : 8) + 2 * row;
      // The start lies at the body's side. Facing up or down, the tip is moved five pixels right
      // so the weapon slants instead of lying along the body's centre line.
      line(c, m + 5 * d.x, base - 5 + 3 * d.y, m + reach * d.x + (d.x == 0 ? 5 : 0), base - 5 + reach * d.y,
           attack ? rgb(255, 240, 200) : rgb(200, 200, 210));
      if (level >= 2) {
        Px badge = level == 2 ? rgb(200, 210, 220) : rgb(250, 210, 60);
        fill_rect(c, m - 1, base - 15, 3, 2, badge);
        // The extra pixel gives the gold badge a point, so level 3 differs from level 2 in shape
        // as well as colour.
        if (level == 3) put(c, m, base - 16, badge);
      }
      cells.push_back(std::move(c));
    }
  }
  // Cells were pushed row by row with four facings in each, which is the order a four-column sheet
  // needs.
  return sheet(cells, 4);
}

// An enemy tent in the colour of its goblins, with a crown for kings.
Image enemy_tent(std::string_view name) {
  const uint32_t h = hash_name(name);
  // Seven bits per channel plus an offset keep red in 90 to 217, green in 60 to 187 and blue in 50
  // to 177. The colour comes purely from the name, so redrawing a tent under the same name gives
  // the same cloth.
  Px cloth = rgb(int(h & 0x7F) + 90, int((h >> 8) & 0x7F) + 60, int((h >> 16) & 0x7F) + 50);
  Image img(32, 32);
  tent_shape(img, 16, 31, 10, 15, cloth);
  fill_rect(img, 16, 12, 1, 5, ink);
  fill_rect(img, 17, 12, 4, 2, shade(cloth, -60));  // a flag
  // The crown depends on the name containing "king", not on the enemy kind. Its band lies on rows
  // 10 and 11, above the flagpole, with points at columns 12, 16 and 20.
  if (name.find("king") != std::string_view::npos) {
    fill_rect(img, 12, 10, 9, 2, rgb(240, 200, 60));
    for (int x = 12; x <= 20; x += 4) put(img, x, 9, rgb(240, 200, 60));
  }
  return img;
}

// [Variants] The suffixed names the entity drawing asks for, made from the
// base pictures so each variant keeps its kind's look.

Image mirrored(const Image& src) {
  // Flips the whole image, not cell by cell: right for the one-column strips it is given, but a
  // sheet with several columns would also have their order reversed.
  Image out(src.width, src.height);
  for (int y = 0; y < src.height; ++y) {
    for (int x = 0; x < src.width; ++x) out.set_pixel(src.width - 1 - x, y, src.get_pixel(x, y));
  }
  return out;
}

// A hovered tent: brighter, with a light rim around its shape.
Image highlighted(const Image& src) {
  Image out = recoloured(src, [](Px p) { return shade(p, 50); });
  for (int y = 0; y < src.height; ++y) {
    for (int x = 0; x < src.width; ++x) {
      // The tests read src while the rim goes into out. Reading out instead would count fresh rim
      // pixels as part of the shape and let the rim spread. Diagonal neighbours don't count, so
      // the rim is one pixel thin.
      if (src.get_pixel(x, y).a != 0) continue;
      bool edge = false;
      for (auto [dx, dy] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}}) {
        int nx = x + dx, ny = y + dy;
        if (nx >= 0 && ny >= 0 && nx < src.width && ny < src.height && src.get_pixel(nx, ny).a != 0) edge = true;
      }
      if (edge) put(out, x, y, rgb(255, 250, 220));
    }
  }
  return out;
}

}  // namespace

// The picture of a kind under one of its base names, one cell per sheet row.
Image kind_sheet(const EntityType& ty, std::string_view name) {
  // The type supplies the geometry and the frame count, the name supplies the picture. They are
  // separate because one kind can have several base names. Only the grid's rows are used, so the
  // result is a single column.
  const EntityType::Icon icon = ty.icon();
  const Frame fr{icon.size.x, icon.size.y, icon.offset.x, icon.offset.y};
  return frames_down(icon.size.x, icon.size.y, icon.grid.y,
                     [&](Image& cell, int32_t f) { draw_entity(cell, name, fr, f); });
}

void write_map_sprites(const std::filesystem::path& folder) {
  // Ground tiles.
  for (uint32_t code = 0; code < Tile::kind_count; ++code) {
    // The dereference relies on codes 0 to kind_count - 1 all being valid, as do the similar loops
    // below.
    Tile::Kind k = *Tile::kind_from_code(code);
    if (k == Tile::Road) continue;  // the road overlay draws roads
    save_sprite(folder, Tile::sprite_name(k, false), tile_image(k, false));
  }
  // The swamp is drawn a second time because its sewer version is saved under a name of its own.
  save_sprite(folder, Tile::sprite_name(Tile::Swamp, true), tile_image(Tile::Swamp, true));

  // Every base sprite of the entity kinds, with the relic and biome variants.
  std::set<std::string> done;
  auto write_kind = [&](const EntityType& ty, std::string name) {
    // The first picture under a name wins and later requests are dropped. This lets the loops
    // below ask freely for names that may coincide. The special kinds must be handled before the
    // last line, which draws by name.
    if (!done.insert(name).second) return;
    if (ty.kind == EntityType::Tumkin) return save_sprite(folder, name, tumkin_sheet(ty.tumkin_kind, false, 1));
    if (ty.kind == EntityType::Spawner) return save_sprite(folder, name, enemy_tent(name));
    if (ty.kind == EntityType::Hedge) return save_sprite(folder, name, connected_sheet(rgb(60, 130, 60), rgb(30, 80, 40)));
    if (ty.kind == EntityType::Ruins) {
      Px stone = name == "hell_ruins" ? rgb(110, 60, 60) : name == "ruins_graveyard" ? rgb(120, 120, 130)
                                                                                     : rgb(170, 160, 140);
      return save_sprite(folder, name, connected_sheet(stone, shade(stone, -60)));
    }
    save_sprite(folder, name, kind_sheet(ty, name));
  };
  const std::vector<Relic> variant_relics = {Relic::JackOLantern, Relic::GalaxyHops};
  for (uint32_t code = 0; code < EntityType::kind_count; ++code) {
    EntityType ty(*EntityType::kind_from_code(code));
    // Tumkins, spawners and ruins carry further data that their sprite name depends on, so these
    // are expanded over their inner kinds or biomes; the rest need just the kind itself.
    switch (ty.kind) {
      case EntityType::Tumkin:
        for (uint32_t t = 0; t < tumkin::kind_count; ++t) {
          EntityType k = EntityType::tumkin(*tumkin::kind_from_code(t));
          write_kind(k, k.asset_name({}));
        }
        break;
      case EntityType::Spawner:
        for (uint32_t e = 0; e < EnemyType::kind_count; ++e) {
          EnemyType::Kind ek = *EnemyType::kind_from_code(e);
          if (ek == EnemyType::King) {
            for (uint32_t b = 0; b < biome::count; ++b) {
              EntityType k = EntityType::spawner(EnemyType::king(*biome::from_code(b)));
              write_kind(k, k.asset_name({}));
            }
          } else if (ek == EnemyType::Slime || ek == EnemyType::LavaSlime) {
            // The wave tables send slimes of generations 1 to 5.
            for (uint32_t g = 1; g <= 5; ++g) {
              EntityType k = EntityType::spawner(ek == EnemyType::Slime ? EnemyType::slime(g) : EnemyType::lava_slime(g));
              write_kind(k, k.asset_name({}));
            }
          } else {
            EntityType k = EntityType::spawner(EnemyType(ek));
            write_kind(k, k.asset_name({}));
          }
        }
        break;
      case EntityType::Ruins:
        for (uint32_t b = 0; b < biome::count; ++b) {
          EntityType k = EntityType::ruins(*biome::from_code(b));
          write_kind(k, k.asset_name({}));
        }
        break;
      default:
        write_kind(ty, ty.asset_name({}));
        // Both relics are passed in a single call. Where they leave the name unchanged, write_kind
        // has already seen it and does nothing.
        write_kind(ty, ty.asset_name(variant_relics));
        break;
    }
  }

  // Variants the entity drawing asks for by suffix.
  auto write_variant = [&](std::string name, const Image& img) {
    // Shares the done set with write_kind, so a variant can't overwrite a base sprite. The image
    // is an argument and is therefore drawn even when the name turns out to be taken.
    if (done.insert(name).second) save_sprite(folder, name, img);
  };
  // A second look for natural kinds with an odd seed: the picture mirrored.
  for (EntityType::Kind k : {EntityType::Rock, EntityType::DesertRock, EntityType::CaveRock, EntityType::Tree,
                             EntityType::DeadTree, EntityType::Spruce, EntityType::Palm, EntityType::Mushroom,
                             EntityType::Tombstone, EntityType::SteppeRock, EntityType::SteppeTree}) {
    EntityType ty(k);
    std::string base = ty.asset_name({});
    // The sheet is drawn under the plain base name and gets the "2" just when saved, as
    // draw_entity doesn't know the suffixed name. It is darkened by 12 and then flipped.
    write_variant(base + "2", mirrored(recoloured(kind_sheet(ty, base), [](Px p) { return shade(p, -12); })));
  }
  // Tumkins attacking and at levels 2 and 3.
  for (uint32_t t = 0; t < tumkin::kind_count; ++t) {
    TumkinKind k = *tumkin::kind_from_code(t);
    std::string base(tumkin::asset_name(k));
    for (bool attack : {false, true}) {
      for (int level = 1; level <= 3; ++level) {
        // The suffix order is fixed: attack first, then level, as in "_attack_level2". Level 1
        // adds nothing, so idle level 1 is the bare name.
        std::string name = base + (attack ? "_attack" : "") + (level > 1 ? "_level" + std::to_string(level) : "");
        write_variant(name, tumkin_sheet(k, attack, level));
      }
    }
  }
  // Hovered tents.
  std::vector<std::string> tents;
  for (const std::string& name : done) {
    // The names are gathered first because write_variant inserts into done. Within this loop a new
    // "..._highlight" would sort after its tent, be visited too, contain "tent" and gain another
    // suffix without end. The tumkin tent is left out because enemy_tent doesn't draw it.
    if (name.find("tent") != std::string::npos && name != "tumkin_tent") tents.push_back(name);
  }
  // enemy_tent gets the unsuffixed name, since the cloth colour is hashed from it; the longer name
  // would give the hovered tent another colour.
  for (const std::string& name : tents) write_variant(name + "_highlight", highlighted(enemy_tent(name)));
  // Cacti grown by experience.
  {
    Image grown = kind_sheet(EntityType::Cactus, "cactus");
    put(grown, 8, 15, rgb(250, 120, 170));
    write_variant("cactus2", grown);
    // Continues on the same image, so the third stage keeps the flower of the second and adds two.
    // The second must be saved before this point.
    put(grown, 6, 19, rgb(250, 120, 170));
    put(grown, 10, 21, rgb(250, 230, 90));
    write_variant("cactus3", grown);
  }
  // Magic trees in six colours and crystals in three, picked by seed.
  const Image magic = kind_sheet(EntityType::MagicTree, "tree_magic");
  const Px magic_tints[6] = {rgb(170, 100, 220), rgb(90, 170, 230), rgb(230, 120, 170),
                             rgb(240, 190, 80), rgb(110, 210, 150), rgb(230, 230, 250)};
  for (int i = 0; i < 6; ++i) {
    Px t = magic_tints[i];
    // Pixels whose strongest channel is green are kept. The rest are multiplied by the tint and
    // lifted by 20: leaf (170, 100, 220) under tint (90, 170, 230) becomes (80, 86, 218), so light
    // and dark parts stay distinct.
    write_variant("tree_magic" + std::to_string(i + 1), recoloured(magic, [t](Px p) {
                    return p.g > p.r && p.g > p.b ? p : rgb(p.r * t.r / 255 + 20, p.g * t.g / 255 + 20, p.b * t.b / 255 + 20);
                  }));
  }
  const Image crystal = kind_sheet(EntityType::Crystal, "crystal");
  const Px crystal_tints[3] = {rgb(120, 220, 240), rgb(230, 120, 230), rgb(140, 240, 140)};
  for (int i = 0; i < 3; ++i) {
    Px t = crystal_tints[i];
    // The white glint is kept and the rest becomes one flat tint. Carrying over the pixel's own
    // alpha keeps empty pixels empty.
    write_variant("crystal" + std::to_string(i + 1), recoloured(crystal, [t](Px p) {
                    return p.r == 255 && p.g == 255 ? p : Px{t.r, t.g, t.b, p.a};
                  }));
  }
  // The scorched floor drawn behind a nuclear bomb.
  write_variant("nuclear_bomb_floor", frames_down(32, 32, 8, [](Image& img, int f) {
                  // Both discs are translucent, so the ground shows through; the green one appears
                  // on even frames, which makes the patch blink.
                  disc(img, 16, 21, 9, 4, rgb(50, 60, 40, 160), Px{});
                  if (f % 2 == 0) disc(img, 16, 21, 5, 2, rgb(120, 200, 60, 120), Px{});
                }));
  // The marker over a king's tent: a bobbing arrow, two frames.
  write_variant("boss_indicator", frames_down(16, 16, 2, [](Image& img, int f) {
                  // The head narrows from 12 pixels to 2 over six rows, pointing down at the tent,
                  // and f lowers head and shaft together by one row in the second frame.
                  for (int i = 0; i < 6; ++i) fill_rect(img, 8 - (6 - i), 5 + i + f, 2 * (6 - i), 1, rgb(240, 60, 50));
                  fill_rect(img, 6, 1 + f, 4, 4, rgb(240, 60, 50));
                }));
}

}  // namespace tk::gen
