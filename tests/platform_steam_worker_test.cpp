// The Steam worker against the fake client, pass by pass on a fake clock: the
// pump, commands, the leaderboard round trips, name lookups and the rate
// limit. No thread is started and nothing sleeps.
#include "platform/steam_worker.h"

#include <gtest/gtest.h>

#include "platform/steam.h"
#include "support/fake_steam_client.h"
#include "util/log.h"

namespace tk {
namespace {

using namespace std::chrono_literals;
using namespace steam;
using test::FakeSteam;

// Checks what the worker asks of Steam and what it gives back to the game, by moving both ends by
// hand. A test queues a request through `h.steam` or places a result in the fake, and nothing
// takes effect until the next `h.pass()`. A leaderboard request therefore needs one pass to issue
// the find and another, after the find is completed, to issue the upload or downloads. Effects are
// read from the fake's call list, the captured log, the worker's slots and the game-side polls.
// Repeated scores requests in one test must also move the clock on, or the rate limit holds them
// back.
constexpr const char* board_name = "Daily Run 2025-04-04";

// GoogleTest builds a new fixture for each test, so state carries over only between the loop cases
// inside one test. `fake` must stay declared before `h`, because members are initialised in
// declaration order and `h` is started from it.
struct SteamWorkerTest : ::testing::Test {
  std::shared_ptr<FakeSteam> fake = std::make_shared<FakeSteam>();
  test::FakeSteamHandle h = test::start_fake_steam(fake);

  WorkerSlots& slots() { return h.worker->slots; }

