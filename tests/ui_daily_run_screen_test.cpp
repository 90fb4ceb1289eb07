// The daily-run screen through a headless game with a fake local clock: the
// date stepper and its ends, the countdown, the starting items' tooltips, and
// the leaderboard block without Steam, over the handle's rows and over the
// fake Steam client.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/event_handler_impl.h"
#include "content/relic.h"
#include "sim/daily_run.h"
#include "support/fake_steam_client.h"
#include "support/headless_game.h"
#include "ui/menu/daily_run_screen.h"
#include "util/log.h"

namespace tk {
namespace {

using namespace std::chrono;
using daily_run_screen::empty_line;

// Takes plain numbers to keep the tables short. The chrono type accepts impossible dates without
// complaint, so pass real ones.
constexpr year_month_day ymd(int y, unsigned m, unsigned d) { return year_month_day{year(y), month(m), day(d)}; }

// Where the pointer rests between clicks, off the arrows and the starting items.
constexpr Vec2 away{630.0f, 350.0f};
// Each pair of arrows lies 91 px either side of its label's middle: x 180 for the date, x 460 for
// the leaderboard.
constexpr Vec2 date_left{89.0f, 73.0f};
constexpr Vec2 date_right{271.0f, 73.0f};
constexpr Vec2 board_left{369.0f, 73.0f};
constexpr Vec2 board_right{551.0f, 73.0f};
constexpr Vec2 board_label{460.0f, 73.0f};

// One pass of this screen alone. The tooltip requests are emptied first because tests count those
// of a single pass, and the input is closed afterwards so that a press acts in one pass only.
void pass(test::HeadlessGame& h) {
  SpriteList list;
  h->tooltip_requests.clear();
  daily_run_screen::show_daily_run_screen(h.game(), list);
  event_handler_impl::end_frame_input(h->input);
}

// The press acts in the pass inside. The release and the move away are then closed off without
// drawing, so the next pass starts with no click pending. Texts captured here may predate the
// click's effect; clear them and pass again before checking any.
void click(test::HeadlessGame& h, Vec2 at) {
  h.click_at(at);
  pass(h);
  h.release_left();
  h.move_to(away);
  event_handler_impl::end_frame_input(h->input);
}

// The screen as the opening leaves it: the date, no set-up, page 0, filter off.
void open(test::HeadlessGame& h, year_month_day clock, year_month_day date) {
  // The clock stands at 23:00, one hour before the date changes.
  h.set_local_time(clock, 23 * 3600);
  h.setup().stack({MenuState::ModeSelect, MenuState::DailyRunScreen});
  h->daily_date = date;
  // With no set-up stored, the next pass generates one for the date.
  h->daily_setup.reset();
  h->leaderboard_friends = false;
  h->leaderboard_page = 0;
  h.move_to(away);
}

// Builds the expected label from the game's own locale entry, putting for example "1/3" in place
// of the page mark, so the tests don't depend on its wording.
std::string board_label_text(Game& g, std::string_view pages) {
  std::string label = locale::text(g.locale, "UI_Text_Leaderboard", "text");
  locale::replace_all(label, "#page_number#", pages);
  return label;
}

// The text drawn at (x, y) in the last pass, or "" when none.
std::string text_at(test::HeadlessGame& h, float x, float y) {
  // Compares places exactly, so callers must give the very coordinates the screen draws at. The
  // first match wins; clear the texts before the pass being checked, or an older entry may be
  // found.
  for (const auto& e : h.texts().entries()) {
    if (e.x == x && e.y == y) return e.text;
  }
  return "";
}

TEST(DailyRunScreen, DateArrowsStopAtTheFirstDateAndToday) {
  struct Case {
    const char* what;
    year_month_day clock, date;
    Vec2 arrow;
    year_month_day shown_after;
  };
  // The range runs from 2025-04-04 to the clock's date. When the clock is earlier than that first
  // date the range is empty, and either arrow lands on the first date.
  const Case cases[] = {
      {"first date, left", ymd(2025, 6, 1), ymd(2025, 4, 4), date_left, ymd(2025, 4, 4)},
      {"first date, right", ymd(2025, 6, 1), ymd(2025, 4, 4), date_right, ymd(2025, 4, 5)},
      {"today, right", ymd(2025, 6, 1), ymd(2025, 6, 1), date_right, ymd(2025, 6, 1)},
      {"today, left", ymd(2025, 6, 1), ymd(2025, 6, 1), date_left, ymd(2025, 5, 31)},
      {"across a month end", ymd(2025, 6, 1), ymd(2025, 5, 31), date_right, ymd(2025, 6, 1)},
      {"clock before the first date, left", ymd(2024, 1, 1), ymd(2024, 1, 1), date_left, ymd(2025, 4, 4)},
      {"clock before the first date, right", ymd(2024, 1, 1), ymd(2024, 1, 1), date_right, ymd(2025, 4, 4)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    test::HeadlessGame h;
    open(h, c.clock, c.date);
    click(h, c.arrow);
    EXPECT_EQ(h->daily_date, c.shown_after);
    // Dropping the click's own texts means only a label drawn after the step can match.
    h.texts().clear();
    pass(h);
    const auto* label = h.texts().find(locale::format_date(c.shown_after, h->locale));
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->y, 68.0f);
  }
}

TEST(DailyRunScreen, CountdownRunsOnlyOnToday) {
  struct Case {
    const char* what;
    year_month_day clock, date;
    std::string shown;
  };
  // From 23:00 to midnight is 01:00:00. In the last case the date equals the clock's and the
  // countdown still shows zeros, so matching today is not enough before the first date.
  const Case cases[] = {
      {"today", ymd(2025, 6, 1), ymd(2025, 6, 1), "01:00:00"},
      {"an earlier day", ymd(2025, 6, 1), ymd(2025, 5, 1), "00:00:00"},
      {"a clock before the first date", ymd(2024, 1, 1), ymd(2024, 1, 1), "00:00:00"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    test::HeadlessGame h;
    open(h, c.clock, c.date);
    h.texts().clear();
    pass(h);
    EXPECT_EQ(text_at(h, 164.0f, 168.0f), c.shown);
    // The set-up depends on the date alone, so generating it again here gives the gold and biome
    // the screen must show.
    const RunSetup setup = daily_run::generate(h->daily_date);
    EXPECT_EQ(text_at(h, 164.0f, 136.0f), "$" + std::to_string(setup.gold));
    EXPECT_EQ(text_at(h, 164.0f, 104.0f), biome::title(setup.biome, h->locale));
  }
}

TEST(DailyRunScreen, ADateStepRegeneratesTheSetUpAndRestartsTheLeaderboard) {
  test::HeadlessGame h;
  open(h, ymd(2025, 9, 1), ymd(2025, 9, 1));
  pass(h);
  ASSERT_TRUE(h->daily_setup.has_value());
  EXPECT_EQ(*h->daily_setup, daily_run::generate(ymd(2025, 9, 1)));
  // Both values differ from what a restart leaves, so the checks below can't pass by accident.
  h->leaderboard_friends = true;
  h->leaderboard_page = 2;
  log::LogCapture capture;
  click(h, date_left);
  EXPECT_EQ(h->daily_date, ymd(2025, 8, 31));
  // The step only drops the old set-up; the pass after it generates the new one.
  EXPECT_FALSE(h->daily_setup.has_value());
  EXPECT_FALSE(h->leaderboard_friends);
  EXPECT_EQ(h->leaderboard_page, 0u);
  EXPECT_TRUE(capture.contains("requesting scores for Daily Run 2025-08-31 from 1 to 11"));
  pass(h);
  ASSERT_TRUE(h->daily_setup.has_value());
  EXPECT_EQ(*h->daily_setup, daily_run::generate(ymd(2025, 8, 31)));
  // The camera keys step the date too.
  h.inject(Action::move_camera2(Direction::Right));
  pass(h);
  EXPECT_EQ(h->daily_date, ymd(2025, 9, 1));
}

TEST(DailyRunScreen, HoveredStartingItemQueuesItsTooltipAt512) {
  test::HeadlessGame h;
  // Find a date whose set-up starts with a relic and an entity kind.
  year_month_day date = ymd(2025, 9, 1);
  RunSetup setup = daily_run::generate(date);
  // Steps back at most 60 days. If no date fits, the assertion after the loop stops the test.
  for (int i = 0; i < 60 && !(setup.upgrades.front().is_relic()); ++i) {
    // A calendar date has no arithmetic in days, hence the trip through sys_days and back.
    date = year_month_day(sys_days(date) - days(1));
    setup = daily_run::generate(date);
  }
  ASSERT_TRUE(setup.upgrades.front().is_relic());
  // Guarantees that the search further down finds an entity, so first_kind is not null when it is
  // used.
  ASSERT_TRUE(setup.upgrades.back().is_entity());
  open(h, ymd(2025, 9, 1), date);
  // A point 24 px in from the item's corner at (80, 182); the lower row lies 50 px further down.
  h.move_to({80.0f + 24.0f, 182.0f + 24.0f});
  pass(h);
  ASSERT_EQ(h->tooltip_requests.size(), 1u);
  EXPECT_EQ(h->tooltip_requests[0].priority, 512);
  EXPECT_EQ(h->tooltip_requests[0].lines, relic::tooltip_lines(*setup.upgrades.front().as_relic(), h->locale));
  // The lower row starts at x 80 as well.
  h.move_to({80.0f + 24.0f, 232.0f + 24.0f});
  pass(h);
  // Still one request: the pass emptied the list, so the relic's tooltip is gone.
  ASSERT_EQ(h->tooltip_requests.size(), 1u);
  // The lower row begins with the first entity in the upgrades' order, wherever the relics before
  // it end.
  const EntityType* first_kind = nullptr;
  for (const Upgrade& u : setup.upgrades) {
    if (u.is_entity()) {
      first_kind = u.as_entity();
      break;
    }
  }
  EXPECT_EQ(h->tooltip_requests[0].lines, first_kind->tooltip_lines({}, h->locale));
}

TEST(DailyRunScreen, WithoutSteamTheBoardIsEmptyWithOnePageAndNoPageSteps) {
  test::HeadlessGame h;
  open(h, ymd(2025, 6, 1), ymd(2025, 6, 1));
  h.texts().clear();
  pass(h);
  for (int i = 0; i < 11; ++i) EXPECT_EQ(text_at(h, 360.0f, 88.0f + 16.0f * i), empty_line) << i;
  EXPECT_TRUE(h.texts().drew(board_label_text(h.game(), "1/1")));
  EXPECT_EQ(text_at(h, 360.0f, 264.0f), locale::text(h->locale, "UI_Text_TotalAttempts", "text") + " 0");
  for (Vec2 arrow : {board_left, board_right, board_label}) {
    click(h, arrow);
    EXPECT_EQ(h->leaderboard_page, 0u);
  }
}

TEST(DailyRunScreen, OwnRowIsAppendedOrReplacesTheEleventh) {
  // Makes n rows ranked from 1 with falling scores, P1 with 99, none marked as the player's own.
  auto rows = [](int n) {
    std::vector<LeaderboardRow> r;
    for (int i = 1; i <= n; ++i) r.push_back({"P" + std::to_string(i), i, 100 - i, false});
    return r;
  };
  // The mark is left off on purpose: rows_with_own has to set it on the row it adds.
  const LeaderboardRow own{"ME", 40, 3, false};
  struct Case {
    const char* what;
    std::vector<LeaderboardRow> rows;
    std::optional<LeaderboardRow> own;
    size_t size;
    std::optional<size_t> own_at;
  };
  // Here the player's own row is already in the list, so nothing may be added and P3 keeps its
  // name.
  std::vector<LeaderboardRow> listed = rows(4);
  listed[2].is_own = true;
  const Case cases[] = {
      {"no rows", {}, own, 1, 0},
      {"ten rows", rows(10), own, 11, 10},
      {"eleven rows", rows(11), own, 11, 10},
      {"own row unknown", rows(11), std::nullopt, 11, std::nullopt},
      {"already listed", listed, own, 4, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::vector<LeaderboardRow> out = daily_run_screen::rows_with_own(c.rows, c.own);
    ASSERT_EQ(out.size(), c.size);
    // An empty own_at equals no index, so in the unknown case every row must be unmarked.
    for (size_t i = 0; i < out.size(); ++i) EXPECT_EQ(out[i].is_own, c.own_at == i) << i;
    if (c.own_at && c.own) {
      EXPECT_EQ(out[*c.own_at].name, c.own_at == size_t(2) ? "P3" : "ME");
    }
  }
}

TEST(DailyRunScreen, LeaderboardLines) {
  // One call a case rather than an array of rows: GCC 12 warns about the
  // strings of a partly built array on the path where a later one throws.
  auto line_of = [](LeaderboardRow row) { return daily_run_screen::leaderboard_line(row); };
  // Ranks are padded to two places; a longer one such as 123 is printed whole.
  EXPECT_EQ(line_of({"ANN", 1, 300, false}), " 1. ANN: 300");
  EXPECT_EQ(line_of({"BOB", 12, 7, false}), "12. BOB: 7");
  EXPECT_EQ(line_of({"CY", 123, -2, false}), "123. CY: -2");
  EXPECT_EQ(line_of({"ME", 5, 9, true}), "|cE8C170FF 5. ME: 9");
  EXPECT_EQ(line_of({std::string(30, 'X'), 2, 1, false}), " 2. " + std::string(24, 'X') + ": 1");
  // Cut after 24 characters, not 24 bytes: the two-byte letter stays whole.
  EXPECT_EQ(line_of({std::string(23, 'A') + "\xC3\x89" "BC", 3, 1, false}),
            " 3. " + std::string(23, 'A') + "\xC3\x89: 1");
  EXPECT_EQ(line_of({"\xE2\x82\xAC" + std::string(25, 'E'), 4, 1, false}),
            " 4. \xE2\x82\xAC" + std::string(23, 'E') + ": 1");
  // Broken sequences count one byte a character and are never overrun.
  EXPECT_EQ(daily_run_screen::first_characters("ab\xC3", 3), "ab\xC3");
  // The first byte announces three but only two are there, so it counts as a character by itself
  // and a limit of 1 keeps just that byte.
  EXPECT_EQ(daily_run_screen::first_characters("\xE2\x82", 1), "\xE2");
}

TEST(DailyRunScreen, TheOwnRowShowsAmongTheElevenLines) {
  test::HeadlessGame h;
  open(h, ymd(2025, 6, 1), ymd(2025, 6, 1));
  h->steam.available = true;
  h->steam.own_steam_id = 99;
  for (int i = 1; i <= 3; ++i) {
    h->steam.persona_names[i] = "p" + std::to_string(i);
    // Rows are keyed by rank and hold a Steam id and a score, so rank 1 scores 49.
    h->steam.score_rows[i] = {uint64_t(i), 50 - i};
  }
  h->steam.persona_names[99] = "me";
  // Rank 57 lies far outside the first page, so this row can only appear as the player's own,
  // right after the three listed ones. Names are drawn in capitals.
  h->steam.score_rows[57] = {99, 4};
  h.texts().clear();
  pass(h);
  EXPECT_EQ(text_at(h, 360.0f, 88.0f), " 1. P1: 49");
  EXPECT_EQ(text_at(h, 360.0f, 88.0f + 16.0f * 3), "|cE8C170FF57. ME: 4");
  EXPECT_EQ(text_at(h, 360.0f, 88.0f + 16.0f * 4), empty_line);
}

TEST(DailyRunScreen, TwentyFiveEntriesGiveThreePagesOverTheFakeClient) {
  auto fake = std::make_shared<test::FakeSteam>();
  test::FakeSteamHandle s = test::start_fake_steam(fake);
  ASSERT_TRUE(s.worker.has_value());
  test::HeadlessGame h;
  open(h, ymd(2025, 6, 1), ymd(2025, 6, 1));
  // The game now owns the handle, while s.pass() goes on driving the exchange with the fake
  // client.
  h->steam = std::move(s.steam);

  // The 9 is the board handle that the find result below hands back; the two must agree for the 25
  // entries to be counted.
  fake->entry_counts[9] = 25;
  // The first name has 25 characters, so it is cut after the accented letter, which is also drawn
  // as a capital.
  fake->persona_names = {{21, std::string(23, 'a') + "\xC3\xA9" "b"}, {22, "bob"}};
  h->steam.request_scores("Daily Run 2025-06-01", false, 1, 11);
  s.pass();
  // The download call exists only once the search has been answered and a pass has run, so the
  // order of these steps matters.
  fake->complete(fake->last_call("FindLeaderboard").handle, steam::result_leaderboard_find,
                 steam::LeaderboardFindResult{9, 1});
  s.pass();
  const test::FakeSteam::AsyncCall download = fake->calls_of("DownloadLeaderboardEntries")[0];
  // The entries must be in place under 500 before the completion that names that handle and its
  // two rows.
  fake->entries[500] = {{21, 1, 30, 0}, {22, 2, 20, 0}};
  fake->complete(download.handle, steam::result_leaderboard_scores_downloaded,
                 steam::LeaderboardScoresDownloaded{download.board, 500, 2});
  for (int i = 0; i < 4; ++i) s.pass();

  h.texts().clear();
  pass(h);
  EXPECT_TRUE(h.texts().drew(board_label_text(h.game(), "1/3")));
  EXPECT_EQ(text_at(h, 360.0f, 88.0f), " 1. " + std::string(23, 'A') + "\xC3\x89: 30");
  EXPECT_EQ(text_at(h, 360.0f, 104.0f), " 2. BOB: 20");
  // The total is the board's entry count, not the two rows downloaded.
  EXPECT_EQ(text_at(h, 360.0f, 264.0f), locale::text(h->locale, "UI_Text_TotalAttempts", "text") + " 25");

  log::LogCapture capture;
  // The third click finds the last page already open and stays there.
  for (uint64_t expected : {1u, 2u, 2u}) {
    click(h, board_right);
    EXPECT_EQ(h->leaderboard_page, expected);
  }
  // Pages start ten ranks apart, so page 1 asks from 11 and page 2 from 21. With 25 entries there
  // is no page from 31.
  EXPECT_TRUE(capture.contains("requesting scores for Daily Run 2025-06-01 from 11 to 21"));
  EXPECT_TRUE(capture.contains("requesting scores for Daily Run 2025-06-01 from 21 to 31"));
  h.texts().clear();
  pass(h);
  // The label counts from one, so page 2 reads as 3.
  EXPECT_TRUE(h.texts().drew(board_label_text(h.game(), "3/3")));
  click(h, board_left);
  EXPECT_EQ(h->leaderboard_page, 1u);
}

}  // namespace
}  // namespace tk
