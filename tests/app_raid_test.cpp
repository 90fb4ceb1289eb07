// A whole raid in a headless game: the player ends the turn, a tent sends its
// enemies along the path maps, they walk into the shed, the lives fall by the
// tent's count and the next day begins.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <set>
#include <vector>

#include "support/headless_game.h"
#include "support/one_tent_level.h"

namespace tk {
namespace {

TEST(Raid, EnemiesFromOneTentWalkToTheShedAndCostItsCount) {
  test::HeadlessGame h;
  h->settings.fps_cap = 60;  // each frame a 60th of a second on the fake clock
  ASSERT_NO_FATAL_FAILURE(test::one_tent_level(h, 12, 3));
  const int32_t day = h->level.day_n;
  const int32_t gold = h->level.gold;
  const uint32_t kills = h->level.stats[StatKey::Kills];

  h->input.actions_pressed = {Action::Kind::EndTurn};
  h.frame();
  ASSERT_EQ(h->level.game_state, GameState::PreRaid);

  size_t most_enemies = 0;
  std::set<IVec2, bool (*)(IVec2, IVec2)> cells_walked(
      [](IVec2 a, IVec2 b) { return a.y != b.y ? a.y < b.y : a.x < b.x; });
  for (int i = 0; i < 3000 && !(h->level.game_state == GameState::Build && h->level.day_n > day); ++i) {
    h.frame();
    most_enemies = std::max(most_enemies, h->level.enemies.size());
    for (const Enemy& e : h->level.enemies) cells_walked.insert(e.pos);
  }
  EXPECT_EQ(h->level.game_state, GameState::Build);
  EXPECT_EQ(h->level.day_n, day + 1) << "the next day began";
  EXPECT_EQ(h->level.lives, 7) << "one life for each of the tent's three enemies";
  EXPECT_EQ(h->level.stats[StatKey::Kills], kills) << "the shed is no killer";
  EXPECT_EQ(h->level.gold, gold);
  EXPECT_TRUE(h->level.enemies.empty());
  EXPECT_GE(most_enemies, 1u);
  // They walked the whole way, cell by cell, to the cell below the shed (the
  // goal of the maps) and died stepping up into the shed.
  const IVec2 shed = test::one_tent_shed;
  EXPECT_TRUE(cells_walked.count(IVec2{12, 1}));
  EXPECT_TRUE(cells_walked.count(shed + IVec2{0, 1}));
  EXPECT_FALSE(cells_walked.count(shed));
  EXPECT_GE(cells_walked.size(), 11u);
  EXPECT_EQ(h->level.world.entity(12, 1), nullptr) << "the tent has retired";
  const Entity* shed_entity = h->level.world.entity(shed.x, shed.y);
  ASSERT_NE(shed_entity, nullptr);
  EXPECT_EQ(shed_entity->ty.kind, EntityType::GardenShed);
  const auto& events = h.sounds().events;
  EXPECT_EQ(std::count(events.begin(), events.end(), "event:/Events/GoblinTentHover"), 3);
  EXPECT_EQ(std::count(events.begin(), events.end(), "event:/Events/GoblinDeath"), 0);
}

// A tent made for more than one raid (a save may hold up to 8) rests between
// them: after its first raid it is refilled, but sends nothing while the tents
// retire, in the evening or in the build phase; the next raid gets its whole
// count, and after that one it goes.
TEST(Raid, ATentWithTwoRaidsLeftRestsBetweenThemAndSendsItsCountInEach) {
  test::HeadlessGame h;
  h->settings.fps_cap = 60;  // each frame a 60th of a second on the fake clock
  ASSERT_NO_FATAL_FAILURE(test::one_tent_level(h, 12, 3));
  const IVec2 tent_cell{12, test::one_tent_shed.y};
  h->level.world.entity_mut(tent_cell.x, tent_cell.y)->raids_left = 2;
  const int32_t lives = h->level.lives;

  for (int raid = 1; raid <= 2; ++raid) {
    SCOPED_TRACE(testing::Message() << "raid " << raid);
    const int32_t day = h->level.day_n;
    h->input.actions_pressed = {Action::Kind::EndTurn};
    h.frame();
    ASSERT_EQ(h->level.game_state, GameState::PreRaid);
    size_t outside_the_raid = 0;  // enemies seen once the raid was over
    bool raid_over = false;
    for (int i = 0; i < 3000 && !(h->level.game_state == GameState::Build && h->level.day_n > day); ++i) {
      h.frame();
      raid_over = raid_over || h->level.game_state == GameState::RaidOver ||
                  h->level.game_state == GameState::TentsRetiring || h->level.game_state == GameState::EndOfDay;
      if (raid_over) outside_the_raid = std::max(outside_the_raid, h->level.enemies.size());
    }
    ASSERT_EQ(h->level.game_state, GameState::Build);
    EXPECT_EQ(outside_the_raid, 0u) << "the tent sent while the tents retired or the day ended";
    // A few frames of the build phase: it waits for its next raid.
    for (int i = 0; i < 60; ++i) h.frame();
    EXPECT_TRUE(h->level.enemies.empty());
    EXPECT_EQ(h->level.lives, lives - 3 * raid) << "the whole count came in this raid";
    const Entity* tent = h->level.world.entity(tent_cell.x, tent_cell.y);
    if (raid == 1) {
      ASSERT_NE(tent, nullptr) << "one raid still to come";
      EXPECT_EQ(tent->raids_left, 1u);
      EXPECT_EQ(tent->spawns_left, 3u) << "refilled for the next raid";
      // The day's wave brought tents of its own; only this one is watched.
      for (IVec2 key : h->level.world.chunk_order()) {
        for (int32_t c = 0; c < Chunk::cell_count; ++c) {
          const IVec2 cell = chunk::cell_of(key, c);
          std::optional<Entity>* slot = h->level.world.slot_mut(cell.x, cell.y);
          if (cell != tent_cell && slot->has_value() && (*slot)->ty.kind == EntityType::Spawner) slot->reset();
        }
      }
      level_stale::mark_stale(h->level_stale);
      h.frame();
    } else {
      EXPECT_EQ(tent, nullptr) << "retired after its last raid";
    }
  }
}

// A level replaced whole (a load, an undo) brings its own enemies; the banner
// index follows them from the next tick on.
TEST(Raid, BannerIndexIsRenewedForAReplacedEnemyList) {
  test::HeadlessGame h;
  h->effects.banners = {7, 9};  // left over from another list
  h->level.enemies = {Enemy::make(EnemyType::Regular, 0, {0, 0}, {1, 0}),
                      Enemy::make(EnemyType::BannerHorseman, 0, {1, 0}, {1, 0})};
  h->paused = true;  // fake ticks still run
  const uint32_t fake_ticks = h->level.fake_tick;
  for (int i = 0; i < 5; ++i) {
    h.advance(std::chrono::milliseconds(50));
    h.frame();
  }
  ASSERT_GT(h->level.fake_tick, fake_ticks);
  EXPECT_EQ(h->effects.banners, (std::vector<uint64_t>{1}));
}

}  // namespace
}  // namespace tk
