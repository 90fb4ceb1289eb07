// Biome: the fourteen biomes a run can be played in. The code is what the save
// files store; the name builds text keys ("Biome_" + name) and debug texts.
// What a biome generates lives with the map generation.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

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

inline constexpr uint32_t count = 14;

inline constexpr std::array<std::string_view, count> names = {
    "Swamp",  "Forest",     "Jungle",          "Desert", "Caves",  "Graveyard", "Wasteland",
    "Islands", "Portal",    "Tundra",          "Underworld", "EnchantedForest", "Sewers", "Steppe",
};

// The seven biomes Portal borrows from (its chunk lists and its waves), in
// this order.
inline constexpr std::array<Biome, 7> PORTAL_BIOMES = {
    Biome::Forest, Biome::Swamp, Biome::Desert, Biome::Graveyard, Biome::Jungle, Biome::Wasteland, Biome::Tundra,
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

// The chunk recipes (archetype ids) a biome's tent chunks are made from.
std::vector<uint8_t> spawner_archetypes(Biome b);

}  // namespace biome
}  // namespace tk
