// Helpers shared by the fuzz targets that read files rather than bytes.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <span>
#include <string>
#include <system_error>

#include "lib/lib.h"

namespace tk::fuzz {

// A fresh folder under the system's temporary folder, made once per process
// and removed when the process ends normally (a crash keeps it for a look).
inline const std::filesystem::path& scratch_folder() {
  static const std::filesystem::path folder = [] {
    std::string pattern = (std::filesystem::temp_directory_path() / "tk_fuzz_XXXXXX").string();
    TK_ASSERT(mkdtemp(pattern.data()) != nullptr, "cannot make a scratch folder");
    std::atexit([] {
      std::error_code ec;
      std::filesystem::remove_all(scratch_folder(), ec);
    });
    return std::filesystem::path(pattern);
  }();
  return folder;
}

// Writes the bytes as the whole file, making its folders; fatal on failure,
// since a target that cannot write its input tests nothing.
inline void write_file(const std::filesystem::path& path, std::span<const uint8_t> bytes) {
  std::error_code ec;
  std::filesystem::create_directories(path.parent_path(), ec);
  std::FILE* f = std::fopen(path.c_str(), "wb");
  TK_ASSERT(f != nullptr, "cannot write {}", path.string());
  TK_ASSERT(bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size(), "short write to {}",
            path.string());
  TK_ASSERT(std::fclose(f) == 0, "cannot close {}", path.string());
}

}  // namespace tk::fuzz
