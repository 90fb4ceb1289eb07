// Level: everything the game stores about the run in progress, written whole
// to "level.dat" (the run as it stands) and "level_endturn.dat" (the run as it
// was when the last end of day began). Exactly one lives in the game object;
// a new run, a load and an undo each replace it whole.
//
// Sections: [Phase] [Record] [Life cycle] [Undo history]
#pragma once

#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/ivec2.h"
#include "state/coming_chunk.h"
#include "content/biome.h"
#include "content/relic.h"
#include "content/type_entity.h"
#include "content/upgrade.h"
#include "content/enemy.h"
#include "content/guild.h"
#include "content/map_key_hash.h"
#include "content/mode.h"
#include "state/hand.h"
#include "state/progress.h"
#include "state/stats.h"
#include "state/world.h"
#include "util/result.h"
#include "util/save_writer.h"

namespace tk {

// [Phase]
// The level phase. The numbering is what the phase machine, the frame and the
// actions rely on; the save file has codes of its own (state/save_encoding).
enum class GameState : uint8_t {
  ShopSlideIn = 0,
  ShopOpen = 1,
  ShopSlideOut = 2,
  Build = 3,
  PreRaid = 4,
  Raid = 5,
  RaidOver = 6,
  TentsRetiring = 7,
  EndOfDay = 8,
};

namespace game_state {
inline constexpr uint32_t count = 9;
constexpr bool is_shop(GameState s) { return static_cast<uint8_t>(s) <= 2; }
}  // namespace game_state

// Bits of `Level::flags`.
namespace level_flag {
inline constexpr uint64_t cheated = 1;
inline constexpr uint64_t used_shop = 2;
inline constexpr uint64_t income_11 = 4;
}  // namespace level_flag

struct LevelPrev;  // state/level_prev

// [Record]
// The 39 fields in the order of the file. The defaults are those of a new
// level; its start world is generated (sim/biome_map.h, `new_level`).
struct Level {
  int32_t gold = 30;
  int32_t lives = 10;
  int32_t banish_credits = 3;
  // What the top bar shows: a gain reaches them when its flying coin lands.
  int32_t disp_gold = 30;
  int32_t disp_lives = 10;
  int32_t disp_banish = 3;
  uint32_t tick = 0;       // wave ticks run
  uint32_t fake_tick = 0;  // fake ticks run: the animation clock
  int32_t reroll_cost = 3;
  int32_t day_n = 0;
  float t = 0.0f;  // animation time of item icons, coming chunks and previews; never changed
  Biome biome = Biome::Forest;
  Guild guild = Guild::Rogues;
  World world;
  std::vector<Enemy> enemies;  // in spawn order
  std::vector<std::optional<ShopEntry>> choices_upgrade = std::vector<std::optional<ShopEntry>>(4);
  std::vector<ComingChunk> coming_chunks;
  IVec2 last_hover_tile{0, 0};
  Hand hand;
  bool same_square_flag = true;
  bool has_clicked_flag = false;
  bool upgrades_in = true;   // kept for the file only
  uint64_t n_selected = 0;   // kept for the file only
  Stats stats;
  std::vector<EntityType> build_menu;
  std::vector<Relic> relics;  // in the order acquired
  std::vector<Upgrade> banished;
  bool is_highlight = false;  // kept for the file only
  bool loaded = false;        // the run can be continued from the main menu
  Progress progress_snapshot;
  GameState game_state = GameState::Raid;
  std::unordered_map<SightingKey, uint32_t, SightingKeyHash> upgrade_sightings;
  bool free_reroll = false;
  int32_t relic_slots = 6;
  uint64_t flags = 0;  // level_flag bits; unknown bits are carried along
  RunType run_type = RunCampaign{Biome::Forest, Guild::Rogues};
  uint32_t rng_shop = 123;
  uint32_t rng_world = 456;
  uint32_t rng_other = 789;

  // Field by field; floats by value. For tests and round trips.
  friend bool operator==(const Level&, const Level&) = default;

  // [Life cycle]
  // The defaults above, with an empty world: a new run's map is generated
  // by the rules (`biome_map::new_level`), which start from this.
  static Level create();

