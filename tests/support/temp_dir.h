// A fresh folder for one test, made the working directory while the test runs
// (the game reads and writes everything relative to it). Removed afterwards.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace tk::test {

class TempCwd {
 public:
  TempCwd();
  ~TempCwd();
  TempCwd(const TempCwd&) = delete;
  TempCwd& operator=(const TempCwd&) = delete;

  const std::filesystem::path& path() const { return dir_; }

 private:
  std::filesystem::path previous_;
  std::filesystem::path dir_;
};

std::string read_file(const std::filesystem::path& path);
void write_file(const std::filesystem::path& path, const std::string& contents);

// The one file in the working folder whose name starts with `prefix`; none
// when there is none or more than one.
std::optional<std::filesystem::path> only_file_starting(const std::string& prefix);

}  // namespace tk::test
