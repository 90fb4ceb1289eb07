/*
 * Stands in for the Steam client by answering from a FakeSteam record that the test and the client
 * share, so a field changed between passes is seen by the next call. Calls outside the pump are
 * noted as text and mostly answered at once. Leaderboard finds, uploads and downloads only store
 * their arguments and return a new handle, which stays open until the test completes it. The pump
 * methods then hand the queued callback and its result to the worker. start_fake_steam puts this
 * client under Steam::init and keeps the worker, so that pass() can run it on the test's own
 * thread.
 */
#include "support/fake_steam_client.h"

#include <algorithm>

#include <gtest/gtest.h>

namespace tk::test {

using namespace steam;

// Matches by prefix, so a call is found whatever name follows it. A short text can match more than
// meant: "SteamUser" counts both "SteamUser_v023" and "SteamUserStats_v012".
size_t FakeSteam::count(std::string_view call) const {
  return size_t(std::count_if(calls.begin(), calls.end(), [&](const std::string& c) { return c.starts_with(call); }));
}

std::vector<FakeSteam::AsyncCall> FakeSteam::calls_of(std::string_view function) const {
  std::vector<AsyncCall> out;
  for (const AsyncCall& c : async_calls) {
    if (c.function == function) out.push_back(c);
  }
  return out;
}

// With no such call the test is marked failed but runs on, with an empty record whose handle is 0.
// Handed-out handles start at 1, so that one belongs to no call.
FakeSteam::AsyncCall FakeSteam::last_call(std::string_view function) const {
  std::vector<AsyncCall> all = calls_of(function);
  EXPECT_FALSE(all.empty()) << "no call of " << function;
  return all.empty() ? AsyncCall{} : all.back();
}

namespace {

class FakeClient final : public Client {
 public:
  explicit FakeClient(std::shared_ptr<FakeSteam> fake) : f_(std::move(fake)) {}

  InitResult init_flat(char* error_text) override {
    note("InitFlat");
    // The text is written only on failure, and the caller's buffer needs room for 18 bytes: 17
    // characters and the closing zero.
    if (f_->init_result != InitResult::Ok) std::strcpy(error_text, "fake failure text");
    return f_->init_result;
  }
  void manual_dispatch_init() override { note("ManualDispatch_Init"); }
  Apps apps_v008() override {
    note("SteamApps_v008");
    // Each interface getter answers with its own number, 1 to 5; the methods below ignore the
    // handle they are given.
    return {1};
  }
  const char* apps_get_available_game_languages(Apps) override {
    note("ISteamApps_GetAvailableGameLanguages");
    // The pointer leads into the record's own string and holds only until the test changes that
    // field.
    return f_->available_languages.c_str();
  }
  const char* apps_get_current_game_language(Apps) override {
    note("ISteamApps_GetCurrentGameLanguage");
    return f_->current_language.c_str();
  }
  User user_v023() override {
    note("SteamUser_v023");
    return {2};
  }
  SteamId user_get_steam_id(User) override {
    note("ISteamUser_GetSteamID");
    return f_->own_id;
  }

