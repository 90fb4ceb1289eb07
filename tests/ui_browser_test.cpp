// The community links: each operation opens its own address; a started
// browser clears the left button's state, a failed one only logs.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "support/fake_opener.h"
#include "support/headless_game.h"
#include "ui/browser.h"
#include "util/log.h"

namespace tk {
namespace {

// Pairs an opening function with the address it must request, so that one loop can test all the
// links.
struct LinkCase {
  void (*open)(Game&);
  std::string_view url;
};

const LinkCase links[] = {
    {browser::open_chat_invite, browser::chat_invite_url},
    {browser::open_chat_group, browser::chat_group_url},
    {browser::open_forum, browser::forum_url},
    {browser::open_wiki, browser::wiki_url},
};

// Sets all three flags, so a test can tell whether an open cleared each of them or left them
// alone.
void hold_left(test::HeadlessGame& h) {
  h->input.left_held = true;
  h->input.left_pressed = true;
  h->input.left_released = true;
}

TEST(CommunityLinks, AddressesAreOursAndDistinct) {
  for (const LinkCase& a : links) {
    EXPECT_TRUE(a.url.starts_with("https://tumkins.example/")) << a.url;
    for (const LinkCase& b : links) {
      // Compares positions in the array, not values, so that an entry skips itself while two
      // entries with equal addresses are still caught.
      if (&a != &b) {
        EXPECT_NE(a.url, b.url);
      }
    }
  }
}

TEST(CommunityLinks, OpeningClearsTheLeftButton) {
  for (const LinkCase& link : links) {
    test::FakeOpener opener(0);
    test::HeadlessGame h;
    hold_left(h);
    log::LogCapture capture;
    link.open(h.game());
    // Waits for the opener to record its call before comparing. The expected text is one address
    // and one newline, so a second recorded address would fail.
    EXPECT_EQ(opener.wait_opened(1), std::string(link.url) + "\n");
    EXPECT_FALSE(h->input.left_held);
    EXPECT_FALSE(h->input.left_pressed);
    EXPECT_FALSE(h->input.left_released);
    EXPECT_FALSE(capture.contains("Error opening web browser"));
  }
}

// The system's opener: one missing is an error at once; one that starts and
// then fails is logged when a later frame reaps it.
TEST(CommunityLinks, AMissingOrFailingOpenerIsLogged) {
  struct Case {
    const char* what;
    std::optional<int> exit_status;  // none: no opener on PATH
    bool flags_cleared;
    const char* error;  // nullptr: none
  };
  // Flags are cleared once the opener has started, even if it later exits with 1; a missing opener
  // never starts, so they stay set.
  const Case cases[] = {
      {"missing", std::nullopt, false, "Error opening web browser: xdg-open: No such file or directory"},
      {"exits 1", 1, true, "Error opening web browser: xdg-open exited with status 1"},
      {"exits 0", 0, true, nullptr},
  };
  for (const Case& c : cases) {
    test::FakeOpener opener = c.exit_status ? test::FakeOpener(*c.exit_status) : test::FakeOpener::missing();
    test::HeadlessGame h;
    hold_left(h);
    log::LogCapture capture;
    browser::open_wiki(h.game());
    EXPECT_EQ(h->input.left_held, !c.flags_cleared) << c.what;
    // Running frames is what reaps the finished opener and logs its status. The limit of 500
    // rounds of 10 ms gives up after about five seconds, and the check after the loop then reports
    // an opener that is still counted as running.
    for (int i = 0; i < 500 && h->url_openers.running() > 0; ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
      h.frame();
    }
    EXPECT_EQ(h->url_openers.running(), 0u) << c.what;
    EXPECT_EQ(capture.contains("Error opening web browser"), c.error != nullptr) << c.what;
    if (c.error) {
      EXPECT_TRUE(capture.contains(c.error)) << c.what;
    }
  }
}

TEST(CommunityLinks, AFailedOpenLogsOnceAndKeepsTheButton) {
  test::HeadlessGame h;
  std::vector<std::string> asked;
  // An Opener returns an empty optional on success and the reason as text on failure; that reason
  // follows the fixed prefix in the log.
  const browser::Opener no_browser = [&](const std::string& url) -> std::optional<std::string> {
    asked.push_back(url);
    return "no web browser found";
  };
  for (int click = 1; click <= 2; ++click) {
    hold_left(h);
    // A fresh capture for each click makes the expected count of 1 apply per click, while asked
    // keeps growing and must equal the click number.
    log::LogCapture capture;
    browser::open_link(h.game(), browser::forum_url, no_browser);
    EXPECT_TRUE(h->input.left_held);
    EXPECT_TRUE(h->input.left_pressed);
    EXPECT_TRUE(h->input.left_released);
    const std::vector<std::string> messages = capture.messages();
    EXPECT_EQ(std::count_if(messages.begin(), messages.end(),
                            [](const std::string& m) {
                              return m.find("Error opening web browser: no web browser found") != m.npos;
                            }),
              1);
    // Stops the test if no request arrived, which also keeps front() below from reading an empty
    // vector.
    ASSERT_EQ(asked.size(), size_t(click));
  }
  EXPECT_EQ(asked.front(), browser::forum_url);
}

}  // namespace
}  // namespace tk
