// A real window with an OpenGL 3.3 core context for tests that draw. The test
// script runs the tests under a virtual display; without one these tests skip.
#pragma once

#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/ivec2.h"
#include "platform/gl.h"
#include "platform/gl_window.h"

namespace tk::test {

inline bool have_display() {
  const char* d = std::getenv("DISPLAY");
  return d != nullptr && *d != '\0';
}

// Holds SDL's video subsystem on the X11 driver for one test, so the windows
// the test makes are real ones. Left to itself SDL falls back to a driver
// that shows nothing ("offscreen") when the X server cannot be reached for a
// moment (a busy machine), and the test would measure a window nobody draws
// into; here that is one more try, and then a loud failure.
class X11Video {
 public:
  X11Video();
  ~X11Video();
  X11Video(const X11Video&) = delete;
  X11Video& operator=(const X11Video&) = delete;
  // Empty when SDL runs on X11; else what went wrong.
  const std::string& error() const { return error_; }

 private:
  bool started_ = false;
  std::string error_;
};

// Skips the test without a display; fails it when SDL cannot open the
// display with its X11 driver. The video subsystem stays up for the test.
#define TK_REQUIRE_DISPLAY()                                                                          \
  if (!::tk::test::have_display()) GTEST_SKIP() << "needs a display (scripts/test.sh starts Xvfb)"; \
  const ::tk::test::X11Video tk_x11_video;                                                            \
  ASSERT_EQ(tk_x11_video.error(), "")

// The window's bottom-up RGBA rows read back as top-down pixels.
inline std::vector<uint8_t> read_window(const GlFunctions& gl, IVec2 size) {
  std::vector<uint8_t> bottom_up(size_t(size.x) * size_t(size.y) * 4);
  gl.Finish();
  gl.ReadPixels(0, 0, size.x, size.y, GL_RGBA, GL_UNSIGNED_BYTE, bottom_up.data());
  std::vector<uint8_t> out(bottom_up.size());
  size_t row = size_t(size.x) * 4;
  for (int32_t y = 0; y < size.y; ++y) {
    std::copy_n(bottom_up.begin() + ptrdiff_t(size_t(size.y - 1 - y) * row), row, out.begin() + ptrdiff_t(size_t(y) * row));
  }
  return out;
}

// The same from another framebuffer (the CRT's off-screen target, say); the
// window's is bound again afterwards.
inline std::vector<uint8_t> read_framebuffer(const GlFunctions& gl, GLuint framebuffer, IVec2 size) {
  gl.BindFramebuffer(GL_FRAMEBUFFER, framebuffer);
  std::vector<uint8_t> px = read_window(gl, size);
  gl.BindFramebuffer(GL_FRAMEBUFFER, 0);
  return px;
}

struct Rgba {
  uint8_t r, g, b, a;
  friend bool operator==(Rgba, Rgba) = default;
  friend std::ostream& operator<<(std::ostream& os, Rgba c) {
    return os << "(" << int(c.r) << ", " << int(c.g) << ", " << int(c.b) << ", " << int(c.a) << ")";
  }
};

inline Rgba pixel_at(const std::vector<uint8_t>& px, IVec2 size, int32_t x, int32_t y) {
  size_t i = (size_t(y) * size_t(size.x) + size_t(x)) * 4;
  return {px[i], px[i + 1], px[i + 2], px[i + 3]};
}

}  // namespace tk::test
