#include "util/log.h"

#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include "support/regex.h"
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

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
    TK_LOG("two\nlines");
    std::string after = log::timestamp_text();
    std::vector<fs::path> files = log_files();
    if (files.size() != 1) return "expected one log file";
    std::string name = files[0].filename().string();
    if (name != "game_" + before + ".log" && name != "game_" + after + ".log") return "file name " + name;
    std::string text = test::read_file(files[0]);
    // One entry may span lines: the second line has no prefix.
    std::regex shape(
        R"(\[0\.0\d\d\] \[tests/util_log_test\.cpp:\d+\] first entry\n)"
        R"(\[\d+\.\d{3}\] \[tests/util_log_test\.cpp:\d+\] two\nlines\n)");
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
        for (int i = 0; i < 250; ++i) TK_LOG("thread {} line {} of a longer message", t, i);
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

// A line that repeats every tick writes a few entries a second, and the next
// one written says how many were left out; another call site has its own count.
TEST(Log, LimitedLinesWriteAFewASecondAndCountTheRest) {
  log::LogCapture capture;
  auto repeat = [](int i) { TK_LOG_LIMITED("repeated {}", i); };
  for (int i = 0; i < 1000; ++i) repeat(i);
  TK_LOG_LIMITED("other site");

  std::vector<std::string> lines;
  for (const std::string& m : capture.messages()) {
    if (m.starts_with("repeated ") || m == "other site") lines.push_back(m);
  }
  // The thousand calls take far less than a second: one window.
  ASSERT_EQ(lines.size(), size_t(log::kLimitedLinesPerSecond) + 1);
  EXPECT_EQ(lines[0], "repeated 0");
  EXPECT_EQ(lines[log::kLimitedLinesPerSecond - 1], "repeated 3");
  EXPECT_EQ(lines.back(), "other site");

  // A later window writes again and reports what the last one left out.
  std::this_thread::sleep_for(std::chrono::milliseconds(1050));
  repeat(1000);
  const std::vector<std::string> after = capture.messages();
  EXPECT_EQ(after.back(), fmt::format("repeated 1000 ({} more like this left out)", 1000 - log::kLimitedLinesPerSecond));
}

}  // namespace
}  // namespace tk
