// Progress: the player's long-term record across runs, the best day reached
// per biome, per guild and per biome-and-guild pair, kept in "progress.dat".
// Which biomes, guilds and modes are open is derived from it on demand, never
// stored. The game object loads it once at start-up; the end of each day of a
// campaign run records the day and saves at once.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "content/biome.h"
#include "content/requirement.h"
#include "content/guild.h"
#include "content/mode.h"
#include "util/result.h"
#include "util/save_writer.h"

namespace tk {

struct BiomeGuildHash {
  size_t operator()(const std::pair<Biome, Guild>& k) const noexcept {
    return std::hash<uint32_t>{}(biome::code(k.first) * 32 + guild::code(k.second));
  }
};

struct Progress {
  // A missing key means 0.
  std::unordered_map<Biome, uint32_t> maps_day_survived;
  std::unordered_map<Guild, uint32_t> guilds_day_survived;
  std::unordered_map<std::pair<Biome, Guild>, uint32_t, BiomeGuildHash> map_guilds_day_survived;

  friend bool operator==(const Progress&, const Progress&) = default;

  // "progress.dat", else the files of the two sibling editions, else the
  // empty record. Never fails; logs why it fell back. A "progress.dat" that
  // exists but cannot be read or decoded is first renamed to
  // "progress_backup_<local time>.dat" (an empty one is left as it is).
  static Progress load();
  // Opens, reads whole and decodes one file.
  static Result<Progress> read_file(const std::filesystem::path& path);
  static Result<Progress> decode(std::span<const uint8_t> bytes);
  // The exact encoding: 8 + 8a + 8 + 8b + 8 + 12c bytes.
  std::vector<uint8_t> encode() const;

  // Raises the three entries of biome, guild and the pair to at least `day`
  // (compared as signed numbers; a missing entry is inserted), then saves.
  void record_day(int32_t day, Biome biome, Guild guild);
  // The same without the save, for a caller that saves through the writer.
  void raise_day(int32_t day, Biome biome, Guild guild);
  // Writes "progress.dat"; a failure is logged and changes nothing in memory.
  void save() const;
  // The same through the save writer: encoded now, written on its thread.
  void save(SaveWriter& saves) const;
  std::optional<std::string> write_file() const;

  // Whether every unlock requirement is met. All three read only the best
  // days per biome.
  bool biome_unlocked(Biome b) const;
  bool guild_unlocked(Guild g) const;
  bool mode_unlocked(Mode m) const;
  bool requirement_met(const Requirement& r) const;

  // What `next` unlocks that `prev` did not: biomes, then guilds, then modes,
  // each in the order the unlock screen shows them.
  static std::vector<Unlockable> newly_unlocked(const Progress& next, const Progress& prev);
};

namespace progress {
inline constexpr const char* file_name = "progress.dat";
inline constexpr const char* demo_file = "../Tumkins Demo/progress.dat";
inline constexpr const char* playtest_file = "../Tumkins Playtest/progress.dat";
// A file the game writes holds a few kilobytes (one day count per map, guild
// and pair of them); anything past this is not ours and is not read.
inline constexpr uint64_t max_file_bytes = uint64_t{1} << 20;
}  // namespace progress

}  // namespace tk
