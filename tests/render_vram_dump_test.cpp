#include "render/vram_dump.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "render/render_context.h"
#include "support/gl_test_window.h"

namespace tk {
namespace {

TEST(VramDumpGl, ReadsTheAtlasInItsOwnRowOrder) {
  TK_REQUIRE_DISPLAY();
  GlWindow window = GlWindow::create("Tumkins test", {64, 64});
  GlFunctions gl = gl::load(&GlWindow::proc_address).value();
  RenderContext rc = RenderContext::create(gl);
  // A 3 x 2 picture with distinct rows, on a shelf and in the packed area.
  Image img(3, 2);
  img.set_pixel(0, 0, {1, 0, 0, 1});
  img.set_pixel(2, 1, {0, 0, 1, 1});
  Image tall(40, 30);
  tall.fill({0, 1, 0, 1});
  Rect a = rc.atlas.alloc("small", img);
  Rect b = rc.atlas.alloc("tall", tall);
  rc.upload(a, img);
  rc.upload(b, tall);

  Image dump = vram_dump::read_texture(gl, rc.atlas_texture, RenderContext::atlas_size);
  ASSERT_EQ(dump.width, 4096);
  ASSERT_EQ(dump.height, 4096);
  EXPECT_EQ(dump.get_pixel(a.position.x, a.position.y), (Colour{1, 0, 0, 1}));
  EXPECT_EQ(dump.get_pixel(a.position.x + 2, a.position.y + 1), (Colour{0, 0, 1, 1}));
  EXPECT_EQ(dump.get_pixel(a.position.x + 1, a.position.y), (Colour{0, 0, 0, 0}));
  EXPECT_EQ(dump.get_pixel(b.position.x + 39, b.position.y + 29), (Colour{0, 1, 0, 1}));
  // The default framebuffer is bound again: clearing reaches the window.
  gl.ClearColor(1, 1, 0, 1);
  gl.Clear(GL_COLOR_BUFFER_BIT);
  EXPECT_EQ(test::pixel_at(test::read_window(gl, {64, 64}), {64, 64}, 5, 5), (test::Rgba{255, 255, 0, 255}));
}

// The atlas is allocated without CPU pixels and cleared on the GPU; a language
// switch clears it again, so space the new layout leaves unused reads as zero.
TEST(VramDumpGl, UnusedAtlasSpaceReadsAsTransparentZero) {
  TK_REQUIRE_DISPLAY();
  GlWindow window = GlWindow::create("Tumkins test", {64, 64});
  GlFunctions gl = gl::load(&GlWindow::proc_address).value();
  RenderContext rc = RenderContext::create(gl);
  auto all_zero = [&] {
    Image dump = vram_dump::read_texture(gl, rc.atlas_texture, RenderContext::atlas_size);
    return std::all_of(dump.bytes.begin(), dump.bytes.end(), [](uint8_t b) { return b == 0; });
  };
  EXPECT_TRUE(all_zero());

  Image white(50, 40);
  white.fill({1, 1, 1, 1});
  rc.upload(Rect{{0, 0}, {50, 40}}, white);
  rc.upload(Rect{{4000, 4050}, {50, 40}}, white);
  ASSERT_FALSE(all_zero());
  rc.clear_atlas();
  EXPECT_TRUE(all_zero());
  // The default framebuffer is bound again afterwards.
  gl.ClearColor(0, 1, 1, 1);
  gl.Clear(GL_COLOR_BUFFER_BIT);
  EXPECT_EQ(test::pixel_at(test::read_window(gl, {64, 64}), {64, 64}, 5, 5), (test::Rgba{0, 255, 255, 255}));
}

}  // namespace
}  // namespace tk
