#include "render/screenshot.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <optional>
#include <string>
#include <thread>
#include <vector>
#include "support/regex.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "app/game.h"
#include "app/screenshots.h"
#include "platform/open_url.h"
#include "support/gl_test_window.h"
#include "support/scoped_env.h"
#include "support/scoped_tmpfs.h"
#include "support/temp_dir.h"
#include "support/fake_opener.h"
#include "support/headless_game.h"
#include "util/log.h"

namespace tk {
namespace {

namespace fs = std::filesystem;

Image numbered(int32_t w, int32_t h) {
  Image img(w, h);
  for (size_t i = 0; i < img.bytes.size(); ++i) img.bytes[i] = uint8_t(i * 7 + 3);
  return img;
}

TEST(Screenshot, TimeStampIsLocalTimeWithDashes) {
  test::ScopedTimeZone tz("UTC");
  // 2025-03-07 21:05:09 UTC
  auto t = std::chrono::sys_days{std::chrono::year{2025} / 3 / 7} + std::chrono::hours{21} + std::chrono::minutes{5} +
           std::chrono::seconds{9};
  EXPECT_EQ(screenshot::time_stamp(std::chrono::system_clock::time_point(t)), "2025-03-07_21-05-09");
  tz.set("UTC-2");  // two hours east of UTC
  EXPECT_EQ(screenshot::time_stamp(std::chrono::system_clock::time_point(t)), "2025-03-07_23-05-09");
}

TEST(Screenshot, NamesInOneSecondGetACounterInsteadOfOverwriting) {
  test::TempCwd cwd;
  Image a = numbered(3, 2);
  Image b = numbered(5, 1);
  Image c = numbered(1, 1);
  auto pa = screenshot::save(a, "screenshot_2025-03-07_21-05-09");
  auto pb = screenshot::save(b, "screenshot_2025-03-07_21-05-09");
  auto pc = screenshot::save(c, "screenshot_2025-03-07_21-05-09_fullmap");
  ASSERT_TRUE(pa && pb && pc);
  EXPECT_EQ(pa.value().string(), "screenshots/screenshot_2025-03-07_21-05-09.png");
  EXPECT_EQ(pb.value().string(), "screenshots/screenshot_2025-03-07_21-05-09_2.png");
  EXPECT_EQ(pc.value().string(), "screenshots/screenshot_2025-03-07_21-05-09_fullmap.png");
  EXPECT_EQ(screenshot::free_path("screenshot_2025-03-07_21-05-09").string(),
            "screenshots/screenshot_2025-03-07_21-05-09_3.png");
  // Each file holds its own picture, and no temporary file is left behind.
  for (auto [path, img] : {std::pair{pa.value(), &a}, std::pair{pb.value(), &b}, std::pair{pc.value(), &c}}) {
    std::string bytes = test::read_file(path);
    auto decoded = image::decode_png(std::span(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
    ASSERT_TRUE(decoded) << path;
    EXPECT_EQ(decoded.value().width, img->width);
    EXPECT_EQ(decoded.value().bytes, img->bytes);
  }
  EXPECT_EQ(std::distance(fs::directory_iterator("screenshots"), fs::directory_iterator()), 3);
}

TEST(Screenshot, FolderIsCreatedWhenMissing) {
  test::TempCwd cwd;
  EXPECT_EQ(screenshot::ensure_folder(), std::nullopt);
  EXPECT_TRUE(fs::is_directory("screenshots"));
  EXPECT_EQ(screenshot::ensure_folder(), std::nullopt);  // already there: nothing to do
}

// What the player's machine can do to a picture: a file where the folder
// should be, a run folder or a screenshots folder that cannot be written, a
// full disk. Each is an error with the system's reason, logged once with the
// path; no picture is left, and the program goes on.
TEST(Screenshot, APictureThatCannotBeSavedIsAnErrorWithTheSystemsReason) {
  enum class Obstacle { FileInTheWay, ReadOnlyRunFolder, ReadOnlyFolder, FullDisk };
  struct Case {
    const char* what;
    Obstacle obstacle;
    const char* reason;  // the system's text, as the error and the log line give it
    int os_error;
  };
  const Case cases[] = {
      {"a file named screenshots", Obstacle::FileInTheWay, "Not a directory", ENOTDIR},
      {"a read-only run folder", Obstacle::ReadOnlyRunFolder, "Read-only file system", EROFS},
      {"a read-only screenshots folder", Obstacle::ReadOnlyFolder, "Read-only file system", EROFS},
      {"a full disk", Obstacle::FullDisk, "No space left on device", ENOSPC},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    test::TempCwd cwd;
    std::optional<test::ScopedTmpfs> disk;
    std::optional<fs::path> run_folder;  // the working folder the game runs in, when not cwd
    switch (c.obstacle) {
      case Obstacle::FileInTheWay: test::write_file("screenshots", "a file in the way"); break;
      case Obstacle::ReadOnlyRunFolder:
        disk.emplace("run", 64 * 1024);
        if (disk->error().empty()) disk->make_read_only();
        run_folder = cwd.path() / "run";
        break;
      case Obstacle::ReadOnlyFolder:
        disk.emplace("screenshots", 64 * 1024);
        if (disk->error().empty()) disk->make_read_only();
        break;
      case Obstacle::FullDisk:
        disk.emplace("screenshots", 64 * 1024);
        if (disk->error().empty()) disk->fill();
        break;
    }
    if (disk && !disk->error().empty()) {
      GTEST_SKIP() << disk->error();
    }
    if (run_folder) {
      ASSERT_EQ(::chdir(run_folder->c_str()), 0);
    }
    log::LogCapture logs;
    Result<fs::path> saved = screenshot::save(numbered(64, 64), "screenshot_2025-03-07_21-05-09");
    ASSERT_FALSE(saved);
    EXPECT_TRUE(saved.error().ends_with(fmt::format("{} (os error {})", c.reason, c.os_error))) << saved.error();
    const std::vector<std::string> lines = logs.messages();
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                            [&](const std::string& m) {
                              return m.starts_with("Error saving screenshot screenshots/screenshot_2025-03-07_21-05-09.png: ") &&
                                     m.ends_with(saved.error());
                            }),
              1);
    std::error_code ec;
    for (const auto& e : fs::directory_iterator("screenshots", ec)) {
      EXPECT_EQ(e.path().filename(), "filler") << "nothing but the disk's filler is left";
    }
    if (run_folder) {
      ASSERT_EQ(::chdir(cwd.path().c_str()), 0);
    }
  }
}

TEST(Screenshot, FlipExchangesRowsAndKeepsAnOddMiddleRow) {
  struct Case {
    int32_t w, h;
  };
  for (Case c : {Case{0, 3}, Case{3, 0}, Case{2, 1}, Case{2, 2}, Case{3, 3}, Case{1, 4}}) {
    Image img = numbered(c.w, c.h);
    Image flipped = img;
    screenshot::flip_vertically(flipped);
    for (int32_t y = 0; y < c.h; ++y) {
      for (int32_t x = 0; x < c.w; ++x) {
        for (int32_t k = 0; k < 4; ++k) {
          ASSERT_EQ(flipped.bytes[size_t((y * c.w + x) * 4 + k)], img.bytes[size_t(((c.h - 1 - y) * c.w + x) * 4 + k)])
              << c.w << "x" << c.h << " at " << x << "," << y;
        }
      }
    }
  }
}

TEST(Screenshot, FileUrlEncodesWhatTheOpenerCouldMisread) {
  EXPECT_EQ(open_url::file_url("/home/ann/Tumkins/screenshots"), "file:///home/ann/Tumkins/screenshots");
  EXPECT_EQ(open_url::file_url("/tmp/my games/100%/caf\xc3\xa9"), "file:///tmp/my%20games/100%25/caf%C3%A9");
}

TEST(Screenshot, OpeningTheFolderHandsItsAbsoluteUrlToTheFileManager) {
  test::TempCwd cwd;
  ASSERT_EQ(screenshot::ensure_folder(), std::nullopt);
  test::FakeOpener opener(0);
  log::LogCapture logs;
  open_url::Openers openers;
  screenshot::open_folder(openers);
  EXPECT_EQ(opener.wait_opened(1), open_url::file_url(fs::canonical("screenshots")) + "\n");
}

// Success is logged only once the opener has exited cleanly; a missing one
// and one that fails take the error line.
TEST(Screenshot, OpeningTheFolderReportsWhatTheOpenerDid) {
  struct Case {
    const char* what;
    std::optional<int> exit_status;  // none: no opener on PATH
    const char* line;
  };
  const Case cases[] = {
      {"missing", std::nullopt, "Error opening screenshots folder: xdg-open: No such file or directory"},
      {"exits 1", 1, "Error opening screenshots folder: xdg-open exited with status 1"},
      {"exits 0", 0, "Opened screenshots folder"},
  };
  for (const Case& c : cases) {
    test::TempCwd cwd;
    ASSERT_EQ(screenshot::ensure_folder(), std::nullopt);
    test::FakeOpener opener = c.exit_status ? test::FakeOpener(*c.exit_status) : test::FakeOpener::missing();
    log::LogCapture logs;
    open_url::Openers openers;
    screenshot::open_folder(openers);
    for (int i = 0; i < 500 && openers.running() > 0; ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
      openers.poll();
    }
    const std::vector<std::string> lines = logs.messages();
    const auto mentions = [&](std::string_view part) {
      return std::count_if(lines.begin(), lines.end(), [&](const std::string& m) { return m.find(part) != m.npos; });
    };
    EXPECT_EQ(mentions(c.line), 1) << c.what;
    EXPECT_EQ(mentions("screenshots folder"), 1) << c.what << ": one line, success or error";
  }
}

TEST(ScreenshotGl, WindowPixelsComeBackTopRowFirst) {
  TK_REQUIRE_DISPLAY();
  const IVec2 size{64, 48};
  GlWindow window = GlWindow::create("Tumkins test", size);
  GlFunctions gl = gl::load(&GlWindow::proc_address).value();
  window.show();
  // A red top half and a blue bottom half with a green square at the top left.
  gl.Viewport(0, 0, size.x, size.y);
  gl.ClearColor(0, 0, 1, 1);
  gl.Clear(GL_COLOR_BUFFER_BIT);
  gl.Enable(GL_SCISSOR_TEST);
  auto fill = [&](int x, int y, int w, int h, float r, float g, float b) {
    using Scissor = void(APIENTRY*)(GLint, GLint, GLsizei, GLsizei);
    auto scissor = reinterpret_cast<Scissor>(GlWindow::proc_address("glScissor"));
    scissor(x, size.y - y - h, w, h);
    gl.ClearColor(r, g, b, 1);
    gl.Clear(GL_COLOR_BUFFER_BIT);
  };
  fill(0, 0, size.x, size.y / 2, 1, 0, 0);
  fill(0, 0, 8, 8, 0, 1, 0);
  gl.Disable(GL_SCISSOR_TEST);
  gl.Finish();

  Image shot = screenshot::read_window_pixels(gl, size);
  ASSERT_EQ(shot.width, size.x);
  ASSERT_EQ(shot.height, size.y);
  EXPECT_EQ(shot.bytes, test::read_window(gl, size));
  auto at = [&](int x, int y) { return test::pixel_at(shot.bytes, size, x, y); };
  EXPECT_EQ(at(2, 2), (test::Rgba{0, 255, 0, 255}));
  EXPECT_EQ(at(30, 10), (test::Rgba{255, 0, 0, 255}));
  EXPECT_EQ(at(30, 40), (test::Rgba{0, 0, 255, 255}));
}

TEST(ScreenshotGl, TheWindowShotSavesTheFramePausesAndPlaysItsSound) {
  TK_REQUIRE_DISPLAY();
  test::FakeOpener opener(0);
  test::HeadlessGame h;
  const IVec2 size{48, 32};
  GlWindow window = GlWindow::create("Tumkins test", size);
  GlFunctions gl = gl::load(&GlWindow::proc_address).value();
  // The game's own renderer on a real window; released before the window goes.
  h->render_context = RenderContext::create(gl);
  h->render_context.window_size = size;
  gl.BindFramebuffer(GL_FRAMEBUFFER, 0);
  gl.Viewport(0, 0, size.x, size.y);
  gl.ClearColor(1, 0, 0, 1);
  gl.Clear(GL_COLOR_BUFFER_BIT);
  gl.Finish();
  h->sound.budget = 0;
  log::LogCapture logs;

  screenshot::take_screenshot(h.game());
  EXPECT_TRUE(h->paused);
  EXPECT_EQ(h.sounds().events.back(), "event:/Events/Screenshot");
  EXPECT_EQ(h->url_openers.running(), 1u) << "the folder's opener started";
  std::vector<fs::path> files;
  for (const auto& e : fs::directory_iterator("screenshots")) files.push_back(e.path());
  ASSERT_EQ(files.size(), 1u);
  const std::string name = files[0].filename().string();
  EXPECT_TRUE(std::regex_match(name, std::regex(R"(screenshot_\d{4}-\d\d-\d\d_\d\d-\d\d-\d\d\.png)"))) << name;
  std::string bytes = test::read_file(files[0]);
  auto shot = image::decode_png(std::span(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
  ASSERT_TRUE(shot);
  EXPECT_EQ(shot.value().width, size.x);
  EXPECT_EQ(shot.value().height, size.y);
  EXPECT_EQ(shot.value().get_pixel(5, 5), (Colour{1, 0, 0, 1}));
  h->render_context = RenderContext::headless();
}


// --- A picture the player asks for that cannot be saved ----------------------

// What stands in the way of the screenshots folder, made in the game's
// working folder; none for a folder that takes pictures.
enum class Obstacle { None, FileInTheWay, ReadOnlyFolder, FullDisk };

struct Blocked {
  const char* what;
  Obstacle obstacle;
  const char* line;    // the warning's text
  const char* reason;  // the system's text the log line ends with
};

const Blocked blocked_cases[] = {
    {"a file named screenshots", Obstacle::FileInTheWay, "Screenshot not saved: could not write",
     "Not a directory (os error 20)"},
    {"a read-only folder", Obstacle::ReadOnlyFolder, "Screenshot not saved: the folder is read-only",
     "Read-only file system (os error 30)"},
    {"a full disk", Obstacle::FullDisk, "Screenshot not saved: the disk is full", "No space left on device (os error 28)"},
};

// Puts the obstacle in place; the mount (if any) goes with `disk`. Empty, or
// why the system refused the mount.
std::string block_folder(Obstacle obstacle, std::optional<test::ScopedTmpfs>& disk) {
  switch (obstacle) {
    case Obstacle::None: break;
    case Obstacle::FileInTheWay: test::write_file("screenshots", "a file in the way"); break;
    case Obstacle::ReadOnlyFolder: disk.emplace("screenshots", 64 * 1024); return disk->error().empty() ? disk->make_read_only() : disk->error();
    case Obstacle::FullDisk: disk.emplace("screenshots", 64 * 1024); return disk->error().empty() ? disk->fill() : disk->error();
  }
  return "";
}

void unblock_folder(std::optional<test::ScopedTmpfs>& disk) {
  disk.reset();
  if (!fs::is_directory("screenshots")) fs::remove("screenshots");
}

// The pictures in the screenshots folder (the full disk's filler aside).
std::vector<fs::path> pictures() {
  std::vector<fs::path> files;
  std::error_code ec;
  for (const auto& e : fs::directory_iterator("screenshots", ec)) {
    if (e.path().filename() != "filler") files.push_back(e.path());
  }
  return files;
}

size_t count_containing(const std::vector<std::string>& lines, std::string_view part) {
  return size_t(std::count_if(lines.begin(), lines.end(), [&](const std::string& m) { return m.find(part) != m.npos; }));
}

bool drew_containing(test::HeadlessGame& h, std::string_view part) {
  for (const auto& e : h.texts().entries()) {
    if (e.text.find(part) != std::string::npos) return true;
  }
  return false;
}

// Presses the key through the player's bindings and draws two frames; with
// `c` in the way, the picture is not saved, the warning line is drawn, one log
// line says why and nothing pretends success (no picture, no sound, no folder
// opened). Then, the folder cleared, the same key saves a picture: the game
// went on.
void press_blocked_then_clear(test::HeadlessGame& h, KeyCode key, const Blocked& c, const test::FakeOpener& opener) {
  SCOPED_TRACE(c.what);
  std::optional<test::ScopedTmpfs> disk;
  if (std::string refused = block_folder(c.obstacle, disk); !refused.empty()) {
    GTEST_SKIP() << refused;
  }
  h->paused = false;
  h.texts().clear();
  const size_t sounds = h.sound_count(screenshot::sound_event);
  {
    log::LogCapture logs;
    h.tap_key(key);
    h.frames(2);
    const std::vector<std::string> lines = logs.messages();
    EXPECT_EQ(count_containing(lines, "Error saving screenshot screenshots/"), 1u);
    EXPECT_EQ(count_containing(lines, c.reason), 1u) << "the log line says why";
    EXPECT_EQ(count_containing(lines, "screenshots folder"), 0u) << "no folder is opened";
    EXPECT_EQ(count_containing(lines, " saved to "), 0u);
  }
  EXPECT_TRUE(drew_containing(h, c.line)) << "the line on screen";
  EXPECT_EQ(h->paused, key != KeyCode::F4) << "the two screenshots pause as when they are saved; the atlas dump never";
  EXPECT_TRUE(pictures().empty());
  EXPECT_EQ(h.sound_count(screenshot::sound_event), sounds) << "no screenshot sound";
  EXPECT_EQ(h->url_openers.running(), 0u);
  EXPECT_EQ(opener.opened(), "");

  unblock_folder(disk);
  h.tap_key(key);
  h.frames(2);
  EXPECT_EQ(pictures().size(), 1u) << "the game went on and takes pictures again";
  EXPECT_EQ(h.sound_count(screenshot::sound_event), sounds + 1);
  for (const fs::path& p : pictures()) fs::remove(p);
}

TEST(Screenshots, AFullMapScreenshotNotSavedIsToldOnScreenAndTheGameGoesOn) {
  for (const Blocked& c : blocked_cases) {
    test::FakeOpener opener(0);
    test::HeadlessGame h;
    h.setup().stack({MenuState::Game}).phase(GameState::Build).tutorial(false);
    h.frame();
    press_blocked_then_clear(h, KeyCode::F3, c, opener);
    if (testing::Test::IsSkipped()) return;
  }
}

// The window screenshot (F2) and the atlas dump (F4) read the picture from
// OpenGL, so they need a window.
TEST(ScreenshotGl, AWindowShotOrAtlasDumpNotSavedIsToldOnScreenAndTheGameGoesOn) {
  TK_REQUIRE_DISPLAY();
  const IVec2 size{48, 32};
  GlWindow window = GlWindow::create("Tumkins test", size);
  GlFunctions gl = gl::load(&GlWindow::proc_address).value();
  for (KeyCode key : {KeyCode::F2, KeyCode::F4}) {
    for (const Blocked& c : blocked_cases) {
      test::FakeOpener opener(0);
      test::HeadlessGame h;
      h.setup().stack({MenuState::Game}).phase(GameState::Build).tutorial(false);
      // The game's own renderer on a real window, with the art the game
      // placed (its texels stay clear; the frame only needs the names);
      // released before the window goes.
      RenderContext rc = RenderContext::create(gl);
      rc.atlas = std::move(h->render_context.atlas);
      h->render_context = std::move(rc);
      h->render_context.window_size = size;
      h.frame();
      press_blocked_then_clear(h, key, c, opener);
      h->render_context = RenderContext::headless();
      if (testing::Test::IsSkipped()) return;
    }
  }
}

}  // namespace
}  // namespace tk
