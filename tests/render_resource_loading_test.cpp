#include "render/resource_loading.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <future>
#include <map>

#include <fmt/format.h>

#include "render/vram_dump.h"
#include "support/gl_test_window.h"
#include "support/temp_dir.h"
#include "support/zip_writer.h"
#include "util/log.h"

namespace tk {
namespace {

namespace fs = std::filesystem;
using test::ZipMethod;

Image solid(int32_t w, int32_t h, uint8_t r, uint8_t g = 0, uint8_t b = 0) {
  Image img(w, h);
  img.fill({r / 255.0f, g / 255.0f, b / 255.0f, 1});
  return img;
}

std::vector<uint8_t> png(const Image& img) { return image::encode_png(img).value(); }

void write_png(const fs::path& p, const Image& img) {
  std::vector<uint8_t> bytes = png(img);
  test::write_file(p, std::string(bytes.begin(), bytes.end()));
}

uint8_t red_of(const RenderContext& rc, std::string_view name) {
  auto it = rc.atlas.images().find(name);
  return it == rc.atlas.images().end() ? 0 : it->second.bytes.at(0);
}

TEST(ResourceLoading, LoadsFilesArchivesBuiltInsAndRenames) {
  test::TempCwd cwd;
  fs::create_directories("assets/font");
  fs::create_directories("assets/sprites/deep");
  write_png("assets/font/A.png", solid(6, 16, 1));
  write_png("assets/font/lt.png", solid(5, 16, 2));
  write_png("assets/font/'.png", solid(3, 16, 3));
  write_png("assets/font/null_character.png", solid(7, 16, 4));
  write_png("assets/sprites/Tower.png", solid(32, 48, 5));  // the case of the name is kept
  write_png("assets/sprites/deep/big.png", solid(100, 100, 6));
  write_png("assets/sprites/pixel.png", solid(4, 4, 7));   // replaced by the built-in
  write_png("assets/sprites/Coin.PNG", solid(4, 4, 8));    // not loaded: the extension test is exact
  test::write_file("assets/sprites/notes.txt", "ignored");
  test::write_file("assets/sprites/broken.png", "\x89PNG\r\n\x1a\n truncated");
  std::vector<uint8_t> half = png(solid(8, 8, 9));
  half.resize(half.size() / 2);
  test::write_file("assets/sprites/half.png", std::string(half.begin(), half.end()));
  test::write_zip("assets/pack.zip", {
      {"zipped/stored.png", png(solid(10, 10, 20)), ZipMethod::Stored},
      {"zipped/deflate.png", png(solid(11, 10, 21)), ZipMethod::Deflate},
      {"zipped/bzip2.png", png(solid(12, 10, 22)), ZipMethod::Bzip2},
      {"zipped/lzma.png", png(solid(13, 10, 23)), ZipMethod::Lzma},
      {"zipped/zstd.png", png(solid(14, 10, 24)), ZipMethod::Zstd},
      {"zipped/damaged.png", png(solid(64, 64, 25)), ZipMethod::Deflate, true},
      {"zipped/after_damage.png", png(solid(15, 10, 26)), ZipMethod::Zstd},
  });
  test::write_file("assets/bad.zip", "not a zip");
  write_png("assets/beside_bad_zip.png", solid(2, 2, 27));

  log::LogCapture capture;
  RenderContext rc = RenderContext::headless();
  resource_loading::load_assets(rc, "assets", {});  // all a player's

  struct Expect {
    const char* name;
    uint8_t red;
  };
  const Expect loaded[] = {{"A", 1},        {"<", 2},        {"'", 3},          {"null_character", 4},
                           {"Tower", 5},    {"big", 6},      {"pixel", 255},    {"stored", 20},
                           {"deflate", 21}, {"bzip2", 22},   {"lzma", 23},      {"zstd", 24},
                           {"after_damage", 26}, {"beside_bad_zip", 27}};
  for (const Expect& e : loaded) {
    EXPECT_NE(rc.atlas.rect_of(e.name), nullptr) << e.name;
    EXPECT_EQ(red_of(rc, e.name), e.red) << e.name;
  }
  for (const char* absent : {"lt", "Coin", "tower", "notes", "broken", "half", "damaged"}) {
    EXPECT_EQ(rc.atlas.rect_of(absent), nullptr) << absent;
  }
  // Every kind of failure has one line, naming its first file and counting
  // the others: the damaged entry is counted with the damaged archive.
  for (const char* file : {"broken.png", "half.png", "bad.zip: Unrecognized archive format (and 1 more like it)"}) {
    bool named = false;
    for (const std::string& m : capture.messages()) named |= m.find(file) != std::string::npos;
    EXPECT_TRUE(named) << file;
  }
  EXPECT_FALSE(capture.contains("damaged.png"));
  // 16-high images sit on the shelves; the large ones are packed biggest
  // first, below the built-in pixel, which is placed before a player's pictures.
  EXPECT_LT(rc.atlas.rect_of("A")->position.x, 1024);
  EXPECT_EQ(*rc.atlas.rect_of("pixel"), (Rect{{1024, 0}, {1, 1}}));
  EXPECT_EQ(*rc.atlas.rect_of("big"), (Rect{{1024, 1}, {100, 100}}));
  // Built-ins.
  const Image& debug = rc.atlas.images().find("debug_square")->second;
  EXPECT_EQ(debug.width, 16);
  EXPECT_EQ((std::vector<uint8_t>(debug.bytes.begin(), debug.bytes.begin() + 8)),
            (std::vector<uint8_t>{255, 0, 255, 255, 0, 0, 0, 255}));
  for (const char* space : {" ", "\u00A0"}) {
    const Image& img = rc.atlas.images().find(space)->second;
    EXPECT_EQ(img.width, 7);
    EXPECT_EQ(img.height, 16);
    EXPECT_EQ((std::vector<uint8_t>(img.bytes.begin(), img.bytes.begin() + 4)),
              (std::vector<uint8_t>{255, 255, 255, 0}));
  }
  EXPECT_EQ(red_of(rc, "\u2019"), 3);  // a copy of the apostrophe
  EXPECT_EQ(rc.atlas.rect_of("pixel")->size, (IVec2{1, 1}));
  // One line, each figure named.
  const std::vector<std::string> lines = capture.messages();
  const auto line = std::find_if(lines.begin(), lines.end(),
                                 [](const std::string& l) { return l.starts_with("Loaded assets in "); });
  ASSERT_NE(line, lines.end());
  EXPECT_NE(line->find(" (of which reading and decoding "), std::string::npos) << *line;
  EXPECT_TRUE(line->ends_with(")")) << *line;
}

TEST(ResourceLoading, NoAssetsFolderLoadsOnlyBuiltIns) {
  test::TempCwd cwd;
  RenderContext rc = RenderContext::headless();
  resource_loading::load_assets(rc, "assets");
  EXPECT_NE(rc.atlas.rect_of("pixel"), nullptr);
  EXPECT_NE(rc.atlas.rect_of(" "), nullptr);
  EXPECT_EQ(rc.atlas.rect_of("\u2019"), nullptr);  // neither "'" nor "null_character" exists
}

TEST(ResourceLoading, LocaleOverridesReplaceSameSizedSprites) {
  test::TempCwd cwd;
  fs::create_directories("assets");
  fs::create_directories("locale/de");
  fs::create_directories("locale/fr");
  write_png("assets/banner.png", solid(100, 20, 1));
  write_png("assets/logo.png", solid(100, 20, 2));
  write_png("locale/de/banner.png", solid(100, 20, 50));
  write_png("locale/de/logo.png", solid(101, 20, 51));
  write_png("locale/de/unknown_sprite.png", solid(3, 3, 52));
  test::write_file("locale/de/name.txt", "Deutsch");
  log::LogCapture capture;
  RenderContext rc = RenderContext::headless();
  resource_loading::load_assets(rc, "assets");
  Rect before = *rc.atlas.rect_of("banner");
  resource_loading::apply_asset_overrides(rc, "locale/de");
  EXPECT_EQ(red_of(rc, "banner"), 50);
  EXPECT_EQ(*rc.atlas.rect_of("banner"), before);
  EXPECT_EQ(red_of(rc, "logo"), 2);
  // One line for the three files, naming the first, and one for the refusal.
  std::vector<std::string> replacing;
  for (const std::string& m : capture.messages()) {
    if (m.starts_with("replacing asset: ")) replacing.push_back(m);
  }
  ASSERT_EQ(replacing.size(), 1u) << testing::PrintToString(capture.messages());
  EXPECT_TRUE(replacing[0].ends_with(" from locale/de/" + replacing[0].substr(17, replacing[0].find(' ', 17) - 17) +
                                     ".png (and 2 more like it)"))
      << replacing[0];
  EXPECT_TRUE(capture.contains(
      "ERROR: Cannot replace asset 'logo' from 'locale/de/logo.png'. Dimension mismatch: existing 100x20, new 101x20"));
  EXPECT_FALSE(capture.contains("'unknown_sprite'"));
  EXPECT_EQ(rc.atlas.rect_of("unknown_sprite"), nullptr);

  // A switch to another language rebuilds the atlas: the German banner is gone.
  resource_loading::rebuild_atlas(rc, "assets", "locale/fr");
  EXPECT_EQ(red_of(rc, "banner"), 1);
}

// Pictures of the player's can be of any size: one the atlas has no room for
// is skipped with a line naming it, and the start goes on.
TEST(ResourceLoading, PicturesWithoutRoomInTheAtlasAreSkipped) {
  test::TempCwd cwd;
  fs::create_directories("assets");
  // Each within the decode limit. The first leaves a strip 5 pixels high of
  // the packer area, below the built-in "pixel", which was placed before it.
  write_png("assets/fills_all.png", solid(3072, 4090, 1));
  test::write_zip("assets/big.zip", {{"wider.png", png(solid(3073, 8, 2))},
                                     {"taller.png", png(solid(8, 4097, 3))},
                                     {"late.png", png(solid(30, 30, 4))}});
  write_png("assets/glyph.png", solid(7, 16, 5));
  log::LogCapture capture;
  RenderContext rc = RenderContext::headless();
  resource_loading::load_assets(rc, "assets", {});  // all a player's
  EXPECT_EQ(red_of(rc, "fills_all"), 1);
  EXPECT_EQ(red_of(rc, "glyph"), 5);  // the shelves have room still
  EXPECT_NE(rc.atlas.rect_of("pixel"), nullptr);
  // One line for the three, naming the first placed (the largest first).
  EXPECT_TRUE(
      capture.contains("skipping asset taller: no room left in the sprite atlas for 8x4097 (and 2 more like it)"))
      << testing::PrintToString(capture.messages());
  EXPECT_FALSE(capture.contains("skipping asset wider"));
  for (const char* name : {"wider", "taller", "late"}) {
    EXPECT_EQ(rc.atlas.rect_of(name), nullptr) << name;
    EXPECT_EQ(rc.atlas.images().count(name), 0u) << name;
  }
}

// The game's own art as the generator leaves it: the pictures, and their list
// as the program is compiled with it.
struct OwnPicture {
  GameArtPicture listed;
  const char* name;
};
const OwnPicture own_art[] = {{{"font/A.png", 6, 16}, "A"},
                              {{"font/'.png", 3, 16}, "'"},
                              {{"ui/panel.png", 3072, 200}, "panel"},
                              {{"map/tile.png", 32, 32}, "tile"}};
const std::vector<GameArtPicture> own_art_list = [] {
  std::vector<GameArtPicture> list;
  for (const OwnPicture& p : own_art) list.push_back(p.listed);
  return list;
}();

void write_own_art() {
  for (const OwnPicture& p : own_art) {
    write_png(fs::path("assets") / p.listed.path, solid(p.listed.width, p.listed.height, 9));
  }
}

// A PNG signature and a header claiming the size, and nothing else.
std::vector<uint8_t> png_header_only(uint32_t w, uint32_t h) {
  std::vector<uint8_t> bytes = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0, 0, 13, 'I', 'H', 'D', 'R'};
  for (uint32_t v : {w, h}) {
    for (int shift : {24, 16, 8, 0}) bytes.push_back(uint8_t(v >> shift));
  }
  for (uint8_t b : {8, 6, 0, 0, 0, 0, 0, 0, 0}) bytes.push_back(b);  // RGBA, 8 bits; a CRC that is wrong
  return bytes;
}

// Bad pictures of a player's beside the game's own art: each is skipped with
// one line naming it, before it is decoded where its header already tells, and
// the game's own pictures and the built-in images are all placed.
TEST(ResourceLoading, BadPicturesOfAPlayersLeaveTheGamesOwnArtPlaced) {
  const std::vector<uint8_t> huge = png(solid(4096, 4096, 0));
  const std::vector<uint8_t> large = png(solid(2048, 2048, 0));
  const std::vector<uint8_t> strip = png(solid(1024, 16, 0));
  // What is left of the budget for a player's pictures: the atlas's area less
  // the game's own art and the built-ins (debug_square, two spaces, the copy
  // of the apostrophe, the pixel).
  int64_t own_pixels = 16 * 16 + 2 * 7 * 16 + 3 * 16 + 1;
  for (const OwnPicture& p : own_art) own_pixels += int64_t(p.listed.width) * p.listed.height;
  const int64_t players_share = resource_loading::max_decoded_pixels - own_pixels;
  struct Row {
    const char* what;
    std::function<void()> add;
    std::vector<std::string> lines;
    // A picture of the game's the row overwrites with a player's (red 2), which
    // counts as a player's and loads out of their share.
    const char* replaced = nullptr;
  };
  const Row rows[] = {
      {"a header claiming 4096x4096 with little else",
       [] {
         std::vector<uint8_t> claims = png_header_only(4096, 4096);
         test::write_file("assets/claims.png", std::string(claims.begin(), claims.end()));
       },
       {"skipping asset assets/claims.png: 4096x4096 pixels, more than the"}},
      {"a header claiming one pixel more than a player's share",
       [&] {
         for (int64_t extra : {0, 1}) {
           std::vector<uint8_t> claims = png_header_only(uint32_t(players_share + extra), 1);
           test::write_file(fmt::format("assets/claims{}.png", extra), std::string(claims.begin(), claims.end()));
         }
       },
       {fmt::format("skipping asset assets/claims1.png: {}x1 pixels, more than the {} left", players_share + 1,
                    players_share),
        "skipping asset assets/claims0.png: "}},
      {"an archive of 4096x4096 pictures, small in bytes",
       [&] {
         std::vector<test::ZipEntry> entries;
         for (int i = 0; i < 6; ++i) entries.push_back({fmt::format("p{}.png", i), huge});
         test::write_zip("assets/huge.zip", entries);
       },
       {"skipping asset assets/huge.zip/p0.png: 4096x4096 pixels, more than the", "(and 5 more like it)"}},
      {"pictures that together pass the budget",
       [&] {
         std::vector<test::ZipEntry> entries;
         for (int i = 0; i < 5; ++i) entries.push_back({fmt::format("q{}.png", i), large});
         test::write_zip("assets/many.zip", entries);
       },
       {"skipping asset assets/many.zip/q3.png: 2048x2048 pixels, more than the", "(and 1 more like it)"}},
      {"a picture that fills the packer area",
       [] { write_png("assets/backdrop.png", solid(3072, 3900, 1)); },
       {"skipping asset backdrop: no room left in the sprite atlas for 3072x3900"}},
      {"shelf-high pictures that fill the shelves, met before the game's",
       [&] {
         std::vector<test::ZipEntry> entries;
         for (int i = 0; i < 300; ++i) entries.push_back({fmt::format("s{:03}.png", i), strip});
         test::write_zip("assets/strips.zip", entries);
       },
       {"skipping asset s255: no room left in the sprite atlas for 1024x16 (and 44 more like it)"}},
      {"pictures named like the built-ins",
       [] {
         for (std::string_view name : resource_loading::built_in_names) {
           write_png(fs::path("assets") / (std::string(name) + ".png"), solid(16, 16, 2));
         }
       },
       {fmt::format("the game's built-in picture of that name is kept (and {} more like it)",
                    std::size(resource_loading::built_in_names) - 1)}},
      {"a picture of the game's overwritten by a larger one",
       [] { write_png("assets/ui/panel.png", solid(3072, 4000, 2)); },
       {},
       "panel"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    test::TempCwd cwd;
    write_own_art();
    row.add();
    log::LogCapture capture;
    RenderContext rc = RenderContext::headless();
    resource_loading::DecodedAssets decoded = resource_loading::decode_assets("assets", own_art_list);
    for (const auto& list : {decoded.shelf_images, decoded.other_images}) {
      for (const auto& n : list) {
        const bool listed = std::any_of(std::begin(own_art), std::end(own_art),
                                        [&](const OwnPicture& p) { return n.name == p.name; });
        const bool replaced = row.replaced && n.name == row.replaced;
        EXPECT_EQ(n.own, listed && !replaced) << n.name;
      }
    }
    resource_loading::place_assets(rc, std::move(decoded));
    for (const OwnPicture& p : own_art) {
      if (row.replaced && std::string_view(p.name) == row.replaced) continue;
      EXPECT_NE(rc.atlas.rect_of(p.name), nullptr) << p.name;
      EXPECT_EQ(red_of(rc, p.name), 9) << p.name;
    }
    if (row.replaced) {
      EXPECT_EQ(red_of(rc, row.replaced), 2);
    }
    // The built-ins, as the loader makes them: every space of every text needs them.
    for (std::string_view name : resource_loading::built_in_names) {
      EXPECT_NE(rc.atlas.rect_of(name), nullptr) << name;
    }
    for (std::string_view name : {" ", "\u00A0"}) {
      const Image& space = rc.atlas.images().at(std::string(name));
      EXPECT_EQ(std::pair(space.width, space.height), std::pair(7, 16));
      EXPECT_EQ(space.bytes.at(3), 0) << "transparent";
    }
    EXPECT_EQ(red_of(rc, "debug_square"), 255);
    EXPECT_EQ(red_of(rc, "\u2019"), 9) << "a copy of the game's apostrophe";
    EXPECT_EQ(red_of(rc, "pixel"), 255);
    for (const std::string& line : row.lines) EXPECT_TRUE(capture.contains(line)) << line;
  }
}

// A player's apostrophe is copied to the typographic one too, as when it
// replaces the game's.
TEST(ResourceLoading, APlayersApostropheIsTheTypographicOneToo) {
  test::TempCwd cwd;
  write_own_art();
  write_png("assets/mine/'.png", solid(4, 16, 2));
  RenderContext rc = RenderContext::headless();
  resource_loading::load_assets(rc, "assets", own_art_list);
  EXPECT_EQ(red_of(rc, "'"), 2);
  EXPECT_EQ(red_of(rc, "\u2019"), 2);
  EXPECT_EQ(rc.atlas.rect_of("\u2019")->size, (IVec2{4, 16}));
}

// The list the program is compiled with names every picture the build draws,
// each with its size, and nothing else; the game's own art and the built-ins
// take a small part of the budget, so they always load.
TEST(ResourceLoading, TheCompiledArtListNamesEveryGeneratedPicture) {
  const fs::path assets = fs::path(TK_RUN_DIR) / "assets";
  std::map<std::string, std::pair<int32_t, int32_t>> listed;
  int64_t pixels = 0;
  for (const GameArtPicture& p : game_art::pictures()) {
    EXPECT_TRUE(listed.emplace(std::string(p.path), std::pair(p.width, p.height)).second) << p.path;
    pixels += int64_t(p.width) * p.height;
  }
  size_t pictures = 0;
  for (const fs::directory_entry& e : fs::recursive_directory_iterator(assets)) {
    if (e.path().extension() != ".png") continue;
    ++pictures;
    const std::string relative = e.path().lexically_relative(assets).generic_string();
    std::string text = test::read_file(e.path());
    Image img = image::decode_png(std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size())).value();
    auto it = listed.find(relative);
    ASSERT_NE(it, listed.end()) << relative;
    EXPECT_EQ(it->second, std::pair(img.width, img.height)) << relative;
  }
  EXPECT_EQ(listed.size(), pictures);
  EXPECT_LT(pixels, resource_loading::max_decoded_pixels / 2);
  // Every one of them loads as the game's own.
  const resource_loading::DecodedAssets decoded = resource_loading::decode_assets(assets);
  size_t own = 0;
  for (const auto& list : {&decoded.shelf_images, &decoded.other_images}) {
    for (const auto& n : *list) own += n.own ? 1 : 0;
  }
  EXPECT_EQ(own, pictures);
}

TEST(ResourceLoading, ReplaceAssetChecks) {
  RenderContext rc = RenderContext::headless();
  resource_loading::add_sprite(rc, "s", solid(4, 4, 1));
  Image short_bytes = solid(4, 4, 2);
  short_bytes.bytes.resize(10);
  log::LogCapture capture;
  resource_loading::replace_asset(rc, "s", short_bytes, std::nullopt);
  EXPECT_TRUE(capture.contains(
      "ERROR: Cannot replace asset 's' from 'unknown'. Buffer size mismatch: expected 64 bytes, got 10 bytes"));
  EXPECT_EQ(red_of(rc, "s"), 1);
  resource_loading::replace_asset(rc, "s", solid(4, 4, 3), fs::path("x.png"));
  EXPECT_EQ(red_of(rc, "s"), 3);
}

TEST(ResourceLoading, DurationText) {
  using std::chrono::nanoseconds;
  struct Case {
    int64_t ns;
    const char* text;
  };
  const Case cases[] = {{15, "15ns"},          {0, "0ns"},          {250'000, "250µs"},
                        {1'500'000, "1.5ms"},  {2'000'000, "2ms"},  {123'456'789, "123.456789ms"},
                        {2'000'000'001, "2.000000001s"}, {1'250, "1.25µs"}};
  for (const Case& c : cases) EXPECT_EQ(resource_loading::duration_debug_text(nanoseconds(c.ns)), c.text);
}

// The atlas a worker makes while the images are placed ends with the same
// texels as one made at once: uploads wait in the CPU copies, and a rectangle
// that a name stops referring to (a name placed twice, a rename onto a placed
// name) keeps the pixels it was given.
TEST(ResourceLoadingGl, AnAtlasMadeByAWorkerEndsWithTheSameTexels) {
  TK_REQUIRE_DISPLAY();
  log::LogCapture capture;
  GlWindow window = GlWindow::create("Tumkins test", {64, 64});
  GlFunctions gl = gl::load(&GlWindow::proc_address).value();
  using resource_loading::DecodedAssets;
  using Named = DecodedAssets::Named;
  struct ImageSet {
    const char* what;
    std::vector<Named> shelf, other;
  };
  const ImageSet sets[] = {
      {"a rename onto a placed name",
       {{"A", solid(6, 16, 1)}, {"lt", solid(5, 16, 2)}, {"<", solid(4, 16, 3)}},
       {{"tall", solid(30, 40, 4)}, {"wide", solid(50, 20, 5)}}},
      {"a name placed twice",
       {{"A", solid(6, 16, 1)}},
       {{"tall", solid(30, 40, 4)}, {"tall", solid(30, 40, 6)}, {"wide", solid(50, 20, 5)}}},
  };
  struct Maker {
    const char* what;
    RenderContext::AtlasStarter start;
  };
  const Maker makers[] = {
      {"on a worker", [&] { return start_atlas_on_worker(window, gl); }},
      {"a worker without a context",
       [] {
         std::promise<std::optional<GLuint>> none;
         none.set_value(std::nullopt);
         return none.get_future();
       }},
  };
  auto place = [](RenderContext& rc, const ImageSet& set) {
    DecodedAssets assets;
    assets.shelf_images = set.shelf;
    assets.other_images = set.other;
    resource_loading::place_assets(rc, std::move(assets));
  };
  for (const ImageSet& set : sets) {
    RenderContext at_once = RenderContext::create(gl);
    place(at_once, set);
    const Image expected = vram_dump::read_texture(gl, at_once.atlas_texture, RenderContext::atlas_size);
    for (const Maker& maker : makers) {
      SCOPED_TRACE(std::string(set.what) + ", " + maker.what);
      RenderContext later = RenderContext::create(gl, maker.start);
      EXPECT_TRUE(later.atlas_pending());
      place(later, set);
      later.finish_atlas();
      EXPECT_FALSE(later.atlas_pending());
      EXPECT_EQ(later.atlas.rects(), at_once.atlas.rects());
      const Image got = vram_dump::read_texture(gl, later.atlas_texture, RenderContext::atlas_size);
      EXPECT_TRUE(got.bytes == expected.bytes);
      const GLuint textures[] = {later.atlas_texture, later.offscreen_texture};
      gl.DeleteTextures(2, textures);
    }
  }
}

}  // namespace
}  // namespace tk
