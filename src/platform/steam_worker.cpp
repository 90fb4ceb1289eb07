/*
 * Carries out the game's Steam commands on the worker thread and sends rows, names and counts back
 * over the reply channels. A command usually starts an asynchronous Steam call whose handler is
 * kept under the call's id; `pump_callbacks` later runs that handler, which leaves its finding in
 * `worker.slots`, and the steps of `run_pass` turn filled slots into the next call. An upload or a
 * download thus goes through two calls: find the board, then use it. `start_worker` must come
 * before the first pass. The `Worker` record is passed by reference throughout and has no lock, so
 * one thread must own it.
 */
#include "platform/steam_worker.h"

#include <algorithm>
#include <thread>
#include <type_traits>

#include "util/log.h"

namespace tk::steam {
namespace {

// Steam's word for a call whose result never arrived intact.
constexpr const char* io_failure_text = "IOFailure";

// A result record of the wrong size is another kind of record or a broken
// one; it is dropped with one line rather than read.
template <typename T>
std::optional<T> read_or_log(std::span<const uint8_t> bytes, const char* what) {
  std::optional<T> out = read_payload<T>(bytes);
  if (!out) TK_LOG("steam {} has {} bytes instead of {}, dropped", what, bytes.size(), sizeof(T));
  return out;
}

// Steam answers later with only the call id, so the handler is filed under it; `pump_callbacks`
// removes the entry when it delivers the result.
void register_call(Worker& worker, ApiCall call, CallResultHandler handler) {
  worker.call_results[call] = handler;
}

// Immediate and held-back requests both go through here, so either one restarts the rate limit.
// The time is taken when the call is made, not when its answer arrives.
void find_for_download(Worker& worker, const std::string& name, lib::Instant now) {
  register_call(worker, worker.io.client->user_stats_find_leaderboard(worker.user_stats, name.c_str()),
                on_download_leaderboard_found);
  worker.last_request_at = now;
}

// False before the first request, which therefore goes out at once. The cast drops fractions:
// 250.9 ms counts as 250. An elapsed time equal to the interval is already outside the limit.
bool within_rate_limit(const Worker& worker, lib::Instant now) {
  if (!worker.last_request_at) return false;
  // Whole milliseconds, as the limit is stated.
  return std::chrono::duration_cast<std::chrono::milliseconds>(now - *worker.last_request_at) <
         scores_request_interval;
}

// --- Commands ---------------------------------------------------------------

void set_achievement(Worker& worker, const std::string& name) {
  TK_LOG("received achievement {}", name);
  Client& client = *worker.io.client;
  bool achieved = false;
  // A failed query (the player's statistics have not arrived yet) drops the
  // achievement silently: the game sends each one once per process.
  if (!client.user_stats_get_achievement(worker.user_stats, name.c_str(), &achieved) || achieved) return;
  // Setting changes only the local statistics; `user_stats_store_stats` is what sends them to
  // Steam, so it must follow a successful set.
  if (client.user_stats_set_achievement(worker.user_stats, name.c_str())) {
    TK_LOG("setting achievement {}", name);
    if (!client.user_stats_store_stats(worker.user_stats)) TK_LOG("Failed to store stats: {}", "()");
  } else {
    TK_LOG("Failed to unlock achievement {}: {}", name, "()");
  }
}

void set_leaderboard(Worker& worker, const std::string& name, int32_t score) {
  TK_LOG("steam thread: setting leaderboard {} to {}", name, score);
  // The find result carries a board handle but no score, so the score waits in this slot until
  // `upload` reads it.
  worker.slots.upload_score = score;
  register_call(worker,
                worker.io.client->user_stats_find_or_create_leaderboard(
                    worker.user_stats, name.c_str(), LeaderboardSortMethod::Descending, LeaderboardDisplayType::Numeric),
                on_upload_leaderboard_found);
}

void request_scores(Worker& worker, const std::string& name, const SteamCommand::RequestScores& r, lib::Instant now) {
  TK_LOG("scheduling scores request for {} (friends: {}, range: {} to {})", name, r.friends, r.from, r.to);
  // Mode and range go into the slots before the rate-limit test, because a held-back request keeps
  // only its name and reads the rest from here when it is sent.
  worker.slots.friends_only = r.friends;
  worker.slots.range_from = std::max(r.from, 1);
  // Keeps a reversed range from running backwards: from 11 to 5 becomes 11 to 11.
  worker.slots.range_to = std::max(r.to, r.from);
  if (within_rate_limit(worker, now)) {
    // There is room for one waiting name, and a newer request replaces it. If A goes out and B and
    // C follow within the interval, only C is sent afterwards.
    worker.pending_request = name;
    return;
  }
  TK_LOG("executing immediate scores request for {}", name);
  find_for_download(worker, name, now);
}

void add_screenshot(Worker& worker, const SteamCommand::Screenshot& s) {
  Client& client = *worker.io.client;
  // No thumbnail is passed and the returned handle is dropped, so the game gets no answer about a
  // screenshot.
  client.screenshots_add_screenshot_to_library(client.screenshots_v003(), s.path.c_str(), nullptr, s.width, s.height);
}

// The name is a field of the command itself, while the other arguments sit in the variant. The
// last branch takes what remains as a screenshot, so a new kind without its own branch fails to
// compile unless it converts to `Screenshot`.
void carry_out(Worker& worker, const SteamCommand& command, lib::Instant now) {
  std::visit(
      [&](const auto& kind) {
        using K = std::decay_t<decltype(kind)>;
        if constexpr (std::is_same_v<K, SteamCommand::SetAchievement>) {
          set_achievement(worker, command.name);
        } else if constexpr (std::is_same_v<K, SteamCommand::SetLeaderboard>) {
          set_leaderboard(worker, command.name, kind.score);
        } else if constexpr (std::is_same_v<K, SteamCommand::RequestScores>) {
          request_scores(worker, command.name, kind, now);
        } else {
          add_screenshot(worker, kind);
        }
      },
      command.kind);
}

// --- Pass steps -------------------------------------------------------------

void upload(Worker& worker) {
  // The slot is filled by `on_upload_leaderboard_found` and emptied here, so one found board gives
  // one upload.
  if (!worker.slots.upload_board) return;
  Leaderboard board = *worker.slots.upload_board;
  worker.slots.upload_board.reset();
  register_call(worker,
                worker.io.client->user_stats_upload_leaderboard_score(
                    worker.user_stats, board, UploadScoreMethod::KeepBest, worker.slots.upload_score, nullptr, 0),
                on_score_uploaded);
}

void download(Worker& worker) {
  if (!worker.slots.download_board) return;
  TK_LOG("downloading scores 1");
  Leaderboard board = *worker.slots.download_board;
  // Emptied before the calls, so that the next pass does not download the same board again.
  worker.slots.download_board.reset();
  Client& client = *worker.io.client;
  auto entries = [&](LeaderboardDataRequest kind, int32_t from, int32_t to) {
    register_call(worker, client.user_stats_download_leaderboard_entries(worker.user_stats, board, kind, from, to),
                  on_scores_downloaded);
  };
  if (worker.slots.friends_only) {
    TK_LOG("downloading friends scores");
    entries(LeaderboardDataRequest::Friends, 1, 100);
    // Offsets 0 and 0 around the user ask for the player's own row alone, which a friends list or
    // a rank range might not hold.
    entries(LeaderboardDataRequest::GlobalAroundUser, 0, 0);
    return;
  }
  TK_LOG("downloading global scores from {} to {}", worker.slots.range_from, worker.slots.range_to);
  entries(LeaderboardDataRequest::Global, worker.slots.range_from - 1, worker.slots.range_to);
  entries(LeaderboardDataRequest::GlobalAroundUser, 0, 0);
  // The total comes straight from the board, without waiting for the rows. In friends mode the
  // early return skips this, and `on_scores_downloaded` sends the number of rows instead.
  worker.io.count_replies.send(client.user_stats_get_leaderboard_entry_count(worker.user_stats, board));
}

// One id per pass, the newest first, so a long list does not hold up commands. Five queued names
// take five passes.
void look_up_one_name(Worker& worker) {
  if (worker.slots.pending_names.empty()) return;
  SteamId id = worker.slots.pending_names.back();
  worker.slots.pending_names.pop_back();
  Client& client = *worker.io.client;
  Friends friends = client.friends_v017();
  // True: Steam fetches the data first, and its persona-change callback queues the id again.
  if (client.friends_request_user_information(friends, id, true)) return;
  std::string name = read_utf8_lossy(client.friends_get_friend_persona_name(friends, id));
  worker.io.name_replies.send(NameReply{id, std::move(name)});
  // Marks the id so that `on_scores_downloaded` stops queueing it.
  worker.slots.names_sent.insert(id);
}

void send_held_back_request(Worker& worker, lib::Instant now) {
  // Run in every pass, so the waiting request leaves in the first pass after the interval has run
  // out, without a new command.
  if (!worker.pending_request || within_rate_limit(worker, now)) return;
  std::string name = std::move(*worker.pending_request);
  worker.pending_request.reset();
  TK_LOG("executing rate-limited scores request for {}", name);
  find_for_download(worker, name, now);
}

}  // namespace

// [Loop] ----------------------------------------------------------------------

Worker start_worker(SteamWorker io) {
  Worker worker{std::move(io), {}, {}, {}, {}, {}, {}};
  Client& client = *worker.io.client;
  worker.user_stats = client.user_stats_v012();
  client.user_stats_request_current_stats(worker.user_stats);
  // The answer comes only through the pump, after these are in place.
  worker.callbacks[callback_persona_state_change] = on_persona_state_change;
  worker.callbacks[callback_user_stats_received] = on_user_stats_received;
  return worker;
}

void pump_callbacks(Worker& worker) {
  Client& client = *worker.io.client;
  Pipe pipe = client.get_steam_pipe();
  client.manual_dispatch_run_frame(pipe);
  CallbackMsg msg;
  while (client.manual_dispatch_get_next_callback(pipe, &msg)) {
    // A null pointer or a negative size becomes an empty span. No record has size 0, so
    // `read_payload` then rejects it; a negative size cast directly would become a huge length.
    std::span<const uint8_t> param(msg.param, msg.param ? size_t(std::max(msg.param_size, 0)) : 0);
    if (msg.callback_id == callback_api_call_completed) {
      if (std::optional<ApiCallCompleted> done = read_or_log<ApiCallCompleted>(param, "call completion")) {
        // The completion message only announces the result; the record is fetched separately into
        // a buffer of the announced size.
        std::vector<uint8_t> result(done->param_size);
        bool io_failure = false;
        if (client.manual_dispatch_get_api_call_result(pipe, done->call, result.data(), int32_t(result.size()),
                                                       done->callback_id, &io_failure)) {
          auto it = worker.call_results.find(done->call);
          if (it != worker.call_results.end()) {
            // Copied out first because erasing the entry invalidates the iterator. Erasing before
            // the call means a result is delivered once, and a handler may register new calls.
            CallResultHandler handler = it->second;
            worker.call_results.erase(it);
            handler(worker, result, io_failure);
          }
        }
      }
    } else if (auto it = worker.callbacks.find(msg.callback_id); it != worker.callbacks.end()) {
      it->second(worker, param);
    }
    // Must come after the handlers, since `param` points into memory that this call releases. It
    // runs for ignored callbacks too, as each one taken has to be freed.
    client.manual_dispatch_free_last_callback(pipe);
  }
}

// Pumping comes first, so a board found in this pass is used by `upload` or `download` in the same
// pass. At most one command is taken, which lets its results and the other steps interleave with a
// long queue. The result is true when no command was waiting, which tells the caller it may sleep.
bool run_pass(Worker& worker, const Clock& clock) {
  pump_callbacks(worker);
  upload(worker);
  download(worker);
  look_up_one_name(worker);
  send_held_back_request(worker, clock());
  // A closed command channel reads the same as an empty one.
  std::optional<SteamCommand> command = worker.io.commands.try_receive();
  if (!command) return true;
  // The clock is read again because the earlier steps may have taken time.
  carry_out(worker, *command, clock());
  return false;
}

void run_worker(SteamWorker io) {
  Worker worker = start_worker(std::move(io));
  // A steady clock does not jump when the system time is changed, so the rate limit measures real
  // elapsed time.
  Clock clock = [] { return std::chrono::steady_clock::now(); };
  for (;;) {
    // Sleeps only after a pass without a command, so queued commands are worked off back to back.
    // The loop has no exit: the function does not return.
    if (run_pass(worker, clock)) std::this_thread::sleep_for(idle_sleep);
  }
}

void worker_thread_main(SteamWorker io) { run_worker(std::move(io)); }

// [Handlers] ------------------------------------------------------------------

void on_upload_leaderboard_found(Worker& worker, std::span<const uint8_t> result, bool io_failure) {
  TK_LOG("get leaderboard callback");
  // Tested before the bytes are read, because they mean nothing after a failed transfer. The other
  // result handlers keep the same order.
  if (io_failure) {
    TK_LOG("Failed to get leaderboard: {}", io_failure_text);
    return;
  }
  std::optional<LeaderboardFindResult> found = read_or_log<LeaderboardFindResult>(result, "leaderboard find result");
  if (!found) return;
  if (found->found) {
    // Only the handle is stored; `upload` makes the next call later in the pass. Without a found
    // board the slot stays empty and the score goes no further.
    worker.slots.upload_board = found->leaderboard;
  } else {
    TK_LOG("Failed to get leaderboard for no reason");
  }
}

// The outcome goes to the log only; no reply channel reports uploads to the game.
void on_score_uploaded(Worker& /*worker*/, std::span<const uint8_t> result, bool io_failure) {
  TK_LOG("Leaderboard upload callback");
  if (io_failure) {
    TK_LOG("Failed to upload leaderboard score: {}", io_failure_text);
    return;
  }
  std::optional<LeaderboardScoreUploaded> uploaded =
      read_or_log<LeaderboardScoreUploaded>(result, "leaderboard upload result");
  if (!uploaded) return;
  if (uploaded->success) {
    TK_LOG("Leaderboard score uploaded: new_rank={}", uploaded->global_rank_new);
  } else {
    TK_LOG("Leaderboard score not updated (not better or rate limited)");
  }
}

void on_download_leaderboard_found(Worker& worker, std::span<const uint8_t> result, bool io_failure) {
  if (io_failure) {
    TK_LOG("failed to get leaderboard: {}, sending count 0", io_failure_text);
    // A count of 0 is the only sign of failure the game gets, so each path here that stores no
    // board sends one.
    worker.io.count_replies.send(0);
    return;
  }
  std::optional<LeaderboardFindResult> found = read_or_log<LeaderboardFindResult>(result, "leaderboard find result");
  if (found && found->found) {
    worker.slots.download_board = found->leaderboard;
    TK_LOG("got leaderboard");
    return;
  }
  // A broken record counts as not found: the screen still learns there are no rows.
  TK_LOG("leaderboard not found, sending count 0");
  worker.io.count_replies.send(0);
}

void on_scores_downloaded(Worker& worker, std::span<const uint8_t> result, bool io_failure) {
  if (io_failure) {
    TK_LOG("Failed to download leaderboard scores: {}", io_failure_text);
    // In global mode `download` has already sent the board's total, and a 0 from here would
    // replace it.
    if (worker.slots.friends_only) worker.io.count_replies.send(0);
    return;
  }
  std::optional<LeaderboardScoresDownloaded> downloaded =
      read_or_log<LeaderboardScoresDownloaded>(result, "leaderboard download result");
  if (!downloaded) {
    if (worker.slots.friends_only) worker.io.count_replies.send(0);
    return;
  }
  Client& client = *worker.io.client;
  std::vector<LeaderboardEntry> entries;
  // Reads all entries before sending any, so the count below covers only readable ones: 5
  // announced with 1 refused gives 4 rows. A count of 0 or less skips the loop.
  for (int32_t i = 0; i < downloaded->entry_count; ++i) {
    LeaderboardEntry entry;
    // An entry Steam cannot hand out is left out rather than sent as zeros.
    if (client.user_stats_get_downloaded_leaderboard_entry(worker.user_stats, downloaded->entries, i, &entry,
                                                           nullptr, 0)) {
      entries.push_back(entry);
    }
  }
  TK_LOG("Leaderboard scores downloaded: {}", entries.size());
  if (worker.slots.friends_only) worker.io.count_replies.send(int32_t(entries.size()));
  for (const LeaderboardEntry& entry : entries) {
    // Rows do not wait for names: the name follows in a later pass, and the game shows a row once
    // it has both. An id whose name was already sent is not looked up again.
    if (!worker.slots.names_sent.contains(entry.user)) worker.slots.pending_names.push_back(entry.user);
    if (!worker.io.score_replies.send(ScoreEntry{entry.user, entry.score, entry.global_rank})) {
      TK_LOG("Failed to send leaderboard message: {}", "the game's end of the channel is closed");
    }
  }
}

// Changes no state: achievement commands query Steam directly and do not look at this answer.
void on_user_stats_received(Worker& /*worker*/, std::span<const uint8_t> param) {
  std::optional<UserStatsReceived> received = read_or_log<UserStatsReceived>(param, "user stats callback");
  if (!received) return;
  if (received->result == result_ok) {
    TK_LOG("Successfully received user stats from Steam");
  } else {
    TK_LOG("Failed to receive user stats: Err({})", result_name(received->result));
  }
}

void on_persona_state_change(Worker& worker, std::span<const uint8_t> param) {
  std::optional<PersonaStateChange> change = read_or_log<PersonaStateChange>(param, "persona change callback");
  // Does not check `names_sent`, so a player who changes name is looked up again and the new name
  // replaces the old one in the game. `change_flags` is not read either: any kind of change queues
  // a lookup.
  if (change) worker.slots.pending_names.push_back(change->steam_id);
}

}  // namespace tk::steam
