#include "util/log.h"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include "support/regex.h"
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "lib/lib.h"
#include "support/child_process.h"
#include "support/fake_log_clock.h"
#include "support/scoped_tmpfs.h"
#include "support/temp_dir.h"

namespace tk {
namespace {

namespace fs = std::filesystem;

// The logger opens its file once per process, so each check runs in a fresh
// process (the death-test machinery re-runs the binary) inside a temporary
// working folder. A check returns what went wrong, or nothing.
#define EXPECT_IN_FRESH_PROCESS(...)            \
  EXPECT_EXIT(                                  \
      {                                         \
        std::string error;                      \
        {                                       \
          test::TempCwd cwd;                    \
          error = (__VA_ARGS__)();              \
        }                                       \
        std::fputs(error.c_str(), stderr);      \
        std::_Exit(error.empty() ? 0 : 1);      \
      },                                        \
      testing::ExitedWithCode(0), "")

std::vector<fs::path> log_files() {
  std::vector<fs::path> files;
  for (const auto& entry : fs::directory_iterator("log")) files.push_back(entry.path());
  return files;
}

std::string local_time_text(std::time_t t) {
  std::tm local{};
  localtime_r(&t, &local);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y-%m-%dT%H-%M-%S", &local);
  return buf;
}

TEST(Log, TimestampText) {
  std::string text = log::timestamp_text();
  EXPECT_TRUE(std::regex_match(text, std::regex(R"(\d{4}-\d\d-\d\dT\d\d-\d\d-\d\d)"))) << text;
}

TEST(LogDeathTest, FirstCallCreatesTheFolderAndTheFileNamedByLocalTime) {
  EXPECT_IN_FRESH_PROCESS([]() -> std::string {
    std::string before = log::timestamp_text();
    TK_LOG("first entry");
    TK_LOG("two\nlines and a {}", std::string_view("NUL\0", 4));
    std::string after = log::timestamp_text();
    std::vector<fs::path> files = log_files();
    if (files.size() != 1) return "expected one log file";
    std::string name = files[0].filename().string();
    if (name != "game_" + before + ".log" && name != "game_" + after + ".log") return "file name " + name;
    std::string text = test::read_file(files[0]);
    // Control bytes in a message are written as escapes: one entry, one line.
    std::regex shape(
        R"(\[0\.0\d\d\] \[tests/util_log_test\.cpp:\d+\] first entry\n)"
        R"(\[\d+\.\d{3}\] \[tests/util_log_test\.cpp:\d+\] two\\nlines and a NUL\\x00\n)");
    if (!std::regex_match(text, shape)) return "contents:\n" + text;
    return "";
  });
}

TEST(LogDeathTest, AppendsToTheFileOfTheSameSecond) {
  EXPECT_IN_FRESH_PROCESS([]() -> std::string {
    // The logger opens within this second or the next.
    std::time_t now = std::time(nullptr);
    for (std::time_t t : {now, now + 1}) test::write_file("log/game_" + local_time_text(t) + ".log", "earlier run\n");
    TK_LOG("second start");
    int appended = 0;
    for (const fs::path& file : log_files()) {
      std::string text = test::read_file(file);
      if (text.rfind("earlier run\n[", 0) == 0 && text.find("] second start\n") != std::string::npos) ++appended;
    }
    return appended == 1 ? "" : "the earlier lines were not kept";
  });
}

TEST(LogDeathTest, LinesOfDifferentThreadsNeverInterleave) {
  EXPECT_IN_FRESH_PROCESS([]() -> std::string {
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
      threads.emplace_back([t] {
        for (int i = 0; i < 250; ++i) TK_LOG_ALWAYS("thread {} line {} of a longer message", t, i);
      });
    }
    for (std::thread& t : threads) t.join();
    std::string text = test::read_file(log_files().at(0));
    std::regex line(R"(\[\d+\.\d{3}\] \[tests/util_log_test\.cpp:\d+\] thread (\d) line (\d+) of a longer message)");
    int next[4] = {0, 0, 0, 0};
    size_t start = 0;
    int lines = 0;
    while (start < text.size()) {
      size_t end = text.find('\n', start);
      if (end == std::string::npos) return "unterminated last line";
      std::smatch m;
      std::string one = text.substr(start, end - start);
      if (!std::regex_match(one, m, line)) return "torn line: " + one;
      int t = std::stoi(m[1]);
      if (std::stoi(m[2]) != next[t]++) return "out of order: " + one;
      ++lines;
      start = end + 1;
    }
    return lines == 1000 ? "" : "missing lines";
  });
}

// A message carries text read from files: whatever it holds, the entry stays
// one line of readable text of bounded length, with or without the budget.
TEST(Log, MessagesAreEscapedAndCut) {
  const size_t max = log::max_message_bytes;
  const std::string mib(1 << 20, 'v');
  struct Case {
    const char* what;
    std::string message;
    std::string entry;
  };
  const Case cases[] = {
      {"ordinary text, UTF-8 included", "Loaded 12 sprites from \"assets/\" (Günther's café)",
       "Loaded 12 sprites from \"assets/\" (Günther's café)"},
      {"NUL inside a value", std::string("language \"x\0y\"", 14), R"(language "x\x00y")"},
      {"line breaks inside a value", "value \"a\nb\r\nc\"", R"(value "a\nb\r\nc")"},
      {"other control bytes", "tab\there, escape \x1b[31m, delete \x7f", R"(tab\there, escape \x1b[31m, delete \x7f)"},
      {"exactly the bound", std::string(max, 'w'), std::string(max, 'w')},
      {"1 MiB settings value", "volume: " + mib,
       "volume: " + mib.substr(0, max - 8) + fmt::format("... ({} more bytes left out)", mib.size() - (max - 8))},
      {"an escape that would cross the bound", std::string(max - 3, 'n') + std::string(1, '\0') + "tail",
       std::string(max - 3, 'n') + "... (5 more bytes left out)"},
      {"a UTF-8 character across the bound", std::string(max - 1, 'u') + "é", std::string(max - 1, 'u') + "... (2 more bytes left out)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    {
      log::LogCapture capture;
      TK_LOG("{}", c.message);
      ASSERT_EQ(capture.messages().size(), 1u);
      EXPECT_EQ(capture.messages()[0], c.entry);
    }
    {
      log::LogCapture capture;
      TK_LOG_ALWAYS("{}", c.message);
      ASSERT_EQ(capture.messages().size(), 1u);
      EXPECT_EQ(capture.messages()[0], c.entry);
    }
  }
}

// The fatal report keeps its backtrace on the lines below its message; the
// message itself is escaped like any other.
TEST(Log, AReportKeepsTheLineBreaksOfItsDetailOnly) {
  log::LogCapture capture;
  log::write_report("PANIC: bad \"a\nb\" at x.cpp:1", "stack backtrace:\n  0: f\x01\n  1: g", "x.cpp", 1);
  EXPECT_EQ(capture.messages(),
            std::vector<std::string>{"PANIC: bad \"a\\nb\" at x.cpp:1\nstack backtrace:\n  0: f\\x01\n  1: g"});
}


// A line that repeats every tick writes a few entries a second; once its second
// is over, one entry stamped with the same call site counts the repeats left
// out, naming the line, before anything else is written. Another line, of the
// same site or another, has its own budget.
TEST(Log, EachLineWritesAFewTimesASecondAndCountsItsRepeats) {
  static_assert(log::lines_per_second == 4, "the expected lines below are written for 4");
  test::FakeLogClock clock;
  log::LogCapture capture;
  auto say = [](std::string_view what) { TK_LOG("{}", what); };
  for (int i = 0; i < 10; ++i) say("repeated");
  say("other line");
  TK_LOG("other site");
  clock.seconds = 50.999;  // the same second
  say("repeated");
  EXPECT_EQ(capture.messages(),
            (std::vector<std::string>{"repeated", "repeated", "repeated", "repeated", "other line", "other site"}));

  // The next second: the count comes first, then the line's full budget.
  clock.seconds = 51.0;
  for (int i = 0; i < 5; ++i) say("repeated");
  // After a quiet minute the line is written again.
  clock.seconds = 51.0 + log::quiet_spell_seconds;
  say("repeated");
  const std::vector<std::string> all = capture.messages();
  EXPECT_EQ(std::vector<std::string>(all.begin() + 6, all.end()),
            (std::vector<std::string>{log::left_out_message(7, "repeated"), "repeated", "repeated", "repeated",
                                      "repeated", log::left_out_message(1, "repeated"), "repeated"}));
  // The count says which reason left its lines out.
  const std::string per_second = " from this call site left out (it writes the same line at most 4 a second)";
  const std::string repeating =
      " from this call site left out (a line that keeps repeating past its first 4 seconds is only counted, at a "
      "growing interval of at most 300 seconds)";
  EXPECT_EQ(log::left_out_message(7, "repeated"), "7 more lines \"repeated\"" + per_second);
  EXPECT_EQ(log::left_out_message(1, "repeated"), "1 more line \"repeated\"" + per_second);
  EXPECT_EQ(log::left_out_message(9, "repeated", log::LeftOut::kept_repeating), "9 more lines \"repeated\"" + repeating);
  const std::string long_line(200, 'x');
  EXPECT_EQ(log::left_out_message(2, long_line), "2 more lines \"" + std::string(120, 'x') + "...\"" + per_second);
}

// A site that names a different file or reason each time writes every one of
// its lines, within one second or not: five files failing to save are five
// lines, not four and a count. Only the repeats of one text are counted, each
// text on its own, interleaved or not.
TEST(Log, LinesNamingDifferentFilesAreNeverFolded) {
  test::FakeLogClock clock;
  log::LogCapture capture;
  auto fail = [](std::string_view file) { TK_LOG("Error saving {}: disk full", file); };
  for (const char* file : {"a.dat", "b.dat", "c.dat", "d.dat", "e.dat"}) fail(file);
  EXPECT_EQ(capture.messages(),
            (std::vector<std::string>{"Error saving a.dat: disk full", "Error saving b.dat: disk full",
                                      "Error saving c.dat: disk full", "Error saving d.dat: disk full",
                                      "Error saving e.dat: disk full"}));
  // Two floods interleaved: a.dat has the rest of its budget, f.dat all of it.
  for (int i = 0; i < 10; ++i) {
    fail("a.dat");
    fail("f.dat");
  }
  std::vector<std::string> lines = capture.messages();
  ASSERT_EQ(lines.size(), 12u);
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "Error saving a.dat: disk full"), 4);
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "Error saving f.dat: disk full"), 4);
  clock.seconds += 1.0;
  TK_LOG("the next second");
  lines = capture.messages();
  const std::vector<std::string> counts(lines.begin() + 12, lines.end());
  EXPECT_EQ(counts, (std::vector<std::string>{log::left_out_message(7, "Error saving a.dat: disk full"),
                                              log::left_out_message(6, "Error saving f.dat: disk full"),
                                              "the next second"}));
}

