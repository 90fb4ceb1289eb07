// Relic art: one 16x16 icon per relic under the relic's sprite name, and the
// seven 24x24 frames drawn behind shop offers ("frame_relic_*" rounded, in the
// rarity's colour; "frame_plant_*" square with leafy corners; "frame_curse").
// The icons are drawn as text grids in tools/gen_data/relics: palette.txt
// names the colours, every other .txt file holds icons, each a "[sprite name]"
// line and 16 rows of 16 characters. Lines starting with '#' are comments.
// A grid that does not fit, a colour without a palette line or a relic
// without an icon stops the generator with the file and line at fault.
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "content/relic.h"
#include "content/upgrade.h"
#include "gen_draw.h"

namespace tk::gen {
namespace {

constexpr int32_t icon_size = 16;

[[noreturn]] void fail(const std::filesystem::path& file, size_t line, const std::string& what) {
  std::fprintf(stderr, "gen_data: %s:%zu: %s\n", file.c_str(), line, what.c_str());
  std::exit(1);
}

std::vector<std::string> read_lines(const std::filesystem::path& file) {
  std::ifstream in(file);
  if (!in) fail(file, 0, "cannot read the file");
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

bool skipped(const std::string& line) { return line.empty() || line[0] == '#'; }

// "<char> <rrggbb> <note>" lines.
std::map<char, Px> read_palette(const std::filesystem::path& file) {
  std::map<char, Px> palette;
  const std::vector<std::string> lines = read_lines(file);
  for (size_t i = 0; i < lines.size(); ++i) {
    const std::string& line = lines[i];
    if (skipped(line)) continue;
    const bool hex = line.size() >= 8 && line[1] == ' ' && (line.size() == 8 || line[8] == ' ') &&
                     std::all_of(line.begin() + 2, line.begin() + 8, [](char c) { return std::isxdigit(uint8_t(c)); });
    if (!hex || line[0] == '.' || line[0] == ' ') fail(file, i + 1, "expected a character and a colour as rrggbb");
    if (palette.contains(line[0])) fail(file, i + 1, std::string("colour '") + line[0] + "' given twice");
    const unsigned long v = std::stoul(line.substr(2, 6), nullptr, 16);
    palette[line[0]] = Px{uint8_t(v >> 16), uint8_t(v >> 8), uint8_t(v), 255};
  }
  return palette;
}

// Every icon of one file, by sprite name.
void read_icons(const std::filesystem::path& file, const std::map<char, Px>& palette,
                std::map<std::string, Image>& icons) {
  const std::vector<std::string> lines = read_lines(file);
  size_t i = 0;
  while (i < lines.size()) {
    const std::string& line = lines[i];
    if (skipped(line)) {
      ++i;
      continue;
    }
    if (line.size() < 3 || line.front() != '[' || line.back() != ']') {
      fail(file, i + 1, "expected an icon's [sprite name]");
    }
    const std::string name = line.substr(1, line.size() - 2);
    if (icons.contains(name)) fail(file, i + 1, "icon " + name + " is drawn twice");
    Image img(icon_size, icon_size);
    for (int32_t y = 0; y < icon_size; ++y) {
      ++i;
      if (i >= lines.size() || lines[i].size() != size_t(icon_size)) {
        fail(file, i + 1, name + ": each icon is 16 rows of 16 characters");
      }
      for (int32_t x = 0; x < icon_size; ++x) {
        const char c = lines[i][size_t(x)];
        if (c == '.') continue;
        auto it = palette.find(c);
        if (it == palette.end()) fail(file, i + 1, std::string("colour '") + c + "' is not in palette.txt");
        put(img, x, y, it->second);
      }
    }
    ++i;
    icons.emplace(name, std::move(img));
  }
}

// The icons of every relic, in relic order.
std::vector<std::pair<Relic, Image>> relic_icons() {
  const std::filesystem::path folder = TK_RELIC_ART_DIR;
  const std::map<char, Px> palette = read_palette(folder / "palette.txt");
  std::vector<std::filesystem::path> files;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    if (entry.path().extension() == ".txt" && entry.path().filename() != "palette.txt") files.push_back(entry.path());
  }
  std::sort(files.begin(), files.end());
  std::map<std::string, Image> icons;
  for (const auto& file : files) read_icons(file, palette, icons);

  std::vector<std::pair<Relic, Image>> out;
  for (uint32_t code = 0; code < relic::count; ++code) {
    const Relic r = *relic::from_code(code);
    auto it = icons.find(relic::sprite_name(r));
    if (it == icons.end()) {
      fail(folder, 0, "no icon [" + relic::sprite_name(r) + "] for " + std::string(relic::fmt_name(r)));
    }
    out.emplace_back(r, std::move(it->second));
    icons.erase(it);
  }
  if (!icons.empty()) fail(folder, 0, "icon [" + icons.begin()->first + "] belongs to no relic");
  return out;
}

// A frame of `size` px: a two-pixel border in the colour with a darker edge
// outside and a see-through middle for the icon.
Image frame(int32_t size, Px colour, bool rounded, bool leaves) {
  Image img(size, size);
  const Px dark{static_cast<uint8_t>(colour.r / 2), static_cast<uint8_t>(colour.g / 2),
                static_cast<uint8_t>(colour.b / 2), 255};
  outline_rect(img, 0, 0, size, size, outline);
  outline_rect(img, 1, 1, size - 2, size - 2, colour);
  outline_rect(img, 2, 2, size - 4, size - 4, dark);
  fill_rect(img, 3, 3, size - 6, size - 6, Px{20, 18, 26, 150});
  if (rounded) {
    for (int32_t x : {0, size - 1}) {
      for (int32_t y : {0, size - 1}) put(img, x, y, clear);
    }
  }
  if (leaves) {
    const Px leaf{96, 176, 72, 255};
    for (int32_t x : {1, size - 4}) {
      for (int32_t y : {1, size - 4}) {
        fill_rect(img, x, y, 3, 3, leaf);
        put(img, x + 1, y + 1, Px{150, 220, 110, 255});
      }
    }
  }
  return img;
}

constexpr int32_t frame_size = 24;
constexpr Px common_colour{176, 170, 160, 255};
constexpr Px uncommon_colour{84, 164, 220, 255};
constexpr Px rare_colour{232, 190, 64, 255};
constexpr Px curse_colour{150, 40, 60, 255};

// The frame a relic offer sits in.
Image relic_frame(Rarity rarity) {
  switch (rarity) {
    case Rarity::Common: return frame(frame_size, common_colour, true, false);
    case Rarity::Uncommon: return frame(frame_size, uncommon_colour, true, false);
    case Rarity::Rare: return frame(frame_size, rare_colour, true, false);
    case Rarity::Curse: break;
  }
  return frame(frame_size, curse_colour, true, false);
}

// Every pixel drawn as a scale x scale block.
Image scaled(const Image& src, int32_t scale) {
  Image out(src.width * scale, src.height * scale);
  for (int32_t y = 0; y < out.height; ++y) {
    for (int32_t x = 0; x < out.width; ++x) {
      const auto from = std::ptrdiff_t((y / scale) * src.width + x / scale) * 4;
      const auto to = std::ptrdiff_t(y * out.width + x) * 4;
      std::copy_n(src.bytes.begin() + from, 4, out.bytes.begin() + to);
    }
  }
  return out;
}

}  // namespace

void write_relic_sprites(const std::filesystem::path& folder) {
  for (const auto& [r, icon] : relic_icons()) save_sprite(folder, relic::sprite_name(r), icon);

  save_sprite(folder, "frame_relic_common", relic_frame(Rarity::Common));
  save_sprite(folder, "frame_relic_uncommon", relic_frame(Rarity::Uncommon));
  save_sprite(folder, "frame_relic_rare", relic_frame(Rarity::Rare));
  save_sprite(folder, "frame_plant_common", frame(frame_size, common_colour, false, true));
  save_sprite(folder, "frame_plant_uncommon", frame(frame_size, uncommon_colour, false, true));
  save_sprite(folder, "frame_plant_rare", frame(frame_size, rare_colour, false, true));
  save_sprite(folder, "frame_curse", relic_frame(Rarity::Curse));
}

void write_relic_sheet(const std::filesystem::path& png) {
  // Sixteen framed icons a row in relic order, on the HUD's dark panel colour,
  // shown at twice their size.
  constexpr int32_t columns = 16;
  constexpr int32_t pitch = frame_size + 2;
  constexpr int32_t margin = 4;
  const std::vector<std::pair<Relic, Image>> icons = relic_icons();
  const int32_t rows = (int32_t(icons.size()) + columns - 1) / columns;
  Image sheet(2 * margin + columns * pitch - 2, 2 * margin + rows * pitch - 2);
  fill_rect(sheet, 0, 0, sheet.width, sheet.height, Px{38, 32, 46, 255});
  for (size_t i = 0; i < icons.size(); ++i) {
    const int32_t x = margin + int32_t(i % columns) * pitch;
    const int32_t y = margin + int32_t(i / columns) * pitch;
    const Image frame_img = relic_frame(relic::rarity(icons[i].first));
    sheet.blit_tinted(frame_img, x, y, 0, 0, frame_img.width, frame_img.height, Colour{});
    stamp(sheet, icons[i].second, x + 4, y + 4);
  }
  if (std::optional<std::string> err = scaled(sheet, 2).save_png(png.string())) {
    std::fprintf(stderr, "gen_data: cannot write %s: %s\n", png.c_str(), err->c_str());
    std::exit(1);
  }
}

}  // namespace tk::gen
