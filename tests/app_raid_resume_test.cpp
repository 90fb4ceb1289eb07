// A raid saved with "Save and quit" and resumed by a later start: the level
// comes back in a raid phase, where the frame sends no path requests, yet its
// enemies must keep to their routes.
#include <gtest/gtest.h>

#include <string>

#include "support/headless_game.h"
#include "support/one_tent_level.h"
#include "support/temp_dir.h"
#include "util/log.h"

namespace tk {
namespace {

TEST(ResumedRaid, EnemiesKeepToTheirRoutesAfterALoad) {
  std::string saved;
  int32_t x_at_save = 0;
  {
    test::HeadlessGame h;
    ASSERT_NO_FATAL_FAILURE(test::one_tent_level(h, 17, 2));
    h->input.actions_pressed = {Action::Kind::EndTurn};
    h.frame();
    for (int i = 0; i < 400 && h->level.enemies.empty(); ++i) h.frame();
    ASSERT_FALSE(h->level.enemies.empty()) << "the tent sent an enemy";
    ASSERT_EQ(h->level.game_state, GameState::Raid);
    x_at_save = h->level.enemies.front().pos.x;
    ASSERT_GE(x_at_save, 12) << "saved early, far from the shed";
    h->level.save(h.folder() / "level.dat");
    saved = test::read_file(h.folder() / "level.dat");
  }
  ASSERT_FALSE(saved.empty());

  log::LogCapture log;
  test::HeadlessOptions options;
  options.files["level.dat"] = saved;
  test::HeadlessGame h(options);
  ASSERT_EQ(h->level.game_state, GameState::Raid);
  ASSERT_FALSE(h->level.enemies.empty());
  const int32_t lives = h->level.lives;

  int32_t nearest_x = x_at_save;
  for (int i = 0; i < 900 && !h->level.enemies.empty(); ++i) {
    h.frame();
    for (const Enemy& e : h->level.enemies) {
      ASSERT_NE(h->level.world.tile(e.pos.x, e.pos.y).kind, Tile::NoTile)
          << "an enemy left the map at " << e.pos.x << "," << e.pos.y;
      nearest_x = std::min(nearest_x, e.pos.x);
    }
  }
  EXPECT_LE(nearest_x, 3) << "the enemies walked to the shed";
  EXPECT_LT(h->level.lives, lives) << "and cost lives there";
  EXPECT_FALSE(log.contains("an enemy stands on a cell without a tile"));
}

}  // namespace
}  // namespace tk