  // Writes the file; a failure is logged ("Error saving level: ...") and the
  // level in memory stays as it is.
  void save(const std::filesystem::path& file) const;
  // The same through the save writer: encoded now, written on its thread. A
  // level the file cannot hold is refused there (logged, and shown by the game).
  void save(SaveWriter& saves, const std::filesystem::path& file) const;
  // The same, waiting for the write (and the saves queued before it): the
  // failure when the save was refused or failed, so the caller knows whether
  // the run is on disk. The caller tells it: the writer's failures to show
  // leave it out.
  std::optional<SaveFailure> save_and_wait(SaveWriter& saves, const std::filesystem::path& file) const;
  // Encodes the whole level into one exact-size buffer and writes it in one
  // piece (atomically: the old file survives any failure).
  std::optional<std::string> write_file(const std::filesystem::path& file) const;
  // The level of the file with the load changes applied, or `make_new()` when
  // the file cannot be read in either format. Never fails; logs why. A file
  // that exists but cannot be used is first renamed to
  // "<name>_backup_<local time>.dat" (an empty one is left as it is).
  static Level load(const std::filesystem::path& file, const std::function<Level()>& make_new = create);
  // The same for the start-up read, which may take seconds on the largest
  // files: a stop asked of the process (util/stop_check) while the file is
  // read ends the read and gives nothing. The file is then left as it is (no
  // backup made, nothing logged as a fault): a stop is no fault of the file.
  static std::optional<Level> load_unless_stopped(const std::filesystem::path& file,
                                                  const std::function<Level()>& make_new = create);
  // The current format, else the previous one converted.
  static Result<Level> read_file(const std::filesystem::path& file);
  // The same; nothing when a stop asked of the process ended the read.
  static std::optional<Result<Level>> read_file_unless_stopped(const std::filesystem::path& file);
  // The previous format's record as a level: fields 1 to 34 as they are, the
  // flags from the two old achievement flags, the run type from the old daily
  // date and random flag, and fixed random states.
  static Level to_level(LevelPrev old);

  size_t encoded_size() const;
  // What the bytes are for, as the lines about values brought into range
  // name it: a file, or an undo snapshot kept in memory.
  enum class EncodeFor { saving, undo_snapshot };
  // Fails only for a record the file cannot hold: a daily date outside
  // 0000-01-01 .. 9999-12-31, a list longer than its reader accepts
  // (save_encoding's `limit`), or more than `level::max_file_bytes` in all.
  Result<std::vector<uint8_t>> encode(EncodeFor purpose = EncodeFor::saving) const;
  static Result<Level> decode(std::span<const uint8_t> bytes);

  // A deep copy: shares nothing with this level.
  Level clone() const { return *this; }

  // What a successful load changes: loaded, clocks, pop-in times, displayed
  // counters and the shop phases (the shop is not reopened on load).
  void apply_load_changes();
};

namespace level {
// Sets every entity's appearance time to -5.0 so that nothing pops in again.
void reset_entity_drop_offsets(World& world);
// Appends the u32 code of an enumeration variant without payload.
void write_unit_variant(std::vector<uint8_t>& buffer, uint32_t code);

inline constexpr const char* file_name = "level.dat";
// The shop sells relic slots while the run has fewer than this.
inline constexpr int32_t max_relic_slots = 22;
// The day stops counting here. A day's wave groups grow with it, each landing
// as a chunk (about 2 x (day - 8) with the relics that add and double them):
// two days' worth of this day's chunks still fit the coming chunks a save
// holds. An endless day is a raid of a minute or more, so a run gets here only
// after days of play; each later day is this one again.
inline constexpr int32_t max_day = 1'000;
// Snapshots the undo history keeps.
inline constexpr size_t undo_capacity = 1024;
inline constexpr const char* endturn_file_name = "level_endturn.dat";
// The largest level file read or written. The largest world a file may hold
// (10,000 chunks, save_encoding's `limit`) with an entity on every cell
// encodes to well under this, which leaves room for the enemies of a raid and
// the rest.
inline constexpr uint64_t max_file_bytes = uint64_t{256} << 20;
}  // namespace level

// [Undo history]
// The newest `level::undo_capacity` snapshots, the oldest forgotten first. A
// snapshot is the level's encoded bytes, not a copy of the level: the newest
// is held whole and each older one as a byte delta against the next newer
// (util/byte_delta). Two snapshots a build action apart share nearly all their
// bytes, so a full history of a 100-chunk level takes well under a megabyte
// where copies took hundreds. The encoding round-trips exactly, so a popped
// snapshot equals, field for field and byte for byte, the level pushed.
class UndoHistory {
 public:
  explicit UndoHistory(size_t capacity);

  // Files the level as the newest snapshot, with the build interaction's
  // return list of that moment (the entities of the last lift as lifted). A
  // level the file cannot hold (a daily date outside 0000..9999) empties the
  // history instead, logged: undo must never skip over a moment it cannot
  // give back.
  void push(const Level& level, std::vector<HeldItem> return_list = {});
  // Takes the newest snapshot out; nothing when empty. Its return list goes
  // to `return_list` when given.
  std::optional<Level> pop(std::vector<HeldItem>* return_list = nullptr);
  void clear();

  bool is_empty() const { return count() == 0; }
  size_t capacity() const { return capacity_; }
  size_t count() const { return older_.size() + (newest_ ? 1 : 0); }
  // Bytes the snapshots hold (their contents, not the bookkeeping).
  size_t held_bytes() const;

 private:
  size_t capacity_;
  std::optional<std::vector<uint8_t>> newest_;
  // older_[k] rebuilds snapshot k from snapshot k + 1; the last one from newest_.
  std::deque<std::vector<uint8_t>> older_;
  // One per snapshot, oldest first: the return list filed with it.
  std::deque<std::vector<HeldItem>> return_lists_;
};

inline UndoHistory new_undo_history() { return UndoHistory(level::undo_capacity); }

}  // namespace tk
