// The limits of a run: the most of each list and the values of each number a
// run can hold, with room to spare. The rules keep to them (a list stops
// growing at its limit, a counter at its range's end), and the save format
// (state/save_encoding) declares each saved field with them: its reader
// refuses what lies outside, and what the game writes is brought inside. They
// keep the names the format gives them (`save_encoding::limit::chunks`,
// `save_encoding::range::day`), so a rule that keeps to one needs this header
// alone, not the format.
#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>

#include "content/biome.h"
#include "content/guild.h"
#include "content/tumkin.h"
#include "state/chunk.h"
#include "state/level.h"
#include "util/bincode.h"

namespace tk::save_encoding {

// The most of each list the reader accepts and the writer writes: what the
// game can make, with room to spare. A count beyond its limit makes the file
// bad before anything is reserved for it; without the limits a file of a few
// hundred megabytes could ask for tens of gigabytes (a chunk of 133 bytes in
// the file is about 3,600 in memory) or hold a list the rules go through per
// tile per frame.
namespace limit {
// The path search covers at most 100 x 100 chunks (sim/pathfinding's
// `max_box_cells`); a world of more chunks cannot fit that box, and its raids
// would find no path. No chunk lands outside that box, so a run's map never
// holds more than this; its rough disc reaches the box's edge near day 95.
inline constexpr size_t chunks = 10'000;
// A raid's enemies come from its tents: about twice the day's number of
// tents with every relic that adds or doubles groups, each tent sending at
// most 24, plus splits and raises; some 10,000 by day 200.
inline constexpr size_t enemies = 100'000;
// The shop shows 4 offers, 5 with Supplies.
inline constexpr size_t offer_slots = 16;
// One chunk drops per wave group of the day: about 2 x (day - 8) with the
// relics that add and double groups, some 180 by day 95; two days' worth wait
// when a cheat resets the day.
inline constexpr size_t coming_chunks = 4'096;
// A box lifts at most every cell of the largest map.
inline constexpr size_t held_items = chunks * Chunk::cell_count;
// The rules count four keys; the key type has some 330 (a slime tent's
// generation aside).
inline constexpr size_t stats = 1'024;
// The build bar holds 10 kinds.
inline constexpr size_t build_menu = 64;
// The shop sells relic slots up to 22 and a relic joins only a free slot; a
// run's set-up hands out at most 9. `relic::is_owned`, run per tile per frame,
// scans this list: a few dozen one-byte compares at most.
inline constexpr size_t relics = 64;
// Items leave the shop for good once banished: at most the ~170 items the
// shop has, plus a Mystery Box per opening.
inline constexpr size_t banished = 1'024;
// One key per item the shop has (~170) and 32 slot markers.
inline constexpr size_t sightings = 1'024;
// One entry per biome, guild, and pair of them: a map cannot hold more keys.
inline constexpr size_t progress_biomes = biome::count;
inline constexpr size_t progress_guilds = guild::count;
inline constexpr size_t progress_pairs = size_t{biome::count} * guild::count;
// Names are made from tables, never typed: an enemy's sprite sheet is at most
// 24 bytes ("dismounted_armour_goblin"; a slime's "fireslime" and ten digits
// 19), a tumkin's name is cut when made. A longer one is a damaged file, and
// would cost its length on every undo snapshot and every use.
inline constexpr size_t asset_name = 64;
inline constexpr size_t entity_name = tumkin::max_name_bytes;
}  // namespace limit

// The values a run can give each number the files hold, with room to spare
// as the list limits have. The reader refuses a value outside its field's
// range; the game brings one into it before writing (save_encoding's
// `bring_into_range`), so a file the game writes is one it reads back.
// Narrow where a value outside would freeze, flood or hold a raid open (a tent's counters, an enemy's step and stun counters, the day); the
// whole type where no rule reads the number by its size (gold, the clocks, a
// random state). A counter the game adds to stops at its range's end.
namespace range {
using bincode::Range;

// Any value: gains stop at the type's ends, and no rule takes the number as
// a count, a size or a wait.
template <typename T>
inline constexpr Range<T> any = bincode::whole<T>();
// A counter that starts at 0, grows and stops at the type's top, or goes back
// to 0.
template <typename T>
inline constexpr Range<T> counter{0, std::numeric_limits<T>::max()};

// A map grows from its home chunk (0, 0) and never past the path search's box
// of 100 x 100 chunks (`limit::chunks`), so no chunk lies 100 or more from
// home. A chunk far beyond would widen the box past the search, and the raid's
// enemies would walk for hours before they left it.
inline constexpr Range<int32_t> chunk{-200, 199};
// The cells of those chunks, and the 40 beyond the map's box of chunks an
// enemy walks before it is taken out of the raid (sim/enemy_move). A lifted
// entity's cell is a map cell too. Well within the 15 bits path states pack a
// cell into.
inline constexpr Range<int32_t> cell{chunk.lowest * Chunk::size - 100, (chunk.highest + 1) * Chunk::size - 1 + 100};
// Each axis of a facing or a step; the simulation moves and faces along the
// four unit vectors only (checked besides for tumkins and enemies).
inline constexpr Range<int32_t> axis{-1, 1};

// The day counts up from 0 and stops at `level::max_day`; the best days of
// the progress are days a run reached.
inline constexpr Range<int32_t> day{0, level::max_day};
inline constexpr Range<uint32_t> best_day{0, uint32_t{level::max_day}};
// A run has 6 slots and buys up to `level::max_relic_slots`; past it relics
// could outgrow their list.
inline constexpr Range<int32_t> relic_slots{0, level::max_relic_slots};
// The build bar's slot a kind was taken from: an index of its list.
inline constexpr Range<uint64_t> build_slot{0, limit::build_menu - 1};

// [Tents] A tent made on a day sends the day's count (at most 12, from day 22
// on), twice that for the swarms (`EnemyType::tent_spawn_count`): 24. In
// every other entity `spawn_count` counts the day's kills (`day_kills`), and
// `spawns_left` is 0.
inline constexpr Range<uint32_t> tent_spawns{0, 48};
// Ticks between two releases: 5 (swarms) to 30 by kind
// (`EnemyType::spawn_interval`); every other entity holds 1. The wait before
// the first release is less than this, and this after each.
inline constexpr Range<uint32_t> spawn_wait{1, 60};
inline constexpr Range<uint32_t> spawn_phase{0, spawn_wait.highest};
// A tent is made for one raid (`spawner::make_spawn_entity`) and goes when
// none is left; every other entity holds 1.
inline constexpr Range<uint32_t> raids{0, 8};
// The kills of the day of a tumkin or of thorns, in the tent's field.
inline constexpr Range<uint32_t> day_kills = counter<uint32_t>;
// A tent's enemies are as strong as its day's tier (`day_tier`), never more
// than the day; raised, reborn and split enemies keep their parent's.
inline constexpr Range<int32_t> strength{0, level::max_day};

// [Enemies] Wave ticks per step before tiles and relics: at most 13 by kind
// (the Mech, the Desert king), 2g + 4 for a slime of generation g from 6 on.
inline constexpr Range<int32_t> speed{1, 32};
// Ticks since the last step: fewer than a step's ticks, which tiles and relics
// make at most 1.5 (swamp) x 5.8 (24 hops with Galaxy Hops) times the speed.
inline constexpr Range<int32_t> step_ticks{0, 9 * speed.highest};
// Stun ticks still to wait and those waited: the longest stun is a Flail's 12
// with the Sapphire's 2, doubled by the Sleeping Potion: 28. A new stun takes
// hold only once the immunity of the last, twice its length, has run out.
inline constexpr Range<int32_t> stun{0, 64};
inline constexpr Range<int32_t> stun_immunity{0, 2 * stun.highest};
// Counter ticks per walk frame: 1 to 4 by kind; the frame is the counter
// divided by it.
inline constexpr Range<int32_t> frame_divisor{1, 16};
// A slime's generation: its tent gives 1 to 3, lava raises one to 4, a
// Wasteland or Portal king splits into two of 5. A slime leaves 2^(g-1)
// slimes in all, each split halving its generation's number.
inline constexpr Range<uint32_t> slime_generation{1, 8};
// Pixels: 8, 16 or 24 by kind.
inline constexpr Range<float> height{0.0f, 64.0f};
// Hit points grow without bound with the level (a king's are infinite from
// level 64); a hit with an infinite multiplier makes them NaN, which the
// clean-up removes. The most never is NaN.
inline constexpr Range<float> max_hp{0.0f, std::numeric_limits<float>::infinity()};
inline constexpr Range<float> hp = any<float>;

// [Entities] Experience only grows, by what kills give times a rate of 0 or
// more; damage dealt grows by every hit's damage, which an infinite
// multiplier makes NaN.
inline constexpr Range<float> xp{0.0f, std::numeric_limits<float>::infinity()};
inline constexpr Range<float> damage_dealt{0.0f, std::numeric_limits<float>::infinity(), true};
// The pop-in's strength: 1 as placed, -1 as lifted or hovered.
inline constexpr Range<float> pop{-1.0f, 1.0f};

// Seconds on the game's clock (its start is 0; -5 stands for long ago); a
// saved one comes from an earlier run of the program. NaN would size a
// sprite NaN.
inline constexpr Range<double> clock{-std::numeric_limits<double>::infinity(),
                                     std::numeric_limits<double>::infinity()};
// A distance or time of an animation, never NaN.
inline constexpr Range<float> drop_distance{0.0f, std::numeric_limits<float>::infinity()};
inline constexpr Range<float> animation_time{-std::numeric_limits<float>::infinity(),
                                             std::numeric_limits<float>::infinity()};
}  // namespace range

}  // namespace tk::save_encoding
