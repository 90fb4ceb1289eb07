#include "render/render_context.h"

#include <gtest/gtest.h>

#include <fmt/format.h>

#include "support/fake_log_clock.h"
#include "support/gl_test_window.h"
#include "util/log.h"

namespace tk {
namespace {

using test::pixel_at;
using test::Rgba;

Sprite make(std::string_view name, Vec2 pos, Vec2 size, float depth, IVec2 grid = {1, 1}, IVec2 cell = {0, 0}) {
  return Sprite{.name = name,
                .colour = {1, 1, 1, 1},
                .size = size,
                .grid = grid,
                .cell = cell,
                .position = pos,
                .depth = depth,
                .centre_x = false,
                .centre_y = false};
}

Image solid(int32_t w, int32_t h, Colour c) {
  Image img(w, h);
  img.fill(c);
  return img;
}

TEST(RenderContext, LetterboxViewport) {
  struct Case {
    IVec2 window;
    Viewport expected;
  };
  const Case cases[] = {
      {{1280, 720}, {0, 0, 1280, 720}},
      {{1920, 1080}, {0, 0, 1920, 1080}},
      {{1000, 1000}, {0, 218, 1000, 562}},  // scale 1.5625; y 218.75 and height 562.5 truncated
      {{0, 0}, {0, 0, 0, 0}},
      {{640, 360}, {0, 0, 640, 360}},
      {{2000, 360}, {680, 0, 640, 360}},
      {{800, 600}, {0, 75, 800, 450}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(RenderContext::letterbox_viewport(c.window), c.expected) << to_debug_string(c.window);
  }
}

TEST(RenderContext, SpriteQuadGeometry) {
  RenderContext rc = RenderContext::headless();
  rc.atlas.alloc("pad", Image(100, 200));  // puts the sheet below at packer (100, 0) = atlas (1124, 0)
  Rect sheet = rc.atlas.alloc("sheet", Image(48, 20));
  ASSERT_EQ(sheet, (Rect{{1124, 0}, {48, 20}}));
  std::vector<SpriteVertex> v;
  std::vector<uint32_t> idx;
  Sprite s = make("sheet", {320, 180}, {0, 0}, 0.25f, {3, 1}, {2, 0});
  s.centre_x = true;
  rc.push_sprite_quad(v, idx, s);
  ASSERT_EQ(v.size(), 4u);
  EXPECT_EQ(idx, (std::vector<uint32_t>{0, 1, 2, 0, 2, 3}));
  // Natural size is one cell: 16x20, centred horizontally at 320, drawn a
  // 64th of a pixel up and left, so that a pixel centre on an edge is never
  // the quad's to draw from its far boundary.
  constexpr float nudge = 1.0f / 64;
  EXPECT_FLOAT_EQ(v[0].x, (312.0f - nudge) / 640 * 2 - 1);
  EXPECT_NEAR(v[2].x, (328.0f - nudge) / 640 * 2 - 1, 1e-6);
  EXPECT_NEAR(v[0].y, (180.0f - nudge) / 360 * 2 - 1, 1e-6);
  EXPECT_NEAR(v[2].y, (200.0f - nudge) / 360 * 2 - 1, 1e-6);
  EXPECT_EQ(v[1].z, 0.25f);
  // The cell's left and top edges move 0.01 atlas pixel inwards, its right
  // and bottom ones half the nudge.
  EXPECT_FLOAT_EQ(v[0].u, (1124.01f + 32) / 4096);
  EXPECT_FLOAT_EQ(v[1].u, (1124.01f + 32 + (16 - 0.01f) * (1 - nudge / 2 / 16)) / 4096);
  EXPECT_FLOAT_EQ(v[0].v, 0.01f / 4096);
  EXPECT_FLOAT_EQ(v[3].v, (0.01f + (20 - 0.01f) * (1 - nudge / 2 / 20)) / 4096);
  // A second sprite's indices start after the first one's vertices.
  rc.push_sprite_quad(v, idx, make("sheet", {0, 0}, {5, 5}, 0));
  EXPECT_EQ(std::vector<uint32_t>(idx.begin() + 6, idx.end()), (std::vector<uint32_t>{4, 5, 6, 4, 6, 7}));
}

// A quad that changes no pixel is not drawn: llvmpipe would still shade every
// pixel under it. What is drawn counts its pixels inside the view.
TEST(RenderContext, QuadsThatChangeNoPixelAreLeftOutAndTheRestCounted) {
  RenderContext rc = RenderContext::headless();
  rc.atlas.alloc("null_character", Image(7, 16));
  rc.atlas.alloc("tile", Image(16, 16));
  struct Case {
    const char* what;
    Sprite sprite;
    float shown;  // view pixels
  };
  Sprite transparent = make("tile", {10, 10}, {16, 16}, 0.0f);
  transparent.colour.a = 0.0f;
  Sprite centred = make("tile", {0, 0}, {16, 16}, 0.0f);
  centred.centre_x = centred.centre_y = true;
  const Case cases[] = {
      {"inside", make("tile", {10, 10}, {16, 16}, 0.0f), 256},
      {"natural size", make("tile", {10, 10}, {0, 0}, 0.0f), 256},
      {"alpha 0", transparent, 0},
      {"half over the left edge", make("tile", {-8, 10}, {16, 16}, 0.0f), 128},
      {"centred on the corner", centred, 64},
      {"mirrored", make("tile", {26, 10}, {-16, 16}, 0.0f), 256},
      // Natural size: culling counts it as the whole view and keeps it; it is drawn 16 wide.
      {"natural size left of the view", make("tile", {-100, 10}, {0, 0}, 0.0f), 0},
      {"left edge on the right border", make("tile", {640, 10}, {16, 16}, 0.0f), 0},
      {"no width", make("tile", {10, 10}, {0, 10}, 0.0f), 0},
      {"too far", make("tile", {10, 10}, {16, 16}, 1.01f), 0},
      {"nearest layer", make("tile", {10, 10}, {16, 16}, -1.0f), 256},
      {"the whole view and past it", make("tile", {-10, -10}, {700, 400}, 0.0f), 640 * 360},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(RenderContext::shown_area(c.sprite, c.sprite.size == Vec2{0, 0} ? Vec2{16, 16} : c.sprite.size),
              c.shown);
    rc.render_frame({c.sprite}, false);
    EXPECT_EQ(rc.last_frame.quads, c.shown > 0 ? 1u : 0u);
    EXPECT_DOUBLE_EQ(rc.last_frame.covered, double(c.shown) / (640.0 * 360.0));
  }
  // Overlaps count again, each layer of them.
  rc.render_frame({cases[0].sprite, cases[0].sprite, transparent, cases[11].sprite}, false);
  EXPECT_EQ(rc.last_frame.quads, 3u);
  EXPECT_DOUBLE_EQ(rc.last_frame.covered, 1.0 + 512.0 / (640.0 * 360.0));
}

TEST(RenderContext, ImageBlocksMergeAlongRowsThenDownAndKeepOpaqueApart) {
  Image img(64, 56);  // the last row of blocks is 8 texels high
  for (int32_t y = 0; y < 32; ++y) {
    for (int32_t x = 0; x < 64; ++x) img.set_pixel(x, y, Colour{1, 0, 0, 1});
  }
  img.set_pixel(20, 40, Colour{0, 1, 0, 0.5f});  // one faint texel in block (1, 2)
  img.set_pixel(63, 55, Colour{0, 0, 1, 1});     // the bottom-right corner block
  img.set_pixel(3, 5, Colour{0, 0, 0, 0.5f});    // top-left block: shown, but not opaque
  const ImageBlocks b = image_blocks(img);
  EXPECT_EQ(b.shown, (std::vector<TexelRect>{{0, 0, 64, 32}, {16, 32, 32, 48}, {48, 48, 64, 56}}));
  // The corner block holds one opaque texel among transparent ones: shown, not opaque.
  EXPECT_EQ(b.opaque, (std::vector<TexelRect>{{16, 0, 64, 16}, {0, 16, 64, 32}}));
}

// A large, mostly transparent image is drawn as the blocks that hold a visible
// texel; what lies wholly under its opaque blocks is not drawn at all.
TEST(RenderContext, LargeImagesDrawTheirShownBlocksAndHideWhatIsUnderTheirOpaqueOnes) {
  RenderContext rc = RenderContext::headless();
  rc.atlas.alloc("null_character", Image(7, 16));
  Image band(320, 160);  // opaque in its top 32 rows only
  for (int32_t y = 0; y < 32; ++y) {
    for (int32_t x = 0; x < 320; ++x) band.set_pixel(x, y, Colour{1, 1, 1, 1});
  }
  rc.atlas.alloc("band", band);
  rc.atlas.replace_image("band", band);
  rc.atlas.alloc("tile", Image(16, 16));
  const Sprite overlay = make("band", {0, 0}, {0, 0}, -0.5f);
  const Sprite under = make("tile", {100, 8}, {16, 16}, 0.0f);      // wholly under the band
  const Sprite across = make("tile", {100, 24}, {16, 16}, 0.0f);    // half under it
  const Sprite above = make("tile", {100, 8}, {16, 16}, -0.9f);     // drawn after the band
  rc.render_frame({under, across, overlay, above}, false);
  EXPECT_EQ(rc.last_frame.quads, 3u);  // across, the band's one shown rectangle, above
  EXPECT_DOUBLE_EQ(rc.last_frame.covered, (256.0 + 320.0 * 32.0 + 256.0) / (640.0 * 360.0));
  // A see-through band hides nothing; scaled, its parts scale with it.
  Sprite faint = overlay;
  faint.colour.a = 0.5f;
  faint.size = {640, 320};
  rc.render_frame({under, faint}, false);
  EXPECT_EQ(rc.last_frame.quads, 2u);
  EXPECT_DOUBLE_EQ(rc.last_frame.covered, (256.0 + 640.0 * 64.0) / (640.0 * 360.0));
  // The plain way, for comparison: every quad whole.
  std::vector<SpriteVertex> whole;
  render_every_quad_whole(rc, {under, across, overlay, above}, false, whole);
  EXPECT_EQ(rc.last_frame.quads, 4u);
  EXPECT_DOUBLE_EQ(rc.last_frame.covered, (3 * 256.0 + 320.0 * 160.0) / (640.0 * 360.0));
}

TEST(RenderContext, MissingNamesAreLoggedOnceAndDrawnAsNullCharacter) {
  RenderContext rc = RenderContext::headless();
  Rect null_rect = rc.atlas.alloc("null_character", Image(7, 16));
  log::LogCapture capture;
  std::vector<SpriteVertex> v;
  std::vector<uint32_t> idx;
  for (int frame = 0; frame < 3; ++frame) rc.push_sprite_quad(v, idx, make("no_such_sprite", {0, 0}, {0, 0}, 0));
  int lines = 0;
  for (const std::string& m : capture.messages()) lines += m == "no_such_sprite not found";
  EXPECT_EQ(lines, 1);
  EXPECT_FLOAT_EQ(v[0].u, (float(null_rect.position.x) + 0.01f) / 4096);
  std::vector<SpriteVertex> null_quad;
  rc.push_sprite_quad(null_quad, idx, make("null_character", {0, 0}, {0, 0}, 0));
  for (int k = 0; k < 4; ++k) {
    EXPECT_EQ(std::pair(v[size_t(k)].u, v[size_t(k)].v), std::pair(null_quad[size_t(k)].u, null_quad[size_t(k)].v));
  }
}

// A hundred thousand names the atlas lacks (slimes of as many generations)
// are each looked up once, but the log names the first few; the rest share
// one text, which the log's budget folds into a count.
TEST(RenderContext, ManyMissingNamesWriteAFewLinesAndACount) {
  RenderContext rc = RenderContext::headless();
  rc.atlas.alloc("null_character", Image(7, 16));
  test::FakeLogClock clock;
  log::LogCapture capture;
  std::vector<SpriteVertex> v;
  std::vector<uint32_t> idx;
  constexpr int names = 100'000;
  for (int i = 0; i < names; ++i) {
    const std::string name = fmt::format("slime{}", i);
    rc.push_sprite_quad(v, idx, make(name, {0, 0}, {0, 0}, 0));
  }
  EXPECT_EQ(v.size(), 4u * names);
  clock.seconds += 1.0;
  TK_LOG("the next second");  // brings the count of the last one
  std::vector<std::string> expected;
  const size_t named = RenderContext::named_missing_names;
  for (size_t i = 0; i < named; ++i) expected.push_back(fmt::format("slime{} not found", i));
  const std::string more = fmt::format("more sprite names not found (the first {} are named above)", named);
  for (int i = 0; i < log::lines_per_second; ++i) expected.push_back(more);
  expected.push_back(log::left_out_message(names - named - log::lines_per_second, more));
  expected.push_back("the next second");
  EXPECT_EQ(capture.messages(), expected);
}

// The renderer keeps each name's rectangle between frames; whatever happens to
// the atlas between two frames, the next frame must draw from the atlas as it is then.
TEST(RenderContext, NamesFollowTheAtlasBetweenFrames) {
  const std::string long_name = "a_sprite_name_longer_than_twenty_two_bytes";
  struct Case {
    const char* what;
    std::string name;
    void (*change)(ArenaShelf16& atlas, const std::string& name);
    float expected_left_u;  // atlas x of the rectangle drawn after the change
    bool as_static = false;  // drawn as SpriteName::of_static, which the cache keys by its words
  };
  const Case cases[] = {
      {"a missing name added", "late", [](ArenaShelf16& a, const std::string& n) { a.alloc(n, Image(9, 16)); },
       64},
      {"a name given a second rectangle", "pad",
       [](ArenaShelf16& a, const std::string& n) { a.alloc(n, Image(9, 16)); }, 64},
      {"a rectangle renamed to the name", "late",
       [](ArenaShelf16& a, const std::string& n) { a.rename_sprite("pad", n); }, 7},
      {"a new atlas of the same size", "pad",
       [](ArenaShelf16& a, const std::string& n) {
         ArenaShelf16 fresh;
         // As many changes as the old atlas had, so a count copied over would look unchanged.
         fresh.alloc(n, Image(30, 16));
         fresh.alloc("null_character", Image(7, 16));
         a = std::move(fresh);
       },
       0},
      {"a long name added", long_name, [](ArenaShelf16& a, const std::string& n) { a.alloc(n, Image(9, 16)); }, 64},
      {"a long static name added", long_name,
       [](ArenaShelf16& a, const std::string& n) { a.alloc(n, Image(9, 16)); }, 64, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RenderContext rc = RenderContext::headless();
    rc.atlas.alloc("null_character", Image(7, 16));  // x 0
    rc.atlas.alloc("pad", Image(57, 16));            // x 7
    std::vector<SpriteVertex> v;
    std::vector<uint32_t> idx;
    Sprite sprite = make(c.name, {0, 0}, {0, 0}, 0);
    if (c.as_static) sprite.name = SpriteName::of_static(c.name);
    rc.push_sprite_quad(v, idx, sprite);  // the first frame
    c.change(rc.atlas, c.name);
    v.clear();
    rc.push_sprite_quad(v, idx, sprite);
    EXPECT_FLOAT_EQ(v[0].u, (c.expected_left_u + 0.01f) / 4096);
  }
}

// Many names, so the table of names grows while earlier answers stay right.
TEST(RenderContext, ManyNamesEachDrawTheirOwnRectangle) {
  RenderContext rc = RenderContext::headless();
  rc.atlas.alloc("null_character", Image(7, 16));
  std::vector<Rect> rects;
  for (int k = 0; k < 1000; ++k) rects.push_back(rc.atlas.alloc("n" + std::to_string(k), Image(1 + k % 5, 16)));
  std::vector<SpriteVertex> v;
  std::vector<uint32_t> idx;
  for (int round = 0; round < 2; ++round) {
    for (int k = 0; k < 1000; ++k) {
      v.clear();
      rc.push_sprite_quad(v, idx, make("n" + std::to_string(k), {0, 0}, {0, 0}, 0));
      ASSERT_FLOAT_EQ(v[0].u, (float(rects[size_t(k)].position.x) + 0.01f) / 4096) << k;
      ASSERT_FLOAT_EQ(v[0].v, (float(rects[size_t(k)].position.y) + 0.01f) / 4096) << k;
    }
  }
}

// An assets folder that lost null_character too (a file deleted while the
// game runs, read again by F5) leaves missing sprites undrawn: a quad of no
// size, one line, and the game goes on.
TEST(RenderContext, AMissingNameWithoutNullCharacterIsDrawnAsNothing) {
  log::LogCapture capture;
  RenderContext rc = RenderContext::headless();
  std::vector<SpriteVertex> v;
  std::vector<uint32_t> idx;
  // Away from the atlas's corner, where a rectangle of no size would sample too.
  rc.atlas.alloc("first", Image(16, 16));
  const Rect clear = rc.atlas.alloc(" ", Image(7, 16));
  ASSERT_GT(clear.position.x + clear.position.y, 0);
  for (int k = 0; k < 3; ++k) rc.push_sprite_quad(v, idx, make("ghost", {10, 10}, {16, 16}, 0));
  ASSERT_EQ(v.size(), 12u);
  // Every corner samples the clear space, the built-in image of no colour.
  for (const SpriteVertex& vertex : v) {
    EXPECT_GE(vertex.u * 4096, float(clear.position.x));
    EXPECT_LE(vertex.u * 4096, float(clear.position.x + clear.size.x));
    EXPECT_GE(vertex.v * 4096, float(clear.position.y));
    EXPECT_LE(vertex.v * 4096, float(clear.position.y + clear.size.y));
  }
  std::vector<std::string> lines = capture.messages();
  EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                          [](const std::string& m) { return m.find("null_character not found") != std::string::npos; }),
            1);
}

// A window with a render context and a few known images in the atlas.
struct DrawFixture {
  GlWindow window;
  GlFunctions gl;
  RenderContext rc;

