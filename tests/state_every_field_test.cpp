// Every number a save holds, tried against the range the save format declares
// for it, in a real save taken in the middle of a raid. The fields and their
// ranges are found by walking the save format itself (the same `visit` the
// writer and reader use), so a field added later is tried without changing
// this file.
//
// Each field at either end of its range loads and plays; one step outside it
// is refused with one line naming the field, the file kept as its backup, and
// a run holding it is saved with the field at its range's end. The
// fields of each record kind go to the top of their ranges together, and to
// the bottom together; each list holds as many entries as its reader takes.
//
// A file that loads is played as the game plays a resumed run: until its raid
// ends, within a bound counted from the raid of the save as the game wrote it
// (a raid that does not end within it fails the case), then through the end
// of the day, and saved; the save must be one its reader accepts. Every frame
// stays within bounds a real run's frame meets many times over, counted
// (sprites, text, enemies, coins, bytes), and so do the case's log lines.
//
// Sections: [Walking the format] [The save taken mid-raid] [Playing a file]
//           [Cases] [The tests]
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <functional>
#include <limits>
#include <map>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <fmt/format.h>

#include "app/game.h"
#include "sim/coming_chunks.h"
#include "sim/path_requests.h"
#include "sim/pathfinding.h"
#include "state/save_encoding.h"
#include "support/bad_counts.h"
#include "support/headless_game.h"
#include "support/temp_dir.h"
#include "ui/menu/transitions.h"
#include "util/log.h"

namespace tk {
namespace {

namespace fs = std::filesystem;
namespace range = save_encoding::range;
namespace limit = save_encoding::limit;
using Bytes = std::vector<uint8_t>;

// [Walking the format] -----------------------------------------------------------

// One number of an encoded file, with the raw values (of its width) at the
// ends of its range and one step outside it.
struct Field {
  size_t index = 0;  // among the numbers, in the order the writer passes them
  size_t offset = 0;
  uint8_t width = 0;  // bytes: 1, 4 or 8
  char type = 'u';    // 'u' unsigned, 'i' signed, 'f' float
  // Where it lies: the lists and records around it, then its name; for a map
  // entity or tile the kind it belongs to (a tent's counters mean other things
  // than a tumkin's, and have other ranges).
  std::string record;
  std::string key;
  uint64_t lowest = 0;
  uint64_t highest = 0;
  std::vector<uint64_t> ends;     // inside the range
  std::vector<uint64_t> outside;  // one step past each end the type has room for
};

template <typename T>
uint64_t raw_of(T v) {
  if constexpr (std::is_same_v<T, float>) {
    return std::bit_cast<uint32_t>(v);
  } else if constexpr (std::is_same_v<T, double>) {
    return std::bit_cast<uint64_t>(v);
  } else {
    return static_cast<uint64_t>(static_cast<std::make_unsigned_t<T>>(v));
  }
}

// An IO of the save format that writes nothing: it follows the byte offsets
// exactly as the writer does (map entries in the writer's order) and notes
// every number it passes, with its range.
class FieldLocator {
 public:
  static constexpr bool reading = false;
  static constexpr bool orders_map_entries = true;

  void u8(uint8_t v, bincode::Range<uint8_t> r, std::string_view name) { note(v, r, name); }
  void u32(uint32_t v, bincode::Range<uint32_t> r, std::string_view name) { note(v, r, name); }
  void i32(int32_t v, bincode::Range<int32_t> r, std::string_view name) { note(v, r, name); }
  void u64(uint64_t v, bincode::Range<uint64_t> r, std::string_view name) { note(v, r, name); }
  void f32(float v, bincode::Range<float> r, std::string_view name) { note(v, r, name); }
  void f64(double v, bincode::Range<double> r, std::string_view name) { note(v, r, name); }
  void boolean(bool, std::string_view = {}) { at_ += 1; }
  void text(std::string_view s, std::string_view = {}) { at_ += 8 + s.size(); }
  void text(std::string_view s, size_t, std::string_view = {}) { text(s); }
  size_t count(size_t n, size_t, std::string_view = {}) {
    at_ += 8;
    return n;
  }
  uint32_t tag(uint32_t code, uint32_t, std::string_view what = {}) {
    at_ += 4;
    if (what == "EntityType") entity_kind_ = code;
    if (what == "tile kind") tile_kind_ = code;
    return code;
  }
  bool option_tag(bool present, std::string_view = {}) {
    at_ += 1;
    return present;
  }
  void enter(std::string_view what) { path_.emplace_back(what); }
  void leave() { path_.pop_back(); }

  const std::vector<Field>& fields() const { return fields_; }
  size_t size() const { return at_; }

 private:
  template <typename T>
  void note(T, const bincode::Range<T>& r, std::string_view name) {
    Field f;
    f.index = fields_.size();
    f.offset = at_;
    f.width = sizeof(T);
    f.type = std::is_floating_point_v<T> ? 'f' : std::is_signed_v<T> ? 'i' : 'u';
    bool entity = false;
    bool tile = false;
    for (const std::string& p : path_) {
      f.record += p + "/";
      entity = entity || p == "entities" || p == "held items" || p == "offer";
      tile = tile || p == "tiles";
    }
    if (tile) {
      f.record += fmt::format("(tile kind {})", tile_kind_);
    } else if (entity) {
      f.record += fmt::format("(entity kind {})", entity_kind_);
    }
    f.key = f.record + " " + std::string(name);
    f.lowest = raw_of(r.lowest);
    f.highest = raw_of(r.highest);
    f.ends = {f.lowest};
    if (f.highest != f.lowest) f.ends.push_back(f.highest);
    if constexpr (std::is_floating_point_v<T>) {
      constexpr T inf = std::numeric_limits<T>::infinity();
      if (r.nan) f.ends.push_back(raw_of(std::numeric_limits<T>::quiet_NaN()));
      if (!r.nan) f.outside.push_back(raw_of(std::numeric_limits<T>::quiet_NaN()));
      if (r.lowest > -inf) f.outside.push_back(raw_of(std::nextafter(r.lowest, -inf)));
      if (r.highest < inf) f.outside.push_back(raw_of(std::nextafter(r.highest, inf)));
    } else {
      if (r.lowest > std::numeric_limits<T>::lowest()) f.outside.push_back(raw_of(T(r.lowest - 1)));
      if (r.highest < std::numeric_limits<T>::max()) f.outside.push_back(raw_of(T(r.highest + 1)));
    }
    fields_.push_back(std::move(f));
    at_ += sizeof(T);
  }

