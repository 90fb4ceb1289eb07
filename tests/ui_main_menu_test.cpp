// The main menu and the backdrop: the backdrop's picture as a function of its
// inputs, the drift, the dim overlay, the icon buttons and their links, the
// logo's animation and the hidden cheat switch on the logo.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "sim/chunk_archetype.h"
#include "support/fake_opener.h"
#include "support/headless_game.h"
#include "ui/browser.h"
#include "ui/menu/main_menu.h"
#include "util/log.h"

namespace tk {
namespace {

// Checks the backdrop, the main menu's icons and logo, and the cheat switch. Several tests pass a
// SpriteList of their own straight to a ui_main_menu function, so the list holds just what that
// call drew; the tests of drift over time, of dimming and of the cheat switch run whole frames and
// read the game's state afterwards. Tests move the clock and the pointer by hand. Link tests set
// up a FakeOpener before the click and read back what it was given. Sprites are compared with
// exact float equality, because equal inputs must repeat the same arithmetic.
bool same_sprite(const Sprite& a, const Sprite& b) {
  return a.name.view() == b.name.view() && a.colour == b.colour && a.size == b.size && a.grid == b.grid &&
         a.cell == b.cell && a.position == b.position && a.depth == b.depth && a.centre_x == b.centre_x &&
         a.centre_y == b.centre_y;
}

// Gives the first match in list order, or nullptr when the name was not drawn. The pointer goes
// into the list itself, so it is good only while the list lives and is not added to.
const Sprite* find_sprite(const SpriteList& list, std::string_view name) {
  auto it = std::find_if(list.begin(), list.end(), [&](const Sprite& s) { return s.name == name; });
  return it == list.end() ? nullptr : &*it;
}

bool drew_dim(const SpriteList& list) {
  return std::any_of(list.begin(), list.end(), [](const Sprite& s) {
    // Name, size and depth must all match, the floats exactly. If the overlay's size or depth
    // changes in the drawing code, change it here too: otherwise the cases that expect no dim
    // would go on passing without looking at anything.
    return s.name == "debug_square" && s.size == Vec2{2000.0f, 2000.0f} && s.depth == -0.91f;
  });
}

TEST(MenuBackdrop, SameInputsGiveTheSameSprites) {
  test::HeadlessGame h;
  for (Biome biome : {Biome::Forest, Biome::Swamp, Biome::Portal}) {
    SpriteList first;
    SpriteList second;
    ui_main_menu::draw_background({123.0f, -457.0f}, 0.0f, first, 69, 42, biome, h->render_context.atlas, h->locale);
    ui_main_menu::draw_background({123.0f, -457.0f}, 0.0f, second, 69, 42, biome, h->render_context.atlas, h->locale);
    // Stops the test on a mismatch, since the loop below indexes both lists by the first one's
    // size.
    ASSERT_EQ(first.size(), second.size());
    // 10 columns by 7 rows of 25 tiles at the very least fill the list.
    EXPECT_GT(first.size(), 10u * 6u * 20u);
    for (size_t i = 0; i < first.size(); ++i) ASSERT_TRUE(same_sprite(first[i], second[i])) << i;
    for (const Sprite& s : first) {
      EXPECT_LE(s.depth, 0.0f);
      // The slack of 1e-6 absorbs float rounding in the deepest layer's depth.
      EXPECT_GE(s.depth, -0.011f - 1e-6f);
    }
  }
}

TEST(MenuBackdrop, ChunksFollowFromSeedAndCoordinate) {
  const std::vector<uint8_t> list = biome::spawner_archetypes(Biome::Forest);
  // With a single archetype each chunk would be the same and the search for a difference below
  // could not succeed.
  ASSERT_GT(list.size(), 1u);
  // Row 0 multiplies the column's factor by 0: every chunk starts alike.
  const ui_main_menu::BackgroundChunk row0 = ui_main_menu::background_chunk_start(0, 0, 69, list);
  // Columns on both sides of zero, near and far, so that a sign or a large factor would show if it
  // leaked into row 0.
  for (int32_t cx : {-7, -1, 1, 5, 1000}) {
    ui_main_menu::BackgroundChunk c = ui_main_menu::background_chunk_start(cx, 0, 69, list);
    EXPECT_EQ(c.archetype, row0.archetype) << cx;
    EXPECT_EQ(c.state, row0.state) << cx;
  }
  // Other rows differ between columns somewhere.
  bool differs = false;
  // One differing column out of ten is enough. Chunks draw from a short list of archetypes, so
  // some columns may well agree with row 0 by chance.
  for (int32_t cx = -5; cx < 5; ++cx) {
    differs |= ui_main_menu::background_chunk_start(cx, 3, 69, list).archetype != row0.archetype;
  }
  EXPECT_TRUE(differs);
}

TEST(MenuBackdrop, ViewPositionsOfTheChunks) {
  test::HeadlessGame h;
  SpriteList list;
  // Camera (8, 0): x0 = 0, so chunk (cx, cy) has its corner at (80 cx, 80 cy).
  ui_main_menu::draw_background({8.0f, 0.0f}, 0.0f, list, 69, 0, Biome::Forest, h->render_context.atlas, h->locale);
  // The extremes start on the wrong side of any real position. If no tile were drawn, min_x would
  // stay at 1e9 and fail its upper bound below.
  float min_x = 1e9f, max_x = -1e9f, min_y = 1e9f, max_y = -1e9f;
  for (const Sprite& s : list) {
    if (s.depth != 0.0f) continue;  // tiles only
    min_x = std::min(min_x, s.position.x);
    max_x = std::max(max_x, s.position.x);
    min_y = std::min(min_y, s.position.y);
    max_y = std::max(max_y, s.position.y);
  }
  // Columns -1 .. 8 and rows -1 .. 4: one spare chunk on every side.
  EXPECT_GE(min_x, -80.0f);
  // Together with the line above this puts the leftmost tile in [-80, -63): column -1 was drawn,
  // and column -2, which would begin at -160, was not.
  EXPECT_LT(min_x, -64.0f + 1.0f);
  EXPECT_GE(max_x, 8.0f * 80.0f);
  // Column 8 spans 640 to 720, so a tile at 720 or beyond would mean that a tenth column past the
  // spare one had been drawn.
  EXPECT_LT(max_x, 9.0f * 80.0f);
  EXPECT_GE(min_y, -80.0f);
  EXPECT_LT(min_y, -64.0f + 1.0f);
  EXPECT_GE(max_y, 4.0f * 80.0f);
  // The same window for the rows: row 4 spans 320 to 400, and a row 5 would start at 400.
  EXPECT_LT(max_y, 5.0f * 80.0f);
}

TEST(MenuBackdrop, NothingLeftOverFromHedgesAndRuinsAsEntities) {
  test::HeadlessGame h;
  // Hedges and ruins show only as their connected overlays (grid 16 x 1).
  const std::string hedge = EntityType(EntityType::Hedge).asset_name({});
  for (Biome biome : {Biome::Forest, Biome::Graveyard, Biome::Wasteland}) {
    SpriteList list;
    ui_main_menu::draw_background({0.0f, 0.0f}, 0.0f, list, 69, 0, biome, h->render_context.atlas, h->locale);
    for (const Sprite& s : list) {
      // Only sprites at exactly this depth are held against the hedge's name; the overlays lie at
      // other depths and may be drawn freely.
      if (s.depth == -0.01f) {
        EXPECT_NE(s.name.view(), hedge);
      }
    }
  }
}

TEST(MenuBackdrop, DriftsWhileTheSettingIsOn) {
  // A menu stack and the scroll setting, with whether the camera should move. Both have a say: an
  // empty stack drifts only with the setting on, and a paused game or the splash screen stays
  // still even then.
  struct Case {
    std::vector<MenuState> stack;
    bool scroll;
    bool drifts;
  };
  const std::vector<Case> cases = {
      {{}, true, true},
      {{MenuState::MainMenu, MenuState::Options}, true, true},
      {{}, false, false},
      {{MenuState::Game, MenuState::PauseMenu}, true, false},
      {{MenuState::SplashScreen}, true, false},
  };
  for (size_t i = 0; i < cases.size(); ++i) {
    test::HeadlessGame h;
    h.setup().stack(cases[i].stack);
    h->settings.scroll_background = cases[i].scroll;
    h.frame();
    // Read after a first frame, so that only movement during the ten timed frames counts.
    const Vec2 before = h->camera;
    // Ten steps of 0.1 s make one second, in which the drift covers about 18 pixels. The bound of
    // 10 below tells drifting from standing still without fixing the speed; the next test does
    // that.
    for (int f = 0; f < 10; ++f) {
      h.advance_seconds(0.1);
      h.frame();
    }
    if (cases[i].drifts) {
      EXPECT_GT(h->camera.y - before.y, 10.0f) << i;
    } else {
      // Exact equality: without drift the camera must not be touched at all, not even by a
      // rounding error.
      EXPECT_EQ(h->camera.y, before.y) << i;
    }
    EXPECT_EQ(h->camera.x, before.x) << i;
  }
}

TEST(MenuBackdrop, DriftIsEighteenPixelsASecond) {
  test::HeadlessGame h;
  h.setup().stack({});
  h->camera = {40.0f, 40.0f};
  SpriteList list;
  h->settings.scroll_background = true;
  ui_main_menu::scroll_and_draw_background(h.game(), list, 0.5f);
  // 18 pixels a second for 0.5 s is 9, so y goes from 40 to 49. These values are exact in a float,
  // which allows a plain comparison.
  EXPECT_EQ(h->camera, (Vec2{40.0f, 49.0f}));
  EXPECT_FALSE(list.empty());
  h->settings.scroll_background = false;
  // The list still holds the first call's sprites, so the unchanged camera is what this second
  // call is judged by.
  ui_main_menu::scroll_and_draw_background(h.game(), list, 0.5f);
  EXPECT_EQ(h->camera, (Vec2{40.0f, 49.0f}));
}

TEST(MenuBackdrop, BackdropAndDimBehindTheMenus) {
  struct Case {
    std::vector<MenuState> stack;
    bool backdrop;
    bool dim;
  };
  // Backdrop and dim are decided separately: the defeat screen dims the game behind it without
  // drawing the backdrop.
  const std::vector<Case> cases = {
      {{}, true, true},
      {{MenuState::SplashScreen}, false, false},
      {{MenuState::Game}, false, false},
      {{MenuState::Game, MenuState::DefeatScreen}, false, true},
  };
  for (size_t i = 0; i < cases.size(); ++i) {
    test::HeadlessGame h;
    h.setup().stack(cases[i].stack);
    h->level.world = World{};  // only the backdrop can draw ground
    h.frame();
    const auto ground = std::count_if(h.sprites().begin(), h.sprites().end(),
                                      [](const Sprite& s) { return s.depth == 0.0f; });
    // Compares two booleans, so a case without a backdrop fails if more than 100 ground sprites
    // turn up, just as a case with one fails if they are lacking.
    EXPECT_EQ(ground > 100, cases[i].backdrop) << i;
    EXPECT_EQ(drew_dim(h.sprites()), cases[i].dim) << i;
  }
}

TEST(MainMenu, DrawsButtonsAndLogo) {
  test::HeadlessGame h;
  h.setup().stack({});
  h.move_to({552, 336});  // over the wiki banner
  SpriteList list;
  ui_main_menu::show_main_menu(h.game(), list);
  struct Expected {
    const char* name;
    Vec2 position;
    // One grey level for red, green and blue: 0.9 at rest and 1.2 under the pointer, which here is
    // over the wiki banner alone.
    float v;
  };
  for (const Expected& e : {Expected{"discord", {72, 328}, 0.9f}, Expected{"globe", {32, 328}, 0.9f},
                            Expected{"reddit", {112, 328}, 0.9f}, Expected{"wiki", {552, 336}, 1.2f}}) {
    const Sprite* s = find_sprite(list, e.name);
    ASSERT_NE(s, nullptr) << e.name;
    EXPECT_EQ(s->position, e.position) << e.name;
    EXPECT_EQ(s->colour, (Colour{e.v, e.v, e.v, 1.0f})) << e.name;
    EXPECT_EQ(s->depth, -0.99f);
    EXPECT_TRUE(s->centre_x && s->centre_y);
  }
  const Sprite* logo = find_sprite(list, "start_screen_logo");
  ASSERT_NE(logo, nullptr);
  EXPECT_EQ(logo->position, (Vec2{320, 120}));
  // One column of 16 cells, which the animation test below steps through as (0, 0) to (0, 15).
  EXPECT_EQ(logo->grid, (IVec2{1, 16}));
  EXPECT_EQ(logo->depth, -0.95f);
}

TEST(MainMenu, LogoRunsAtTwelveAndAHalfFramesASecond) {
  test::HeadlessGame h;
  const lib::Instant start = h->anim_start;
  // At 12.5 frames a second a cell lasts 80 ms and the 16 cells 1280 ms. The times sit on both
  // sides of the changes: 79 ms is still cell 0 and 80 ms is cell 1. After a full round, 2000 -
  // 1280 = 720 ms, and 720 / 80 gives cell 9.
  for (auto [ms, cell] : {std::pair{0, 0}, {79, 0}, {80, 1}, {1199, 14}, {1279, 15}, {1280, 0}, {2000, 9}}) {
    // Advances by the distance from the present time to start + ms, so each case is measured from
    // the animation's start and not from the case before. The times are listed in rising order to
    // keep the clock going forwards.
    h.advance(start + std::chrono::milliseconds(ms) - h.now());
    SpriteList list;
    ui_main_menu::draw_logo(h.game(), list, {320, 120}, -0.95f);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].cell, (IVec2{0, cell})) << ms;
  }
}

