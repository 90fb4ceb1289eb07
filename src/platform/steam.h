// Steam: the one handle through which the game reaches Steam, owned by the game
// object and used on the main thread only. After start-up it makes no Steam
// call itself: each request becomes a command for the Steam worker thread
// (steam_worker.h), and answers come back on three reply channels that the
// handle drains when the game asks for leaderboard data. Nothing here ever
// waits on the worker or reports an error: a failure shows as missing rows or
// an entry count of 0.
//
// The shipped game has no Steam client: `init` logs why and returns the handle
// without Steam, which has no channels; every operation then does nothing
// beyond its own log line, and no worker thread runs.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/steam_channel.h"
#include "platform/steam_client.h"
#include "platform/steam_worker.h"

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
  std::optional<steam::Sender<SteamCommand>> commands;
  std::optional<steam::Receiver<ScoreEntry>> score_replies;
  std::optional<steam::Receiver<NameReply>> name_replies;
  std::optional<steam::Receiver<int32_t>> count_replies;
  // Names received so far; replaced, never removed.
  std::unordered_map<uint64_t, std::string> persona_names;
  // The rows of the latest request: global rank -> (Steam id, score).
  std::map<int32_t, std::pair<uint64_t, int32_t>> score_rows;
  int32_t last_entry_count = 0;

  // Starts the worker with its record; the game detaches a thread, tests keep
  // the record and run its passes by hand.
  using LaunchWorker = std::function<void(SteamWorker worker)>;

  // Logs "initializing steam"; without a Steam client logs "Failed to
  // initialize Steam: " and the reason and returns a handle without Steam.
  // Never fails the start-up.
  static Steam init();
  // The same over any client. On success the worker record goes to `launch`.
  static Steam init(std::unique_ptr<steam::Client> client, const LaunchWorker& launch);

  // Logs "main thread setting achievement <name>"; without Steam the name is dropped.
  void set_achievement(std::string_view api_name);
  // Logs "setting leaderboard <name> to <score>".
  void set_leaderboard_score(std::string_view name, int32_t score);
  // Empties score_rows, logs "requesting scores for <name> from <from> to <to>".
  void request_scores(std::string_view name, bool friends, uint64_t from, uint64_t to);
  // Without Steam the path is dropped; nothing is logged.
  void add_screenshot(const std::filesystem::path& path, int32_t width, int32_t height);

  // Takes in every waiting name and score row, then gives the named rows in
  // rank order, looking at no more than `limit` rows (unnamed ones count).
  std::vector<LeaderboardRow> poll_scores(uint64_t limit);
  // The player's row among the rows received, once the player's name is
  // known; `is_own` is left for the caller to set.
  std::optional<LeaderboardRow> own_entry() const;
  // Takes in every waiting entry count and gives the last one (0 at start).
  int32_t leaderboard_entry_count();
};

// Detaches a thread running the worker. A thread the system refuses is
// logged and the worker dropped: the game goes on as when the worker has ended.
void launch_worker_thread(SteamWorker worker);

}  // namespace tk
