#include "platform/gl_window.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include "platform/gl.h"
#include "support/gl_test_window.h"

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

TEST(GlWindow, KeysAreNotTakenAsTextInput) {
  TK_REQUIRE_DISPLAY();
  // With text input on, an input method may swallow key presses before they
  // become key events; the game reads keys only.
  GlWindow window = GlWindow::create("Tumkins", {320, 200});
  EXPECT_FALSE(SDL_IsTextInputActive());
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
