// A fake Steam client for tests: it writes down every call, answers from
// fields the test sets, hands out call handles 1, 2, 3 … for asynchronous
// calls, and delivers callbacks and call results only when the test says so,
// through the same manual-dispatch pump the worker uses.
//
//   auto fake = std::make_shared<FakeSteam>();
//   FakeSteamHandle s = start_fake_steam(fake);    // Steam::init over the fake
//   s.steam.request_scores("Daily Run 2025-04-04", false, 1, 11);
//   s.pass();                                      // one worker pass, by hand
//   fake->complete(fake->last_call("FindLeaderboard").handle, result_leaderboard_find,
//                  LeaderboardFindResult{7, 1});
//   s.pass();                                      // the pump runs the handler
//
// Nothing here starts a thread or sleeps; the worker reads the test's clock.
#pragma once

#include <chrono>
#include <cstdint>
#include <cstring>
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/steam.h"
#include "platform/steam_client.h"
#include "platform/steam_worker.h"

namespace tk::test {

struct FakeSteam {
  // What SteamAPI_InitFlat answers.
  steam::InitResult init_result = steam::InitResult::Ok;
  std::string available_languages = "english,german";
  std::string current_language = "english";
  steam::SteamId own_id = 76561190000000001ull;

  // Every call but the pump's, as "<function without SteamAPI_ prefix>" plus
  // " <name>" for calls that take a name or path, in order.
  std::vector<std::string> calls;
  // The pump's calls (RunFrame, GetNextCallback …), kept apart.
  size_t pump_calls = 0;
  // How many recorded calls start with the text.
  size_t count(std::string_view call) const;

  // Achievements: API name → achieved. A name not listed fails the query.
  std::map<std::string, bool> achievements;
  bool set_achievement_fails = false;
  bool store_stats_fails = false;

  // One asynchronous call made by the worker.
  struct AsyncCall {
    steam::ApiCall handle = 0;
    std::string function;  // "FindLeaderboard", "FindOrCreateLeaderboard", "UploadLeaderboardScore", "DownloadLeaderboardEntries"
    std::string name;      // the leaderboard name of a find
    steam::Leaderboard board = 0;
    int32_t sort = 0, display = 0;                    // find-or-create
    int32_t method = 0, score = 0, details_count = 0;  // upload
    int32_t request = 0, from = 0, to = 0;            // download
  };
  std::vector<AsyncCall> async_calls;
  // Calls of the function, in order; the last one.
  std::vector<AsyncCall> calls_of(std::string_view function) const;
  AsyncCall last_call(std::string_view function) const;

  // Downloaded entries by entries handle; an index past the list fails.
  std::map<steam::LeaderboardEntries, std::vector<steam::LeaderboardEntry>> entries;
  std::map<steam::Leaderboard, int32_t> entry_counts;

  // Users whose data Steam has to fetch first: RequestUserInformation answers true.
  std::set<steam::SteamId> needs_fetch;
  std::map<steam::SteamId, std::string> persona_names;

  struct AddedScreenshot {
    std::string path;
    bool has_thumbnail = false;
    int32_t width = 0, height = 0;
  };
  std::vector<AddedScreenshot> screenshots;

  // Queues a callback for the next pump.
  template <typename T>
  void deliver(int32_t callback_id, const T& payload) {
    waiting.push_back({callback_id, bytes_of(payload)});
  }
  // Finishes an asynchronous call: queues its 703 callback and keeps the
  // result record for GetAPICallResult.
  template <typename T>
  void complete(steam::ApiCall call, int32_t result_id, const T& result, bool io_failure = false) {
    finished[call] = {result_id, bytes_of(result), io_failure};
    steam::ApiCallCompleted done{call, result_id, uint32_t(sizeof(T))};
    deliver(steam::callback_api_call_completed, done);
  }

  // --- kept by the fake ------------------------------------------------------
  struct Waiting {
    int32_t callback_id;
    std::vector<uint8_t> bytes;
  };
  struct Finished {
    int32_t result_id = 0;
    std::vector<uint8_t> bytes;
    bool io_failure = false;
  };
  std::deque<Waiting> waiting;
  std::optional<Waiting> current;  // taken by GetNextCallback, until FreeLastCallback
  std::map<steam::ApiCall, Finished> finished;
  steam::ApiCall next_call = 1;

  template <typename T>
  static std::vector<uint8_t> bytes_of(const T& v) {
    std::vector<uint8_t> out(sizeof(T));
    std::memcpy(out.data(), &v, sizeof(T));
    return out;
  }
};

std::unique_ptr<steam::Client> make_fake_steam_client(std::shared_ptr<FakeSteam> fake);

// Steam::init over the fake, with the worker record kept instead of a thread.
struct FakeSteamHandle {
  std::shared_ptr<FakeSteam> fake;
  Steam steam;
  std::optional<steam::Worker> worker;  // started when init succeeded
  lib::Instant now = lib::Instant{} + std::chrono::hours(1);

  // One worker pass at `now`; true when it would sleep.
  bool pass();
  void advance(std::chrono::milliseconds ms) { now += ms; }
};

FakeSteamHandle start_fake_steam(std::shared_ptr<FakeSteam> fake);

}  // namespace tk::test
