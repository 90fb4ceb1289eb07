// The byte layout of the save files: one `visit(io, record)` per saved record,
// used by the size pass, the writer and the reader alike (util/bincode), and
// by the save-file dump tool. A record's layout is its fields in declaration
// order; an enumeration is its u32 variant code, then its payload.
//
// Sections: [Enumerations] [Map records] [Wave records] [Shop and run records]
//           [Progress] [Level] [Previous level format]
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "content/tumkin.h"
#include "state/coming_chunk.h"
#include "state/level.h"
#include "state/level_prev.h"
#include "state/progress.h"
#include "util/bincode.h"

namespace tk::save_encoding {

// The number of variants the reader accepts for each enumeration.
inline constexpr uint32_t relic_count = 125;
inline constexpr uint32_t pathing_count = 4;
inline constexpr uint32_t shop_phase_count = 3;
inline constexpr uint32_t phase_code_count = 7;  // 0..5 the other phases, 6 the shop phases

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

// Path states pack cells into 15 bits: an enemy or a chunk's cells beyond this
// range could never be searched, and the reader refuses them.
inline constexpr int32_t cell_min = -16384;
inline constexpr int32_t cell_max = 16383;
inline constexpr bool cell_in_range(IVec2 c) {
  return c.x >= cell_min && c.x <= cell_max && c.y >= cell_min && c.y <= cell_max;
}
// Every cell of the chunk in range.
inline constexpr bool chunk_in_range(IVec2 chunk_pos) {
  return chunk_pos.x >= cell_min / Chunk::size && chunk_pos.x <= cell_max / Chunk::size - 1 &&
         chunk_pos.y >= cell_min / Chunk::size && chunk_pos.y <= cell_max / Chunk::size - 1;
}

// A variant of a std::variant for the visit: on reading it is made afresh,
// on writing the one held is used.
template <typename Alt, typename IO, typename V>
auto& alternative(V& v) {
  if constexpr (IO::reading) {
    return v.template emplace<Alt>();
  } else {
    return std::get<Alt>(v);
  }
}

// [Enumerations] ---------------------------------------------------------------

// The enumerations saved as their bare code: the variants the reader accepts
// and the name a bad code is reported under.
struct UnitEnum {
  uint32_t variants = 0;
  std::string_view name;
};
template <typename E>
inline constexpr UnitEnum unit_enum_info{};
template <>
inline constexpr UnitEnum unit_enum_info<Biome>{biome::count, "Biome"};
template <>
inline constexpr UnitEnum unit_enum_info<Guild>{guild::count, "Guild"};
template <>
inline constexpr UnitEnum unit_enum_info<Relic>{relic_count, "Relic"};
template <>
inline constexpr UnitEnum unit_enum_info<Rarity>{rarity::count, "Rarity"};
template <>
inline constexpr UnitEnum unit_enum_info<TumkinKind>{tumkin::kind_count, "TumkinKind"};
template <>
inline constexpr UnitEnum unit_enum_info<Pathing>{pathing_count, "Pathing"};

template <typename IO, typename T>
void visit(IO& io, T& e) requires(unit_enum_info<std::remove_const_t<T>>.variants > 0) {
  constexpr UnitEnum info = unit_enum_info<std::remove_const_t<T>>;
  bincode::unit_enum(io, e, info.variants, info.name);
}

template <typename IO, typename T>
void visit(IO& io, T& v) requires std::same_as<std::remove_const_t<T>, IVec2> {
  io.i32(v.x, "x");
  io.i32(v.y, "y");
}

// King carries its biome, the two slimes their generation.
template <typename IO, typename T>
void visit(IO& io, T& e) requires std::same_as<std::remove_const_t<T>, EnemyType> {
  uint32_t code = io.tag(IO::reading ? 0 : e.code(), EnemyType::kind_count, "EnemyType");
  if constexpr (IO::reading) e = EnemyType(static_cast<EnemyType::Kind>(code));
  if (code == EnemyType::King) visit(io, e.king_biome);
  if (code == EnemyType::Slime || code == EnemyType::LavaSlime) io.u32(e.generation, "generation");
}

// Tumkin carries its tumkin kind, Spawner its enemy type, Ruins its biome.
template <typename IO, typename T>
void visit(IO& io, T& t) requires std::same_as<std::remove_const_t<T>, EntityType> {
  uint32_t code = io.tag(IO::reading ? 0 : t.code(), EntityType::kind_count, "EntityType");
  if constexpr (IO::reading) t = EntityType(static_cast<EntityType::Kind>(code));
  if (code == EntityType::Tumkin) visit(io, t.tumkin_kind);
  if (code == EntityType::Spawner) visit(io, t.enemy_type);
  if (code == EntityType::Ruins) visit(io, t.ruins_biome);
}

// The phase's file code differs from its number: phases 3..8 are codes 0..5,
// the three shop phases share code 6 followed by a sub-code 0..2.
template <typename IO, typename T>
void visit(IO& io, T& s) requires std::same_as<std::remove_const_t<T>, GameState> {
  uint32_t number = IO::reading ? 0 : static_cast<uint32_t>(s);
  uint32_t code = io.tag(number <= 2 ? 6 : number - 3, phase_code_count, "level phase");
  if (code == 6) {
    uint32_t sub = io.tag(number, shop_phase_count, "shop phase");
    if constexpr (IO::reading) s = static_cast<GameState>(sub);
  } else if constexpr (IO::reading) {
    s = static_cast<GameState>(code + 3);
  }
}

// [Map records] ----------------------------------------------------------------

// The kinds without payload store none, and read back with payload 0.
template <typename IO, typename T>
void visit(IO& io, T& tile) requires std::same_as<std::remove_const_t<T>, Tile> {
  uint32_t code = io.tag(IO::reading ? 0 : static_cast<uint32_t>(tile.kind), Tile::kind_count, "tile kind");
  if constexpr (IO::reading) {
    tile.kind = static_cast<Tile::Kind>(code);
    tile.payload = 0;
  }
  if (Tile::has_payload(static_cast<Tile::Kind>(code))) io.u32(tile.payload, "payload");
}

// The simulation steps and faces along these four only; the game writes no
// other direction, so a file with one is refused rather than run.
inline bool is_unit_axis(IVec2 v) {
  return (v.x == 0 && (v.y == 1 || v.y == -1)) || (v.y == 0 && (v.x == 1 || v.x == -1));
}

// Where a field starts, for a reader's error; the other passes keep no place.
template <typename IO>
size_t read_position(const IO& io) {
  if constexpr (IO::reading) {
    return io.position();
  } else {
    return 0;
  }
}

template <typename IO>
void refuse_unless_unit_axis(IO& io, size_t at, IVec2 v, std::string_view field) {
  if (!is_unit_axis(v)) io.fail_at(at, fmt::format("{} ({}, {}) is not a unit axis vector", field, v.x, v.y));
}

// A number a rule relies on to lie within what a run holds, refused outside it
// at reading: a negative price would pay the player, a count of slots past the
// last one the shop sells would let relics outgrow their list.
template <typename IO, typename Int>
void i32_within(IO& io, Int& v, std::string_view field, int32_t lowest, int32_t highest) {
  const size_t at = read_position(io);
  io.i32(v, field);
  if constexpr (IO::reading) {
    if (v < lowest) io.fail_at(at, fmt::format("{} {} is below {}", field, v, lowest));
    if (v > highest) io.fail_at(at, fmt::format("{} {} is above {}", field, v, highest));
  }
}

// A counter no run takes below 0 and a rule would read the wrong way round if
// it were.
template <typename IO, typename Int>
void i32_not_negative(IO& io, Int& v, std::string_view field) {
  i32_within(io, v, field, 0, INT32_MAX);
}

template <typename IO, typename T>
void visit(IO& io, T& e) requires std::same_as<std::remove_const_t<T>, Entity> {
  visit(io, e.ty);
  io.enter("dir");
  const size_t dir_at = read_position(io);
  visit(io, e.dir);
  if constexpr (IO::reading) {
    if (e.ty.kind == EntityType::Tumkin) refuse_unless_unit_axis(io, dir_at, e.dir, "tumkin dir");
  }
  io.leave();
  io.i32(e.cooldown, "cooldown");
  io.boolean(e.attacking, "attacking");
  io.i32(e.anim, "anim");
  io.f32(e.xp, "xp");
  io.u32(e.seed, "seed");
  io.f64(e.t_placed, "t_placed");
  io.f32(e.pop, "pop");
  io.u32(e.spawn_interval, "spawn_interval");
  io.u32(e.spawn_phase, "spawn_phase");
  io.u32(e.spawn_count, "spawn_count");
  io.u32(e.spawns_left, "spawns_left");
  io.u32(e.raids_left, "raids_left");
  io.i32(e.level_tier, "level_tier");
  io.u32(e.kills, "kills");
  io.f32(e.damage_dealt, "damage_dealt");
  io.text(e.name, limit::entity_name, "name");
  io.boolean(e.crit, "crit");
  io.boolean(e.kill_coin_taken, "kill_coin_taken");
}

// The 25 tiles, then the 25 optional entity slots, both in cell order.
template <typename IO, typename T>
void visit(IO& io, T& chunk) requires std::same_as<std::remove_const_t<T>, Chunk> {
  io.enter("tiles");
  for (auto& tile : chunk.tiles) visit(io, tile);
  io.leave();
  io.enter("entities");
  for (auto& slot : chunk.entities) {
    bincode::option(io, slot, [](auto& sub, auto& e) { visit(sub, e); }, "entity slot");
  }
  io.leave();
}

// A map from chunk coordinate to chunk. Written in the world's own order; a
// reader accepts any order, and a repeated coordinate replaces the earlier chunk.
template <typename IO, typename T>
void visit(IO& io, T& world) requires std::same_as<std::remove_const_t<T>, World> {
  size_t n = io.count(IO::reading ? 0 : world.chunk_count(), limit::chunks, "world");
  io.enter("world");
  if constexpr (IO::reading) {
    // The world keeps its coordinates sorted; handing it the chunks in that
    // order keeps a large file in any order from costing quadratic time. The
    // sort is stable, so of a repeated coordinate the last chunk still wins;
    // it moves indices, not the chunks of some 3,600 bytes each.
    std::vector<std::pair<IVec2, Chunk>> read;
    read.reserve(bincode::prealloc_cap<std::pair<IVec2, Chunk>>(n));
    for (size_t i = 0; i < n; ++i) {
      auto& [pos, chunk] = read.emplace_back();
      const size_t at = io.position();
      visit(io, pos);
      // Path states pack cells into 15 bits; a chunk beyond that range could
      // never be searched, and the game never makes one.
      if (!chunk_in_range(pos)) {
        io.fail_at(at, fmt::format("world chunk pos ({}, {}) has cells outside -16384 ... 16383", pos.x, pos.y));
      }
      visit(io, chunk);
    }
    std::vector<size_t> order(read.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
      const IVec2 p = read[a].first;
      const IVec2 q = read[b].first;
      return p.y != q.y ? p.y < q.y : p.x < q.x;
    });
    world = World();
    for (size_t i : order) world.insert_chunk(read[i].first, std::move(read[i].second));
  } else {
    for (IVec2 pos : world.chunk_order()) {
      visit(io, pos);
      visit(io, *world.chunk(pos));
    }
  }
  io.leave();
}