  Pipe get_steam_pipe() override {
    ++f_->pump_calls;
    return 1;
  }
  void manual_dispatch_run_frame(Pipe) override { ++f_->pump_calls; }
  bool manual_dispatch_get_next_callback(Pipe, CallbackMsg* out) override {
    ++f_->pump_calls;
    EXPECT_FALSE(f_->current.has_value()) << "GetNextCallback before FreeLastCallback";
    // An empty queue leaves `out` untouched; false tells the pump that nothing is waiting.
    if (f_->waiting.empty()) return false;
    // The message only points at the payload, so the bytes move into `current` before the queue
    // drops its entry. They stay readable until FreeLastCallback resets it.
    f_->current = std::move(f_->waiting.front());
    f_->waiting.pop_front();
    *out = CallbackMsg{1, f_->current->callback_id, f_->current->bytes.data(), int32_t(f_->current->bytes.size())};
    return true;
  }
  bool manual_dispatch_get_api_call_result(Pipe, ApiCall call, void* out, int32_t size, int32_t expected_id,
                                           bool* io_failure) override {
    ++f_->pump_calls;
    auto it = f_->finished.find(call);
    // Handle, result id and byte size must all match what complete() stored. On a mismatch neither
    // output is written and the result stays, so a later call with the right id and size still
    // gets it.
    if (it == f_->finished.end() || it->second.result_id != expected_id ||
        size_t(size) != it->second.bytes.size()) {
      return false;
    }
    std::memcpy(out, it->second.bytes.data(), it->second.bytes.size());
    *io_failure = it->second.io_failure;
    // A result can be fetched once; asking again for the same handle answers false. The erase
    // comes last because both outputs are read from the entry.
    f_->finished.erase(it);
    return true;
  }
  void manual_dispatch_free_last_callback(Pipe) override {
    ++f_->pump_calls;
    f_->current.reset();
  }

  UserStats user_stats_v012() override {
    note("SteamUserStats_v012");
    return {3};
  }
  bool user_stats_request_current_stats(UserStats) override {
    note("ISteamUserStats_RequestCurrentStats");
    return true;
  }
  bool user_stats_get_achievement(UserStats, const char* name, bool* achieved) override {
    note("ISteamUserStats_GetAchievement", name);
    auto it = f_->achievements.find(name);
    // False means the name is unknown, with `achieved` untouched. A listed but locked achievement
    // answers true and sets `achieved` to false.
    if (it == f_->achievements.end()) return false;
    *achieved = it->second;
    return true;
  }
  bool user_stats_set_achievement(UserStats, const char* name) override {
    note("ISteamUserStats_SetAchievement", name);
    if (f_->set_achievement_fails) return false;
    // The change shows in the next GetAchievement without a StoreStats, and a name not listed
    // before is added.
    f_->achievements[name] = true;
    return true;
  }
  bool user_stats_store_stats(UserStats) override {
    note("ISteamUserStats_StoreStats");
    return !f_->store_stats_fails;
  }
  ApiCall user_stats_find_or_create_leaderboard(UserStats, const char* name, LeaderboardSortMethod sort,
                                                LeaderboardDisplayType display) override {
    note("ISteamUserStats_FindOrCreateLeaderboard", name);
    FakeSteam::AsyncCall c = next("FindOrCreateLeaderboard");
    c.name = name;
    c.sort = int32_t(sort);
    c.display = int32_t(display);
    return keep(c);
  }
  ApiCall user_stats_find_leaderboard(UserStats, const char* name) override {
    note("ISteamUserStats_FindLeaderboard", name);
    FakeSteam::AsyncCall c = next("FindLeaderboard");
    c.name = name;
    return keep(c);
  }
  ApiCall user_stats_upload_leaderboard_score(UserStats, Leaderboard board, UploadScoreMethod method, int32_t score,
                                              const int32_t*, int32_t details_count) override {
    note("ISteamUserStats_UploadLeaderboardScore");
    FakeSteam::AsyncCall c = next("UploadLeaderboardScore");
    c.board = board;
    c.method = int32_t(method);
    c.score = score;
    c.details_count = details_count;
    return keep(c);
  }
  ApiCall user_stats_download_leaderboard_entries(UserStats, Leaderboard board, LeaderboardDataRequest request,
                                                  int32_t from, int32_t to) override {
    note("ISteamUserStats_DownloadLeaderboardEntries");
    FakeSteam::AsyncCall c = next("DownloadLeaderboardEntries");
    c.board = board;
    c.request = int32_t(request);
    c.from = from;
    c.to = to;
    return keep(c);
  }
  bool user_stats_get_downloaded_leaderboard_entry(UserStats, LeaderboardEntries entries, int32_t index,
                                                   LeaderboardEntry* out, int32_t*, int32_t details_max) override {
    note("ISteamUserStats_GetDownloadedLeaderboardEntry");
    EXPECT_EQ(details_max, 0);
    auto it = f_->entries.find(entries);
    // The sign is tested before the cast, since a negative index would turn into a huge one. With
    // two entries, 0 and 1 succeed and 2 fails.
    if (it == f_->entries.end() || index < 0 || size_t(index) >= it->second.size()) return false;
    *out = it->second[size_t(index)];
    return true;
  }
  int32_t user_stats_get_leaderboard_entry_count(UserStats, Leaderboard board) override {
    note("ISteamUserStats_GetLeaderboardEntryCount");
    auto it = f_->entry_counts.find(board);
    return it == f_->entry_counts.end() ? 0 : it->second;
  }

