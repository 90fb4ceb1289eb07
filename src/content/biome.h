// Biome: the fourteen biomes a run can be played in. The code is what the save
// files store; the name builds text keys ("Biome_" + name) and debug texts.
// The map tables say what a biome's map is made of: its home chunk, the chunk
// recipes (archetype ids) of the ring around it and of its tent chunks, and
// its preview recipe. The rules that build maps from them are in
// sim/biome_map.h.
//
// Sections: [Biome] [Map tables]
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "content/tile.h"
#include "core/ivec2.h"

namespace tk {

struct Locale;  // util/locale

enum class Biome : uint8_t {
  Swamp = 0,
  Forest = 1,
  Jungle = 2,
  Desert = 3,
  Caves = 4,
  Graveyard = 5,
  Wasteland = 6,
  Islands = 7,
  Portal = 8,
  Tundra = 9,
  Underworld = 10,
  EnchantedForest = 11,
  Sewers = 12,
  Steppe = 13,
};

namespace biome {

// [Biome]
inline constexpr uint32_t count = 14;

inline constexpr std::array<std::string_view, count> names = {
    "Swamp",  "Forest",     "Jungle",          "Desert", "Caves",  "Graveyard", "Wasteland",
    "Islands", "Portal",    "Tundra",          "Underworld", "EnchantedForest", "Sewers", "Steppe",
};

constexpr uint32_t code(Biome b) { return static_cast<uint32_t>(b); }
// The biome of a code read from a file; none for 14 and above.
std::optional<Biome> from_code(uint32_t code);
std::optional<Biome> from_name(std::string_view name);
// The name: "Swamp" … "Steppe". An out-of-range value is a fatal error.
std::string_view fmt_name(Biome b);

// `Biome::title`: the translated name, the text of entry "Biome_" + the name,
// field "title".
std::string title(Biome value, const Locale& locale);

// [Map tables]

// Where the home chunk's fertile soil and its GardenShed go.
enum class StartLayout : uint8_t { Garden, Swamp, Wasteland, Bare };

struct HomeLayout {
  Tile::Kind fertile_kind;
  std::span<const IVec2> fertile_cells;  // cells (x, y) inside the chunk
  IVec2 shed;
};
const HomeLayout& home_layout(StartLayout layout);

struct BiomeMap {
  Tile::Kind ground;     // every home tile the layout does not name
  bool ground_variants;  // each home tile draws a variant (the ground kind has several looks)
  StartLayout layout;
  // Portal merges the lists of PORTAL_BIOMES instead of having its own: both
  // lists are empty in its row.
  std::span<const uint8_t> ring;      // the eight chunks around home, stored order
  std::span<const uint8_t> spawners;  // tent chunks, stored order; repeats weigh a pick
  std::optional<uint8_t> preview;     // none for Portal, whose preview follows the clock
};
const BiomeMap& map_table(Biome b);

// The biomes whose lists Portal merges, in merge order; the wave tables
// borrow from the same seven in the same order.
inline constexpr std::array<Biome, 7> PORTAL_BIOMES = {Biome::Forest,    Biome::Swamp,  Biome::Desert,
                                                       Biome::Graveyard, Biome::Jungle, Biome::Wasteland,
                                                       Biome::Tundra};

// The chunk coordinates of the ring around the home chunk, in the order they
// are generated.
inline constexpr std::array<IVec2, 8> RING_OFFSETS = {IVec2{1, 0},  IVec2{0, 1},  IVec2{-1, 0}, IVec2{0, -1},
                                                      IVec2{1, 1},  IVec2{1, -1}, IVec2{-1, 1}, IVec2{-1, -1}};

// `Biome::spawner_archetypes`: the chunk recipes a biome's tent chunks are
// made from. Callers pick one entry with a draw, so an id listed twice comes
// up twice as often. Portal: the seven biomes' lists merged, sorted and
// without repeats (31 ids, each equally likely).
std::vector<uint8_t> spawner_archetypes(Biome b);

// The plain ground of the biome: what a blasted road, a dirt wand or salt
// leaves behind.
Tile::Kind base_tile(Biome biome);

}  // namespace biome
}  // namespace tk
