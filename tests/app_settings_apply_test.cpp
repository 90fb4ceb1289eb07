#include "app/settings_apply.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <SDL.h>
#include <gtest/gtest.h>

#include "platform/gl_window.h"
#include "render/render_context.h"
#include "support/gl_test_window.h"
#include "util/log.h"
#include "util/sound_context_recorder.h"

namespace tk {
namespace {

TEST(SettingsApply, HeadlessSetsVolumesAndStoresTheResolution) {
  Settings s = Settings::create("en");
  s.vol_master = 150;  // not clamped
  s.vol_sfx = 0;
  s.vol_music = 50;
  s.vol_ambient = 100;
  s.resolution = {1280, 720};
  auto record = std::make_shared<SoundRecord>();
  SoundContext sound = recording_sound_context(record);
  RenderContext render = RenderContext::headless();
  log::LogCapture capture;
  settings::apply(s, nullptr, render, &sound);
  EXPECT_TRUE(capture.contains("Applying settings"));
  using Volume = std::pair<std::string, float>;
  EXPECT_EQ(record->volumes, (std::vector<Volume>{{"vca:/Master", vca_volume(1.5f)},
                                                  {"vca:/SFX", vca_volume(0.0f)},
                                                  {"vca:/Music", vca_volume(0.5f)},
                                                  {"vca:/Ambience", vca_volume(1.0f)}}));
  EXPECT_EQ(render.window_size, (IVec2{1280, 720}));

  // Without a sound context only the window size changes.
  s.resolution = {-1, 720};
  settings::apply(s, nullptr, render, nullptr);
  EXPECT_EQ(render.window_size, (IVec2{640, 360}));
  EXPECT_EQ(record->volumes.size(), 4u);
}

// The window layer refuses a side below 1 or above 16384 (creating the window
// at start would be fatal); the file keeps what it holds.
TEST(Settings, WindowSizeFallsBackWhenTheWindowCouldNotTakeIt) {
  struct Case {
    IVec2 resolution;
    IVec2 window;
  };
  const Case cases[] = {
      {{1280, 720}, {1280, 720}}, {{1, 1}, {1, 1}},           {{16384, 16384}, {16384, 16384}},
      {{0, 720}, {640, 360}},     {{1280, -5}, {640, 360}},   {{16385, 720}, {640, 360}},
      {{1920, 108000}, {640, 360}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(to_debug_string(c.resolution));
    Settings s = Settings::create("en");
    s.fullscreen = false;
    s.resolution = c.resolution;
    EXPECT_EQ(s.window_size(), c.window);
    RenderContext render = RenderContext::headless();
    settings::apply(s, nullptr, render, nullptr);
    EXPECT_EQ(render.window_size, c.window);
    EXPECT_EQ(s.resolution, c.resolution);
  }
}

TEST(SettingsApply, WindowedAndFullscreen) {
  TK_REQUIRE_DISPLAY();
  GlWindow window = GlWindow::create("Tumkins test", {64, 64});
  RenderContext render = RenderContext::headless();
  Settings s = Settings::create("en");
  s.fullscreen = false;
  s.resolution = {320, 200};
  settings::apply(s, &window, render, nullptr);
  EXPECT_EQ(window.size(), (IVec2{320, 200}));
  EXPECT_EQ(render.window_size, (IVec2{320, 200}));

  // A size the window cannot take gives the view's own size, not a failure.
  s.resolution = {0, -5};
  settings::apply(s, &window, render, nullptr);
  EXPECT_EQ(window.size(), (IVec2{640, 360}));
  EXPECT_EQ(render.window_size, (IVec2{640, 360}));

  // Fullscreen stores whatever size the window then has; vsync may be refused
  // by the driver, which is logged, not fatal.
  s.fullscreen = true;
  s.vsync = true;
  settings::apply(s, &window, render, nullptr);
  EXPECT_EQ(render.window_size, window.drawable_size());

  // Shown, the window takes the desktop, or keeps its size when no window
  // manager carries the switch out (SDL records the desktop's size all the
  // same); the renderer follows what the window has.
  window.show();
  settings::apply(s, &window, render, nullptr);
  EXPECT_EQ(render.window_size, window.drawable_size());
}

// A slider drag applies the settings in every frame; a driver that refuses a
// swap interval (Mesa under Xvfb refuses some) is logged once per value.
TEST(SettingsApply, ARefusedSwapIntervalIsLoggedOncePerValue) {
  TK_REQUIRE_DISPLAY();
  GlWindow window = GlWindow::create("Tumkins test", {64, 64});
  // What the driver says to each value, asked of it directly.
  bool driver_refuses[2] = {};
  for (int interval : {0, 1}) driver_refuses[interval] = SDL_GL_SetSwapInterval(interval) != 0;
  RenderContext render = RenderContext::headless();
  Settings s = Settings::create("en");
  s.fullscreen = false;
  s.resolution = {64, 64};
  log::LogCapture capture;
  for (bool vsync : {false, true, false, true}) {
    s.vsync = vsync;
    for (int frame = 0; frame < 5; ++frame) settings::apply(s, &window, render, nullptr);
  }
  const std::vector<std::string> lines = capture.messages();
  for (int interval : {0, 1}) {
    const std::string refused = "Setting the swap interval to " + std::to_string(interval) + " failed: ";
    const auto logged = std::count_if(lines.begin(), lines.end(), [&](const std::string& m) {
      return m.starts_with(refused) && m.size() > refused.size();
    });
    EXPECT_EQ(logged, driver_refuses[interval] ? 1 : 0) << interval;
  }
}


std::optional<std::string> refuse_fullscreen(GlWindow&, bool) { return "No display mode fits (refused for the test)"; }

// A window system that refuses a switch either way is the player's machine:
// one log line with its error, the window keeps its mode and size, the
// renderer takes the pixels the window has, and the rest of the settings are
// still applied.
TEST(SettingsApply, ARefusedFullscreenSwitchIsLoggedAndTheGameGoesOn) {
  TK_REQUIRE_DISPLAY();
  GlWindow window = GlWindow::create("Tumkins test", {64, 64});
  auto record = std::make_shared<SoundRecord>();
  SoundContext sound = recording_sound_context(record);
  RenderContext render = RenderContext::headless();
  Settings s = Settings::create("en");
  s.resolution = {96, 80};
  s.vol_master = 50;
  struct Case {
    bool fullscreen;
    const char* line;
  };
  for (Case c : {Case{true, "Switching the window to fullscreen failed: No display mode fits (refused for the test); "
                            "it stays as it is"},
                 Case{false, "Switching the window out of fullscreen failed: No display mode fits (refused for the "
                             "test); it stays as it is"}}) {
    SCOPED_TRACE(c.fullscreen);
    s.fullscreen = c.fullscreen;
    log::LogCapture capture;
    render.window_size = {1, 1};
    settings::apply(s, &window, render, &sound, &refuse_fullscreen);
    const std::vector<std::string> lines = capture.messages();
    EXPECT_EQ(std::count(lines.begin(), lines.end(), std::string(c.line)), 1);
    EXPECT_EQ(render.window_size, window.drawable_size());
    EXPECT_EQ(SDL_GetWindowFlags(window.sdl_window()) & SDL_WINDOW_FULLSCREEN, 0u) << "the window stays as it was";
  }
  EXPECT_EQ(window.size(), (IVec2{96, 80})) << "leaving a refused fullscreen still sizes the window";
  EXPECT_EQ(record->volumes.size(), 8u);
}

}  // namespace
}  // namespace tk
