// Stands in for the system's URL opener ("xdg-open") while it lives: a script
// first on PATH that records the URL it was given and exits with the chosen
// status, so tests never start a real file manager. FakeOpener::missing()
// leaves PATH with only an empty folder, so no opener can be found;
// FakeOpener::script(text) puts a script of the test's own there (it finds its
// folder, dir(), as "${0%/*}"). FakeOpener::never_returning() records the URL
// and then runs on, as an opener may on a machine without a desktop, until
// release() lets every one of it end.
#pragma once

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <thread>
#include <filesystem>
#include <string>
#include <utility>

#include <unistd.h>

#include "support/temp_dir.h"

namespace tk::test {

class FakeOpener {
 public:
  explicit FakeOpener(int exit_status)
      : FakeOpener(Script{"#!/bin/sh\nprintf '%s\\n' \"$1\" >> \"${0%/*}/opened\"\nexit " +
                          std::to_string(exit_status) + "\n"}) {}
  // No opener anywhere on PATH while it lives.
  static FakeOpener missing() { return FakeOpener(Missing{}); }
  // The opener is this script (its whole text, "#!" line included).
  static FakeOpener script(std::string text) { return FakeOpener(Script{std::move(text)}); }
  static FakeOpener never_returning() {
    return script(
        "#!/bin/sh\n"
        "printf '%s\\n' \"$1\" >> \"${0%/*}/opened\"\n"
        "while [ ! -e \"${0%/*}/release\" ]; do sleep 0.05; done\n");
  }
  // Lets the openers of never_returning() end.
  void release() const { write_file(dir_ / "release", ""); }
  // Waits (up to five seconds) for the openers still running its script, so
  // none is left to find the folder gone, then removes the folder.
  ~FakeOpener() {
    setenv("PATH", old_path_.c_str(), 1);
    release();
    for (int i = 0; i < 500 && script_running(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }
  FakeOpener(const FakeOpener&) = delete;
  FakeOpener& operator=(const FakeOpener&) = delete;

  // Waits (up to five seconds) until `count` URLs were opened; then every URL
  // opened so far, one per line. The opener runs detached from the caller.
  std::string wait_opened(size_t count) const {
    for (int i = 0; i < 500; ++i) {
      std::string text = opened();
      if (size_t(std::count(text.begin(), text.end(), '\n')) >= count) return text;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return opened();
  }
  // The folder of the opener script.
  const std::filesystem::path& dir() const { return dir_; }
  // Every URL opened so far, one per line.
  std::string opened() const {
    std::error_code ec;
    return std::filesystem::exists(dir_ / "opened", ec) ? read_file(dir_ / "opened") : std::string();
  }

 private:
  struct Missing {};
  struct Script {
    std::string text;
  };
  explicit FakeOpener(Script script) : dir_(std::filesystem::temp_directory_path() / make_name()) {
    std::filesystem::create_directories(dir_);
    const std::filesystem::path file = dir_ / "xdg-open";
    write_file(file, script.text);
    std::filesystem::permissions(file, std::filesystem::perms::owner_all);
    const char* path = std::getenv("PATH");
    old_path_ = path ? path : "";
    setenv("PATH", (dir_.string() + ":" + old_path_).c_str(), 1);
  }
  explicit FakeOpener(Missing) : dir_(std::filesystem::temp_directory_path() / make_name()) {
    std::filesystem::create_directories(dir_);
    const char* path = std::getenv("PATH");
    old_path_ = path ? path : "";
    setenv("PATH", dir_.string().c_str(), 1);
  }
  // Whether a process still runs the script: its shell names the script's
  // path on its command line until it ends (or becomes another program, once
  // it has read the script). Its parent, the game's opener list, reaps it.
  bool script_running() const {
    const std::string script = (dir_ / "xdg-open").string();
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator("/proc", ec)) {
      const std::string pid = entry.path().filename().string();
      if (pid.empty() || !std::all_of(pid.begin(), pid.end(), [](char c) { return c >= '0' && c <= '9'; })) continue;
      std::string cmdline = read_file(entry.path() / "cmdline");
      std::replace(cmdline.begin(), cmdline.end(), '\0', ' ');
      if (cmdline.find(script) != std::string::npos) return true;
    }
    return false;
  }
  static std::string make_name() {
    static int n = 0;
    return "tk_fake_opener_" + std::to_string(::getpid()) + "_" + std::to_string(n++);
  }
  std::filesystem::path dir_;
  std::string old_path_;
};

}  // namespace tk::test
