// Enemy drawing and the boss bar, read from the sprite list: the body's place,
// size, sheet cell and squash, the stun stars, the king marker, the small
// health bar, and which king the boss bar follows.
#include "view/enemy_draw.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "content/type_entity.h"
#include "lib/lib.h"
#include "render/render_text.h"
#include "state/level.h"
#include "util/locale.h"
#include "view/full_map_screenshot.h"

namespace tk {
namespace {

// Freezes the clock so that "now" can be read and compared exactly.
struct FrozenClock {
  lib::Instant at = std::chrono::steady_clock::now();
  FrozenClock() {
    lib::set_fake_clock(&at);
    lib::store_start_instant();
  }
  ~FrozenClock() { lib::set_fake_clock(nullptr); }
};

Enemy enemy_at(EnemyType ty, IVec2 pos, IVec2 dir = {0, 1}) { return Enemy::make(ty, 0, pos, dir); }

SpriteList draw(const Enemy& e, Vec2 offset = {0, 0}, int32_t n = 4) {
  SpriteList out;
  enemy::draw_enemy(e, offset, -0.7f, n, out);
  return out;
}

std::vector<const Sprite*> named(const SpriteList& list, std::string_view name) {
  std::vector<const Sprite*> out;
  for (const Sprite& s : list) {
    if (s.name == name) out.push_back(&s);
  }
  return out;
}
// The pointers point into the list: it must outlive them.
std::vector<const Sprite*> named(SpriteList&& list, std::string_view name) = delete;

TEST(EnemyDraw, SizeTable) {
  struct Case {
    EnemyType ty;
    enemy::DrawSize size;
  };
  const Case cases[] = {
      {EnemyType::Regular, {16, 16}},           {EnemyType::Baby, {16, 16}},
      {EnemyType::Ankou, {48, 32}},             {EnemyType::Witch, {32, 24}},
      {EnemyType::BannerHorseman, {32, 24}},    {EnemyType::king(Biome::Forest), {32, 24}},
      {EnemyType::king(Biome::Wasteland), {32, 32}}, {EnemyType::slime(2), {16, 16}},
      {EnemyType::slime(3), {32, 24}},          {EnemyType::lava_slime(4), {32, 32}},
      {EnemyType::slime(5), {32, 32}},          {EnemyType::lava_slime(6), {16, 16}},
  };
  for (const Case& c : cases) EXPECT_EQ(enemy::draw_size(c.ty), c.size) << c.ty.fmt_debug();
}

TEST(EnemyDraw, BodyPlaceSizeAndSheetCell) {
  FrozenClock clock;
  struct Case {
    const char* what;
    EnemyType ty;
    IVec2 dir;
    int32_t ticks_here;
    int32_t frame;
    Vec2 offset;
    Vec2 centre_top;  // X and the top edge
    IVec2 cell;
    IVec2 grid;
    Vec2 size;
  };
  const Case cases[] = {
      // A goblin at (2, 3) at rest fills its cell: centre 40 + 320, top 48 + 180.
      {"16-px enemy at rest fills its cell", EnemyType::Regular, {0, 1}, 0, 0, {0, 0}, {360, 228}, {3, 0}, {4, 4},
       {16, 16}},
      {"the view offset moves it", EnemyType::Regular, {0, 1}, 0, 0, {10, -20}, {350, 248}, {3, 0}, {4, 4}, {16, 16}},
      {"halfway through a step right: 8 px right", EnemyType::Regular, {1, 0}, 2, 0, {0, 0}, {368, 228}, {0, 0},
       {4, 4}, {16, 16}},
      {"a quarter of a step up", EnemyType::Regular, {0, -1}, 1, 0, {0, 0}, {360, 224}, {1, 0}, {4, 4}, {16, 16}},
      // Frame 5 with divisor 2 is row 2; frame 9 is row 4, wrapped to 0.
      {"walk frame by the divisor", EnemyType::Regular, {-1, 0}, 0, 5, {0, 0}, {360, 228}, {2, 2}, {4, 4}, {16, 16}},
      {"the walk cycle wraps", EnemyType::Regular, {-1, 0}, 0, 9, {0, 0}, {360, 228}, {2, 0}, {4, 4}, {16, 16}},
      // 32-px cell, 24-px body: the top is 24 px above the cell's bottom.
      {"a witch stands 24 px tall", EnemyType::Witch, {0, 1}, 0, 0, {0, 0}, {360, 220}, {3, 0}, {4, 4}, {32, 32}},
      {"riders have three frames", EnemyType::WolfRider, {0, 1}, 0, 0, {0, 0}, {360, 220}, {3, 0}, {4, 3}, {32, 32}},
      {"the reaper's 48-px sheet", EnemyType::Ankou, {0, 1}, 0, 0, {0, 0}, {360, 212}, {3, 0}, {4, 4}, {48, 48}},
  };
  for (const Case& c : cases) {
    Enemy e = enemy_at(c.ty, {2, 3}, c.dir);
    e.ticks_here = c.ticks_here;
    e.frame = c.frame;
    e.frame_divisor = 2;
    SpriteList list = draw(e, c.offset);
    ASSERT_FALSE(list.empty()) << c.what;
    const Sprite& body = list[0];
    EXPECT_EQ(body.name.view(), e.asset_name) << c.what;
    EXPECT_EQ(body.position, c.centre_top) << c.what;
    EXPECT_EQ(body.size, c.size) << c.what;
    EXPECT_EQ(body.cell, c.cell) << c.what;
    EXPECT_EQ(body.grid, c.grid) << c.what;
    EXPECT_EQ(body.depth, -0.7f) << c.what;
    EXPECT_TRUE(body.centre_x) << c.what;
    EXPECT_FALSE(body.centre_y) << c.what;
  }
}

TEST(EnemyDraw, SquashAfterAHit) {
  FrozenClock clock;
  const double now = lib::seconds_since_start();
  struct Case {
    const char* what;
    double since_hit;
    float width, height;  // in sheet cells
  };
  const Case cases[] = {
      {"just hit", 0.0, 1.45f, 0.7f},
      {"over", 0.3, 1.0f, 1.0f},
      {"never hit", now + 5.0, 1.0f, 1.0f},
  };
  for (const Case& c : cases) {
    Enemy e = enemy_at(EnemyType::Regular, {0, 0});
    e.t_squish = now - c.since_hit;
    const SpriteList list = draw(e);
    ASSERT_FALSE(list.empty()) << c.what;
    const Sprite& body = list[0];
    EXPECT_FLOAT_EQ(body.size.x, 16.0f * c.width) << c.what;
    EXPECT_FLOAT_EQ(body.size.y, 16.0f * c.height) << c.what;
    // The feet stay on the cell's bottom.
    EXPECT_FLOAT_EQ(body.position.y + body.size.y, 196.0f) << c.what;
  }
  // Flattest a little past halfway.
  const Vec2 deepest = enemy::squash(0.58 * 0.22);
  EXPECT_NEAR(deepest.x, 1.81f, 0.01f);
  EXPECT_NEAR(deepest.y, 0.46f, 0.01f);
}

TEST(EnemyDraw, StunStarsAndTheSmallHealthBar) {
  FrozenClock clock;
  Enemy e = enemy_at(EnemyType::Regular, {2, 3});
  // Markers hang from the top of a 16-px enemy's cell: y 48 + 180.
  e.ticks_stun = 3;
  e.ticks_stunned = 4;
  SpriteList list = draw(e);
  std::vector<const Sprite*> stars = named(list, "stun_status");
  ASSERT_EQ(stars.size(), 1u);
  EXPECT_EQ(stars[0]->position, (Vec2{360, 220}));
  EXPECT_EQ(stars[0]->cell, (IVec2{0, 1}));
  EXPECT_EQ(stars[0]->grid, (IVec2{1, 3}));
  EXPECT_FLOAT_EQ(stars[0]->depth, -0.71f);

  struct Case {
    float hp;
    bool bar;
  };
  for (Case c : {Case{e.max_hp, false}, Case{0.0f, false}, Case{-2.0f, false}, Case{e.max_hp / 4.0f, true}}) {
    Enemy hurt = enemy_at(EnemyType::Regular, {2, 3});
    hurt.hp = c.hp;
    const SpriteList drawn = draw(hurt);
    std::vector<const Sprite*> bar = named(drawn, "pixel");
    ASSERT_EQ(bar.size(), c.bar ? 2u : 0u) << c.hp;
    if (!c.bar) continue;
    EXPECT_EQ(bar[0]->position, (Vec2{354, 226}));
    EXPECT_EQ(bar[0]->size, (Vec2{12, 1}));
    EXPECT_EQ(bar[1]->size, (Vec2{3, 1}));
    EXPECT_LT(bar[1]->depth, bar[0]->depth);  // the fill in front
  }
}

TEST(EnemyDraw, KingMarkerStaysOnScreen) {
  FrozenClock clock;
  struct Case {
    IVec2 pos;
    Vec2 marker;
  };
  // The marker hangs 36 px over the king's marker point (24 px body in a
  // 32 px cell, `height` 24).
  const Case cases[] = {
      {{2, 3}, {360, 192}},  // cell bottom 244
      {{-24, 3}, {8, 192}},   // past the left edge
      {{23, 3}, {632, 192}},  // past the right edge
      {{2, -15}, {360, 8}},                       // above the view
      {{2, 14}, {360, 336}},                      // below it
  };
  for (const Case& c : cases) {
    Enemy king = enemy_at(EnemyType::king(Biome::Forest), c.pos);
    king.frame = 2;  // (frame div 2) mod 2 = 1
    const SpriteList drawn = draw(king);
    std::vector<const Sprite*> marker = named(drawn, "boss_indicator");
    ASSERT_EQ(marker.size(), 1u);
    EXPECT_EQ(marker[0]->position, c.marker) << c.pos.x << "," << c.pos.y;
    EXPECT_EQ(marker[0]->cell, (IVec2{0, 1}));
  }
  const SpriteList guard = draw(enemy_at(EnemyType::Kingsguard, {0, 0}));
  EXPECT_TRUE(named(guard, "boss_indicator").empty());
}

TEST(EnemyDraw, AnInfiniteKingDrawsNoNaN) {
  FrozenClock clock;
  Enemy king = enemy_at(EnemyType::king(Biome::Forest), {1, 1});
  king.max_hp = std::numeric_limits<float>::infinity();
  king.hp = king.max_hp;
  Level level;
  level.game_state = GameState::Raid;
  level.enemies = {king};
  SpriteList list = draw(king);
  enemy::draw_boss_health_bar(level, true, Locale{}, ArenaShelf16{}, list);
  for (const Sprite& s : list) {
    EXPECT_FALSE(std::isnan(s.size.x) || std::isnan(s.size.y)) << s.name.view();
  }
  std::vector<const Sprite*> bars = named(list, "pixel");
  ASSERT_EQ(bars.size(), 2u);  // the boss bar only: no small bar
  EXPECT_EQ(bars[1]->size, (Vec2{320, 16}));
}

// The body's sheet comes from the kind: for every kind (kings of every biome,
// slimes of every generation the game makes and the largest a file can hold)
// it is the name the game gives a new enemy of it, and a record carrying some
// other name draws the same. Only the long names point at the kind's table.
TEST(EnemyDraw, TheBodySheetIsTheKindsWhateverTheRecordCarries) {
  std::vector<EnemyType> kinds;
  for (uint32_t k = 0; k < EnemyType::kind_count; ++k) kinds.emplace_back(static_cast<EnemyType::Kind>(k));
  for (uint32_t b = 0; b < biome::count; ++b) kinds.push_back(EnemyType::king(static_cast<Biome>(b)));
  for (uint32_t g : {1u, 2u, 3u, 4u, 5u, 4294967295u}) {
    kinds.push_back(EnemyType::slime(g));
    kinds.push_back(EnemyType::lava_slime(g));
  }
  for (const EnemyType& ty : kinds) {
    SCOPED_TRACE(ty.fmt_debug());
    Enemy e = enemy_at(ty, {1, 1});
    const std::string sheet = e.asset_name;
    ASSERT_EQ(sheet, ty.asset_name());
    e.asset_name = std::string(64, 'x');
    SpriteList list = draw(e);
    ASSERT_FALSE(list.empty());
    EXPECT_EQ(list[0].name.view(), sheet);
    EXPECT_TRUE(list[0].name.is_keyed_by_words());
  }
}

TEST(EnemyDraw, TheFullMapScreenshotShowsTheEnemies) {
  Level level;
  level.world = World::make(Chunk{});
  level.enemies = {enemy_at(EnemyType::Regular, {2, 2})};
  ArenaShelf16 atlas;
  Image red(64, 64);
  red.fill({1, 0, 0, 1});
  atlas.replace_image("goblin", red);
  // Cell (2, 2) is world pixels 32..47, canvas pixels 96..111 (origin (-64, -64)).
  std::optional<Image> picture = full_map_screenshot::compose(level, Locale{}, atlas, {0, 0}, 0);
  ASSERT_TRUE(picture.has_value());
  EXPECT_EQ(picture->get_pixel(104, 104), (Colour{1, 0, 0, 1}));
  EXPECT_EQ(picture->get_pixel(104, 90), (Colour{0, 0, 0, 1}));
}

// [Boss bar]

struct BossBar {
  Level level;
  Locale locale;
  ArenaShelf16 atlas;
  render_text::TextCapture texts;
  SpriteList list;

