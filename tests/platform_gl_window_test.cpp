#include "platform/gl_window.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string_view>
#include <utility>

#include "platform/gl.h"
#include "support/gl_test_window.h"
#include "support/scoped_env.h"

namespace tk {
namespace {

TEST(GlWindow, CreatesAHiddenCoreContextWindowAndControlsIt) {
  TK_REQUIRE_DISPLAY();
  GlWindow window = GlWindow::create("Tumkins", {320, 200});
  EXPECT_EQ(window.size(), (IVec2{320, 200}));
  EXPECT_NE(window.id(), 0u);
  Result<GlFunctions> gl = gl::load(&GlWindow::proc_address);
  ASSERT_TRUE(gl) << gl.error();
  std::string version = reinterpret_cast<const char*>(gl.value().GetString(GL_VERSION));
  EXPECT_GE(version.substr(0, 3), "3.3") << version;
  window.hide_cursor();
  window.show();
  // Refusal is reported as text (Mesa under Xvfb may refuse); never fatal.
  for (int interval : {1, 0}) {
    std::optional<std::string> refused = window.set_swap_interval(interval);
    if (refused) {
      EXPECT_FALSE(refused->empty());
    }
  }
  EXPECT_EQ(window.set_fullscreen(true), std::nullopt);
  EXPECT_EQ(window.set_fullscreen(false), std::nullopt);
  window.set_size({400, 300});
  window.swap();
  // A moved-from window owns nothing; the moved-to one still draws.
  GlWindow moved = std::move(window);
  moved.make_current();
  gl.value().ClearColor(0, 0, 0, 1);
  gl.value().Clear(GL_COLOR_BUFFER_BIT);
  moved.swap();
}

// The driver's answer for one value does not change from call to call; only
// the first refusal of a value is reported. Which values the driver refuses is
// asked of it directly (Mesa under Xvfb refuses them all; -1 needs an extension).
TEST(GlWindow, ASwapIntervalRefusalIsReportedOncePerValue) {
  TK_REQUIRE_DISPLAY();
  GlWindow window = GlWindow::create("Tumkins", {64, 64});
  for (int interval : {0, 1, -1}) {
    const bool driver_refuses = SDL_GL_SetSwapInterval(interval) != 0;
    const std::optional<std::string> first = window.set_swap_interval(interval);
    ASSERT_EQ(first.has_value(), driver_refuses) << interval;
    if (first) {
      EXPECT_FALSE(first->empty()) << interval;
    }
    for (int again = 0; again < 3; ++again) EXPECT_EQ(window.set_swap_interval(interval), std::nullopt) << interval;
  }
}

// What the driver itself takes the drawable's size to be: a context made
// current for the first time starts with its viewport covering the drawable.
IVec2 probed_drawable_size(GlWindow& window) {
  SDL_GLContext probe = SDL_GL_CreateContext(window.sdl_window());
  EXPECT_NE(probe, nullptr) << SDL_GetError();
  if (!probe) return {};
  auto get_integers = reinterpret_cast<PFNGLGETINTEGERVPROC>(GlWindow::proc_address("glGetIntegerv"));
  GLint viewport[4] = {};
  get_integers(GL_VIEWPORT, viewport);
  SDL_GL_DeleteContext(probe);
  window.make_current();
  return {viewport[2], viewport[3]};
}

// Lets the window system carry out (or not) what was asked of the window.
void settle() {
  for (int i = 0; i < 10; ++i) {
    SDL_PumpEvents();
    SDL_Delay(10);
  }
  SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
}

TEST(GlWindow, DrawableSizeIsWhatTheDriverDrawsInto) {
  TK_REQUIRE_DISPLAY();
  GlWindow window = GlWindow::create("Tumkins", {320, 200});
  EXPECT_EQ(window.drawable_size(), (IVec2{320, 200}));
  EXPECT_EQ(window.drawable_size(), probed_drawable_size(window));

  // Fullscreen asked for while hidden, as at start-up. With a window manager
  // the window takes the desktop; with none (a bare X server) it keeps its
  // size while SDL records the desktop's. Either way the answer is the real one.
  ASSERT_EQ(window.set_fullscreen(true), std::nullopt);
  window.show();
  settle();
  EXPECT_EQ(window.drawable_size(), probed_drawable_size(window));
  if (std::string_view(SDL_GetCurrentVideoDriver()) == "x11") {
    // No scaling on X11: mouse positions are drawable pixels.
    EXPECT_EQ(window.size(), window.drawable_size());
  }

  ASSERT_EQ(window.set_fullscreen(false), std::nullopt);
  window.set_size({400, 300});
  settle();
  EXPECT_EQ(window.drawable_size(), probed_drawable_size(window));
}

TEST(GlWindow, CentreMovesTheWindowToTheMiddleOfItsScreen) {
  TK_REQUIRE_DISPLAY();
  GlWindow window = GlWindow::create("Tumkins", {320, 200});
  window.show();
  SDL_SetWindowPosition(window.sdl_window(), 0, 0);
  settle();
  window.centre();
  settle();
  SDL_Rect screen{};
  ASSERT_EQ(SDL_GetDisplayBounds(SDL_GetWindowDisplayIndex(window.sdl_window()), &screen), 0) << SDL_GetError();
  int x = 0;
  int y = 0;
  SDL_GetWindowPosition(window.sdl_window(), &x, &y);
  EXPECT_EQ(x, screen.x + (screen.w - 320) / 2);
  EXPECT_EQ(y, screen.y + (screen.h - 200) / 2);
}

TEST(GlWindow, KeysAreNotTakenAsTextInput) {
  TK_REQUIRE_DISPLAY();
  // With text input on, an input method may swallow key presses before they
  // become key events; the game reads keys only.
  GlWindow window = GlWindow::create("Tumkins", {320, 200});
  EXPECT_FALSE(SDL_IsTextInputActive());
}

TEST(GlWindow, OnlyDriversWhoseWindowsAppearOnAScreenCount) {
  const std::pair<const char*, bool> drivers[] = {
      {"x11", true},         {"wayland", true}, {"KMSDRM", true}, {"offscreen", false},
      {"dummy", false},      {"evdev", false},  {"", false},
  };
  for (const auto& [driver, shows] : drivers) EXPECT_EQ(GlWindow::driver_shows_windows(driver), shows) << driver;
}

// The game started to be played refuses a window that appears on no screen
// (SDL takes "offscreen" by itself when no display answers) with a line that
// says what to set; a test may draw into such a window on purpose. Each case
// in a fresh process, as SDL's video subsystem is process-wide.
TEST(GlWindowDeathTest, AWindowOnNoScreenIsFatalOnlyWhenTheWindowMustBeSeen) {
  struct Case {
    const char* driver;
    bool on_screen_only;
    int status;
    const char* report;
  };
  const Case cases[] = {
      {"offscreen", true, 101,
       "no display to show the window on \\(SDL's video driver is \"offscreen\"\\): set DISPLAY to a running X server"},
      {"dummy", true, 101, "no display to show the window on \\(SDL's video driver is \"dummy\"\\): set DISPLAY"},
      {"offscreen", false, 0, ""},
  };
  for (const Case& c : cases) {
    test::ScopedEnv video("SDL_VIDEODRIVER", c.driver);
    EXPECT_EXIT(
        {
          GlWindow window = GlWindow::create("Tumkins", {64, 64}, c.on_screen_only);
          std::_Exit(0);
        },
        testing::ExitedWithCode(c.status), c.report)
        << c.driver << (c.on_screen_only ? ", on screen only" : "");
  }
}

TEST(GlWindow, LoaderNamesAMissingEntryPoint) {
  Result<GlFunctions> gl = gl::load([](const char* name) -> void* {
    return std::string_view(name) == "glBlendFunc" ? nullptr : reinterpret_cast<void*>(+[] {});
  });
  ASSERT_FALSE(gl);
  EXPECT_EQ(gl.error(), "missing OpenGL entry point glBlendFunc");
}

}  // namespace
}  // namespace tk
