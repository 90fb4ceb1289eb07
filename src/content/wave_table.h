// The waves a designer writes: for every biome but Portal the wave groups of
// days 1 to 16, each biome's enemy pool for the days after, and the chunk
// recipe of each biome's king group. The rules that turn these into a day's
// wave live in sim/waves.
//
// The table is written in the design sheet's own notation, one text per day:
//
//   "[Recruit, Baby x2] on 12"   one group: Recruit, Baby, Baby, on recipe 12
//   "3 x [Baby] on 0"            three such groups, each a chunk of its own
//   "[Baby] on 13; [Baby] on 12" the day's groups in order, split by ';'
//   "King(Swamp)", "Slime(3)"    kinds with their biome or generation
#pragma once

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

#include "content/biome.h"
#include "content/enemy.h"
#include "util/result.h"

namespace tk {

// One group of a day's wave: the tents of one coming chunk. Never saved.
struct WaveGroup {
  std::vector<EnemyType> enemies;  // one tent per entry, placed in this order
  uint8_t archetype = 0;           // the chunk recipe that carries them
  friend bool operator==(const WaveGroup&, const WaveGroup&) = default;
};

namespace wave_table {

// The last day with an authored wave; later days follow the rules.
inline constexpr int32_t authored_days = 16;

// The authored groups of `day` (1 … 16) for a biome other than Portal, new on
// each call. Anything else is a fatal error: the rules never ask for it.
std::vector<WaveGroup> authored_groups(Biome b, int32_t day);

// Reads a day's text in the notation above; the error names what did not read.
Result<std::vector<WaveGroup>> parse_row(std::string_view row);
// Reads a list of kinds ("Engineer, Slime(3), Biker").
Result<std::vector<EnemyType>> parse_enemies(std::string_view list);

}  // namespace wave_table

namespace biome {

// The kinds a procedural wave draws its tents from, in stored order (a pick is
// a draw modulo the length), new on each call. Portal's holds every kind of
// its seven source biomes' pools once.
std::vector<EnemyType> enemy_pool(Biome b);

// The chunk recipe of a biome's king group, by biome code. Portal's is never
// used: its waves are those of a borrowed biome.
inline constexpr std::array<uint8_t, count> KING_ARCHETYPES = {
    // Swamp Forest Jungle Desert Caves Graveyard Wasteland Islands
    14, 15, 26, 8, 15, 22, 34, 15,
    // Portal Tundra Underworld EnchantedForest Sewers Steppe
    15, 39, 46, 60, 52, 56,
};

}  // namespace biome
}  // namespace tk
