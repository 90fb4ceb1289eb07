// The splash screen: its cells over the timeline, the corner logo, the fade to
// black, and the hand-over to the main menu with its music, which a skipped
// splash never reaches.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>

#include "support/headless_game.h"
#include "ui/menu/splash_screen.h"

namespace tk {
namespace {

const Sprite* find_sprite(const SpriteList& list, std::string_view name) {
  auto it = std::find_if(list.begin(), list.end(), [&](const Sprite& s) { return s.name == name; });
  return it == list.end() ? nullptr : &*it;
}

// A game that opens as the real one does, on the splash screen.
test::HeadlessOptions real_start(std::vector<std::string> sound_failures = {}) {
  test::HeadlessOptions options;
  options.real_start = true;
  options.sound_failures = std::move(sound_failures);
  return options;
}

// Moves the fake clock to `sixteenths` / 16 s after the splash began (plus a
// hair, so the step is reached).
void at_step(test::HeadlessGame& h, int32_t sixteenths) {
  const lib::Instant target =
      h->splash_start + std::chrono::nanoseconds(int64_t(sixteenths) * 62'500'000 + 1'000'000);
  h.advance(target - h.now());
}

TEST(SplashScreen, CellsOverTheTimeline) {
  struct Case {
    int32_t d;
    std::optional<int32_t> cell;
  };
  const std::vector<Case> cases = {{0, 0},   {1, 1},   {37, 37}, {38, 37}, {45, 37},      {46, 38},
                                   {67, 59}, {68, {}}, {80, {}}, {81, {}}, {1000000, {}}, {-1, {}}};
  for (const Case& c : cases) EXPECT_EQ(splash_screen::splash_cell(c.d), c.cell) << c.d;
}

TEST(SplashScreen, DrawsTheCellTheLogoAndTheFade) {
  struct Case {
    int32_t d;
    std::optional<IVec2> cell;  // sheet column and row
    float fade;
  };
  const std::vector<Case> cases = {
      {0, IVec2{0, 0}, 0.0f},  {13, IVec2{1, 2}, 0.0f}, {40, IVec2{1, 6}, 0.0f},
      {67, IVec2{5, 9}, 0.0f}, {74, std::nullopt, 0.5f}, {80, std::nullopt, 1.0f},
  };
  test::HeadlessGame h(real_start());
  for (const Case& c : cases) {
    at_step(h, c.d);
    SpriteList list;
    splash_screen::show_splash_screen(h.game(), list);
    EXPECT_EQ(h->menu_stack, std::vector<MenuState>{MenuState::SplashScreen}) << c.d;
    const Sprite* cell = find_sprite(list, "brellwick_splash");
    ASSERT_EQ(cell != nullptr, c.cell.has_value()) << c.d;
    if (cell) {
      EXPECT_EQ(cell->cell, *c.cell) << c.d;
      EXPECT_EQ(cell->grid, (IVec2{6, 10}));
      EXPECT_EQ(cell->position, (Vec2{320, 180}));
      EXPECT_TRUE(cell->centre_x && cell->centre_y);
    }
    const Sprite* logo = find_sprite(list, "fmod_logo");
    ASSERT_NE(logo, nullptr) << c.d;
    EXPECT_EQ(logo->position, (Vec2{32, 328}));
    EXPECT_FALSE(logo->centre_x || logo->centre_y);
    const Sprite* fade = find_sprite(list, "debug_square");
    ASSERT_NE(fade, nullptr) << c.d;
    EXPECT_FLOAT_EQ(fade->colour.a, c.fade) << c.d;
    EXPECT_EQ(fade->size, (Vec2{640, 360}));
    EXPECT_EQ(fade->depth, -0.999f);
  }
  EXPECT_EQ(h.sound_count("event:/Loops/MenuMusic"), 0u);
}

TEST(SplashScreen, ALongFrameEndsItUndrawnAndStartsTheMenuMusic) {
  test::HeadlessGame h(real_start());
  at_step(h, 60);
  SpriteList list;
  splash_screen::show_splash_screen(h.game(), list);
  EXPECT_NE(find_sprite(list, "brellwick_splash"), nullptr);
  at_step(h, 90);
  list.clear();
  splash_screen::show_splash_screen(h.game(), list);
  EXPECT_TRUE(list.empty());
  EXPECT_TRUE(h->menu_stack.empty());  // the main menu
  EXPECT_EQ(h.sound_count("event:/Loops/MenuMusic"), 1u);
  EXPECT_EQ(h.sounds().bus_stops, (std::vector<std::string>{"bus:/Ambience", "bus:/Music"}));
  EXPECT_EQ(h.sounds().parameters, (std::vector<std::pair<std::string, float>>{
                                       {"parameter:/DeathSlowdown", 1.0f}, {"parameter:/HealthRemaining", 1.0f}}));
  EXPECT_EQ(h->flash_start, h.now());  // the fade-in from black
}

TEST(SplashScreen, EndsExactlyAtStep81) {
  test::HeadlessGame h(real_start());
  at_step(h, 80);
  SpriteList list;
  splash_screen::show_splash_screen(h.game(), list);
  EXPECT_EQ(h->menu_stack, std::vector<MenuState>{MenuState::SplashScreen});
  at_step(h, 81);
  splash_screen::show_splash_screen(h.game(), list);
  EXPECT_TRUE(h->menu_stack.empty());
}

TEST(SplashScreen, EndsSilentlyWithoutASoundSystem) {
  test::HeadlessGame h(real_start({"FMOD_Studio_System_Create"}));
  at_step(h, 81);
  SpriteList list;
  splash_screen::show_splash_screen(h.game(), list);
  EXPECT_TRUE(h->menu_stack.empty());
  EXPECT_TRUE(h.sounds().events.empty());
  EXPECT_TRUE(h.sounds().bus_stops.empty());
}

// Cancel takes the splash off the stack and the main menu follows at once,
// without the splash's ending; the menus start their own loop, once.
TEST(SplashScreen, ASkippedSplashNeverRunsItsEndingButTheMenusPlayTheirLoop) {
  test::HeadlessGame h(real_start());
  at_step(h, 10);
  h.tap_key(KeyCode::Escape);
  for (int d : {11, 20, 81, 120}) {
    at_step(h, d);
    h.frame();
  }
  EXPECT_TRUE(h->menu_stack.empty());
  EXPECT_TRUE(h.loop_playing("event:/Loops/MenuMusic", "bus:/Music"));
  EXPECT_EQ(h.sound_count("event:/Loops/MenuMusic"), 1u);
  EXPECT_TRUE(h.sounds().bus_stops.empty());
  EXPECT_TRUE(h.sounds().parameters.empty());
}

}  // namespace
}  // namespace tk
