// The byte layout of the save files: one `visit(io, record)` per saved record,
// used by the size pass, the writer and the reader alike (util/bincode), and
// by the save-file dump tool. A record's layout is its fields in declaration
// order; an enumeration is its u32 variant code, then its payload. Each number
// is declared with its field's range, each list with its limit (both in
// state/run_limits.h). Two more passes walk the same description: one finds
// whether every number lies in its range, one brings each into it before the
// game writes a record (`in_range`, `bring_into_range`).
//
// Sections: [Bringing into range] [Enumerations] [Map records] [Wave records]
//           [Shop and run records] [Progress] [Level] [Previous level format]
#pragma once

#include <algorithm>
#include <concepts>
#include <cstdint>
#include <functional>
#include <limits>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include <fmt/format.h>

#include "content/tumkin.h"
#include "state/coming_chunk.h"
#include "state/level.h"
#include "state/level_prev.h"
#include "state/progress.h"
#include "state/run_limits.h"
#include "util/bincode.h"
#include "util/per_reason_log.h"

namespace tk::save_encoding {

// The number of variants the reader accepts for each enumeration.
inline constexpr uint32_t relic_count = 125;
inline constexpr uint32_t pathing_count = 4;
inline constexpr uint32_t shop_phase_count = 3;
inline constexpr uint32_t phase_code_count = 7;  // 0..5 the other phases, 6 the shop phases

// The simulation steps and faces along these four only; the game writes no
// other direction, so a file with one is refused rather than run.
inline bool is_unit_axis(IVec2 v) {
  return (v.x == 0 && (v.y == 1 || v.y == -1)) || (v.y == 0 && (v.x == 1 || v.x == -1));
}

// [Bringing into range] ----------------------------------------------------------

// The unit vector nearest a facing: along its longer axis (x on a tie), down
// when it points nowhere, as a tumkin faces when made.
IVec2 nearest_unit_axis(IVec2 v);

// What a pass over the numbers alone does with the rest of a record: the
// flags, texts, counts and tags go by as they are.
struct PassesOverAllButNumbers {
  static constexpr bool reading = false;
  static constexpr bool orders_map_entries = false;

  void boolean(bool, std::string_view = {}) {}
  void text(std::string_view, std::string_view = {}) {}
  void text(std::string_view, size_t, std::string_view = {}) {}
  size_t count(size_t n, size_t, std::string_view = {}) { return n; }
  uint32_t tag(uint32_t code, uint32_t, std::string_view = {}) { return code; }
  bool option_tag(bool present, std::string_view = {}) { return present; }
};

// A pass that writes nothing and counts the values the reader would refuse: a
// number outside its range, a facing off the four directions. Lists and texts
// over their limits are the writer's to refuse. It walks every save, so its
// numbers are checked inline.
class RangeCheck : public bincode::WritesNumbers<RangeCheck>, public PassesOverAllButNumbers {
 public:
  void enter(std::string_view) {}
  void leave() {}
  void between_records() {}
  // A facing that must be one of the four directions.
  void facing(IVec2 v);

  size_t faults() const { return faults_; }

 private:
  friend bincode::WritesNumbers<RangeCheck>;
  template <typename T>
  void number(T v, const bincode::Range<T>& r, std::string_view) {
    faults_ += r.contains(v) ? 0 : 1;
  }

  size_t faults_ = 0;
};

// A pass that changes the record it walks: each number outside its field's
// range is set to the range's nearer end (NaN to its lowest), each facing
// the simulation cannot take to the nearest of the four directions. A chunk
// whose place lies outside the map a save holds moves to the map's edge, and
// is left out when another chunk stands there; so is a map entry whose key
// meets another's. One log line per field, naming its first value and how
// many more there were: a raid of 100,000 such enemies writes one line per
// field, not one per enemy. The lines are written when the pass ends
// (`flush`, or its end of life).
class Mender : public PassesOverAllButNumbers {
 public:

  // `purpose` opens each line, naming what the copy is made for ("Saving
  // the level", or an undo snapshot, where nothing reaches a file).
  explicit Mender(std::string_view purpose) : purpose_(purpose) {}

