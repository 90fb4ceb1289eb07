// Fullscreen on a real window. A window manager carries the switch out; on an
// X server with none (a bare Xvfb, a kiosk) nobody would, and the window
// covers its display by itself. Either way the player sees the whole screen.
#include <SDL.h>
#include <gtest/gtest.h>

#include "platform/gl_window.h"
#include "support/gl_test_window.h"

namespace tk {
namespace {

// Lets the window system carry out what was asked of the window.
void settle() {
  for (int i = 0; i < 10; ++i) {
    SDL_PumpEvents();
    SDL_Delay(10);
  }
  SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
}

TEST(GlWindowFullscreen, AFullscreenWindowCoversItsDisplayAndLeavesItAgain) {
  TK_REQUIRE_DISPLAY();
  for (bool shown_first : {false, true}) {
    SCOPED_TRACE(shown_first ? "switched while shown" : "switched while hidden, as at start-up");
    GlWindow window = GlWindow::create("Tumkins", {320, 200});
    if (shown_first) window.show();
    ASSERT_EQ(window.set_fullscreen(true), std::nullopt);
    window.show();
    settle();
    SDL_Rect screen{};
    ASSERT_EQ(SDL_GetDisplayBounds(SDL_GetWindowDisplayIndex(window.sdl_window()), &screen), 0) << SDL_GetError();
    EXPECT_EQ(window.drawable_size(), (IVec2{screen.w, screen.h}));

    ASSERT_EQ(window.set_fullscreen(false), std::nullopt);
    window.set_size({400, 300});
    settle();
    EXPECT_EQ(window.drawable_size(), (IVec2{400, 300}));
  }
}

}  // namespace
}  // namespace tk
