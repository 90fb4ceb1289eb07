// Writes small zip archives for tests, with each entry compressed by the method
// asked for (stored, deflate, bzip2, lzma, zstd), straight from the compression
// libraries: the fixtures cover every method the asset loader must read.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace tk::test {

enum class ZipMethod : uint16_t { Stored = 0, Deflate = 8, Bzip2 = 12, Lzma = 14, Zstd = 93, Xz = 95 };

struct ZipEntry {
  std::string name;  // a name ending in "/" is a folder
  std::vector<uint8_t> data;
  ZipMethod method = ZipMethod::Deflate;
  bool corrupt = false;  // damage the compressed bytes so the entry cannot be read back
  // When set, the local header's general-purpose flags (0x2041 claims
  // encryption), whatever the central directory says.
  std::optional<uint16_t> local_flags = std::nullopt;
  // When set, the dictionary size an LZMA or XZ entry's header claims (the
  // data is still encoded with a small one).
  std::optional<uint32_t> claimed_dictionary = std::nullopt;
};

std::vector<uint8_t> make_zip(const std::vector<ZipEntry>& entries);
void write_zip(const std::filesystem::path& path, const std::vector<ZipEntry>& entries);

}  // namespace tk::test
