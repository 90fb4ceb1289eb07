// A small file system of its own (a tmpfs of `bytes`) mounted on a folder
// while it lives, for tests of what the game does when the disk is full: the
// player's folder on a disk that a filler file takes to the brim. Mounting
// needs root; `refused()` says why it could not be mounted, and the test
// skips naming it.
//
//   test::FullDisk disk(cwd.path() / "disk");
//   if (disk.refused()) GTEST_SKIP() << *disk.refused();
//   test::FullDisk::fill(disk.path());      // not a byte left
//   test::FullDisk::make_room(disk.path());  // the filler is gone
#pragma once

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/mount.h>
#include <unistd.h>

namespace tk::test {

class FullDisk {
 public:
  explicit FullDisk(std::filesystem::path dir, size_t bytes = 1 << 20) : dir_(std::move(dir)) {
    std::filesystem::create_directories(dir_);
    const std::string options = "size=" + std::to_string(bytes);
    if (::mount("tmpfs", dir_.c_str(), "tmpfs", 0, options.c_str()) != 0) {
      refused_ = "mounting a tmpfs on " + dir_.string() + " was refused (" + std::strerror(errno) +
                 "): the test needs a small disk of its own to fill, so it runs as root";
    }
  }
  ~FullDisk() {
    if (!refused_) ::umount2(dir_.c_str(), MNT_DETACH);
  }
  FullDisk(const FullDisk&) = delete;
  FullDisk& operator=(const FullDisk&) = delete;

  const std::filesystem::path& path() const { return dir_; }
  const std::optional<std::string>& refused() const { return refused_; }

  // Writes the file "filler" in `dir` until the disk takes no byte more: big
  // pieces first, down to one byte, so every block is used.
  static void fill(const std::filesystem::path& dir) {
    const int fd = ::open((dir / filler_name).c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (fd < 0) return;
    const std::vector<char> piece(64 * 1024, 'f');
    for (size_t size = piece.size(); size > 0; size /= 2) {
      while (::write(fd, piece.data(), size) > 0) {
      }
    }
    ::close(fd);
  }
  static void make_room(const std::filesystem::path& dir) {
    std::error_code ec;
    std::filesystem::remove(dir / filler_name, ec);
  }

 private:
  static constexpr const char* filler_name = "filler";
  std::filesystem::path dir_;
  std::optional<std::string> refused_;
};

}  // namespace tk::test