  explicit DrawFixture(IVec2 size)
      : window(GlWindow::create("Tumkins test", size)),
        gl(gl::load(&GlWindow::proc_address).value()),
        rc(RenderContext::create(gl)) {
    window.show();
    rc.window_size = size;
    add("null_character", solid(4, 16, {1, 0, 0, 1}));
    add("green", solid(32, 32, {0, 1, 0, 1}));
    Image sheet(2, 1);  // two cells: white, blue
    sheet.set_pixel(0, 0, {1, 1, 1, 1});
    sheet.set_pixel(1, 0, {0, 0, 1, 1});
    add("sheet", sheet);
  }
  void add(std::string_view name, const Image& img) {
    Rect r = rc.atlas.alloc(name, img);
    rc.upload(r, img);
    rc.atlas.replace_image(name, img);
  }
  std::vector<SpriteVertex> whole_vertices;
  // Drawn as the game draws, or with every quad whole.
  std::vector<uint8_t> draw(SpriteList list, bool crt, bool every_quad_whole = false) {
    sprite::cull_sprites(list);
    Sprite::sort_for_drawing(list);
    if (every_quad_whole) {
      render_every_quad_whole(rc, list, crt, whole_vertices);
    } else {
      rc.render_frame(list, crt);
    }
    return test::read_window(gl, rc.window_size);
  }
};

TEST(RenderContextGl, DrawsSpritesLetterboxedAndInDrawOrder) {
  TK_REQUIRE_DISPLAY();
  log::LogCapture capture;
  DrawFixture f({640, 360});
  EXPECT_TRUE(capture.contains("GL_RENDERER: "));
  EXPECT_TRUE(capture.contains("Render context created successfully."));

  SpriteList list = {
      make("green", {10, 10}, {0, 0}, 0),
      make("sheet", {100, 50}, {20, 20}, 0, {2, 1}, {1, 0}),           // the blue cell, scaled up
      make("green", {100, 60}, {10, 10}, -0.5f),                        // nearer: over the blue
      make("unknown_name", {200, 0}, {0, 0}, 0),                        // drawn as null_character
      make("green", {300, 300}, {16, 16}, -1.01f),                      // clipped away
  };
  list[2].colour = {1, 1, 1, 0.5f};
  IVec2 size{640, 360};
  std::vector<uint8_t> px = f.draw(list, false);
  EXPECT_EQ(pixel_at(px, size, 10, 10), (Rgba{0, 255, 0, 255}));
  EXPECT_EQ(pixel_at(px, size, 41, 41), (Rgba{0, 255, 0, 255}));
  EXPECT_EQ(pixel_at(px, size, 42, 42), (Rgba{0, 0, 0, 255}));
  EXPECT_EQ(pixel_at(px, size, 105, 52), (Rgba{0, 0, 255, 255}));
  Rgba blended = pixel_at(px, size, 105, 65);  // half-transparent green over blue
  EXPECT_NEAR(blended.g, 128, 2);
  EXPECT_NEAR(blended.b, 127, 2);
  EXPECT_EQ(pixel_at(px, size, 201, 5), (Rgba{255, 0, 0, 255}));
  EXPECT_EQ(pixel_at(px, size, 305, 305), (Rgba{0, 0, 0, 255}));
  EXPECT_TRUE(capture.contains("unknown_name not found"));

  // An empty list still clears the frame.
  px = f.draw({}, false);
  EXPECT_EQ(pixel_at(px, size, 10, 10), (Rgba{0, 0, 0, 255}));
}

// A sprite at a half-pixel position (a line of a tooltip block centred on an
// odd number of lines lands on y = n + 0.5) puts pixel centres exactly on its
// quad's bottom edge, where the texture coordinate is the cell's far boundary:
// the first row of the next cell of its sheet, or of the picture below it in
// the atlas. Nothing of either shows, in the window or in the CRT's target,
// and the cell itself is drawn whole.
TEST(RenderContextGl, HalfPixelPositionsDrawNothingFromBeyondTheCell) {
  TK_REQUIRE_DISPLAY();
  const IVec2 size{640, 360};
  DrawFixture f(size);
  Image two_cells(8, 16);  // a white cell over a red one
  for (int32_t y = 0; y < 16; ++y) {
    for (int32_t x = 0; x < 8; ++x) two_cells.set_pixel(x, y, y < 8 ? Colour{1, 1, 1, 1} : Colour{1, 0, 0, 1});
  }
  f.add("two_cells", two_cells);
  // Both as wide as the packer area, so the red one lies right below.
  f.add("upper", solid(3072, 8, {1, 1, 1, 1}));
  f.add("lower", solid(3072, 8, {1, 0, 0, 1}));
  ASSERT_EQ(f.rc.atlas.rect_of("lower")->position, (f.rc.atlas.rect_of("upper")->position + IVec2{0, 8}));
  struct Case {
    const char* what;
    Sprite sprite;
  };
  const Case cases[] = {
      {"the next cell of a sheet", make("two_cells", {0, 0}, {0, 0}, 0, {1, 2}, {0, 0})},
      {"the picture below in the atlas", make("upper", {0, 0}, {0, 0}, 0, {384, 1}, {0, 0})},
      {"stretched", make("upper", {0, 0}, {16, 24}, 0, {384, 1}, {0, 0})},
  };
  for (const Case& c : cases) {
    // The last one puts the nudged quad's edges on pixel centres.
    for (Vec2 at : {Vec2{100, 10.5f}, Vec2{100.5f, 10.5f}, Vec2{100.5f, 10}, Vec2{100.25f, 10.75f},
                    Vec2{100.5f + 1.0f / 64, 10.5f + 1.0f / 64}}) {
      for (bool crt : {false, true}) {
        SCOPED_TRACE(fmt::format("{} at ({}, {}), {}", c.what, at.x, at.y, crt ? "off-screen target" : "window"));
        Sprite s = c.sprite;
        s.position = at;
        f.draw({s}, crt);
        const std::vector<uint8_t> px =
            crt ? test::read_framebuffer(f.gl, f.rc.offscreen_framebuffer, size) : test::read_window(f.gl, size);
        int white = 0, red = 0;
        for (int32_t y = 0; y < size.y; ++y) {
          for (int32_t x = 0; x < size.x; ++x) {
            const Rgba p = pixel_at(px, size, x, y);
            white += p == Rgba{255, 255, 255, 255};
            red += p == Rgba{255, 0, 0, 255};
          }
        }
        EXPECT_EQ(red, 0);
        const float w = s.size.x == 0 ? 8.0f : s.size.x, h = s.size.y == 0 ? 8.0f : s.size.y;
        EXPECT_EQ(white, int(w * h)) << "the cell whole";
      }
    }
  }
}

// Drawn as its shown blocks, a large overlay with holes gives the same pixels
// as drawn whole, at the window's own scale and through the CRT target, and
// what its opaque frame hides stays hidden.
TEST(RenderContextGl, LargeImagesCutIntoBlocksDrawTheSamePixels) {
  TK_REQUIRE_DISPLAY();
  for (IVec2 window : {IVec2{1280, 720}, IVec2{1000, 1000}}) {
    SCOPED_TRACE(to_debug_string(window));
    DrawFixture f(window);
    Image frame(640, 360);
    for (int32_t y = 0; y < 360; ++y) {
      for (int32_t x = 0; x < 640; ++x) {
        const bool border = y < 20 || y >= 300 || x < 9 || x >= 630;
        const bool faint = x >= 200 && x < 260 && y >= 100 && y < 140 && (x + y) % 3 == 0;
        if (border) frame.set_pixel(x, y, {float(x % 5) / 4.0f, float(y % 7) / 6.0f, 0.5f, 1.0f});
        else if (faint) frame.set_pixel(x, y, {1, 1, 0, 0.25f});
      }
    }
    f.add("frame", frame);
    SpriteList list = {make("frame", {0, 0}, {0, 0}, -0.9f)};
    for (int i = 0; i < 60; ++i) {
      list.push_back(make(i % 2 ? "green" : "sheet", {float(i * 37 % 640) - 10.0f, float(i * 53 % 360) - 10.0f},
                          {24, 24}, 0.5f, i % 2 ? IVec2{1, 1} : IVec2{2, 1}, {0, 0}));
    }
    for (bool crt : {false, true}) {
      const std::vector<uint8_t> whole = f.draw(list, crt, true);
      const double whole_covered = f.rc.last_frame.covered;
      const std::vector<uint8_t> cut = f.draw(list, crt);
      EXPECT_LT(f.rc.last_frame.covered, whole_covered - 0.5);
      EXPECT_TRUE(whole == cut) << (crt ? "with" : "without") << " the CRT pass";
    }
  }
}

TEST(RenderContextGl, ScalesIntoTheLetterboxOfALargerWindow) {
  TK_REQUIRE_DISPLAY();
  IVec2 size{1000, 1000};
  DrawFixture f(size);
  // Scale 1.5625, bars of 218 rows above and below.
  std::vector<uint8_t> px = f.draw({make("green", {0, 0}, {64, 64}, 0)}, false);
  EXPECT_EQ(pixel_at(px, size, 2, 1000 - 218 - 562 + 2), (Rgba{0, 255, 0, 255}));
  EXPECT_EQ(pixel_at(px, size, 98, 222), (Rgba{0, 255, 0, 255}));
  EXPECT_EQ(pixel_at(px, size, 102, 222), (Rgba{0, 0, 0, 255}));
  EXPECT_EQ(pixel_at(px, size, 2, 210), (Rgba{0, 0, 0, 255}));  // in the bar
}

TEST(RenderContextGl, CrtPassCurvesTheScreenAndDarkensTheCorners) {
  TK_REQUIRE_DISPLAY();
  IVec2 size{1280, 720};
  DrawFixture f(size);
  // A green field over the whole view.
  std::vector<uint8_t> px = f.draw({make("green", {0, 0}, {640, 360}, 0)}, true);
  Rgba centre = pixel_at(px, size, 640, 360);
  EXPECT_EQ(centre.r, 0);
  EXPECT_GT(centre.g, 100);
  EXPECT_EQ(centre.b, 0);
  // The barrel curve pushes the corners outside the picture: black.
  EXPECT_EQ(pixel_at(px, size, 0, 0), (Rgba{0, 0, 0, 255}));
  EXPECT_EQ(pixel_at(px, size, 1279, 719), (Rgba{0, 0, 0, 255}));
  // Rows alternate in brightness (scanlines) on a field dim enough not to
  // saturate: two source rows apart look alike, neighbours differ.
  SpriteList dim = {make("green", {0, 0}, {640, 360}, 0)};
  dim[0].colour = {1, 0.25f, 1, 1};
  px = f.draw(dim, true);
  int g0 = pixel_at(px, size, 640, 360).g;
  int g1 = pixel_at(px, size, 640, 362).g;
  int g2 = pixel_at(px, size, 640, 364).g;
  EXPECT_NE(g0, g1);
  EXPECT_NEAR(g0, g2, 3);
  // Without CRT the same frame is flat green.
  px = f.draw({make("green", {0, 0}, {640, 360}, 0)}, false);
  EXPECT_EQ(pixel_at(px, size, 0, 0), (Rgba{0, 255, 0, 255}));
  // The picture keeps its orientation: a box near the view's top-left corner
  // shows near the window's top-left corner, not mirrored.
  px = f.draw({make("null_character", {50, 40}, {100, 60}, 0)}, true);
  Rgba box = pixel_at(px, size, 200, 140);
  EXPECT_GT(box.r, 100);
  EXPECT_EQ(box.g, 0);
  EXPECT_EQ(pixel_at(px, size, 200, 720 - 140), (Rgba{0, 0, 0, 255}));
  EXPECT_EQ(pixel_at(px, size, 1280 - 200, 140), (Rgba{0, 0, 0, 255}));
  // An empty list with CRT on gives a black picture.
  px = f.draw({}, true);
  EXPECT_EQ(pixel_at(px, size, 640, 360), (Rgba{0, 0, 0, 255}));
}

TEST(RenderContextGlDeathTest, ShaderFailuresAreFatalWithTheDriversLog) {
  TK_REQUIRE_DISPLAY();
  EXPECT_EXIT(
      {
        GlWindow window = GlWindow::create("Tumkins test", {64, 64});
        GlFunctions gl = gl::load(&GlWindow::proc_address).value();
        build_gl_program(gl, "#version 330 core\nvoid main() { gl_Position = nonsense; }\n",
                         "#version 330 core\nvoid main() {}\n");
      },
      testing::ExitedWithCode(101), "fatal error at src/render/render_context.cpp:[0-9]+: .*nonsense");
  EXPECT_EXIT(
      {
        GlWindow window = GlWindow::create("Tumkins test", {64, 64});
        GlFunctions gl = gl::load(&GlWindow::proc_address).value();
        // Both stages compile; linking fails because main is missing from the vertex stage.
        build_gl_program(gl, "#version 330 core\nvoid helper() {}\n",
                         "#version 330 core\nout vec4 c;\nvoid main() { c = vec4(1.0); }\n");
      },
      testing::ExitedWithCode(101), "fatal error at src/render/render_context.cpp:[0-9]+: .*main");
}

}  // namespace
}  // namespace tk