  size_t at_ = 0;
  std::vector<std::string> path_;
  uint32_t entity_kind_ = 0;
  uint32_t tile_kind_ = 0;
  std::vector<Field> fields_;
};

template <typename Record>
std::vector<Field> fields_of(const Record& record, size_t encoded_size) {
  FieldLocator locator;
  save_encoding::visit(locator, record);
  EXPECT_EQ(locator.size(), encoded_size) << "the locator walks the bytes the writer writes";
  return locator.fields();
}

// The save format's writer, given one raw value in place of the record's
// number at one place of the walk (a field's index): how the writer meets a
// value the reader would refuse.
class WriterGiven {
 public:
  static constexpr bool reading = false;
  static constexpr bool orders_map_entries = true;

  WriterGiven(std::span<uint8_t> out, size_t index, uint64_t raw) : w_(out), index_(index), raw_(raw) {}

  void u8(uint8_t v, bincode::Range<uint8_t> r, std::string_view name) { w_.u8(given(v), r, name); }
  void u32(uint32_t v, bincode::Range<uint32_t> r, std::string_view name) { w_.u32(given(v), r, name); }
  void i32(int32_t v, bincode::Range<int32_t> r, std::string_view name) { w_.i32(given(v), r, name); }
  void u64(uint64_t v, bincode::Range<uint64_t> r, std::string_view name) { w_.u64(given(v), r, name); }
  void f32(float v, bincode::Range<float> r, std::string_view name) { w_.f32(given(v), r, name); }
  void f64(double v, bincode::Range<double> r, std::string_view name) { w_.f64(given(v), r, name); }
  void boolean(bool v, std::string_view name = {}) { w_.boolean(v, name); }
  void text(std::string_view s, std::string_view name = {}) { w_.text(s, name); }
  void text(std::string_view s, size_t limit, std::string_view name = {}) { w_.text(s, limit, name); }
  size_t count(size_t n, size_t limit, std::string_view name = {}) { return w_.count(n, limit, name); }
  uint32_t tag(uint32_t code, uint32_t variants, std::string_view name = {}) {
    return w_.tag(code, variants, name);
  }
  bool option_tag(bool present, std::string_view name = {}) { return w_.option_tag(present, name); }
  void enter(std::string_view name) { w_.enter(name); }
  void leave() { w_.leave(); }

 private:
  template <typename T>
  T given(T v) {
    if (at_++ != index_) return v;
    if constexpr (std::is_same_v<T, float>) {
      return std::bit_cast<float>(uint32_t(raw_));
    } else if constexpr (std::is_same_v<T, double>) {
      return std::bit_cast<double>(raw_);
    } else {
      return static_cast<T>(static_cast<std::make_unsigned_t<T>>(raw_));
    }
  }

  bincode::Writer w_;
  size_t index_;
  uint64_t raw_;
  size_t at_ = 0;
};

uint64_t read_raw(const Bytes& b, const Field& f) {
  uint64_t v = 0;
  for (size_t i = 0; i < f.width; ++i) v |= uint64_t{b[f.offset + i]} << (8 * i);
  return v;
}

void write_raw(Bytes& b, const Field& f, uint64_t v) {
  for (size_t i = 0; i < f.width; ++i) b[f.offset + i] = uint8_t(v >> (8 * i));
}

std::string shown(const Field& f, uint64_t raw) {
  switch (f.type) {
    case 'f':
      return f.width == 4 ? fmt::format("{}", std::bit_cast<float>(uint32_t(raw)))
                          : fmt::format("{}", std::bit_cast<double>(raw));
    case 'i': {
      const int bits = 8 * f.width;
      const uint64_t sign = uint64_t{1} << (bits - 1);
      return fmt::format("{}", bits == 64 ? int64_t(raw) : int64_t(raw ^ sign) - int64_t(sign));
    }
    default: return fmt::format("{}", raw);
  }
}

// Changes to a file, all inside the fields' ranges or one of them outside.
struct Edit {
  std::string name;
  std::vector<std::pair<Field, uint64_t>> changes;
  bool inside = true;

