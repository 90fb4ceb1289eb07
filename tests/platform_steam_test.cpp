// The game-side Steam handle: the road without Steam, the start-up over a
// client, and how replies become leaderboard rows. Replies are put on the
// worker's ends of the channels by hand; no thread runs.
#include "platform/steam.h"

#include <algorithm>

#include <gtest/gtest.h>

#include "support/fake_steam_client.h"
#include "util/log.h"

namespace tk {
namespace {

using test::FakeSteam;
using test::start_fake_steam;

// Counts messages equal to the whole text; a line that merely contains it does not count.
size_t occurrences(const std::vector<std::string>& messages, std::string_view text) {
  return size_t(std::count(messages.begin(), messages.end(), std::string(text)));
}

// --- Without Steam ------------------------------------------------------------

TEST(SteamWithoutClient, ProductionClientFailsOnceAndEveryOperationIsQuiet) {
  log::LogCapture capture;
  // Uses the production client, so this test needs a machine where no Steam client is running.
  Steam steam = Steam::init();
  EXPECT_FALSE(steam.available);
  EXPECT_FALSE(steam.commands.has_value());
  EXPECT_EQ(occurrences(capture.messages(), "initializing steam"), 1u);
  EXPECT_EQ(occurrences(capture.messages(),
                        "Failed to initialize Steam: We cannot connect to Steam, steam probably isn't running"),
            1u);

  steam.set_achievement("HAVE_30_HP");
  EXPECT_TRUE(capture.contains("main thread setting achievement HAVE_30_HP"));
  steam.set_leaderboard_score("Daily Run 2025-04-04", 17);
  EXPECT_TRUE(capture.contains("setting leaderboard Daily Run 2025-04-04 to 17"));
  // Comparing the number of messages catches a line of any wording: a screenshot without Steam
  // logs nothing at all, unlike the two operations above.
  size_t before = capture.messages().size();
  steam.add_screenshot("screenshot_x.png", 640, 360);
  EXPECT_EQ(capture.messages().size(), before);

  // Rows left from anywhere are emptied even without Steam.
  steam.score_rows[1] = {5, 10};
  steam.request_scores("Daily Run 2025-04-04", false, 1, 11);
  EXPECT_TRUE(steam.score_rows.empty());
  EXPECT_TRUE(capture.contains("requesting scores for Daily Run 2025-04-04 from 1 to 11"));

  // With no worker to reply, the readers give their empty values: no rows, a count of zero and no
  // own entry.
  EXPECT_TRUE(steam.poll_scores(11).empty());
  EXPECT_EQ(steam.leaderboard_entry_count(), 0);
  EXPECT_FALSE(steam.own_entry().has_value());
}

TEST(SteamWithoutClient, EachFailedInitLogsItsReasonAndStartsNoWorker) {
  struct Case {
    steam::InitResult result;
    const char* line;
  };
  // The last case casts 7, a value with no message of its own, and expects the same text as the
  // generic failure.
  const Case cases[] = {
      {steam::InitResult::FailedGeneric, "Failed to initialize Steam: Some other failure"},
      {steam::InitResult::NoSteamClient,
       "Failed to initialize Steam: We cannot connect to Steam, steam probably isn't running"},
      {steam::InitResult::VersionMismatch, "Failed to initialize Steam: Steam client appears to be out of date"},
      {steam::InitResult(7), "Failed to initialize Steam: Some other failure"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    log::LogCapture capture;
    auto fake = std::make_shared<FakeSteam>();
    fake->init_result = c.result;
    test::FakeSteamHandle h = start_fake_steam(fake);
    EXPECT_FALSE(h.worker.has_value());
    EXPECT_FALSE(h.steam.available);
    // The whole list is compared, so an extra line, such as one about languages, would fail here
    // too.
    EXPECT_EQ(capture.messages(), (std::vector<std::string>{"initializing steam", c.line}));
    // Nothing after the failed init: no dispatch, no languages, no user.
    EXPECT_EQ(fake->calls, std::vector<std::string>{"InitFlat"});
  }
}

// --- Start-up over a client -----------------------------------------------------

TEST(SteamInit, SuccessLogsLanguagesReadsTheUserAndLaunchesTheWorker) {
  log::LogCapture capture;
  auto fake = std::make_shared<FakeSteam>();
  fake->available_languages = "english,german,schinese";
  fake->current_language = "german";
  test::FakeSteamHandle h = start_fake_steam(fake);
  EXPECT_TRUE(h.steam.available);
  EXPECT_EQ(h.steam.own_steam_id, fake->own_id);
  EXPECT_TRUE(h.worker.has_value());
  EXPECT_EQ(capture.messages(), (std::vector<std::string>{
                                    "initializing steam",
                                    R"(available languages: ["english", "german", "schinese"])",
                                    "steam language: german",
                                    "Successfully initialized steam",
                                }));
  // Guards the two index reads below. Only the first two calls are pinned: manual dispatch is set
  // up directly after the init, and whatever start-up calls later is left open.
  ASSERT_GE(fake->calls.size(), 2u);
  EXPECT_EQ(fake->calls[0], "InitFlat");
  EXPECT_EQ(fake->calls[1], "ManualDispatch_Init");
}

TEST(SteamInit, LanguagesFromTheClientAreReadAsText) {
  struct Case {
    std::string available, current;
    std::string available_line, current_line;
  };
  // The list is split at each comma and empty pieces are kept, so "" gives one empty name and
  // "english," gives two names. A quote inside a name is logged escaped. The bytes E7 and FF are
  // not valid UTF-8 here, and each becomes U+FFFD. The literal "fran\xE7" ends before "ais"
  // because the hex escape would otherwise take the "a" as a further digit.
  const Case cases[] = {
      {"", "english", R"(available languages: [""])", "steam language: english"},
      {"english,", "fran\xE7" "ais", R"(available languages: ["english", ""])", "steam language: fran\uFFFDais"},
      {"a\"b", "x\xFF", R"(available languages: ["a\"b"])", "steam language: x\uFFFD"},
  };
  for (const Case& c : cases) {
    log::LogCapture capture;
    auto fake = std::make_shared<FakeSteam>();
    fake->available_languages = c.available;
    fake->current_language = c.current;
    // The returned handle is dropped at once, as the lines looked for are logged during start-up
    // itself.
    start_fake_steam(fake);
    EXPECT_TRUE(capture.contains(c.available_line)) << c.available_line;
    EXPECT_TRUE(capture.contains(c.current_line)) << c.current_line;
  }
}

// With no thread running, the commands stay queued until the test receives them, which lets it
// check their order and contents one by one.
TEST(SteamInit, OperationsSendCommandsInOrder) {
  test::FakeSteamHandle h = start_fake_steam(std::make_shared<FakeSteam>());
  h.steam.set_achievement("HAVE_30_HP");
  h.steam.set_leaderboard_score("Daily Run 2025-04-04", 9);
  h.steam.request_scores("Daily Run 2025-04-04", true, 0, 5);
  // Bounds past 32 bits are held at the largest rank, not wrapped to small ones.
  h.steam.request_scores("Daily Run 2025-04-04", false, (1ull << 32) + 1, 1ull << 40);
  h.steam.add_screenshot("shot.png", 640, 360);

  auto& commands = h.worker->io.commands;
  auto next = [&] {
    std::optional<SteamCommand> c = commands.try_receive();
    EXPECT_TRUE(c.has_value());
    // An empty channel fails the check above and yields a default command, so an empty optional is
    // never dereferenced.
    return c.value_or(SteamCommand{});
  };
  SteamCommand a = next();
  EXPECT_EQ(a.name, "HAVE_30_HP");
  EXPECT_TRUE(std::holds_alternative<SteamCommand::SetAchievement>(a.kind));
  SteamCommand b = next();
  EXPECT_EQ(std::get<SteamCommand::SetLeaderboard>(b.kind).score, 9);
  SteamCommand c = next();
  auto r = std::get<SteamCommand::RequestScores>(c.kind);
  EXPECT_EQ(std::tuple(r.from, r.to, r.friends), std::tuple(0, 5, true));
  // Cut to 32 bits, the bounds 2^32 + 1 and 2^40 would have become 1 and 0, a believable but wrong
  // range. Both arrive as INT32_MAX instead.
  auto big = std::get<SteamCommand::RequestScores>(next().kind);
  EXPECT_EQ(std::tuple(big.from, big.to), std::tuple(INT32_MAX, INT32_MAX));
  SteamCommand s = next();
  EXPECT_EQ(s.name, "screenshot");
  auto shot = std::get<SteamCommand::Screenshot>(s.kind);
  EXPECT_EQ(std::tuple(shot.path.string(), shot.width, shot.height), std::tuple("shot.png", 640, 360));
  // Five operations made five commands, with nothing left over.
  EXPECT_FALSE(commands.try_receive().has_value());
}

// --- Rows -------------------------------------------------------------------------

struct HandleRows : ::testing::Test {
  // GoogleTest builds the fixture anew for each test, so no rows, names or counts carry over from
  // one to the next.
  test::FakeSteamHandle h = start_fake_steam(std::make_shared<FakeSteam>());
  uint64_t own() const { return h.steam.own_steam_id; }
  // Takes the rank before the points, while the reply holds the points before the rank. Both are
  // int32_t, so a swap would compile without complaint.
  void score(uint64_t id, int32_t rank, int32_t points) { h.worker->io.score_replies.send({id, points, rank}); }
  void name(uint64_t id, std::string n) { h.worker->io.name_replies.send({id, std::move(n)}); }
};

// Rows are kept by rank, not by player: bob's reply for rank 1 comes second and pushes out ann's,
// leaving one row with 31 points.
TEST_F(HandleRows, ALaterReplyOfOneRankReplacesTheEarlier) {
  name(10, "ann");
  name(11, "bob");
  score(10, 1, 30);
  score(11, 1, 31);
  std::vector<LeaderboardRow> rows = h.steam.poll_scores(11);
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(std::tuple(rows[0].name, rows[0].rank, rows[0].score), std::tuple("BOB", 1, 31));
}

TEST_F(HandleRows, UnnamedRowsAreSkippedButCountAgainstTheLimit) {
  // Sent from rank 12 down to 1, so the ascending result must come from sorting by rank and not
  // from the order of arrival.
  for (int32_t rank = 12; rank >= 1; --rank) {
    score(100 + uint64_t(rank), rank, 1000 - rank);
    if (rank != 3) name(100 + uint64_t(rank), "p" + std::to_string(rank));
  }
  std::vector<int32_t> ranks;
  for (const LeaderboardRow& r : h.steam.poll_scores(11)) ranks.push_back(r.rank);
  // The limit of 11 covers ranks 1 to 11. Rank 3 has no name and drops out, leaving ten rows, and
  // rank 12 does not move up to fill the gap.
  EXPECT_EQ(ranks, (std::vector<int32_t>{1, 2, 4, 5, 6, 7, 8, 9, 10, 11}));
  EXPECT_TRUE(h.steam.poll_scores(0).empty());
}

// The score is held while its name is unknown: the first poll leaves the row out, and once the
// name arrives the next poll shows it without the score being sent again.
TEST_F(HandleRows, TheOwnRowAppearsOnlyOnceNamed) {
  score(own(), 4, 20);
  score(55, 2, 25);
  name(55, "eve");
  std::vector<LeaderboardRow> rows = h.steam.poll_scores(11);
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_FALSE(rows[0].is_own);
  EXPECT_FALSE(h.steam.own_entry().has_value());

  name(own(), "me");
  rows = h.steam.poll_scores(11);
  ASSERT_EQ(rows.size(), 2u);
  // Rank 4 sorts after eve's rank 2, so the own row is the second.
  EXPECT_TRUE(rows[1].is_own);
  std::optional<LeaderboardRow> mine = h.steam.own_entry();
  ASSERT_TRUE(mine.has_value());
  // The flag is set only on rows from poll_scores; own_entry returns the same player with is_own
  // false.
  EXPECT_EQ(std::tuple(mine->name, mine->rank, mine->score, mine->is_own), std::tuple("ME", 4, 20, false));
}

TEST_F(HandleRows, RequestScoresEmptiesTheRowsButKeepsNamesAndCount) {
  name(7, "kim");
  score(7, 1, 3);
  h.worker->io.count_replies.send(12);
  // This poll takes the score and the name out of their channels, so the request below has a
  // stored row to empty.
  ASSERT_EQ(h.steam.poll_scores(11).size(), 1u);
  ASSERT_EQ(h.steam.leaderboard_entry_count(), 12);
  h.steam.request_scores("Daily Run 2025-04-05", false, 1, 11);
  EXPECT_TRUE(h.steam.poll_scores(11).empty());
  // The name is stored as it was sent; capitals are made only for the rows shown.
  EXPECT_EQ(h.steam.persona_names.at(7), "kim");
  EXPECT_EQ(h.steam.leaderboard_entry_count(), 12);
}

// The first call reads both waiting counts and returns the last, 1, not the larger 3. The second
// call finds the channel empty and repeats the kept value.
TEST_F(HandleRows, CountsAreDrainedAndTheLastKept) {
  h.worker->io.count_replies.send(3);
  h.worker->io.count_replies.send(1);
  EXPECT_EQ(h.steam.leaderboard_entry_count(), 1);
  EXPECT_EQ(h.steam.leaderboard_entry_count(), 1);
}

TEST_F(HandleRows, NamesAreShownInTheFontsCapitals) {
  struct Case {
    const char* sent;
    const char* shown;
  };
  // Capitals may take more letters than were sent: the sharp s becomes "SS", so six letters are
  // shown as seven.
  const Case cases[] = {
      {"alice_99", "ALICE_99"},
      {"j\u00f6rg \u00e9t\u00e9", "J\u00d6RG \u00c9T\u00c9"},
      {"stra\u00dfe", "STRASSE"},
      {"\u00e6\u00f0\u00f8\u00fe", "\u00c6\u00d0\u00d8\u00de"},
      // Letters the font has no capital for, and other scripts, stay as sent.
      {"\u00ff\u00b5 \u043f\u0451\u0442\u0440", "\u00ff\u00b5 \u043f\u0451\u0442\u0440"},
  };
  // The rank doubles as the player id and rises with the case, so rows[i] belongs to cases[i]. A
  // table of more than 11 cases would also need a higher limit in the poll below.
  int32_t rank = 1;
  for (const Case& c : cases) {
    name(uint64_t(rank), c.sent);
    score(uint64_t(rank), rank, 0);
    ++rank;
  }
  std::vector<LeaderboardRow> rows = h.steam.poll_scores(11);
  // Stops the test on a missing or extra row, before the loop indexes both lists together.
  ASSERT_EQ(rows.size(), std::size(cases));
  for (size_t i = 0; i < rows.size(); ++i) EXPECT_EQ(rows[i].name, cases[i].shown);
}

}  // namespace
}  // namespace tk
