// The real game binary, started from a fresh working folder.
#include <chrono>
#include <csignal>
#include <filesystem>
#include <optional>

#include <pthread.h>
#include "support/regex.h"
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "support/child_process.h"
#include "support/gl_test_window.h"
#include "support/headless_game.h"
#include "support/scoped_env.h"
#include "support/temp_dir.h"

namespace tk {
namespace {

namespace fs = std::filesystem;

test::ChildOptions game_options(const fs::path& dir) {
  test::ChildOptions options;
  options.program = fs::path(TK_RUN_DIR) / "tumkins";
  options.working_dir = dir;
  options.stdout_file = dir / "stdout.txt";
  options.stderr_file = dir / "stderr.txt";
  // The real video driver, on the display the test script provides.
  options.unset_env = {"SDL_VIDEODRIVER"};
  return options;
}

std::vector<fs::path> log_files(const fs::path& dir) {
  std::vector<fs::path> files;
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(dir / "log", ec)) files.push_back(entry.path());
  return files;
}

// Waits until the one log file holds the text, or a fatal error; returns its contents.
std::string wait_for_log_text(const fs::path& dir, const std::string& text) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  std::string contents;
  while (std::chrono::steady_clock::now() < deadline) {
    std::vector<fs::path> files = log_files(dir);
    if (files.size() == 1) {
      contents = test::read_file(files[0]);
      if (contents.find(text) != std::string::npos || contents.find("PANIC: ") != std::string::npos) return contents;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return contents;
}

constexpr const char* no_display = "no display to show the window on";

size_t count_lines_with(const std::string& text, std::string_view part) {
  size_t count = 0;
  for (size_t start = 0; start < text.size();) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    if (std::string_view(text).substr(start, end - start).find(part) != std::string_view::npos) ++count;
    start = end + 1;
  }
  return count;
}

// Starts the game in the folder and waits for its event loop; returns the log
// so far. The game refuses to start when its display does not answer, which
// a busy machine's X server may fail to do for a moment: then once more.
std::string start_game(const fs::path& dir, std::optional<test::ChildProcess>& game) {
  std::string log;
  for (int attempt = 0; attempt < 2; ++attempt) {
    std::error_code ec;
    fs::remove_all(dir / "log", ec);
    game.emplace(game_options(dir));
    log = wait_for_log_text(dir, "Running game...");
    if (log.find(no_display) == std::string::npos) break;
    game->wait(std::chrono::seconds(20));
  }
  return log;
}

// The game refuses to run without a display: where none is set, the tests
// that need it running skip, as the drawing tests do.
#define TK_REQUIRE_GAME_DISPLAY() \
  if (!test::have_display()) GTEST_SKIP() << "needs a display (scripts/test.sh starts Xvfb)"

// SIGHUP ignored in the test process while it lives, as under nohup or a
// service that starts the tests so.
class HangupIgnored {
 public:
  HangupIgnored() {
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigaction(SIGHUP, &ignore, &old_);
  }
  ~HangupIgnored() { sigaction(SIGHUP, &old_, nullptr); }
  HangupIgnored(const HangupIgnored&) = delete;
  HangupIgnored& operator=(const HangupIgnored&) = delete;

