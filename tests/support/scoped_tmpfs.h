// A small tmpfs mounted on a folder for one test: a disk that fills up or a
// folder that cannot be written, which hold even for root (tests run as root
// in CI, and chmod does not stop root). The folder is made when missing and
// unmounted when the object goes. Mounting needs privileges: where the system
// refuses it, error() names why and the test skips with it:
//
//   test::ScopedTmpfs disk("screenshots", 64 * 1024);
//   if (!disk.error().empty()) GTEST_SKIP() << disk.error();
//   ASSERT_EQ(disk.fill(), "");
#pragma once

#include <fcntl.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace tk::test {

class ScopedTmpfs {
 public:
  ScopedTmpfs(std::filesystem::path dir, size_t bytes) : dir_(std::move(dir)) {
    std::error_code ec;
    std::filesystem::create_directories(dir_, ec);
    const std::string options = "size=" + std::to_string(bytes);
    if (::mount("tmpfs", dir_.c_str(), "tmpfs", 0, options.c_str()) != 0) {
      error_ = "mounting a tmpfs on " + dir_.string() + " was refused (" + std::strerror(errno) +
               "): the test needs a small disk of its own, so it runs as root";
    } else {
      mounted_ = true;
    }
  }
  ~ScopedTmpfs() {
    if (mounted_) ::umount2(dir_.c_str(), MNT_DETACH);
  }
  ScopedTmpfs(const ScopedTmpfs&) = delete;
  ScopedTmpfs& operator=(const ScopedTmpfs&) = delete;

  // Empty when mounted, else why not (and then why remounting or filling failed).
  const std::string& error() const { return error_; }

  // Makes the mount read-only; its files stay readable.
  const std::string& make_read_only() {
    if (mounted_ && ::mount(nullptr, dir_.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) != 0) {
      error_ = "cannot remount " + dir_.string() + " read-only: " + std::strerror(errno);
    }
    return error_;
  }

  const std::filesystem::path& path() const { return dir_; }

  // Writes the file "filler" until the disk is full, so the next write of
  // anything fails with "No space left on device".
  const std::string& fill() {
    if (error_.empty()) error_ = fill_folder(dir_);
    return error_;
  }

  // The same for a folder on such a disk (a child process working in it):
  // empty when the disk is full, else why it is not.
  static std::string fill_folder(const std::filesystem::path& dir) {
    const std::filesystem::path filler = dir / filler_name;
    const int fd = ::open(filler.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return "cannot open " + filler.string() + ": " + std::strerror(errno);
    const std::vector<char> block(4096, 'x');
    while (::write(fd, block.data(), block.size()) > 0) {
    }
    // A last partial block may still fit.
    while (::write(fd, block.data(), 1) > 0) {
    }
    std::string error;
    if (errno != ENOSPC) error = "filling " + filler.string() + " stopped with " + std::strerror(errno);
    ::close(fd);
    return error;
  }
  // Removes the filler: the disk has room again.
  static void make_room(const std::filesystem::path& dir) {
    std::error_code ec;
    std::filesystem::remove(dir / filler_name, ec);
  }

 private:
  static constexpr const char* filler_name = "filler";
  std::filesystem::path dir_;
  bool mounted_ = false;
  std::string error_;
};

}  // namespace tk::test
