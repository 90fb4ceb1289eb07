// The Steam client as the game sees it: the flat Steam API calls the handle
// and the worker make, and nothing else. This build ships without a Steam
// client, so the interface stands in for one. `make_production_client` is what
// the game runs with: its initialisation reports that Steam cannot be reached,
// and the game takes its road without Steam. Tests put a fake client here
// (tests/support/fake_steam_client.h) to drive the worker's protocol.
//
// Each method is the flat function named above it; interface pointers are
// fetched through their accessor calls, as with the real API. Names and paths
// are NUL-terminated strings. Callback and call-result payloads travel as raw
// bytes, read back into the records below.
//
// Sections: [Handles and codes] [Payloads] [Client] [Strings]
#pragma once

#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <type_traits>

namespace tk::steam {

// [Handles and codes] ---------------------------------------------------------

using SteamId = uint64_t;
using Pipe = int32_t;                  // HSteamPipe
using ApiCall = uint64_t;              // SteamAPICall_t; 0 names no call
using Leaderboard = uint64_t;          // SteamLeaderboard_t
using LeaderboardEntries = uint64_t;   // SteamLeaderboardEntries_t
using ScreenshotHandle = uint32_t;

// Interface pointers, opaque to the game.
struct Apps {
  uintptr_t ptr = 0;
};
struct User {
  uintptr_t ptr = 0;
};
struct UserStats {
  uintptr_t ptr = 0;
};
struct Friends {
  uintptr_t ptr = 0;
};
struct Screenshots {
  uintptr_t ptr = 0;
};

// SteamAPI_InitFlat's result.
enum class InitResult : int32_t {
  Ok = 0,
  FailedGeneric = 1,
  NoSteamClient = 2,
  VersionMismatch = 3,
};

// The text the handle logs for a failed initialisation.
const char* init_failure_reason(InitResult result);

enum class LeaderboardSortMethod : int32_t { Ascending = 1, Descending = 2 };
enum class LeaderboardDisplayType : int32_t { Numeric = 1 };
enum class UploadScoreMethod : int32_t { KeepBest = 1, ForceUpdate = 2 };
enum class LeaderboardDataRequest : int32_t { Global = 0, GlobalAroundUser = 1, Friends = 2 };

// Callback and call-result ids.
inline constexpr int32_t callback_persona_state_change = 304;
inline constexpr int32_t callback_api_call_completed = 703;
inline constexpr int32_t callback_user_stats_received = 1101;
inline constexpr int32_t result_leaderboard_find = 1104;
inline constexpr int32_t result_leaderboard_scores_downloaded = 1105;
inline constexpr int32_t result_leaderboard_score_uploaded = 1106;

// EResult: 1 is OK; the codes the log names are listed in steam_client.cpp.
inline constexpr int32_t result_ok = 1;
// "OK", "Fail", …; "Code <n>" for a code without a name here.
std::string result_name(int32_t result);

// [Payloads] ------------------------------------------------------------------

// CallbackMsg_t: one callback taken from the pipe. `param` stays valid until
// FreeLastCallback.
struct CallbackMsg {
  int32_t user = 0;
  int32_t callback_id = 0;
  const uint8_t* param = nullptr;
  int32_t param_size = 0;
};

// 703: an asynchronous call finished; its result waits under `call`.
struct ApiCallCompleted {
  ApiCall call = 0;
  int32_t callback_id = 0;  // the id of the result record
  uint32_t param_size = 0;  // the result record's size in bytes
};

// 304
struct PersonaStateChange {
  SteamId steam_id = 0;
  int32_t change_flags = 0;
};

// 1101
struct UserStatsReceived {
  uint64_t game_id = 0;
  int32_t result = 0;  // EResult
  SteamId user = 0;
};

// 1104: result of FindLeaderboard and FindOrCreateLeaderboard.
struct LeaderboardFindResult {
  Leaderboard leaderboard = 0;
  uint8_t found = 0;
};

// 1105
struct LeaderboardScoresDownloaded {
  Leaderboard leaderboard = 0;
  LeaderboardEntries entries = 0;
  int32_t entry_count = 0;
};

// 1106
struct LeaderboardScoreUploaded {
  uint8_t success = 0;
  Leaderboard leaderboard = 0;
  int32_t score = 0;
  uint8_t score_changed = 0;
  int32_t global_rank_new = 0;
  int32_t global_rank_previous = 0;
};

// LeaderboardEntry_t
struct LeaderboardEntry {
  SteamId user = 0;
  int32_t global_rank = 0;
  int32_t score = 0;
  int32_t details_count = 0;
};

// A payload read back into its record; none when the byte count is not the
// record's size (a record of another kind, or a truncated one).
template <typename T>
std::optional<T> read_payload(std::span<const uint8_t> bytes) {
  static_assert(std::is_trivially_copyable_v<T>);
  if (bytes.size() != sizeof(T)) return std::nullopt;
  T out;
  std::memcpy(&out, bytes.data(), sizeof(T));
  return out;
}

// [Client] --------------------------------------------------------------------

class Client {
 public:
  virtual ~Client() = default;

  // SteamAPI_InitFlat: `error_text` receives a message on failure (1024 bytes).
  virtual InitResult init_flat(char* error_text) = 0;
  // SteamAPI_ManualDispatch_Init: callbacks are delivered only by the pump below.
  virtual void manual_dispatch_init() = 0;

