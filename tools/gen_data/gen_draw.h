// Small pixel-art helpers for the data generator: clamped colours, pictures
// from character maps, rectangles and discs, animation strips and sheets,
// recolouring, and writing a sprite as "<assets>/<folder>/<name>.png".
// Every generator file that adds sprites uses these.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <string_view>
#include <utility>
#include <vector>

#include "util/image.h"

namespace tk::gen {

struct Px {
  uint8_t r = 0, g = 0, b = 0, a = 0;
};

inline constexpr Px clear{0, 0, 0, 0};
inline constexpr Px white{255, 255, 255, 255};
inline constexpr Px black{0, 0, 0, 255};
// The two dark lines of the game's art: `ink` draws map pieces and icons,
// `outline` the interface's frames and buttons.
inline constexpr Px ink{34, 28, 40, 255};
inline constexpr Px outline{28, 24, 36, 255};

// A colour from channels clamped to 0..255.
Px rgb(int r, int g, int b, int a = 255);
// The colour with r, g and b moved by d (lighter above zero), clamped; alpha kept.
Px shade(Px p, int d);

// One picture from rows of characters: each character picks a colour from the
// palette; '.' and ' ' are transparent. Rows may differ in length (short rows
// are padded with transparency).
Image pixel_map(std::initializer_list<std::string_view> rows, std::initializer_list<std::pair<char, Px>> palette);
Image pixel_map(const std::vector<std::string_view>& rows, std::initializer_list<std::pair<char, Px>> palette);

// A small icon that sits inside a line of text: the picture under three
// empty rows like the glyphs, one clear column each side, 16 rows in all.
Image text_icon(std::initializer_list<std::string_view> rows, std::initializer_list<std::pair<char, Px>> palette);

void put(Image& img, int32_t x, int32_t y, Px c);
void fill_rect(Image& img, int32_t x, int32_t y, int32_t w, int32_t h, Px c);
void outline_rect(Image& img, int32_t x, int32_t y, int32_t w, int32_t h, Px c);
// A filled disc: every pixel whose centre lies within r of (cx, cy), clipped to the image.
void disc(Image& img, float cx, float cy, float r, Px c);
// Copies the source's non-transparent pixels with its top-left at (x, y).
void stamp(Image& dst, const Image& src, int32_t x, int32_t y);
// Lays equally sized cells out left to right, top to bottom, `columns` per row.
Image sheet(const std::vector<Image>& cells, int32_t columns);
// An animation strip, one frame per row: n frames of w x h, frame f drawn by draw(cell, f).
Image frames_down(int32_t w, int32_t h, int32_t n, const std::function<void(Image&, int32_t)>& draw);
// A copy with every opaque pixel passed through f.
Image recoloured(const Image& src, const std::function<Px(Px)>& f);

// Writes <folder>/<name>.png, creating the folder. A failure ends the generator
// with a message (the build stops rather than ship missing art).
void save_sprite(const std::filesystem::path& folder, std::string_view name, const Image& img);

// Writes the list of every sprite saved so far under `assets`, with its size,
// as the C++ table the game is compiled with (render/game_art.cpp includes
// it): the asset loader places these before any picture a player adds, so a
// player's large picture can never push the game's own art out of the atlas.
void write_game_art_source(const std::filesystem::path& assets, const std::filesystem::path& source);

}  // namespace tk::gen
