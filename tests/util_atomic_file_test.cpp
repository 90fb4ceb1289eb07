#include "util/atomic_file.h"

#include <filesystem>

#include <gtest/gtest.h>

#include "support/temp_dir.h"

namespace tk {
namespace {

namespace fs = std::filesystem;

TEST(AtomicFile, WritesReplacesAndLeavesNoTemporaryFile) {
  test::TempCwd cwd;
  EXPECT_EQ(atomic_file::write("a.dat", std::string_view("first")), std::nullopt);
  EXPECT_EQ(test::read_file("a.dat"), "first");
  EXPECT_EQ(atomic_file::write("a.dat", std::string_view("2")), std::nullopt);
  EXPECT_EQ(test::read_file("a.dat"), "2");
  size_t files = 0;
  for ([[maybe_unused]] const auto& e : fs::directory_iterator(".")) ++files;
  EXPECT_EQ(files, 1u);

  Result<std::vector<uint8_t>> back = atomic_file::read("a.dat");
  ASSERT_TRUE(back);
  EXPECT_EQ(back.value(), (std::vector<uint8_t>{'2'}));
}

TEST(AtomicFile, AFailedWriteKeepsTheOldFile) {
  test::TempCwd cwd;
  test::write_file("keep.dat", "old");
  // A folder in the way of the rename makes the write fail at its last step.
  fs::create_directory("dir.dat");
  test::write_file("dir.dat/x", "");
  std::optional<std::string> err = atomic_file::write("dir.dat", std::string_view("new"));
  ASSERT_TRUE(err.has_value());
  EXPECT_NE(err->find("os error"), std::string::npos) << *err;
  EXPECT_EQ(test::read_file("keep.dat"), "old");
  size_t files = 0;
  for ([[maybe_unused]] const auto& e : fs::directory_iterator(".")) ++files;
  EXPECT_EQ(files, 2u) << "no temporary file left behind";
  // A missing folder fails at the start.
  EXPECT_TRUE(atomic_file::write("no/such/folder/x.dat", std::string_view("x")).has_value());
}

TEST(AtomicFile, ReadErrorsAreTheSystemText) {
  test::TempCwd cwd;
  Result<std::vector<uint8_t>> missing = atomic_file::read("missing.dat");
  ASSERT_FALSE(missing);
  EXPECT_EQ(missing.error(), "No such file or directory (os error 2)");
  fs::create_directory("folder");
  EXPECT_FALSE(atomic_file::read("folder"));
  test::write_file("empty.dat", "");
  ASSERT_TRUE(atomic_file::read("empty.dat"));
  EXPECT_TRUE(atomic_file::read("empty.dat").value().empty());
}

}  // namespace
}  // namespace tk
