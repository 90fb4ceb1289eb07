#include "util/atomic_file.h"

#include <atomic>
#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fmt/format.h>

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

}  // namespace

std::optional<std::string> write(const std::filesystem::path& path, std::span<const uint8_t> bytes) {
  // A name of our own in the same folder, so the rename never crosses file
  // systems and two writers in one process never share a temporary file.
  static std::atomic<uint64_t> serial{0};
  std::filesystem::path dir = path.parent_path();
  std::filesystem::path tmp =
      dir / fmt::format(".{}.{}.{}.tmp", path.filename().string(), ::getpid(), serial.fetch_add(1));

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
  if (ok && ::rename(tmp.c_str(), path.c_str()) != 0) {
    err = errno;
    ok = false;
  }
  if (!ok) {
    ::unlink(tmp.c_str());
    return system_text(err);
  }
  // The rename itself reaches the disk with the folder's entry; a folder that
  // cannot be synced (some file systems) does not undo the write.
  Fd folder{::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)};
  if (folder.fd >= 0) ::fsync(folder.fd);
  return std::nullopt;
}

std::optional<std::string> write(const std::filesystem::path& path, std::string_view text) {
  return write(path, std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
}

Result<std::vector<uint8_t>> read(const std::filesystem::path& path) {
  using R = Result<std::vector<uint8_t>>;
  Fd file{::open(path.c_str(), O_RDONLY | O_CLOEXEC)};
  if (file.fd < 0) return R::err(system_text(errno));
  struct stat st {};
  if (::fstat(file.fd, &st) != 0) return R::err(system_text(errno));
  if (S_ISDIR(st.st_mode)) return R::err(system_text(EISDIR));
  std::vector<uint8_t> out;
  if (st.st_size > 0) out.reserve(static_cast<size_t>(st.st_size));
  uint8_t chunk[65536];
  for (;;) {
    ssize_t n = ::read(file.fd, chunk, sizeof chunk);
    if (n < 0) {
      if (errno == EINTR) continue;
      return R::err(system_text(errno));
    }
    if (n == 0) break;
    out.insert(out.end(), chunk, chunk + n);
  }
  return R::ok(std::move(out));
}

}  // namespace tk::atomic_file
