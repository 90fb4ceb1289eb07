// A fresh folder for one test, made the working directory while the test runs
// (the game reads and writes everything relative to it). Removed afterwards.
#pragma once

#include <filesystem>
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

}  // namespace tk::test