  // SteamAPI_SteamApps_v008
  virtual Apps apps_v008() = 0;
  // SteamAPI_ISteamApps_GetAvailableGameLanguages: comma-separated.
  virtual const char* apps_get_available_game_languages(Apps apps) = 0;
  // SteamAPI_ISteamApps_GetCurrentGameLanguage
  virtual const char* apps_get_current_game_language(Apps apps) = 0;
  // SteamAPI_SteamUser_v023
  virtual User user_v023() = 0;
  // SteamAPI_ISteamUser_GetSteamID
  virtual SteamId user_get_steam_id(User user) = 0;

  // SteamAPI_GetHSteamPipe
  virtual Pipe get_steam_pipe() = 0;
  // SteamAPI_ManualDispatch_RunFrame
  virtual void manual_dispatch_run_frame(Pipe pipe) = 0;
  // SteamAPI_ManualDispatch_GetNextCallback: false when none is waiting.
  virtual bool manual_dispatch_get_next_callback(Pipe pipe, CallbackMsg* out) = 0;
  // SteamAPI_ManualDispatch_GetAPICallResult: copies the call's result record
  // into `out`; false when it cannot (unknown call, wrong id or size).
  virtual bool manual_dispatch_get_api_call_result(Pipe pipe, ApiCall call, void* out, int32_t size,
                                                   int32_t expected_callback_id, bool* io_failure) = 0;
  // SteamAPI_ManualDispatch_FreeLastCallback
  virtual void manual_dispatch_free_last_callback(Pipe pipe) = 0;

  // SteamAPI_SteamUserStats_v012
  virtual UserStats user_stats_v012() = 0;
  // SteamAPI_ISteamUserStats_RequestCurrentStats
  virtual bool user_stats_request_current_stats(UserStats stats) = 0;
  // SteamAPI_ISteamUserStats_GetAchievement: false when the query failed.
  virtual bool user_stats_get_achievement(UserStats stats, const char* name, bool* achieved) = 0;
  // SteamAPI_ISteamUserStats_SetAchievement
  virtual bool user_stats_set_achievement(UserStats stats, const char* name) = 0;
  // SteamAPI_ISteamUserStats_StoreStats
  virtual bool user_stats_store_stats(UserStats stats) = 0;
  // SteamAPI_ISteamUserStats_FindOrCreateLeaderboard → result 1104
  virtual ApiCall user_stats_find_or_create_leaderboard(UserStats stats, const char* name,
                                                        LeaderboardSortMethod sort,
                                                        LeaderboardDisplayType display) = 0;
  // SteamAPI_ISteamUserStats_FindLeaderboard → result 1104
  virtual ApiCall user_stats_find_leaderboard(UserStats stats, const char* name) = 0;
  // SteamAPI_ISteamUserStats_UploadLeaderboardScore → result 1106
  virtual ApiCall user_stats_upload_leaderboard_score(UserStats stats, Leaderboard board, UploadScoreMethod method,
                                                      int32_t score, const int32_t* details,
                                                      int32_t details_count) = 0;
  // SteamAPI_ISteamUserStats_DownloadLeaderboardEntries → result 1105
  virtual ApiCall user_stats_download_leaderboard_entries(UserStats stats, Leaderboard board,
                                                          LeaderboardDataRequest request, int32_t range_start,
                                                          int32_t range_end) = 0;
  // SteamAPI_ISteamUserStats_GetDownloadedLeaderboardEntry
  virtual bool user_stats_get_downloaded_leaderboard_entry(UserStats stats, LeaderboardEntries entries,
                                                           int32_t index, LeaderboardEntry* out, int32_t* details,
                                                           int32_t details_max) = 0;
  // SteamAPI_ISteamUserStats_GetLeaderboardEntryCount
  virtual int32_t user_stats_get_leaderboard_entry_count(UserStats stats, Leaderboard board) = 0;

  // SteamAPI_SteamFriends_v017
  virtual Friends friends_v017() = 0;
  // SteamAPI_ISteamFriends_RequestUserInformation: true when Steam must fetch
  // the data first (a persona-state change follows).
  virtual bool friends_request_user_information(Friends friends, SteamId user, bool name_only) = 0;
  // SteamAPI_ISteamFriends_GetFriendPersonaName
  virtual const char* friends_get_friend_persona_name(Friends friends, SteamId user) = 0;

  // SteamAPI_SteamScreenshots_v003
  virtual Screenshots screenshots_v003() = 0;
  // SteamAPI_ISteamScreenshots_AddScreenshotToLibrary
  virtual ScreenshotHandle screenshots_add_screenshot_to_library(Screenshots screenshots, const char* path,
                                                                 const char* thumbnail_path, int32_t width,
                                                                 int32_t height) = 0;
};

// The client the shipped game runs with. No Steam client exists on the
// machines this build is for: init_flat answers NoSteamClient, and the handle
// never makes another call. Any other call is an impossible state and fatal.
std::unique_ptr<Client> make_production_client();

// [Strings] -------------------------------------------------------------------

// A C string from the client read as UTF-8, each broken sequence replaced by
// U+FFFD; a null pointer reads as empty.
std::string read_utf8_lossy(const char* text);

}  // namespace tk::steam
