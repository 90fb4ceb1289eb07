// Opening a URL with the system's default handler (for a "file://" URL of a
// folder: the file manager). The game starts the desktop's opener itself,
// without a shell, and watches it: a launcher that reports success whatever
// happens would hide a missing opener or one that fails. The opener starts
// clean of the game: every signal at its default and none blocked, no
// descriptor but the standard three (closes_stray_descriptors tells where
// that is so), its output and errors going nowhere (the game logs how it
// ended), and a process group of its own, so
// Ctrl+C on the game leaves it and the browser it starts alone.
#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <sys/types.h>

namespace tk::open_url {

// What an opener's end is told: the error text, or none when it exited with 0.
using Done = std::function<void(const std::optional<std::string>& error)>;

// The openers started and not yet reaped. Starting one never waits for it;
// `poll` (once a frame) reaps those that have ended and hands each its result.
// One owner: the game object. Children still running when it is destroyed
// are left to finish on their own.
//
// At most one opener runs for a URL at a time: on a machine without a desktop
// an opener may never return (or return only when the browser it started
// closes), and a key pressed again and again must not pile them up under the
// game. The game opens five URLs (the screenshots folder and four pages), so
// no more than five run at once.
class Openers {
 public:
  // The program started for each URL, found on PATH.
  static constexpr const char* program = "xdg-open";

  // Starts the opener with the URL as its one argument. Returns the error
  // text when it cannot be started (not found, not executable) or when the
  // opener started for the same URL is still running (it is not waited for
  // and no second one starts); then `done` is never called. Otherwise a later
  // `poll` calls `done` once.
  std::optional<std::string> open(const std::string& url, Done done);

  // Reaps every opener that has ended, without waiting: an exit status other
  // than 0 or an ending signal is an error.
  void poll();

  // Openers started and not yet reaped.
  size_t running() const { return children_.size(); }

 private:
  struct Child {
    pid_t pid;
    std::string url;
    std::chrono::steady_clock::time_point started;
    Done done;
  };
  std::vector<Child> children_;
};

// Whether the opener starts with every descriptor past the standard three
// closed, those opened without close-on-exec included. False where the C
// library has no closefrom action for posix_spawn (glibc before 2.34): then
// close-on-exec alone keeps the game's own descriptors out.
bool closes_stray_descriptors();

// "file://" + the absolute path, each byte outside the unreserved set and "/"
// percent-encoded, so blanks and non-ASCII folder names survive the opener.
std::string file_url(const std::filesystem::path& absolute_path);

}  // namespace tk::open_url
