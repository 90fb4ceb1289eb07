// Every integer a save holds, set alone to either end of its type and to -1,
// 0 and 1 in a real save taken in the middle of a raid. The fields are found
// by walking the save format itself (the same `visit` the writer and reader
// use), so a field added later is tried without changing this file.
//
// Each edited file is loaded as the game loads it at start-up. A refused file
// is refused with one line naming the field and kept as its backup. A file
// that loads is played: raid ticks until the raid ends or a fixed number of
// ticks, the end of the day, one frame with the shop open, one save. Every
// step stays within bounds a real run's step meets many times over, counted
// (sprites, text, enemies, coins, bytes), and the next save decodes. A signed
// counter found at the other end of its range after play has wrapped.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <limits>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <fmt/format.h>

#include "app/game.h"
#include "sim/coming_chunks.h"
#include "sim/end_of_day.h"
#include "sim/path_requests.h"
#include "state/save_encoding.h"
#include "support/headless_game.h"
#include "support/temp_dir.h"
#include "ui/build.h"
#include "ui/tutorial.h"
#include "util/log.h"

namespace tk {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

// [Walking the format] -----------------------------------------------------------

// One integer field of an encoded file.
struct IntField {
  size_t offset = 0;
  uint8_t width = 0;  // bytes: 1, 4 or 8
  bool is_signed = false;
  // The field's place in the format: the lists and records it lies in, its
  // name, and for a map entity or tile the kind it belongs to (a tent's
  // counters mean other things than a tumkin's).
  std::string key;
};

// An IO of the save format that writes nothing: it follows the byte offsets
// exactly as the writer does (map entries in the writer's order) and notes
// every integer field it passes.
class FieldLocator {
 public:
  static constexpr bool reading = false;
  static constexpr bool orders_map_entries = true;

  void u8(uint8_t, std::string_view name = {}) { note(1, false, name); }
  void u32(uint32_t, std::string_view name = {}) { note(4, false, name); }
  void i32(int32_t, std::string_view name = {}) { note(4, true, name); }
  void u64(uint64_t, std::string_view name = {}) { note(8, false, name); }
  void f32(float, std::string_view = {}) { at_ += 4; }
  void f64(double, std::string_view = {}) { at_ += 8; }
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

  const std::vector<IntField>& fields() const { return fields_; }
  size_t size() const { return at_; }

 private:
  void note(uint8_t width, bool is_signed, std::string_view name) {
    std::string key;
    bool entity = false;
    bool tile = false;
    for (const std::string& p : path_) {
      key += p + "/";
      entity = entity || p == "entities" || p == "held items";
      tile = tile || p == "tiles";
    }
    key += name;
    if (tile) {
      key += fmt::format(" (tile kind {})", tile_kind_);
    } else if (entity) {
      key += fmt::format(" (entity kind {})", entity_kind_);
    }
    fields_.push_back(IntField{at_, width, is_signed, std::move(key)});
    at_ += width;
  }