// Clicks one of the icon buttons on the main menu (the pointer moved there, the
// left button pressed this frame).
SpriteList click_icon(test::HeadlessGame& h, Vec2 at) {
  h.move_to(at);
  // The button is still down when this helper returns. A caller that clicks twice in the same game
  // must call release_left() in between.
  h.press_left();
  SpriteList list;
  ui_main_menu::show_main_menu(h.game(), list);
  return list;
}

TEST(MainMenu, ChatButtonFollowsTheLocaleExactly) {
  struct Case {
    std::string locale;
    const char* sprite;
    std::string_view url;
  };
  // Only the exact string "zho-hans" gets the group link. A trailing space or capitals fall back
  // to the invite, so the locale must be compared without trimming or folding case.
  const std::vector<Case> cases = {
      {"zho-hans", "qq", browser::chat_group_url},
      {"zho-hant", "discord", browser::chat_invite_url},
      {"zho-hans ", "discord", browser::chat_invite_url},
      {"ZHO-HANS", "discord", browser::chat_invite_url},
      {"en", "discord", browser::chat_invite_url},
  };
  for (const Case& c : cases) {
    // Created before the click, so that it is in place when the button opens its link.
    test::FakeOpener opener(0);
    test::HeadlessGame h;
    h.setup().stack({});
    h->settings.locale = c.locale;
    // Both variants of the button sit at the same spot, so one click position serves all locales.
    SpriteList list = click_icon(h, {72, 328});
    EXPECT_NE(find_sprite(list, c.sprite), nullptr) << c.locale;
    // Waits for one opened link before comparing, because the opener runs beside the test. Each
    // link is recorded with a newline after it.
    EXPECT_EQ(opener.wait_opened(1), std::string(c.url) + "\n") << c.locale;
    EXPECT_EQ(h.sound_count("event:/Events/BigButton"), 1u) << c.locale;
  }
}

