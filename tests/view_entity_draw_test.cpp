// Entity drawing: body sprite name, sheet cell and geometry by kind, the pop-in,
// the doubled body, tent skulls and the king marker, and the range highlight.
#include <gtest/gtest.h>

#include "support/entities.h"

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "state/entity.h"
#include "view/enemy_draw.h"
#include "view/entity_draw.h"
#include "lib/lib.h"
#include "util/log.h"

namespace tk {
namespace {

// Draws single entities and checks the sprites they push: the body first, then its double or
// floor, then any skulls or king marker. Most tests go through the draw helper, which uses white,
// no relics unless given and an atlas without images; the skull test brings its own atlas because
// it needs the icon's width. Table tests change copies of a placed entity through with and compare
// name, grid and cell. Range highlights are tested apart, first as cell lists from range_cells,
// then as sprites from draw_range.
Entity make_entity(EntityType ty) { return test::placed_entity(ty); }

// Freezes the clock so that "now" can be read and compared exactly.
struct FrozenClock {
  lib::Instant at = std::chrono::steady_clock::now();
  FrozenClock() {
    // The fake clock is set before the start instant is stored, so that both the start and every
    // later reading come from the frozen time.
    lib::set_fake_clock(&at);
    lib::store_start_instant();
  }
  // The clock was given the address of a member, so it has to be taken back before this object
  // goes away.
  ~FrozenClock() { lib::set_fake_clock(nullptr); }
};

SpriteList draw(const Entity& e, Vec2 place, float depth = -0.1f, uint32_t tick = 0, bool hovered = false,
                bool raid = false, std::vector<Relic> relics = {}) {
  // Shared by all calls and never filled, so nothing that depends on an image's measured size can
  // be checked through this helper.
  static const ArenaShelf16 atlas;
  SpriteList out;
  e.draw(place, depth, Colour{1, 1, 1, 1}, out, tick, hovered, raid, relics, atlas);
  return out;
}

struct BodyCase {
  const char* what;
  Entity entity;
  uint32_t tick;
  bool hovered;
  std::string name;
  // Columns by rows of the sheet; cell is the column and row within it, counted from zero.
  IVec2 grid;
  IVec2 cell;
};

// Takes the entity by value, so one base entity can serve several table rows without a change in
// one leaking into the next.
Entity with(Entity e, auto&& change) {
  change(e);
  return e;
}

TEST(EntityDraw, BodyNameSheetAndCellByKind) {
  using K = EntityType::Kind;
  auto tumkin = make_entity(EntityType::tumkin(TumkinKind::KnifeTumkin));
  std::vector<BodyCase> cases = {
      {"knife tumkin, 10 xp, facing left, counter 9", with(tumkin, [](Entity& e) {
         // 10 xp is the first value with the level2 suffix. Facing left is column 2, and the row
         // fits one step per four counts: 9 / 4 = 2.
         e.xp = 10.0f;
         e.dir = {-1, 0};
         e.anim = 9;
       }),
       0, false, "knife_tumkin_level2", {4, 3}, {2, 2}},
      {"attacking veteran facing up steps a row per count", with(tumkin, [](Entity& e) {
         // 100 xp gives level3. While attacking, the counter steps the row directly: 4 mod 3 = 1.
         // Facing up is column 1.
         e.xp = 100.0f;
         e.attacking = true;
         e.dir = {0, -1};
         e.anim = 4;
       }),
       0, false, "knife_tumkin_attack_level3", {4, 3}, {1, 1}},
      {"9.99 xp has no level suffix; facing right", with(tumkin, [](Entity& e) {
         // Just under the threshold of 10, so the plain name stays.
         e.xp = 9.99f;
         e.dir = {1, 0};
       }),
       0, false, "knife_tumkin", {4, 3}, {0, 0}},
      {"archer facing down", make_entity(EntityType::tumkin(TumkinKind::ArcherTumkin)), 0, false, "archer_tumkin",
       {4, 3}, {3, 0}},
      {"wheat seed 3 at tick 16", with(make_entity(K::Wheat), [](Entity& e) { e.seed = 3; }), 16, false, "wheat",
       {1, 8}, {0, 5}},
      {"wheat seed 3 wraps at tick 40", with(make_entity(K::Wheat), [](Entity& e) { e.seed = 3; }), 40, false,
       "wheat", {1, 8}, {0, 0}},
      {"lantana: 4 rows, 8 ticks each", with(make_entity(K::Lantana), [](Entity& e) { e.seed = 6; }), 17, false,
       "lantana", {1, 4}, {0, 0}},
      {"tavern: 2 ticks a row", make_entity(K::Tavern), 5, false, "tavern", {1, 8}, {0, 2}},
      {"goat: 21 rows", with(make_entity(K::Goat), [](Entity& e) { e.seed = 20; }), 8, false, "goat", {1, 21},
       {0, 1}},
      {"unicorn: 20 rows", make_entity(K::Unicorn), 84, false, "unicorn", {1, 20}, {0, 1}},
      {"campfire", make_entity(K::Campfire), 28, false, "campfire", {1, 14}, {0, 2}},
      {"windmill", make_entity(K::Windmill), 12 * 13, false, "windmill", {1, 12}, {0, 1}},
      {"fountain", make_entity(K::Fountain), 7, false, "fountain", {1, 3}, {0, 2}},
      {"garden shed follows its counter", with(make_entity(K::GardenShed), [](Entity& e) { e.anim = 5; }), 99,
       false, "garden_shed", {1, 2}, {0, 1}},
      {"cactus at 150 xp", with(make_entity(K::Cactus), [](Entity& e) { e.xp = 150.0f; }), 0, false, "cactus3",
       {1, 1}, {0, 0}},
      {"cactus at 10 xp", with(make_entity(K::Cactus), [](Entity& e) { e.xp = 10.0f; }), 0, false, "cactus2",
       {1, 1}, {0, 0}},
      {"rock with an odd seed", with(make_entity(K::Rock), [](Entity& e) { e.seed = 7; }), 0, false, "rock2",
       {1, 1}, {0, 0}},
      {"palm with an even seed", with(make_entity(K::Palm), [](Entity& e) { e.seed = 8; }), 0, false,
       "desert_tree", {1, 1}, {0, 0}},
      {"snow rock never varies", with(make_entity(K::SnowRock), [](Entity& e) { e.seed = 7; }), 0, false,
       "snow_rock", {1, 1}, {0, 0}},
      {"magic tree variant", with(make_entity(K::MagicTree), [](Entity& e) { e.seed = 10; }), 0, false,
       "tree_magic5", {1, 1}, {0, 0}},
      {"crystal sparkles", with(make_entity(K::Crystal), [](Entity& e) { e.seed = 5; }), 0, false, "crystal3",
       {1, 8}, {0, 5}},
      {"crystal rests on row 7", with(make_entity(K::Crystal), [](Entity& e) { e.seed = 5; }), 30, false,
       "crystal3", {1, 8}, {0, 7}},
      {"crystal seed read as signed", with(make_entity(K::Crystal), [](Entity& e) { e.seed = 0xFFFFFFFFu; }), 0,
       false, "crystal1", {1, 8}, {0, 1}},
      {"crystal seed of the most negative value", with(make_entity(K::Crystal), [](Entity& e) {
         // As a signed 32-bit value this is the most negative one, which has no positive
         // counterpart: negating it in that type would overflow.
         e.seed = 0x80000000u;
       }),
       0, false, "crystal3", {1, 8}, {0, 7}},
      {"hovered tent", make_entity(EntityType::spawner(EnemyType::Regular)), 0, true, "tent_highlight", {1, 1},
       {0, 0}},
      {"hedge keeps its first strip cell", make_entity(K::Hedge), 0, false, "hedge_tiles", {16, 1}, {0, 0}},
      {"ruins of the graveyard", make_entity(EntityType::ruins(Biome::Graveyard)), 0, false, "ruins_graveyard",
       {16, 1}, {0, 0}},
  };
  for (const BodyCase& c : cases) {
    SCOPED_TRACE(c.what);
    SpriteList s = draw(c.entity, {100, 100}, -0.1f, c.tick, c.hovered);
    // At least two, since a body is normally pushed twice; the check also guards the indexing of
    // s[0].
    ASSERT_GE(s.size(), 2u);
    EXPECT_EQ(s[0].name.view(), c.name);
    EXPECT_EQ(s[0].grid, c.grid);
    EXPECT_EQ(s[0].cell, c.cell);
    // The kind's own frame count must equal the rows of the drawn sheet, or the animation would
    // wrap at the wrong row.
    EXPECT_EQ(EntityType(c.entity.ty).frame_count(), uint32_t(c.grid.y));
  }
}

TEST(EntityDraw, TumkinWithoutUnitFacingUsesColumnZeroAndLogs) {
  // Has to exist before the draw, since it is the draw that logs the warning.
  log::LogCapture capture;
  Entity e = make_entity(EntityType::tumkin(TumkinKind::AxeTumkin));
  e.dir = {0, 0};
  SpriteList s = draw(e, {0, 0});
  // Column 0 is also the one for facing right, so the fallback stays inside the sheet.
  EXPECT_EQ(s[0].cell.x, 0);
  EXPECT_TRUE(capture.contains("warning! a sprite faces no axis"));
}

struct GeometryCase {
  EntityType ty;
  Vec2 size;
  Vec2 position;  // at place (100, 100)
};

TEST(EntityDraw, BodyGeometryByKindWithoutPop) {
  using K = EntityType::Kind;
  // Each body is centred on the 16-pixel cell in x: 32 wide gives 100 + 8 - 16 = 92. In y, rocks,
  // tumkins and the garden shed are centred too, while the others stand on the cell's bottom at
  // 116: the tavern, 48 tall, starts at 116 - 48 = 68.
  std::vector<GeometryCase> cases = {
      {K::Rock, {32, 32}, {92, 92}},
      {EntityType::tumkin(TumkinKind::WizardTumkin), {48, 48}, {84, 84}},
      {K::GardenShed, {48, 48}, {84, 84}},
      {EntityType::spawner(EnemyType::Armour), {32, 32}, {92, 84}},
      {K::Church, {32, 32}, {92, 84}},
      {K::Wheat, {16, 32}, {100, 84}},
      {K::Crystal, {16, 32}, {100, 84}},
      {K::House, {16, 16}, {100, 100}},
      {K::Tavern, {32, 48}, {92, 68}},
  };
  for (const GeometryCase& c : cases) {
    SCOPED_TRACE(c.ty.fmt_debug());
    SpriteList s = draw(make_entity(c.ty), {100, 100});
    EXPECT_EQ(s[0].size, c.size);
    EXPECT_EQ(s[0].position, c.position);
    // With both flags off, the position is the top-left corner.
    EXPECT_FALSE(s[0].centre_x);
    EXPECT_FALSE(s[0].centre_y);
  }
}

TEST(EntityDraw, PopInStretchesThenSquashesAroundTheBottomCentre) {
  FrozenClock clock;
  Entity crop = make_entity(EntityType::Wheat);
  // The clock is frozen, so the age seen while drawing is exactly zero, the start of the pop.
  crop.t_placed = lib::seconds_since_start();
  SpriteList s = draw(crop, {100, 100});
  // The factor at age zero is 0.3: the width becomes 16 * 0.7 = 11.2 and the height 32 * 1.3 =
  // 41.6. The position follows from the fixed bottom centre (108, 116): 108 - 5.6 = 102.4 and 116
  // - 41.6 = 74.4.
  EXPECT_NEAR(s[0].size.x, 11.2f, 1e-4);
  EXPECT_NEAR(s[0].size.y, 41.6f, 1e-4);
  EXPECT_NEAR(s[0].position.x, 102.4f, 1e-4);
  EXPECT_NEAR(s[0].position.y, 74.4f, 1e-4);
  // The bottom edge and the horizontal centre stay where the cell puts them.
  EXPECT_NEAR(s[0].position.y + s[0].size.y, 116.0f, 1e-4);
  EXPECT_NEAR(s[0].position.x + s[0].size.x / 2, 108.0f, 1e-4);

  // The second argument scales the effect. A positive result is narrow and tall, a negative one
  // wide and short; the sign changes at a sixth of the 0.4 seconds.
  EXPECT_NEAR(entity::pop_squash(0.0, 2.0f), 0.6f, 1e-6);
  EXPECT_NEAR(entity::pop_squash(0.4 / 6, 1.0f), 0.0f, 1e-6);
  EXPECT_NEAR(entity::pop_squash(0.4 * 4 / 9, 1.0f), -0.1543f, 1e-4);
  // Exactly zero from 0.4 seconds on, so a settled entity is drawn at its plain size.
  EXPECT_EQ(entity::pop_squash(0.4, 1.0f), 0.0f);
  EXPECT_EQ(entity::pop_squash(7.0, 1.0f), 0.0f);
}

TEST(EntityDraw, EveryBodyIsPushedTwiceAndTheBombOverItsFloor) {
  SpriteList wheat = draw(make_entity(EntityType::Wheat), {10, 10}, -0.1f);
  ASSERT_EQ(wheat.size(), 2u);
  EXPECT_EQ(wheat[0].name.view(), wheat[1].name.view());
  EXPECT_EQ(wheat[0].position, wheat[1].position);
  EXPECT_EQ(wheat[0].depth, wheat[1].depth);

  SpriteList bomb = draw(make_entity(EntityType::NuclearBomb), {10, 10}, -0.1f);
  ASSERT_EQ(bomb.size(), 2u);
  EXPECT_EQ(bomb[0].name.view(), "nuclear_bomb");
  EXPECT_EQ(bomb[1].name.view(), "nuclear_bomb_floor");
  // A greater depth is further back, so the floor lies behind the bomb although it is pushed
  // later. It takes the place of the doubled body, hence two sprites and not three.
  EXPECT_FLOAT_EQ(bomb[1].depth, -0.1f + 0.01f);
}

TEST(EntityDraw, BerserkerCritShowsAllFourFacingsThenTheOwnOne) {
  Entity e = make_entity(EntityType::tumkin(TumkinKind::AxeTumkin));
  e.crit = true;
  e.dir = {0, -1};
  SpriteList with_amulet = draw(e, {0, 0}, -0.1f, 0, false, false, {Relic::BerserkerAmulet});
  // Four facings in column order and then the entity's own, here up in column 1. The own body is
  // pushed once in this case, not twice.
  ASSERT_EQ(with_amulet.size(), 5u);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(with_amulet[i].cell.x, i);
  EXPECT_EQ(with_amulet[4].cell.x, 1);
  // The same crit without the amulet falls back to the doubled body.
  EXPECT_EQ(draw(e, {0, 0}).size(), 2u);
}

// The tier comes from the save unbounded: the row stops at the boss bar's
// longest, so the strongest tent a file can hold draws as few sprites as one
// at the limit.
TEST(EntityDraw, TentShowsOneSkullPerTierCentredOverItsCell) {
  ArenaShelf16 atlas;
  // The row is laid out from the icon's width, so the atlas must hold a skull of known size.
  atlas.alloc("skull", Image(7, 7));
  Entity tent = make_entity(EntityType::spawner(EnemyType::Recruit));
  struct Case {
    int32_t tier;
    size_t skulls;
  };
  const size_t most = size_t(enemy::max_skulls);
  // Covers both ends of the clamp: zero and negative tiers give no skulls, and anything above
  // max_skulls gives max_skulls. The extreme integers would show a loop or a size computed from
  // the raw tier.
  for (const Case& c : {Case{3, 3}, Case{0, 0}, Case{-1, 0}, Case{INT32_MIN, 0}, Case{enemy::max_skulls, most},
                        Case{enemy::max_skulls + 1, most}, Case{INT32_MAX, most}}) {
    SCOPED_TRACE(c.tier);
    tent.level_tier = c.tier;
    SpriteList s;
    tent.draw({200, 100}, -0.1f, Colour{1, 1, 1, 1}, s, 0, false, false, {}, atlas);
    std::vector<Sprite> skulls;
    for (const Sprite& sp : s) {
      if (sp.name == "skull") skulls.push_back(sp);
    }
    ASSERT_EQ(skulls.size(), c.skulls);
    EXPECT_EQ(s.size(), 2 + c.skulls) << "the body twice, then the skulls";
    // Only the three-skull row has its place worked out below; the other tiers check counts alone.
    if (c.tier != 3) continue;
    // Three 7-pixel icons overlapping by one: 19 wide, centred on x 208.
    EXPECT_FLOAT_EQ(skulls[0].position.x, 208.0f - 19.0f / 2.0f);
    EXPECT_FLOAT_EQ(skulls[0].depth, -0.2f);
  }
}

TEST(EntityDraw, KingTentMarkerBlinksOutsideTheRaidAndStaysOnScreen) {
  Entity king = make_entity(EntityType::spawner(EnemyType::king(Biome::Forest)));
  // Tier 0 keeps skulls out of the list, so the marker is the third sprite, right after the
  // doubled body.
  king.level_tier = 0;
  SpriteList build = draw(king, {100, 100}, -0.1f, 8);
  ASSERT_EQ(build.size(), 3u);
  const Sprite& m = build[2];
  EXPECT_EQ(m.name.view(), "boss_indicator");
  EXPECT_EQ(m.grid, (IVec2{1, 2}));
  // Ticks 8 and 16 give rows 1 and 0, which fits a change every eight ticks.
  EXPECT_EQ(m.cell, (IVec2{0, 1}));
  // Centred on the cell at 100 + 8, and 15 pixels above the top of the tent's body at 84.
  EXPECT_EQ(m.position, (Vec2{108, 69}));
  EXPECT_FLOAT_EQ(m.depth, -0.5f);
  EXPECT_TRUE(m.centre_x);
  EXPECT_FALSE(m.centre_y);

  // In the raid the marker is gone and just the doubled body is left.
  EXPECT_EQ(draw(king, {100, 100}, -0.1f, 8, false, true).size(), 2u);

  SpriteList off_screen = draw(king, {-300, 900}, -0.1f, 16);
  // Unclamped this would be (-292, 869). The marker is held between 8 and 632 in x and between 8
  // and 270 in y; the last check below covers the two opposite limits.
  EXPECT_EQ(off_screen[2].position, (Vec2{8, 270}));
  EXPECT_EQ(off_screen[2].cell, (IVec2{0, 0}));
  EXPECT_EQ(draw(king, {900, -300})[2].position, (Vec2{632, 8}));
}

struct RangeCase {
  const char* what;
  Entity entity;
  std::vector<Relic> relics;
  // Bright cells are those reached with the present facing; dark ones would be reached by turning.
  size_t bright;
  size_t dark;
};

TEST(EntityDraw, RangeHighlightCellsByKind) {
  using K = EntityType::Kind;
  auto spear = make_entity(EntityType::tumkin(TumkinKind::SpearTumkin));
  auto wizard = make_entity(EntityType::tumkin(TumkinKind::WizardTumkin));
  // For tumkins, bright plus dark is the pattern turned to all four facings, each cell counted
  // once. The spear reaches 2 * 4 = 8 cells, so 6 are dark. The axe's three cells share corners
  // between facings: 12 shrink to 8 distinct ones, leaving 5 dark.
  std::vector<RangeCase> cases = {
      {"wheat", make_entity(K::Wheat), {}, 4, 0},
      {"rose without KissOfDeath", make_entity(K::Rose), {}, 0, 0},
      {"rose with KissOfDeath", make_entity(K::Rose), {Relic::KissOfDeath}, 4, 0},
      {"house without PropertyDeed", make_entity(K::House), {}, 0, 0},
      {"house with PropertyDeed", make_entity(K::House), {Relic::PropertyDeed}, 8, 0},
      {"huckleberries without the pie", make_entity(K::Huckleberries), {}, 0, 0},
      {"huckleberries with the pie", make_entity(K::Huckleberries), {Relic::HuckleberryPie}, 8, 0},
      {"church", make_entity(K::Church), {}, 8, 0},
      {"coffee", make_entity(K::Coffee), {}, 8, 0},
      {"coffee with Pollinators", make_entity(K::Coffee), {Relic::Pollinators}, 24, 0},
      {"beehive", make_entity(K::Beehive), {}, 24, 0},
      {"landmine", make_entity(K::Landmine), {}, 9, 0},
      {"nuclear bomb", make_entity(K::NuclearBomb), {}, 21, 0},
      {"rock", make_entity(K::Rock), {}, 0, 0},
      {"tent", make_entity(EntityType::spawner(EnemyType::Regular)), {}, 0, 0},
      {"knife facing down", make_entity(EntityType::tumkin(TumkinKind::KnifeTumkin)), {}, 1, 3},
      {"axe facing down: shared corners only bright", make_entity(EntityType::tumkin(TumkinKind::AxeTumkin)), {},
       3, 5},
      {"spear", spear, {}, 2, 6},
      {"spear with Pike", spear, {Relic::Pike}, 3, 9},
      {"wizard", wizard, {}, 9, 27},
      {"wizard with Palantir", wizard, {Relic::Palantir}, 9, 27},
  };
  for (const RangeCase& c : cases) {
    SCOPED_TRACE(c.what);
    entity::RangeCells cells = entity::range_cells(c.entity, c.relics);
    EXPECT_EQ(cells.bright.size(), c.bright);
    EXPECT_EQ(cells.dark.size(), c.dark);
    // A dark cell may neither repeat a bright one nor occur twice, otherwise two highlights would
    // be drawn over the same tile.
    for (IVec2 d : cells.dark) {
      EXPECT_EQ(std::count(cells.bright.begin(), cells.bright.end(), d), 0);
      EXPECT_EQ(std::count(cells.dark.begin(), cells.dark.end(), d), 1);
    }
  }
}

TEST(EntityDraw, RangeSpritesDarkFirstThenBrightOnTheMap) {
  Entity knife = make_entity(EntityType::tumkin(TumkinKind::KnifeTumkin));
  SpriteList s;
  // Arguments are the column and row on the map, the depth, the view offset, the list, the tick
  // and the relics.
  knife.draw_range(2, 3, -0.51f, {40, 40}, s, 7, {});
  ASSERT_EQ(s.size(), 4u);
  // The three dark cells are the facings not in use; they come first so that the bright one is
  // last in the list.
  for (int i = 0; i < 3; ++i) EXPECT_EQ(s[i].name.view(), "highlight_tile_dark");
  EXPECT_EQ(s[3].name.view(), "highlight_tile");
  // Facing down: the bright cell is the one below, (2, 4).
  EXPECT_EQ(s[3].position, (Vec2{16 * 2 + 320 - 40, 16 * 4 + 180 - 40}));
  EXPECT_EQ(s[3].grid, (IVec2{1, 6}));
  // Row 3 of 6 at tick 7 fits one row every two ticks.
  EXPECT_EQ(s[3].cell, (IVec2{0, 3}));
  EXPECT_FLOAT_EQ(s[3].depth, -0.51f);

  // The orthogonal crops push right, up, left, down.
  SpriteList wheat;
  make_entity(EntityType::Wheat).draw_range(0, 0, -0.51f, {0, 0}, wheat, 0, {});
  ASSERT_EQ(wheat.size(), 4u);
  // At cell (0, 0) with no offset the crop itself sits at (320, 180), so each position is one
  // 16-pixel step away from that point.
  EXPECT_EQ(wheat[0].position, (Vec2{336, 180}));
  EXPECT_EQ(wheat[1].position, (Vec2{320, 164}));
  EXPECT_EQ(wheat[2].position, (Vec2{304, 180}));
  EXPECT_EQ(wheat[3].position, (Vec2{320, 196}));
}

}  // namespace
}  // namespace tk