  void u8(uint8_t& v, bincode::Range<uint8_t> r, std::string_view field);
  void u32(uint32_t& v, bincode::Range<uint32_t> r, std::string_view field);
  void i32(int32_t& v, bincode::Range<int32_t> r, std::string_view field);
  void u64(uint64_t& v, bincode::Range<uint64_t> r, std::string_view field);
  void f32(float& v, bincode::Range<float> r, std::string_view field);
  void f64(double& v, bincode::Range<double> r, std::string_view field);
  void enter(std::string_view name) { path_.enter(name); }
  void leave() { path_.leave(); }
  void between_records() {}

  // A facing that must be one of the four directions (its field "dir").
  void facing(IVec2& v);
  // The world's chunks, each mended and brought to its place (see above).
  void chunks(World& world);

  // A record left out of the save, for `reason`: one line for the first
  // (`first_case()`) and a count of the rest.
  template <typename FirstCase>
  void left_out(PerReasonLog::Reason reason, FirstCase&& first_case) {
    ++changed_;
    log_.add(reason, [&] { return PerReasonLog::first_and_more(line(first_case())); });
  }

  // The values changed and records left out.
  size_t changed() const { return changed_; }
  // Writes the lines of what was changed so far.
  void flush() { log_.flush(); }

 private:
  template <typename T>
  void number(T& v, const bincode::Range<T>& r, std::string_view field);
  // Counts a change of the field (named with its path); its first case's text
  // is `first_case()`.
  void changed_field(const std::string& field, const std::function<std::string()>& first_case);
  std::string line(const std::string& text) const;

