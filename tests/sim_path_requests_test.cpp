#include "sim/path_requests.h"

#include <gtest/gtest.h>

#include "app/game.h"
#include "support/headless_game.h"

namespace tk {
namespace {

TEST(LevelStale, AWorldChangeIsAskedForOnceAndItsAnswerBecomesCurrent) {
  test::HeadlessGame h;
  Game& g = h.game();
  LevelStale& ls = g.level_stale;
  EXPECT_FALSE(ls.current.has_value());
  level_stale::wait_path_result(ls);  // nothing asked for: returns at once

  level_stale::mark_stale(ls);
  level_stale::mark_stale(ls);
  EXPECT_EQ(ls.change_number, 2u);
  level_stale::send_path_request(ls);
  level_stale::send_path_request(ls);  // nothing new: no second request
  level_stale::poll_path_result(ls);
  ASSERT_TRUE(ls.current.has_value());
  EXPECT_EQ(ls.current->number, 2u);

  // The next change moves the maps to `previous` until the new answer comes.
  level_stale::mark_stale(ls);
  EXPECT_FALSE(ls.current.has_value());
  ASSERT_TRUE(ls.previous.has_value());
  EXPECT_EQ(ls.previous->number, 2u);
  level_stale::wait_path_result(ls);  // sends the pending request and takes its answer
  ASSERT_TRUE(ls.current.has_value());
  EXPECT_EQ(ls.current->number, 3u);
}

TEST(LevelStale, AStaleAnswerIsNotMadeCurrent) {
  test::HeadlessGame h;
  Game& g = h.game();
  LevelStale& ls = g.level_stale;
  level_stale::mark_stale(ls);
  level_stale::send_path_request(ls);
  level_stale::mark_stale(ls);  // the world changed again before the answer was taken
  level_stale::poll_path_result(ls);
  EXPECT_FALSE(ls.current.has_value());
  level_stale::wait_path_result(ls);
  ASSERT_TRUE(ls.current.has_value());
  EXPECT_EQ(ls.current->number, 2u);
}

TEST(LevelStale, ThreadedWorkerAnswersAndTheGameJoinsItOnDestruction) {
  test::HeadlessOptions options;
  options.threaded_path_worker = true;
  auto h = std::make_unique<test::HeadlessGame>(options);
  Game& g = h->game();
  level_stale::mark_stale(g.level_stale);
  level_stale::wait_path_result(g.level_stale);
  ASSERT_TRUE(g.level_stale.current.has_value());
  level_stale::mark_stale(g.level_stale);
  level_stale::send_path_request(g.level_stale);
  h.reset();  // joins the worker, whether or not its answer was taken
}

}  // namespace
}  // namespace tk
