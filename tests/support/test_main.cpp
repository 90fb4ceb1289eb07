#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

#include <unistd.h>

#include "util/log.h"

namespace {

// The log writes what a call site left out once its second is over, or when
// the process ends: after gtest's summary. Written as each test ends instead,
// a count stays with the test that caused it and the summary ends the output.
class WriteLogCountsAtTestEnd : public testing::EmptyTestEventListener {
  void OnTestEnd(const testing::TestInfo&) override { tk::log::write_waiting_counts(); }
  // Before the summary: listeners hear of an end in reverse order.
  void OnTestIterationEnd(const testing::UnitTest&, int) override { tk::log::write_waiting_counts(); }
};

// Where the binary was started from is never written to: a run works in a
// temporary folder of its own, which goes with it. The first log line of the
// process opens "log/" there, and a test that writes outside a folder of its
// own writes there too. Death tests run this binary again and share the
// folder with it, as they would share the working folder: the children end
// with _exit, so only the first process removes it. A copy a test starts
// itself (in a folder the test chose) stays where it was started.
constexpr const char* work_folder_variable = "TK_TEST_WORK_FOLDER";

bool is_death_test_child(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    if (std::string_view(argv[i]).starts_with("--gtest_internal_run_death_test")) return true;
  }
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  // Death tests re-run the test binary, which is safe with the worker threads
  // some fixtures start.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const bool death_test_child = is_death_test_child(argc, argv);
  testing::InitGoogleTest(&argc, argv);
  testing::UnitTest::GetInstance()->listeners().Append(new WriteLogCountsAtTestEnd);
  const char* shared = std::getenv(work_folder_variable);
  std::filesystem::path own;
  if (!shared) {
    std::string pattern = (std::filesystem::temp_directory_path() / "tumkins_tests_XXXXXX").string();
    if (!::mkdtemp(pattern.data())) {
      std::perror("tumkins_tests: no temporary working folder");
      return 1;
    }
    own = pattern;
    std::filesystem::current_path(own);
    ::setenv(work_folder_variable, own.c_str(), 1);
  } else if (death_test_child) {
    std::filesystem::current_path(shared);
  }
  const int status = RUN_ALL_TESTS();
  if (!own.empty()) {
    std::error_code ec;
    std::filesystem::current_path("/", ec);
    std::filesystem::remove_all(own, ec);
  }
  return status;
}
