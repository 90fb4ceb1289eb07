// Starts a program as a child process, for tests that need a fresh process
// (the logger and SDL are process-wide) or the real game binary. The child
// starts with every signal at its default and none blocked.
#pragma once

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include <sys/types.h>

namespace tk::test {

struct ChildOptions {
  std::filesystem::path program;
  std::vector<std::string> args;
  std::filesystem::path working_dir;
  // Standard output and error go to these files.
  std::filesystem::path stdout_file;
  std::filesystem::path stderr_file;
  // Variables removed from the child's environment.
  std::vector<std::string> unset_env;
};

// Options that start this test binary again in `working_dir`, running the
// tests its Google Test flags `args` name, its output going to stdout.txt and
// stderr.txt there. The child is a run of its own: the variables that tell
// the parent's run which of its tests to run and where to report (its shard,
// filter, repeat count, report file) are left out of its environment, so a
// parent in any shard, order or repeat starts a child that runs its flags'
// tests once, and its report never overwrites the parent's.
ChildOptions test_binary_rerun(const std::filesystem::path& working_dir, std::vector<std::string> args);

class ChildProcess {
 public:
  explicit ChildProcess(const ChildOptions& options);
  // Kills the child if it still runs.
  ~ChildProcess();
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  pid_t pid() const { return pid_; }
  void signal(int sig);
  // Exit status when it exited, 128 + signal when a signal ended it, -1 when it
  // still ran after the timeout (it is then killed). Wakes when the child
  // ends: the timeout only guards against a child that never does.
  int wait(std::chrono::milliseconds timeout);

  // Waits until `fd` (the read end of a pipe or FIFO the child writes to) has
  // something to read: true; false when the child ends first, or at `guard`,
  // which only bounds a test whose child hangs. The child stays unreaped.
  bool wait_readable(int fd, std::chrono::milliseconds guard);

 private:
  // A descriptor that turns readable when the child ends (a pidfd), or -1.
  int exit_fd() const;

  pid_t pid_ = -1;
};

}  // namespace tk::test