  std::string purpose_;
  bincode::FieldPath path_;
  size_t changed_ = 0;
  std::set<std::string> fields_;  // before the log: it outlives the log's last flush
  PerReasonLog log_;
};

// Whether the reader takes every number and facing of the record as it stands.
template <typename Record>
bool in_range(const Record& record);
// Brings each number and facing of the record into what the reader takes (see
// Mender), one log line per field naming it and its first value; `purpose`
// opens the lines. The values changed and records left out.
template <typename Record>
size_t bring_into_range(Record& record, std::string_view purpose);

// The passes above, which walk a record only to look at its values or set them.
template <typename IO>
inline constexpr bool walks_values = std::same_as<IO, RangeCheck> || std::same_as<IO, Mender>;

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

// A cell, point or facing: x, then y, each within `r`.
template <typename IO, typename T>
void visit(IO& io, T& v, const bincode::Range<int32_t>& r, std::string_view name)
  requires std::same_as<std::remove_const_t<T>, IVec2>
{
  io.enter(name);
  io.i32(v.x, r, "x");
  io.i32(v.y, r, "y");
  io.leave();
}

// King carries its biome, the two slimes their generation.
template <typename IO, typename T>
void visit(IO& io, T& e) requires std::same_as<std::remove_const_t<T>, EnemyType> {
  uint32_t code = io.tag(IO::reading ? 0 : e.code(), EnemyType::kind_count, "EnemyType");
  if constexpr (IO::reading) e = EnemyType(static_cast<EnemyType::Kind>(code));
  if (code == EnemyType::King) visit(io, e.king_biome);
  if (code == EnemyType::Slime || code == EnemyType::LavaSlime) {
    io.u32(e.generation, range::slime_generation, "generation");
  }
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
  if (Tile::has_payload(static_cast<Tile::Kind>(code))) io.u32(tile.payload, range::any<uint32_t>, "payload");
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

// A facing, each axis within -1..1; for an enemy or a tumkin (`unit`), which
// the simulation moves and turns, one of the four unit vectors besides.
template <typename IO, typename T>
void visit_facing(IO& io, T& dir, bool unit, std::string_view what) {
  if constexpr (std::same_as<IO, Mender>) {
    // As a whole, before its axes: an axis brought to its end alone could
    // leave a diagonal, and the facing two lines.
    if (unit) io.facing(dir);
  }
  const size_t at = read_position(io);
  visit(io, dir, range::axis, "dir");
  if (!unit) return;
  if constexpr (IO::reading) {
    refuse_unless_unit_axis(io, at, dir, what);
  } else if constexpr (std::same_as<IO, RangeCheck>) {
    io.facing(dir);
  }
}

// The tent's counters mean other things for other kinds: `spawn_count` is a
// tumkin's kills of the day.
template <typename IO, typename T>
void visit(IO& io, T& e) requires std::same_as<std::remove_const_t<T>, Entity> {
  visit(io, e.ty);
  visit_facing(io, e.dir, e.ty.kind == EntityType::Tumkin, "tumkin dir");
  io.i32(e.cooldown, range::counter<int32_t>, "cooldown");
  io.boolean(e.attacking, "attacking");
  io.i32(e.anim, range::counter<int32_t>, "anim");
  io.f32(e.xp, range::xp, "xp");
  io.u32(e.seed, range::any<uint32_t>, "seed");
  io.f64(e.t_placed, range::clock, "t_placed");
  io.f32(e.pop, range::pop, "pop");
  io.u32(e.spawn_interval, range::spawn_wait, "spawn_interval");
  io.u32(e.spawn_phase, range::spawn_phase, "spawn_phase");
  io.u32(e.spawn_count, e.ty.kind == EntityType::Spawner ? range::tent_spawns : range::day_kills, "spawn_count");
  io.u32(e.spawns_left, range::tent_spawns, "spawns_left");
  io.u32(e.raids_left, range::raids, "raids_left");
  io.i32(e.level_tier, range::strength, "level_tier");
  io.u32(e.kills, range::counter<uint32_t>, "kills");
  io.f32(e.damage_dealt, range::damage_dealt, "damage_dealt");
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
    // The world keeps its coordinates sorted, so it is handed the chunks in
    // that order: a large file in any order then costs n log n, not quadratic
    // time. The game writes them in that order, and each goes straight into
    // the world (a chunk is some 3,600 bytes in memory: no copy held aside).
    // From the first chunk out of order on, the rest are held, sorted (stably,
    // by index: of a repeated coordinate the last still wins) and merged with
    // those placed before.
    auto before = [](IVec2 p, IVec2 q) { return p.y != q.y ? p.y < q.y : p.x < q.x; };
    world = World();
    std::vector<std::pair<IVec2, Chunk>> held;
    for (size_t i = 0; i < n; ++i) {
      io.between_records();
      IVec2 pos{};
      visit(io, pos, range::chunk, "pos");
      if (held.empty() && (world.chunk_count() == 0 || before(world.chunk_order().back(), pos))) {
        Chunk chunk{};
        visit(io, chunk);
        world.insert_chunk(pos, std::move(chunk));
      } else {
        if (held.empty()) held.reserve(bincode::prealloc_cap<std::pair<IVec2, Chunk>>(n - i));
        auto& [held_pos, chunk] = held.emplace_back();
        held_pos = pos;
        visit(io, chunk);
      }
    }
    if (!held.empty()) {
      std::vector<size_t> order(held.size());
      for (size_t i = 0; i < order.size(); ++i) order[i] = i;
      std::stable_sort(order.begin(), order.end(),
                       [&](size_t a, size_t b) { return before(held[a].first, held[b].first); });
      World placed = std::move(world);
      world = World();
      const std::span<const IVec2> placed_order = placed.chunk_order();
      size_t a = 0;
      size_t b = 0;
      // On a tie the placed chunk goes first and the held one, later in the
      // file, replaces it.
      while (a < placed_order.size() || b < order.size()) {
        if (b == order.size() || (a < placed_order.size() && !before(held[order[b]].first, placed_order[a]))) {
          world.insert_chunk(placed_order[a], std::move(*placed.chunk_mut(placed_order[a])));
          ++a;
        } else {
          world.insert_chunk(held[order[b]].first, std::move(held[order[b]].second));
          ++b;
        }
      }
    }
  } else if constexpr (std::same_as<IO, Mender>) {
    io.chunks(world);
  } else {
    for (IVec2 pos : world.chunk_order()) {
      visit(io, pos, range::chunk, "pos");
      visit(io, *world.chunk(pos));
    }
  }
  io.leave();
}

// [Wave records] ----------------------------------------------------------------

template <typename IO, typename T>
void visit(IO& io, T& e) requires std::same_as<std::remove_const_t<T>, Enemy> {
  visit_facing(io, e.dir, true, "enemy dir");
  visit(io, e.pos, range::cell, "pos");
  io.text(e.asset_name, limit::asset_name, "asset_name");
  io.i32(e.speed, range::speed, "speed");
  io.i32(e.ticks_here, range::step_ticks, "ticks_here");
  io.i32(e.ticks_stun, range::stun, "ticks_stun");
  io.i32(e.ticks_stunned, range::stun, "ticks_stunned");
  io.i32(e.ticks_stun_immunity, range::stun_immunity, "ticks_stun_immunity");
  io.f32(e.max_hp, range::max_hp, "max_hp");
  io.f32(e.hp, range::hp, "hp");
  io.boolean(e.damaged, "damaged");
  io.i32(e.frame, range::counter<int32_t>, "frame");
  io.i32(e.frame_divisor, range::frame_divisor, "frame_divisor");
  visit(io, e.pathing);
  io.boolean(e.needs_blood, "needs_blood");
  io.boolean(e.explodes, "explodes");
  // Lava growths of a slime's line; the rule stops counting at 255 itself.
  io.u8(e.generations, range::any<uint8_t>, "generations");
  io.u32(e.life_damage, range::any<uint32_t>, "life_damage");
  io.f32(e.height, range::height, "height");
  visit(io, e.ty);
  io.i32(e.level, range::strength, "level");
  io.f64(e.t_squish, range::clock, "t_squish");
  io.boolean(e.need_effect, "need_effect");
}

// It lands in the world, where the same range holds as for its chunks.
template <typename IO, typename T>
void visit(IO& io, T& c) requires std::same_as<std::remove_const_t<T>, ComingChunk> {
  visit(io, c.pos, range::chunk, "pos");
  io.f32(c.d_start, range::drop_distance, "d_start");
  io.f64(c.t_start, range::clock, "t_start");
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
  // Weighed against the gold; a price no gold reaches buys nothing.
  io.u32(s.price, range::any<uint32_t>, "price");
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
    io.u64(marker.number, range::any<uint64_t>, "number");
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
  visit(io, item.cell, range::cell, "cell");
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
      io.u64(b.slot, range::build_slot, "slot");
      break;
    }
    case 3: {
      auto& b = alternative<HandBuildingImmediateDrag, IO>(hand);
      visit(io, b.entity);
      io.u64(b.slot, range::build_slot, "slot");
      break;
    }
    // A point of the map in pixels under the pointer, which the camera takes
    // anywhere; the box's cells are clipped to the map.
    case 4: visit(io, alternative<HandStartBox, IO>(hand).point, range::any<int32_t>, "point"); break;
    case 5: alternative<HandCopyReady, IO>(hand); break;
    case 6: visit(io, alternative<HandStartBoxCopy, IO>(hand).point, range::any<int32_t>, "point"); break;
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
  } else if constexpr (walks_values<IO>) {
    // A date is no number with a range; the writer refuses one it cannot write.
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
    case 2: io.u32(alternative<RunRandom, IO>(run).seed, range::any<uint32_t>, "seed"); break;
  }
}