  BossBar() { level.game_state = GameState::Raid; }
  Enemy& king(float share, int32_t strength, Biome b = Biome::Forest) {
    Enemy k = Enemy::make(EnemyType::king(b), strength, {0, 0}, {0, 1});
    k.max_hp = 100.0f;  // equal shares compare equal
    k.hp = 100.0f * share;
    level.enemies.push_back(k);
    return level.enemies.back();
  }
  void draw(bool game_on_top = true) { enemy::draw_boss_health_bar(level, game_on_top, locale, atlas, list); }
};

TEST(BossBar, FollowsTheMostWoundedKing) {
  BossBar b;
  b.level.enemies.push_back(Enemy::make(EnemyType::Regular, 0, {0, 0}, {0, 1}));
  b.level.enemies.back().hp = 0.1f;  // not a king
  b.king(0.5f, 1, Biome::Desert);
  b.king(0.4f, 3);
  b.king(0.4f, 2);  // as wounded, but later
  EXPECT_EQ(enemy::most_wounded_king(b.level), &b.level.enemies[2]);
  b.draw();
  ASSERT_GE(b.list.size(), 3u);
  EXPECT_EQ(b.list[0].name.view(), "boss_hp_bar");
  EXPECT_EQ(b.list[0].position, (Vec2{320, 52}));
  EXPECT_EQ(b.list[1].size, (Vec2{320, 16}));
  EXPECT_EQ(b.list[2].size, (Vec2{128, 16}));
  EXPECT_EQ(b.list[2].position, (Vec2{160, 52}));
  EXPECT_TRUE(b.list[2].centre_y && !b.list[2].centre_x);

  const Enemy& shown = b.level.enemies[2];
  const std::string title = locale::text(b.locale, "Entity_Spawner_King_Forest", "title") + " |{skull}|{skull}|{skull}";
  ASSERT_EQ(b.texts.texts().size(), 2u);
  EXPECT_EQ(b.texts.texts()[0], title);
  EXPECT_EQ(b.texts.texts()[1], fmt::format("{:.0f}/{:.0f}", shown.hp, shown.max_hp));
  // The title is centred on the screen.
  const float width = render_text::measure_text(title, b.atlas);
  float left = 1e9f;
  for (size_t i = 3; i < b.list.size(); ++i) {
    if (b.list[i].position.y < 52.0f) continue;  // the hit points line
    left = std::min(left, b.list[i].position.x);
  }
  EXPECT_FLOAT_EQ(left, 320.0f - width / 2.0f);
}

// The level comes from the save unbounded: the skull row stops at its
// longest, so the strongest king a file can hold draws a title of the same
// few sprites and bytes as one at the limit.
TEST(BossBar, TheSkullRowStopsAtItsLongestForAnyLevel) {
  struct Case {
    int32_t level;
    int32_t skulls;
  };
  const int32_t most = enemy::max_skulls;
  for (const Case& c : {Case{0, 0}, Case{5, 5}, Case{most, most}, Case{most + 1, most}, Case{100'000, most},
                        Case{INT32_MAX, most}, Case{-1, 0}, Case{INT32_MIN, 0}}) {
    SCOPED_TRACE(c.level);
    BossBar b;
    b.king(0.5f, c.level);
    b.draw();
    ASSERT_EQ(b.texts.texts().size(), 2u);
    std::string title = locale::text(b.locale, "Entity_Spawner_King_Forest", "title") + " ";
    for (int32_t i = 0; i < c.skulls; ++i) title += "|{skull}";
    ASSERT_EQ(b.texts.texts()[0], title) << "an unbounded row would take gigabytes at the next level";
  }
}

TEST(BossBar, OnlyInTheRaidWithTheGameOnTop) {
  struct Case {
    const char* what;
    GameState phase;
    bool game_on_top;
    bool king;
    bool shown;
  };
  const Case cases[] = {
      {"raid", GameState::Raid, true, true, true},
      {"build phase", GameState::Build, true, true, false},
      {"raid over", GameState::RaidOver, true, true, false},
      {"a menu over the game", GameState::Raid, false, true, false},
      {"no king", GameState::Raid, true, false, false},
  };
  for (const Case& c : cases) {
    BossBar b;
    b.level.game_state = c.phase;
    if (c.king) b.king(0.5f, 0);
    b.draw(c.game_on_top);
    EXPECT_EQ(b.list.empty(), !c.shown) << c.what;
  }
}

}  // namespace
}  // namespace tk