  Friends friends_v017() override {
    note("SteamFriends_v017");
    return {4};
  }
  bool friends_request_user_information(Friends, SteamId user, bool name_only) override {
    note("ISteamFriends_RequestUserInformation", std::to_string(user));
    EXPECT_TRUE(name_only);
    // Asking does not change the set, so the answer stays true until the test takes the user out.
    return f_->needs_fetch.contains(user);
  }
  const char* friends_get_friend_persona_name(Friends, SteamId user) override {
    note("ISteamFriends_GetFriendPersonaName", std::to_string(user));
    // An unknown user gets an empty name added to the map, so the result is an empty string and
    // never null. Adding other users later does not move it.
    return f_->persona_names[user].c_str();
  }

  Screenshots screenshots_v003() override {
    note("SteamScreenshots_v003");
    return {5};
  }
  ScreenshotHandle screenshots_add_screenshot_to_library(Screenshots, const char* path, const char* thumbnail,
                                                         int32_t width, int32_t height) override {
    note("ISteamScreenshots_AddScreenshotToLibrary", path);
    f_->screenshots.push_back({path, thumbnail != nullptr, width, height});
    return 1;
  }

 private:
  // Writes "function argument", such as "ISteamUserStats_SetAchievement NAME". An empty argument
  // leaves no trailing space, so it looks the same as a call without one.
  void note(std::string_view function, std::string_view argument = {}) {
    std::string c(function);
    if (!argument.empty()) c += " " + std::string(argument);
    f_->calls.push_back(std::move(c));
  }
  // First half of an asynchronous call: takes the next handle and names the function. The caller
  // fills in its arguments and must pass the record to keep(), or the test never sees the call.
  FakeSteam::AsyncCall next(std::string_view function) {
    FakeSteam::AsyncCall c;
    c.handle = f_->next_call++;
    c.function = function;
    return c;
  }
  ApiCall keep(const FakeSteam::AsyncCall& c) {
    f_->async_calls.push_back(c);
    return c.handle;
  }

  std::shared_ptr<FakeSteam> f_;
};

}  // namespace

std::unique_ptr<Client> make_fake_steam_client(std::shared_ptr<FakeSteam> fake) {
  return std::make_unique<FakeClient>(std::move(fake));
}

bool FakeSteamHandle::pass() {
  EXPECT_TRUE(worker.has_value()) << "no worker: Steam did not initialise";
  // Without a worker there is nothing to run; true, as for a worker that would sleep, ends a loop
  // that waits for that.
  if (!worker) return true;
  // The clock reads `now` through this handle at each request, so advance() takes effect on the
  // next pass.
  return run_pass(*worker, [this] { return now; });
}

FakeSteamHandle start_fake_steam(std::shared_ptr<FakeSteam> fake) {
  FakeSteamHandle h{fake, Steam{}, std::nullopt};
  std::optional<SteamWorker> record;
  // The callback only stores the record, in a local variable, so it has to run before init
  // returns. If init never calls it, `worker` stays empty and pass() reports that.
  h.steam = Steam::init(make_fake_steam_client(fake), [&](SteamWorker w) { record.emplace(std::move(w)); });
  if (record) h.worker.emplace(start_worker(std::move(*record)));
  return h;
}

}  // namespace tk::test
