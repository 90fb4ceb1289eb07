// Starting the system's opener: the URL reaches it as one argument, and an
// opener that is missing or exits with a failure is reported as an error,
// the missing one at once, the failing one when a later poll reaps it.
#include "platform/open_url.h"

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "support/fake_opener.h"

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

TEST(OpenUrl, StartingNeverWaitsForTheOpener) {
  test::FakeOpener opener(0);
  open_url::Openers openers;
  int ended = 0;
  for (int i = 0; i < 3; ++i) {
    ASSERT_EQ(openers.open("https://tumkins.example/wiki", [&](const std::optional<std::string>&) { ++ended; }),
              std::nullopt);
  }
  // Nothing is reaped before a poll, whatever the openers did meanwhile.
  EXPECT_EQ(ended, 0);
  EXPECT_EQ(openers.running(), 3u);
  poll_until_reaped(openers);
  EXPECT_EQ(ended, 3);
}

}  // namespace
}  // namespace tk
