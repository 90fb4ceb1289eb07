// The Steam worker: after start-up every Steam call of the game is made on
// this one thread. It pumps Steam's callbacks by hand, carries out the
// handle's commands one per pass, turns leaderboard requests into Steam's
// two-step calls (find the board, then upload or download), looks up the
// persona names of downloaded rows one per pass, and lets at most one scores
// request reach Steam per 50 ms. It talks to the game only through the
// channels of steam_channel.h.
//
// `run_pass` is one pass of the loop over a clock, so tests drive the worker
// pass by pass against a fake client; `run_worker` is the thread's endless
// loop around it.
//
// Sections: [Protocol] [Worker state] [Loop] [Handlers]
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <variant>
#include <vector>

#include "lib/lib.h"
#include "platform/steam_channel.h"
#include "platform/steam_client.h"

namespace tk {

// [Protocol] ------------------------------------------------------------------

// One request from the game to the worker.
struct SteamCommand {
  struct SetAchievement {};
  struct SetLeaderboard {
    int32_t score = 0;
  };
  struct RequestScores {
    int32_t from = 0;
    int32_t to = 0;
    bool friends = false;
  };
  struct Screenshot {
    std::filesystem::path path;
    int32_t width = 0;
    int32_t height = 0;
  };

  // The achievement's API name, the leaderboard's name, or "screenshot".
  std::string name;
  std::variant<SetAchievement, SetLeaderboard, RequestScores, Screenshot> kind;
};

// One downloaded leaderboard entry.
struct ScoreEntry {
  uint64_t steam_id = 0;
  int32_t score = 0;
  int32_t rank = 0;  // global rank, 1 = best
};

// A persona name for a Steam id, as Steam gave it (not yet upper-cased).
struct NameReply {
  uint64_t steam_id = 0;
  std::string name;
};

// What the worker thread starts with: the client and its ends of the four channels.
struct SteamWorker {
  std::unique_ptr<steam::Client> client;
  steam::Receiver<SteamCommand> commands;
  steam::Sender<ScoreEntry> score_replies;
  steam::Sender<NameReply> name_replies;
  steam::Sender<int32_t> count_replies;
};

namespace steam {

// [Worker state] --------------------------------------------------------------

// Shared between the loop and the call-result handlers; both run on the
// worker thread only.
struct WorkerSlots {
  std::optional<Leaderboard> upload_board;
  int32_t upload_score = 0;
  std::optional<Leaderboard> download_board;
  bool friends_only = false;
  int32_t range_from = 1;
  int32_t range_to = 10;
  // A stack: the loop looks up the most recently pushed id first.
  std::vector<SteamId> pending_names;
  std::unordered_set<SteamId> names_sent;
};

struct Worker;
// A one-shot handler of an asynchronous call's result record.
using CallResultHandler = void (*)(Worker& worker, std::span<const uint8_t> result, bool io_failure);
// A persistent handler of one callback id.
using CallbackHandler = void (*)(Worker& worker, std::span<const uint8_t> param);

// At most one scores request reaches Steam per interval.
inline constexpr std::chrono::milliseconds scores_request_interval{50};
// How long an idle pass sleeps.
inline constexpr std::chrono::milliseconds idle_sleep{16};

struct Worker {
  SteamWorker io;
  UserStats user_stats;
  WorkerSlots slots;
  // A scores request held back by the rate limit: only the newest is kept.
  std::optional<std::string> pending_request;
  std::optional<lib::Instant> last_request_at;
  std::unordered_map<ApiCall, CallResultHandler> call_results;
  std::unordered_map<int32_t, CallbackHandler> callbacks;
};

// The clock the worker reads; the thread uses the monotonic clock, tests a fake.
using Clock = std::function<lib::Instant()>;

// [Loop] ----------------------------------------------------------------------

// The start of the thread: fetches the user-stats interface, asks for the
// player's statistics and registers the persona-change and user-stats handlers.
Worker start_worker(SteamWorker io);

// One pass of the loop: pump, upload, download, one name, the held-back
// request, one command. True when no command was waiting, so the caller
// should sleep before the next pass.
bool run_pass(Worker& worker, const Clock& clock);

// Delivers every waiting callback; completed calls go to their one-shot handler.
void pump_callbacks(Worker& worker);

// The thread's loop: passes forever, sleeping `idle_sleep` when a pass asks.
[[noreturn]] void run_worker(SteamWorker io);

// The thread's entry.
[[noreturn]] void worker_thread_main(SteamWorker io);

// [Handlers] ------------------------------------------------------------------

void on_upload_leaderboard_found(Worker& worker, std::span<const uint8_t> result, bool io_failure);
void on_score_uploaded(Worker& worker, std::span<const uint8_t> result, bool io_failure);
void on_download_leaderboard_found(Worker& worker, std::span<const uint8_t> result, bool io_failure);
void on_scores_downloaded(Worker& worker, std::span<const uint8_t> result, bool io_failure);
void on_user_stats_received(Worker& worker, std::span<const uint8_t> param);
void on_persona_state_change(Worker& worker, std::span<const uint8_t> param);

}  // namespace steam
}  // namespace tk
