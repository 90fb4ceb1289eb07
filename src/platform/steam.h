// Steam: the one handle through which the game reaches Steam. The shipped game
// has no Steam client, so it takes the road without Steam: init logs why and
// returns a handle without channels, and every operation quietly does nothing
// beyond its log line. The Steam worker thread, its command and reply
// channels and the leaderboard replies wait for the Steam services.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>

namespace tk {

// One row of a daily-run leaderboard as the daily-run screen reads it.
struct LeaderboardRow {
  std::string name;  // the persona name in upper case
  int32_t rank = 0;
  int32_t score = 0;
  bool is_own = false;
};

struct Steam {
  bool available = false;     // Steam was initialised
  uint64_t own_steam_id = 0;  // read only when available
  std::unordered_map<uint64_t, std::string> persona_names;
  std::map<int32_t, std::pair<uint64_t, int32_t>> score_rows;  // global rank -> (Steam id, score)
  int32_t last_entry_count = 0;

  // Logs "initializing steam"; without a Steam client logs "Failed to
  // initialize Steam: " and the reason and returns a handle without Steam.
  // Never fails the start-up.
  static Steam init();

  // Logs "main thread setting achievement <name>"; without Steam the name is dropped.
  void set_achievement(std::string_view api_name);
  // Logs "setting leaderboard <name> to <score>".
  void set_leaderboard_score(std::string_view name, int32_t score);
  // Empties score_rows, logs "requesting scores for <name> from <from> to <to>".
  void request_scores(std::string_view name, bool friends, uint64_t from, uint64_t to);
  // Without Steam the path is dropped; nothing is logged.
  void add_screenshot(const std::filesystem::path& path, int32_t width, int32_t height);
};

}  // namespace tk
