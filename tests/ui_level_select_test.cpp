// The map and guild selection pages through a headless game: each screen pass
// runs with the frame's input and then ends the frame's input, as the menu
// dispatch does. Cards, clicks, the page steppers with wrap, label click,
// camera keys and the held-arrow rhythm.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/event_handler_impl.h"
#include "content/biome.h"
#include "support/headless_game.h"
#include "ui/menu/level_select.h"
#include "ui/menu/stepper_row.h"

namespace tk {
namespace {

using namespace std::chrono_literals;

// A resting place for the pointer, off the cards and the stepper row, so that one click leaves no
// hover behind for the next pass.
constexpr Vec2 away{600.0f, 350.0f};
// The two arrows lie 91 px to either side of the row's centre at x 320, and the label is hit at
// the centre itself.
constexpr Vec2 left_arrow{229.0f, 301.0f};
constexpr Vec2 right_arrow{411.0f, 301.0f};
constexpr Vec2 label{320.0f, 301.0f};
constexpr Vec2 back{60.0f, 39.0f};

// Every biome is given 40 survived days, which opens every card; a test that needs locked cards
// leaves this call out.
void unlock_everything(Game& g) {
  for (uint32_t b = 0; b < biome::count; ++b) g.progress.maps_day_survived[static_cast<Biome>(b)] = 40;
}

void map_pass(test::HeadlessGame& h) {
  // The page is read from the state on top of the menu stack, so a map page must be on top when
  // this runs. The sprites are thrown away: these tests look at the state, the sounds and the
  // texts.
  SpriteList list;
  level_select::show_level_select(h.game(), list, menu_state::top(h->menu_stack).page);
  event_handler_impl::end_frame_input(h->input);
}

void guild_pass(test::HeadlessGame& h) {
  SpriteList list;
  guild_select::show_guild_select(h.game(), list, menu_state::top(h->menu_stack).page);
  event_handler_impl::end_frame_input(h->input);
}

// A press on `at` in one pass; the release and the move away come after it.
void click(test::HeadlessGame& h, Vec2 at, void (*pass)(test::HeadlessGame&)) {
  h.click_at(at);
  pass(h);
  // The release comes after the pass, so the screen sees the press alone. Ending the input once
  // more drops the release and the move, and the next pass starts with neither.
  h.release_left();
  h.move_to(away);
  event_handler_impl::end_frame_input(h->input);
}

std::vector<MenuState> stack_with(MenuState top) { return {MenuState::ModeSelect, top}; }

TEST(LevelSelect, PagesHoldEveryMapButCavesAndIslandsFillsPageTwo) {
  std::vector<Biome> shown;
  for (const auto& page : level_select::pages) shown.insert(shown.end(), page.begin(), page.end());
  EXPECT_EQ(std::count(shown.begin(), shown.end(), Biome::Caves), 0);
  EXPECT_EQ(std::count(shown.begin(), shown.end(), Biome::Islands), 4);
  EXPECT_TRUE(std::all_of(level_select::pages[1].begin() + 4, level_select::pages[1].end(),
                          [](Biome b) { return b == Biome::Islands; }));
  for (uint32_t b = 0; b < biome::count; ++b) {
    if (static_cast<Biome>(b) == Biome::Caves) continue;
    EXPECT_NE(std::find(shown.begin(), shown.end(), static_cast<Biome>(b)), shown.end()) << b;
  }
  std::vector<Guild> guilds;
  for (const auto& page : guild_select::pages) guilds.insert(guilds.end(), page.begin(), page.end());
  EXPECT_EQ(std::count(guilds.begin(), guilds.end(), Guild::Custom), 0);
  // Sorting brings equal guilds together, so adjacent_find reports a duplicate. No duplicates, no
  // Custom and a size one below the full count together mean that each other guild stands on
  // exactly one card.
  std::sort(guilds.begin(), guilds.end());
  EXPECT_EQ(std::adjacent_find(guilds.begin(), guilds.end()), guilds.end());
  EXPECT_EQ(guilds.size(), guild::count - 1);
}

TEST(LevelSelect, EachOpenMapCardChoosesItsMapAndOpensTheGuildPage) {
  test::HeadlessGame h;
  unlock_everything(h.game());
  for (uint64_t page = 0; page < level_select::page_count; ++page) {
    for (size_t k = 0; k < 8; ++k) {
      const Biome b = level_select::pages[page][k];
      SCOPED_TRACE(testing::Message() << "page " << page << " cell " << k);
      h.setup().stack(stack_with(MenuState(MenuState::LevelSelect, page)));
      // Caves is on no card, so it works as a marker: if it is still there after the click, the
      // card did nothing. Stack and marker are set afresh for each cell, because a card that works
      // replaces both.
      h->chosen_map = Biome::Caves;
      const size_t sounds = h.sound_count("event:/Events/BigButton");
      click(h, level_select::grid_centres[k], map_pass);
      if (b == Biome::Islands) {
        // Coming soon: inert.
        EXPECT_EQ(h->menu_stack, stack_with(MenuState(MenuState::LevelSelect, page)));
        EXPECT_EQ(h->chosen_map, Biome::Caves);
        EXPECT_EQ(h.sound_count("event:/Events/BigButton"), sounds);
      } else {
        EXPECT_EQ(h->chosen_map, b);
        EXPECT_EQ(menu_state::top(h->menu_stack), MenuState(MenuState::GuildSelect, 0));
        EXPECT_EQ(h.sound_count("event:/Events/BigButton"), sounds + 1);
      }
    }
  }
}

TEST(LevelSelect, LockedCardsDoNotReact) {
  test::HeadlessGame h;  // fresh progress: only the Forest is open
  h.setup().stack(stack_with(MenuState(MenuState::LevelSelect, 0)));
  // All seven locked cards are clicked before the open one. The last click, on cell 0, shows that
  // the same kind of click does work, so the silence before it came from the locks.
  for (size_t k = 1; k < 8; ++k) click(h, level_select::grid_centres[k], map_pass);
  EXPECT_EQ(h->menu_stack, stack_with(MenuState(MenuState::LevelSelect, 0)));
  EXPECT_EQ(h.sound_count("event:/Events/BigButton"), 0u);
  click(h, level_select::grid_centres[0], map_pass);
  EXPECT_EQ(menu_state::top(h->menu_stack), MenuState(MenuState::GuildSelect, 0));
}

TEST(LevelSelect, GuildClickStartsTheFadeAndLeavesTheStack) {
  test::HeadlessGame h;
  unlock_everything(h.game());
  const std::vector<MenuState> stack = {MenuState::ModeSelect, MenuState(MenuState::LevelSelect, 0),
                                        MenuState(MenuState::GuildSelect, 1)};
  h.setup().stack(stack);
  h->chosen_map = Biome::Desert;
  click(h, level_select::grid_centres[2], guild_pass);  // Townsfolk
  EXPECT_EQ(h->menu_stack, stack);
  EXPECT_EQ(h->chosen_guild, Guild::Townsfolk);
  EXPECT_EQ(h->level.guild, Guild::Townsfolk);
  EXPECT_EQ(h->pending_run, RunType(RunCampaign{Biome::Desert, Guild::Townsfolk}));
  EXPECT_EQ(h->fade.state, FadeState::FadingOut);
  const double first = h->fade.start;

  // A second click restarts the fade from now with the newly clicked guild.
  h.advance(200ms);
  // The 200 ms in between make the second fade's start measurably later than the first. The
  // pending run keeps the map chosen earlier and takes the new guild, and the stack stays as it
  // was while the fade runs.
  click(h, level_select::grid_centres[7], guild_pass);  // Weeds
  EXPECT_EQ(h->pending_run, RunType(RunCampaign{Biome::Desert, Guild::Weeds}));
  EXPECT_GT(h->fade.start, first);
  EXPECT_EQ(h->menu_stack, stack);
  EXPECT_EQ(h.sound_count("event:/Events/BigButton"), 2u);
}

TEST(LevelSelect, PageSteppersWrapByArrowLabelAndCameraKeys) {
  enum Input { LeftArrow, RightArrow, Label, Key1Left, Key2Right };
  struct Case {
    const char* what;
    MenuState::Kind kind;
    uint64_t page;
    Input input;
    uint64_t expected;
  };
  // There are two map pages and three guild pages, so left from page 0 leads to 1 in one case and
  // to 2 in the other. A click on the label steps forward like the right arrow, and both sets of
  // camera keys work.
  const Case cases[] = {
      {"map 0 left", MenuState::LevelSelect, 0, LeftArrow, 1},
      {"map 1 right", MenuState::LevelSelect, 1, RightArrow, 0},
      {"map 0 label", MenuState::LevelSelect, 0, Label, 1},
      {"map 1 key left", MenuState::LevelSelect, 1, Key1Left, 0},
      {"guild 0 left", MenuState::GuildSelect, 0, LeftArrow, 2},
      {"guild 2 right", MenuState::GuildSelect, 2, RightArrow, 0},
      {"guild 1 label", MenuState::GuildSelect, 1, Label, 2},
      {"guild 0 second key set right", MenuState::GuildSelect, 0, Key2Right, 1},
      {"guild 1 key left", MenuState::GuildSelect, 1, Key1Left, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    test::HeadlessGame h;
    h.setup().stack(stack_with(MenuState(c.kind, c.page)));
    auto pass = c.kind == MenuState::LevelSelect ? map_pass : guild_pass;
    switch (c.input) {
      case LeftArrow: click(h, left_arrow, pass); break;
      case RightArrow: click(h, right_arrow, pass); break;
      case Label: click(h, label, pass); break;
      case Key1Left:
        h.inject(Action::move_camera1(Direction::Left));
        pass(h);
        break;
      case Key2Right:
        h.inject(Action::move_camera2(Direction::Right));
        pass(h);
        break;
    }
    EXPECT_EQ(h->menu_stack, stack_with(MenuState(c.kind, c.expected)));
    EXPECT_EQ(h.sound_count("event:/Events/BigButton"), 1u);
  }
}

TEST(LevelSelect, PageLabelCountsFromOne) {
  test::HeadlessGame h;
  h.setup().stack(stack_with(MenuState(MenuState::GuildSelect, 2)));
  h.texts().clear();
  guild_pass(h);
  std::string expected = locale::text(h->locale, "UI_Text_Page", "text");
  locale::replace_all(expected, "#page_number#", "3/3");
  EXPECT_TRUE(h.texts().drew(expected));
}

TEST(LevelSelect, HeldArrowRepeatsFasterAndReleaseResetsTheRhythm) {
  test::HeadlessGame h;
  h.setup().stack(stack_with(MenuState(MenuState::GuildSelect, 0)));
  auto page = [&] { return menu_state::top(h->menu_stack).page; };
  h.click_at(left_arrow);
  guild_pass(h);
  EXPECT_EQ(page(), 2u);  // the press itself
  // Waits of 0.3, 0.24, 0.192 s: each step comes only once the wait is over.
  for (double wait : {0.3, 0.24, 0.192}) {
    // Each wait is 0.8 times the one before: 0.3, 0.24, 0.192. The first pass comes 0.01 s too
    // early and must not step, the second 0.01 s late and must. Adding 2 modulo 3 is one page to
    // the left without going below zero.
    h.advance_seconds(wait - 0.01);
    const uint64_t before = page();
    guild_pass(h);
    EXPECT_EQ(page(), before) << wait;
    h.advance_seconds(0.02);
    guild_pass(h);
    EXPECT_EQ(page(), (before + 2) % 3) << wait;
  }
  EXPECT_EQ(h->slider_repeats, 3);
  EXPECT_EQ(h.sound_count("event:/Events/DragObject"), 3u);
  // Sliding onto the right arrow while holding keeps stepping the left side.
  h.move_to(right_arrow);
  // The next wait in the series would be about 0.154 s, so 0.2 s is enough for one more step. It
  // still goes left, the side on which the press began.
  h.advance_seconds(0.2);
  const uint64_t before = page();
  guild_pass(h);
  EXPECT_EQ(page(), (before + 2) % 3);
  // Off both arrows nothing repeats; a release resets the count.
  h.move_to(away);
  h.advance_seconds(1.0);
  guild_pass(h);
  EXPECT_EQ(page(), (before + 2) % 3);
  h.release_left();
  guild_pass(h);
  EXPECT_EQ(h->slider_repeats, 0);
}

TEST(LevelSelect, BackRemovesTheScreenAndNothingElseActsThatFrame) {
  test::HeadlessGame h;
  h.setup().stack(stack_with(MenuState(MenuState::LevelSelect, 1)));
  h->menu_selection = 3;
  // A camera key in the same frame must not turn the screen below into a map page.
  h.inject(Action::move_camera1(Direction::Right));
  // The click on the back button and the injected key reach the screen in the same pass. Back must
  // win and end the pass, because the page step would otherwise be applied to the mode screen now
  // on top of the stack.
  click(h, back, map_pass);
  EXPECT_EQ(h->menu_stack, std::vector<MenuState>{MenuState::ModeSelect});
  EXPECT_EQ(h->menu_selection, 0u);
}

}  // namespace
}  // namespace tk