  Bytes applied(const Bytes& base) const {
    Bytes b = base;
    for (const auto& [f, v] : changes) write_raw(b, f, v);
    return b;
  }
};

Edit single(const Field& f, uint64_t v, bool inside) {
  return Edit{fmt::format("{} at byte {} = {}", f.key, f.offset, shown(f, v)), {{f, v}}, inside};
}

// Each field's ends at its first or last place in the file: every key is a
// field of one kind of record, and its first and last records differ (the
// king leads the enemies, stunned; the last walks).
enum class Place { First, Last };
std::vector<Edit> ends_of_each_field(const Bytes& bytes, const std::vector<Field>& fields, Place place) {
  std::map<std::string, std::pair<size_t, size_t>> places;  // key -> first, last index
  for (size_t i = 0; i < fields.size(); ++i) {
    auto [it, added] = places.try_emplace(fields[i].key, i, i);
    if (!added) it->second.second = i;
  }
  std::vector<Edit> edits;
  for (size_t i = 0; i < fields.size(); ++i) {
    const auto [first, last] = places.at(fields[i].key);
    if (place == Place::First ? i != first : (i != last || last == first)) continue;
    for (uint64_t v : fields[i].ends) {
      if (v != read_raw(bytes, fields[i])) edits.push_back(single(fields[i], v, true));
    }
  }
  return edits;
}

// One step outside each field's range, at its first place.
std::vector<Edit> outside_each_field(const std::vector<Field>& fields) {
  std::set<std::string> seen;
  std::vector<Edit> edits;
  for (const Field& f : fields) {
    if (!seen.insert(f.key).second) continue;
    for (uint64_t v : f.outside) edits.push_back(single(f, v, false));
  }
  return edits;
}

// Every field of every record of a kind at the top of its range together, and
// at the bottom together.
std::vector<Edit> each_record_kind_at_its_ends(const std::vector<Field>& fields) {
  std::map<std::string, std::vector<const Field*>> kinds;
  for (const Field& f : fields) kinds[f.record].push_back(&f);
  std::vector<Edit> edits;
  for (const auto& [record, members] : kinds) {
    Edit top{fmt::format("every {} at the top", record.empty() ? "level field" : record), {}, true};
    Edit bottom{fmt::format("every {} at the bottom", record.empty() ? "level field" : record), {}, true};
    for (const Field* f : members) {
      top.changes.emplace_back(*f, f->highest);
      bottom.changes.emplace_back(*f, f->lowest);
    }
    edits.push_back(std::move(top));
    edits.push_back(std::move(bottom));
  }
  return edits;
}

// [The save taken mid-raid] ------------------------------------------------------

// Free cells of the map, nearest the cell first.
std::vector<IVec2> free_cells_near(const World& world, IVec2 near, size_t n) {
  std::vector<IVec2> cells;
  for (IVec2 chunk_pos : world.chunk_order()) {
    for (int32_t i = 0; i < Chunk::cell_count; ++i) {
      const IVec2 c = chunk::cell_of(chunk_pos, i);
      if (world.entity(c.x, c.y) == nullptr && world.tile(c.x, c.y).kind != Tile::NoTile) cells.push_back(c);
    }
  }
  auto distance = [near](IVec2 c) { return std::abs(c.x - near.x) + std::abs(c.y - near.y); };
  std::stable_sort(cells.begin(), cells.end(), [&](IVec2 a, IVec2 b) { return distance(a) < distance(b); });
  cells.resize(std::min(cells.size(), n));
  return cells;
}

struct MidRaid {
  Bytes level;
  Bytes progress;
};

// A generated campaign map on day 24, whose tents send a king and slimes among
// their enemies, tumkins by the shed, relics and the shop's offers; ended turn
// and played until the king walks with other enemies. The chunks of the next
// day wait to land and a lifted tumkin is held, so the file holds a record of
// every kind.
MidRaid mid_raid_save() {
  test::HeadlessGame h;
  h.setup().tutorial(false).day(24).relics({Relic::Dice, Relic::RustyShiv, Relic::Hammer});
  for (int i = 0; i < 300 && h->level.game_state != GameState::Build; ++i) h.frame();
  EXPECT_EQ(h->level.game_state, GameState::Build);
  Level& level = h->level;

  std::vector<IVec2> tents;
  for (world::EntityAt t : world::iter_entities_mut(level.world, EntityType::Spawner)) tents.push_back(t.cell);
  EXPECT_GE(tents.size(), 2u) << "the new map has tents";
  const EnemyType kinds[] = {EnemyType::king(Biome::Forest), EnemyType::slime(3)};
  uint32_t rng = 99;
  for (size_t i = 0; i < tents.size() && i < 2; ++i) {
    Entity tent = *level.world.entity(tents[i].x, tents[i].y);
    tent.ty = EntityType::spawner(kinds[i]);
    tent.spawn_phase = 1 + uint32_t(i);
    tent.level_tier = 3;
    *level.world.slot_mut(tents[i].x, tents[i].y) = tent;
  }
  IVec2 shed{0, 0};
  for (IVec2 c : world::iter_garden_sheds(level.world)) shed = c;
  const TumkinKind tumkin_kinds[] = {TumkinKind::KnifeTumkin, TumkinKind::ArcherTumkin, TumkinKind::WizardTumkin};
  std::vector<IVec2> by_shed = free_cells_near(level.world, shed, 4);
  for (size_t i = 0; i < 3 && i < by_shed.size(); ++i) {
    *level.world.slot_mut(by_shed[i].x, by_shed[i].y) =
        Entity::make(EntityType::tumkin(tumkin_kinds[i]), rng, h->locale);
  }
  EXPECT_TRUE(std::any_of(level.choices_upgrade.begin(), level.choices_upgrade.end(),
                          [](const auto& s) { return s.has_value(); }))
      << "the shop has an offer";
  h->progress.maps_day_survived[Biome::Forest] = 15;
  h->progress.guilds_day_survived[Guild::Rogues] = 15;
  h->progress.map_guilds_day_survived[{Biome::Forest, Guild::Rogues}] = 15;
  level.progress_snapshot = h->progress;
  level_stale::mark_stale(h->level_stale);
  h.frame();

  h->input.actions_pressed = {Action::Kind::EndTurn};
  h.frame();
  auto has_king = [&] {
    return std::any_of(level.enemies.begin(), level.enemies.end(),
                       [](const Enemy& e) { return e.ty.kind == EnemyType::King; });
  };
  for (int i = 0; i < 3000 && !(has_king() && level.enemies.size() >= 6); ++i) h.frame();
  EXPECT_EQ(level.game_state, GameState::Raid);
  EXPECT_TRUE(has_king());
  EXPECT_GE(level.enemies.size(), 6u);

  Level saved = level.clone();
  // The king first: each enemy field is tried on the king and the last enemy.
  std::stable_partition(saved.enemies.begin(), saved.enemies.end(),
                        [](const Enemy& e) { return e.ty.kind == EnemyType::King; });
  // Caught by a long stun two ticks ago, so its stun counters run through
  // the raid ticks the play gives it.
  saved.enemies.front().ticks_stun = 18;
  saved.enemies.front().ticks_stunned = 2;
  saved.enemies.front().ticks_stun_immunity = 38;
  Level with_chunks = saved.clone();
  {
    // The next day's chunks, made as the end of a day makes them.
    Level held = std::move(h->level);
    h->level = std::move(with_chunks);
    SimContext ctx = h->sim_context();
    coming_chunk::create_coming_chunks(ctx);
    with_chunks = std::move(h->level);
    h->level = std::move(held);
  }
  EXPECT_FALSE(with_chunks.coming_chunks.empty());
  std::vector<IVec2> spare = free_cells_near(with_chunks.world, shed, 8);
  EXPECT_FALSE(spare.empty());
  with_chunks.hand = HandMoving{{HeldItem{Entity::make(EntityType::tumkin(TumkinKind::AxeTumkin), rng, h->locale),
                                           spare.empty() ? IVec2{0, 0} : spare.back()}}};
  Result<Bytes> bytes = with_chunks.encode();
  EXPECT_TRUE(bytes) << bytes.error();
  return MidRaid{bytes ? bytes.value() : Bytes{}, h->progress.encode()};
}

const MidRaid& the_mid_raid_save() {
  static const MidRaid save = mid_raid_save();
  return save;
}

// [Playing a file] -----------------------------------------------------------------

// The largest figures of a frame of play (what it drew, what the run holds
// after it, what a save writes), the raid's ticks and the log lines of a case.
struct Figures {
  size_t sprites = 0;
  size_t text_bytes = 0;
  size_t enemies = 0;
  size_t coins = 0;
  size_t save_bytes = 0;
  uint64_t raid_ticks = 0;
  size_t log_lines = 0;