// [Wave records] ----------------------------------------------------------------

template <typename IO, typename T>
void visit(IO& io, T& e) requires std::same_as<std::remove_const_t<T>, Enemy> {
  io.enter("dir");
  const size_t dir_at = read_position(io);
  visit(io, e.dir);
  if constexpr (IO::reading) refuse_unless_unit_axis(io, dir_at, e.dir, "enemy dir");
  io.leave();
  io.enter("pos");
  const size_t pos_at = read_position(io);
  visit(io, e.pos);
  if constexpr (IO::reading) {
    if (!cell_in_range(e.pos)) {
      io.fail_at(pos_at, fmt::format("enemy pos ({}, {}) is outside -16384 ... 16383", e.pos.x, e.pos.y));
    }
  }
  io.leave();
  io.text(e.asset_name, limit::asset_name, "asset_name");
  io.i32(e.speed, "speed");
  io.i32(e.ticks_here, "ticks_here");
  io.i32(e.ticks_stun, "ticks_stun");
  io.i32(e.ticks_stunned, "ticks_stunned");
  io.i32(e.ticks_stun_immunity, "ticks_stun_immunity");
  io.f32(e.max_hp, "max_hp");
  io.f32(e.hp, "hp");
  io.boolean(e.damaged, "damaged");
  io.i32(e.frame, "frame");
  const size_t divisor_at = read_position(io);
  io.i32(e.frame_divisor, "frame_divisor");
  // The walk frame is the counter divided by it.
  if constexpr (IO::reading) {
    if (e.frame_divisor == 0) io.fail_at(divisor_at, "enemy frame_divisor is 0");
  }
  visit(io, e.pathing);
  io.boolean(e.needs_blood, "needs_blood");
  io.boolean(e.explodes, "explodes");
  io.u8(e.generations, "generations");
  io.u32(e.life_damage, "life_damage");
  io.f32(e.height, "height");
  visit(io, e.ty);
  io.i32(e.level, "level");
  io.f64(e.t_squish, "t_squish");
  io.boolean(e.need_effect, "need_effect");
}

