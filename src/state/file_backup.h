// Keeps a save or settings file that the game could not use out of the way of
// the save that would replace it: renamed, never copied, so a file that cannot
// even be read (a folder in its place, a bad sector) is kept as well, and a full
// disk cannot stop it. One helper for settings.json, controls.json, level.dat
// and progress.dat.
#pragma once

#include <filesystem>
#include <optional>
#include <system_error>

#include "util/result.h"

namespace tk::file_backup {

// Renames `file` to "<stem>_backup_<local time><extension>" beside it (with
// "_2", "_3" … before the extension when that name is taken). Gives the new
// name; nothing when there is nothing to keep (no such file, or an empty one);
// the error text, naming both files, when the rename fails.
Result<std::optional<std::filesystem::path>> keep_aside(const std::filesystem::path& file);

// Tests stand in for the rename to see a failed backup; null restores the real one.
using RenameFn = std::error_code (*)(const std::filesystem::path& from, const std::filesystem::path& to);
void set_rename_for_tests(RenameFn rename);

}  // namespace tk::file_backup
