#include "platform/open_url.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

#include <fmt/format.h>

extern char** environ;

namespace tk::open_url {
namespace {

// The error text of an ended opener, none for a clean exit.
std::optional<std::string> exit_error(int status) {
  if (WIFEXITED(status)) {
    if (WEXITSTATUS(status) == 0) return std::nullopt;
    return fmt::format("{} exited with status {}", Openers::program, WEXITSTATUS(status));
  }
  if (WIFSIGNALED(status)) return fmt::format("{} was ended by signal {}", Openers::program, WTERMSIG(status));
  return fmt::format("{} ended with status {:#x}", Openers::program, status);
}

// What the child gets of the game: nothing but its standard streams. An
// ignored SIGPIPE (the logger's) would make the opener's pipelines print
// "Broken pipe" instead of ending quietly, and an ignored or blocked signal
// outlives exec; a descriptor left open (by us or by a library) would stay
// open in the browser after the game exits (without glibc 2.34's closefrom
// action only close-on-exec keeps them out); in the game's process group,
// Ctrl+C on the game would close the browser too; and on the game's own
// streams its output would land in the player's terminal.
class Spawn {
 public:
  Spawn() {
    posix_spawnattr_init(&attr_);
    posix_spawn_file_actions_init(&actions_);
  }
  ~Spawn() {
    posix_spawn_file_actions_destroy(&actions_);
    posix_spawnattr_destroy(&attr_);
  }
  Spawn(const Spawn&) = delete;
  Spawn& operator=(const Spawn&) = delete;

  // The error number of the first setting refused, 0 when all were taken.
  int set_up() {
    sigset_t all;
    sigset_t none;
    sigfillset(&all);
    sigemptyset(&none);
    int err = posix_spawnattr_setsigdefault(&attr_, &all);
    if (err == 0) err = posix_spawnattr_setsigmask(&attr_, &none);
    if (err == 0) err = posix_spawnattr_setpgroup(&attr_, 0);
    if (err == 0) {
      err = posix_spawnattr_setflags(
          &attr_, static_cast<short>(POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETPGROUP));
    }
#ifdef TK_HAVE_SPAWN_CLOSEFROM
    if (err == 0) err = posix_spawn_file_actions_addclosefrom_np(&actions_, STDERR_FILENO + 1);
#endif
    // What the opener prints (xdg-open without a desktop tries a dozen
    // browsers, each "not found") is not the player's: the game reports the
    // opener's end in its own one line.
    for (const int fd : {STDOUT_FILENO, STDERR_FILENO}) {
      if (err == 0) err = posix_spawn_file_actions_addopen(&actions_, fd, "/dev/null", O_WRONLY, 0);
    }
    return err;
  }
  const posix_spawnattr_t* attr() const { return &attr_; }
  const posix_spawn_file_actions_t* actions() const { return &actions_; }

 private:
  posix_spawnattr_t attr_;
  posix_spawn_file_actions_t actions_;
};

}  // namespace

bool closes_stray_descriptors() {
#ifdef TK_HAVE_SPAWN_CLOSEFROM
  return true;
#else
  return false;
#endif
}

std::optional<std::string> Openers::open(const std::string& url, Done done) {
  // One that has ended since the last frame is reaped first, so it does not
  // count as running.
  poll();
  for (const Child& child : children_) {
    if (child.url != url) continue;
    const auto seconds =
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - child.started).count();
    return fmt::format("{} started {} s ago for the same address is still running; not started again", program,
                       seconds);
  }
  // The URL goes to the opener as one argument, never through a shell.
  std::string name = program;
  std::string arg = url;
  char* argv[] = {name.data(), arg.data(), nullptr};
  Spawn spawn;
  pid_t pid = -1;
  // glibc reports a program that cannot be executed (missing on every PATH
  // entry, not executable) as the result of the spawn itself.
  int err = spawn.set_up();
  if (err == 0) err = posix_spawnp(&pid, program, spawn.actions(), spawn.attr(), argv, environ);
  if (err != 0) return fmt::format("{}: {}", program, std::strerror(err));
  children_.push_back(Child{pid, url, std::chrono::steady_clock::now(), std::move(done)});
  return std::nullopt;
}

void Openers::poll() {
  for (size_t i = 0; i < children_.size();) {
    int status = 0;
    const pid_t r = ::waitpid(children_[i].pid, &status, WNOHANG);
    const int wait_errno = errno;
    if (r == 0 || (r < 0 && wait_errno == EINTR)) {
      ++i;
      continue;
    }
    Child child = std::move(children_[i]);
    children_.erase(children_.begin() + static_cast<std::ptrdiff_t>(i));
    if (r < 0) {
      child.done(fmt::format("{} could not be waited for: {}", program, std::strerror(wait_errno)));
    } else {
      child.done(exit_error(status));
    }
  }
}

std::string file_url(const std::filesystem::path& absolute_path) {
  std::string out = "file://";
  for (unsigned char c : absolute_path.generic_u8string()) {
    bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
                 c == '_' || c == '.' || c == '~' || c == '/';
    if (plain) {
      out.push_back(static_cast<char>(c));
    } else {
      out += fmt::format("%{:02X}", c);
    }
  }
  return out;
}

}  // namespace tk::open_url