// A map of at most `limit` entries (bincode::map). A key cannot change in
// place: an entry whose key the Mender brings into range is put back under
// the new key, and left out when an entry stands under it already.
template <typename IO, typename Map, typename FK, typename FV>
void visit_map(IO& io, Map& m, size_t limit, FK&& key, FV&& value, std::string_view what) {
  if constexpr (std::same_as<IO, Mender>) {
    io.enter(what);
    std::vector<typename Map::node_type> moved;
    for (auto it = m.begin(); it != m.end();) {
      typename Map::key_type k = it->first;
      key(io, k);
      value(io, it->second);
      if (k == it->first) {
        ++it;
        continue;
      }
      typename Map::node_type node = m.extract(it++);
      node.key() = std::move(k);
      moved.push_back(std::move(node));
    }
    for (typename Map::node_type& node : moved) {
      if (m.insert(std::move(node)).inserted) continue;
      io.left_out("map entry", [&] {
        return fmt::format("an entry of {} whose key lies outside its range meets another; it is left out", what);
      });
    }
    io.leave();
  } else {
    bincode::map(io, m, limit, std::forward<FK>(key), std::forward<FV>(value), what);
  }
}

// [Progress] -------------------------------------------------------------------

template <typename IO, typename T>
void visit(IO& io, T& p) requires std::same_as<std::remove_const_t<T>, Progress> {
  // A best day is raised by comparing it with the day reached as signed
  // numbers: one past the largest signed number would count as below 0.
  auto day = [](auto& sub, auto& v) { sub.u32(v, range::best_day, "day"); };
  visit_map(
      io, p.maps_day_survived, limit::progress_biomes, [](auto& sub, auto& b) { visit(sub, b); }, day,
      "maps_day_survived");
  visit_map(
      io, p.guilds_day_survived, limit::progress_guilds, [](auto& sub, auto& g) { visit(sub, g); }, day,
      "guilds_day_survived");
  visit_map(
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
  // Gold, lives and banish credits load at any value: every gain stops at the
  // type's top and every loss at its bottom, and a negative price or negative
  // gold buys nothing. The shown ones are set from them at loading.
  io.i32(l.gold, range::any<int32_t>, "gold");
  io.i32(l.lives, range::any<int32_t>, "lives");
  io.i32(l.banish_credits, range::any<int32_t>, "banish_credits");
  io.i32(l.disp_gold, range::any<int32_t>, "disp_gold");
  io.i32(l.disp_lives, range::any<int32_t>, "disp_lives");
  io.i32(l.disp_banish, range::any<int32_t>, "disp_banish");
  io.u32(l.tick, range::any<uint32_t>, "tick");
  io.u32(l.fake_tick, range::any<uint32_t>, "fake_tick");
  // The price of the next reroll, weighed against the gold and paid.
  io.i32(l.reroll_cost, range::counter<int32_t>, "reroll_cost");
  // The day's chunks take the day as an unsigned number.
  io.i32(l.day_n, range::day, "day_n");
  io.f32(l.t, range::animation_time, "t");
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
  // The cell under the pointer, which the camera takes anywhere; only
  // compared with the next one.
  visit(io, l.last_hover_tile, range::any<int32_t>, "last_hover_tile");
  visit(io, l.hand);
  io.boolean(l.same_square_flag, "same_square_flag");
  io.boolean(l.has_clicked_flag, "has_clicked_flag");
  io.boolean(l.upgrades_in, "upgrades_in");
  io.u64(l.n_selected, range::any<uint64_t>, "n_selected");
  visit_map(
      io, l.stats, limit::stats, [](auto& sub, auto& k) { visit(sub, k); },
      [](auto& sub, auto& v) { sub.u32(v, range::counter<uint32_t>, "count"); }, "stats");
  bincode::list(io, l.build_menu, limit::build_menu, [](auto& sub, auto& t) { visit(sub, t); }, "build_menu");
  bincode::list(io, l.relics, limit::relics, [](auto& sub, auto& r) { visit(sub, r); }, "relics");
  bincode::list(io, l.banished, limit::banished, [](auto& sub, auto& u) { visit(sub, u); }, "banished");
  io.boolean(l.is_highlight, "is_highlight");
  io.boolean(l.loaded, "loaded");
  io.enter("progress_snapshot");
  visit(io, l.progress_snapshot);
  io.leave();
  visit(io, l.game_state);
  visit_map(
      io, l.upgrade_sightings, limit::sightings, [](auto& sub, auto& k) { visit(sub, k); },
      [](auto& sub, auto& v) { sub.u32(v, range::counter<uint32_t>, "count"); }, "upgrade_sightings");
  io.boolean(l.free_reroll, "free_reroll");
  io.i32(l.relic_slots, range::relic_slots, "relic_slots");
}

template <typename IO, typename T>
void visit(IO& io, T& l) requires std::same_as<std::remove_const_t<T>, Level> {
  visit_common_fields(io, l);
  // Unknown bits are carried along.
  io.u64(l.flags, range::any<uint64_t>, "flags");
  visit(io, l.run_type);
  io.u32(l.rng_shop, range::any<uint32_t>, "rng_shop");
  io.u32(l.rng_world, range::any<uint32_t>, "rng_world");
  io.u32(l.rng_other, range::any<uint32_t>, "rng_other");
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

// [Bringing into range] (the entry points) --------------------------------------

template <typename Record>
bool in_range(const Record& record) {
  RangeCheck check;
  visit(check, record);
  return check.faults() == 0;
}

template <typename Record>
size_t bring_into_range(Record& record, std::string_view purpose) {
  Mender mender(purpose);
  visit(mender, record);
  mender.flush();
  return mender.changed();
}

}  // namespace tk::save_encoding
