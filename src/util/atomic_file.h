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

// Stands in for `replace` (tests make writes fail with it).
using Replace = std::optional<std::string> (*)(const std::filesystem::path& path, std::span<const uint8_t> bytes);

// Makes the bytes the whole content of `path`: a file that already holds
// exactly these bytes (`holds`) is left as it is, so saving what is on disk
// again writes nothing and cannot fail, even in a read-only folder; otherwise
// `replace` (or `replace_with`). Returns nothing on success, else the system's
// error text. The one exception: when the last save of that file in this
// process failed (the file a link points at, under any name), the failure may
// have been the folder's sync after the rename, so bytes found on disk are
// reported kept only once that file's folder is synced (and a failed sync is
// a failed save again).
std::optional<std::string> write(const std::filesystem::path& path, std::span<const uint8_t> bytes,
                                 Replace replace_with = nullptr);
std::optional<std::string> write(const std::filesystem::path& path, std::string_view text);

// Writes the bytes as the whole new content of `path`, whatever it holds.
// Returns nothing on success, else the system's error text (the old file is
// then untouched and the temporary file removed). A path that is a symbolic
// link is written through to the file it points at (the link stays a link);
// the temporary file goes beside that file. When the folder cannot be synced
// after the rename, the new content is in place but may not survive a power
// cut: that is reported as a failure too.
std::optional<std::string> replace(const std::filesystem::path& path, std::span<const uint8_t> bytes);

// Whether `path` (or the file a link of that name points at) is a regular
// file whose content is exactly `bytes`. The file on disk is what counts, not
// what this process last wrote: a file removed or changed by someone else is
// written again. Anything unreadable, or not a regular file, holds nothing.
bool holds(const std::filesystem::path& path, std::span<const uint8_t> bytes);

// The system's error number an error text of this module ends in ("... (os
// error 28)"); 0 when it names none.
int os_error_of(std::string_view error_text);

// Removes the temporary files that writes of the named files killed part-way
// left (".<name>.<pid>.<n>.tmp" in `folder`, or beside the file a link of that
// name points at, of a process no longer running or of this one), and nothing
// else; logs one line per file removed. Call it before this process writes
// anything. Returns how many were removed.
int remove_stale_temporary_files(const std::filesystem::path& folder, std::span<const std::string_view> file_names);

// Reads the whole file; the error is the system's text for an open or read
// failure. Only a regular file is read: a named pipe, socket or device is
// refused (without waiting on it) with an error naming its kind.
Result<std::vector<uint8_t>> read(const std::filesystem::path& path);
// The same, but a file of more than max_bytes (by its size or by what a read
// gives) is an error, and no more than max_bytes + one block is ever held.
Result<std::vector<uint8_t>> read(const std::filesystem::path& path, uint64_t max_bytes);
// The same for a read that may take long (the start-up read of the largest
// saves): a stop asked of the process (util/stop_check), looked for between
// the file's blocks of 64 KiB, ends the read and gives nothing.
std::optional<Result<std::vector<uint8_t>>> read_unless_stopped(const std::filesystem::path& path,
                                                                 uint64_t max_bytes);

namespace testing {
// Stands in for fsync on the folder after the rename (and before a write of
// bytes already on disk reports them kept, see `write`); nullptr restores it.
void set_folder_sync(int (*sync)(int fd));
// Called after each block a read takes, with the file's path as given and the
// bytes taken so far, before the stop is looked for; on the reading thread, so
// reads on other threads call it too. nullptr removes it.
using BlockHook = void (*)(const std::filesystem::path& path, uint64_t bytes_read);
void set_block_hook(BlockHook hook);
}  // namespace testing

}  // namespace tk::atomic_file