  void take(const Figures& o) {
    sprites = std::max(sprites, o.sprites);
    text_bytes = std::max(text_bytes, o.text_bytes);
    enemies = std::max(enemies, o.enemies);
    coins = std::max(coins, o.coins);
    save_bytes = std::max(save_bytes, o.save_bytes);
  }
};

// Many times what the save as the game wrote it needs, with room for what a
// value a run can hold may rightly bring: a skull row, the coins of many
// relics, a line per enemy of the save taken out of the raid, and for the
// raid a tent's two score enemies a minute's wait apart, or an enemy at the
// slowest step a save holds on the longest road, or one walking off a map
// spread as far as a save's chunks lie (some 15,000 ticks in all). These are
// counted here, not taken from the ranges, so a range too wide is caught.
// A save may be twice the file read.
struct Bounds {
  Figures most;
  uint64_t raid_ticks = 0;
  size_t log_lines = 0;

  static Bounds from(const Figures& real) {
    Bounds b;
    b.most = Figures{4 * real.sprites + 2'000, 4 * real.text_bytes + 1'024, 4 * real.enemies + 1'024,
                     4 * real.coins + 2'048, 2 * real.save_bytes + 65'536};
    b.raid_ticks = 4 * real.raid_ticks + 15'000;
    b.log_lines = 4 * real.log_lines + 256;
    return b;
  }

  Bounds for_file(size_t file_bytes) const {
    Bounds b = *this;
    b.most.save_bytes = std::max(b.most.save_bytes, 2 * file_bytes + 65'536);
    return b;
  }
};

// Frames of play at the fastest speed, the clock half a second on: each runs
// all the wave ticks and fake ticks a frame may run.
constexpr double frame_seconds = 0.5;
constexpr int end_of_day_frames = 40;

bool in_raid(GameState s) { return s == GameState::PreRaid || s == GameState::Raid; }

class Player {
 public:
  Player() { h_.setup().tutorial(false); }

  test::HeadlessGame& game() { return h_; }

  // As the game resumes the run it reads at start-up.
  void start_run(Level level) { transitions::resume_loaded_run(h_.game(), std::move(level)); }

  // Frames until the raid ends (or the run is lost), at most `raid_bound`
  // ticks; then the end of the day, a frame with the shop open and a save.
  // The figures of the largest frame and the ticks the raid took; `saved` is
  // the last save's bytes.
  Figures play(uint64_t raid_bound, Bytes& saved) {
    Game& g = h_.game();
    Figures most;
    most.take(frame());
    // Saved a moment into the raid, as Save and quit would.
    expect_saved_and_read("a frame into the raid", nullptr);
    // The wave ticks the frames ran, counted by the level's own counter (a
    // frame runs fewer than it owes when its steps go through many records);
    // the frames are bounded too, should a phase run no tick at all.
    uint32_t counted = g.level.tick;
    uint64_t ticks = 0;
    auto count_ticks = [&] {
      ticks += uint32_t(g.level.tick - counted);
      counted = g.level.tick;
    };
    for (uint64_t frames = 0; in_raid(g.level.game_state) && !g.defeat_under_way && ticks <= raid_bound &&
                              frames <= raid_bound;
         ++frames) {
      most.take(frame());
      count_ticks();
    }
    most.raid_ticks = ticks;
    if (in_raid(g.level.game_state) && !g.defeat_under_way) {
      ADD_FAILURE() << "the raid did not end within " << raid_bound << " ticks; " << g.level.enemies.size()
                    << " enemies are out";
      return most;
    }
    if (!g.defeat_under_way) {
      // The evening's timed waits pass, the coming chunks land, the next
      // day's build phase begins.
      for (int i = 0; i < end_of_day_frames && g.level.game_state != GameState::Build; ++i) most.take(frame());
      EXPECT_EQ(g.level.game_state, GameState::Build) << "the day ends";
      g.level.game_state = GameState::ShopOpen;
      most.take(frame());
    }
    most.save_bytes = expect_saved_and_read("after the day's end", &saved);
    return most;
  }

 private:
  // One frame of the run on screen.
  Figures frame() {
    Game& g = h_.game();
    g.menu_stack = {MenuState::Game};
    g.paused = false;
    g.speed = 7;
    g.tick_accumulator = {};
    g.fake_tick_accumulator = {};
    g.frame_dt = event_handler_impl::duration_from_seconds(frame_seconds);
    h_.advance_seconds(frame_seconds);
    h_.texts().clear();
    h_.frame();
    Figures f;
    f.sprites = g.frame_sprites.size();
    for (const std::string& t : h_.texts().texts()) f.text_bytes = std::max(f.text_bytes, t.size());
    f.enemies = g.level.enemies.size();
    f.coins = g.effects.coins.size();
    return f;
  }

  // The run as it stands is saved, and the save reads back; its size.
  size_t expect_saved_and_read(const char* when, Bytes* out) {
    Result<Bytes> bytes = h_->level.encode();
    EXPECT_TRUE(bytes) << "the save " << when << " is refused: " << bytes.error();
    if (!bytes) return 0;
    Result<Level> back = Level::decode(bytes.value());
    EXPECT_TRUE(back) << "the save " << when << " does not read back: " << back.error();
    if (out != nullptr) *out = bytes.value();
    return bytes.value().size();
  }