// A site remembers its last few texts: a new one past them forgets the one
// used longest ago, writing its count still waiting first (no count is lost),
// and that text, coming back, starts with a full budget.
TEST(Log, ASiteForgetsItsOldestLineWithoutLosingItsCount) {
  static_assert(log::texts_per_site == 8, "the expected lines below are written for 8");
  test::FakeLogClock clock;
  log::LogCapture capture;
  auto say = [](std::string_view what) { TK_LOG("{}", what); };
  for (int i = 0; i < 6; ++i) say("oldest");
  for (const char* text : {"b", "c", "d", "e", "f", "g", "h"}) say(text);
  say("i");       // the ninth text: "oldest" is forgotten
  say("oldest");  // written again, with a full budget
  EXPECT_EQ(capture.messages(),
            (std::vector<std::string>{"oldest", "oldest", "oldest", "oldest", "b", "c", "d", "e", "f", "g", "h",
                                      log::left_out_message(2, "oldest"), "i", "oldest"}));
}

// A site inside a loop over a hundred thousand calls of one text writes its
// budget and one count, whatever the loop's length; the count is not lost when
// the site never writes again: the next entry of any other site once the
// second is over brings it.
TEST(Log, ALoopOfAHundredThousandCallsWritesItsBudgetAndOneCount) {
  test::FakeLogClock clock;
  log::LogCapture capture;
  for (int i = 0; i < 100'000; ++i) TK_LOG("item skipped");
  EXPECT_EQ(capture.messages(),
            (std::vector<std::string>{"item skipped", "item skipped", "item skipped", "item skipped"}));
  clock.seconds += 0.5;
  TK_LOG("another site, within the second");
  clock.seconds += 0.5;
  TK_LOG("another site, after it");
  EXPECT_EQ(capture.messages(),
            (std::vector<std::string>{"item skipped", "item skipped", "item skipped", "item skipped",
                                      "another site, within the second", log::left_out_message(99'996, "item skipped"),
                                      "another site, after it"}));
}

// The lines given of `text` that an entry stands for: 1 for the line itself,
// N for its count of N (for either reason), none for any other entry.
uint64_t lines_given(const std::string& entry, const std::string& text) {
  if (entry == text) return 1;
  const size_t digits = entry.find_first_not_of("0123456789");
  if (digits == 0 || digits == std::string::npos) return 0;
  const uint64_t count = std::stoull(entry.substr(0, digits));
  for (const log::LeftOut why : {log::LeftOut::over_second_budget, log::LeftOut::kept_repeating}) {
    if (entry == log::left_out_message(count, text, why)) return count;
  }
  return 0;
}

uint64_t lines_given(const std::vector<std::string>& entries, const std::string& text) {
  uint64_t n = 0;
  for (const std::string& entry : entries) n += lines_given(entry, text);
  return n;
}

// A condition that lasts an hour: one line given 60 times a second, the clock
// moving 1/60 s a line as the game's ticks move it. Its first seconds are any
// line's (4 entries and a count a second); then only its counts come, each
// after twice the time of the one before, at most 5 minutes apart: tens of
// entries in all, where a count every second made some 18,000. Every line
// given is written or counted, and another line of the same site, given
// meanwhile, is written at once.
TEST(Log, AnHourOfOneRepeatingLineAddsTensOfEntries) {
  static_assert(log::lines_per_second == 4 && log::full_budget_seconds == 4.0 &&
                    log::longest_count_interval == 300.0,
                "the expected entries below are written for these");
  test::FakeLogClock clock;
  const double start = clock.seconds;
  log::LogCapture capture;
  auto say = [](std::string_view what) { TK_LOG("{}", what); };
  const std::string flood = "an enemy walks on a cell without a tile";
  constexpr int per_second = 60;
  constexpr int seconds = 3600;
  std::vector<double> counts_at;  // seconds into the flood
  std::vector<double> counted_for_repeating_at;
  size_t seen = 0;
  for (int tick = 0; tick < per_second * seconds; ++tick) {
    clock.seconds = start + double(tick) / per_second;
    say(flood);
    if (tick == 1000 * per_second + 7) {
      say("the shed was hit");
      EXPECT_EQ(capture.messages().back(), "the shed was hit") << "written at once";
    }
    if (tick % per_second != 0) continue;
    const std::vector<std::string> entries = capture.messages();
    for (; seen < entries.size(); ++seen) {
      if (entries[seen] != flood && lines_given(entries[seen], flood) > 0) counts_at.push_back(clock.seconds - start);
      const uint64_t n = lines_given(entries[seen], flood);
      if (entries[seen] == log::left_out_message(n, flood, log::LeftOut::kept_repeating)) {
        counted_for_repeating_at.push_back(clock.seconds - start);
      }
    }
  }
  clock.seconds = start + seconds;
  log::write_waiting_counts();  // the log's close
  const std::vector<std::string> entries = capture.messages();

  const std::string first_second[] = {flood, flood, flood, flood, log::left_out_message(56, flood)};
  ASSERT_GE(entries.size(), 20u);
  for (size_t i = 0; i < 20; ++i) EXPECT_EQ(entries[i], first_second[i % 5]) << "entry " << i;
  std::vector<double> expected = {1, 2, 3, 4, 6, 10, 18, 34, 66, 130, 258, 514};
  while (expected.back() + 300.0 < seconds) expected.push_back(expected.back() + 300.0);
  EXPECT_EQ(counts_at, expected);
  // The counts of its first seconds name the budget a second; the later ones
  // that it kept repeating.
  EXPECT_EQ(counted_for_repeating_at, std::vector<double>(expected.begin() + 4, expected.end()));
  EXPECT_EQ(entries.back(), log::left_out_message(86 * per_second, flood, log::LeftOut::kept_repeating))
      << "the last count, at the close";
  EXPECT_EQ(lines_given(entries, flood), uint64_t(per_second) * seconds);
  EXPECT_EQ(std::count(entries.begin(), entries.end(), "the shed was hit"), 1);
  EXPECT_EQ(entries.size(), 16 + expected.size() + 1 + 1) << "the flood's lines and counts, the last, the other";
}

// A condition that lasts is bounded however often its line comes: a line
// every few seconds for an hour adds tens of entries too, and every line given
// is written or counted.
TEST(Log, AnHourOfASlowlyRepeatingLineAddsTensOfEntries) {
  static_assert(log::quiet_spell_seconds == 60.0, "the gaps below are written for a minute");
  for (const double gap : {0.5, 2.0, 3.0, 10.0, 59.0}) {
    SCOPED_TRACE(gap);
    test::FakeLogClock clock;
    const double start = clock.seconds;
    log::LogCapture capture;
    const std::string slow = "a tent stands on a cell without a tile";
    const int times = int(3600.0 / gap);
    for (int i = 0; i < times; ++i) {
      clock.seconds = start + gap * i;
      TK_LOG("{}", slow);
    }
    clock.seconds = start + 3600.0;
    log::write_waiting_counts();
    const std::vector<std::string> entries = capture.messages();
    EXPECT_LE(entries.size(), 30u);
    EXPECT_EQ(lines_given(entries, slow), uint64_t(times));
  }
}

// A line that stops still gets its last count: with the next entry of any site
// once its interval is over (or at the log's close). Coming back within a
// minute of its last time, it is still counted only; after a longer quiet
// spell it starts afresh, written with its full budget again.
TEST(Log, ALineThatStopsGetsItsLastCountAndAfterAQuietSpellStartsAfresh) {
  static_assert(log::full_budget_seconds == 4.0 && log::quiet_spell_seconds == 60.0,
                "the times below are written for these");
  struct Case {
    const char* what;
    double back_at;
    bool afresh;
  };
  // The flood's last line comes at 50 + 1199/60 s.
  const double last = 50.0 + 1199.0 / 60.0;
  const Case cases[] = {
      {"back within a minute of its last time", last + 59.9, false},
      {"back after a quiet minute", last + 60.0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    test::FakeLogClock clock;
    log::LogCapture capture;
    auto say = [](std::string_view what) { TK_LOG("{}", what); };
    // 20 s at 60 a second from 50: intervals of 1, 1, 1, 1, 2, 4, 8 s, and
    // the last 2 s of it in the interval of 16 s from 68.
    for (int tick = 0; tick < 20 * 60; ++tick) {
      clock.seconds = 50.0 + tick / 60.0;
      say("flood");
    }
    clock.seconds = 83.9;
    TK_LOG("within the interval");
    clock.seconds = 84.0;
    TK_LOG("after it");
    std::vector<std::string> entries = capture.messages();
    ASSERT_GE(entries.size(), 3u);
    EXPECT_EQ(std::vector<std::string>(entries.end() - 3, entries.end()),
              (std::vector<std::string>{"within the interval",
                                        log::left_out_message(120, "flood", log::LeftOut::kept_repeating), "after it"}));
    EXPECT_EQ(lines_given(entries, "flood"), 20u * 60u);

    const size_t before = entries.size();
    clock.seconds = c.back_at;
    for (int i = 0; i < 10; ++i) say("flood");
    entries = capture.messages();
    EXPECT_EQ(entries.size() - before, c.afresh ? size_t(log::lines_per_second) : 0u);
    log::write_waiting_counts();
    EXPECT_EQ(lines_given(capture.messages(), "flood"), 20u * 60u + 10u);
  }
}

// A line that repeated for minutes counts at an interval of minutes; back
// after a quiet spell, whatever is left of that interval, it starts afresh:
// its count still waiting comes first, then the line is written with its full
// budget for its first seconds, second by second as the game's ticks give it,
// and only counted after them.
TEST(Log, ALineBackAfterAQuietSpellHasItsFirstSecondsAgainWhateverItsInterval) {
  static_assert(log::lines_per_second == 4 && log::full_budget_seconds == 4.0 && log::quiet_spell_seconds == 60.0 &&
                    log::longest_count_interval == 300.0,
                "the times below are written for these");
  struct Case {
    const char* what;
    double flood_seconds;  // at 60 a second
    double quiet_seconds;
  };
  // Ten minutes in, the interval is 300 s from 514 s: the return falls in it.
  const Case cases[] = {
      {"ten minutes of repeats, back after 61 s", 600.0, 61.0},
      {"ten minutes of repeats, back after two minutes", 600.0, 120.0},
      {"twenty minutes of repeats, back after 90 s", 1200.0, 90.0},
      {"three minutes of repeats (interval 128 s), back after a minute", 180.0, 60.0},
  };
  const std::string flood = "the shed is out of reach";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    test::FakeLogClock clock;
    const double start = clock.seconds;
    log::LogCapture capture;
    auto say = [&] { TK_LOG("{}", flood); };
    const int flood_ticks = int(c.flood_seconds * 60.0);
    for (int tick = 0; tick < flood_ticks; ++tick) {
      clock.seconds = start + tick / 60.0;
      say();
    }
    const double back = clock.seconds + c.quiet_seconds;
    const size_t before = capture.messages().size();
    std::vector<int> written_in_second(6, 0);
    for (int tick = 0; tick < 6 * 60; ++tick) {
      clock.seconds = back + tick / 60.0;
      const size_t had = capture.messages().size();
      say();
      const std::vector<std::string> entries = capture.messages();
      written_in_second[size_t(tick / 60)] += int(std::count(entries.begin() + long(had), entries.end(), flood));
    }
    EXPECT_EQ(written_in_second, (std::vector<int>{4, 4, 4, 4, 0, 0}));
    const std::vector<std::string> entries = capture.messages();
    ASSERT_GE(entries.size(), before + 2);
    const uint64_t waiting = lines_given(entries[before], flood);
    EXPECT_GT(waiting, 0u) << "the count from before the quiet spell comes first: " << entries[before];
    EXPECT_EQ(entries[before], log::left_out_message(waiting, flood, log::LeftOut::kept_repeating));
    EXPECT_EQ(entries[before + 1], flood);
    log::write_waiting_counts();
    EXPECT_EQ(lines_given(capture.messages(), flood), uint64_t(flood_ticks + 6 * 60)) << "no count is lost";
  }
}

// Many call sites flooding together are each bounded on their own: twelve
// sites, each giving two lines of its own in turn, 12 lines a second a site,
// for an hour. Each line adds tens of entries; every line given is counted.
TEST(Log, AnHourOfManySitesFloodingTogetherAddsTensOfEntriesEach) {
  test::FakeLogClock clock;
  const double start = clock.seconds;
  log::LogCapture capture;
  constexpr int sites = 12;
  constexpr int per_second = 12;
  constexpr int seconds = 3600;
  std::vector<std::string> texts;
  for (int s = 0; s < sites; ++s) {
    for (int t = 0; t < 2; ++t) texts.push_back(fmt::format("site {} line {}", s, t));
  }
  for (int tick = 0; tick < per_second * seconds; ++tick) {
    clock.seconds = start + double(tick) / per_second;
    // A site of its own for each: the lines' numbers stand for places in the code.
    for (int s = 0; s < sites; ++s) log::write_line(texts[size_t(2 * s + tick % 2)], __FILE__, 100'000 + s);
  }
  log::write_waiting_counts();
  const std::vector<std::string> entries = capture.messages();
  for (const std::string& text : texts) {
    SCOPED_TRACE(text);
    EXPECT_EQ(lines_given(entries, text), uint64_t(per_second) * seconds / 2);
    const auto of_text = std::count_if(entries.begin(), entries.end(),
                                       [&](const std::string& e) { return lines_given(e, text) > 0; });
    EXPECT_LE(of_text, 50);
  }
  EXPECT_LE(entries.size(), texts.size() * 50) << "a count a second would have made " << texts.size() * 5 * seconds;
}

// The test binary writes what waits as each test ends, so nothing follows its
// summary; a count waiting is written at once, whether its second is over or not.
TEST(Log, CountsWaitingCanBeWrittenAtOnce) {
  test::FakeLogClock clock;
  log::LogCapture capture;
  for (int i = 0; i < 6; ++i) TK_LOG("again");
  log::write_waiting_counts();
  log::write_waiting_counts();  // nothing waits now
  EXPECT_EQ(capture.messages(), (std::vector<std::string>{"again", "again", "again", "again",
                                                          log::left_out_message(2, "again")}));
}

// The few lines that must appear each time say so, and every call writes.
TEST(Log, TheEveryLineSpellingWritesEveryLine) {
  test::FakeLogClock clock;
  log::LogCapture capture;
  for (int i = 0; i < 100; ++i) TK_LOG_ALWAYS("stop {}", i);
  const std::vector<std::string> lines = capture.messages();
  ASSERT_EQ(lines.size(), 100u);
  EXPECT_EQ(lines.front(), "stop 0");
  EXPECT_EQ(lines.back(), "stop 99");
}

// What code run earlier in the same process logged does not use up the budget
// of a test that captures the log; its count is written, outside the capture.
TEST(Log, ACaptureStartsEveryCallSiteWithAFullBudget) {
  test::FakeLogClock clock;
  auto repeat = [] { TK_LOG("again"); };
  for (int i = 0; i < 10; ++i) repeat();
  log::LogCapture capture;
  repeat();
  EXPECT_EQ(capture.messages(), std::vector<std::string>{"again"});
}

// The counts still waiting when the process ends, normally or by a fatal
// error, are written before it does; the fatal report itself is never held back.
TEST(LogDeathTest, CountsStillWaitingAreWrittenWhenTheProcessEnds) {
  EXPECT_IN_FRESH_PROCESS([]() -> std::string {
    // Each end in a process of its own, one after the other, into one log.
    for (const bool fatal : {false, true}) {
      const pid_t child = ::fork();
      if (child == 0) {
        for (int i = 0; i < 10; ++i) TK_LOG("{} flood", fatal ? "fatal" : "normal");
        if (fatal) TK_FATAL("stopping");
        std::exit(0);
      }
      int status = 0;
      ::waitpid(child, &status, 0);
      if (!WIFEXITED(status) || WEXITSTATUS(status) != (fatal ? 101 : 0)) return "unexpected end of a child";
    }
    std::string text;
    for (const fs::path& file : log_files()) text += test::read_file(file);
    const std::string site = R"(\[\d+\.\d{3}\] \[tests/util_log_test\.cpp:\d+\] )";
    const std::regex normal(site + "normal flood\n" + site + "6 more lines \"normal flood\" from this call site left out");
    const std::regex fatal(site + "fatal flood\n" + site +
                           "6 more lines \"fatal flood\" from this call site left out[^\n]*\n" + site + "PANIC: stopping");
    if (!std::regex_search(text, normal)) return "no count at a normal end:\n" + text;
    if (!std::regex_search(text, fatal)) return "no count before the fatal report:\n" + text;
    return "";
  });
}

// A log file the disk cannot take (full) never ends the game: every entry
// still reaches the capture (and standard output); the file is tried again
// only at the first entry once its retry time has come, not at every entry,
// and its first entry then says how many lines it missed. A try that fails
// again waits for the next retry time, the count going on.
TEST(Log, AFileThatCannotBeWrittenIsTriedAgainLaterAndToldWhatItMissed) {
  static_assert(log::lines_per_second == 4, "the expected lines below are written for 4");
  test::FakeLogClock clock;
  log::LogCapture capture;
  const std::regex missed(R"((\d+) lines? (is|are) missing from this file from \[\d+\.\d{3}\] on: it could not be )"
                          R"(written \(No space left on device\))");
  auto missed_count = [&](const std::string& entry) -> int {
    std::smatch m;
    return std::regex_match(entry, m, missed) ? std::stoi(m[1]) : -1;
  };

  const double failed_at = clock.seconds;
  log::fail_file_writes_for_tests(ENOSPC);
  TK_LOG_ALWAYS("one");
  for (int i = 0; i < 10; ++i) TK_LOG("flood");
  log::fail_file_writes_for_tests(0);  // room again, but not yet tried
  clock.seconds = failed_at + log::file_retry_seconds - 0.001;
  TK_LOG_ALWAYS("two");  // after the flood's count
  clock.seconds = failed_at + log::file_retry_seconds;
  TK_LOG_ALWAYS("three");
  std::vector<std::string> entries = capture.messages();
  ASSERT_EQ(entries.size(), 9u);
  EXPECT_EQ(std::vector<std::string>(entries.begin(), entries.begin() + 7),
            (std::vector<std::string>{"one", "flood", "flood", "flood", "flood", log::left_out_message(6, "flood"),
                                      "two"}));
  EXPECT_EQ(missed_count(entries[7]), 7) << entries[7];
  EXPECT_EQ(entries[8], "three");

  // Still full at the retry: the next try comes a retry time later.
  log::fail_file_writes_for_tests(ENOSPC);
  const double failed_again = clock.seconds;
  TK_LOG_ALWAYS("four");
  clock.seconds = failed_again + log::file_retry_seconds;
  TK_LOG_ALWAYS("five");  // tried, and failed again
  log::fail_file_writes_for_tests(0);
  clock.seconds += 1.0;
  TK_LOG_ALWAYS("six");
  clock.seconds += log::file_retry_seconds - 1.0;
  TK_LOG_ALWAYS("seven");
  entries = capture.messages();
  ASSERT_EQ(entries.size(), 14u);
  EXPECT_EQ(std::vector<std::string>(entries.begin() + 9, entries.begin() + 12),
            (std::vector<std::string>{"four", "five", "six"}));
  EXPECT_EQ(missed_count(entries[12]), 3) << entries[12];
  EXPECT_EQ(entries[13], "seven");
  EXPECT_EQ(missed_count(log::missed_lines_message(1, 2.5, "No space left on device")), 1);
  EXPECT_EQ(log::missed_lines_message(1, 2.5, "why"), "1 line is missing from this file from [2.500] on: it could not be written (why)");
}

// A log folder or file that cannot be made at the start is no fatal error
// either: the entries go to standard output, and the file is made at a later
// retry, its first line counting what it missed.
TEST(LogDeathTest, ALogThatCannotBeMadeAtTheStartIsMadeLater) {
  struct Case {
    const char* what;
    void (*block)();
    void (*unblock)();
    const char* why;
  };
  const Case cases[] = {
      {"a file where the folder goes", [] { test::write_file("log", "not a folder"); }, [] { fs::remove("log"); },
       R"(the folder "log" cannot be made: )"},
      {"a folder where the file goes",
       [] {
         // The logger opens within this second or the next.
         const std::time_t now = std::time(nullptr);
         for (std::time_t t : {now, now + 1}) fs::create_directories("log/game_" + local_time_text(t) + ".log");
       },
       [] {
         for (const fs::path& p : log_files()) fs::remove(p);
       },
       "cannot be opened: Is a directory"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EXIT(
        {
          std::string error;
          {
            test::TempCwd cwd;
            c.block();
            test::FakeLogClock clock;
            TK_LOG_ALWAYS("no file yet");
            c.unblock();
            clock.seconds += log::file_retry_seconds;
            TK_LOG_ALWAYS("made later");
            const std::vector<fs::path> files = log_files();
            const std::string text = files.size() == 1 ? test::read_file(files[0]) : "";
            const std::regex shape(std::string(R"(\[\d+\.\d{3}\] \[[^\]]*src/util/log\.cpp:\d+\] 1 line is missing from this )"
                                               R"(file from \[\d+\.\d{3}\] on: it could not be written \([^\n]*)") +
                                   c.why + R"([^\n]*\)\n\[\d+\.\d{3}\] \[tests/util_log_test\.cpp:\d+\] made later\n)");
            if (!std::regex_match(text, shape)) error = "log file:\n" + text;
          }
          std::fputs(error.c_str(), stderr);
          std::_Exit(error.empty() ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
  }
}

// The fatal report of a game whose log file cannot be written still reaches
// standard error whole, its first line and its backtrace.
TEST(LogDeathTest, AReportTheFileCannotTakeGoesWholeToStandardError) {
  EXPECT_EXIT(
      {
        test::TempCwd cwd;
        log::fail_file_writes_for_tests(ENOSPC);
        TK_FATAL("stopping on a full disk");
      },
      testing::ExitedWithCode(101), R"(\] PANIC: stopping on a full disk at tests/util_log_test\.cpp:[0-9]+)");
}

// Run only as the child of the test below, in the folder of a small disk:
// logs while a filler takes the disk to the brim, then makes room.
TEST(LogChild, DISABLED_LogsWhileTheDiskFills) {
  test::FakeLogClock clock;  // opens the log here
  TK_LOG_ALWAYS("before the disk is full");
  ASSERT_EQ(test::ScopedTmpfs::fill_folder("."), "");
  // The file's last block still has room for some: the disk fills within them.
  for (int i = 0; i < 200; ++i) TK_LOG_ALWAYS("line {} while the disk fills, long enough to fill a block soon", i);
  test::ScopedTmpfs::make_room(".");
  TK_LOG_ALWAYS("room made, before the retry time");
  clock.seconds += log::file_retry_seconds;
  TK_LOG_ALWAYS("after the retry time");
}

// The player's log on a full disk, for real: a small disk of its own filled
// while the game logs. The process goes on, every line reaches standard
// output, the file holds whole lines only (the line the disk cut is taken
// back), and after room is made its first line counts exactly the lines it
// missed, then the lines go on.
TEST(Log, OnAFullDiskTheGameGoesOnAndTheFileLaterGetsWhatItMissed) {
  test::TempCwd cwd;
  test::ScopedTmpfs disk(cwd.path() / "disk", 1 << 20);
  if (!disk.error().empty()) GTEST_SKIP() << disk.error();
  test::ChildOptions options = test::test_binary_rerun(
      disk.path(), {"--gtest_also_run_disabled_tests", "--gtest_filter=LogChild.DISABLED_LogsWhileTheDiskFills"});
  // Off the small disk: the output is what is checked.
  options.stdout_file = cwd.path() / "stdout.txt";
  options.stderr_file = cwd.path() / "stderr.txt";
  int status = -1;
  {
    test::ChildProcess child(options);
    status = child.wait(std::chrono::minutes(4));
  }
  const std::string out = test::read_file(cwd.path() / "stdout.txt");
  ASSERT_EQ(status, 0) << out << test::read_file(cwd.path() / "stderr.txt");
  EXPECT_NE(out.find("The log file cannot be written (No space left on device)"), std::string::npos);
  for (int i = 0; i < 200; ++i) {
    EXPECT_NE(out.find(fmt::format("] line {} while the disk fills", i)), std::string::npos) << "on stdout: " << i;
  }
  std::vector<fs::path> files;
  for (const auto& e : fs::directory_iterator(disk.path() / "log")) files.push_back(e.path());
  ASSERT_EQ(files.size(), 1u);
  const std::string text = test::read_file(files[0]);
  const std::regex entry(R"(\[\d+\.\d{3}\] \[[a-z_/.]+\.cpp:\d+\] (.*))");
  std::vector<std::string> messages;
  size_t from = 0;
  while (from < text.size()) {
    const size_t end = text.find('\n', from);
    ASSERT_NE(end, std::string::npos) << "a torn last line:\n" << text;
    std::smatch m;
    const std::string line = text.substr(from, end - from);
    ASSERT_TRUE(std::regex_match(line, m, entry)) << "a torn line: " << line;
    messages.push_back(m[1]);
    from = end + 1;
  }
  ASSERT_GE(messages.size(), 3u) << text;
  EXPECT_EQ(messages.front(), "before the disk is full");
  // The lines that fit, in order, then the count of the rest and the line
  // written before room was tried again.
  size_t fitted = 0;
  while (fitted + 1 < messages.size() &&
         messages[fitted + 1] == fmt::format("line {} while the disk fills, long enough to fill a block soon", fitted)) {
    ++fitted;
  }
  EXPECT_GT(fitted, 0u) << "the disk filled within the lines, not before them";
  EXPECT_LT(fitted, 200u) << "the disk never filled";
  ASSERT_EQ(messages.size(), fitted + 3) << text;
  EXPECT_TRUE(std::regex_match(
      messages[fitted + 1],
      std::regex(fmt::format(R"({} lines are missing from this file from \[\d+\.\d{{3}}\] on: it could not be written )"
                             R"(\(No space left on device\))",
                             200 - fitted + 1))))
      << messages[fitted + 1];
  EXPECT_EQ(messages[fitted + 2], "after the retry time");
}

// A benchmark's standard output holds its table alone: the entries still
// reach the file.
TEST(LogDeathTest, WithoutTheEchoEntriesGoToTheFileOnly) {
  EXPECT_IN_FRESH_PROCESS([]() -> std::string {
    TK_LOG("echoed");
    std::fflush(stdout);
    const int saved = ::dup(STDOUT_FILENO);
    const int caught = ::open("stdout.txt", O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ::dup2(caught, STDOUT_FILENO);
    ::close(caught);
    log::set_echo_to_stdout(false);
    TK_LOG("to the file only");
    ::dup2(saved, STDOUT_FILENO);
    ::close(saved);
    if (test::read_file("stdout.txt") != "") return "echoed: " + test::read_file("stdout.txt");
    const std::string text = test::read_file(log_files().at(0));
    if (text.find("] echoed\n") == std::string::npos || text.find("] to the file only\n") == std::string::npos) {
      return "log file:\n" + text;
    }
    return "";
  });
}

}  // namespace
}  // namespace tk
