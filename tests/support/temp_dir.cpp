/*
 * Gives a test a working directory of its own and helpers that read, write and find files by path.
 * The constructor remembers the old directory before it moves, and the destructor goes back there
 * before it deletes the folder.
 */
#include "support/temp_dir.h"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace tk::test {

TempCwd::TempCwd() : previous_(std::filesystem::current_path()) {
  std::string pattern = (std::filesystem::temp_directory_path() / "tumkins_test_XXXXXX").string();
  // mkdtemp overwrites the X's in place, so `pattern` holds the real name afterwards.
  if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
  dir_ = pattern;
  std::filesystem::current_path(dir_);
}

TempCwd::~TempCwd() {
  // Errors are dropped, as a destructor must not throw.
  std::error_code ec;
  std::filesystem::current_path(previous_, ec);
  std::filesystem::remove_all(dir_, ec);
}

std::string read_file(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

void write_file(const std::filesystem::path& path, const std::string& contents) {
  if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << contents;
}

std::optional<std::filesystem::path> only_file_starting(const std::string& prefix) {
  std::optional<std::filesystem::path> found;
  for (const auto& e : std::filesystem::directory_iterator(".")) {
    if (!e.path().filename().string().starts_with(prefix)) continue;
    if (found) return std::nullopt;
    found = e.path();
  }
  return found;
}

}  // namespace tk::test
