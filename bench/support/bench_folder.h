// A run folder for a benchmark that builds the whole game: a temporary working
// folder linked to the build's translations, art, banks and credits, entered
// for the benchmark's life and removed after.
#pragma once

#include <unistd.h>

#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

namespace tk::bench {

struct BenchFolder {
  std::filesystem::path previous = std::filesystem::current_path();
  std::filesystem::path dir;

  explicit BenchFolder(std::string_view tag)
      : dir(std::filesystem::temp_directory_path() /
            ("tk_bench_" + std::string(tag) + "_" + std::to_string(::getpid()))) {
    namespace fs = std::filesystem;
    fs::create_directories(dir);
    for (const char* name : {"locale", "assets", "bank", "credits.md"}) {
      fs::path from = fs::path(TK_RUN_DIR) / name;
      if (fs::exists(from) && !fs::exists(dir / name)) fs::create_symlink(from, dir / name);
    }
    fs::current_path(dir);
  }
  ~BenchFolder() {
    std::filesystem::current_path(previous);
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }
  BenchFolder(const BenchFolder&) = delete;
  BenchFolder& operator=(const BenchFolder&) = delete;
};

}  // namespace tk::bench
