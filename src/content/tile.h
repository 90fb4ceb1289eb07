// Tile: the ground of one map cell, and the per-kind facts of the 18 tile
// kinds: names, sprites, sheet grids, groups used by placement and path costs,
// tooltip keys.
//
// Sections: [Kinds] [Groups] [Names and sprites]
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/ivec2.h"

namespace tk {

struct Locale;  // util/locale
struct Sprite;  // render/sprite
enum class Relic : uint8_t;  // content/relic

// [Kinds]
struct Tile {
  enum Kind : uint32_t {
    Grass = 0,
    GraveyardGrass = 1,
    Sand = 2,
    SwampGrass = 3,
    Snow = 4,
    Cave = 5,
    Fertile = 6,
    ToxicWaste = 7,  // payload: animation phase
    SwampFertile = 8,
    Swamp = 9,  // payload: animation phase
    Lava = 10,  // payload: animation phase
    Road = 11,  // drawn by the chunk's road overlay, not as a tile
    RoadTile = 12,
    Ice = 13,
    Obsidian = 14,        // payload: variant
    SteppeGrass = 15,
    EnchantedGrass = 16,  // payload: variant
    SewerGrass = 17,      // payload: variant
    // Not a tile: what World::tile answers for a cell in no chunk. Never stored.
    NoTile = 18,
  };
  static constexpr uint32_t kind_count = 18;  // stored kinds 0..17

  Kind kind = Grass;
  uint32_t payload = 0;  // variant or animation phase; ignored (and not saved) by the other kinds

  friend constexpr bool operator==(const Tile&, const Tile&) = default;

  // A stored kind read from a file: none for 18 (no tile) and above.
  static std::optional<Kind> kind_from_code(uint32_t code);
  static std::optional<Kind> kind_from_name(std::string_view name);

  // Whether the kind uses (and saves) its payload: 7, 9, 10, 14, 16, 17.
  static constexpr bool has_payload(Kind k) {
    return k == ToxicWaste || k == Swamp || k == Lava || k == Obsidian || k == EnchantedGrass || k == SewerGrass;
  }

  // [Groups]
  // The fertile kinds 6, 7, 8.
  static constexpr bool is_fertile(Kind k) { return k == Fertile || k == ToxicWaste || k == SwampFertile; }
  // Every stored kind but 9 to 13.
  static constexpr bool is_solid_ground(Kind k) { return k < kind_count && !(k >= Swamp && k <= Ice); }
  // Solid ground without Cave and the fertile kinds: 0..4 and 14..17.
  static constexpr bool is_plain_ground(Kind k) { return is_solid_ground(k) && !(k >= Cave && k <= SwampFertile); }

  // [Names and sprites]
  // The enumerator name ("Grass" … "SewerGrass"; "NoTile" for 18).
  static std::string_view fmt_name(Kind k);
  // Entry key of the tooltip texts: "Tile_Grass", "Tile_Fertile" …; "UNKNOWN"
  // for Cave and for no tile (a key with no texts).
  static std::string_view locale_key(Kind k);
  // The atlas name `Tile::draw` uses; empty for Road and no tile, which draw
  // nothing. Swamp depends on whether the SewerPipe relic is owned.
  static std::string_view sprite_name(Kind k, bool sewer_pipe_owned);
  // The sheet grid (columns × rows) of the kind's sprite.
  static IVec2 sprite_grid(Kind k);
  // The sheet cell drawn for a tile at animation clock t.
  IVec2 sprite_cell(uint32_t t) const;

  // Appends the tile's sprite (none for Road and no tile): 16×16, white, at
  // the cell's top-left view position, sheet cell by kind, payload and the
  // animation clock t (the level's fake tick).
  void draw(float x, float y, float depth, std::vector<Sprite>& sprites, uint32_t t,
            std::span<const Relic> relics) const;
  // "|cA8CA58FF" + the title, then the tooltip text.
  static std::vector<std::string> tooltip_lines(Kind k, const Locale& locale);
};
static_assert(sizeof(Tile) == 8);

}  // namespace tk