  size_t at_ = 0;
  std::vector<std::string> path_;
  uint32_t entity_kind_ = 0;
  uint32_t tile_kind_ = 0;
  std::vector<IntField> fields_;
};

template <typename Record>
std::vector<IntField> int_fields(const Record& record, size_t encoded_size) {
  FieldLocator locator;
  save_encoding::visit(locator, record);
  EXPECT_EQ(locator.size(), encoded_size) << "the locator walks the bytes the writer writes";
  return locator.fields();
}

uint64_t read_raw(const Bytes& b, const IntField& f) {
  uint64_t v = 0;
  for (size_t i = 0; i < f.width; ++i) v |= uint64_t{b[f.offset + i]} << (8 * i);
  return v;
}

void write_raw(Bytes& b, const IntField& f, uint64_t v) {
  for (size_t i = 0; i < f.width; ++i) b[f.offset + i] = uint8_t(v >> (8 * i));
}

int64_t as_signed(uint64_t raw, uint8_t width) {
  const int bits = 8 * width;
  if (bits == 64) return static_cast<int64_t>(raw);
  const uint64_t sign = uint64_t{1} << (bits - 1);
  return static_cast<int64_t>(raw ^ sign) - static_cast<int64_t>(sign);
}

// The values tried, as raw bytes of the field's width: both ends of the type,
// -1, 0 and 1 (for an unsigned field -1 is its top).
std::vector<uint64_t> values_for(const IntField& f) {
  const uint64_t all = f.width == 8 ? ~uint64_t{0} : (uint64_t{1} << (8 * f.width)) - 1;
  if (!f.is_signed) return {0, 1, all};
  const uint64_t min = uint64_t{1} << (8 * f.width - 1);
  return {min, min - 1, all, 0, 1};
}

struct Edit {
  IntField field;
  uint64_t value = 0;
  std::string name() const {
    const int64_t shown = field.is_signed ? as_signed(value, field.width) : 0;
    return field.is_signed ? fmt::format("{} at byte {} = {}", field.key, field.offset, shown)
                           : fmt::format("{} at byte {} = {}", field.key, field.offset, value);
  }
};

// One edit per value of each field, at the field's first or last place in
// the file: every key is a field of one kind of record, and its first and
// last records differ (the king leads the enemies, stunned; the last walks).
enum class Place { First, Last };
std::vector<Edit> every_edit(const Bytes& bytes, const std::vector<IntField>& fields, Place place) {
  std::map<std::string, std::pair<size_t, size_t>> places;  // key -> first, last index
  for (size_t i = 0; i < fields.size(); ++i) {
    auto [it, added] = places.try_emplace(fields[i].key, i, i);
    if (!added) it->second.second = i;
  }
  std::vector<Edit> edits;
  for (size_t i = 0; i < fields.size(); ++i) {
    const auto [first, last] = places.at(fields[i].key);
    if (place == Place::First ? i != first : (i != last || last == first)) continue;
    for (uint64_t v : values_for(fields[i])) {
      if (v != read_raw(bytes, fields[i])) edits.push_back(Edit{fields[i], v});
    }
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
  // every raid tick the play gives it.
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

// The largest figures of a step of play: what one frame drew, what the run
// holds after it, what the save writes.
struct Figures {
  size_t sprites = 0;
  size_t text_bytes = 0;
  size_t enemies = 0;
  size_t coins = 0;
  size_t save_bytes = 0;

  void take(const Figures& o) {
    sprites = std::max(sprites, o.sprites);
    text_bytes = std::max(text_bytes, o.text_bytes);
    enemies = std::max(enemies, o.enemies);
    coins = std::max(coins, o.coins);
    save_bytes = std::max(save_bytes, o.save_bytes);
  }
  // Many times what a real run's step needs, with room for the few more a
  // single value may rightly bring (a skull row, a coin per relic).
  Figures bounds() const {
    return Figures{4 * sprites + 2'000, 4 * text_bytes + 1'024, 4 * enemies + 256, 4 * coins + 256,
                   2 * save_bytes + 65'536};
  }
};

constexpr int raid_ticks = 16;
constexpr int end_of_day_frames = 24;

class Player {
 public:
  Player() { h_.setup().tutorial(false); }

  test::HeadlessGame& game() { return h_; }

  // As the game's start-up takes a level read from its file.
  void start_run(Level level) {
    Game& g = h_.game();
    g.level = std::move(level);
    g.undo_history = new_undo_history();
    g.effects = Effects{};
    g.remembered_selection.clear();
    g.tooltip_requests.clear();
    g.warnings.clear();
    g.defeat_under_way = false;
    g.tutorial_stages = tutorial::all_stages(true);
    level_stale::poll_path_result(g.level_stale, g.level);
    g.level_stale.pathing.reset();
    g.level_stale.pathing_prev.reset();
    g.level_stale.preview.reset();
    g.level_stale.preview_prev.reset();
    level_stale::mark_stale(g.level_stale);
    build::return_loaded_hand(g);
    level_stale::request_maps_at_load(g.level_stale, build::path_inputs(g));
  }

  // Raid ticks, the end of the day, a frame with the shop open, a save. The
  // figures of the largest step; the level as the raid left it and the save's
  // bytes.
  Figures play(Bytes& after_raid, Bytes& saved) {
    Game& g = h_.game();
    Figures most;
    for (int i = 0; i < raid_ticks && g.level.game_state == GameState::Raid; ++i) most.take(frame());
    Result<Bytes> raid_bytes = g.level.encode();
    EXPECT_TRUE(raid_bytes) << "the raid cannot be saved: " << raid_bytes.error();
    if (raid_bytes) after_raid = raid_bytes.value();
    if (g.level.game_state == GameState::Raid || g.level.game_state == GameState::RaidOver ||
        g.level.game_state == GameState::TentsRetiring) {
      SimContext ctx = g.sim_context();
      logic::end_day(ctx);
    }
    // The evening's timed waits pass, the coming chunks land, the next day's
    // build phase begins.
    for (int i = 0; i < end_of_day_frames && g.level.game_state != GameState::Build; ++i) {
      h_.advance_seconds(0.5);
      most.take(frame());
    }
    g.level.game_state = GameState::ShopOpen;
    most.take(frame());

    Result<Bytes> bytes = g.level.encode();
    EXPECT_TRUE(bytes) << "the save is refused: " << bytes.error();
    if (bytes) {
      saved = bytes.value();
      most.save_bytes = saved.size();
    }
    return most;
  }

 private:
  // One frame of one wave tick and one fake tick, the run on screen.
  Figures frame() {
    Game& g = h_.game();
    g.menu_stack = {MenuState::Game};
    g.paused = false;
    g.speed = 4;
    g.tick_accumulator = {};
    g.fake_tick_accumulator = {};
    g.frame_dt = event_handler_impl::duration_from_seconds(g.step_interval());
    h_.texts().clear();
    h_.frame();
    Figures f;
    f.sprites = g.frame_sprites.size();
    for (const std::string& t : h_.texts().texts()) f.text_bytes = std::max(f.text_bytes, t.size());
    f.enemies = g.level.enemies.size();
    f.coins = g.effects.coins.size();
    return f;
  }

  test::HeadlessGame h_;
};

// The fields of the next save that hold the edited key near the other end of
// its range from the value written: a gain or loss that wrapped.
std::vector<std::string> wrapped(const Edit& edit, const Bytes& next) {
  if (!edit.field.is_signed || edit.field.width != 4) return {};
  const int64_t v = as_signed(edit.value, 4);
  if (v != INT32_MAX && v != INT32_MIN) return {};
  Result<Level> level = Level::decode(next);
  if (!level) return {};
  constexpr int64_t near = 1 << 20;
  std::vector<std::string> found;
  for (const IntField& f : int_fields(level.value(), next.size())) {
    if (f.key != edit.field.key) continue;
    const int64_t now = as_signed(read_raw(next, f), 4);
    if ((v == INT32_MAX && now < INT32_MIN + near) || (v == INT32_MIN && now > INT32_MAX - near)) {
      found.push_back(fmt::format("{} became {}", f.key, now));
    }
  }
  return found;
}

void remove_backups(const std::string& prefix) {
  for (const auto& e : fs::directory_iterator(".")) {
    if (e.path().filename().string().starts_with(prefix)) fs::remove(e.path());
  }
}

// A refused file: one line gives the reason and names the field (or the
// record it lies in), and the file is kept, byte for byte, as its backup.
void expect_refused_and_kept(const log::LogCapture& capture, const std::string& reason_prefix, const Edit& edit,
                             const Bytes& bytes, const std::string& backup_prefix) {
  std::vector<std::string> reasons;
  for (const std::string& m : capture.messages()) {
    if (m.find(reason_prefix) != std::string::npos) reasons.push_back(m);
  }
  ASSERT_EQ(reasons.size(), 1u) << "one line says why";
  const std::string_view key = edit.field.key;
  const std::string name(key.substr(key.rfind('/') + 1, key.find(" (") - key.rfind('/') - 1));
  std::string record;
  if (size_t slash = key.rfind('/'); slash != std::string_view::npos) {
    const std::string_view before = key.substr(0, slash);
    record = std::string(before.substr(before.rfind('/') + 1));
  }
  EXPECT_TRUE(reasons[0].find(name) != std::string::npos ||
              (!record.empty() && reasons[0].find(record) != std::string::npos))
      << "the line names the field: " << reasons[0];
  std::optional<fs::path> backup = test::only_file_starting(backup_prefix);
  ASSERT_TRUE(backup);
  EXPECT_EQ(test::read_file(*backup), std::string(bytes.begin(), bytes.end()));
  fs::remove(*backup);
}

void expect_within(const Figures& f, const Figures& bound) {
  EXPECT_LE(f.sprites, bound.sprites) << "sprites of one frame";
  EXPECT_LE(f.text_bytes, bound.text_bytes) << "bytes of one text drawn";
  EXPECT_LE(f.enemies, bound.enemies) << "enemies in the raid";
  EXPECT_LE(f.coins, bound.coins) << "coins in flight";
  EXPECT_LE(f.save_bytes, bound.save_bytes) << "bytes of the save";
}

// [The tests] ---------------------------------------------------------------------

void walk_level(Place place) {
  const Bytes& base = the_mid_raid_save().level;
  ASSERT_FALSE(base.empty());
  Result<Level> base_level = Level::decode(base);
  ASSERT_TRUE(base_level) << base_level.error();
  const std::vector<IntField> fields = int_fields(base_level.value(), base.size());
  const std::vector<Edit> edits = every_edit(base, fields, place);
  ASSERT_FALSE(edits.empty());

  Player player;
  // What the file as the game wrote it needs.
  Bytes after_raid;
  Bytes next;
  Figures real;
  {
    test::write_file(level::file_name, std::string(base.begin(), base.end()));
    player.start_run(Level::load(level::file_name));
    real = player.play(after_raid, next);
  }
  ASSERT_GT(real.enemies, 0u);
  const Figures bound = real.bounds();

  for (const Edit& edit : edits) {
    SCOPED_TRACE(edit.name());
    Bytes bytes = base;
    write_raw(bytes, edit.field, edit.value);
    test::write_file(level::file_name, std::string(bytes.begin(), bytes.end()));
    log::LogCapture capture;
    Level level = Level::load(level::file_name);
    if (!level.loaded) {
      expect_refused_and_kept(capture, "failed to load level.dat", edit, bytes, "level_backup_");
      continue;
    }
    player.start_run(std::move(level));
    const Figures played = player.play(after_raid, next);
    expect_within(played, bound);
    Result<Level> again = Level::decode(next);
    EXPECT_TRUE(again) << "the next save decodes: " << again.error();
    for (const Bytes* b : {&after_raid, &next}) {
      for (const std::string& w : wrapped(edit, *b)) ADD_FAILURE() << w;
    }
    if (testing::Test::HasFailure()) break;
  }
  remove_backups("level_backup_");
}

// In two halves, each well within a test's time under the sanitizers.
TEST(EveryField, OfALevelsFirstRecordsAtEitherEndIsRefusedAndKeptOrPlaysWithinBounds) { walk_level(Place::First); }
TEST(EveryField, OfALevelsLastRecordsAtEitherEndIsRefusedAndKeptOrPlaysWithinBounds) { walk_level(Place::Last); }

TEST(EveryField, OfTheProgressAtEitherEndIsRefusedAndKeptOrPlaysWithinBounds) {
  const MidRaid& save = the_mid_raid_save();
  ASSERT_FALSE(save.level.empty());
  Result<Progress> base_progress = Progress::decode(save.progress);
  ASSERT_TRUE(base_progress) << base_progress.error();
  const std::vector<IntField> fields = int_fields(base_progress.value(), save.progress.size());
  ASSERT_FALSE(fields.empty());
  std::vector<Edit> edits = every_edit(save.progress, fields, Place::First);
  for (const Edit& e : every_edit(save.progress, fields, Place::Last)) edits.push_back(e);

  Player player;
  // The game looks for the sibling editions' files beside its folder: there are none.
  fs::create_directory("game");
  const fs::path home = fs::current_path();
  fs::current_path("game");
  Bytes after_raid;
  Bytes next;
  test::write_file(level::file_name, std::string(save.level.begin(), save.level.end()));
  player.start_run(Level::load(level::file_name));
  const Figures bound = player.play(after_raid, next).bounds();

  for (const Edit& edit : edits) {
    SCOPED_TRACE(edit.name());
    Bytes bytes = save.progress;
    write_raw(bytes, edit.field, edit.value);
    test::write_file(progress::file_name, std::string(bytes.begin(), bytes.end()));
    log::LogCapture capture;
    Result<Progress> read = Progress::decode(bytes);
    Progress progress = Progress::load();
    if (!read) {
      EXPECT_EQ(progress, Progress{});
      expect_refused_and_kept(capture, "progress.dat failed to decode", edit, bytes, "progress_backup_");
      continue;
    }
    EXPECT_EQ(progress, read.value());
    player.game()->progress = std::move(progress);
    player.start_run(Level::load(level::file_name));
    const Figures played = player.play(after_raid, next);
    expect_within(played, bound);
    Result<Progress> again = Progress::decode(player.game()->progress.encode());
    EXPECT_TRUE(again) << "the next save decodes: " << again.error();
    if (testing::Test::HasFailure()) break;
    test::write_file(level::file_name, std::string(save.level.begin(), save.level.end()));
  }
  fs::current_path(home);
}

// Not a test: writes the save above, and copies of it with the values that
// once froze or wrapped a run, as seeds of the fuzz targets that read saves.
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
  top.enemies.front().level = INT32_MAX;
  top.enemies.front().ticks_here = INT32_MAX;
  top.enemies.front().frame = INT32_MAX;
  top.enemies.front().ticks_stunned = INT32_MAX;
  put("fuzz_level_frame", "mid_raid_king_at_the_top.dat", top.encode().value());
}

}  // namespace
}  // namespace tk
