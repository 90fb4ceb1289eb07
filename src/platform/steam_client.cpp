/*
 * Gives the game a Steam client that refuses to start, and turns Steam codes and C strings into
 * text for the logs and the game. `make_production_client` hands out a `Client` whose `init_flat`
 * writes a reason and fails, so a caller must stop there: every later call ends in the fatal
 * `unreachable`. The three text helpers hold no state. `read_utf8_lossy` also serves the worker,
 * which passes persona names through it before they cross to the game.
 */
#include "platform/steam_client.h"

#include <algorithm>
#include <string_view>

#include <fmt/format.h>

#include "lib/lib.h"
#include "util/utf8.h"

namespace tk::steam {

// The returned literals live as long as the program, so the caller keeps the pointer without
// freeing it. `FailedGeneric` leaves the switch and shares the closing text with unknown codes.
const char* init_failure_reason(InitResult result) {
  switch (result) {
    case InitResult::Ok: return "";
    case InitResult::NoSteamClient: return "We cannot connect to Steam, steam probably isn't running";
    case InitResult::VersionMismatch: return "Steam client appears to be out of date";
    case InitResult::FailedGeneric: break;
  }
  // Codes past the documented ones are failures all the same.
  return "Some other failure";
}

// Only some codes have a name; the rest keep their number, so 9 gives "Code 9" and no code is lost
// from the log.
std::string result_name(int32_t result) {
  switch (result) {
    case 1: return "OK";
    case 2: return "Fail";
    case 3: return "NoConnection";
    case 8: return "InvalidParam";
    case 10: return "Busy";
    case 15: return "AccessDenied";
    case 16: return "Timeout";
    case 20: return "ServiceUnavailable";
    case 25: return "LimitExceeded";
    default: return fmt::format("Code {}", result);
  }
}

namespace {

// Stands in for the Steam library on a machine without a Steam client.
class NoSteamClient final : public Client {
 public:
  // Both the text and the returned code come from the same `NoSteamClient` value, so they cannot
  // disagree. `error_text` must have room for 1024 bytes.
  InitResult init_flat(char* error_text) override {
    std::string_view reason = init_failure_reason(InitResult::NoSteamClient);
    // `string_view::copy` adds no terminator, so at most 1023 characters are copied and one byte
    // stays free for it. The present reason has 56 characters: they fill 0 to 55 and the NUL lands
    // at 56.
    size_t n = std::min(reason.size(), size_t{1023});
    reason.copy(error_text, n);
    error_text[n] = '\0';
    return InitResult::NoSteamClient;
  }

