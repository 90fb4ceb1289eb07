// The end-of-run screens through a headless game: headings, the four
// statistics lines, and the unlock screen's row of cards, which never react.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/event_handler_impl.h"
#include "state/unlock.h"
#include "support/headless_game.h"
#include "ui/menu/end_screens.h"

namespace tk {
namespace {

// Draws the defeat, victory and unlock screens straight into a sprite list, without running a
// whole game frame, and checks what they leave behind. The statistics test reads the captured
// texts, the card test reads the sprite list, and the click test reads the menu stack, the pending
// run and the sound counts. Game state has to be set before a screen is drawn, because the screen
// takes its numbers and cards from it.
void run(test::HeadlessGame& h, void (*screen)(Game&, SpriteList&)) {
  SpriteList list;
  h->tooltip_requests.clear();
  screen(h.game(), list);
  event_handler_impl::end_frame_input(h->input);
}

// Joins the localised label, the separator and the number without spaces of its own, so 7 days
// gives the label followed by ": |{days}7".
std::string line(Game& g, std::string_view key, std::string_view separator, uint32_t n) {
  return locale::text(g.locale, key, "text") + std::string(separator) + std::to_string(n);
}

TEST(EndScreens, StatisticsLinesWithAbsentCountsAsZero) {
  struct Case {
    const char* what;
    void (*screen)(Game&, SpriteList&);
    const char* heading;
  };
  const Case cases[] = {
      {"defeat", menu_state::show_defeat_screen, "|cA53030FF"},
      {"victory", menu_state::show_victory_screen, "|cA8CA58FF"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    test::HeadlessGame h;
    Game& g = h.game();
    // Gold is never set after this, so its line must still appear and show 0.
    g.level.stats.clear();
    g.level.stats[StatKey(StatKey::Damage)] = 1234;
    g.level.stats[StatKey(StatKey::Days)] = 7;
    g.level.stats[StatKey(StatKey::Kills, Relic::Dice)] = 55;  // another key, not a goblin count
    h.texts().clear();
    run(h, c.screen);
    const std::string expected[4] = {
        line(g, "UI_GoldCollected", ": $", 0),
        line(g, "UI_GoblinKilled", ": |{goblins}", 0),
        line(g, "UI_DamageDealt", ": |{damage}", 1234),
        line(g, "UI_DaySurvived", ": |{days}", 7),
    };
    for (int i = 0; i < 4; ++i) {
      const auto* t = h.texts().find(expected[i]);
      ASSERT_NE(t, nullptr) << expected[i];
      // The lines are 18 apart, so they stand at 142, 160, 178 and 196 in the order of the array.
      EXPECT_EQ(t->y, 142.0f + 18.0f * i);
      const float w = render_text::measure_text(expected[i], g.render_context.atlas);
      // Each line is centred on x = 320: a text 100 wide starts at 270.
      EXPECT_FLOAT_EQ(t->x, 320.0f - w / 2.0f);
    }
    const auto& entries = h.texts().entries();
    // The heading is recognised by its colour code, height and scale, so its wording can change
    // with the locale.
    const bool heading = std::any_of(entries.begin(), entries.end(), [&](const render_text::CapturedText& t) {
      return t.text.starts_with(c.heading) && t.y == 100.0f && t.scale == 3.0f;
    });
    EXPECT_TRUE(heading);
  }
}

// Keeps the order of the list, so comparing the result with the expected centres also checks that
// the cards are drawn from left to right.
std::vector<float> card_frames_x(const SpriteList& list) {
  std::vector<float> xs;
  for (const Sprite& s : list) {
    if (s.name.view() == "chunk_dirt" || s.name.view() == "ui_gcontainer_guild") xs.push_back(s.position.x);
  }
  return xs;
}

TEST(EndScreens, UnlockCardsFormACentredRow) {
  struct Case {
    std::vector<Unlockable> unlocked;
    std::vector<float> centres;
  };
  // Centres are 128 apart around 320, so three cards reach from 192 to 448. With nothing unlocked
  // no frame may be drawn.
  const Case cases[] = {
      {{unlockable::of(Guild::Rangers)}, {320.0f}},
      {{unlockable::of(Biome::Swamp), unlockable::of(Guild::Rangers), unlockable::of(Guild::Lumberjacks)},
       {192.0f, 320.0f, 448.0f}},
      {{}, {}},
  };
  for (const Case& c : cases) {
    for (size_t k = 0; k < c.centres.size(); ++k) {
      EXPECT_EQ(menu_state::unlock_card_centre(k, c.centres.size()), (Vec2{c.centres[k], 174.0f}));
    }
    test::HeadlessGame h;
    h->newly_unlocked = c.unlocked;
    SpriteList list;
    menu_state::show_unlock_screen(h.game(), list);
    EXPECT_EQ(card_frames_x(list), c.centres);
  }
}

TEST(EndScreens, UnlockCardsNeverReactToClicks) {
  test::HeadlessGame h;
  h.setup().stack({MenuState::Game, MenuState::EndOptions, MenuState::UnlockScreen});
  h->progress.maps_day_survived[Biome::Forest] = 20;  // both cards are open
  h->newly_unlocked = {unlockable::of(Biome::Swamp), unlockable::of(Guild::Rangers)};
  const std::optional<RunType> pending = h->pending_run;
  // The centres of a row of two: 320 less and plus half the spacing of 128.
  for (float x : {256.0f, 384.0f}) {
    h.click_at({x, 174.0f});
    // The screen is drawn between the click and the release, while a card that reacted would have
    // its chance to do so.
    run(h, menu_state::show_unlock_screen);
    h.release_left();
  }
  EXPECT_EQ(h->menu_stack, (std::vector<MenuState>{MenuState::Game, MenuState::EndOptions, MenuState::UnlockScreen}));
  EXPECT_EQ(h->pending_run, pending);
  EXPECT_EQ(h.sound_count("event:/Events/BigButton"), 0u);
  EXPECT_EQ(h.sound_count("event:/Events/UiPress"), 0u);
}

}  // namespace
}  // namespace tk
