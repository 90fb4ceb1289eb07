// Tents: how one is made, and the Spawn step that releases its enemies.
#include "sim/spawner.h"

#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "sim/pathfinding.h"
#include "sim/sim_context.h"
#include "sim/wave_tick.h"
#include "state/save_encoding.h"
#include "support/headless_game.h"
#include "support/world_builder.h"
#include "util/hash_rng.h"

namespace tk {
namespace {

// The expected values come from replaying the two draws on a copy of the state: the seed takes the
// first, the phase the second. Comparing the states afterwards shows that the maker draws nothing
// more, so an extra draw would fail here even if each field still matched. The phase is reduced
// modulo the interval, so an interval of 5 gives 0 to 4.
TEST(Spawner, ATentIsMadeFromTwoDrawsAndTheDay) {
  struct Case {
    EnemyType kind;
    int32_t day;
    uint32_t count;
    int32_t tier;
    uint32_t interval;
  };
  // Neither count nor tier is a straight line in the day: for Regular, days 10, 20 and 40 give 5,
  // 10 and 12 enemies at tiers 0, 1 and 10. The two rows for day 22 differ only in kind, which
  // moves the count from 24 to 6 and the interval from 5 to 17.
  const std::vector<Case> cases = {
      {EnemyType::Regular, 10, 5, 0, 17},      {EnemyType::Regular, 20, 10, 1, 17},
      {EnemyType::Regular, 40, 12, 10, 17},    {EnemyType::Baby, 22, 24, 2, 5},
      {EnemyType::Mech, 22, 6, 2, 17},         {EnemyType::king(Biome::Desert), 30, 1, 4, 17},
      {EnemyType::Shaman, 1, 3, 0, 30},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind.fmt_debug() + " day " + std::to_string(c.day));
    uint32_t rng = 12345;
    uint32_t expected_rng = rng;
    const uint32_t seed = HashRng::next(expected_rng);
    const uint32_t phase = HashRng::next(expected_rng);
    const Entity tent = spawner::make_spawn_entity(c.kind, c.day, rng);
    EXPECT_EQ(rng, expected_rng);
    EXPECT_EQ(tent.ty, EntityType::spawner(c.kind));
    EXPECT_EQ(tent.seed, seed);
    EXPECT_EQ(tent.spawn_phase, (phase >> 1) % c.interval);
    EXPECT_EQ(tent.spawn_interval, c.interval);
    EXPECT_EQ(tent.spawn_count, c.count);
    EXPECT_EQ(tent.spawns_left, c.count);
    EXPECT_EQ(tent.level_tier, c.tier);
    EXPECT_EQ(tent.raids_left, 1u);
    EXPECT_EQ(tent.dir, (IVec2{0, 1}));
    // The maker is given no clock, so this is a fixed value until a release replaces it with the
    // current time.
    EXPECT_EQ(tent.t_placed, -5.0);
    EXPECT_EQ(tent.pop, 1.0f);
    EXPECT_TRUE(tent.name.empty());
  }
}

// A raid over one chunk holding a single tent at cell (2, 1).
struct OneTent {
  test::HeadlessGame h;
  // Phase, interval and remaining count are overwritten after the tent is made, so the random
  // draws do not affect the timing under test. What day 20 gives is kept: tier 1, and for Regular
  // a spawn_count of 10.
  OneTent(EnemyType kind, uint32_t phase, uint32_t interval, uint32_t left) {
    h->level.world = test::world_from_picture({".....", "..T..", ".....", ".....", "....."});
    h->level.enemies.clear();
    h->level.game_state = GameState::Raid;
    uint32_t rng = 1;
    Entity tent = spawner::make_spawn_entity(kind, 20, rng);
    tent.spawn_phase = phase;
    tent.spawn_interval = interval;
    tent.spawns_left = left;
    // Index 7 is row 1 times 5 plus column 2, the cell (2, 1). The assignment replaces whatever
    // the picture put in that slot.
    h->level.world.chunk_mut({0, 0})->entities[7] = tent;
  }
  // This refers to the slot in the world, not to a copy, so each call shows what the last spawn()
  // changed. The slot must still hold an entity.
  const Entity& tent() { return *h->level.world.chunk({0, 0})->entities[7]; }
  void spawn() {
    // Starting from zero makes the budget afterwards equal to the sounds of this one step, which
    // SpawnSoundsByKind relies on.
    h->sound.budget = 0;
    SimContext ctx = h->sim_context();
    spawner::spawn(ctx);
  }
};

// Phases 0 and 1 both release first on tick 1, while phase 9 releases on ticks 9, 15 and 21. Forty
// ticks run well past the third release, so a fourth one, due at tick 27 in the last case, would
// show up in the list.
TEST(Spawner, ReleasesOnTheMaxOfPhaseAndOneThenEveryInterval) {
  for (uint32_t phase : {0u, 1u, 2u, 9u}) {
    SCOPED_TRACE(phase);
    OneTent t(EnemyType::Regular, phase, 6, 3);
    std::vector<int> releases;
    for (int tick = 1; tick <= 40; ++tick) {
      const size_t before = t.h->level.enemies.size();
      t.spawn();
      if (t.h->level.enemies.size() != before) releases.push_back(tick);
    }
    const int first = std::max<int>(int(phase), 1);
    EXPECT_EQ(releases, (std::vector<int>{first, first + 6, first + 12}));
    EXPECT_EQ(t.tent().spawns_left, 0u);
    EXPECT_EQ(t.tent().spawn_count, 10u);  // the raid's count stays for the next raid
  }
}

// A raid holds at most the enemies a save may hold: a tent due to send then
// waits at phase 0 with its count, and sends at the first tick with room. A
// tent still counting down goes on counting.
TEST(Spawner, ATentWaitsWithItsCountWhileTheRaidHoldsTheMostEnemiesASaveMay) {
  for (uint32_t phase : {1u, 3u}) {
    SCOPED_TRACE(phase);
    OneTent t(EnemyType::Regular, phase, 6, 3);
    const Enemy far = Enemy::make(EnemyType::Regular, 0, {4, 4}, {1, 0});
    t.h->level.enemies.assign(save_encoding::limit::enemies, far);
    // The release falls due on tick number phase, so the two further ticks check that a waiting
    // tent stays at 0 and its unsigned phase does not wrap.
    for (uint32_t tick = 1; tick <= phase + 2; ++tick) t.spawn();
    EXPECT_EQ(t.h->level.enemies.size(), save_encoding::limit::enemies);
    EXPECT_EQ(t.tent().spawns_left, 3u);
    EXPECT_EQ(t.tent().spawn_phase, 0u);
    EXPECT_EQ(t.h.sound_count("event:/Events/GoblinSpawn"), 0u);

    t.h->level.enemies.pop_back();  // one leaves the raid
    t.spawn();
    EXPECT_EQ(t.h->level.enemies.size(), save_encoding::limit::enemies);
    EXPECT_EQ(t.h->level.enemies.back().pos, (IVec2{2, 1}));
    EXPECT_EQ(t.tent().spawns_left, 2u);
    // The next wait is a full interval from the late release; the ticks spent waiting are not made
    // up.
    EXPECT_EQ(t.tent().spawn_phase, 6u);
  }
}

TEST(Spawner, WithoutPathMapsTheEnemyStartsOnTheTentFacingRight) {
  OneTent t(EnemyType::Witch, 1, 17, 5);
  ASSERT_EQ(level_stale::maps(t.h->level_stale), nullptr);
  t.spawn();
  ASSERT_EQ(t.h->level.enemies.size(), 1u);
  const Enemy& e = t.h->level.enemies[0];
  EXPECT_EQ(e, Enemy::make(EnemyType::Witch, 1, {2, 1}, {1, 0}));  // made on day 20: tier 1
  EXPECT_EQ(t.tent().spawn_phase, 17u);
  EXPECT_EQ(t.tent().spawns_left, 4u);
  EXPECT_EQ(t.tent().t_placed, t.h->sim_context().now);
}

TEST(Spawner, WithPathMapsTheEnemyStartsAlongItsRoute) {
  OneTent t(EnemyType::Regular, 1, 17, 5);
  World& w = t.h->level.world;
  const World shed = test::world_from_picture({"S....", ".....", ".....", ".....", "....."});
  // Copying one slot from a second picture adds the shed without disturbing the tent in slot 7. It
  // has to be in the world before the path maps are built from it.
  w.chunk_mut({0, 0})->entities[0] = shed.chunk({0, 0})->entities[0];
  t.h->level_stale.pathing = pathfinding::compute_path_maps(pathfinding::build_request(w, {}, {}));
  const IVec2 expected = pathfinding::best_direction(*t.h->level_stale.pathing, 2, 1, Pathing::Walk);
  // Without this check the test could pass on the rightward direction used when there are no maps.
  ASSERT_NE(expected, (IVec2{1, 0}));  // the shed is up and to the left
  t.spawn();
  ASSERT_EQ(t.h->level.enemies.size(), 1u);
  EXPECT_EQ(t.h->level.enemies[0].dir, expected);
}

TEST(Spawner, SpawnSoundsByKind) {
  struct Case {
    EnemyType kind;
    std::vector<std::string> events;
  };
  const std::string spawn = "event:/Events/GoblinSpawn";
  const std::vector<Case> cases = {
      {EnemyType::Regular, {spawn}},
      {EnemyType::Mech, {spawn, "event:/Events/MechSpawn"}},
      {EnemyType::Biker, {spawn, "event:/Events/BikerNoises"}},
      {EnemyType::HotRod, {spawn, "event:/Events/HotRodNoises"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind.fmt_debug());
    OneTent t(c.kind, 1, 17, 5);
    // Events recorded during setup are skipped, so only those of this one step are compared.
    const size_t before = t.h.sounds().events.size();
    t.spawn();
    std::vector<std::string> played(t.h.sounds().events.begin() + ptrdiff_t(before), t.h.sounds().events.end());
    EXPECT_EQ(played, c.events);
    EXPECT_EQ(t.h->sound.budget, int32_t(c.events.size()));  // each counts against the frame's budget
  }
}

TEST(Spawner, TentsReleaseInWorldOrderAndIdleTentsStayQuiet) {
  test::HeadlessGame h;
  h->level.world = test::world_from_picture({".....T....", "..........", "..........", "..........", "T........T"});
  h->level.enemies.clear();
  uint32_t rng = 7;
  World& w = h->level.world;
  const std::vector<std::pair<IVec2, int32_t>> tents = {{{0, 0}, 20}, {{1, 0}, 0}, {{1, 0}, 24}};
  // Each chunk is 5 by 5, so cell 20 of chunk (0, 0) is world cell (0, 4), and cell 0 of chunk (1,
  // 0) is (5, 0).
  for (auto [chunk, cell] : tents) {
    Entity tent = spawner::make_spawn_entity(EnemyType::Regular, 1, rng);
    tent.spawn_phase = 1;
    w.chunk_mut(chunk)->entities[size_t(cell)] = tent;
  }
  w.chunk_mut({1, 0})->entities[24]->spawns_left = 0;  // done for this raid
  SimContext ctx = h->sim_context();
  logic::tick(ctx);  // the Spawn step runs within the wave tick
  std::vector<IVec2> cells;
  for (const Enemy& e : h->level.enemies) cells.push_back(e.pos);
  std::vector<IVec2> expected;
  // The expected list follows chunk_order() rather than a fixed order, since that is the order the
  // tents must release in.
  for (IVec2 key : w.chunk_order()) {
    if (key == IVec2{0, 0}) expected.push_back({0, 4});
    if (key == IVec2{1, 0}) expected.push_back({5, 0});
  }
  EXPECT_EQ(cells, expected);
  EXPECT_EQ(w.chunk({1, 0})->entities[24]->spawn_phase, 1u);  // an idle tent does not count down
}

}  // namespace
}  // namespace tk
