// The raid tests' level: a headless game in the build phase, on a strip of
// grass five rows high with the shed at one_tent_shed and a Regular tent
// further right on the same row, nothing else on the map. The tent sends
// `enemies` enemies in its one last raid and then retires, so nothing more is
// sent while the tents retire. No enemies yet, no relics (the day pays
// nothing), 10 lives; the tutorial is off, since it holds the end of the turn
// back. The path maps are asked for, so the turn can end at once:
//
//   test::HeadlessGame h;
//   ASSERT_NO_FATAL_FAILURE(test::one_tent_level(h, 12, 3));
//   h->input.actions_pressed = {Action::Kind::EndTurn};
//   h.frame();
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "core/ivec2.h"
#include "sim/path_requests.h"
#include "support/headless_game.h"
#include "support/world_builder.h"

namespace tk::test {

inline constexpr IVec2 one_tent_shed{2, 1};

// The tent stands at (tent_x, 1); the map ends three cells past it, a whole
// number of chunks wide.
inline void one_tent_level(HeadlessGame& h, int32_t tent_x, int32_t enemies) {
  ASSERT_GT(tent_x, one_tent_shed.x);
  ASSERT_EQ((tent_x + 3) % 5, 0) << "the map is made of whole 5x5 chunks";
  h->settings.tutorial = false;
  for (int i = 0; i < 300 && h->level.game_state != GameState::Build; ++i) h.frame();
  ASSERT_EQ(h->level.game_state, GameState::Build);

  const std::string grass(size_t(tent_x + 3), '.');
  std::string road = grass;
  road[size_t(one_tent_shed.x)] = 'S';
  road[size_t(tent_x)] = 'T';
  h->level.world = world_from_picture({grass, road, grass, grass, grass});
  Entity& tent = *h->level.world.entity_mut(tent_x, one_tent_shed.y);
  tent.spawn_count = enemies;
  tent.spawns_left = enemies;
  tent.spawn_interval = 17;
  tent.spawn_phase = 1;
  tent.raids_left = 1;
  h->level.enemies.clear();
  h->level.relics.clear();
  h->level.lives = 10;
  h->level.disp_lives = 10;
  level_stale::mark_stale(h->level_stale);
  h.frame();
}

}  // namespace tk::test