template <typename IO, typename T>
void visit(IO& io, T& c) requires std::same_as<std::remove_const_t<T>, ComingChunk> {
  io.enter("pos");
  const size_t pos_at = read_position(io);
  visit(io, c.pos);
  // It lands in the world, where the same range holds as for its chunks.
  if constexpr (IO::reading) {
    if (!chunk_in_range(c.pos)) {
      io.fail_at(pos_at,
                 fmt::format("coming chunk pos ({}, {}) has cells outside -16384 ... 16383", c.pos.x, c.pos.y));
    }
  }
  io.leave();
  io.f32(c.d_start, "d_start");
  io.f64(c.t_start, "t_start");
  io.enter("chunk");
  visit(io, c.chunk);
  io.leave();
  io.boolean(c.sounded, "sounded");
}

// [Shop and run records] ---------------------------------------------------------

// Code 0 an entity kind, code 1 a relic.
template <typename IO, typename T>
void visit(IO& io, T& u) requires std::same_as<std::remove_const_t<T>, Upgrade> {
  uint32_t code = io.tag(IO::reading ? 0 : static_cast<uint32_t>(u.item.index()), 2, "Upgrade");
  if (code == 0) visit(io, alternative<EntityType, IO>(u.item));
  if (code == 1) visit(io, alternative<Relic, IO>(u.item));
}

