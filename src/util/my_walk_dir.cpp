#include "util/my_walk_dir.h"

#include <algorithm>
#include <map>
#include <memory>

#include <archive.h>
#include <archive_entry.h>
#include <fmt/format.h>

#include "util/atomic_file.h"
#include "util/utf8.h"

namespace tk {
namespace fs = std::filesystem;

// ---------------------------------------------------------------------------
// [SECTION] Names

namespace {

struct SplitName {
  std::string stem;
  std::optional<std::string> extension;
};

std::optional<SplitName> split_file_name(const fs::path& p) {
  std::string name = p.filename().string();
  if (name.empty() || name == "." ) return std::nullopt;
  if (name == "..") return SplitName{name, std::nullopt};
  size_t dot = name.rfind('.');
  if (dot == std::string::npos || dot == 0) return SplitName{name, std::nullopt};
  return SplitName{name.substr(0, dot), name.substr(dot + 1)};
}

}  // namespace

std::optional<std::string> dir::file_stem_bytes(const fs::path& p) {
  std::optional<SplitName> s = split_file_name(p);
  if (!s) return std::nullopt;
  return s->stem;
}

std::string dir::sprite_name(const fs::path& p) {
  std::optional<std::string> stem = file_stem_bytes(p);
  if (!stem || !utf8::is_valid(*stem)) return "unknown";
  return *stem;
}

std::optional<std::string> dir::extension(const fs::path& p) {
  std::optional<SplitName> s = split_file_name(p);
  if (!s) return std::nullopt;
  return s->extension;
}

// ---------------------------------------------------------------------------
// [SECTION] Entries

Result<std::vector<uint8_t>> WalkEntry::read_bytes() const {
  if (is_folder) return Result<std::vector<uint8_t>>::err("Cannot read directory as file");
  if (kind == Kind::Archive) return Result<std::vector<uint8_t>>::ok(contents);
  return atomic_file::read(path);
}

// ---------------------------------------------------------------------------
// [SECTION] The walk

MyWalkDir::MyWalkDir(fs::path root) { stack_.push_back(std::move(root)); }

std::optional<Result<WalkEntry>> MyWalkDir::next_entry() {
  while (queue_.empty()) {
    if (stack_.empty()) return std::nullopt;
    fs::path folder = std::move(stack_.back());
    stack_.pop_back();
    std::error_code ec;
    std::vector<fs::directory_entry> listing;
    fs::directory_iterator it(folder, ec);
    for (; !ec && it != fs::directory_iterator(); it.increment(ec)) listing.push_back(*it);
    if (ec) return Result<WalkEntry>::err(fmt::format("cannot list {}: {}", folder.string(), ec.message()));
    // Sorting by name bytes and grouping by stem gives the same walk on every run.
    std::sort(listing.begin(), listing.end(), [](const fs::directory_entry& a, const fs::directory_entry& b) {
      return a.path().filename().native() < b.path().filename().native();
    });
    std::map<std::string, std::vector<fs::directory_entry>> groups;
    std::vector<fs::directory_entry> without_stem;
    for (fs::directory_entry& e : listing) {
      std::optional<std::string> stem = dir::file_stem_bytes(e.path());
      if (stem && utf8::is_valid(*stem)) {
        groups[*stem].push_back(std::move(e));
      } else {
        without_stem.push_back(std::move(e));
      }
    }
    auto visit = [this](std::vector<fs::directory_entry>& entries, bool archive_hides_folder) {
      std::stable_sort(entries.begin(), entries.end(), [](const fs::directory_entry& a, const fs::directory_entry& b) {
        return dir::extension(a.path()) == "zip" && dir::extension(b.path()) != "zip";
      });
      bool archive_opened = false;
      for (const fs::directory_entry& e : entries) {
        std::error_code type_ec;
        // A symbolic link to a folder counts as a file.
        bool is_folder = e.symlink_status(type_ec).type() == fs::file_type::directory;
        if (!is_folder) {
          if (dir::extension(e.path()) == "zip") {
            // A zip that does not open is reported and skipped; the rest of the
            // folder (a folder of the same name included) is still walked.
            if (queue_archive(e.path())) archive_opened = true;
          } else {
            queue_.push_back(Result<WalkEntry>::ok(WalkEntry{WalkEntry::Kind::Disk, e.path(), {}, {}, false}));
          }
        } else if (archive_hides_folder && archive_opened) {
          continue;
        } else {
          stack_.push_back(e.path());
          queue_.push_back(Result<WalkEntry>::ok(WalkEntry{WalkEntry::Kind::Disk, e.path(), {}, {}, true}));
          archive_opened = false;
        }
      }
    };
    for (auto& [stem, entries] : groups) visit(entries, true);
    visit(without_stem, false);
  }
  Result<WalkEntry> front = std::move(queue_.front());
  queue_.pop_front();
  return front;
}

namespace {

struct ArchiveDeleter {
  void operator()(archive* a) const { archive_read_free(a); }
};

}  // namespace

bool MyWalkDir::queue_archive(const fs::path& path) {
  // A damaged entry can leave the reader unusable (a fatal decompression error);
  // the archive is then opened again and read on from the entry after it, so the
  // other entries still load. Every restart moves past at least one entry.
  size_t resume_at = 0;
  for (bool restart = true; restart;) {
    restart = false;
    std::unique_ptr<archive, ArchiveDeleter> a(archive_read_new());
    // The seekable reader follows the central directory.
    archive_read_support_format_zip_seekable(a.get());
    if (archive_read_open_filename(a.get(), path.c_str(), 64 * 1024) != ARCHIVE_OK) {
      queue_.push_back(Result<WalkEntry>::err(
          fmt::format("cannot open archive {}: {}", path.string(), archive_error_string(a.get()))));
      return resume_at > 0;
    }
    for (size_t index = 0;; ++index) {
      archive_entry* entry = nullptr;
      int r = archive_read_next_header(a.get(), &entry);
      if (r == ARCHIVE_EOF) break;
      if (r == ARCHIVE_FATAL || entry == nullptr) {
        queue_.push_back(Result<WalkEntry>::err(
            fmt::format("cannot read archive {}: {}", path.string(), archive_error_string(a.get()))));
        // Not a zip at all counts as an archive that did not open.
        return index > 0 || resume_at > 0;
      }
      if (index < resume_at) continue;
      const char* raw_name = archive_entry_pathname(entry);
      std::string name = raw_name ? raw_name : "";
      WalkEntry item{WalkEntry::Kind::Archive, path, path / name, {}, false};
      item.is_folder = (!name.empty() && name.back() == '/') || archive_entry_filetype(entry) == AE_IFDIR;
      if (r != ARCHIVE_OK && r != ARCHIVE_WARN) {
        queue_.push_back(Result<WalkEntry>::err(fmt::format("cannot read {} in archive {}: {}", name, path.string(),
                                                            archive_error_string(a.get()))));
        continue;
      }
      if (!item.is_folder) {
        std::vector<uint8_t>& out = item.contents;
        uint8_t buf[64 * 1024];
        la_ssize_t failure = 0;
        for (;;) {
          la_ssize_t n = archive_read_data(a.get(), buf, sizeof(buf));
          if (n == 0) break;
          if (n < 0) {
            failure = n;
            break;
          }
          out.insert(out.end(), buf, buf + n);
        }
        if (failure != 0) {
          queue_.push_back(Result<WalkEntry>::err(fmt::format("cannot decompress {} in archive {}: {}", name,
                                                              path.string(), archive_error_string(a.get()))));
          if (failure == ARCHIVE_FATAL) {
            resume_at = index + 1;
            restart = true;
            break;
          }
          continue;
        }
      }
      queue_.push_back(Result<WalkEntry>::ok(std::move(item)));
    }
  }
  return true;
}

}  // namespace tk