TEST(MainMenu, ForumWikiAndLanguageButtons) {
  {
    test::FakeOpener opener(0);
    test::HeadlessGame h;
    h.setup().stack({});
    click_icon(h, {112, 328});
    // Without the release the second click would be the same press still held, not a new one.
    h.release_left();
    // Half of 148 x 40 is 74 x 20, so an offset of (70, 19) lies just inside the bottom-right
    // corner, far from the banner's middle.
    click_icon(h, {552 + 70, 336 + 19});  // the wiki banner's hit box is 148 x 40
    // The two openers run side by side, so either may write its line first.
    const std::string opened = opener.wait_opened(2);
    const std::string forum_first = std::string(browser::forum_url) + "\n" + std::string(browser::wiki_url) + "\n";
    const std::string wiki_first = std::string(browser::wiki_url) + "\n" + std::string(browser::forum_url) + "\n";
    EXPECT_TRUE(opened == forum_first || opened == wiki_first) << opened;
    EXPECT_EQ(h.sound_count("event:/Events/BigButton"), 2u);
    // Opening a link leaves the player on the main menu, while the language button below puts a
    // screen on the stack.
    EXPECT_TRUE(h->menu_stack.empty());
  }
  test::HeadlessGame h;
  h.setup().stack({});
  click_icon(h, {32, 328});
  EXPECT_EQ(h->menu_stack, std::vector<MenuState>{MenuState::Locale});
  EXPECT_EQ(h.sound_count("event:/Events/BigButton"), 1u);
}