template <typename IO, typename T>
void visit(IO& io, T& s) requires std::same_as<std::remove_const_t<T>, ShopEntry> {
  visit(io, s.item);
  io.u32(s.price, "price");
  io.boolean(s.locked, "locked");
}

// Code 0 an item, code 1 a slot marker (rarity and number).
template <typename IO, typename T>
void visit(IO& io, T& k) requires std::same_as<std::remove_const_t<T>, SightingKey> {
  uint32_t code = io.tag(IO::reading ? 0 : static_cast<uint32_t>(k.key.index()), 2, "SightingKey");
  if (code == 0) visit(io, alternative<Upgrade, IO>(k.key));
  if (code == 1) {
    auto& marker = alternative<SlotMarker, IO>(k.key);
    visit(io, marker.rarity);
    io.u64(marker.number, "number");
  }
}

// Codes 1, 2, 7 and 8 carry an entity kind, a relic, a guild and a biome.
template <typename IO, typename T>
void visit(IO& io, T& k) requires std::same_as<std::remove_const_t<T>, StatKey> {
  uint32_t code = io.tag(IO::reading ? 0 : static_cast<uint32_t>(k.kind), StatKey::kind_count, "StatKey");
  if constexpr (IO::reading) {
    k.kind = static_cast<StatKey::Kind>(code);
    k.payload = std::monostate{};
  }
  switch (code) {
    case StatKey::EntityType: visit(io, alternative<EntityType, IO>(k.payload)); break;
    case StatKey::Relic: visit(io, alternative<Relic, IO>(k.payload)); break;
    case StatKey::Guild: visit(io, alternative<Guild, IO>(k.payload)); break;
    case StatKey::Biome: visit(io, alternative<Biome, IO>(k.payload)); break;
    default: break;
  }
}

template <typename IO, typename T>
void visit(IO& io, T& item) requires std::same_as<std::remove_const_t<T>, HeldItem> {
  visit(io, item.entity);
  io.enter("cell");
  visit(io, item.cell);
  io.leave();
}

