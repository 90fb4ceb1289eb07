/*
 * Keeps the best day survived per biome, guild and pair in three maps, and moves that record
 * between memory and disk. Loading tries the game's own file, then two fallback files, then an
 * empty record; saving encodes the maps and hands the bytes to an atomic write or to the save
 * writer's queue. Unlocks are computed from the biome map at each query, so raising a day is
 * enough to open content. Finding what a day opened takes two records, so a caller has to copy the
 * old one before raising it.
 */
#include "state/progress.h"

#include <algorithm>
#include <array>
#include <filesystem>
#include <optional>
#include <string>

#include "state/file_backup.h"
#include "state/save_encoding.h"
#include "util/atomic_file.h"
#include "util/log.h"

namespace tk {
namespace {

// An empty list counts as met, so content without requirements is open from the start.
bool all_met(const Progress& p, const std::vector<Requirement>& list) {
  return std::all_of(list.begin(), list.end(), [&](const Requirement& r) { return p.requirement_met(r); });
}

// The order of the unlock screen. Caves is not offered; Islands is listed four
// times and never qualifies, its requirement being a coming-soon one.
constexpr std::array<Biome, 16> unlock_biome_order = {
    Biome::Forest, Biome::Swamp,  Biome::Desert, Biome::Tundra,          Biome::Jungle,     Biome::Graveyard,
    Biome::Wasteland, Biome::Portal, Biome::Steppe, Biome::Sewers, Biome::EnchantedForest, Biome::Underworld,
    Biome::Islands, Biome::Islands, Biome::Islands, Biome::Islands,
};
// Custom is not offered.
constexpr std::array<Guild, 24> unlock_guild_order = {
    Guild::Rogues,     Guild::Lumberjacks, Guild::Rangers,    Guild::Champions,   Guild::Militia,  Guild::Scavengers,
    Guild::Wizards,    Guild::Gardeners,   Guild::Squatters,  Guild::Highlander,  Guild::Townsfolk, Guild::Inquisition,
    Guild::Vampires,   Guild::Farmers,     Guild::Cryomancers, Guild::Weeds,      Guild::Prisoners, Guild::Foragers,
    Guild::Beekeepers, Guild::Monks,       Guild::Phalanx,    Guild::Demomen,     Guild::Gamblers, Guild::Capitalists,
};
constexpr std::array<Mode, 3> unlock_mode_order = {Mode::Campaign, Mode::Daily, Mode::Random};

// Keeps the larger of the stored day and the new one, so replaying a short run can't lower a
// record: with 7 stored, day 5 leaves 7 and day 9 makes it 9. A missing key counts as 0, so a
// negative day for it stores 0 and never wraps to a huge unsigned number.
template <typename Map, typename Key>
void raise(Map& m, const Key& key, int32_t day) {
  auto it = m.find(key);
  int32_t current = it == m.end() ? 0 : static_cast<int32_t>(it->second);
  m.insert_or_assign(key, static_cast<uint32_t>(std::max(current, day)));
}

}  // namespace

// Reading and writing go through the same `save_encoding::visit`, which keeps the field order of
// the two in step.
Result<Progress> Progress::decode(std::span<const uint8_t> bytes) {
  return bincode::decode<Progress>(bytes, [](auto& io, auto& p) { save_encoding::visit(io, p); });
}

std::vector<uint8_t> Progress::encode() const {
  // Progress holds nothing the writer could refuse.
  return bincode::encode(*this, [](auto& io, auto& p) { save_encoding::visit(io, p); }).value();
}

Result<Progress> Progress::read_file(const std::filesystem::path& path) {
  Result<std::vector<uint8_t>> bytes = atomic_file::read(path, progress::max_file_bytes);
  if (!bytes) return Result<Progress>::err(bytes.error());
  return decode(bytes.value());
}

Progress Progress::load() {
  // Reads and decodes in separate steps, unlike `read_file`, because the messages below differ:
  // `decode_error` is set only when the bytes arrived but made no valid record.
  Result<std::vector<uint8_t>> bytes = atomic_file::read(progress::file_name, progress::max_file_bytes);
  std::optional<std::string> decode_error;
  if (bytes) {
    Result<Progress> decoded = decode(bytes.value());
    if (decoded) return std::move(decoded).value();
    decode_error = decoded.error();
  } else if (std::error_code ec; !std::filesystem::exists(std::filesystem::symlink_status(progress::file_name, ec))) {
    // `symlink_status` doesn't follow links, so a link whose target is gone still counts as
    // existing and takes the other branch.
    TK_LOG("{}", bytes.error());
  } else {
    // Not corruption: the player's file may be fine and only out of reach.
    TK_LOG("progress.dat cannot be read: {}", bytes.error());
  }
  // The next save would replace the player's record: it is moved aside first,
  // for the player to send us, whether it failed to read or to decode.
  Result<std::optional<std::filesystem::path>> kept = file_backup::keep_aside(progress::file_name);
  // Success can also carry no path, when nothing was moved aside; then none of these messages is
  // logged.
  if (!kept) {
    TK_LOG("Failed to create backup: {}", kept.error());
  } else if (kept.value() && decode_error) {
    TK_LOG("PROGRESS FILE IS CORRUPTED. Backup saved as {}, please contact us about this in the Discord",
           kept.value()->string());
  } else if (kept.value()) {
    TK_LOG("The unreadable progress.dat is kept as {}", kept.value()->string());
  }
  if (decode_error) TK_LOG("progress.dat failed to decode: {}", *decode_error);
  TK_LOG("Failed to load progress.dat, trying fallback ../Tumkins Demo/progress.dat");
  // The fallback files are only read, never renamed. What they hold stays in memory until the next
  // save writes it under this game's own file name.
  if (Result<Progress> demo = read_file(progress::demo_file)) return std::move(demo).value();
  TK_LOG("Failed to load ../Tumkins Demo/progress.dat, trying fallback ../Tumkins Playtest/progress.dat");
  if (Result<Progress> playtest = read_file(progress::playtest_file)) return std::move(playtest).value();
  TK_LOG("All progress file loading attempts failed. Returning default.");
  return Progress{};
}

void Progress::record_day(int32_t day, Biome biome, Guild guild) {
  raise_day(day, biome, guild);
  save();
}

void Progress::raise_day(int32_t day, Biome biome, Guild guild) {
  raise(maps_day_survived, biome, day);
  raise(guilds_day_survived, guild, day);
  raise(map_guilds_day_survived, std::pair(biome, guild), day);
}

std::optional<std::string> Progress::write_file() const { return atomic_file::write(progress::file_name, encode()); }

void Progress::save() const {
  // A returned string is the error; an empty optional means the write succeeded.
  if (std::optional<std::string> err = write_file()) TK_LOG("Error saving progress: {}", *err);
}

void Progress::save(SaveWriter& saves) const { saves.write(progress::file_name, encode(), "progress"); }

bool Progress::requirement_met(const Requirement& r) const {
  switch (r.kind) {
    case Requirement::Open: return true;
    case Requirement::ComingSoon: return false;
    case Requirement::SurviveDay: {
      auto it = maps_day_survived.find(r.biome);
      int64_t best = it == maps_day_survived.end() ? 0 : int64_t{it->second};
      // The bound is inclusive: a requirement of day 10 fails at a best of 9 and holds at 10. The
      // comparison is in 64 bits so that a large unsigned best can't turn negative.
      return best >= r.day;
    }
  }
  TK_FATAL("requirement kind {} out of range", static_cast<int>(r.kind));
}

bool Progress::biome_unlocked(Biome b) const { return all_met(*this, biome::requirements(b)); }
bool Progress::guild_unlocked(Guild g) const { return all_met(*this, guild::requirements(g)); }
bool Progress::mode_unlocked(Mode m) const { return all_met(*this, mode::requirements(m)); }

std::vector<Unlockable> Progress::newly_unlocked(const Progress& next, const Progress& prev) {
  std::vector<Unlockable> out;
  for (Biome b : unlock_biome_order) {
    // Reports only the step from closed to open: if day 10 is required, a best going from 9 to 10
    // lists the biome, and one going from 10 to 11 doesn't.
    if (next.biome_unlocked(b) && !prev.biome_unlocked(b)) {
      out.push_back({Unlockable::Biome, static_cast<uint8_t>(biome::code(b))});
    }
  }
  for (Guild g : unlock_guild_order) {
    if (next.guild_unlocked(g) && !prev.guild_unlocked(g)) {
      out.push_back({Unlockable::Guild, static_cast<uint8_t>(guild::code(g))});
    }
  }
  for (Mode m : unlock_mode_order) {
    if (next.mode_unlocked(m) && !prev.mode_unlocked(m)) {
      out.push_back({Unlockable::Mode, static_cast<uint8_t>(m)});
    }
  }
  return out;
}

}  // namespace tk
