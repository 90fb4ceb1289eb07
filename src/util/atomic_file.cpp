#include "util/atomic_file.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <mutex>
#include <set>
#include <system_error>

#include <fmt/format.h>

#include "util/log.h"
#include "util/stop_check.h"

namespace tk::atomic_file {
namespace {

std::string system_text(int err) { return fmt::format("{} (os error {})", std::strerror(err), err); }

// Closes the descriptor on every path out.
struct Fd {
  int fd = -1;
  ~Fd() {
    if (fd >= 0) ::close(fd);
  }
  int release() {
    int f = fd;
    fd = -1;
    return f;
  }
};

bool write_all(int fd, const uint8_t* data, size_t n, int& err) {
  while (n > 0) {
    ssize_t w = ::write(fd, data, n);
    if (w < 0) {
      if (errno == EINTR) continue;
      err = errno;
      return false;
    }
    data += w;
    n -= static_cast<size_t>(w);
  }
  return true;
}

std::atomic<int (*)(int)> folder_sync{nullptr};
std::atomic<testing::BlockHook> block_hook{nullptr};

// The files (by the path of the file a link points at) whose last save failed.
// Such a failure may have been the folder's sync after the rename: the file
// then holds its new bytes, but a power cut can still take them back. A later
// write of the same bytes finds them on disk and must sync the folder before
// it reports them kept. Process-wide like the disk: every writer of a file,
// the save writer's thread or a plain write, shares what its last save left.
struct OwedSyncs {
  std::mutex lock;
  std::set<std::filesystem::path> paths;
};
OwedSyncs& owed_syncs() {
  static OwedSyncs owed;
  return owed;
}

// The same file under every name a caller gives it, as far as a name can say.
std::filesystem::path owed_sync_key(const std::filesystem::path& target) {
  std::error_code ec;
  std::filesystem::path absolute = std::filesystem::absolute(target, ec);
  return (ec ? target : absolute).lexically_normal();
}

void note_save(const std::filesystem::path& target, bool failed) {
  std::filesystem::path key = owed_sync_key(target);
  OwedSyncs& owed = owed_syncs();
  std::lock_guard guard(owed.lock);
  if (failed) {
    owed.paths.insert(std::move(key));
  } else {
    owed.paths.erase(key);
  }
}

bool sync_owed(const std::filesystem::path& target) {
  std::filesystem::path key = owed_sync_key(target);
  OwedSyncs& owed = owed_syncs();
  std::lock_guard guard(owed.lock);
  return owed.paths.contains(key);
}

// The rename reaches the disk only with the folder's entry: until then a
// power cut can bring back the old file, so a failed sync is a failed save.
// EINVAL is a file system that does not sync folders at all.
std::optional<std::string> sync_folder(const std::filesystem::path& dir) {
  Fd folder{::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)};
  if (folder.fd < 0) return fmt::format("cannot open the folder to sync it: {}", system_text(errno));
  int (*sync)(int) = folder_sync.load();
  if ((sync ? sync(folder.fd) : ::fsync(folder.fd)) != 0 && errno != EINVAL) {
    return fmt::format("cannot sync the folder: {}", system_text(errno));
  }
  return std::nullopt;
}

std::string_view file_type_text(mode_t mode) {
  if (S_ISFIFO(mode)) return "a named pipe";
  if (S_ISSOCK(mode)) return "a socket";
  if (S_ISCHR(mode)) return "a character device";
  if (S_ISBLK(mode)) return "a block device";
  return "an unknown kind of file";
}

// The file a link points at, following a chain of links; the path itself when
// it is no link (or does not exist yet).
std::filesystem::path link_target(const std::filesystem::path& path) {
  std::filesystem::path at = path;
  // As many as the kernel follows before ELOOP; a longer chain is written over.
  for (int hops = 0; hops < 40; ++hops) {
    std::error_code ec;
    if (!std::filesystem::is_symlink(std::filesystem::symlink_status(at, ec))) return at;
    std::filesystem::path next = std::filesystem::read_symlink(at, ec);
    if (ec) return at;
    at = next.is_absolute() ? next : at.parent_path() / next;
  }
  return at;
}

// ".<name>.<pid>.<n>.tmp" as write() names it; the pid when it matches.
std::optional<pid_t> temporary_file_pid(std::string_view name) {
  auto digits = [](std::string_view s) {
    return !s.empty() && s.size() <= 19 && s.find_first_not_of("0123456789") == std::string_view::npos;
  };
  if (!name.starts_with('.') || !name.ends_with(".tmp")) return std::nullopt;
  name = name.substr(1, name.size() - 5);
  size_t serial_dot = name.rfind('.');
  if (serial_dot == std::string_view::npos || !digits(name.substr(serial_dot + 1))) return std::nullopt;
  name = name.substr(0, serial_dot);
  size_t pid_dot = name.rfind('.');
  if (pid_dot == std::string_view::npos || pid_dot == 0 || !digits(name.substr(pid_dot + 1))) return std::nullopt;
  uint64_t pid = 0;
  for (char c : name.substr(pid_dot + 1)) pid = pid * 10 + uint64_t(c - '0');
  if (pid == 0 || pid > uint64_t(INT32_MAX)) return std::nullopt;
  return pid_t(pid);
}

// What one read of a file takes at most: between two, a read may look for a stop.
constexpr size_t block_bytes = 65536;

// How a read of blocks ended: the whole file taken, or a step said enough.
enum class ReadEnd : uint8_t { Whole, Ended };

// The one read of a file that `read` and `holds` share. Opening a named pipe
// for reading waits for a writer, and a device may never answer: the file is
// opened without waiting and must be a regular file before anything could
// block. `sized(size)` is told the size the file has by its entry (only a
// hint: a file may change while read), then `take(block)` each block read;
// either ends the read by answering false. The error is the system's text,
// or one naming the kind of file that is not a regular one.
template <class Sized, class Take>
Result<ReadEnd> read_blocks(const std::filesystem::path& path, Sized&& sized, Take&& take) {
  using R = Result<ReadEnd>;
  Fd file;
  do {
    file.fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  } while (file.fd < 0 && errno == EINTR);
  if (file.fd < 0) return R::err(system_text(errno));
  struct stat st {};
  if (::fstat(file.fd, &st) != 0) return R::err(system_text(errno));
  if (S_ISDIR(st.st_mode)) return R::err(system_text(EISDIR));
  if (!S_ISREG(st.st_mode)) return R::err(fmt::format("not a regular file ({})", file_type_text(st.st_mode)));
  int flags = ::fcntl(file.fd, F_GETFL);
  if (flags < 0 || ::fcntl(file.fd, F_SETFL, flags & ~O_NONBLOCK) != 0) return R::err(system_text(errno));
  if (!sized(static_cast<uint64_t>(std::max<off_t>(st.st_size, 0)))) return R::ok(ReadEnd::Ended);
  uint8_t block[block_bytes];
  for (;;) {
    ssize_t n = ::read(file.fd, block, sizeof block);
    if (n < 0) {
      if (errno == EINTR) continue;
      return R::err(system_text(errno));
    }
    if (n == 0) return R::ok(ReadEnd::Whole);
    if (!take(std::span<const uint8_t>(block, static_cast<size_t>(n)))) return R::ok(ReadEnd::Ended);
  }
}

// `read`, and with `stoppable` also the stop check between blocks: nothing
// when a stop ended the read.
std::optional<Result<std::vector<uint8_t>>> read_file(const std::filesystem::path& path, uint64_t max_bytes,
                                                       bool stoppable) {
  using R = Result<std::vector<uint8_t>>;
  std::vector<uint8_t> out;
  uint64_t size = 0;
  bool too_large = false;
  bool stopped = false;
  Result<ReadEnd> end = read_blocks(
      path,
      [&](uint64_t file_size) {
        size = file_size;
        too_large = size > max_bytes;
        if (too_large) return false;
        // The whole size at once, within the cap just checked: a buffer
        // grown by doubling would copy all it holds at each step, 128 MB in
        // one go for the largest saves, with no stop looked for meanwhile.
        out.reserve(static_cast<size_t>(size));
        return true;
      },
      [&](std::span<const uint8_t> block) {
        // A file that grows while read, or one whose entry shows no size (a
        // /proc file), is stopped at the cap: it never holds more than the
        // cap and one block.
        if (block.size() > out.capacity() - out.size()) {
          const uint64_t most = max_bytes > UINT64_MAX - block_bytes ? UINT64_MAX : max_bytes + block_bytes;
          const uint64_t wanted = std::max<uint64_t>(2 * out.capacity(), out.size() + block.size());
          out.reserve(static_cast<size_t>(std::min(wanted, most)));
        }
        out.insert(out.end(), block.begin(), block.end());
        too_large = out.size() > max_bytes;
        if (too_large) return false;
        if (testing::BlockHook hook = block_hook.load()) hook(path, out.size());
        // Between blocks only: a file of one block, or one whose last block
        // is in, is read whole whatever was asked (the decoder looks again
        // between its records).
        stopped = stoppable && out.size() < size && stop_check::requested();
        return !stopped;
      });
  if (!end) return R::err(end.error());
  if (too_large) return R::err(fmt::format("larger than the {} bytes allowed", max_bytes));
  if (stopped) return std::nullopt;
  return R::ok(std::move(out));
}

}  // namespace