// Presses the left button for one frame with the pointer at `at`.
void press_frame(test::HeadlessGame& h, Vec2 at) {
  h.move_to(at);
  h.press_left();
  h.frame();
  // The second frame sees the button up, so repeated calls count as separate presses instead of
  // one long hold.
  h.release_left();
  h.advance_seconds(0.02);
  h.frame();
}

TEST(CheatSwitch, FivePressesOnTheLogoSpotFlipIt) {
  test::HeadlessGame h;
  h.setup().stack({});
  const Vec2 spot{311, 78};
  for (int i = 0; i < 4; ++i) press_frame(h, spot);
  EXPECT_FALSE(h->cheats);
  EXPECT_EQ(h->cheat_clicks, 4);
  press_frame(h, spot);
  EXPECT_TRUE(h->cheats);
  // The count returns to 0 with the flip, so switching back takes five fresh presses.
  EXPECT_EQ(h->cheat_clicks, 0);
  EXPECT_EQ(h.sound_count("event:/Events/UpgradeBanish"), 1u);
  EXPECT_NE(h->level.flags & 1, 0u);
  EXPECT_TRUE(h.texts().drew("Cheat mode"));
  for (int i = 0; i < 5; ++i) press_frame(h, spot);
  EXPECT_FALSE(h->cheats);
  EXPECT_NE(h->level.flags & 1, 0u);  // the run stays marked
}

