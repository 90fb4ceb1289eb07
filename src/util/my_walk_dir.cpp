#include "util/my_walk_dir.h"

#include <algorithm>
#include <cstdio>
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

Result<std::vector<uint8_t>> WalkEntry::read_bytes() && {
  if (kind == Kind::Archive && !is_folder && !contents_skipped) {
    return Result<std::vector<uint8_t>>::ok(std::move(contents));
  }
  return static_cast<const WalkEntry&>(*this).read_bytes();
}

Result<std::vector<uint8_t>> WalkEntry::read_bytes() const& {
  if (is_folder) return Result<std::vector<uint8_t>>::err("Cannot read directory as file");
  if (kind == Kind::Archive) {
    if (contents_skipped) return Result<std::vector<uint8_t>>::err("not read: the walk did not ask for this extension");
    return Result<std::vector<uint8_t>>::ok(contents);
  }
  return atomic_file::read(path, max_bytes == 0 ? max_asset_bytes : max_bytes);
}

// ---------------------------------------------------------------------------
// [SECTION] The walk

MyWalkDir::MyWalkDir(fs::path root, WalkOptions options) : options_(std::move(options)) {
  stack_.push_back(std::move(root));
}

bool MyWalkDir::wants(const fs::path& entry_path) const {
  if (options_.read_extensions.empty()) return true;
  std::optional<std::string> ext = dir::extension(entry_path);
  return ext && std::find(options_.read_extensions.begin(), options_.read_extensions.end(), *ext) !=
                    options_.read_extensions.end();
}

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
            WalkEntry file{WalkEntry::Kind::Disk, e.path(), {}, {}, false};
            file.max_bytes = options_.max_entry_bytes;
            queue_.push_back(Result<WalkEntry>::ok(std::move(file)));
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

// libarchive may fail without an error text (an entry flagged as encrypted
// does); formatting its null pointer would throw out of the walk.
std::string error_text(archive* a) {
  const char* text = archive_error_string(a);
  if (text != nullptr && *text != '\0') return text;
  int err = archive_errno(a);
  return err != 0 ? fmt::format("error {} without a description", err) : "no reason given";
}

uint32_t le16(const uint8_t* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8; }
uint32_t le32(const uint8_t* p) { return le16(p) | le16(p + 2) << 16; }

bool read_at(std::FILE* f, uint64_t offset, uint8_t* out, size_t n) {
  return ::fseeko(f, off_t(offset), SEEK_SET) == 0 && std::fread(out, 1, n, f) == n;
}

// An XZ stream's LZMA2 dictionary size, from the first block header after the
// 12-byte stream header; nothing when the header does not parse.
std::optional<uint64_t> xz_dictionary(const uint8_t* p, size_t n) {
  if (n < 14) return std::nullopt;
  size_t header_end = 12 + (size_t(p[12]) + 1) * 4;
  size_t at = 14;
  auto vli = [&](uint64_t& v) {
    v = 0;
    for (int shift = 0; shift < 63 && at < std::min(n, header_end); shift += 7) {
      uint8_t b = p[at++];
      v |= uint64_t(b & 0x7F) << shift;
      if ((b & 0x80) == 0) return true;
    }
    return false;
  };
  uint8_t flags = p[13];
  uint64_t ignored = 0;
  if ((flags & 0x40) && !vli(ignored)) return std::nullopt;
  if ((flags & 0x80) && !vli(ignored)) return std::nullopt;
  for (int filter = 0; filter <= (flags & 3); ++filter) {
    uint64_t id = 0, size = 0;
    if (!vli(id) || !vli(size) || at + size > std::min(n, header_end)) return std::nullopt;
    if (id == 0x21 && size == 1) {
      uint8_t bits = p[at] & 0x3F;
      if (bits > 40) return std::nullopt;
      if (bits == 40) return uint64_t(0xFFFFFFFF);
      return uint64_t(2 | (bits & 1)) << (bits / 2 + 11);
    }
    at += size;
  }
  return std::nullopt;
}

struct CentralEntry {
  std::string name;
  // LZMA (method 14) and XZ (method 95) only; nothing when it cannot be read.
  std::optional<uint64_t> dictionary;
  bool lzma = false;
};

