#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include <unistd.h>

namespace {

// Where the binary was started from is never written to: every process of a
// run works in a temporary folder of its own, which goes with it. The first
// log line of the process opens "log/" there, and a test that writes outside
// a folder of its own writes there too. Death tests run this binary again;
// each such child makes its folder inside its parent's, which the parent
// removes at the end (a child ends with _exit, skipping its own clean-up).
constexpr const char* kWorkFolderVariable = "TK_TEST_WORK_FOLDER";

std::filesystem::path make_work_folder() {
  const char* parent = std::getenv(kWorkFolderVariable);
  const std::filesystem::path base = parent ? std::filesystem::path(parent) : std::filesystem::temp_directory_path();
  std::string pattern = (base / "tumkins_tests_XXXXXX").string();
  if (!::mkdtemp(pattern.data())) {
    std::perror("tumkins_tests: no temporary working folder");
    std::exit(1);
  }
  return pattern;
}

}  // namespace

int main(int argc, char** argv) {
  // Death tests re-run the test binary, which is safe with the worker threads
  // some fixtures start.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  testing::InitGoogleTest(&argc, argv);
  const bool first_process = std::getenv(kWorkFolderVariable) == nullptr;
  const std::filesystem::path work = make_work_folder();
  std::filesystem::current_path(work);
  if (first_process) ::setenv(kWorkFolderVariable, work.c_str(), 1);
  const int status = RUN_ALL_TESTS();
  if (first_process) {
    std::error_code ec;
    std::filesystem::current_path("/", ec);
    std::filesystem::remove_all(work, ec);
  }
  return status;
}
