/*
 * Answers what each kind of ground is called and looks like from one constant table indexed by
 * kind, and turns a tile into a sprite. Lookups by kind go through `info`, which asserts that the
 * kind is at most NoTile. Drawing joins three answers, sprite name, sheet grid and sheet cell; the
 * cell also depends on the tile's payload and on the animation clock. Swamp is the one kind whose
 * sprite name changes with the relics.
 */
#include "content/tile.h"

#include "content/relic.h"
#include "render/sprite.h"
#include "lib/lib.h"
#include "util/locale.h"
#include "util/name_table.h"

namespace tk {
namespace {

struct TileKindInfo {
  std::string_view name;
  std::string_view sprite;  // empty: nothing drawn
  // Columns and rows of the sheet. `sprite_cell` has to stay inside it: 8 rows here go with % 8
  // there, 5 rows with % 5.
  IVec2 grid;
  std::string_view locale_key;
};

// Indexed by kind, 0..18.
constexpr std::array<TileKindInfo, Tile::kind_count + 1> tile_kinds = {{
    {"Grass", "grass", {1, 1}, "Tile_Grass"},
    {"GraveyardGrass", "graveyard_grass", {1, 1}, "Tile_Grass"},
    {"Sand", "sand", {1, 1}, "Tile_Grass"},
    {"SwampGrass", "swamp_grass", {1, 1}, "Tile_Grass"},
    {"Snow", "snow_tile", {1, 1}, "Tile_Grass"},
    {"Cave", "cave_tile", {1, 1}, "UNKNOWN"},
    {"Fertile", "fertile", {1, 1}, "Tile_Fertile"},
    {"ToxicWaste", "nuclear_fertile", {1, 8}, "Tile_ToxicWaste"},
    {"SwampFertile", "swamp_fertile", {1, 1}, "Tile_Fertile"},
    {"Swamp", "slow_tile", {1, 8}, "Tile_Swamp"},
    {"Lava", "lava_tile", {1, 8}, "Tile_Lava"},
    {"Road", "", {1, 1}, "Tile_Road"},
    {"RoadTile", "road_tiles", {16, 1}, "Tile_Road"},
    {"Ice", "ice_tile", {1, 1}, "Tile_Ice"},
    {"Obsidian", "obsidian", {1, 5}, "Tile_Grass"},
    {"SteppeGrass", "steppe_grass", {1, 1}, "Tile_Grass"},
    {"EnchantedGrass", "enchanted_grass", {1, 5}, "Tile_Grass"},
    {"SewerGrass", "sewer_grass", {1, 5}, "Tile_Grass"},
    {"NoTile", "", {1, 1}, "UNKNOWN"},
}};

const TileKindInfo& info(Tile::Kind k) {
  TK_ASSERT(k <= Tile::NoTile, "tile kind {} out of range", uint32_t(k));
  return tile_kinds[k];
}

// Leaves out the last row, NoTile, so that looking up a name cannot produce the kind that is never
// stored.
constexpr std::array<std::string_view, Tile::kind_count> stored_names = [] {
  std::array<std::string_view, Tile::kind_count> a{};
  for (size_t i = 0; i < a.size(); ++i) a[i] = tile_kinds[i].name;
  return a;
}();

}  // namespace

std::optional<Tile::Kind> Tile::kind_from_code(uint32_t code) {
  return name_table::from_code<Kind, kind_count>(code);
}
std::optional<Tile::Kind> Tile::kind_from_name(std::string_view name) {
  return name_table::from_name<Kind>(stored_names, name);
}

std::string_view Tile::fmt_name(Kind k) { return info(k).name; }

std::string_view Tile::locale_key(Kind k) { return info(k).locale_key; }

std::string_view Tile::sprite_name(Kind k, bool sewer_pipe_owned) {
  // `sprite_grid` knows nothing of relics, so this sheet is drawn with the Swamp row's grid and
  // needs the same 1 by 8 layout.
  if (k == Swamp && sewer_pipe_owned) return "slow_tile_sewer_pipe";
  return info(k).sprite;
}

IVec2 Tile::sprite_grid(Kind k) { return info(k).grid; }

IVec2 Tile::sprite_cell(uint32_t t) const {
  switch (kind) {
    // Toxic waste and swamp advance a frame every 4 counts, lava every 8; the
    // payload staggers neighbouring tiles.
    case ToxicWaste:
    // With t = 13 and payload 6: 13 / 4 = 3, 3 + 6 = 9, 9 % 8 = row 1. The unsigned sum may wrap
    // without a jump in the animation, because 2^32 is a multiple of 8.
    case Swamp: return {0, int32_t((t / 4 + payload) % 8)};
    case Lava: return {0, int32_t((payload + t / 8) % 8)};
    case Obsidian:
    case EnchantedGrass:
    case SewerGrass: return {0, int32_t(payload % 5)};
    // The result of `info` is dropped; the call is there for its range check.
    default: info(kind); return {0, 0};
  }
}

void Tile::draw(float x, float y, float depth, std::vector<Sprite>& sprites, uint32_t t,
                std::span<const Relic> relics) const {
  if (kind == Road || kind == NoTile) return;  // roads are the chunk's overlay
  std::string_view name = sprite_name(kind, relic::is_owned(relics, Relic::SewerPipe));
  sprites.push_back(Sprite{
      .name = name,
      .colour = Colour{1.0f, 1.0f, 1.0f, 1.0f},
      .size = Vec2{16.0f, 16.0f},
      .grid = sprite_grid(kind),
      .cell = sprite_cell(t),
      .position = Vec2{x, y},
      .depth = depth,
      .centre_x = false,
      .centre_y = false,
  });
}

std::vector<std::string> Tile::tooltip_lines(Kind k, const Locale& locale) {
  std::string_view key = locale_key(k);
  return {"|cA8CA58FF" + locale::text(locale, key, "title"), locale::text(locale, key, "tooltip")};
}

}  // namespace tk