TEST(CheatSwitch, MovingOffTheSpotStartsTheCountAgain) {
  test::HeadlessGame h;
  h.setup().stack({});
  const Vec2 spot{311, 78};
  for (int i = 0; i < 3; ++i) press_frame(h, spot);
  // Twelve pixels lower is already off the spot. The frame that follows is needed for the game to
  // notice the move and clear the count.
  h.move_to({311, 90});
  h.frame();
  EXPECT_EQ(h->cheat_clicks, 0);
  // Had the three earlier presses survived, the second of these would have been the fifth and
  // turned cheats on. Staying off after four shows that the count began again at 0.
  for (int i = 0; i < 4; ++i) press_frame(h, spot);
  EXPECT_FALSE(h->cheats);
  press_frame(h, spot);
  EXPECT_TRUE(h->cheats);
}

TEST(CheatSwitch, PressesOnOtherScreensDoNotCount) {
  test::HeadlessGame h;
  // The main menu is on the stack but the credits lie on top, and the top screen decides whether
  // presses count.
  h.setup().stack({MenuState::MainMenu, MenuState::Credits});
  // Six presses, one more than a flip needs: counted presses would leave either cheats on or a
  // count above 0.
  for (int i = 0; i < 6; ++i) press_frame(h, {311, 78});
  EXPECT_FALSE(h->cheats);
  EXPECT_EQ(h->cheat_clicks, 0);
}

}  // namespace
}  // namespace tk