// The central directory's entries in order, with the dictionary size of each
// LZMA or XZ entry read from its first bytes. liblzma allocates the whole
// dictionary up front and libarchive gives no way to set its memory limit, so
// the size is checked before libarchive decodes. The names also name an entry
// that libarchive fails on before giving its header.
std::vector<CentralEntry> central_directory(const fs::path& path) {
  std::vector<CentralEntry> found;
  // Close-on-exec ("e"): the walk may run on a worker while the main thread
  // starts a program, which must not inherit the archive.
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> f(std::fopen(path.c_str(), "rbe"), &std::fclose);
  if (!f || ::fseeko(f.get(), 0, SEEK_END) != 0) return found;
  uint64_t size = uint64_t(::ftello(f.get()));
  // The end record sits in the last 22 bytes plus a comment of up to 64 KiB.
  uint64_t tail_start = size > 22 + 0xFFFF ? size - 22 - 0xFFFF : 0;
  std::vector<uint8_t> tail(size - tail_start);
  if (tail.size() < 22 || !read_at(f.get(), tail_start, tail.data(), tail.size())) return found;
  size_t end = tail.size() - 22;
  while (end > 0 && le32(&tail[end]) != 0x06054b50) --end;
  if (le32(&tail[end]) != 0x06054b50) return found;
  uint64_t directory_size = le32(&tail[end + 12]);
  uint64_t directory_offset = le32(&tail[end + 16]);
  if (directory_offset + directory_size > size) return found;
  std::vector<uint8_t> directory(directory_size);
  if (!read_at(f.get(), directory_offset, directory.data(), directory.size())) return found;
  for (size_t at = 0; at + 46 <= directory.size() && le32(&directory[at]) == 0x02014b50;) {
    const uint8_t* r = &directory[at];
    uint32_t method = le16(r + 10);
    size_t name_length = le16(r + 28);
    size_t record_length = 46 + name_length + le16(r + 30) + le16(r + 32);
    if (at + record_length > directory.size()) break;
    found.push_back({std::string(reinterpret_cast<const char*>(r + 46), name_length), std::nullopt, false});
    at += record_length;
    if (method != 14 && method != 95) continue;
    found.back().lzma = true;
    // Unknown until read: a zip64 offset or a short file leaves it unknown.
    std::optional<uint64_t>& dictionary = found.back().dictionary;
    uint8_t local[30];
    uint64_t local_offset = le32(r + 42);
    if (!read_at(f.get(), local_offset, local, sizeof local) || le32(local) != 0x04034b50) continue;
    uint8_t head[64] = {};
    uint64_t data_offset = local_offset + 30 + le16(local + 26) + le16(local + 28);
    size_t got = ::fseeko(f.get(), off_t(data_offset), SEEK_SET) == 0 ? std::fread(head, 1, sizeof head, f.get()) : 0;
    std::optional<uint64_t> d;
    if (method == 14 && got >= 9) d = le32(head + 5);
    if (method == 95) d = xz_dictionary(head, got);
    dictionary = d;
  }
  return found;
}

std::string size_text(uint64_t bytes) {
  if (bytes % (1u << 20) == 0) return fmt::format("{} MiB", bytes >> 20);
  return fmt::format("{} bytes", bytes);
}

}  // namespace

bool MyWalkDir::queue_archive(const fs::path& path) {
  // Nothing may escape the walk: a throw here would end the game at start for
  // one bad file. Whatever goes wrong skips the archive with one error.
  try {
    return queue_archive_entries(path);
  } catch (const std::exception& e) {
    queue_.push_back(Result<WalkEntry>::err(fmt::format("cannot read archive {}: {}", path.string(), e.what())));
    return false;
  }
}

