// A test that starts this binary again gets a run of its own, whatever run
// its parent is part of.
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "support/child_process.h"
#include "support/scoped_env.h"
#include "support/temp_dir.h"

namespace tk {
namespace {

namespace fs = std::filesystem;

// Run only as the child of the test below: a line in "ran.txt" each time it runs.
TEST(ChildProcessChild, DISABLED_NotesThatItRan) { std::ofstream("ran.txt", std::ios::app) << "ran\n"; }

// What the parent's run was told through its environment (ctest, a sharded or
// repeated run, a report file) does not reach the child: there it would run
// nothing (its one test lands in shard 0), run its test again, or overwrite
// the parent's report.
TEST(ChildProcess, ARerunOfTheTestBinaryRunsItsOwnTestsOnce) {
  struct Case {
    const char* parent_run;
    std::vector<std::pair<const char*, std::string>> env;  // "{dir}/" stands for the test's folder
  };
  const Case cases[] = {
      {"the second of two shards", {{"GTEST_TOTAL_SHARDS", "2"}, {"GTEST_SHARD_INDEX", "1"}}},
      {"the last of five shards, with a status file",
       {{"GTEST_TOTAL_SHARDS", "5"}, {"GTEST_SHARD_INDEX", "4"}, {"GTEST_SHARD_STATUS_FILE", "{dir}/shard_status"}}},
      {"repeated three times, shuffled", {{"GTEST_REPEAT", "3"}, {"GTEST_SHUFFLE", "1"}}},
      {"repeated zero times", {{"GTEST_REPEAT", "0"}}},
      {"an XML report", {{"GTEST_OUTPUT", "xml:{dir}/report.xml"}}},
      {"a Bazel report", {{"XML_OUTPUT_FILE", "{dir}/report.xml"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.parent_run);
    test::TempCwd cwd;
    std::vector<std::unique_ptr<test::ScopedEnv>> env;
    for (const auto& [name, value] : c.env) {
      std::string v = value;
      if (v.starts_with("{dir}/")) v = (cwd.path() / v.substr(6)).string();
      env.push_back(std::make_unique<test::ScopedEnv>(name, v.c_str()));
    }
    test::ChildProcess child(test::test_binary_rerun(
        cwd.path(), {"--gtest_also_run_disabled_tests", "--gtest_filter=ChildProcessChild.DISABLED_NotesThatItRan"}));
    const int status = child.wait(std::chrono::minutes(4));
    const std::string output = test::read_file(cwd.path() / "stdout.txt") + test::read_file(cwd.path() / "stderr.txt");
    EXPECT_EQ(status, 0) << output;
    EXPECT_EQ(test::read_file("ran.txt"), "ran\n") << output;
    EXPECT_FALSE(fs::exists("shard_status")) << "the child touched the parent's shard status file";
    EXPECT_FALSE(fs::exists("report.xml")) << "the child wrote the parent's report";
  }
}

}  // namespace
}  // namespace tk
