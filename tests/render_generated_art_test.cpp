// The generated art in the run folder: every sprite the code draws exists, the
// glyphs keep the font's layout, every relic icon has a shape of its own, and
// real frames draw them.
#include <gtest/gtest.h>

#include <cmath>

#include <fmt/format.h>

#include "content/relic.h"
#include "render/render_context.h"
#include "render/resource_loading.h"
#include "support/gl_test_window.h"
#include "support/temp_dir.h"
#include "util/log.h"
#include "util/utf8.h"

namespace tk {
namespace {

using test::pixel_at;
using test::Rgba;


// Every printable ASCII and Latin-1 character (the spaces are built in).
std::vector<std::string> glyph_names() {
  std::vector<std::string> out;
  for (uint32_t c = 0x21; c < 0x7F; ++c) out.push_back(utf8::encode(c));
  for (uint32_t c = 0xA1; c <= 0xFF; ++c) out.push_back(utf8::encode(c));
  return out;
}

const char* const generated_sprites[] = {"null_character", "font_5x5_numbers", "cursor",        "button_out",
                                         "button_in",      "ui_button_glow",   "highlight_tile", "highlight_tile_dark"};

RenderContext load_run_assets() {
  RenderContext rc = RenderContext::headless();
  resource_loading::load_assets(rc, std::string(TK_RUN_DIR) + "/assets");
  return rc;
}

TEST(GeneratedArt, EverySpriteNameExists) {
  RenderContext rc = load_run_assets();
  for (const std::string& g : glyph_names()) EXPECT_NE(rc.atlas.rect_of(g), nullptr) << "glyph " << g;
  for (const char* name : generated_sprites) EXPECT_NE(rc.atlas.rect_of(name), nullptr) << name;
  // Built-ins the font relies on.
  for (const char* name : {" ", "\u00A0", "\u2019", "pixel", "debug_square"}) {
    EXPECT_NE(rc.atlas.rect_of(name), nullptr) << name;
  }
  // The renamed files are gone under their file names.
  for (auto [from, to] : resource_loading::glyph_renames) EXPECT_EQ(rc.atlas.rect_of(from), nullptr) << from;
  EXPECT_EQ(rc.atlas.rect_of("font_5x5_numbers")->size, (IVec2{50, 5}));
  EXPECT_EQ(rc.atlas.rect_of("highlight_tile")->size, (IVec2{16, 96}));
}

TEST(GeneratedArt, GlyphsKeepTheFontLayout) {
  RenderContext rc = load_run_assets();
  std::vector<std::string> names = glyph_names();
  names.push_back("null_character");
  for (const std::string& g : names) {
    const Image& img = rc.atlas.images().find(g)->second;
    ASSERT_EQ(img.height, 16) << g;
    ASSERT_GE(img.width, 3) << g;
    int ink = 0;
    for (int32_t y = 0; y < 16; ++y) {
      for (int32_t x = 0; x < img.width; ++x) {
        uint8_t a = img.bytes[size_t(y * img.width + x) * 4 + 3];
        if (a == 0) continue;
        ++ink;
        EXPECT_GE(y, 3) << g << ": the top three rows stay empty";
        EXPECT_TRUE(x > 0 && x < img.width - 1) << g << ": one empty column each side";
      }
    }
    EXPECT_GT(ink, 0) << g;
  }
  // Accented capitals differ from their base letter only above it.
  const Image& a = rc.atlas.images().find("A")->second;
  const Image& a_grave = rc.atlas.images().find("\u00C0")->second;
  ASSERT_EQ(a.width, a_grave.width);
  EXPECT_TRUE(std::equal(a.bytes.begin() + a.width * 4 * 5, a.bytes.end(), a_grave.bytes.begin() + a.width * 4 * 5));
  EXPECT_NE(a.bytes, a_grave.bytes);
}

// Which of an icon's pixels are drawn, row by row; `mirrored` reads each row
// right to left.
std::vector<bool> alpha_mask(const Image& img, bool mirrored) {
  std::vector<bool> mask;
  for (int32_t y = 0; y < img.height; ++y) {
    for (int32_t x = 0; x < img.width; ++x) {
      const int32_t from = mirrored ? img.width - 1 - x : x;
      mask.push_back(img.bytes[size_t(y * img.width + from) * 4 + 3] != 0);
    }
  }
  return mask;
}

size_t differing(const std::vector<bool>& a, const std::vector<bool>& b) {
  size_t n = 0;
  for (size_t i = 0; i < a.size() && i < b.size(); ++i) n += a[i] != b[i];
  return n;
}

// A shop offer is told apart by its picture: two relics whose icons share a
// silhouette (one a recolour of the other, or its mirror image, or the same
// outline give or take a few pixels) fail.
TEST(GeneratedArt, EveryRelicIconHasAShapeOfItsOwn) {
  constexpr size_t least_difference = 14;  // pixels of 256, the closest pair today
  RenderContext rc = load_run_assets();
  std::vector<std::string> names;
  std::vector<std::vector<bool>> masks, mirrors;
  for (uint32_t code = 0; code < relic::count; ++code) {
    const std::string name = relic::sprite_name(*relic::from_code(code));
    auto it = rc.atlas.images().find(name);
    ASSERT_NE(it, rc.atlas.images().end()) << name;
    ASSERT_EQ(it->second.width, 16) << name;
    ASSERT_EQ(it->second.height, 16) << name;
    names.push_back(name);
    masks.push_back(alpha_mask(it->second, false));
    mirrors.push_back(alpha_mask(it->second, true));
  }
  for (size_t i = 0; i < masks.size(); ++i) {
    for (size_t j = i + 1; j < masks.size(); ++j) {
      const size_t d = std::min(differing(masks[i], masks[j]), differing(masks[i], mirrors[j]));
      EXPECT_GE(d, least_difference) << names[i] << " and " << names[j] << " share a silhouette";
    }
  }
}

// No map shows under the build bar: the HUD frame is opaque from the bottom
// panel's lower edge (the panel rests centred on y 324) to the screen's last row.
TEST(GeneratedArt, TheHudFrameFillsTheRowsBelowTheBottomPanel) {
  RenderContext rc = load_run_assets();
  const Image& overlay = rc.atlas.images().find("ui_overlay")->second;
  const Image& bottom = rc.atlas.images().find("ui_bottom")->second;
  ASSERT_EQ(overlay.width, 640);
  ASSERT_EQ(overlay.height, 360);
  ASSERT_EQ(bottom.width, 640);
  const int32_t below_panel = 324 + bottom.height / 2;
  int32_t see_through = 0;
  for (int32_t y = below_panel; y < overlay.height; ++y) {
    for (int32_t x = 0; x < overlay.width; ++x) {
      see_through += overlay.bytes[size_t(y * overlay.width + x) * 4 + 3] != 255;
    }
  }
  EXPECT_EQ(see_through, 0) << "rows " << below_panel << " to 359";
}

// Appends the glyph sprites of plain text as the text drawing does: glyph images
// are lifted by 3 pixels and neighbours overlap by one column.
void push_text(SpriteList& list, const RenderContext& rc, std::string_view text, float x, float y, Colour c) {
  y -= 3;
  for (char ch : text) {
    std::string name(1, ch);
    Rect r = rc.atlas.sprite_rect(name).value();
    list.push_back(Sprite{.name = name,
                          .colour = c,
                          .size = {float(r.size.x), float(r.size.y)},
                          .grid = {1, 1},
                          .cell = {0, 0},
                          .position = {x, y},
                          .depth = 0,
                          .centre_x = false,
                          .centre_y = false});
    x += float(r.size.x) - 1;
  }
}

TEST(GeneratedArtGl, DrawsGlyphsAndSpritesWithAndWithoutCrt) {
  TK_REQUIRE_DISPLAY();
  // The two frames are saved as pictures to show they encode; the folder goes
  // with the test, wherever the binary was started from.
  test::TempCwd cwd;
  IVec2 size{640, 360};
  GlWindow window = GlWindow::create("Tumkins test", size);
  window.show();
  GlFunctions gl = gl::load(&GlWindow::proc_address).value();
  RenderContext rc = RenderContext::create(gl);
  rc.window_size = size;
  log::LogCapture capture;
  resource_loading::load_assets(rc, std::string(TK_RUN_DIR) + "/assets");

  SpriteList list;
  push_text(list, rc, "Tumkins 1.3.2: HELLO, world?", 20, 20, {1, 1, 1, 1});
  list.push_back(Sprite{.name = "button_out", .colour = {1, 1, 1, 1}, .size = {0, 0}, .grid = {1, 1},
                        .cell = {0, 0}, .position = {100, 100}, .depth = 0, .centre_x = false, .centre_y = false});
  list.push_back(Sprite{.name = "cursor", .colour = {1, 1, 1, 1}, .size = {0, 0}, .grid = {1, 1}, .cell = {0, 0},
                        .position = {108, 108}, .depth = -0.5f, .centre_x = false, .centre_y = false});
  list.push_back(Sprite{.name = "font_5x5_numbers", .colour = {1, 1, 0, 1}, .size = {5, 5}, .grid = {10, 1},
                        .cell = {4, 0}, .position = {200, 100}, .depth = 0, .centre_x = false, .centre_y = false});
  SpriteList frame = list;
  sprite::cull_sprites(frame);
  Sprite::sort_for_drawing(frame);
  rc.render_frame(frame, false);
  std::vector<uint8_t> px = test::read_window(gl, size);

  // "T": the first glyph, drawn at x 20 (its empty column), top bar on view row 20 + 2.
  EXPECT_EQ(pixel_at(px, size, 21, 22), (Rgba{255, 255, 255, 255}));
  EXPECT_EQ(pixel_at(px, size, 23, 28), (Rgba{255, 255, 255, 255}));  // the stem
  EXPECT_EQ(pixel_at(px, size, 21, 28), (Rgba{0, 0, 0, 255}));
  // The button's raised light edge and the cursor's outline over it.
  EXPECT_EQ(pixel_at(px, size, 101, 101), (Rgba{214, 196, 150, 255}));
  EXPECT_EQ(pixel_at(px, size, 108, 108), (Rgba{28, 24, 36, 255}));
  // Digit 4 of the small sheet, tinted yellow: its left column "#..#" in the first row.
  EXPECT_EQ(pixel_at(px, size, 200, 100), (Rgba{255, 255, 0, 255}));
  EXPECT_EQ(pixel_at(px, size, 201, 100), (Rgba{0, 0, 0, 255}));
  Image shot(size.x, size.y);
  shot.bytes = px;
  ASSERT_EQ(shot.save_png("generated_art_plain.png"), std::nullopt);

  frame = list;
  sprite::cull_sprites(frame);
  Sprite::sort_for_drawing(frame);
  rc.render_frame(frame, true);
  px = test::read_window(gl, size);
  // Through the CRT the text still lights its neighbourhood, the corners are black.
  int lit = 0;
  for (int32_t y = 18; y < 32; ++y) {
    for (int32_t x = 20; x < 60; ++x) lit += pixel_at(px, size, x, y).r > 60;
  }
  EXPECT_GT(lit, 20);
  EXPECT_EQ(pixel_at(px, size, 0, 0), (Rgba{0, 0, 0, 255}));
  shot.bytes = px;
  ASSERT_EQ(shot.save_png("generated_art_crt.png"), std::nullopt);
  EXPECT_FALSE(capture.contains(" not found"));
}

// Every glyph drawn alone onto a cleared target, at whole, quarter and half
// pixel positions, into the window and into the CRT's off-screen target:
// every pixel shows the glyph's own texel (over black) or black, the picture
// whole and sitting at the position rounded half down; nothing from beside
// the glyph's rectangle in the atlas ever shows.
TEST(GeneratedArtGl, EveryGlyphDrawsOnlyItsOwnPixelsAtAnyPosition) {
  TK_REQUIRE_DISPLAY();
  const IVec2 size{640, 360};
  GlWindow window = GlWindow::create("Tumkins test", size);
  window.show();
  GlFunctions gl = gl::load(&GlWindow::proc_address).value();
  RenderContext rc = RenderContext::create(gl);
  rc.window_size = size;
  resource_loading::load_assets(rc, std::string(TK_RUN_DIR) + "/assets");
  std::vector<std::string> names = glyph_names();
  names.push_back("null_character");
  constexpr int32_t slot = 24;  // each glyph alone in a slot, 4 pixels in
  ASSERT_LE(names.size(), size_t((size.x / slot) * (size.y / slot)));
  for (Vec2 offset : {Vec2{0.0f, 0.0f}, Vec2{0.5f, 0.5f}, Vec2{0.0f, 0.5f}, Vec2{0.5f, 0.0f}, Vec2{0.25f, 0.75f}}) {
    SpriteList list;
    for (size_t i = 0; i < names.size(); ++i) {
      const Vec2 at{float(int32_t(i) % (size.x / slot) * slot + 4), float(int32_t(i) / (size.x / slot) * slot + 4)};
      list.push_back(Sprite{.name = names[i], .colour = {1, 1, 1, 1}, .size = {0, 0}, .grid = {1, 1},
                            .cell = {0, 0}, .position = at + offset, .depth = 0, .centre_x = false,
                            .centre_y = false});
    }
    for (bool crt : {false, true}) {
      SCOPED_TRACE(fmt::format("offset ({}, {}), {}", offset.x, offset.y, crt ? "off-screen target" : "window"));
      rc.render_frame(list, crt);
      const std::vector<uint8_t> px =
          crt ? test::read_framebuffer(gl, rc.offscreen_framebuffer, size) : test::read_window(gl, size);
      for (size_t i = 0; i < names.size(); ++i) {
        const Image& glyph = rc.atlas.images().at(names[i]);
        const int32_t x0 = int32_t(i) % (size.x / slot) * slot, y0 = int32_t(i) / (size.x / slot) * slot;
        // Where texel (0, 0) lands: the position rounded half down.
        const int32_t ax = x0 + 4 + int32_t(std::ceil(offset.x - 0.5f));
        const int32_t ay = y0 + 4 + int32_t(std::ceil(offset.y - 0.5f));
        int wrong = 0;
        std::string first;
        for (int32_t y = y0; y < y0 + slot; ++y) {
          for (int32_t x = x0; x < x0 + slot; ++x) {
            const int32_t tx = x - ax, ty = y - ay;
            Rgba want{0, 0, 0, 255};
            if (tx >= 0 && ty >= 0 && tx < glyph.width && ty < glyph.height) {
              const uint8_t* t = &glyph.bytes[size_t(ty * glyph.width + tx) * 4];
              auto over_black = [&](uint8_t c) { return uint8_t((c * t[3] + 127) / 255); };
              want = {over_black(t[0]), over_black(t[1]), over_black(t[2]), 255};
            }
            const Rgba got = pixel_at(px, size, x, y);
            auto near = [](Rgba a, Rgba b) {
              return std::abs(a.r - b.r) <= 1 && std::abs(a.g - b.g) <= 1 && std::abs(a.b - b.b) <= 1;
            };
            if (near(got, want)) continue;
            if (wrong++ == 0) first = fmt::format("texel ({}, {}): got {}, want {}", tx, ty, ::testing::PrintToString(got),
                                                  ::testing::PrintToString(want));
          }
        }
        EXPECT_EQ(wrong, 0) << "glyph " << names[i] << ", first at " << first;
      }
    }
  }
}

}  // namespace
}  // namespace tk
