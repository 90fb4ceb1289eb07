// MyWalkDir: walks a folder tree for the asset loader and the locale overrides,
// opening the zip archives it meets and reporting their entries as if they were
// files. Each folder's own files and archive entries come before any of its
// sub-folders' entries; folders are listed depth-first, the last pushed first.
// An archive tiles.zip that opens hides a folder tiles beside it.
//
// A damaged archive or entry never stops the walk: it comes back as an error
// naming the archive (and the entry), and the walk goes on. Only the entries a
// caller asks for are read, and none past a size cap, so a hostile archive
// cannot make the loader allocate more than a real asset would.
#pragma once

#include <cstdint>
#include <deque>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "util/result.h"

namespace tk {

struct WalkEntry {
  enum class Kind : uint8_t { Disk, Archive };

  Kind kind = Kind::Disk;
  // The file or folder on disk; for an archive entry, the archive's path.
  std::filesystem::path path;
  // An archive entry's path: the archive's path joined with the entry's name.
  std::filesystem::path entry_path;
  // An archive entry's bytes, read when the archive was opened (empty for folders).
  std::vector<uint8_t> contents;
  bool is_folder = false;
  // An archive entry of an extension the walk was not asked to read.
  bool contents_skipped = false;

  // The path that names the entry: the disk path or the archive entry's path.
  const std::filesystem::path& name_path() const { return kind == Kind::Disk ? path : entry_path; }
  // The file's bytes; a folder gives "Cannot read directory as file". An
  // archive entry's bytes move out of the entry (no second copy of an asset).
  // A disk file over the walk's cap, or an entry not read, is an error.
  Result<std::vector<uint8_t>> read_bytes() &&;
  Result<std::vector<uint8_t>> read_bytes() const&;

  // The cap that read_bytes applies to a disk file.
  uint64_t max_bytes = 0;
};

// 16 MiB: the largest shipped image is well under 1 MiB, and a 4096x4096 RGBA
// atlas page (the largest image the renderer takes) compresses far below this.
inline constexpr uint64_t max_asset_bytes = 16u << 20;

struct WalkOptions {
  // Archive entries with one of these extensions (exactly as dir::extension
  // gives them) are read; others are listed without their bytes. Empty reads
  // every entry.
  std::vector<std::string> read_extensions;
  // A file or entry that declares or reaches more bytes than this is skipped
  // with an error; an LZMA or XZ entry whose dictionary is larger is too.
  uint64_t max_entry_bytes = max_asset_bytes;
};

class MyWalkDir {
 public:
  explicit MyWalkDir(std::filesystem::path root, WalkOptions options = {});

  // The next entry, an error (the walk goes on after it), or nothing at the end.
  std::optional<Result<WalkEntry>> next_entry();

 private:
  void list_folder(const std::filesystem::path& folder);
  // Queues every entry of the archive; false when it could not be opened at all.
  bool queue_archive(const std::filesystem::path& archive);
  bool queue_archive_entries(const std::filesystem::path& archive);

  bool wants(const std::filesystem::path& entry_path) const;

  WalkOptions options_;
  std::vector<std::filesystem::path> stack_;
  std::deque<Result<WalkEntry>> queue_;
};

namespace dir {

// The last path component without its last extension; a leading dot does not
// start an extension (".hidden" has no extension, "..png" is "." + png).
// Nothing when the path has no file name.
std::optional<std::string> file_stem_bytes(const std::filesystem::path& p);
// The stem as a sprite name: "unknown" when missing or not valid UTF-8.
std::string sprite_name(const std::filesystem::path& p);
// The text after the last dot of the file name (same rule as the stem), or nothing.
std::optional<std::string> extension(const std::filesystem::path& p);

}  // namespace dir
}  // namespace tk