  test::HeadlessGame h_;
};

void expect_within(const Figures& f, const Bounds& bound) {
  EXPECT_LE(f.sprites, bound.most.sprites) << "sprites of one frame";
  EXPECT_LE(f.text_bytes, bound.most.text_bytes) << "bytes of one text drawn";
  EXPECT_LE(f.enemies, bound.most.enemies) << "enemies in the raid";
  EXPECT_LE(f.coins, bound.most.coins) << "coins in flight";
  EXPECT_LE(f.save_bytes, bound.most.save_bytes) << "bytes of the save";
  EXPECT_LE(f.log_lines, bound.log_lines) << "log lines";
}

void remove_backups(const std::string& prefix) {
  for (const auto& e : fs::directory_iterator(".")) {
    if (e.path().filename().string().starts_with(prefix)) fs::remove(e.path());
  }
}

// A refused file: one line gives the reason and names the field, and the file
// is kept, byte for byte, as its backup.
void expect_refused_and_kept(const log::LogCapture& capture, const std::string& reason_prefix, const Edit& edit,
                             const Bytes& bytes, const std::string& backup_prefix) {
  std::vector<std::string> reasons;
  for (const std::string& m : capture.messages()) {
    if (m.find(reason_prefix) != std::string::npos) reasons.push_back(m);
  }
  ASSERT_EQ(reasons.size(), 1u) << "one line says why";
  for (const auto& [field, value] : edit.changes) {
    const std::string name = field.key.substr(field.key.rfind(' ') + 1);
    EXPECT_NE(reasons[0].find(" " + name + " "), std::string::npos) << "the line names the field: " << reasons[0];
  }
  std::optional<fs::path> backup = test::only_file_starting(backup_prefix);
  ASSERT_TRUE(backup);
  EXPECT_EQ(test::read_file(*backup), std::string(bytes.begin(), bytes.end()));
  fs::remove(*backup);
}

// The writer, given each value of the edit in place of the record's, refuses
// to write it, naming the field and the value: the game never writes a file
// its reader refuses.
template <typename Record>
void expect_writer_refuses(const Record& record, size_t encoded_size, const Edit& edit) {
  for (const auto& [field, value] : edit.changes) {
    Bytes out(encoded_size);
    WriterGiven io(out, field.index, value);
    std::string refusal;
    try {
      save_encoding::visit(io, record);
    } catch (const bincode::EncodeError& e) {
      refusal = e.what();
    }
    const std::string name = field.key.substr(field.key.rfind(' ') + 1);
    EXPECT_NE(refusal.find(name + " " + shown(field, value) + " "), std::string::npos)
        << "the writer refuses " << name << " " << shown(field, value) << ": \"" << refusal << "\"";
  }
}

// A value inside its range may still be refused by the one check that is not
// a range: a tumkin's or an enemy's facing is one of the four unit vectors.
bool refused_only_for_facing(const log::LogCapture& capture) {
  return capture.contains("is not a unit axis vector");
}

// [Cases] ---------------------------------------------------------------------------

// Plays level files: the save as the game wrote it once, to count what its
// raid needs, then each case's file.
class LevelCases {
 public:
  explicit LevelCases(const Bytes& base) : base_(base), base_record_(Level::decode(base).value()) {
    test::write_file(level::file_name, std::string(base.begin(), base.end()));
    log::LogCapture capture;
    player_.start_run(Level::load(level::file_name));
    Bytes saved;
    Figures real = player_.play(UINT64_MAX, saved);
    real.log_lines = capture.messages().size();
    EXPECT_GT(real.enemies, 0u);
    bounds_ = Bounds::from(real);
  }

  Player& player() { return player_; }

  // A file inside every range loads and plays within the bounds; one with a
  // value outside is refused and kept.
  void run(const Edit& edit) {
    SCOPED_TRACE(edit.name);
    run(edit.applied(base_), edit);
  }

  void run(const Bytes& bytes, const Edit& edit) {
    test::write_file(level::file_name, std::string(bytes.begin(), bytes.end()));
    log::LogCapture capture;
    Level level = Level::load(level::file_name);
    if (!level.loaded) {
      if (edit.inside) {
        if (refused_only_for_facing(capture)) {
          remove_backups("level_backup_");
          return;
        }
        ADD_FAILURE() << "a file inside every range is refused";
      }
      expect_refused_and_kept(capture, "failed to load level.dat", edit, bytes, "level_backup_");
      if (!edit.inside) expect_writer_refuses(base_record_, base_.size(), edit);
      return;
    }
    EXPECT_TRUE(edit.inside) << "a value outside its range is loaded";
    player_.start_run(std::move(level));
    Bytes saved;
    const Bounds bounds = bounds_.for_file(bytes.size());
    Figures played = player_.play(bounds.raid_ticks, saved);
    played.log_lines = capture.messages().size();
    expect_within(played, bounds);
    // The saves the game made on its way (the day's end) were written.
    EXPECT_FALSE(capture.contains("Error saving level")) << "a save of the run was refused";
  }

