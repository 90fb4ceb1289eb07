#include "state/file_backup.h"

#include <fmt/format.h>

#include "util/log.h"

namespace tk::file_backup {
namespace {

namespace fs = std::filesystem;

std::error_code real_rename(const fs::path& from, const fs::path& to) {
  std::error_code ec;
  fs::rename(from, to, ec);
  return ec;
}

RenameFn rename_fn = real_rename;

// symlink_status, so a dangling link or a name we cannot look into still counts as taken.
bool taken(const fs::path& path) {
  std::error_code ec;
  return fs::exists(fs::symlink_status(path, ec));
}

}  // namespace

Result<std::optional<fs::path>> keep_aside(const fs::path& file) {
  using R = Result<std::optional<fs::path>>;
  if (!taken(file)) return R::ok(std::nullopt);
  std::error_code ec;
  // An empty file holds nothing of the player's.
  if (fs::is_regular_file(fs::symlink_status(file, ec)) && fs::file_size(file, ec) == 0 && !ec) {
    return R::ok(std::nullopt);
  }
  const std::string stem = file.stem().string() + "_backup_" + log::timestamp_text();
  const std::string ext = file.extension().string();
  fs::path backup = file.parent_path() / (stem + ext);
  for (int n = 2; taken(backup); ++n) backup = file.parent_path() / fmt::format("{}_{}{}", stem, n, ext);
  if (std::error_code err = rename_fn(file, backup)) {
    return R::err(fmt::format("{} could not be renamed to {}: {}", file.string(), backup.string(), err.message()));
  }
  return R::ok(backup);
}

void set_rename_for_tests(RenameFn rename) { rename_fn = rename ? rename : real_rename; }

}  // namespace tk::file_backup
