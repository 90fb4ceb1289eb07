/*
 * Turns character maps and simple shapes into RGBA pictures, saves them as PNG files and remembers
 * the size of each. Shapes and stamps reach the image through put, which drops pixels outside it,
 * so a caller may draw over an edge. Animation frames are drawn in cells of their own and joined
 * by sheet, so one frame cannot spill into the next. save_sprite adds to a table shared within the
 * process, and write_game_art_source turns that table into C++ rows, so it has to run after the
 * last save. A failed write ends the process with status 1.
 */
#include "gen_draw.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <utility>

#include "util/atomic_file.h"

namespace tk::gen {

namespace {
// Path -> (width, height) of every sprite written by this run; a path saved
// twice keeps its last size, as the file does.
std::map<std::filesystem::path, std::pair<int32_t, int32_t>>& saved_sprites() {
  // The map sorts by path, so the generated table does not depend on the order of the saves.
  static std::map<std::filesystem::path, std::pair<int32_t, int32_t>> saved;
  return saved;
}
}  // namespace

Px rgb(int r, int g, int b, int a) {
  auto c = [](int v) { return uint8_t(v < 0 ? 0 : v > 255 ? 255 : v); };
  return Px{c(r), c(g), c(b), c(a)};
}

Px shade(Px p, int d) { return rgb(p.r + d, p.g + d, p.b + d, p.a); }

Image pixel_map(const std::vector<std::string_view>& rows, std::initializer_list<std::pair<char, Px>> palette) {
  int32_t w = 0;
  for (std::string_view r : rows) w = std::max(w, int32_t(r.size()));
  Image img(w, int32_t(rows.size()));
  for (size_t y = 0; y < rows.size(); ++y) {
    for (size_t x = 0; x < rows[y].size(); ++x) {
      char c = rows[y][x];
      if (c == '.' || c == ' ') continue;
      bool found = false;
      // The search goes on after a match, so if a key appears twice the later colour wins.
      for (const auto& [key, px] : palette) {
        if (key == c) {
          put(img, int32_t(x), int32_t(y), px);
          found = true;
        }
      }
      if (!found) {
        std::fprintf(stderr, "gen_data: colour '%c' is not in the palette\n", c);
        std::exit(1);
      }
    }
  }
  return img;
}

Image pixel_map(std::initializer_list<std::string_view> rows, std::initializer_list<std::pair<char, Px>> palette) {
  return pixel_map(std::vector<std::string_view>(rows), palette);
}

Image text_icon(std::initializer_list<std::string_view> rows, std::initializer_list<std::pair<char, Px>> palette) {
  Image pic = pixel_map(rows, palette);
  Image out(pic.width + 2, 16);
  // Row 5 is the picture's first row, which leaves room for 11 rows; put cuts off what lies below.
  stamp(out, pic, 1, 5);
  return out;
}

void put(Image& img, int32_t x, int32_t y, Px c) {
  if (x < 0 || y < 0 || x >= img.width || y >= img.height) return;
  uint8_t* p = &img.bytes[(size_t(y) * size_t(img.width) + size_t(x)) * 4];
  // Replaces the pixel, alpha included, with no blending. Drawing with clear therefore erases, and
  // a translucent colour hides what was under it.
  p[0] = c.r;
  p[1] = c.g;
  p[2] = c.b;
  p[3] = c.a;
}

void fill_rect(Image& img, int32_t x, int32_t y, int32_t w, int32_t h, Px c) {
  for (int32_t j = y; j < y + h; ++j) {
    for (int32_t i = x; i < x + w; ++i) put(img, i, j, c);
  }
}

void outline_rect(Image& img, int32_t x, int32_t y, int32_t w, int32_t h, Px c) {
  fill_rect(img, x, y, w, 1, c);
  fill_rect(img, x, y + h - 1, w, 1, c);
  fill_rect(img, x, y, 1, h, c);
  fill_rect(img, x + w - 1, y, 1, h, c);
}

void disc(Image& img, float cx, float cy, float r, Px c) {
  for (int32_t y = 0; y < img.height; ++y) {
    for (int32_t x = 0; x < img.width; ++x) {
      // Measures from the pixel's centre: a disc at (8, 8) with radius 1 fills the 2x2 block of
      // columns and rows 7 and 8.
      const float dx = static_cast<float>(x) + 0.5f - cx;
      const float dy = static_cast<float>(y) + 0.5f - cy;
      if (dx * dx + dy * dy <= r * r) put(img, x, y, c);
    }
  }
}

void stamp(Image& dst, const Image& src, int32_t x, int32_t y) {
  for (int32_t j = 0; j < src.height; ++j) {
    for (int32_t i = 0; i < src.width; ++i) {
      const uint8_t* p = &src.bytes[(size_t(j) * size_t(src.width) + size_t(i)) * 4];
      if (p[3] != 0) put(dst, x + i, y + j, Px{p[0], p[1], p[2], p[3]});
    }
  }
}

Image sheet(const std::vector<Image>& cells, int32_t columns) {
  if (cells.empty()) return Image();
  int32_t cw = cells[0].width;
  int32_t ch = cells[0].height;
  // Rounds up so a part-filled last row still gets space: 5 cells in 4 columns need (5 + 3) / 4 =
  // 2 rows. columns must be above zero.
  int32_t rows = (int32_t(cells.size()) + columns - 1) / columns;
  Image out(cw * columns, ch * rows);
  for (size_t k = 0; k < cells.size(); ++k) {
    stamp(out, cells[k], int32_t(k % size_t(columns)) * cw, int32_t(k / size_t(columns)) * ch);
  }
  return out;
}

Image frames_down(int32_t w, int32_t h, int32_t n, const std::function<void(Image&, int32_t)>& draw) {
  std::vector<Image> cells;
  for (int32_t f = 0; f < n; ++f) {
    Image cell(w, h);
    draw(cell, f);
    cells.push_back(std::move(cell));
  }
  return sheet(cells, 1);
}

Image recoloured(const Image& src, const std::function<Px(Px)>& f) {
  Image out = src;
  for (size_t i = 0; i + 3 < out.bytes.size(); i += 4) {
    // Clear pixels are skipped, so f cannot give them a colour; translucent ones do go through it.
    if (out.bytes[i + 3] == 0) continue;
    Px p = f(Px{out.bytes[i], out.bytes[i + 1], out.bytes[i + 2], out.bytes[i + 3]});
    out.bytes[i] = p.r;
    out.bytes[i + 1] = p.g;
    out.bytes[i + 2] = p.b;
    out.bytes[i + 3] = p.a;
  }
  return out;
}

void save_sprite(const std::filesystem::path& folder, std::string_view name, const Image& img) {
  // The error code overload does not throw; the outcome is left to the write that follows.
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  std::filesystem::path path = folder / (std::string(name) + ".png");
  if (std::optional<std::string> err = img.save_png(path.string())) {
    std::fprintf(stderr, "gen_data: cannot write %s: %s\n", path.c_str(), err->c_str());
    std::exit(1);
  }
  // An absolute, normalised key makes different spellings of one path share an entry and lets the
  // table writer compare it with its root.
  saved_sprites()[std::filesystem::absolute(path).lexically_normal()] = {img.width, img.height};
}

namespace {
// A C++ string literal of the text: printable ASCII as it is, every other byte
// (and the quote and backslash) as a three-digit octal escape.
std::string cpp_literal(std::string_view text) {
  std::string out = "\"";
  for (char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 0x20 && byte < 0x7F && c != '"' && c != '\\') {
      out += c;
    } else {
      char escaped[5];
      // An octal escape ends after three digits, so a digit that follows in the text is not drawn
      // into it. Byte 0xC3 becomes \303, and five chars hold the longest escape with its
      // terminator.
      std::snprintf(escaped, sizeof escaped, "\\%03o", unsigned(byte));
      out += escaped;
    }
  }
  return out + "\"";
}
}  // namespace

