/*
 * Translates biomes to and from codes and names, and holds the constant tables from which a
 * biome's map is built. A biome leads to its row in map_rows, whose layout value leads in turn to
 * a home layout; both kinds of row hold spans into the arrays above them, so those arrays must
 * live as long as the tables. spawner_archetypes() puts a copy of a row's tent list in the
 * caller's hands and builds Portal's list from other rows. base_tile() is a separate mapping that
 * does not consult the tables.
 */
#include "content/biome.h"

#include <algorithm>

#include "lib/lib.h"
#include "util/locale.h"
#include "util/name_table.h"

namespace tk::biome {

std::optional<Biome> from_code(uint32_t code) { return name_table::from_code<Biome, count>(code); }
std::optional<Biome> from_name(std::string_view name) { return name_table::from_name<Biome>(names, name); }
std::string_view fmt_name(Biome b) { return name_table::entry(names, b, "biome code"); }

// The key is built from the enum name, so renaming a biome also changes the locale entry it looks
// for: Biome::Swamp reads "Biome_Swamp".
std::string title(Biome value, const Locale& locale) {
  return locale::text(locale, std::string("Biome_") + std::string(fmt_name(value)), "title");
}

// [Map tables] ---------------------------------------------------------------

namespace {

using K = Tile::Kind;
using L = StartLayout;

// Home chunks. Garden: a 3 x 3 bed above the shed. Swamp: the eight cells
// round the shed but the one below it. Wasteland: two beds either side of the
// shed's row below.
constexpr std::array<IVec2, 9> garden_bed = {IVec2{1, 0}, IVec2{2, 0}, IVec2{3, 0}, IVec2{1, 1}, IVec2{2, 1},
                                             IVec2{3, 1}, IVec2{1, 2}, IVec2{2, 2}, IVec2{3, 2}};
constexpr std::array<IVec2, 7> swamp_bed = {IVec2{1, 1}, IVec2{2, 1}, IVec2{3, 1}, IVec2{1, 2},
                                            IVec2{3, 2}, IVec2{1, 3}, IVec2{3, 3}};
constexpr std::array<IVec2, 2> wasteland_beds = {IVec2{1, 3}, IVec2{3, 3}};

// Indexed by StartLayout, so the rows must follow Garden, Swamp, Wasteland, Bare. Bare has no
// fertile cells, which leaves its fertile kind without a cell to apply to.
const std::array<HomeLayout, 4> home_layouts = {
    HomeLayout{K::Fertile, garden_bed, IVec2{2, 3}},
    HomeLayout{K::SwampFertile, swamp_bed, IVec2{2, 2}},
    HomeLayout{K::Fertile, wasteland_beds, IVec2{2, 2}},
    HomeLayout{K::Fertile, {}, IVec2{2, 2}},
};

// Ring archetypes (8 each) and spawner archetypes, stored order.
constexpr std::array<uint8_t, 8> swamp_ring = {13, 13, 13, 13, 13, 11, 12, 12};
// Repeats are weights for a uniform pick from the list: 13 fills three of the nine entries and
// comes up 3/9 of the time, 14 just 1/9. Removing a seeming duplicate changes the odds.
constexpr std::array<uint8_t, 9> swamp_spawners = {13, 13, 13, 11, 11, 14, 12, 12, 12};
constexpr std::array<uint8_t, 8> forest_ring = {4, 4, 4, 4, 6, 1, 4, 0};
constexpr std::array<uint8_t, 5> forest_spawners = {0, 4, 6, 5, 1};
constexpr std::array<uint8_t, 8> jungle_ring = {30, 25, 25, 27, 29, 25, 29, 29};
constexpr std::array<uint8_t, 4> jungle_spawners = {25, 30, 26, 28};
constexpr std::array<uint8_t, 8> desert_ring = {10, 10, 9, 9, 9, 9, 9, 9};
constexpr std::array<uint8_t, 9> desert_spawners = {9, 9, 9, 9, 9, 9, 9, 10, 8};
constexpr std::array<uint8_t, 8> caves_ring = {16, 16, 17, 18, 20, 17, 17, 17};
constexpr std::array<uint8_t, 6> caves_spawners = {17, 16, 19, 20, 21, 18};
constexpr std::array<uint8_t, 8> graveyard_ring = {22, 22, 22, 22, 22, 23, 2, 22};
constexpr std::array<uint8_t, 10> graveyard_spawners = {22, 22, 22, 22, 22, 24, 23, 23, 2, 2};
constexpr std::array<uint8_t, 8> wasteland_ring = {33, 32, 33, 33, 36, 36, 36, 36};
// 36 twenty times: the plain road stretch is what most wasteland chunks are.
constexpr std::array<uint8_t, 27> wasteland_spawners = {35, 34, 33, 33, 33, 31, 32, 36, 36, 36, 36, 36, 36, 36,
                                                        36, 36, 36, 36, 36, 36, 36, 36, 36, 36, 36, 36, 36};
constexpr std::array<uint8_t, 8> islands_ring = {37, 37, 37, 37, 37, 38, 38, 38};
// With a single entry, every pick gives 12, an id the swamp lists use as well.
constexpr std::array<uint8_t, 1> islands_spawners = {12};
constexpr std::array<uint8_t, 8> tundra_ring = {42, 42, 42, 42, 40, 41, 42, 3};
constexpr std::array<uint8_t, 13> tundra_spawners = {3, 3, 3, 39, 41, 41, 40, 40, 42, 42, 42, 42, 42};
constexpr std::array<uint8_t, 8> underworld_ring = {65, 46, 47, 48, 48, 50, 49, 45};
constexpr std::array<uint8_t, 4> underworld_spawners = {44, 47, 46, 45};
constexpr std::array<uint8_t, 8> enchanted_ring = {60, 60, 60, 62, 61, 58, 58, 58};
constexpr std::array<uint8_t, 9> enchanted_spawners = {58, 58, 58, 58, 62, 60, 60, 60, 61};
constexpr std::array<uint8_t, 8> sewers_ring = {51, 51, 51, 54, 55, 54, 51, 51};
constexpr std::array<uint8_t, 10> sewers_spawners = {51, 51, 51, 51, 51, 55, 55, 52, 52, 53};
constexpr std::array<uint8_t, 8> steppe_ring = {57, 57, 57, 57, 57, 57, 56, 56};
// 56 is missing here, so steppe tent chunks are always 57; 56 appears in the ring and as the
// preview.
constexpr std::array<uint8_t, 1> steppe_spawners = {57};

// One row per biome, in code order: ground, drawn variants, layout, ring,
// spawners, preview recipe.
const std::array<BiomeMap, count> map_rows = {
    BiomeMap{K::SwampGrass, false, L::Swamp, swamp_ring, swamp_spawners, 12},
    BiomeMap{K::Grass, false, L::Garden, forest_ring, forest_spawners, 0},
    BiomeMap{K::SwampGrass, false, L::Bare, jungle_ring, jungle_spawners, 26},
    BiomeMap{K::Sand, false, L::Garden, desert_ring, desert_spawners, 8},
    BiomeMap{K::Cave, false, L::Garden, caves_ring, caves_spawners, 16},
    BiomeMap{K::GraveyardGrass, false, L::Bare, graveyard_ring, graveyard_spawners, 22},
    BiomeMap{K::Sand, false, L::Wasteland, wasteland_ring, wasteland_spawners, 31},
    BiomeMap{K::Grass, false, L::Garden, islands_ring, islands_spawners, 12},
    BiomeMap{K::Grass, false, L::Garden, {}, {}, std::nullopt},  // Portal: merged lists
    BiomeMap{K::Snow, false, L::Garden, tundra_ring, tundra_spawners, 40},
    BiomeMap{K::Obsidian, true, L::Bare, underworld_ring, underworld_spawners, 44},
    BiomeMap{K::EnchantedGrass, true, L::Bare, enchanted_ring, enchanted_spawners, 58},
    BiomeMap{K::SewerGrass, true, L::Bare, sewers_ring, sewers_spawners, 51},
    BiomeMap{K::SteppeGrass, false, L::Bare, steppe_ring, steppe_spawners, 56},
};

}  // namespace

// Returns a reference into the constant table, so callers need not copy or free it.
const HomeLayout& home_layout(StartLayout layout) { return name_table::entry(home_layouts, layout, "start layout"); }

// Portal's row has empty lists, so code that needs tent chunks for any biome should call
// spawner_archetypes() rather than read `spawners` from here.
const BiomeMap& map_table(Biome b) { return name_table::entry(map_rows, b, "biome code"); }

std::vector<uint8_t> spawner_archetypes(Biome b) {
  if (b != Biome::Portal) {
    std::span<const uint8_t> own = map_table(b).spawners;
    // Copied as stored, repeats included, so the weights survive.
    return {own.begin(), own.end()};
  }
  std::vector<uint8_t> merged;
  // Each source is read through map_table(), not by calling this function again. That works
  // because PORTAL_BIOMES does not contain Portal, whose own row is empty.
  for (Biome source : PORTAL_BIOMES) {
    std::span<const uint8_t> list = map_table(source).spawners;
    merged.insert(merged.end(), list.begin(), list.end());
  }
  // std::unique drops only neighbouring equals, so the sort has to come first. Together they
  // reduce 77 entries to 31 and discard the weights: 36 fills 20 of Wasteland's 27 entries but
  // gets one place in 31 here. Sorting also makes the result independent of the merge order.
  std::sort(merged.begin(), merged.end());
  merged.erase(std::unique(merged.begin(), merged.end()), merged.end());
  return merged;
}

// Not always the `ground` of the biome's map row: Caves and Graveyard give Grass here, while their
// home chunks are laid with Cave and GraveyardGrass. A change to one mapping does not carry over
// to the other.
Tile::Kind base_tile(Biome biome) {
  switch (biome) {
    case Biome::Swamp:
    case Biome::Jungle: return Tile::SwampGrass;
    case Biome::Desert:
    case Biome::Wasteland: return Tile::Sand;
    case Biome::Tundra: return Tile::Snow;
    case Biome::Underworld: return Tile::Obsidian;
    case Biome::EnchantedForest: return Tile::EnchantedGrass;
    case Biome::Sewers: return Tile::SewerGrass;
    case Biome::Steppe: return Tile::SteppeGrass;
    case Biome::Forest:
    case Biome::Caves:
    case Biome::Graveyard:
    case Biome::Islands:
    case Biome::Portal: return Tile::Grass;
  }
  // Reached only by a value outside the enum. The switch has no default, which lets compilers warn
  // when a new biome lacks a case.
  return Tile::Grass;
}

}  // namespace tk::biome
