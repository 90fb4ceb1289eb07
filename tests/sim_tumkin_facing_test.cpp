// Tumkin facing: the four rotation scores, their order, the turn and its
// sound, and the end of the attack pose.
#include "sim/tumkin_facing.h"
#include "sim/path_requests.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "sim/path_preview.h"
#include "sim/tumkin_attack.h"
#include "support/sim_records.h"
#include "util/locale.h"

namespace tk {
namespace {

using TK = TumkinKind;
using tumkin::RotationScore;

constexpr int32_t none = std::numeric_limits<int32_t>::max();

struct Field : test::SimRecords {
  Field()
      : SimRecords({
            "..........", "..........", "..........", "..........", "..........",
            "..........", "..........", "..........", "..........", "..........",
        }) {
    now = 3.0;
    level.relics.clear();
  }
  Entity& tumkin(IVec2 at, TK kind, IVec2 facing) {
    uint32_t rng = 7;
    Entity e = Entity::make(EntityType::tumkin(kind), rng, Locale{});
    e.dir = facing;
    *level.world.slot_mut(at.x, at.y) = e;
    return *level.world.entity_mut(at.x, at.y);
  }
  void enemies(IVec2 at, int n) {
    for (int i = 0; i < n; ++i) effects.enemy_positions.insert(at, uint64_t(i));
  }
  void route(std::initializer_list<std::pair<IVec2, int32_t>> steps, bool current = true) {
    PathPreview p;
    for (auto [cell, s] : steps) p.steps[cell] = s;
    (current ? paths.preview : paths.preview_prev) = p;
  }
  size_t turns() const {
    return static_cast<size_t>(
        std::count(sounds->events.begin(), sounds->events.end(), "event:/Events/TumkinRotate"));
  }
  IVec2 facing(IVec2 at) const { return level.world.entity(at.x, at.y)->dir; }
};

TEST(TumkinFacing, ScoresCountEnemiesAndRouteSteps) {
  Field f;
  // A spear at (4, 4): row 0 is (4, 5), (4, 6); row 3 is (5, 4), (6, 4).
  f.enemies({4, 5}, 2);
  f.enemies({6, 4}, 1);
  f.enemies({5, 4}, 1);
  f.route({{{4, 6}, 9}, {{5, 4}, 4}, {{6, 4}, 7}});
  auto scores = tumkin::rotation_scores(AttackPattern::P1, {4, 4}, f.effects.enemy_positions, &*f.paths.preview);
  EXPECT_EQ(scores[0], (RotationScore{2, none, 1, 9, 0}));  // the enemies stand off the route
  EXPECT_EQ(scores[1], (RotationScore{0, none, 0, 0, 1}));
  EXPECT_EQ(scores[2], (RotationScore{0, none, 0, 0, 2}));
  EXPECT_EQ(scores[3], (RotationScore{2, 4, 2, 7, 3}));
  // Without a preview no cell has a step count.
  auto bare = tumkin::rotation_scores(AttackPattern::P1, {4, 4}, f.effects.enemy_positions, nullptr);
  EXPECT_EQ(bare[3], (RotationScore{2, none, 0, 0, 3}));
}

TEST(TumkinFacing, OrderOfRotations) {
  struct Case {
    const char* what;
    std::array<RotationScore, 4> scores;
    std::array<uint8_t, 4> order;
  };
  auto s = [](int32_t enemies, int32_t nearest, int32_t cells, int32_t farthest, uint8_t r) {
    return RotationScore{enemies, nearest, cells, farthest, r};
  };
  const Case cases[] = {
      {"all equal: rotation order", {s(0, none, 0, 0, 0), s(0, none, 0, 0, 1), s(0, none, 0, 0, 2), s(0, none, 0, 0, 3)},
       {0, 1, 2, 3}},
      {"one enemy near the shed beats three farther",
       {s(3, 8, 3, 10, 0), s(1, 2, 1, 2, 1), s(0, none, 0, 0, 2), s(0, none, 0, 0, 3)}, {1, 0, 2, 3}},
      {"off-route enemies after on-route ones, then by count",
       {s(1, none, 0, 0, 0), s(3, none, 0, 0, 1), s(1, 20, 1, 20, 2), s(0, none, 5, 30, 3)}, {2, 1, 0, 3}},
      {"no enemies: most route cells, then farthest, then lower rotation",
       {s(0, none, 2, 5, 0), s(0, none, 3, 4, 1), s(0, none, 3, 6, 2), s(0, none, 3, 6, 3)}, {2, 3, 1, 0}},
  };
  for (const Case& c : cases) {
    std::array<RotationScore, 4> scores = c.scores;
    tumkin::sort_rotation_scores(scores);
    std::array<uint8_t, 4> got{};
    for (size_t i = 0; i < 4; ++i) got[i] = scores[i].rotation;
    EXPECT_EQ(got, c.order) << c.what;
  }
}

TEST(TumkinFacing, NothingAroundTurnsEveryoneDownOnce) {
  Field f;
  f.tumkin({1, 1}, TK::KnifeTumkin, {1, 0});
  f.tumkin({6, 6}, TK::ArcherTumkin, {0, 1});  // already down: no sound
  SimContext c = f.ctx();
  tumkin::face_targets(c);
  EXPECT_EQ(f.facing({1, 1}), (IVec2{0, 1}));
  EXPECT_EQ(f.facing({6, 6}), (IVec2{0, 1}));
  EXPECT_EQ(f.turns(), 1u);
  // Facing down already: the next fake tick turns nobody.
  tumkin::face_targets(c);
  EXPECT_EQ(f.turns(), 1u);
}

TEST(TumkinFacing, TurnsTowardTheRouteAndTheEnemies) {
  struct Case {
    const char* what;
    std::vector<std::pair<IVec2, int32_t>> route;
    std::vector<std::pair<IVec2, int>> enemies;
    bool previous_preview;
    IVec2 expected;
  };
  // A spear at (4, 4) reaches two cells each way.
  const Case cases[] = {
      {"the row covering most of the route", {{{2, 4}, 3}, {{3, 4}, 4}, {{4, 6}, 9}}, {}, false, {-1, 0}},
      {"the previous preview when there is no current one", {{{2, 4}, 3}, {{3, 4}, 4}, {{4, 6}, 9}}, {}, true,
       {-1, 0}},
      {"equal cover: the farthest route cell", {{{4, 2}, 3}, {{6, 4}, 8}}, {}, false, {1, 0}},
      {"equal cover and reach: the lower rotation", {{{4, 2}, 5}, {{6, 4}, 5}}, {}, false, {0, -1}},
      {"one enemy two steps from the shed beats three farther",
       {{{4, 6}, 2}, {{5, 4}, 10}, {{6, 4}, 11}}, {{{4, 6}, 1}, {{5, 4}, 2}, {{6, 4}, 1}}, false, {0, 1}},
      {"enemies off the route rank after one on it", {{{3, 4}, 30}}, {{{4, 5}, 3}, {{3, 4}, 1}}, false, {-1, 0}},
  };
  for (const Case& c : cases) {
    Field f;
    f.tumkin({4, 4}, TK::SpearTumkin, {0, 1});
    PathPreview p;
    for (auto [cell, s] : c.route) p.steps[cell] = s;
    (c.previous_preview ? f.paths.preview_prev : f.paths.preview) = p;
    for (auto [cell, n] : c.enemies) f.enemies(cell, n);
    SimContext ctx = f.ctx();
    tumkin::face_target(ctx, 4, 4);
    EXPECT_EQ(f.facing({4, 4}), c.expected) << c.what;
    EXPECT_EQ(f.turns(), (c.expected == IVec2{0, 1}) ? 0u : 1u) << c.what;
  }
}

TEST(TumkinFacing, PikeAndPalantirReachFarther) {
  Field f;
  f.level.relics = {Relic::Pike};
  f.tumkin({4, 4}, TK::SpearTumkin, {0, 1});
  f.enemies({1, 4}, 1);  // three cells left: only the Pike reaches it
  SimContext c = f.ctx();
  tumkin::face_target(c, 4, 4);
  EXPECT_EQ(f.facing({4, 4}), (IVec2{-1, 0}));
  // A cell without a tumkin is left alone.
  tumkin::face_target(c, 0, 0);
  EXPECT_EQ(f.turns(), 1u);
}

TEST(TumkinFacing, AttackPoseLastsThreeFakeTicks) {
  Field f;
  Entity& striker = f.tumkin({2, 2}, TK::KnifeTumkin, {0, 1});
  striker.attacking = true;  // as a strike leaves it
  striker.crit = true;
  striker.anim = 0;
  f.tumkin({7, 7}, TK::KnifeTumkin, {0, 1}).anim = 10;
  SimContext c = f.ctx();
  std::vector<std::pair<int32_t, bool>> pose;
  for (int i = 0; i < 4; ++i) {
    tumkin::face_targets(c);
    const Entity& e = *f.level.world.entity(2, 2);
    pose.emplace_back(e.anim, e.attacking);
  }
  EXPECT_EQ(pose, (std::vector<std::pair<int32_t, bool>>{{1, true}, {2, true}, {0, false}, {1, false}}));
  EXPECT_FALSE(f.level.world.entity(2, 2)->crit);
  // A tumkin that is not attacking keeps counting.
  EXPECT_EQ(f.level.world.entity(7, 7)->anim, 14);
}

// A tumkin moved on the map without the level going stale (the map's change
// count alone tells) turns to its best target where it stands now, though no
// enemy is in reach.
TEST(TumkinFacing, ATumkinMovedOnTheMapTurnsWhereItStandsNow) {
  Field f;
  f.tumkin({4, 4}, TK::KnifeTumkin, {1, 0});
  f.route({{{4, 5}, 3}, {{8, 7}, 2}});
  SimContext c = f.ctx();
  tumkin::face_targets(c);
  ASSERT_EQ(f.facing({4, 4}), (IVec2{0, 1}));
  std::swap(*f.level.world.slot_mut(4, 4), *f.level.world.slot_mut(7, 7));
  tumkin::face_targets(c);
  EXPECT_EQ(f.facing({7, 7}), (IVec2{1, 0}));
  EXPECT_EQ(f.turns(), 2u);
}


// Turning only the tumkins an enemy is or was in reach of, between changes of
// the map, the route or the relics, turns them exactly as turning every tumkin
// at every fake tick: enemies walk past a field of tumkins and leave.
TEST(TumkinFacing, TurningOnlyThoseInReachTurnsAsTurningEveryone) {
  Field kept, every;
  const TK kinds[] = {TK::KnifeTumkin, TK::SpearTumkin, TK::ArcherTumkin, TK::AxeTumkin, TK::WizardTumkin};
  int k = 0;
  for (Field* f : {&kept, &every}) {
    k = 0;
    for (int32_t y = 0; y < 10; y += 2) {
      for (int32_t x = 0; x < 10; x += 3) f->tumkin({x, y}, kinds[k++ % 5], {1, 0});
    }
    f->route({{{0, 5}, 9}, {{3, 5}, 6}, {{6, 5}, 3}, {{9, 5}, 0}});
  }
  for (int32_t tick = 0; tick < 16; ++tick) {
    SCOPED_TRACE(testing::Message() << "fake tick " << tick);
    for (Field* f : {&kept, &every}) {
      f->effects.enemy_positions = MultiMap<uint64_t>();
      // Two enemies walking the route's row, gone after the twelfth tick.
      if (tick < 12) {
        f->enemies({tick - 1, 5}, 1);
        f->enemies({tick + 2, 3}, 2);
      }
      if (f == &every) f->paths.facing.reset();
      SimContext c = f->ctx();
      tumkin::face_targets(c);
    }
    for (IVec2 cell : world::iter_tumkins(every.level.world).collect()) {
      EXPECT_EQ(kept.facing(cell), every.facing(cell)) << cell.x << "," << cell.y;
    }
    EXPECT_EQ(kept.turns(), every.turns());
  }
  // A change of the relics turns everyone again.
  for (Field* f : {&kept, &every}) {
    f->level.relics = {Relic::Pike, Relic::Palantir};
    f->effects.enemy_positions = MultiMap<uint64_t>();
    SimContext c = f->ctx();
    tumkin::face_targets(c);
  }
  for (IVec2 cell : world::iter_tumkins(every.level.world).collect()) EXPECT_EQ(kept.facing(cell), every.facing(cell));
  EXPECT_EQ(kept.turns(), every.turns());
  EXPECT_GT(every.turns(), 10u);
}

}  // namespace
}  // namespace tk
