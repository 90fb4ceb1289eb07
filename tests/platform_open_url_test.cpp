// Starting the system's opener: the URL reaches it as one argument, and an
// opener that is missing or exits with a failure is reported as an error,
// the missing one at once, the failing one when a later poll reaps it. The
// opener inherits nothing of the game but its standard streams.
#include "platform/open_url.h"

#include <fcntl.h>
#include <pthread.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/fake_opener.h"
#include "support/regex.h"
#include "support/temp_dir.h"
#include "util/log.h"

namespace tk {
namespace {

// Polls until no opener is left running (at most five seconds).
void poll_until_reaped(open_url::Openers& openers) {
  for (int i = 0; i < 500 && openers.running() > 0; ++i) {
    openers.poll();
    if (openers.running() > 0) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

TEST(OpenUrl, MissingAndFailingOpenersAreErrors) {
  struct Case {
    const char* what;
    std::optional<int> exit_status;  // none: no opener on PATH
    std::optional<std::string> start_error;
    std::optional<std::string> end_error;  // given to `done`, when it is called
    bool done_called;
  };
  const Case cases[] = {
      {"missing", std::nullopt, "xdg-open: No such file or directory", std::nullopt, false},
      {"exits 1", 1, std::nullopt, "xdg-open exited with status 1", true},
      {"exits 0", 0, std::nullopt, std::nullopt, true},
  };
  for (const Case& c : cases) {
    test::FakeOpener opener = c.exit_status ? test::FakeOpener(*c.exit_status) : test::FakeOpener::missing();
    open_url::Openers openers;
    std::vector<std::optional<std::string>> ends;
    // A blank and a quote stay inside the one argument: no shell reads it.
    const std::string url = "file:///tmp/a b/it's";
    const std::optional<std::string> started =
        openers.open(url, [&](const std::optional<std::string>& error) { ends.push_back(error); });
    EXPECT_EQ(started, c.start_error) << c.what;
    EXPECT_EQ(openers.running(), c.start_error ? 0u : 1u) << c.what;
    poll_until_reaped(openers);
    ASSERT_EQ(ends.size(), c.done_called ? 1u : 0u) << c.what;
    if (c.done_called) {
      EXPECT_EQ(ends[0], c.end_error) << c.what;
    }
    if (c.exit_status) {
      EXPECT_EQ(opener.opened(), url + "\n") << c.what;
    }
  }
}

// Starting never waits for the opener; while it runs, asking again for the
// same address starts no second one and says why; another address has its
// own. Once it has ended the address can be opened again.
TEST(OpenUrl, AtMostOneOpenerRunsForAnAddressAndNoneIsWaitedFor) {
  test::FakeOpener opener = test::FakeOpener::never_returning();
  open_url::Openers openers;
  int ended = 0;
  auto count_end = [&](const std::optional<std::string>&) { ++ended; };
  const std::string folder = "file:///tmp/screenshots";
  ASSERT_EQ(openers.open(folder, count_end), std::nullopt);
  EXPECT_EQ(opener.wait_opened(1), folder + "\n");
  for (int press = 0; press < 6; ++press) {
    const std::optional<std::string> again = openers.open(folder, count_end);
    ASSERT_TRUE(again.has_value());
    EXPECT_TRUE(std::regex_match(*again, std::regex(R"(xdg-open started \d+ s ago for the same address is still )"
                                                    R"(running; not started again)")))
        << *again;
  }
  EXPECT_EQ(openers.running(), 1u);
  ASSERT_EQ(openers.open("https://tumkins.example/wiki", count_end), std::nullopt);
  EXPECT_EQ(openers.running(), 2u);
  EXPECT_EQ(opener.wait_opened(2), folder + "\nhttps://tumkins.example/wiki\n");
  openers.poll();
  EXPECT_EQ(ended, 0) << "still running";

  opener.release();
  poll_until_reaped(openers);
  EXPECT_EQ(ended, 2);
  EXPECT_EQ(openers.open(folder, count_end), std::nullopt);
  EXPECT_EQ(opener.wait_opened(3), folder + "\nhttps://tumkins.example/wiki\n" + folder + "\n");
  poll_until_reaped(openers);
  EXPECT_EQ(ended, 3);
}

// An opener without a desktop to open in prints a line for every browser it
// tried: none of it reaches the game's terminal, and its end is still told.
TEST(OpenUrl, TheOpenersOutputStaysOutOfTheGamesStreams) {
  const test::TempCwd cwd;
  const std::string caught = (cwd.path() / "game_streams.txt").string();
  test::FakeOpener opener = test::FakeOpener::script(
      "#!/bin/sh\n"
      "echo 'xdg-open: no method available for opening it' >&2\n"
      "for b in www-browser links2 elinks links lynx w3m; do echo \"/usr/bin/xdg-open: $b: not found\"; done\n"
      "echo done > \"${0%/*}/opened\"\n"
      "exit 3\n");
  open_url::Openers openers;
  std::optional<std::string> end = "not reaped";
  std::optional<std::string> started;
  {
    // The test's own standard streams stand for the game's terminal while
    // the opener runs: nothing may be printed here until they are back.
    std::fflush(stdout);
    std::fflush(stderr);
    const int game_out = ::dup(STDOUT_FILENO);
    const int game_err = ::dup(STDERR_FILENO);
    const int file = ::open(caught.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ::dup2(file, STDOUT_FILENO);
    ::dup2(file, STDERR_FILENO);
    ::close(file);
    started = openers.open("https://tumkins.example/wiki", [&](const std::optional<std::string>& error) { end = error; });
    poll_until_reaped(openers);
    ::dup2(game_out, STDOUT_FILENO);
    ::dup2(game_err, STDERR_FILENO);
    ::close(game_out);
    ::close(game_err);
  }
  ASSERT_EQ(started, std::nullopt);
  EXPECT_EQ(end, "xdg-open exited with status 3");
  EXPECT_EQ(opener.opened(), "done\n") << "the opener ran to its end";
  EXPECT_EQ(test::read_file(caught), "");
}

// An opener that writes down what it was started with: its ignored and
// blocked signals, its process and group, and (from a program it becomes, as
// the shell keeps descriptors of its own) the descriptors it holds.
constexpr const char* reporting_opener = R"(#!/bin/sh
report="${0%/*}/report"
while read -r key value; do
  case $key in SigIgn:|SigBlk:) echo "$key $value" ;; esac
done < /proc/$$/status > "$report"
read -r stat < /proc/$$/stat
set -- $stat
echo "pid: $1" >> "$report"
echo "pgrp: $5" >> "$report"
exec ls -l /proc/self/fd >> "$report"
)";

TEST(OpenUrl, TheOpenerStartsCleanOfTheGame) {
  // What the game has when the opener starts: the log open (SIGPIPE ignored
  // with it), a descriptor some library opened without close-on-exec, SIGINT
  // ignored (as a game started in the background has it) and a signal
  // blocked on the thread that opens.
  log::LogCapture capture;
  const int library_fd = ::open("/dev/null", O_RDONLY);
  ASSERT_GE(library_fd, 0);
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  struct sigaction old_pipe {};
  struct sigaction old_int {};
  sigaction(SIGPIPE, &ignore, &old_pipe);
  sigaction(SIGINT, &ignore, &old_int);
  sigset_t usr1;
  sigset_t old_mask;
  sigemptyset(&usr1);
  sigaddset(&usr1, SIGUSR1);
  pthread_sigmask(SIG_BLOCK, &usr1, &old_mask);

  test::FakeOpener opener = test::FakeOpener::script(reporting_opener);
  open_url::Openers openers;
  std::optional<std::string> end = "not reaped";
  const std::optional<std::string> started =
      openers.open("https://tumkins.example/wiki", [&](const std::optional<std::string>& error) { end = error; });
  poll_until_reaped(openers);

  pthread_sigmask(SIG_SETMASK, &old_mask, nullptr);
  sigaction(SIGINT, &old_int, nullptr);
  sigaction(SIGPIPE, &old_pipe, nullptr);
  ::close(library_fd);
  ASSERT_EQ(started, std::nullopt);
  ASSERT_EQ(end, std::nullopt);

  const std::string text = test::read_file(opener.dir() / "report");
  std::map<std::string, std::string> fields;
  std::vector<std::string> fds;
  std::istringstream report(text);
  for (std::string line; std::getline(report, line);) {
    if (const size_t colon = line.find(": "); colon != std::string::npos && line.find(" -> ") == std::string::npos) {
      fields[line.substr(0, colon)] = line.substr(colon + 2);
    }
    // "lr-x------ 1 user group 64 <date> 3 -> /dev/null"
    if (const size_t arrow = line.find(" -> "); arrow != std::string::npos) {
      const size_t name = line.rfind(' ', arrow - 1) + 1;
      const std::string target = line.substr(arrow + 4);
      // ls's own listing of the folder.
      if (target.starts_with("/proc/") && target.ends_with("/fd")) continue;
      fds.push_back(line.substr(name, arrow - name));
    }
  }
  ASSERT_TRUE(fields.contains("SigIgn") && fields.contains("SigBlk") && fields.contains("pgrp")) << text;
  // glibc starts every child with the two signals it keeps for itself below
  // SIGRTMIN ignored; the opener's own libc takes them over.
  uint64_t libc_own = 0;
  for (int sig = 32; sig < SIGRTMIN; ++sig) libc_own |= uint64_t{1} << (sig - 1);
  EXPECT_EQ(std::stoull(fields["SigIgn"], nullptr, 16) & ~libc_own, 0u) << "signals ignored in the opener";
  EXPECT_EQ(std::stoull(fields["SigBlk"], nullptr, 16), 0u) << "signals blocked in the opener";
  EXPECT_EQ(fields["pgrp"], fields["pid"]) << "the opener leads a process group of its own";
  EXPECT_NE(fields["pgrp"], std::to_string(::getpgrp()));
  // Without the closefrom action only close-on-exec keeps descriptors out:
  // the library's stays, everything the game opened itself does not.
  if (!open_url::closes_stray_descriptors()) std::erase(fds, std::to_string(library_fd));
  std::sort(fds.begin(), fds.end());
  EXPECT_EQ(fds, (std::vector<std::string>{"0", "1", "2"})) << "descriptors the opener holds";
}

}  // namespace
}  // namespace tk
