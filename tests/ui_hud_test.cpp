// The HUD: the top bar's texts, the bottom row and control buttons with their
// actions, keys, tooltips and slide, the menu button, the play area and the
// version text, all seen through whole frames of a headless game.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <span>
#include <functional>
#include <string>
#include <vector>

#include "render/render_text.h"
#include "sim/tumkin_attack.h"
#include "support/drawn_box.h"
#include "support/headless_game.h"
#include "support/world_builder.h"
#include "ui/hud.h"
#include "ui/ui_main.h"
#include "view/hud_draw.h"
#include "sim/path_requests.h"

namespace tk {
namespace {

using K = Action::Kind;

// Compares whole names in the sprite list the game holds after a frame, so a test must run
// h.frame() before asking. A pressed button has its own sprite name ("button_in" against
// "button_out"), which is why finding a name is enough to tell the state a button was drawn in.
bool drew_sprite(const test::HeadlessGame& h, std::string_view name) {
  const SpriteList& l = h.sprites();
  return std::any_of(l.begin(), l.end(), [&](const Sprite& s) { return s.name == name; });
}

// A game in the build phase of day 1, the tutorial off, the pointer away from every button.
void build_phase(test::HeadlessGame& h) {
  // The phase's start is set to the present game time, so whatever is timed from it begins at the
  // test's first frame. The pointer's place matters as well: (320, 150) lies inside the play area,
  // between the bars at y 14 and y 300, so no tooltip or hover of a button disturbs the frame.
  h.setup().stack({MenuState::Game}).phase(GameState::Build).day(1).tutorial(false);
  h->phase_started = h.seconds();
  h.move_to({320, 150});
}

TEST(TopBar, DayTextUpToSixteenAndAfter) {
  test::HeadlessGame h;
  build_phase(h);
  // The three days stand on both sides of the change of form: day 16 still shows its total, day 17
  // drops it. The texts are cleared before each frame, so a find can only succeed on a text drawn
  // for the day being tested.
  for (auto [day, text] : {std::pair{5, "Day 5/16"}, {16, "Day 16/16"}, {17, "Day 17"}}) {
    h.setup().day(day);
    h.texts().clear();
    h.frame();
    const render_text::CapturedText* t = h.texts().find(text);
    ASSERT_NE(t, nullptr) << text;
    // A text's x is its left edge, so centring on x 320 means starting half the measured width
    // before it: a text 40 px wide would start at x 300.
    EXPECT_FLOAT_EQ(t->x, 320 - render_text::measure_text(text, h->render_context.atlas) / 2);
    EXPECT_FLOAT_EQ(t->y, 3);
    EXPECT_FLOAT_EQ(t->depth, -0.999f);
  }
}

TEST(TopBar, HousingTurnsRedWhenFull) {
  test::HeadlessGame h;
  build_phase(h);
  // Five H cells give five places and five k cells fill them, so the figure carries the red colour
  // code. The second picture takes one k away, and the same counter must come without any code, as
  // plain "4/5".
  h->level.world = test::world_from_picture({"HHHHH", "kkkkk", ".....", ".....", "....."});
  h.texts().clear();
  h.frame();
  EXPECT_TRUE(h.texts().drew("|cA53030FF5/5"));
  h->level.world = test::world_from_picture({"HHHHH", "kkkk.", ".....", ".....", "....."});
  h.texts().clear();
  h.frame();
  EXPECT_TRUE(h.texts().drew("4/5"));
  EXPECT_EQ(tumkin::housing_capacity(h->level.world, h->level.relics), 5);
  // The world still holds five H cells here, so the rise from 5 to 10 comes from the relic alone.
  h.setup().relics({Relic::BunkBed});
  EXPECT_EQ(tumkin::housing_capacity(h->level.world, h->level.relics), 10);
}

TEST(TopBar, IncomeTextRoundsToEvenWithAPlusAlways) {
  struct Case {
    float income;
    const char* text;
  };
  constexpr float inf = std::numeric_limits<float>::infinity();
  // Halves go to the even neighbour: 10.5 gives 10 and 11.5 gives 12. The plus is put before the
  // rounded number whatever its sign, hence "+-2", and -0.4 becomes a plain 0 with no minus left.
  // A value that is not a number counts as 0, and the infinities stop at the two ends of a signed
  // 64-bit integer.
  for (const Case& c : {Case{10.5f, "|cA8CA58FF+10"}, Case{11.5f, "|cA8CA58FF+12"}, Case{-2.5f, "|cA8CA58FF+-2"},
                        Case{-0.4f, "|cA8CA58FF+0"}, Case{3.0f, "|cA8CA58FF+3"},
                        Case{std::numeric_limits<float>::quiet_NaN(), "|cA8CA58FF+0"},
                        Case{inf, "|cA8CA58FF+9223372036854775807"}, Case{-inf, "|cA8CA58FF+-9223372036854775808"}}) {
    EXPECT_EQ(ui_main::income_text(c.income), c.text) << c.income;
  }
}

TEST(TopBar, CountersAtTheirPlaces) {
  test::HeadlessGame h;
  build_phase(h);
  h.setup().gold(123);
  h->level.disp_lives = 7;
  h->level.disp_banish = 4;
  h.texts().clear();
  h.frame();
  const auto& atlas = h->render_context.atlas;
  // Adding the measured width to x gives the right edge, which has to stay put however many digits
  // the figure has. That is why the table holds right edges (218, 92 and 606) and not starting
  // points.
  for (auto [text, right] : {std::pair{"123", 218.0f}, {"7", 92.0f}, {"4", 606.0f}}) {
    const render_text::CapturedText* t = h.texts().find(text);
    ASSERT_NE(t, nullptr) << text;
    EXPECT_FLOAT_EQ(t->x + render_text::measure_text(text, atlas), right) << text;
  }
  EXPECT_NE(h.texts().find("|{hp}"), nullptr);
  EXPECT_EQ(std::count_if(h.sprites().begin(), h.sprites().end(),
                          [](const Sprite& s) { return s.name == "ui_resource_frame"; }),
            4);
}

// Gold, lives and banish credits at both ends of their type and between:
// each figure stands right-aligned in its frame, clear of its icon.
TEST(TopBar, EveryFigureFitsBetweenItsIconAndItsFrameAtBothEnds) {
  // The member pointer lets one table both write a value into the level and find the text drawn
  // for it, so the three counters go through the same checks.
  struct Counter {
    const char* icon;
    float right;
    int32_t Level::*figure;
  };
  const Counter counters[] = {{"$", 218.0f, &Level::disp_gold},
                              {"|{hp}", 92.0f, &Level::disp_lives},
                              {"|{banish}", 606.0f, &Level::disp_banish}};
  test::HeadlessGame h;
  build_phase(h);
  const auto& atlas = h->render_context.atlas;
  // The frames' boxes are measured once, before the values change, and serve all the values below.
  // The count is asserted first, since a missing frame would otherwise show up later as a
  // confusing failed search.
  std::vector<test::Box> frames;
  h.frame();
  for (const Sprite& s : h.sprites()) {
    if (s.name == "ui_resource_frame") frames.push_back(test::sprite_box(s, atlas));
  }
  ASSERT_EQ(frames.size(), 4u);
  for (int32_t value : {std::numeric_limits<int32_t>::min(), -999999999, -1, 0, 99999, 999999999,
                        std::numeric_limits<int32_t>::max()}) {
    SCOPED_TRACE(value);
    for (const Counter& c : counters) h->level.*c.figure = value;
    h.texts().clear();
    h.frame();
    const std::vector<render_text::CapturedText> drawn = h.texts().entries();
    for (const Counter& c : counters) {
      SCOPED_TRACE(c.icon);
      const render_text::CapturedText* icon = h.texts().find(c.icon);
      ASSERT_NE(icon, nullptr);
      const test::Box icon_box = test::text_box(*icon, atlas);
      std::optional<test::Box> figure;
      std::string text;
      // The figure cannot be looked up by its text, because a long value may be drawn in a short
      // form. It is recognised by its place instead: on the line at y 2, with its right edge at
      // the counter's. The small tolerance absorbs the rounding of x plus width in floats.
      for (const render_text::CapturedText& t : drawn) {
        const test::Box b = test::text_box(t, atlas);
        if (t.y == 2.0f && std::abs(b.right - c.right) < 0.01f) {
          figure = b;
          text = t.text;
        }
      }
      ASSERT_TRUE(figure);
      EXPECT_FALSE(test::overlap(*figure, icon_box)) << text;
      EXPECT_GE(figure->left, icon_box.right) << text;
      // The frame belonging to a counter is the one whose horizontal span holds the left edge of
      // its icon.
      const auto frame = std::find_if(frames.begin(), frames.end(), [&](const test::Box& f) {
        return f.left <= icon_box.left && icon_box.left < f.right;
      });
      ASSERT_NE(frame, frames.end());
      EXPECT_LE(figure->right, frame->right) << text;
      const std::string full = std::to_string(value);
      // A shortened figure must still begin like the full one. For -2147483648 two characters are
      // compared, "-2", which "-2.14B" also starts with. Cutting toward zero makes this hold for
      // 999999999 too, where rounding up would change the first digit to 1.
      const size_t lead = value < 0 ? 2 : 1;
      EXPECT_EQ(text.substr(0, lead), full.substr(0, lead)) << "the sign and the first digit";
      // The value is widened to 64 bits before abs, because the smallest 32-bit integer has no
      // positive counterpart in 32 bits. Figures under 1000 in size have no short form, so these
      // must appear in full.
      if (std::abs(int64_t{value}) < 1000) {
        EXPECT_EQ(text, full);
      }
    }
  }
}

// One rule for every figure that must fit: in full when it fits, else a
// short form of three, two or one digits, cut toward zero.
TEST(Figures, ShortFormsCutTowardZero) {
  struct Case {
    int64_t figure;
    int32_t digits;
    const char* text;
  };
  // Below 1000 the digit limit has no effect, so -999 stays whole even with one digit allowed.
  // Above that, digits are dropped without rounding, 1999 with two digits giving 1.9K, and zeros
  // at the end of the fraction go as well: 1500 gives 1.5K and 1000000 gives 1M. The last rows
  // reach both ends of 64 bits, where negating the smallest value would overflow.
  const Case cases[] = {
      {999, 3, "999"},
      {-999, 1, "-999"},
      {1000, 3, "1K"},
      {1050, 3, "1.05K"},
      {1999, 2, "1.9K"},
      {1500, 3, "1.5K"},
      {999999, 3, "999K"},
      {1000000, 3, "1M"},
      {std::numeric_limits<int32_t>::max(), 3, "2.14B"},
      {std::numeric_limits<int32_t>::min(), 3, "-2.14B"},
      {std::numeric_limits<int32_t>::min(), 1, "-2B"},
      {std::numeric_limits<uint32_t>::max(), 2, "4.2B"},
      {std::numeric_limits<int64_t>::min(), 3, "-9.22E"},
      {std::numeric_limits<int64_t>::max(), 1, "9E"},
  };
  for (const Case& c : cases) EXPECT_EQ(hud::short_figure(c.figure, c.digits), c.text) << c.figure;

  test::HeadlessGame h;
  const auto& atlas = h->render_context.atlas;
  // The width of one digit serves as the unit for the rooms below, so the cases keep their meaning
  // if the font changes: four and a half digits of room take "2.14B", one digit less takes "2.1B".
  const float digit = render_text::measure_text("0", atlas);
  const int64_t housing[] = {12, 1234567};
  struct Fit {
    std::span<const int64_t> figures;
    float room;
    const char* text;
  };
  const int64_t big[] = {std::numeric_limits<int32_t>::max()};
  const int64_t small[] = {42};
  // The figures share the room and are joined by the separator. With room for six digits, 12 is
  // too small to shorten and stays whole, while 1234567 becomes 1.2M. A room of 1 px fits nothing,
  // so the shortest form, "2B", comes back although it is too wide; the width check below leaves
  // that case out for this reason.
  for (const Fit& f : {Fit{small, 100.0f, "42"}, Fit{big, 100.0f, "2147483647"}, Fit{big, 4.5f * digit, "2.14B"},
                       Fit{big, 3.5f * digit, "2.1B"}, Fit{big, 1.0f, "2B"}, Fit{housing, 100.0f, "12/1234567"},
                       Fit{housing, 6.0f * digit, "12/1.2M"}}) {
    const std::string text = hud::fit_figures(f.figures, "/", f.room, atlas);
    EXPECT_EQ(text, f.text) << f.room;
    if (f.room > 1.0f) {
      EXPECT_LE(render_text::measure_text(text, atlas), f.room) << text;
    }
  }
  // The income, a float, at its ends and past what 64 bits hold.
  for (float income : {-3.4e38f, -1e30f, 1e30f, 3.4e38f, std::nanf("")}) {
    // Given a room and an atlas, the income text must fit it for floats far beyond 64 bits: 3.4e38
    // is close to the largest finite float.
    const std::string text = ui_main::income_text(income, 40.0f, &atlas);
    EXPECT_LE(render_text::measure_text(text, atlas), 40.0f) << text;
  }
}

TEST(HudButtons, EndTurnByItsKeyOnceWithOnePress) {
  test::HeadlessGame h;
  build_phase(h);
  // The count is taken beforehand and subtracted later, so a press sound made while the game was
  // being set up cannot hide a missing one or add a second.
  const size_t presses = h.sound_count("event:/Events/UiPress");
  h.tap_key(KeyCode::Enter);
  h.frame();
  EXPECT_EQ(h->level.game_state, GameState::PreRaid);
  EXPECT_EQ(h.sound_count("event:/Events/UiPress") - presses, 1u);
  EXPECT_TRUE(drew_sprite(h, "button_in")) << "drawn pressed in the frame of its key";
}

TEST(HudButtons, WithoutTheBottomRowTheShopKeyDoesNothing) {
  test::HeadlessGame h;
  build_phase(h);
  h.setup().phase(GameState::Raid);
  h->level.enemies = {Enemy::make(EnemyType(EnemyType::Regular), 0, {0, 0}, {1, 0})};
  h->level.enemies[0].hp = 5.0f;
  // In ActionsByPhase the shop button's action during a raid is still OpenShop. The refusal tested
  // here therefore has to come from the bottom row being away, not from the button having no
  // action.
  h.inject(K::OpenShop);
  h.frame();
  EXPECT_NE(h->level.game_state, GameState::ShopSlideIn);
  EXPECT_FALSE(h->shop_visited);
}

// The shop button glows on a day whose shop was not opened yet, drawn over the
// build-bar panel and under the button itself (the frame's list is in drawing
// order, farthest first).
TEST(HudButtons, TheShopGlowsOverThePanelUntilTheShopIsOpened) {
  struct Case {
    const char* what;
    int32_t day;
    bool visited;
    bool glows;
  };
  for (const Case& c : {Case{"day 2, shop not opened", 2, false, true}, Case{"day 2, shop opened", 2, true, false},
                        Case{"day 1", 1, false, false}}) {
    test::HeadlessGame h;
    build_phase(h);
    h.setup().day(c.day);
    h->shop_visited = c.visited;
    h.frame();
    const SpriteList& l = h.sprites();
    // Gives the list's length when the name is not there, so comparing with std::ssize(l) tells
    // drawn from not drawn.
    auto index_of = [&](std::string_view name) {
      return std::find_if(l.begin(), l.end(), [&](const Sprite& s) { return s.name == name; }) - l.begin();
    };
    const auto glow = index_of("ui_button_glow");
    ASSERT_EQ(glow != std::ssize(l), c.glows) << c.what;
    if (!c.glows) continue;
    const auto panel = index_of("ui_bottom");
    ASSERT_NE(panel, std::ssize(l));
    EXPECT_GT(glow, panel) << "the panel would hide the glow";
    // A smaller depth is nearer to the viewer, so the glow's depth must lie between the other two:
    // below the panel's and above the shop button's.
    EXPECT_LT(l[size_t(glow)].depth, l[size_t(panel)].depth);
    EXPECT_GT(l[size_t(glow)].depth, HudButton::shop().position(h.game()).depth) << "the button stays in front";
  }
}

TEST(HudButtons, ActionsByPhase) {
  test::HeadlessGame h;
  struct Case {
    GameState phase;
    bool paused;
    HudButton button;
    Action action;
  };
  // The action is worked out from the phase and the pause flag each time it is asked for, so no
  // frame is run here. The same control changes its job with the phase: control 0 is Undo while
  // building, Pause in a raid and Resume once paused. The shop button offers CloseShop while the
  // shop is open, but OpenShop again as soon as it slides out.
  const Case cases[] = {
      {GameState::ShopOpen, false, HudButton::shop(), K::CloseShop},
      {GameState::ShopSlideOut, false, HudButton::shop(), K::OpenShop},
      {GameState::Raid, false, HudButton::shop(), K::OpenShop},
      {GameState::Build, false, HudButton::control(0), K::Undo},
      {GameState::Raid, false, HudButton::control(0), K::Pause},
      {GameState::Raid, true, HudButton::control(0), K::Resume},
      {GameState::EndOfDay, false, HudButton::control(1), K::IdleTumkin},
      {GameState::PreRaid, false, HudButton::control(1), K::SpeedDown},
      {GameState::Build, false, HudButton::control(2), K::CenterCamera},
      {GameState::TentsRetiring, false, HudButton::control(2), K::SpeedUp},
      {GameState::Raid, false, HudButton::build_menu(3), Action::build_menu(3)},
  };
  for (const Case& c : cases) {
    h.setup().phase(c.phase);
    h->paused = c.paused;
    EXPECT_EQ(c.button.action(h.game()), c.action) << static_cast<int>(c.phase) << " " << c.button.index;
  }
}

// The idle-tumkin control counts the tumkins the route preview finds idle in
// red digits on its button, and its action lifts the topmost, then leftmost,
// of them into the hand.
TEST(HudButtons, IdleTumkinCountsAndLiftsTheTopmostIdleTumkin) {
  test::HeadlessGame h;
  build_phase(h);
  h->level.world = test::world_from_picture({
      ".....", "..k..", ".....", "k....", ".....",
  });
  PathPreview preview;
  // The lower tumkin, at column 0 and row 3, is written first on purpose: a choice that simply
  // followed this order would lift the wrong one. The preview is put straight into the level's
  // state, so the count does not depend on any route being worked out.
  preview.idle_tumkins = {{0, 3}, {2, 1}};
  h->level_stale.preview = preview;
  h.frame();
  std::vector<const Sprite*> digits;
  for (const Sprite& s : h.sprites()) {
    if (s.name == render_text::digit_sheet) digits.push_back(&s);
  }
  const Colour red{207.0f / 255.0f, 87.0f / 255.0f, 60.0f / 255.0f, 1.0f};
  const auto count_digit = std::find_if(digits.begin(), digits.end(), [&](const Sprite* s) {
    // The middle control is centred at x 592, 30 px right of the first at 562, and the digit sits
    // 3 px right of that centre. Place and colour together pick out this digit among the others
    // the HUD draws, and its cell, column 2, shows the figure 2.
    return s->position == Vec2{562.0f + 30.0f + 3.0f, 32.0f} && s->colour == red;
  });
  ASSERT_NE(count_digit, digits.end());
  EXPECT_EQ((*count_digit)->cell, (IVec2{2, 0}));

  h.inject(K::IdleTumkin);
  h.frame();
  EXPECT_EQ(h->level.world.entity(2, 1), nullptr);
  EXPECT_NE(h->level.world.entity(0, 3), nullptr);
  const auto* moving = std::get_if<Hand::Moving>(&h->level.hand);
  ASSERT_NE(moving, nullptr);
  ASSERT_EQ(moving->items.size(), 1u);
  EXPECT_EQ(moving->items[0].entity.ty, EntityType::tumkin(TumkinKind::KnifeTumkin));
}

TEST(HudButtons, PauseThenResumeInTheRaid) {
  test::HeadlessGame h;
  build_phase(h);
  h.setup().phase(GameState::Raid);
  h->level.enemies = {Enemy::make(EnemyType(EnemyType::Regular), 0, {0, 0}, {1, 0})};
  h->level.enemies[0].hp = 5.0f;
  h.click_at({562, 29});
  h.frame();
  // The button must be let go, and a frame must see it released, before the second click can count
  // as a new press and resume the raid.
  h.release_left();
  EXPECT_TRUE(h->paused);
  EXPECT_EQ(HudButton::control(0).action(h.game()), Action(K::Resume));
  h.frame();
  h.click_at({562, 29});
  h.frame();
  EXPECT_FALSE(h->paused);
}

TEST(HudButtons, TooltipNamesTheFirstBoundKey) {
  test::HeadlessGame h;
  build_phase(h);
  h.move_to({604, 330});
  h.frame();
  ASSERT_NE(h.tooltip_winner(), nullptr);
  // The expected key name is taken from the default binding, so the test holds if the default key
  // changes.
  const std::string key = key::display_text(action::default_key(Action(K::EndTurn)));
  EXPECT_EQ(h.tooltip_winner()->lines[0],
            "|cA8CA58FFStart raid |cA8CA58FF[|cFFFFFFFF" + key + "|cA8CA58FF]|cFFFFFFFF");
  EXPECT_EQ(h.tooltip_winner()->lines[1], "End the build phase and let the enemies come.");
  EXPECT_TRUE(h.tooltip_winner()->centred);
  // Unbound: empty brackets.
  for (Binding& b : h->keybinds.keybinds) {
    // All bindings of the action are cleared, since the tooltip shows the first one that has a
    // key: a second binding left in place would fill the brackets.
    if (b.action == Action(K::EndTurn)) b.key.reset();
  }
  h.frame();
  EXPECT_EQ(h.tooltip_winner()->lines[0], "|cA8CA58FFStart raid |cA8CA58FF[|cFFFFFFFF|cA8CA58FF]|cFFFFFFFF");
}

TEST(HudButtons, DisabledUndoIsDrawnPressedAndIgnoresItsKey) {
  test::HeadlessGame h;
  build_phase(h);
  ASSERT_TRUE(h->undo_history.is_empty());
  const size_t presses = h.sound_count("event:/Events/UiPress");
  // With an empty history the action is injected as its key would do. The button is drawn in its
  // pressed look because it is disabled, so the missing press sound is what shows that the key was
  // not taken.
  h.inject(K::Undo);
  h.frame();
  EXPECT_TRUE(drew_sprite(h, "small_button_in"));
  EXPECT_EQ(h.sound_count("event:/Events/UiPress"), presses);
}

TEST(HudButtons, TheBottomRowSlidesInAfterAnEndOfDayAndItsSquaresMove) {
  test::HeadlessGame h;
  build_phase(h);
  EXPECT_FLOAT_EQ(hud::bottom_row_y(h.game()), 330.0f) << "before any end of day";
  // From the end of the day the row comes up from 64 px below its place in 0.4 s: 394 at the
  // start, 362 after 0.2 s, 330 after 0.4 s. The buttons' hit squares use the same moving height,
  // so a click at the resting place misses while the row is still below.
  h->day_end_time = h.seconds();
  EXPECT_FLOAT_EQ(hud::bottom_row_y(h.game()), 394.0f);
  EXPECT_TRUE(HudButton::end_turn().contains({604, 394}, h.game()));
  EXPECT_FALSE(HudButton::end_turn().contains({604, 330}, h.game()));
  h.advance_seconds(0.2);
  EXPECT_FLOAT_EQ(hud::bottom_row_y(h.game()), 362.0f);
  h.advance_seconds(0.2);
  EXPECT_TRUE(HudButton::end_turn().contains({604, 330}, h.game()));
}

TEST(HudButtons, SpeedTextUnderTheMiddleControlInTheRaidOnly) {
  const char* texts[] = {"1/8X", "1/4X", "1/2X", "1X", "2X", "4X", "8X"};
  // Each step doubles the speed and step 4 is normal speed, so step 1 is an eighth and step 7 is
  // eight times.
  for (int32_t s = 1; s <= 7; ++s) EXPECT_EQ(hud::speed_text(s), texts[s - 1]) << s;
  test::HeadlessGame h;
  build_phase(h);
  h.setup().phase(GameState::Raid);
  h->level.enemies = {Enemy::make(EnemyType(EnemyType::Regular), 0, {0, 0}, {1, 0})};
  h->level.enemies[0].hp = 5.0f;
  h->speed = 3;
  h.texts().clear();
  h.frame();
  const render_text::CapturedText* t = h.texts().find("1/2X");
  ASSERT_NE(t, nullptr);
  EXPECT_FLOAT_EQ(t->y, 43.0f);
  EXPECT_FLOAT_EQ(t->x, 592 - render_text::measure_text("1/2X", h->render_context.atlas) / 2);
  h.setup().phase(GameState::RaidOver);
  h->speed = 4;
  h.texts().clear();
  h.frame();
  EXPECT_FALSE(h.texts().drew("1X"));
}

TEST(MenuButton, ReturnsTheHandAndPausesAndIsDisabledUnderTheMenu) {
  test::HeadlessGame h;
  build_phase(h);
  // A selection left over from a longer list would point at some row in the middle of the pause
  // menu; opening the menu has to put it back to the first row.
  h->menu_selection = 3;
  h.click_at({633, 7});
  h.frame();
  h.release_left();
  EXPECT_EQ(h->menu_stack, (std::vector<MenuState>{MenuState::Game, MenuState::PauseMenu}));
  EXPECT_EQ(h->menu_selection, 0u);
  // Under the pause menu: the HUD is drawn, the menu button pressed and dead.
  h.click_at({633, 7});
  h.frame();
  EXPECT_EQ(h->menu_stack.size(), 2u);
  EXPECT_TRUE(drew_sprite(h, "tiny_button_in"));
  EXPECT_TRUE(drew_sprite(h, "ui_overlay"));
  EXPECT_FALSE(drew_sprite(h, "small_button_out")) << "no control buttons under a menu";
}

TEST(InterfaceFrame, PlayAreaIsStrictlyBetweenTheBarsAndOffTheControls) {
  test::HeadlessGame h;
  build_phase(h);
  struct Case {
    Vec2 p;
    bool inside;
  };
  // Both edges are left out: y 14 and y 300 belong to the bars, half a pixel further in is play
  // area. The last two points share a height, so the control at x 562 is what takes the first of
  // them out.
  for (const Case& c : {Case{{300, 14}, false}, Case{{300, 14.5f}, true}, Case{{300, 300}, false},
                        Case{{300, 299.5f}, true}, Case{{562, 29}, false}, Case{{540, 29}, true}}) {
    h.move_to(c.p);
    EXPECT_EQ(ui_main::is_mouse_in_play_area(h.game()), c.inside) << c.p.x << "," << c.p.y;
  }
}

TEST(InterfaceFrame, MainMenuShowsTheVersionAndNoHud) {
  test::HeadlessGame h;
  h.setup().stack({});
  h.texts().clear();
  h.frame();
  const render_text::CapturedText* v = h.texts().find("Version 1.3.2");
  ASSERT_NE(v, nullptr);
  EXPECT_FLOAT_EQ(v->x, 4);
  EXPECT_FLOAT_EQ(v->y, 4);
  EXPECT_FALSE(drew_sprite(h, "ui_overlay"));
  EXPECT_FALSE(drew_sprite(h, "tiny_button_out"));
}


// X lifts the idle tumkin before the frame draws the world and asks for new
// path maps, as a click lifts before the next frame does both: from the first
// frame that shows the tumkin in the hand it is no longer drawn on its cell,
// and the frame after that has maps without it, so no "!" marks the empty cell.
TEST(HudButtons, XLiftsTheIdleTumkinBeforeTheWorldIsDrawnAndTheMapsAreAsked) {
  struct Case {
    const char* what;
    std::function<void(test::HeadlessGame&)> lift;
  };
  const std::vector<Case> cases = {
      {"the X key", [](test::HeadlessGame& h) { h.tap_key(KeyCode::X); }},
      {"the X button", [](test::HeadlessGame& h) { h.click_at({592, 29}); }},
      {"a click on the tumkin", [](test::HeadlessGame& h) { h.click_at({360, 220}); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    test::HeadlessGame h;
    build_phase(h);
    h->camera = {0.0f, 0.0f};
    // No tent, no route: the one tumkin is idle.
    h->level.world = test::world_from_picture({".....", ".....", "..k..", ".....", "....."});
    // The world was replaced directly, so the path maps must be marked as out of date by hand. The
    // three frames that follow give the game time to get new ones and to draw the "!" over the
    // idle tumkin.
    level_stale::mark_stale(h->level_stale);
    h.move_to({600, 200});
    h.frames(3);
    const auto tumkins = [&h] {
      std::vector<Vec2> at;
      for (const Sprite& s : h.sprites()) {
        // Sprites are matched by the start of their name, and all their positions are kept, so a
        // tumkin drawn in several parts or in another pose is still followed.
        if (std::string_view(s.name).starts_with("knife_tumkin")) at.push_back(s.position);
      }
      return at;
    };
    const std::vector<Vec2> on_cell = tumkins();
    ASSERT_FALSE(on_cell.empty());
    ASSERT_TRUE(drew_sprite(h, "Exclamation_yellow"));
    c.lift(h);
    int frames = 0;
    std::vector<Vec2> drawn;
    // The lift may show in the first frame or the second; reaching a third fails the test and ends
    // the loop. The mouse button is released after each frame so that the two click cases do not
    // go on as a held press.
    do {
      h.frame();
      h.release_left();
      drawn = tumkins();
      ASSERT_LT(++frames, 3) << "never in the hand";
    } while (drawn == on_cell);
    ASSERT_EQ(h->level.hand.index(), 1u);
    for (Vec2 p : on_cell) EXPECT_TRUE(std::find(drawn.begin(), drawn.end(), p) == drawn.end()) << "on its cell";
    h.frame();
    EXPECT_FALSE(drew_sprite(h, "Exclamation_yellow"));
  }
}

}  // namespace
}  // namespace tk