void testing::set_folder_sync(int (*sync)(int fd)) { folder_sync = sync; }
void testing::set_block_hook(BlockHook hook) { block_hook = hook; }

int remove_stale_temporary_files(const std::filesystem::path& folder, std::span<const std::string_view> file_names) {
  int removed = 0;
  for (std::string_view file_name : file_names) {
    // write() puts the temporary file beside the file a link points at, named
    // after that file.
    const std::filesystem::path target = link_target(folder / file_name);
    const std::filesystem::path dir = target.parent_path().empty() ? "." : target.parent_path();
    const std::string prefix = "." + target.filename().string() + ".";
    std::error_code ec;
    for (std::filesystem::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
      const std::string name = it->path().filename().string();
      // Only the name written for this file: ".<name>.<pid>.<n>.tmp", and the
      // part between must be the pid and serial alone.
      if (!name.starts_with(prefix)) continue;
      std::optional<pid_t> pid = temporary_file_pid(name);
      const std::string_view rest = std::string_view(name).substr(prefix.size());
      if (!pid || std::count(rest.begin(), rest.end(), '.') != 2) continue;
      std::error_code type_ec;
      if (!it->is_regular_file(type_ec) || it->is_symlink(type_ec)) continue;
      // Another copy of the game saving in the same folder keeps its file.
      if (*pid != ::getpid() && (::kill(*pid, 0) == 0 || errno == EPERM)) continue;
      if (::unlink(it->path().c_str()) == 0) {
        ++removed;
        TK_LOG("removed a temporary file an interrupted save left: {}", it->path().string());
      }
    }
  }
  return removed;
}