  // The handle stops after a failed init_flat; reaching any of these means it
  // did not.
  [[noreturn]] static void unreachable(const char* call) {
    // The overrides below that return a value have no return statement; they rely on this function
    // being `[[noreturn]]`, and so on `TK_FATAL` not coming back.
    TK_FATAL("{} called without a running Steam client", call);
  }
  // Each override passes the flat API name, so the fatal line tells which call was made. A pure
  // virtual method added to `Client` needs an override here too, or `make_production_client` stops
  // compiling.
  void manual_dispatch_init() override { unreachable("SteamAPI_ManualDispatch_Init"); }
  Apps apps_v008() override { unreachable("SteamAPI_SteamApps_v008"); }
  const char* apps_get_available_game_languages(Apps) override {
    unreachable("SteamAPI_ISteamApps_GetAvailableGameLanguages");
  }
  const char* apps_get_current_game_language(Apps) override {
    unreachable("SteamAPI_ISteamApps_GetCurrentGameLanguage");
  }
  User user_v023() override { unreachable("SteamAPI_SteamUser_v023"); }
  SteamId user_get_steam_id(User) override { unreachable("SteamAPI_ISteamUser_GetSteamID"); }
  Pipe get_steam_pipe() override { unreachable("SteamAPI_GetHSteamPipe"); }
  void manual_dispatch_run_frame(Pipe) override { unreachable("SteamAPI_ManualDispatch_RunFrame"); }
  bool manual_dispatch_get_next_callback(Pipe, CallbackMsg*) override {
    unreachable("SteamAPI_ManualDispatch_GetNextCallback");
  }
  bool manual_dispatch_get_api_call_result(Pipe, ApiCall, void*, int32_t, int32_t, bool*) override {
    unreachable("SteamAPI_ManualDispatch_GetAPICallResult");
  }
  void manual_dispatch_free_last_callback(Pipe) override { unreachable("SteamAPI_ManualDispatch_FreeLastCallback"); }
  UserStats user_stats_v012() override { unreachable("SteamAPI_SteamUserStats_v012"); }
  bool user_stats_request_current_stats(UserStats) override {
    unreachable("SteamAPI_ISteamUserStats_RequestCurrentStats");
  }
  bool user_stats_get_achievement(UserStats, const char*, bool*) override {
    unreachable("SteamAPI_ISteamUserStats_GetAchievement");
  }
  bool user_stats_set_achievement(UserStats, const char*) override {
    unreachable("SteamAPI_ISteamUserStats_SetAchievement");
  }
  bool user_stats_store_stats(UserStats) override { unreachable("SteamAPI_ISteamUserStats_StoreStats"); }
  ApiCall user_stats_find_or_create_leaderboard(UserStats, const char*, LeaderboardSortMethod,
                                                LeaderboardDisplayType) override {
    unreachable("SteamAPI_ISteamUserStats_FindOrCreateLeaderboard");
  }
  ApiCall user_stats_find_leaderboard(UserStats, const char*) override {
    unreachable("SteamAPI_ISteamUserStats_FindLeaderboard");
  }
  ApiCall user_stats_upload_leaderboard_score(UserStats, Leaderboard, UploadScoreMethod, int32_t, const int32_t*,
                                              int32_t) override {
    unreachable("SteamAPI_ISteamUserStats_UploadLeaderboardScore");
  }
  ApiCall user_stats_download_leaderboard_entries(UserStats, Leaderboard, LeaderboardDataRequest, int32_t,
                                                  int32_t) override {
    unreachable("SteamAPI_ISteamUserStats_DownloadLeaderboardEntries");
  }
  bool user_stats_get_downloaded_leaderboard_entry(UserStats, LeaderboardEntries, int32_t, LeaderboardEntry*,
                                                   int32_t*, int32_t) override {
    unreachable("SteamAPI_ISteamUserStats_GetDownloadedLeaderboardEntry");
  }
  int32_t user_stats_get_leaderboard_entry_count(UserStats, Leaderboard) override {
    unreachable("SteamAPI_ISteamUserStats_GetLeaderboardEntryCount");
  }
  Friends friends_v017() override { unreachable("SteamAPI_SteamFriends_v017"); }
  bool friends_request_user_information(Friends, SteamId, bool) override {
    unreachable("SteamAPI_ISteamFriends_RequestUserInformation");
  }
  const char* friends_get_friend_persona_name(Friends, SteamId) override {
    unreachable("SteamAPI_ISteamFriends_GetFriendPersonaName");
  }
  Screenshots screenshots_v003() override { unreachable("SteamAPI_SteamScreenshots_v003"); }
  ScreenshotHandle screenshots_add_screenshot_to_library(Screenshots, const char*, const char*, int32_t,
                                                         int32_t) override {
    unreachable("SteamAPI_ISteamScreenshots_AddScreenshotToLibrary");
  }
};

}  // namespace

// Each call builds a new client, owned by the caller; it is destroyed through the virtual
// destructor of `Client`.
std::unique_ptr<Client> make_production_client() { return std::make_unique<NoSteamClient>(); }

std::string read_utf8_lossy(const char* text) {
  // Building a `string_view` from a null pointer is undefined, so this test must come first.
  if (!text) return {};
  std::string_view s(text);
  std::string out;
  // Enough for text that is already valid; U+FFFD takes three bytes, so broken input can still
  // make the string grow.
  out.reserve(s.size());
  for (size_t i = 0; i < s.size();) {
    // Decodes one sequence starting at byte `i`; valid bytes are copied unchanged rather than
    // encoded again.
    utf8::Decoded d = utf8::decode(s, i);
    if (d.valid) {
      out.append(s.substr(i, d.length));
    } else {
      utf8::append(out, U'\uFFFD');
    }
    // Skips the sequence just handled, whether valid or broken. The loop ends only because this
    // length is at least 1.
    i += d.length;
  }
  return out;
}

}  // namespace tk::steam