 private:
  Bytes base_;
  Level base_record_;
  Player player_;
  Bounds bounds_;
};

// The save above with lives enough for its raid's two hundred enemies and
// its king (who costs 999,999): the raid is played to its end, not to the
// defeat.
Bytes walk_base() {
  Result<Level> level = Level::decode(the_mid_raid_save().level);
  EXPECT_TRUE(level) << level.error();
  if (!level) return {};
  level.value().lives = 1'000'000'000;
  return level.value().encode().value();
}

const Bytes& base_level() {
  static const Bytes b = walk_base();
  EXPECT_FALSE(b.empty());
  return b;
}

std::vector<Field> level_fields() {
  Result<Level> level = Level::decode(base_level());
  EXPECT_TRUE(level) << level.error();
  return level ? fields_of(level.value(), base_level().size()) : std::vector<Field>{};
}

void run_all(LevelCases& cases, const std::vector<Edit>& edits) {
  ASSERT_FALSE(edits.empty());
  for (const Edit& edit : edits) {
    cases.run(edit);
    if (testing::Test::HasFailure()) break;
  }
  remove_backups("level_backup_");
}

// [The tests] ---------------------------------------------------------------------

// In parts, each well within a test's time under the sanitizers: the walks
// of the first and the last records are each split into shards, the edits
// dealt out in turn so that the long plays spread over all of them.
constexpr int walk_shards = 6;

std::vector<Edit> shard_of(std::vector<Edit> edits, int shard) {
  std::vector<Edit> mine;
  for (size_t i = size_t(shard); i < edits.size(); i += walk_shards) mine.push_back(std::move(edits[i]));
  return mine;
}

class EveryFieldShard : public testing::TestWithParam<int> {};

TEST_P(EveryFieldShard, OfALevelsFirstRecordsAtEitherEndOfItsRangePlays) {
  LevelCases cases(base_level());
  run_all(cases, shard_of(ends_of_each_field(base_level(), level_fields(), Place::First), GetParam()));
}

TEST_P(EveryFieldShard, OfALevelsLastRecordsAtEitherEndOfItsRangePlays) {
  LevelCases cases(base_level());
  run_all(cases, shard_of(ends_of_each_field(base_level(), level_fields(), Place::Last), GetParam()));
}

INSTANTIATE_TEST_SUITE_P(EveryField, EveryFieldShard, testing::Range(0, walk_shards));

TEST(EveryField, OfALevelOneStepOutsideItsRangeIsRefusedAndKept) {
  LevelCases cases(base_level());
  run_all(cases, outside_each_field(level_fields()));
}

// The reader taking every number as it stands, and a facing off the four
// directions, as a rule gone wrong could leave them in the run; every other
// check stays.
struct ReaderOfAnyValue : bincode::Reader {
  using Reader::Reader;
  void u8(uint8_t& v, bincode::Range<uint8_t>, std::string_view f) { Reader::u8(v, bincode::whole<uint8_t>(), f); }
  void u32(uint32_t& v, bincode::Range<uint32_t>, std::string_view f) { Reader::u32(v, bincode::whole<uint32_t>(), f); }
  void i32(int32_t& v, bincode::Range<int32_t>, std::string_view f) { Reader::i32(v, bincode::whole<int32_t>(), f); }
  void u64(uint64_t& v, bincode::Range<uint64_t>, std::string_view f) { Reader::u64(v, bincode::whole<uint64_t>(), f); }
  void f32(float& v, bincode::Range<float>, std::string_view f) { Reader::f32(v, bincode::whole<float>(), f); }
  void f64(double& v, bincode::Range<double>, std::string_view f) { Reader::f64(v, bincode::whole<double>(), f); }
  void fail_at(size_t offset, const std::string& message) const {
    if (message.find("is not a unit axis vector") == std::string::npos) Reader::fail_at(offset, message);
  }
};

std::optional<Level> decode_taking_any_value(const Bytes& bytes) {
  ReaderOfAnyValue reader(bytes);
  Level level;
  try {
    save_encoding::visit(reader, level);
  } catch (const bincode::DecodeError& e) {
    ADD_FAILURE() << e.what();
    return std::nullopt;
  }
  return level;
}

// A raw value of the field as a signed number of its width.
int64_t signed_of(const Field& f, uint64_t raw) {
  const int bits = 8 * f.width;
  if (bits == 64) return int64_t(raw);
  const uint64_t sign = uint64_t{1} << (bits - 1);
  return int64_t(raw ^ sign) - int64_t(sign);
}

// The end of the field's range nearer a raw value outside it (NaN: the lowest).
uint64_t nearer_end(const Field& f, uint64_t raw) {
  bool below = false;
  if (f.type == 'f' && f.width == 4) {
    const float v = std::bit_cast<float>(uint32_t(raw));
    below = std::isnan(v) || v < std::bit_cast<float>(uint32_t(f.lowest));
  } else if (f.type == 'f') {
    const double v = std::bit_cast<double>(raw);
    below = std::isnan(v) || v < std::bit_cast<double>(f.lowest);
  } else if (f.type == 'i') {
    below = signed_of(f, raw) < signed_of(f, f.lowest);
  } else {
    below = raw < f.lowest;
  }
  return below ? f.lowest : f.highest;
}

// The level of `base` with the field at the end of its range nearer `raw`. A
// facing at that end may be a diagonal, which is no direction: the facing
// along that axis alone.
Level at_nearer_end(const Bytes& base, const std::vector<Field>& fields, const Field& f, uint64_t raw) {
  Edit edit = single(f, nearer_end(f, raw), true);
  Result<Level> level = Level::decode(edit.applied(base));
  if (!level && level.error().find("is not a unit axis vector") != std::string::npos) {
    const bool x = f.key.ends_with(" x");
    const Field& other = fields.at(x ? f.index + 1 : f.index - 1);
    edit.changes.emplace_back(other, 0);
    level = Level::decode(edit.applied(base));
  }
  EXPECT_TRUE(level) << level.error();
  return level ? std::move(level).value() : Level{};
}

// The same values put into the run, as a rule gone wrong could leave them:
// the game's save writes the run with the value at its range's nearer end,
// with one line naming the field and the value, and the file loads.
TEST(EveryField, OfALevelOneStepOutsideItsRangeIsSavedAtItsEnd) {
  const Bytes& base = base_level();
  const std::vector<Field> fields = level_fields();
  const std::vector<Edit> edits = outside_each_field(fields);
  ASSERT_FALSE(edits.empty());
  for (const Edit& edit : edits) {
    SCOPED_TRACE(edit.name);
    const auto& [field, value] = edit.changes.front();
    const Bytes raw = edit.applied(base);
    EXPECT_FALSE(Level::decode(raw)) << "the reader refuses the file written raw";
    std::optional<Level> run = decode_taking_any_value(raw);
    ASSERT_TRUE(run);
    log::LogCapture capture;
    run->save(level::file_name);
    const std::vector<std::string> lines = capture.messages();
    std::string all;
    for (const std::string& line : lines) all += line + " | ";
    ASSERT_EQ(lines.size(), 1u) << "one line: " << all;
    const std::string name = field.key.substr(field.key.rfind(' ') + 1);
    EXPECT_NE(lines[0].find(" " + name + " " + shown(field, value) + " "), std::string::npos)
        << "the line names the field and its value: " << lines[0];
    Result<Level> back = Level::read_file(level::file_name);
    ASSERT_TRUE(back) << back.error();
    EXPECT_TRUE(back.value() == at_nearer_end(base, fields, field, value)) << "the field is at its range's end";
    if (testing::Test::HasFailure()) break;
  }
}

TEST(EveryField, OfEachRecordKindAtTheTopOrTheBottomOfItsRangeTogetherPlays) {
  LevelCases cases(base_level());
  run_all(cases, each_record_kind_at_its_ends(level_fields()));
}

TEST(EveryField, OfTheProgressAtEitherEndOfItsRangePlaysAndOneStepOutsideIsRefused) {
  const MidRaid& save = the_mid_raid_save();
  ASSERT_FALSE(save.level.empty());
  Result<Progress> base_progress = Progress::decode(save.progress);
  ASSERT_TRUE(base_progress) << base_progress.error();
  const std::vector<Field> fields = fields_of(base_progress.value(), save.progress.size());
  ASSERT_FALSE(fields.empty());
  std::vector<Edit> edits = ends_of_each_field(save.progress, fields, Place::First);
  for (Edit& e : ends_of_each_field(save.progress, fields, Place::Last)) edits.push_back(std::move(e));
  for (Edit& e : outside_each_field(fields)) edits.push_back(std::move(e));
  for (Edit& e : each_record_kind_at_its_ends(fields)) edits.push_back(std::move(e));

  LevelCases cases(base_level());
  // The game looks for the sibling editions' files beside its folder: there are none.
  fs::create_directory("game");
  const fs::path home = fs::current_path();
  fs::current_path("game");
  {
    for (const Edit& edit : edits) {
      SCOPED_TRACE(edit.name);
      const Bytes bytes = edit.applied(save.progress);
      test::write_file(progress::file_name, std::string(bytes.begin(), bytes.end()));
      log::LogCapture capture;
      Progress progress = Progress::load();
      if (!edit.inside) {
        EXPECT_EQ(progress, Progress{});
        expect_refused_and_kept(capture, "progress.dat failed to decode", edit, bytes, "progress_backup_");
        expect_writer_refuses(base_progress.value(), save.progress.size(), edit);
        continue;
      }
      EXPECT_EQ(progress, Progress::decode(bytes).value());
      cases.player().game()->progress = std::move(progress);
      cases.run(base_level(), Edit{"the level as saved", {}, true});
      Result<Progress> again = Progress::decode(cases.player().game()->progress.encode());
      EXPECT_TRUE(again) << "the next save decodes: " << again.error();
      if (testing::Test::HasFailure()) break;
    }
  }
  fs::current_path(home);
}

// [Lists at their limits] Each list of the level as long as its reader takes,
// from the entries the save holds or makes; a list the game appends to in play
// must stay within its limit, so that the run stays saveable.

// Copies of `v`'s entries, in turn, until it holds `n`.
template <typename T>
void fill_with_copies(std::vector<T>& v, size_t n) {
  const size_t have = v.size();
  ASSERT_GT(have, 0u) << "a list to copy from";
  for (size_t i = 0; v.size() < n; ++i) v.push_back(v[i % have]);
}

struct ListCase {
  const char* what;
  std::function<void(Level&)> fill;
};

void run_list_case(LevelCases& cases, const ListCase& c) {
  SCOPED_TRACE(c.what);
  Result<Level> base = Level::decode(base_level());
  ASSERT_TRUE(base) << base.error();
  Level level = std::move(base).value();
  c.fill(level);
  Result<Bytes> bytes = level.encode();
  ASSERT_TRUE(bytes) << "a list at its limit is written: " << bytes.error();
  cases.run(bytes.value(), Edit{c.what, {}, true});
}

void run_list_case(const ListCase& c) {
  LevelCases cases(base_level());
  run_list_case(cases, c);
}

TEST(EveryList, OfALevelAtItsLimitLoadsPlaysAndStaysSaveable) {
  const ListCase list_cases[] = {
      {"offer slots",
       [](Level& l) {
         std::vector<std::optional<ShopEntry>> offers;
         for (const auto& o : l.choices_upgrade) {
           if (o) offers.push_back(o);
         }
         fill_with_copies(offers, limit::offer_slots);
         l.choices_upgrade = std::move(offers);
       }},
      {"build bar",
       [](Level& l) {
         l.build_menu.insert(l.build_menu.end(), {EntityType(EntityType::House), EntityType(EntityType::Wheat)});
         fill_with_copies(l.build_menu, limit::build_menu);
       }},
      {"relics",
       [](Level& l) {
         l.relics.clear();
         for (uint32_t r = 0; l.relics.size() < limit::relics; ++r) l.relics.push_back(static_cast<Relic>(r));
       }},
      {"banished",
       [](Level& l) {
         for (uint32_t r = 0; l.banished.size() < limit::banished; ++r) {
           l.banished.push_back(Upgrade::relic(static_cast<Relic>(r % save_encoding::relic_count)));
         }
       }},
      // Fewer keys exist than the reader takes: every one.
      {"stats",
       [](Level& l) {
         for (const StatKey& k : test::every_stat_key()) l.stats.emplace(k, 1u);
         EXPECT_LE(l.stats.size(), limit::stats);
       }},
  };
  LevelCases cases(base_level());
  for (const ListCase& c : list_cases) run_list_case(cases, c);
  remove_backups("level_backup_");
}

// The shop's sightings at the reader's limit: the day's end counts the new
// offers' sightings, and the run must stay saveable.
TEST(EveryList, OfSightingsAtTheLimitStaysSaveableThroughTheDaysEnd) {
  run_list_case({"sightings", [](Level& l) {
                   for (uint64_t n = 0; l.upgrade_sightings.size() < limit::sightings; ++n) {
                     l.upgrade_sightings[SightingKey{SlotMarker{n % 2 ? Rarity::Rare : Rarity::Uncommon, n}}] = 1;
                   }
                 }});
}

// The next day's chunks at the reader's limit, beside the map within the path
// search's box: the day's end makes the next ones while these wait to land.
TEST(EveryList, OfComingChunksAtTheLimitStaysSaveableThroughTheDaysEnd) {
  run_list_case({"coming chunks", [](Level& l) {
                   const std::vector<ComingChunk> made = l.coming_chunks;
                   l.coming_chunks.clear();
                   const pathfinding::PathBox box = pathfinding::world_box(l.world);
                   const int32_t left = box.max_x / Chunk::size + 1;
                   const int32_t top = box.min_y / Chunk::size;
                   for (size_t i = 0; l.coming_chunks.size() < limit::coming_chunks; ++i) {
                     ComingChunk c = made[i % made.size()];
                     c.pos = {left + int32_t(i % 64), top + int32_t(i / 64)};
                     l.coming_chunks.push_back(std::move(c));
                   }
                 }});
}

// The progress with every biome, guild and pair of them (its maps' limits),
// at the best day a run reaches.
TEST(EveryList, OfTheProgressAtItsLimitLoadsAndPlays) {
  Progress full;
  for (uint32_t b = 0; b < biome::count; ++b) {
    full.maps_day_survived[static_cast<Biome>(b)] = uint32_t{level::max_day};
    for (uint32_t g = 0; g < guild::count; ++g) {
      full.map_guilds_day_survived[{static_cast<Biome>(b), static_cast<Guild>(g)}] = uint32_t{level::max_day};
    }
  }
  for (uint32_t g = 0; g < guild::count; ++g) full.guilds_day_survived[static_cast<Guild>(g)] = uint32_t{level::max_day};
  ASSERT_EQ(full.map_guilds_day_survived.size(), limit::progress_pairs);
  const Bytes bytes = full.encode();
  LevelCases cases(base_level());
  fs::create_directory("game");
  const fs::path home = fs::current_path();
  fs::current_path("game");
  {
    test::write_file(progress::file_name, std::string(bytes.begin(), bytes.end()));
    Progress read = Progress::load();
    EXPECT_EQ(read, full);
    cases.player().game()->progress = std::move(read);
    cases.run(base_level(), Edit{"the level as saved", {}, true});
    EXPECT_TRUE(Progress::decode(cases.player().game()->progress.encode()));
  }
  fs::current_path(home);
}

// The enemies of a file at the reader's limit: the raid's own, and copies of
// its last walker off the map, each taken out of the raid at its first step.
// The tents still to send wait while the raid holds the most a file may hold.
TEST(EveryList, OfEnemiesAtTheLimitPlaysToTheRaidsEndAndStaysSaveable) {
  run_list_case({"enemies", [](Level& l) {
                   const pathfinding::PathBox box = pathfinding::world_box(l.world);
                   Enemy walker = l.enemies.back();
                   walker.pos = {box.max_x + 64, box.min_y};
                   walker.dir = {1, 0};
                   walker.ticks_stun = 0;
                   walker.ticks_here = range::step_ticks.highest;
                   l.enemies.resize(limit::enemies, walker);
                 }});
}

// The world's chunks at the reader's limit: grass filling the path search's
// box around the map.
TEST(EveryList, OfChunksAtTheLimitPlaysToTheRaidsEndAndStaysSaveable) {
  run_list_case({"world", [](Level& l) {
                   const pathfinding::PathBox box = pathfinding::world_box(l.world);
                   const IVec2 middle{(box.min_x + box.max_x) / 2 / Chunk::size,
                                      (box.min_y + box.max_y) / 2 / Chunk::size};
                   const IVec2 corner = middle - IVec2{50, 50};
                   for (int32_t i = 0; l.world.chunk_count() < limit::chunks && i < 100 * 100; ++i) {
                     const IVec2 pos = corner + IVec2{i % 100, i / 100};
                     if (l.world.chunk(pos) == nullptr) l.world.insert_chunk(pos, Chunk{});
                   }
                   EXPECT_EQ(l.world.chunk_count(), limit::chunks);
                 }});
}

// A hand holding as many entities as a file may: put back at start as far as
// the bounded search finds free cells.
TEST(EveryList, OfHeldItemsAtTheLimitPlaysToTheRaidsEndAndStaysSaveable) {
  run_list_case({"held items", [](Level& l) {
                   auto* moving = std::get_if<HandMoving>(&l.hand);
                   ASSERT_NE(moving, nullptr);
                   fill_with_copies(moving->items, limit::held_items);
                 }});
}

// Fuzz seeds that are saves a run wrote (not the edited ones), and the save
// above in both formats: each loads and saves again the same bytes (a file of
// the previous format as the current format's save, which reads back to the
// same).
TEST(EveryField, TheFuzzSeedsARunWroteLoadAndSaveUnchanged) {
  const fs::path corpus = fs::path(TK_SOURCE_DIR) / "fuzz" / "corpus";
  const struct {
    const char* name;
    bool previous_format;
  } levels[] = {
      {"fuzz_level/mid_raid.dat", false},          {"fuzz_level/new.dat", false},
      {"fuzz_level/rich.dat", false},              {"fuzz_level_frame/mid_raid_king_at_the_top.dat", false},
      {"fuzz_level_frame/rich_old.dat", true},     {"fuzz_level_prev/mid_raid_old.dat", true},
      {"fuzz_level_prev/new_old.dat", true},       {"fuzz_level_prev/rich_old.dat", true},
  };
  for (const auto& [name, previous_format] : levels) {
    SCOPED_TRACE(name);
    const std::string file = test::read_file(corpus / name);
    Result<Level> level = Level::read_file(corpus / name);
    ASSERT_TRUE(level) << level.error();
    const Result<Bytes> saved = level.value().encode();
    ASSERT_TRUE(saved) << saved.error();
    if (previous_format) {
      const Result<Level> back = Level::decode(saved.value());
      ASSERT_TRUE(back) << back.error();
      EXPECT_EQ(back.value().encode().value(), saved.value());
    } else {
      EXPECT_EQ(std::string(saved.value().begin(), saved.value().end()), file);
    }
  }
  for (const char* name : {"fuzz_progress/empty.dat", "fuzz_progress/mid_raid.dat", "fuzz_progress/sample.dat"}) {
    SCOPED_TRACE(name);
    Result<Progress> progress = Progress::read_file(corpus / name);
    ASSERT_TRUE(progress) << progress.error();
    const Bytes saved = progress.value().encode();
    EXPECT_EQ(std::string(saved.begin(), saved.end()), test::read_file(corpus / name));
  }
}

// Not a test: writes the save above, and a copy of it with the king's counters
// at the top of their ranges, as seeds of the fuzz targets that read saves.
//   build/tumkins_tests --gtest_also_run_disabled_tests --gtest_filter='EveryField.DISABLED_*'
TEST(EveryField, DISABLED_WriteFuzzSeeds) {
  const MidRaid& save = the_mid_raid_save();
  ASSERT_FALSE(save.level.empty());
  const fs::path corpus = fs::path(TK_SOURCE_DIR) / "fuzz" / "corpus";
  auto put = [&](const char* target, const char* name, const Bytes& b) {
    test::write_file(corpus / target / name, std::string(b.begin(), b.end()));
  };
  put("fuzz_level", "mid_raid.dat", save.level);
  put("fuzz_level_frame", "mid_raid.dat", save.level);
  put("fuzz_progress", "mid_raid.dat", save.progress);
  Level level = Level::decode(save.level).value();
  LevelPrev old;
  old.common = level.clone();
  put("fuzz_level_prev", "mid_raid_old.dat",
      bincode::encode(old, [](auto& io, auto& l) { save_encoding::visit(io, l); }).value());
  // The first enemy is the king.
  Level top = level.clone();
  top.enemies.front().level = range::strength.highest;
  top.enemies.front().ticks_here = range::step_ticks.highest;
  top.enemies.front().frame = INT32_MAX;
  top.enemies.front().ticks_stunned = range::stun.highest;
  put("fuzz_level_frame", "mid_raid_king_at_the_top.dat", top.encode().value());
}

}  // namespace
}  // namespace tk