bool holds(const std::filesystem::path& path, std::span<const uint8_t> bytes) {
  size_t at = 0;
  Result<ReadEnd> end = read_blocks(
      path, [&](uint64_t size) { return size == bytes.size(); },
      [&](std::span<const uint8_t> block) {
        // A file that grew since its size was taken holds more than the bytes.
        if (block.size() > bytes.size() - at || std::memcmp(block.data(), bytes.data() + at, block.size()) != 0) {
          return false;
        }
        at += block.size();
        return true;
      });
  return end && end.value() == ReadEnd::Whole && at == bytes.size();
}

std::optional<std::string> write(const std::filesystem::path& path, std::span<const uint8_t> bytes,
                                 Replace replace_with) {
  if (holds(path, bytes)) {
    // Nothing to write; but when this file's last save failed, that may have
    // been the folder's sync after its rename, and the bytes are kept only
    // once the folder is synced.
    const std::filesystem::path target = link_target(path);
    if (!sync_owed(target)) return std::nullopt;
    std::optional<std::string> error = sync_folder(target.parent_path());
    note_save(target, error.has_value());
    return error;
  }
  std::optional<std::string> error = replace_with ? replace_with(path, bytes) : replace(path, bytes);
  note_save(link_target(path), error.has_value());
  return error;
}

std::optional<std::string> replace(const std::filesystem::path& path, std::span<const uint8_t> bytes) {
  // A name of our own in the same folder, so the rename never crosses file
  // systems and two writers in one process never share a temporary file.
  static std::atomic<uint64_t> serial{0};
  // Renaming over a link would replace the link with a plain file; a player
  // who links settings.json elsewhere keeps the link.
  const std::filesystem::path target = link_target(path);
  std::filesystem::path dir = target.parent_path();
  std::filesystem::path tmp =
      dir / fmt::format(".{}.{}.{}.tmp", target.filename().string(), ::getpid(), serial.fetch_add(1));

  Fd file{::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644)};
  if (file.fd < 0) return system_text(errno);

  int err = 0;
  bool ok = write_all(file.fd, bytes.data(), bytes.size(), err);
  if (ok && ::fsync(file.fd) != 0) {
    err = errno;
    ok = false;
  }
  if (ok && ::close(file.release()) != 0) {
    err = errno;
    ok = false;
  }
  if (ok && ::rename(tmp.c_str(), target.c_str()) != 0) {
    err = errno;
    ok = false;
  }
  if (!ok) {
    ::unlink(tmp.c_str());
    return system_text(err);
  }
  return sync_folder(dir);
}

std::optional<std::string> write(const std::filesystem::path& path, std::string_view text) {
  return write(path, std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
}

int os_error_of(std::string_view error_text) {
  constexpr std::string_view os_error_mark = "(os error ";
  const size_t at = error_text.rfind(os_error_mark);
  if (at == std::string_view::npos) return 0;
  int err = 0;
  for (size_t i = at + os_error_mark.size(); i < error_text.size() && error_text[i] != ')'; ++i) {
    const char c = error_text[i];
    if (c < '0' || c > '9' || err > 99'999) return 0;
    err = err * 10 + (c - '0');
  }
  return err;
}

Result<std::vector<uint8_t>> read(const std::filesystem::path& path) { return read(path, UINT64_MAX); }

Result<std::vector<uint8_t>> read(const std::filesystem::path& path, uint64_t max_bytes) {
  return *read_file(path, max_bytes, false);
}

std::optional<Result<std::vector<uint8_t>>> read_unless_stopped(const std::filesystem::path& path,
                                                                 uint64_t max_bytes) {
  return read_file(path, max_bytes, true);
}

}  // namespace tk::atomic_file
