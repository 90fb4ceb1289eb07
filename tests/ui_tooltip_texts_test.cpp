// What the pointer shows outside the buttons: the map's entity and tile
// tooltips, the hover sounds of entities, the top bar's counters, and the
// short texts the tooltips share (decimals, kind descriptions).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "content/description_text.h"
#include "support/entities.h"
#include "support/headless_game.h"
#include "ui/tooltip_texts.h"
#include "util/locale.h"

namespace tk {
namespace {

// ---------------------------------------------------------------------------
// Short decimals and descriptions

TEST(FormatDecimal, CutsToTwoDigitsAndDropsAZeroHundredth) {
  struct Case {
    float x;
    const char* text;
  };
  // Digits are cut, not rounded: 0.999 gives 0.99. The float 0.7 is stored slightly below 0.7 and
  // must still give 0.7, not 0.69. One digit after the point always stays, so 2 is written 2.0,
  // and NaN reads as zero.
  const Case cases[] = {
      {2.0f, "2.0"},   {1.0f, "1.0"},     {0.35f, "0.35"}, {0.6f, "0.6"},   {1.35f, "1.35"},
      {0.05f, "0.05"}, {0.7f, "0.7"},     {0.25f, "0.25"}, {1.3f, "1.3"},   {0.999f, "0.99"},
      {0.0f, "0.0"},   {std::nanf(""), "0.0"},
      // Beyond the 32-bit range every part saturates to the largest value.
      {3e9f, "2147483647.77"},
  };
  for (const Case& c : cases) EXPECT_EQ(tooltip::format_decimal(c.x), c.text) << c.x;
}

// The template covers filling, splitting and trimming at once: the blank line disappears, and
// placeholders without a value for the kind leave nothing behind.
TEST(FillDescriptionStats, TumkinKindsShowTheirBaseStats) {
  struct Case {
    TumkinKind kind;
    std::vector<std::string> lines;
  };
  const std::vector<std::string> text = {"Hits #damage# every #cooldown#\n\n  #stun#stuns #crit_chance##xp_rate#  "};
  // A filled value brings a space after it. Before " every" that makes two spaces, before "stuns"
  // it makes the only one, and at the end of a line trimming takes it away. Flail and blunderbuss
  // are the kinds here with a base stun; for the others the placeholder becomes empty.
  const Case cases[] = {
      {TumkinKind::KnifeTumkin, {"Hits |{damage}1  every |{cooldown}0.4", "stuns"}},
      {TumkinKind::SpearTumkin, {"Hits |{damage}2  every |{cooldown}0.65", "stuns"}},
      {TumkinKind::ArcherTumkin, {"Hits |{damage}1  every |{cooldown}0.7", "stuns"}},
      {TumkinKind::AxeTumkin, {"Hits |{damage}2  every |{cooldown}0.85", "stuns"}},
      {TumkinKind::FlailTumkin, {"Hits |{damage}2  every |{cooldown}1.1", "|{stun}0.6 stuns"}},
      {TumkinKind::BlunderbussTumkin, {"Hits |{damage}3  every |{cooldown}1.3", "|{stun}0.6 stuns"}},
      {TumkinKind::WizardTumkin, {"Hits |{damage}3  every |{cooldown}1.35", "stuns"}},
  };
  for (const Case& c : cases) {
    // Names the kind in a failure, since the expected lines alone do not tell which row went
    // wrong.
    SCOPED_TRACE(tumkin::code(c.kind));
    EXPECT_EQ(ui_buttons::fill_description_stats(text, EntityType::tumkin(c.kind)), c.lines);
  }
}

TEST(FillDescriptionStats, OtherKindsOnlyLoseTheStunAndAreSplitAndTrimmed) {
  // The second text is wrapped in a no-break space and an em space, written as UTF-8 bytes, so
  // trimming has to know more than ASCII blanks.
  const std::vector<std::string> text = {" First\n\n#damage# #stun#x #cooldown# \n", "\xC2\xA0Second\xE2\x80\x83"};
  // Damage and cooldown placeholders stay as they are for a house, only the stun one is removed.
  // The lines of both texts end up in one flat list.
  EXPECT_EQ(ui_buttons::fill_description_stats(text, EntityType(EntityType::House)),
            (std::vector<std::string>{"First", "#damage# x #cooldown#", "Second"}));
}

// Values go by position: damage, cooldown, stun, crit chance, crit damage, xp rate. Damage appears
// twice and is filled both times, and the outer spaces survive because this step does not trim.
TEST(FillStatPlaceholders, EveryPlaceholderTakesItsValueAndPiecesStay) {
  const std::array<std::string, 6> values = {"D", "C", "S", "CC", "CD", "X"};
  EXPECT_EQ(tooltip::fill_stat_placeholders(" #damage##cooldown# #stun##crit_chance##crit_damage##xp_rate##damage# ",
                                            values),
            " DC SCCCDXD ");
  EXPECT_EQ(tooltip::fill_stat_placeholders("", values), "");
}

// Only the tumkin kinds' descriptions carry stat placeholders; any other
// kind's would show the raw placeholder on a placed entity.
TEST(EnglishDescriptions, OnlyTumkinKindsUseStatPlaceholders) {
  // Reads the real English texts from the source tree, so the test guards the content itself and
  // not a sample of it.
  const Locale en = Locale::load(std::filesystem::path(TK_SOURCE_DIR) / "locale/en");
  std::vector<EntityType> kinds;
  for (uint32_t c = 0; c < EntityType::kind_count; ++c) {
    // Codes run without gaps from zero to the count, which is what allows the result to be
    // dereferenced unchecked.
    const EntityType k(*EntityType::kind_from_code(c));
    if (k.kind != EntityType::Tumkin) kinds.push_back(k);
  }
  // A spawner's description depends on the enemy it sends, so each enemy kind adds an entry of its
  // own.
  for (uint32_t c = 0; c < EnemyType::kind_count; ++c) {
    kinds.push_back(EntityType::spawner(EnemyType(*EnemyType::kind_from_code(c))));
  }
  // Kings and ruins vary by biome and are not reached by the two loops above.
  for (uint32_t b = 0; b < biome::count; ++b) {
    kinds.push_back(EntityType::spawner(EnemyType::king(*biome::from_code(b))));
    kinds.push_back(EntityType::ruins(*biome::from_code(b)));
  }
  // Proves that the search below looks for the right words: if the placeholders were renamed, no
  // tumkin text would contain one and the check of the other kinds would pass for nothing.
  bool some_tumkin_uses_one = false;
  const char* placeholders[] = {"#damage#", "#cooldown#", "#stun#", "#crit_chance#", "#crit_damage#", "#xp_rate#"};
  for (uint32_t c = 0; c < tumkin::kind_count; ++c) {
    const std::string t = locale::text(en, EntityType::tumkin(*tumkin::kind_from_code(c)).locale_key(), "tooltip");
    for (const char* p : placeholders) some_tumkin_uses_one |= t.find(p) != std::string::npos;
  }
  EXPECT_TRUE(some_tumkin_uses_one);
  for (const EntityType& k : kinds) {
    const std::string t = locale::text(en, k.locale_key(), "tooltip");
    for (const char* p : placeholders) EXPECT_EQ(t.find(p), std::string::npos) << k.fmt_debug() << " uses " << p;
  }
}

// ---------------------------------------------------------------------------
// The map under the pointer

// The home chunk with a knife tumkin on (1, 0), a barrel on (2, 0), wheat on (0, 2) and a tent
// with goblins left to send on (3, 0); the camera still, so cell (x, y) is at
// view (320 + 16x, 180 + 16y).
struct MapFixture {
  test::HeadlessGame h;
  MapFixture() {
    // Replaces the world with one empty chunk first, so the four entities placed below are the
    // only ones on the map.
    h->level.world = World::make(Chunk{});
    *h->level.world.slot_mut(1, 0) = test::placed_entity(EntityType::tumkin(TumkinKind::KnifeTumkin));
    *h->level.world.slot_mut(2, 0) = test::placed_entity(EntityType(EntityType::Barrel));
    *h->level.world.slot_mut(0, 2) = test::placed_entity(EntityType(EntityType::Wheat));
    Entity tent = test::placed_entity(EntityType(EntityType::Spawner));
    tent.spawns_left = 3;  // keeps a raid going
    *h->level.world.slot_mut(3, 0) = tent;
    // Any camera offset or shake would shift the cells in the view and make the positions from
    // over() wrong.
    h->camera = {0.0f, 0.0f};
    h->camera_shake = {0.0f, 0.0f};
    h.setup().stack({MenuState::Game}).phase(GameState::Build).tutorial(false);
  }
  // Gives the centre of a cell in view coordinates, half of 16 px from its corner: cell (1, 0) is
  // at (344, 188).
  static Vec2 over(IVec2 cell) { return {float(320 + 16 * cell.x + 8), float(180 + 16 * cell.y + 8)}; }
  // Rests the pointer over the cell for a frame.
  void point_at(IVec2 cell) {
    h.move_to(over(cell));
    h.frame();
  }
  // Picks requests by priority, which tells the sources apart: 64 for a tile, 128 for an entity,
  // 512 for a counter. The pointers lead into the recorded tooltips, so use them before running
  // another frame.
  std::vector<const TooltipRequest*> requests(int32_t priority) const {
    std::vector<const TooltipRequest*> out;
    for (const TooltipRequest& r : h.tooltips()) {
      if (r.priority == priority) out.push_back(&r);
    }
    return out;
  }
  // Range markers are recognised by their depth alone, compared exactly; a change of that depth in
  // the drawing code has to be repeated here.
  size_t range_markers() {
    return size_t(std::count_if(h.sprites().begin(), h.sprites().end(),
                                [](const Sprite& s) { return s.depth == -0.51f; }));
  }
};

// An entity takes the place of its tile, so a cell gives one of the two requests and never both.
TEST(MapTooltip, EntityTileOrNothingByPhaseAndPlace) {
  struct Case {
    const char* what;
    GameState phase;
    IVec2 cell;
    int32_t priority;  // 0: no map tooltip
  };
  const Case cases[] = {
      {"a tumkin in the build phase", GameState::Build, {1, 0}, 128},
      {"a tumkin during the raid", GameState::Raid, {1, 0}, 128},
      {"a tumkin at the end of the day", GameState::EndOfDay, {1, 0}, 128},
      {"an empty cell shows its tile", GameState::Build, {0, 1}, 64},
      {"off the map nothing", GameState::Build, {-3, 0}, 0},
      {"not while the shop is open", GameState::ShopOpen, {1, 0}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new fixture for each row keeps the pointer and the phase of the row before from having any
    // effect.
    MapFixture f;
    f.h.setup().phase(c.phase);
    f.point_at(c.cell);
    const std::vector<const TooltipRequest*> entity = f.requests(128);
    const std::vector<const TooltipRequest*> tile = f.requests(64);
    EXPECT_EQ(entity.size(), c.priority == 128 ? 1u : 0u);
    EXPECT_EQ(tile.size(), c.priority == 64 ? 1u : 0u);
    // Looks at whichever of the two lists was filled; in rows that expect nothing both are empty
    // and the loop does not run.
    for (const TooltipRequest* r : entity.empty() ? tile : entity) {
      EXPECT_FALSE(r->centred);
      EXPECT_FALSE(r->preview.has_value());
      EXPECT_FALSE(r->lines.empty());
    }
  }
}

// The pointer rests on the same tumkin that does give a tooltip in the build phase, so only the
// pause menu can explain the missing request.
TEST(MapTooltip, NothingWhileAMenuIsOnTop) {
  MapFixture f;
  f.h.setup().stack({MenuState::Game, MenuState::PauseMenu});
  f.point_at({1, 0});
  EXPECT_TRUE(f.requests(128).empty());
}

TEST(MapTooltip, TheRangeShowsOnlyWithAnEmptyHand) {
  MapFixture f;
  f.point_at({1, 0});
  // Markers must be there first, or their absence with a full hand would prove nothing.
  EXPECT_GT(f.range_markers(), 0u);
  // Only the hand changes while the pointer stays put: the range disappears and the tooltip
  // remains.
  f.h->level.hand = Hand::Building{};
  f.h.frame();
  EXPECT_EQ(f.range_markers(), 0u);
  EXPECT_EQ(f.requests(128).size(), 1u);
}

// ---------------------------------------------------------------------------
// Hover sounds

TEST(HoverSound, PlaysOnEnteringACellNotWhileResting) {
  MapFixture f;
  *f.h->level.world.slot_mut(1, 1) = test::placed_entity(EntityType::tumkin(TumkinKind::AxeTumkin));
  // Starts on an empty cell, so that the next step is a real entry into the tumkin's cell.
  f.point_at({0, 0});
  // The checks count from here on, so sounds played during the setup do not matter.
  const size_t before = f.h.sound_count("event:/Events/TumkinHover");
  f.point_at({1, 0});
  EXPECT_EQ(f.h.sound_count("event:/Events/TumkinHover"), before + 1);
  f.h.frames(3);
  // Three pixels from the centre puts the pointer at (11, 11) inside a 16 px cell: it moves
  // without changing cell.
  f.h.move_to(MapFixture::over({1, 0}) + Vec2{3.0f, 3.0f});  // same cell
  f.h.frame();
  EXPECT_EQ(f.h.sound_count("event:/Events/TumkinHover"), before + 1);
  // Going straight from one tumkin to the next counts as entering, with no empty cell needed
  // between them.
  f.point_at({1, 1});  // another tumkin
  EXPECT_EQ(f.h.sound_count("event:/Events/TumkinHover"), before + 2);
}

TEST(HoverSound, ByKindAndPhase) {
  struct Case {
    const char* what;
    GameState phase;
    IVec2 cell;
    // Each event with the number of times it should be heard on entering the cell; a zero states
    // that it must stay silent.
    std::vector<std::pair<const char*, size_t>> sounds;
  };
  const Case cases[] = {
      {"a tumkin pops", GameState::Build, {1, 0}, {{"event:/Events/TumkinHover", 1}, {"event:/Events/UiHover", 0}}},
      {"a barrel plays the hover twice", GameState::Build, {2, 0}, {{"event:/Events/UiHover", 2}}},
      {"wheat that cannot be picked up is silent", GameState::Build, {0, 2}, {{"event:/Events/UiHover", 0}}},
      {"a tent has its own sound", GameState::Build, {3, 0},
       {{"event:/Events/GoblinTentHover", 1}, {"event:/Events/UiHover", 0}}},
      {"after the raid", GameState::RaidOver, {1, 0}, {{"event:/Events/TumkinHover", 1}}},
      {"silent during the raid", GameState::Raid, {1, 0}, {{"event:/Events/TumkinHover", 0}}},
      {"silent in the shop", GameState::ShopOpen, {1, 0}, {{"event:/Events/TumkinHover", 0}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MapFixture f;
    f.h.setup().phase(c.phase);
    // Waits on an empty cell before counting, so the step to the tested cell is a change of cell
    // and sounds of the first frame are left out.
    f.point_at({0, 1});
    std::vector<size_t> before;
    for (const auto& [event, n] : c.sounds) before.push_back(f.h.sound_count(event));
    f.point_at(c.cell);
    for (size_t i = 0; i < c.sounds.size(); ++i) {
      EXPECT_EQ(f.h.sound_count(c.sounds[i].first) - before[i], c.sounds[i].second) << c.sounds[i].first;
    }
  }
}

// The barrel can be picked up and the tent cannot, so only the barrel's pop value and start time
// change under the pointer.
TEST(HoverSound, APickableEntityRestartsItsPop) {
  MapFixture f;
  f.point_at({0, 1});
  f.point_at({2, 0});
  const Entity* barrel = f.h->level.world.entity(2, 0);
  ASSERT_NE(barrel, nullptr);
  EXPECT_EQ(barrel->pop, -1.0f);
  EXPECT_NEAR(barrel->t_placed, f.h.seconds(), 0.1);  // the pop starts now
  const Entity* tent = f.h->level.world.entity(3, 0);
  // The tent's pointer was taken before the move and is read after it, so the check sees the state
  // that hovering left behind.
  f.point_at({3, 0});
  EXPECT_EQ(tent->pop, 1.0f);
}

// ---------------------------------------------------------------------------
// The top bar's counters

TEST(ResourceTooltips, EachCounterExplainsItself) {
  struct Case {
    Vec2 at;
    const char* first_line;  // empty: none
  };
  // The gold rows probe the edges of its area: (153, 13) is inside and (218, 13) is not, although
  // only x differs, and moving up one pixel to (218, 12) is inside again.
  const Case cases[] = {
      {{60, 7}, "|cA8CA58FFLives"},
      {{153, 13}, "|cA8CA58FFGold"},  // a corner that is not the lower or upper one
      {{153, 1}, ""},                 // the lower corner is outside
      {{218, 13}, ""},                // and the upper one
      {{218, 12}, "|cA8CA58FFGold"},
      {{300, 10}, "|cA8CA58FFDay 7"},
      {{450, 5}, "|cA8CA58FFPopulation"},
      {{600, 10}, "|cA8CA58FFBanishes"},
      {{120, 7}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.at.x << "," << c.at.y);
    MapFixture f;
    // The day's counter shows the number set here, hence "Day 7" in the table.
    f.h.setup().day(7);
    f.h.move_to(c.at);
    f.h.frame();
    std::vector<const TooltipRequest*> got = f.requests(512);
    if (std::string(c.first_line).empty()) {
      EXPECT_TRUE(got.empty());
      // Without a request there are no lines or priority to look at.
      continue;
    }
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0]->lines.at(0), c.first_line);
    // A coloured title and one line of explanation.
    EXPECT_EQ(got[0]->lines.size(), 2u);
    EXPECT_TRUE(got[0]->centred);
    // With 512 the counter wins over anything the map asks for in the same frame.
    EXPECT_EQ(f.h.tooltip_winner()->priority, 512);
  }
}

// The pointer is inside the gold counter's area, where a tooltip would appear without the pause
// menu.
TEST(ResourceTooltips, NotWhileAMenuIsOnTop) {
  MapFixture f;
  f.h.setup().stack({MenuState::Game, MenuState::PauseMenu});
  f.h.move_to({180, 7});
  f.h.frame();
  EXPECT_TRUE(f.requests(512).empty());
}

}  // namespace
}  // namespace tk