  // Completes the last find of either kind.
  void find_result(const char* function, Leaderboard board, bool found, bool io_failure = false) {
    // Answers the newest call of that name, so loops that issue many finds still complete the
    // current one. The result is only queued here; the caller must run a pass for the worker to
    // see it.
    fake->complete(fake->last_call(function).handle, result_leaderboard_find,
                   LeaderboardFindResult{board, uint8_t(found)}, io_failure);
  }
  // Completes the download call with the entries.
  void downloaded(const FakeSteam::AsyncCall& call, std::vector<LeaderboardEntry> entries, bool io_failure = false) {
    // Deriving the handle from the call gives each download its own entry list, so two downloads
    // completed before the same pass don't overwrite each other.
    LeaderboardEntries handle = 1000 + call.handle;
    // The count has to be taken before the move below empties the vector.
    int32_t n = int32_t(entries.size());
    fake->entries[handle] = std::move(entries);
    fake->complete(call.handle, result_leaderboard_scores_downloaded, LeaderboardScoresDownloaded{call.board, handle, n},
                   io_failure);
  }
  // A global request for the board found as `board`, downloads issued.
  void request_and_find(bool friends, Leaderboard board, uint64_t from = 1, uint64_t to = 11) {
    // The first pass turns the request into a find, and the second consumes the find's answer and
    // issues the downloads. Called again within the rate limit window, the first pass would issue
    // no find and the answer would go to an older call.
    h.steam.request_scores(board_name, friends, from, to);
    h.pass();
    find_result("FindLeaderboard", board, true);
    h.pass();
  }
};

// --- Start and the pump ---------------------------------------------------------

TEST_F(SteamWorkerTest, StartAsksForStatsAndTheAnswerArrivesThroughThePump) {
  EXPECT_EQ(fake->calls.back(), "ISteamUserStats_RequestCurrentStats");
  struct Case {
    int32_t result;
    const char* line;
  };
  // 1 is the success case, 2 has a name of its own in the log, and 77 has none, so it is printed
  // as a number. The pass still returns true in each case: handling a callback doesn't count as a
  // command.
  for (Case c : {Case{1, "Successfully received user stats from Steam"},
                 Case{2, "Failed to receive user stats: Err(Fail)"},
                 Case{77, "Failed to receive user stats: Err(Code 77)"}}) {
    log::LogCapture capture;
    fake->deliver(callback_user_stats_received, UserStatsReceived{480, c.result, fake->own_id});
    EXPECT_TRUE(h.pass());
    EXPECT_EQ(capture.messages(), std::vector<std::string>{c.line});
  }
}

TEST_F(SteamWorkerTest, OneCommandPerPassAndSleepOnlyWhenIdle) {
  h.steam.add_screenshot("a.png", 640, 360);
  h.steam.add_screenshot("b.png", 1280, 720);
  // False means a command was taken and the worker should come straight back. With two queued,
  // passes one and two return false, and the third finds the queue empty and returns true.
  EXPECT_FALSE(h.pass());
  EXPECT_EQ(fake->screenshots.size(), 1u);
  EXPECT_FALSE(h.pass());
  EXPECT_TRUE(h.pass());
  ASSERT_EQ(fake->screenshots.size(), 2u);
  EXPECT_EQ(fake->screenshots[1].path, "b.png");
  EXPECT_FALSE(fake->screenshots[1].has_thumbnail);
  EXPECT_EQ(std::tuple(fake->screenshots[1].width, fake->screenshots[1].height), std::tuple(1280, 720));
  // The screenshots interface is fetched at each use.
  EXPECT_EQ(fake->count("SteamScreenshots_v003"), 2u);
}

TEST_F(SteamWorkerTest, ResultsOfUnknownCallsAndBrokenRecordsAreDropped) {
  log::LogCapture capture;
  // No call with handle 4242 was issued, so the completion matches nothing the worker waits for
  // and is dropped without a log line.
  fake->complete(4242, result_leaderboard_find, LeaderboardFindResult{1, 1});
  // A known callback with a one-byte record: its size is compared with the expected 24 bytes, and
  // this is the only one of the three drops that is logged.
  fake->deliver(callback_user_stats_received, uint8_t{1});
  fake->deliver(9999, PersonaStateChange{1, 0});
  EXPECT_TRUE(h.pass());
  EXPECT_EQ(capture.messages(), std::vector<std::string>{"steam user stats callback has 1 bytes instead of 24, dropped"});
  // Dropped results must still be taken off the fake's queue, not left to come round again.
  EXPECT_TRUE(fake->waiting.empty());
}

// --- Achievements ---------------------------------------------------------------

TEST_F(SteamWorkerTest, Achievements) {
  struct Case {
    const char* what;
    std::optional<bool> achieved;  // none: the query fails
    bool set_fails, store_fails;
    std::vector<std::string> lines;
    bool stored;
  };
  // A failed query and an achievement already set look the same from outside: one log line and no
  // further calls. `stored` means that the store was attempted, so it is true even where the store
  // fails.
  const Case cases[] = {
      {"query fails", std::nullopt, false, false, {"received achievement HAVE_30_HP"}, false},
      {"already set", true, false, false, {"received achievement HAVE_30_HP"}, false},
      {"set and stored", false, false, false, {"received achievement HAVE_30_HP", "setting achievement HAVE_30_HP"}, true},
      {"set fails", false, true, false,
       {"received achievement HAVE_30_HP", "Failed to unlock achievement HAVE_30_HP: ()"}, false},
      {"store fails", false, false, true,
       {"received achievement HAVE_30_HP", "setting achievement HAVE_30_HP", "Failed to store stats: ()"}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fake->calls.clear();
    fake->achievements.clear();
    // With no value the entry stays out of the map, which is how the fake is made to fail the
    // query.
    if (c.achieved) fake->achievements["HAVE_30_HP"] = *c.achieved;
    fake->set_achievement_fails = c.set_fails;
    fake->store_stats_fails = c.store_fails;
    h.steam.set_achievement("HAVE_30_HP");
    log::LogCapture capture;
    h.pass();
    EXPECT_EQ(capture.messages(), c.lines);
    // Comparing the optional with false is true only when it holds false. `!c.achieved` would
    // instead be true for the failed query, where no set call may happen.
    EXPECT_EQ(fake->count("ISteamUserStats_SetAchievement"), c.achieved == false ? 1u : 0u);
    EXPECT_EQ(fake->count("ISteamUserStats_StoreStats"), c.stored ? 1u : 0u);
  }
}

// --- Upload -----------------------------------------------------------------------

TEST_F(SteamWorkerTest, UploadFollowsFindOrCreate) {
  log::LogCapture capture;
  h.steam.set_leaderboard_score(board_name, 12);
  h.pass();
  FakeSteam::AsyncCall find = fake->last_call("FindOrCreateLeaderboard");
  EXPECT_EQ(find.name, board_name);
  EXPECT_EQ(std::tuple(find.sort, find.display), std::tuple(2, 1));
  // The score has to wait in the worker, since an upload needs the board handle that only the
  // find's answer brings.
  EXPECT_TRUE(fake->calls_of("UploadLeaderboardScore").empty());

  find_result("FindOrCreateLeaderboard", 7, true);
  h.pass();
  FakeSteam::AsyncCall up = fake->last_call("UploadLeaderboardScore");
  EXPECT_EQ(std::tuple(up.board, up.method, up.score, up.details_count), std::tuple(7u, 1, 12, 0));
  // The pending upload is cleared once it is issued; the extra pass below shows that the same
  // score isn't sent twice.
  EXPECT_FALSE(slots().upload_board.has_value());
  h.pass();
  EXPECT_EQ(fake->calls_of("UploadLeaderboardScore").size(), 1u);
  EXPECT_TRUE(capture.contains("steam thread: setting leaderboard Daily Run 2025-04-04 to 12"));
  EXPECT_TRUE(capture.contains("get leaderboard callback"));
}

TEST_F(SteamWorkerTest, UploadOutcomesAreLogged) {
  struct Case {
    LeaderboardScoreUploaded result;
    bool io_failure;
    const char* line;
  };
  // The logged rank 3 is the fifth value of the first record. The last record is left zeroed, as
  // the I/O failure is reported instead of its contents.
  const Case cases[] = {
      {{1, 7, 12, 1, 3, 5}, false, "Leaderboard score uploaded: new_rank=3"},
      {{0, 7, 12, 0, 0, 5}, false, "Leaderboard score not updated (not better or rate limited)"},
      {{}, true, "Failed to upload leaderboard score: IOFailure"},
  };
  for (const Case& c : cases) {
    h.steam.set_leaderboard_score(board_name, 12);
    h.pass();
    find_result("FindOrCreateLeaderboard", 7, true);
    h.pass();
    // Capture starts after the find and upload passes, so their lines stay out of the exact
    // comparison.
    log::LogCapture capture;
    fake->complete(fake->last_call("UploadLeaderboardScore").handle, result_leaderboard_score_uploaded, c.result,
                   c.io_failure);
    h.pass();
    EXPECT_EQ(capture.messages(), (std::vector<std::string>{"Leaderboard upload callback", c.line}));
  }
}

TEST_F(SteamWorkerTest, AFailedFindOrCreateUploadsNothing) {
  // `found` is false both times, so the second case shows that an I/O failure is reported ahead of
  // a board that wasn't found.
  for (bool io : {false, true}) {
    h.steam.set_leaderboard_score(board_name, 12);
    h.pass();
    log::LogCapture capture;
    find_result("FindOrCreateLeaderboard", 7, false, io);
    h.pass();
    EXPECT_EQ(capture.messages(), (std::vector<std::string>{"get leaderboard callback",
                                                            io ? "Failed to get leaderboard: IOFailure"
                                                               : "Failed to get leaderboard for no reason"}));
    EXPECT_TRUE(fake->calls_of("UploadLeaderboardScore").empty());
  }
}

// --- Download ---------------------------------------------------------------------

TEST_F(SteamWorkerTest, GlobalDownloadSendsRowsCountAndQueuesNames) {
  log::LogCapture capture;
  fake->entry_counts[9] = 42;
  request_and_find(false, 9);
  std::vector<FakeSteam::AsyncCall> downloads = fake->calls_of("DownloadLeaderboardEntries");
  ASSERT_EQ(downloads.size(), 2u);
  // The requested range 1 to 11 reaches Steam as 0 to 11: the start is lowered by one and the end
  // is kept.
  EXPECT_EQ(std::tuple(downloads[0].board, downloads[0].request, downloads[0].from, downloads[0].to),
            std::tuple(9u, 0, 0, 11));
  EXPECT_EQ(std::tuple(downloads[1].request, downloads[1].from, downloads[1].to), std::tuple(1, 0, 0));
  // The total is already there when the find has been handled, before either download is answered.
  EXPECT_EQ(h.steam.leaderboard_entry_count(), 42);

  fake->persona_names = {{21, "ann"}, {22, "bob"}, {23, "cy"}};
  downloaded(downloads[0], {{21, 1, 300, 0}, {22, 2, 200, 0}, {23, 3, 100, 0}});
  h.pass();
  // One name is looked up per pass, and a row shows only once its name has arrived. Three rows
  // thus need this pass and the two below. Polling doesn't use rows up: the later poll returns all
  // three, including this one.
  EXPECT_EQ(h.steam.poll_scores(11).size(), 1u);  // the last pushed name went out in this pass
  h.pass();
  h.pass();
  std::vector<LeaderboardRow> rows = h.steam.poll_scores(11);
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(std::tuple(rows[0].name, rows[0].rank, rows[0].score), std::tuple("ANN", 1, 300));
  EXPECT_EQ(fake->calls_of("UploadLeaderboardScore").size(), 0u);
  // Names are looked up last pushed first.
  std::vector<std::string> lookups;
  for (const std::string& c : fake->calls) {
    if (c.starts_with("ISteamFriends_RequestUserInformation")) lookups.push_back(c);
  }
  EXPECT_EQ(lookups, (std::vector<std::string>{"ISteamFriends_RequestUserInformation 23",
                                               "ISteamFriends_RequestUserInformation 22",
                                               "ISteamFriends_RequestUserInformation 21"}));
  for (const char* line : {"scheduling scores request for Daily Run 2025-04-04 (friends: false, range: 1 to 11)",
                           "executing immediate scores request for Daily Run 2025-04-04", "got leaderboard",
                           "downloading scores 1", "downloading global scores from 1 to 11",
                           "Leaderboard scores downloaded: 3"}) {
    EXPECT_TRUE(capture.contains(line)) << line;
  }
}

TEST_F(SteamWorkerTest, RequestedRangesAreClamped) {
  struct Case {
    uint64_t from, to;
    int32_t range_from, range_to, asked_from, asked_to;
  };
  // A start of 0 is raised to 1, and an end below the start is raised to it, so 7 to 3 becomes 7
  // to 7. The start sent to Steam is then one lower: 1 becomes 0, 7 becomes 6 and 21 becomes 20.
  const Case cases[] = {
      {0, 5, 1, 5, 0, 5},
      {7, 3, 7, 7, 6, 7},
      {21, 31, 21, 31, 20, 31},
  };
  for (const Case& c : cases) {
    // Moves past the 50 ms window so that this case's find goes out in the very next pass.
    h.advance(100ms);
    request_and_find(false, 9, c.from, c.to);
    EXPECT_EQ(std::tuple(slots().range_from, slots().range_to), std::tuple(c.range_from, c.range_to));
    // Each request adds two downloads with the global one first, so the second from the end
    // belongs to the latest request.
    FakeSteam::AsyncCall global = fake->calls_of("DownloadLeaderboardEntries").end()[-2];
    EXPECT_EQ(std::tuple(global.request, global.from, global.to), std::tuple(0, c.asked_from, c.asked_to));
  }
}

TEST_F(SteamWorkerTest, FriendsDownloadsSendTwoCountsAndTheLaterIsKept) {
  log::LogCapture capture;
  request_and_find(true, 9);
  std::vector<FakeSteam::AsyncCall> downloads = fake->calls_of("DownloadLeaderboardEntries");
  ASSERT_EQ(downloads.size(), 2u);
  // The friends download asks for 1 to 100 although the request was for 1 to 11; the requested
  // range isn't passed on.
  EXPECT_EQ(std::tuple(downloads[0].request, downloads[0].from, downloads[0].to), std::tuple(2, 1, 100));
  EXPECT_EQ(std::tuple(downloads[1].request, downloads[1].from, downloads[1].to), std::tuple(1, 0, 0));
  EXPECT_EQ(fake->count("ISteamUserStats_GetLeaderboardEntryCount"), 0u);
  EXPECT_TRUE(capture.contains("downloading friends scores"));

  // For friends a count is the number of rows in a download. These two send 3 and then 1 in the
  // same pass, and the poll keeps the last, so the result is 1 and has nothing to do with the rank
  // 9000.
  downloaded(downloads[0], {{21, 4, 1, 0}, {22, 9, 1, 0}, {23, 40, 1, 0}});
  downloaded(downloads[1], {{fake->own_id, 9000, 1, 0}});
  h.pass();
  EXPECT_EQ(h.steam.leaderboard_entry_count(), 1);
}

TEST_F(SteamWorkerTest, FailedFindsAndDownloadsSendCountZero) {
  fake->entry_counts[9] = 42;
  request_and_find(false, 9);
  ASSERT_EQ(h.steam.leaderboard_entry_count(), 42);

  struct Case {
    bool found, io_failure;
    const char* line;
  };
  for (Case c : {Case{false, false, "leaderboard not found, sending count 0"},
                 Case{true, true, "failed to get leaderboard: IOFailure, sending count 0"}}) {
    h.steam.leaderboard_entry_count();
    // Puts a non-zero count ahead of the failure, so the 0 read below can only come from the
    // failed find.
    h.worker->io.count_replies.send(42);
    h.advance(100ms);
    h.steam.request_scores(board_name, false, 1, 11);
    h.pass();
    log::LogCapture capture;
    find_result("FindLeaderboard", 9, c.found, c.io_failure);
    h.pass();
    EXPECT_EQ(capture.messages(), std::vector<std::string>{c.line});
    EXPECT_EQ(h.steam.leaderboard_entry_count(), 0);
  }

  // A failed download sends 0 only for a friends request, whose counts are rows.
  for (bool friends : {false, true}) {
    // The planted 5 tells the sources apart. A global request replaces it with 42 when the board
    // is found, and the failed download leaves that alone. A friends request sends nothing at the
    // find, so its 0 comes from the failed download.
    h.worker->io.count_replies.send(5);
    h.advance(100ms);
    request_and_find(friends, 9);
    log::LogCapture capture;
    downloaded(fake->calls_of("DownloadLeaderboardEntries").end()[-2], {}, true);
    h.pass();
    EXPECT_EQ(capture.messages(), std::vector<std::string>{"Failed to download leaderboard scores: IOFailure"});
    EXPECT_EQ(h.steam.leaderboard_entry_count(), friends ? 0 : 42);
  }
}

TEST_F(SteamWorkerTest, RowsForAGameThatIsGoneLogTheFailedSend) {
  request_and_find(false, 9);
  FakeSteam::AsyncCall global = fake->calls_of("DownloadLeaderboardEntries")[0];
  // The worker is held separately in `h.worker`, so it goes on running passes while its sends have
  // no receiver.
  h.steam = Steam{};  // the game side lets go of its ends
  log::LogCapture capture;
  downloaded(global, {{21, 1, 3, 0}, {22, 2, 2, 0}});
  h.pass();
  size_t failures = 0;
  // Adds one for each matching line; only the prefix is compared, so the error text after it may
  // vary.
  for (const std::string& m : capture.messages()) failures += m.starts_with("Failed to send leaderboard message: ");
  EXPECT_EQ(failures, 2u);
  // Names are still looked up; their replies are dropped without a word.
  h.pass();
  // One lookup came in the pass that handled the download and one in the pass just above.
  EXPECT_EQ(fake->count("ISteamFriends_GetFriendPersonaName"), 2u);
}

// --- Names ------------------------------------------------------------------------

TEST_F(SteamWorkerTest, ANameSteamMustFetchIsSentAfterThePersonaChange) {
  request_and_find(false, 9);
  // Makes the fake answer that user 21's name has to be fetched first. The worker must then not
  // read the name, and the row stays hidden until it is known.
  fake->needs_fetch = {21};
  fake->persona_names[21] = "d\xE9j\xE0";  // Latin-1 bytes, not UTF-8
  downloaded(fake->calls_of("DownloadLeaderboardEntries")[0], {{21, 1, 5, 0}});
  h.pass();
  EXPECT_EQ(fake->count("ISteamFriends_RequestUserInformation 21"), 1u);
  EXPECT_EQ(fake->count("ISteamFriends_GetFriendPersonaName"), 0u);
  EXPECT_TRUE(h.steam.poll_scores(11).empty());

  // Without this, the repeated request after the persona change would be told to wait again.
  fake->needs_fetch.clear();
  fake->deliver(callback_persona_state_change, PersonaStateChange{21, 1});
  h.pass();
  std::vector<LeaderboardRow> rows = h.steam.poll_scores(11);
  ASSERT_EQ(rows.size(), 1u);
  // Each invalid byte becomes one U+FFFD, while the ASCII letters around them are put in upper
  // case.
  EXPECT_EQ(rows[0].name, "D\uFFFDJ\uFFFD");
  EXPECT_TRUE(slots().names_sent.contains(21));

  // A later download of the same user asks for no name.
  h.advance(100ms);
  request_and_find(false, 9);
  downloaded(fake->calls_of("DownloadLeaderboardEntries").end()[-2], {{21, 1, 6, 0}});
  h.pass();
  h.pass();
  // The two requests are the first attempt and the one after the persona change; the second
  // download adds none, yet its new score 6 still reaches the row.
  EXPECT_EQ(fake->count("ISteamFriends_RequestUserInformation 21"), 2u);
  EXPECT_TRUE(slots().pending_names.empty());
  EXPECT_EQ(h.steam.poll_scores(11)[0].score, 6);
}

// --- Rate limit ---------------------------------------------------------------------

TEST_F(SteamWorkerTest, ScoresRequestsReachSteamAtMostOncePer50ms) {
  struct Step {
    int32_t at_ms;
    const char* request;  // none: an idle pass
    std::vector<std::string> finds;  // every FindLeaderboard so far
  };
  // "old" opens the window; "a" comes after it has passed; "b" and "c" fall in
  // a's window, and only the newest goes out once the window has passed.
  const Step steps[] = {
      {0, "old", {"old"}},
      {100, "a", {"old", "a"}},
      {110, "b", {"old", "a"}},
      {120, "c", {"old", "a"}},
      {149, nullptr, {"old", "a"}},
      {150, nullptr, {"old", "a", "c"}},
      {160, nullptr, {"old", "a", "c"}},
      {199, "d", {"old", "a", "c"}},
      {200, nullptr, {"old", "a", "c", "d"}},
  };
  lib::Instant start = h.now;
  for (const Step& s : steps) {
    SCOPED_TRACE(s.at_ms);
    // Times are set from the start and not added up, so each step stands at the moment the table
    // gives.
    h.now = start + std::chrono::milliseconds(s.at_ms);
    if (s.request) h.steam.request_scores(s.request, false, 1, 11);
    h.pass();
    std::vector<std::string> finds;
    for (const FakeSteam::AsyncCall& c : fake->calls_of("FindLeaderboard")) finds.push_back(c.name);
    EXPECT_EQ(finds, s.finds);
  }
}

TEST_F(SteamWorkerTest, AHeldBackRequestIsLogged) {
  h.steam.request_scores("a", false, 1, 11);
  h.pass();
  h.advance(10ms);
  h.steam.request_scores("b", false, 1, 11);
  h.pass();
  // "b" is now 60 ms after "a", so this idle pass releases it. Its log line differs from the
  // "executing immediate" one of a request that didn't have to wait.
  h.advance(50ms);
  log::LogCapture capture;
  h.pass();
  EXPECT_EQ(capture.messages(), std::vector<std::string>{"executing rate-limited scores request for b"});
}

}  // namespace
}  // namespace tk