template <typename IO, typename T>
void visit(IO& io, T& hand) requires std::same_as<std::remove_const_t<T>, Hand> {
  uint32_t code = io.tag(IO::reading ? 0 : static_cast<uint32_t>(hand.index()), Hand::variant_count, "Hand");
  auto items = [](auto& sub, auto& list) {
    bincode::list(sub, list, limit::held_items, [](auto& inner, auto& item) { visit(inner, item); }, "held items");
  };
  switch (code) {
    case 0: alternative<HandEmpty, IO>(hand); break;
    case 1: items(io, alternative<HandMoving, IO>(hand).items); break;
    case 2: {
      auto& b = alternative<HandBuilding, IO>(hand);
      visit(io, b.entity);
      io.u64(b.slot, "slot");
      break;
    }
    case 3: {
      auto& b = alternative<HandBuildingImmediateDrag, IO>(hand);
      visit(io, b.entity);
      io.u64(b.slot, "slot");
      break;
    }
    case 4: visit(io, alternative<HandStartBox, IO>(hand).point); break;
    case 5: alternative<HandCopyReady, IO>(hand); break;
    case 6: visit(io, alternative<HandStartBoxCopy, IO>(hand).point); break;
    case 7: items(io, alternative<HandBuildingMultiple, IO>(hand).items); break;
  }
}

// A calendar date as the text YYYY-MM-DD.
template <typename IO, typename T>
void visit_date(IO& io, T& date, std::string_view what) {
  if constexpr (IO::reading) {
    size_t at = io.position();
    std::string text;
    io.text(text, what);
    std::optional<std::chrono::year_month_day> parsed = run_type::parse_date(text);
    if (!parsed) io.fail_at(at, "invalid date text \"" + text + "\", expected a calendar date YYYY-MM-DD");
    date = *parsed;
  } else {
    std::optional<std::string> text = run_type::date_text(date);
    if (!text) throw bincode::EncodeError("the daily run's date cannot be saved as YYYY-MM-DD");
    io.text(*text, what);
  }
}

// Code 0 Campaign (biome, then guild), 1 Daily (date text), 2 Random (seed).
template <typename IO, typename T>
void visit(IO& io, T& run) requires std::same_as<std::remove_const_t<T>, RunType> {
  uint32_t code = io.tag(IO::reading ? 0 : static_cast<uint32_t>(run.index()), RunType::variant_count, "RunType");
  switch (code) {
    case 0: {
      auto& c = alternative<RunCampaign, IO>(run);
      visit(io, c.biome);
      visit(io, c.guild);
      break;
    }
    case 1: visit_date(io, alternative<RunDaily, IO>(run).date, "date"); break;
    case 2: io.u32(alternative<RunRandom, IO>(run).seed, "seed"); break;
  }
}

// [Progress] -------------------------------------------------------------------

template <typename IO, typename T>
void visit(IO& io, T& p) requires std::same_as<std::remove_const_t<T>, Progress> {
  // A best day is raised by comparing it with the day reached as signed
  // numbers, and no run reaches a day past the largest signed one: a larger
  // value would count as below 0, and the next day recorded would lower it.
  auto day = [](auto& sub, auto& v) {
    const size_t at = read_position(sub);
    sub.u32(v, "day");
    if constexpr (std::remove_reference_t<decltype(sub)>::reading) {
      if (v > uint32_t{INT32_MAX}) sub.fail_at(at, fmt::format("day {} is above {}", v, INT32_MAX));
    }
  };
  bincode::map(
      io, p.maps_day_survived, limit::progress_biomes, [](auto& sub, auto& b) { visit(sub, b); }, day,
      "maps_day_survived");
  bincode::map(
      io, p.guilds_day_survived, limit::progress_guilds, [](auto& sub, auto& g) { visit(sub, g); }, day,
      "guilds_day_survived");
  bincode::map(
      io, p.map_guilds_day_survived, limit::progress_pairs,
      [](auto& sub, auto& pair) {
        visit(sub, pair.first);
        visit(sub, pair.second);
      },
      day, "map_guilds_day_survived");
}

// [Level] ----------------------------------------------------------------------

