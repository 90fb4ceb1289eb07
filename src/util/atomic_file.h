// Whole-file reads and crash-safe whole-file writes. A write goes to a
// temporary file in the same folder, is flushed and synced, and is then
// renamed over the old file: a crash or a full disk leaves either the old
// file or the new one, never a torn or empty one.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "util/result.h"

namespace tk::atomic_file {

// Writes the bytes as the whole new content of `path`. Returns nothing on
// success, else the system's error text (the old file is then untouched and
// the temporary file removed).
std::optional<std::string> write(const std::filesystem::path& path, std::span<const uint8_t> bytes);
std::optional<std::string> write(const std::filesystem::path& path, std::string_view text);

// Reads the whole file; the error is the system's text for an open or read
// failure.
Result<std::vector<uint8_t>> read(const std::filesystem::path& path);

}  // namespace tk::atomic_file