bool MyWalkDir::queue_archive_entries(const fs::path& path) {
  const uint64_t cap = options_.max_entry_bytes;
  std::optional<std::vector<CentralEntry>> directory;
  auto central = [&]() -> const std::vector<CentralEntry>& {
    if (!directory) directory = central_directory(path);
    return *directory;
  };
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
      queue_.push_back(
          Result<WalkEntry>::err(fmt::format("cannot open archive {}: {}", path.string(), error_text(a.get()))));
      return resume_at > 0;
    }
    for (size_t index = 0;; ++index) {
      archive_entry* entry = nullptr;
      int r = archive_read_next_header(a.get(), &entry);
      if (r == ARCHIVE_EOF) break;
      if (r == ARCHIVE_FATAL || entry == nullptr) {
        // libarchive cannot read past this entry: the rest of the archive is lost.
        const char* at = entry ? archive_entry_pathname(entry) : nullptr;
        std::string failed = at ? at : index < central().size() ? central()[index].name : "";
        queue_.push_back(Result<WalkEntry>::err(
            !failed.empty() ? fmt::format("cannot read {} in archive {} (nor the entries after it): {}", failed,
                                          path.string(), error_text(a.get()))
                            : fmt::format("cannot read archive {}: {}", path.string(), error_text(a.get()))));
        // Not a zip at all counts as an archive that did not open.
        return index > 0 || resume_at > 0;
      }
      if (index < resume_at) continue;
      const char* raw_name = archive_entry_pathname(entry);
      std::string name = raw_name ? raw_name : "";
      WalkEntry item{WalkEntry::Kind::Archive, path, path / name, {}, false};
      item.is_folder = (!name.empty() && name.back() == '/') || archive_entry_filetype(entry) == AE_IFDIR;
      auto skip = [&](std::string_view why) {
        queue_.push_back(
            Result<WalkEntry>::err(fmt::format("cannot read {} in archive {}: {}", name, path.string(), why)));
      };
      if (r != ARCHIVE_OK && r != ARCHIVE_WARN) {
        skip(error_text(a.get()));
        continue;
      }
      if (!item.is_folder && !wants(item.entry_path)) {
        item.contents_skipped = true;
      } else if (!item.is_folder) {
        if (archive_entry_is_encrypted(entry)) {
          skip("encrypted entries are not supported");
          continue;
        }
        if (archive_entry_size_is_set(entry) && archive_entry_size(entry) > 0 &&
            uint64_t(archive_entry_size(entry)) > cap) {
          skip(fmt::format("declares {} bytes, more than the {} an asset may have", archive_entry_size(entry),
                           size_text(cap)));
          continue;
        }
        // libarchive names the entry's method in the format name, as "ZIP 6.3 (lzma)".
        const char* format = archive_format_name(a.get());
        std::string_view method = format ? format : "";
        if (method.ends_with("(lzma)") || method.ends_with("(xz)")) {
          // The entry at the same place in the central directory, when the names agree.
          std::optional<uint64_t> dictionary;
          if (index < central().size() && central()[index].name == name && central()[index].lzma) {
            dictionary = central()[index].dictionary;
          }
          if (!dictionary) {
            skip("the size of its LZMA dictionary cannot be read");
            continue;
          }
          if (*dictionary > cap) {
            skip(fmt::format("its LZMA dictionary of {} bytes is more than the {} an asset may have", *dictionary,
                             size_text(cap)));
            continue;
          }
        }
        std::vector<uint8_t>& out = item.contents;
        if (archive_entry_size_is_set(entry) && archive_entry_size(entry) > 0) {
          out.reserve(size_t(archive_entry_size(entry)));
        }
        la_ssize_t failure = 0;
        bool too_large = false;
        for (;;) {
          // Read straight into the entry's own bytes, a block at a time.
          size_t before = out.size();
          size_t block = size_t(std::min<uint64_t>(64 * 1024, cap + 1 - before));
          out.resize(before + block);
          la_ssize_t n = archive_read_data(a.get(), out.data() + before, block);
          out.resize(before + size_t(std::max<la_ssize_t>(n, 0)));
          if (n == 0) break;
          if (n < 0) {
            failure = n;
            break;
          }
          if (out.size() > cap) {
            too_large = true;
            break;
          }
        }
        if (too_large) {
          skip(fmt::format("holds more than the {} an asset may have", size_text(cap)));
          continue;
        }
        if (failure != 0) {
          skip(fmt::format("cannot decompress: {}", error_text(a.get())));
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
