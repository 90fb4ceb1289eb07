// Filing the enemies by cell: done again only when some enemy stands
// elsewhere, and then exactly as a fresh map; the banner index always follows
// the list it is given.
#include "sim/enemy_list.h"

#include <gtest/gtest.h>

#include <vector>

#include "sim/effect.h"
#include "state/level.h"

namespace tk {
namespace {

std::vector<Enemy> crowd(size_t n) {
  std::vector<Enemy> out;
  for (size_t i = 0; i < n; ++i) {
    out.push_back(Enemy::make(EnemyType::Regular, 0, {int32_t(i % 3), int32_t(i / 3)}, {1, 0}));
  }
  return out;
}

std::vector<uint64_t> filed_at(const Effects& effects, IVec2 cell) {
  const std::vector<uint64_t>* here = effects.enemy_positions.get(cell);
  return here ? *here : std::vector<uint64_t>{};
}

TEST(EnemyPositions, FiledAgainOnlyWhenAnEnemyMovedOrTheListChanged) {
  struct Case {
    const char* name;
    void (*change)(std::vector<Enemy>&);
    bool files_again;
  };
  const Case cases[] = {
      {"nothing moved", [](std::vector<Enemy>&) {}, false},
      {"hit points and kinds changed in place", [](std::vector<Enemy>& l) { l[4].hp = 1.0f; l[2].frame = 9; }, false},
      {"one enemy stepped", [](std::vector<Enemy>& l) { l[4].pos = {7, 7}; }, true},
      {"one more enemy", [](std::vector<Enemy>& l) { l.push_back(l[0]); }, true},
      {"the last one gone", [](std::vector<Enemy>& l) { l.pop_back(); }, true},
      {"two swapped places", [](std::vector<Enemy>& l) { std::swap(l[0].pos, l[1].pos); }, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Effects effects;
    std::vector<Enemy> list = crowd(9);
    EXPECT_TRUE(enemy::file_enemy_positions(effects, list)) << "a fresh record is filed";
    c.change(list);
    EXPECT_EQ(enemy::file_enemy_positions(effects, list), c.files_again);
    // Whether filed again or not, the map is the one a fresh filing makes.
    Effects fresh;
    enemy::file_enemy_positions(fresh, list);
    for (const Enemy& e : list) EXPECT_EQ(filed_at(effects, e.pos), filed_at(fresh, e.pos));
    EXPECT_EQ(filed_at(effects, {2, 0}), filed_at(fresh, {2, 0}));
    size_t cells = 0, fresh_cells = 0;
    for (const auto& entry : effects.enemy_positions) cells += entry.second.empty() ? 0 : 1;
    for (const auto& entry : fresh.enemy_positions) fresh_cells += entry.second.empty() ? 0 : 1;
    EXPECT_EQ(cells, fresh_cells) << "no cell left over from the old filing";
  }
}

// A level replaced whole by one whose enemies stand on the same cells keeps
// its map, but never the old list's banner carriers.
TEST(EnemyPositions, TheBannerIndexFollowsAListOnTheSameCells) {
  Effects effects;
  std::vector<Enemy> list = crowd(4);
  enemy::file_enemy_positions(effects, list);
  EXPECT_TRUE(effects.banners.empty());
  list[2] = Enemy::make(EnemyType::Banner, 0, list[2].pos, {1, 0});
  EXPECT_FALSE(enemy::file_enemy_positions(effects, list));
  EXPECT_EQ(effects.banners, (std::vector<uint64_t>{2}));
}

}  // namespace
}  // namespace tk
