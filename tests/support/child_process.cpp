#include "support/child_process.h"

#include <csignal>
#include <cstring>
#include <stdexcept>
#include <string_view>
#include <thread>

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <utility>

#include <fcntl.h>
#include <poll.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace tk::test {

namespace {

// Google Test reads its flags from GTEST_* variables, and a few more it
// shares with Bazel: the report's file, the premature-exit marker it removes
// at a normal end, and a default filter.
bool directs_a_test_run(std::string_view name) {
  constexpr std::string_view others[] = {"XML_OUTPUT_FILE", "TEST_PREMATURE_EXIT_FILE", "TESTBRIDGE_TEST_ONLY",
                                         "TESTBRIDGE_TEST_RUNNER_FAIL_FAST"};
  return name.starts_with("GTEST_") || std::find(std::begin(others), std::end(others), name) != std::end(others);
}

}  // namespace

ChildOptions test_binary_rerun(const std::filesystem::path& working_dir, std::vector<std::string> args) {
  ChildOptions options;
  options.program = std::filesystem::read_symlink("/proc/self/exe");
  options.args = std::move(args);
  options.working_dir = working_dir;
  options.stdout_file = working_dir / "stdout.txt";
  options.stderr_file = working_dir / "stderr.txt";
  for (char** e = environ; *e; ++e) {
    const std::string_view entry = *e;
    const std::string_view name = entry.substr(0, entry.find('='));
    if (directs_a_test_run(name)) options.unset_env.emplace_back(name);
  }
  return options;
}

ChildProcess::ChildProcess(const ChildOptions& options) {
  // Everything the child needs is prepared before fork: after it, only
  // async-signal-safe calls.
  std::string program = options.program.string();
  std::vector<std::string> args = {program};
  args.insert(args.end(), options.args.begin(), options.args.end());
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);

  std::vector<std::string> env;
  for (char** e = environ; *e; ++e) {
    std::string entry = *e;
    bool removed = false;
    for (const std::string& name : options.unset_env) {
      if (entry.compare(0, name.size() + 1, name + "=") == 0) removed = true;
    }
    if (!removed) env.push_back(entry);
  }
  std::vector<char*> envp;
  for (std::string& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);

  std::string cwd = options.working_dir.string();
  std::string out = options.stdout_file.string();
  std::string err = options.stderr_file.string();

  pid_ = ::fork();
  if (pid_ < 0) throw std::runtime_error("fork failed");
  if (pid_ == 0) {
    // The child starts as from a fresh shell, whatever the test process
    // inherited: under nohup SIGHUP is ignored, and an ignored signal or a
    // blocked one would outlive exec into the program under test.
    struct sigaction default_action {};
    default_action.sa_handler = SIG_DFL;
    for (int sig = 1; sig < NSIG; ++sig) ::sigaction(sig, &default_action, nullptr);
    sigset_t none;
    sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
    int out_fd = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    int err_fd = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (out_fd < 0 || err_fd < 0 || ::chdir(cwd.c_str()) != 0) ::_exit(127);
    ::dup2(out_fd, STDOUT_FILENO);
    ::dup2(err_fd, STDERR_FILENO);
    ::execve(program.c_str(), argv.data(), envp.data());
    ::_exit(127);
  }
}

ChildProcess::~ChildProcess() {
  if (pid_ > 0) {
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
  }
}

void ChildProcess::signal(int sig) {
  if (pid_ > 0) ::kill(pid_, sig);
}

int ChildProcess::wait(std::chrono::milliseconds timeout) {
  auto deadline = std::chrono::steady_clock::now() + timeout;
  // The child's end is an event to wait on: its pidfd turns readable.
  const int pidfd = exit_fd();
  for (;;) {
    int status = 0;
    pid_t r = ::waitpid(pid_, &status, WNOHANG);
    if (r == pid_) {
      if (pidfd >= 0) ::close(pidfd);
      pid_ = -1;
      if (WIFEXITED(status)) return WEXITSTATUS(status);
      if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
      return -1;
    }
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() < 0) {
      if (pidfd >= 0) ::close(pidfd);
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
      pid_ = -1;
      return -1;
    }
    if (pidfd >= 0) {
      pollfd ended{pidfd, POLLIN, 0};
      ::poll(&ended, 1, static_cast<int>(std::min<int64_t>(left.count() + 1, 60'000)));
    } else {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));  // a kernel without pidfds
    }
  }
}

int ChildProcess::exit_fd() const {
  if (pid_ <= 0) return -1;
  return static_cast<int>(::syscall(SYS_pidfd_open, pid_, 0));
}

bool ChildProcess::wait_readable(int fd, std::chrono::milliseconds guard) {
  const auto deadline = std::chrono::steady_clock::now() + guard;
  const int pidfd = exit_fd();
  bool readable = false;
  for (;;) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() < 0) break;
    pollfd fds[2] = {{fd, POLLIN, 0}, {pidfd, POLLIN, 0}};
    // Without a pidfd the child's end is looked for every 10 ms.
    const int wait_ms = pidfd >= 0 ? static_cast<int>(std::min<int64_t>(left.count() + 1, 60'000)) : 10;
    const int n = ::poll(fds, pidfd >= 0 ? 2 : 1, wait_ms);
    if (n > 0 && (fds[0].revents & POLLIN)) {
      readable = true;
      break;
    }
    if (n > 0 && (fds[1].revents & POLLIN)) break;  // the child ended first
    if (pidfd < 0) {
      siginfo_t info{};
      if (::waitid(P_PID, static_cast<id_t>(pid_), &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid == pid_) break;
    }
  }
  if (pidfd >= 0) ::close(pidfd);
  return readable;
}

}  // namespace tk::test
