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
#include "support/fake_log_clock.h"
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
  const std::string why =
      " from this call site left out (it writes the same line at most 4 a second, and only counts one that keeps "
      "repeating past its first 4 seconds)";
  EXPECT_EQ(log::left_out_message(7, "repeated"), "7 more lines \"repeated\"" + why);
  EXPECT_EQ(log::left_out_message(1, "repeated"), "1 more line \"repeated\"" + why);
  const std::string long_line(200, 'x');
  EXPECT_EQ(log::left_out_message(2, long_line), "2 more lines \"" + std::string(120, 'x') + "...\"" + why);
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
// N for its count of N, none for any other entry.
uint64_t lines_given(const std::string& entry, const std::string& text) {
  if (entry == text) return 1;
  const size_t digits = entry.find_first_not_of("0123456789");
  if (digits == 0 || digits == std::string::npos) return 0;
  const uint64_t count = std::stoull(entry.substr(0, digits));
  return entry == log::left_out_message(count, text) ? count : 0;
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
  EXPECT_EQ(entries.back(), log::left_out_message(86 * per_second, flood)) << "the last count, at the close";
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
              (std::vector<std::string>{"within the interval", log::left_out_message(120, "flood"), "after it"}));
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