 private:
  struct sigaction old_ {};
};

// The helper that starts the game: what the test process ignores or blocks
// does not reach the child (no display needed to see it).
TEST(ChildProcess, StartsWithEverySignalAtItsDefaultAndNoneBlocked) {
  test::TempCwd cwd;
  test::ChildOptions options;
  options.program = "/bin/cat";
  options.args = {"/proc/self/status"};
  options.working_dir = cwd.path();
  options.stdout_file = cwd.path() / "stdout.txt";
  options.stderr_file = cwd.path() / "stderr.txt";
  sigset_t usr1;
  sigset_t old_mask;
  sigemptyset(&usr1);
  sigaddset(&usr1, SIGUSR1);
  int status = -1;
  {
    const HangupIgnored as_under_nohup;
    pthread_sigmask(SIG_BLOCK, &usr1, &old_mask);
    test::ChildProcess child(options);
    pthread_sigmask(SIG_SETMASK, &old_mask, nullptr);
    status = child.wait(std::chrono::seconds(20));
  }
  ASSERT_EQ(status, 0) << test::read_file(cwd.path() / "stderr.txt");
  const std::string text = test::read_file(cwd.path() / "stdout.txt");
  std::smatch ignored;
  std::smatch blocked;
  ASSERT_TRUE(std::regex_search(text, ignored, std::regex(R"(\nSigIgn:\s*([0-9a-f]+)\n)"))) << text;
  ASSERT_TRUE(std::regex_search(text, blocked, std::regex(R"(\nSigBlk:\s*([0-9a-f]+)\n)"))) << text;
  EXPECT_EQ(std::stoull(ignored[1].str(), nullptr, 16), 0u) << "signals ignored in the child";
  EXPECT_EQ(std::stoull(blocked[1].str(), nullptr, 16), 0u) << "signals blocked in the child";
}

TEST(GameBinary, StartsLogsAndEndsCleanlyOnSigterm) {
  TK_REQUIRE_GAME_DISPLAY();
  test::TempCwd cwd;
  // A run folder: translations, art, banks and credits as the build lays them out.
  test::prepare_run_folder(cwd.path(), {});
  std::optional<test::ChildProcess> game;
  std::string log = start_game(cwd.path(), game);
  ASSERT_NE(log.find("Running game..."), std::string::npos)
      << "log so far:\n" << log << "\nstderr:\n" << test::read_file(cwd.path() / "stderr.txt");

  std::vector<fs::path> files = log_files(cwd.path());
  ASSERT_EQ(files.size(), 1u);
  EXPECT_TRUE(std::regex_match(files[0].filename().string(),
                               std::regex(R"(game_\d{4}-\d\d-\d\dT\d\d-\d\d-\d\d\.log)")))
      << files[0];
  // The version line is the first, stamped when the log opened.
  EXPECT_TRUE(std::regex_search(
      log, std::regex(R"(^\[0\.0\d\d\] \[src/app/run\.cpp:\d+\] Starting game version 1\.3\.2\n)")))
      << log;
  EXPECT_TRUE(std::regex_search(log, std::regex(R"(\n\[\d+\.\d{3}\] \[src/platform/platform_sdl\.cpp:\d+\] Running game\.\.\.\n)")))
      << log;

  // The game object was built in its order and opened the window first.
  for (const char* line : {"Creating new game instance...", "Window builder...", "Render context...",
                           "Loading resources...", "Sound context...", "Applying settings"}) {
    EXPECT_NE(log.find(line), std::string::npos) << line;
  }

  game->signal(SIGTERM);
  EXPECT_EQ(game->wait(std::chrono::seconds(20)), 0) << test::read_file(cwd.path() / "stderr.txt");
  // The stop is told in one line.
  const std::string text = test::read_file(log_files(cwd.path())[0]);
  EXPECT_EQ(count_lines_with(text, "quitting"), 1u) << text;
  EXPECT_TRUE(std::regex_search(
      text, std::regex(R"(\n\[\d+\.\d{3}\] \[src/platform/platform_sdl\.cpp:\d+\] SIGTERM received, quitting\n)")))
      << text;
  // Every log line went to standard output too.
  EXPECT_EQ(test::read_file(cwd.path() / "stdout.txt"), test::read_file(log_files(cwd.path())[0]));
}

// A closed terminal or a logout (SIGHUP) and Ctrl+C (SIGINT) end the game as
// SIGTERM does: through the quit event and the game object's destruction,
// with exit status 0 and one line naming the signal. The game is started from
// a test process that ignores SIGHUP, as under nohup: the game itself starts
// with every signal at its default.
TEST(GameBinary, EndsCleanlyOnSighupAndSigintAsOnSigterm) {
  TK_REQUIRE_GAME_DISPLAY();
  struct Case {
    int signal;
    const char* line;
  };
  for (const Case c : {Case{SIGHUP, "SIGHUP received, quitting"}, Case{SIGINT, "SIGINT (Ctrl+C) received, quitting"}}) {
    SCOPED_TRACE(c.line);
    test::TempCwd cwd;
    test::prepare_run_folder(cwd.path(), {});
    std::optional<test::ChildProcess> game;
    std::string log;
    {
      const HangupIgnored as_under_nohup;
      log = start_game(cwd.path(), game);
    }
    ASSERT_NE(log.find("Running game..."), std::string::npos)
        << "log so far:\n" << log << "\nstderr:\n" << test::read_file(cwd.path() / "stderr.txt");
    game->signal(c.signal);
    EXPECT_EQ(game->wait(std::chrono::seconds(20)), 0) << test::read_file(cwd.path() / "stderr.txt");
    const std::string text = test::read_file(log_files(cwd.path())[0]);
    EXPECT_EQ(count_lines_with(text, "quitting"), 1u) << text;
    EXPECT_NE(text.find(c.line), std::string::npos) << text;
  }
}

TEST(GameBinary, MissingLocaleFolderEndsTheGameBeforeAnyWindow) {
  test::TempCwd cwd;
  test::HeadlessOptions options;
  options.locale = false;
  test::prepare_run_folder(cwd.path(), options);
  test::ChildProcess game(game_options(cwd.path()));
  int status = game.wait(std::chrono::seconds(20));
  EXPECT_EQ(status, 101) << test::read_file(cwd.path() / "stderr.txt");
  std::vector<fs::path> files = log_files(cwd.path());
  ASSERT_EQ(files.size(), 1u);
  std::string log = test::read_file(files[0]);
  EXPECT_NE(log.find("PANIC: "), std::string::npos) << log;
  EXPECT_EQ(log.find("Window builder..."), std::string::npos) << log;
}

// With no display to reach, SDL would quietly take its "offscreen" driver and
// the game would run with no window until stopped: it refuses, saying what
// to set, before its loop starts.
TEST(GameBinary, WithoutADisplayTheGameSaysWhatToSetAndEnds) {
  test::TempCwd cwd;
  test::prepare_run_folder(cwd.path(), {});
  test::ChildOptions options = game_options(cwd.path());
  options.unset_env.insert(options.unset_env.end(), {"DISPLAY", "WAYLAND_DISPLAY"});
  test::ChildProcess game(options);
  EXPECT_EQ(game.wait(std::chrono::seconds(20)), 101) << test::read_file(cwd.path() / "stderr.txt");
  const std::string stderr_text = test::read_file(cwd.path() / "stderr.txt");
  EXPECT_NE(stderr_text.find(std::string(no_display) + " (SDL's video driver is \"offscreen\"): set DISPLAY"),
            std::string::npos)
      << stderr_text;
  std::vector<fs::path> files = log_files(cwd.path());
  ASSERT_EQ(files.size(), 1u);
  const std::string log = test::read_file(files[0]);
  EXPECT_NE(log.find(std::string("PANIC: ") + no_display), std::string::npos) << log;
  EXPECT_EQ(log.find("Running game..."), std::string::npos) << log;
  // An ordinary mistake, explained: no backtrace to bury the message.
  EXPECT_EQ(log.find("stack backtrace"), std::string::npos) << log;
  EXPECT_EQ(stderr_text.find("stack backtrace"), std::string::npos) << stderr_text;
}

// play.sh says the same before it installs or builds anything (with no PATH
// it could do neither).
TEST(GameBinary, PlayScriptWithoutADisplaySaysWhatToSet) {
  test::TempCwd cwd;
  test::ChildOptions options;
  options.program = "/bin/bash";
  options.args = {std::string(TK_SOURCE_DIR) + "/scripts/play.sh"};
  options.working_dir = cwd.path();
  options.stdout_file = cwd.path() / "stdout.txt";
  options.stderr_file = cwd.path() / "stderr.txt";
  options.unset_env = {"DISPLAY", "WAYLAND_DISPLAY"};
  std::optional<test::ChildProcess> script;
  {
    test::ScopedEnv path("PATH", "/nonexistent");
    script.emplace(options);
  }
  EXPECT_EQ(script->wait(std::chrono::seconds(20)), 1);
  EXPECT_EQ(test::read_file(cwd.path() / "stderr.txt"),
            std::string("play: ") + no_display + ": set DISPLAY to a running X server, e.g. DISPLAY=:0\n");
  EXPECT_EQ(test::read_file(cwd.path() / "stdout.txt"), "");
}

// A log folder the game cannot make is no reason to stop it: the game runs,
// its lines going to standard output, which says why the file is missing.
TEST(GameBinary, LogFolderThatIsAFileLeavesTheGameRunning) {
  TK_REQUIRE_GAME_DISPLAY();
  test::TempCwd cwd;
  test::prepare_run_folder(cwd.path(), {});
  test::write_file(cwd.path() / "log", "not a folder");
  test::ChildProcess game(game_options(cwd.path()));
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  std::string out;
  while (std::chrono::steady_clock::now() < deadline) {
    out = test::read_file(cwd.path() / "stdout.txt");
    if (out.find("Running game...") != std::string::npos || out.find("PANIC: ") != std::string::npos) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  EXPECT_NE(out.find("Running game..."), std::string::npos) << out << test::read_file(cwd.path() / "stderr.txt");
  EXPECT_NE(out.find("The log file cannot be written (the folder \"log\" cannot be made"), std::string::npos) << out;
  game.signal(SIGTERM);
  EXPECT_EQ(game.wait(std::chrono::seconds(20)), 0) << test::read_file(cwd.path() / "stderr.txt");
}

}  // namespace
}  // namespace tk