// Fields 1 to 34, shared by the current and the previous level format.
template <typename IO, typename T>
void visit_common_fields(IO& io, T& l) {
  io.i32(l.gold, "gold");
  io.i32(l.lives, "lives");
  io.i32(l.banish_credits, "banish_credits");
  io.i32(l.disp_gold, "disp_gold");
  io.i32(l.disp_lives, "disp_lives");
  io.i32(l.disp_banish, "disp_banish");
  io.u32(l.tick, "tick");
  io.u32(l.fake_tick, "fake_tick");
  // The price of the next reroll, weighed against the gold and paid.
  i32_not_negative(io, l.reroll_cost, "reroll_cost");
  // The day counts up from 0; the day's chunks take it as an unsigned number.
  i32_not_negative(io, l.day_n, "day_n");
  io.f32(l.t, "t");
  visit(io, l.biome);
  visit(io, l.guild);
  visit(io, l.world);
  bincode::list(io, l.enemies, limit::enemies, [](auto& sub, auto& e) { visit(sub, e); }, "enemies");
  bincode::list(
      io, l.choices_upgrade, limit::offer_slots,
      [](auto& sub, auto& slot) { bincode::option(sub, slot, [](auto& inner, auto& s) { visit(inner, s); }, "offer"); },
      "choices_upgrade");
  bincode::list(io, l.coming_chunks, limit::coming_chunks, [](auto& sub, auto& c) { visit(sub, c); },
                "coming_chunks");
  io.enter("last_hover_tile");
  visit(io, l.last_hover_tile);
  io.leave();
  visit(io, l.hand);
  io.boolean(l.same_square_flag, "same_square_flag");
  io.boolean(l.has_clicked_flag, "has_clicked_flag");
  io.boolean(l.upgrades_in, "upgrades_in");
  io.u64(l.n_selected, "n_selected");
  bincode::map(
      io, l.stats, limit::stats, [](auto& sub, auto& k) { visit(sub, k); },
      [](auto& sub, auto& v) { sub.u32(v, "count"); }, "stats");
  bincode::list(io, l.build_menu, limit::build_menu, [](auto& sub, auto& t) { visit(sub, t); }, "build_menu");
  bincode::list(io, l.relics, limit::relics, [](auto& sub, auto& r) { visit(sub, r); }, "relics");
  bincode::list(io, l.banished, limit::banished, [](auto& sub, auto& u) { visit(sub, u); }, "banished");
  io.boolean(l.is_highlight, "is_highlight");
  io.boolean(l.loaded, "loaded");
  io.enter("progress_snapshot");
  visit(io, l.progress_snapshot);
  io.leave();
  visit(io, l.game_state);
  bincode::map(
      io, l.upgrade_sightings, limit::sightings, [](auto& sub, auto& k) { visit(sub, k); },
      [](auto& sub, auto& v) { sub.u32(v, "count"); }, "upgrade_sightings");
  io.boolean(l.free_reroll, "free_reroll");
  // A run has 6 slots and buys up to `level::max_relic_slots`; the shop's
  // price doubles per slot from the sixth.
  i32_within(io, l.relic_slots, "relic_slots", 0, level::max_relic_slots);
}

template <typename IO, typename T>
void visit(IO& io, T& l) requires std::same_as<std::remove_const_t<T>, Level> {
  visit_common_fields(io, l);
  io.u64(l.flags, "flags");
  visit(io, l.run_type);
  io.u32(l.rng_shop, "rng_shop");
  io.u32(l.rng_world, "rng_world");
  io.u32(l.rng_other, "rng_other");
}

// [Previous level format] ----------------------------------------------------------

template <typename IO, typename T>
void visit(IO& io, T& l) requires std::same_as<std::remove_const_t<T>, LevelPrev> {
  visit_common_fields(io, l.common);
  io.boolean(l.random_run, "random_run");
  bincode::option(
      io, l.daily_date, [](auto& sub, auto& d) { visit_date(sub, d, "daily_date"); }, "daily_date");
  io.boolean(l.ach_fl_has_used_shop, "ach_fl_has_used_shop");
  io.boolean(l.ach_fl_exceed_10_income, "ach_fl_exceed_10_income");
}

}  // namespace tk::save_encoding