void write_game_art_source(const std::filesystem::path& assets, const std::filesystem::path& source) {
  const std::filesystem::path root = std::filesystem::absolute(assets).lexically_normal();
  std::string text = "// Written by gen_data: the game's own pictures, {path under assets/, width, height}.\n";
  for (const auto& [path, size] : saved_sprites()) {
    std::filesystem::path relative = path.lexically_relative(root);
    // Sprites saved outside the assets folder are left out of the table.
    if (relative.empty() || *relative.begin() == "..") continue;
    text += "{" + cpp_literal(relative.generic_string()) + ", " + std::to_string(size.first) + ", " +
            std::to_string(size.second) + "},\n";
  }
  // Left untouched when unchanged, so the build recompiles it only for new art.
  if (Result<std::vector<uint8_t>> old = atomic_file::read(source, text.size() + 1);
      old && std::string_view(reinterpret_cast<const char*>(old.value().data()), old.value().size()) == text) {
    return;
  }
  std::error_code ec;
  std::filesystem::create_directories(source.parent_path(), ec);
  if (std::optional<std::string> err = atomic_file::write(source, std::string_view(text))) {
    std::fprintf(stderr, "gen_data: cannot write %s: %s\n", source.c_str(), err->c_str());
    std::exit(1);
  }
}

}  // namespace tk::gen
