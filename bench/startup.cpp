// Start-up costs. The game's asset loading of the build's assets folder (walk,
// read, decode, pack into the atlas; headless, so no texture uploads) beside the
// least any loader could do with the same files: read each PNG and decode it
// with libspng straight to RGBA8 into one reused buffer. "ratio_vs_bare_decode"
// is the game's time over that baseline's (thread CPU time, best of ten, both
// interleaved in the same run); the "cold_" figures do each once in a forked
// child, as a fresh process at start-up would, median of five. With a display (Xvfb), the
// render context's creation on a real OpenGL context is timed too, and the
// whole game from its start to "Running game..." against the floor program
// (an SDL window with an OpenGL 3.3 context, one shader linked, one swap),
// both as fresh processes taking turns; and that whole start with a credits
// file at its cap, or with settings and controls files of 100,000 unknown
// members, against the start with the shipped files.
#include <benchmark/benchmark.h>
#include <spng.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/gl.h"
#include "platform/gl_window.h"
#include "render/render_context.h"
#include "render/resource_loading.h"
#include "support/many_keys.h"

namespace tk {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

const fs::path& assets_folder() {
  static const fs::path folder = fs::path(TK_RUN_DIR) / "assets";
  return folder;
}

// The PNG files under the folder, listed once outside any timing.
const std::vector<fs::path>& png_paths() {
  static const std::vector<fs::path> paths = [] {
    std::vector<fs::path> v;
    for (const fs::directory_entry& e : fs::recursive_directory_iterator(assets_folder())) {
      if (e.is_regular_file() && e.path().extension() == ".png") v.push_back(e.path());
    }
    std::sort(v.begin(), v.end());
    return v;
  }();
  return paths;
}

// Reads and decodes every file with nothing around libspng; returns the decoded bytes.
size_t bare_decode_all() {
  size_t total = 0;
  std::vector<uint8_t> out;
  std::vector<char> png;
  for (const fs::path& p : png_paths()) {
    // One read of the whole file into a reused buffer: the least a loader can do.
    std::ifstream in(p, std::ios::binary | std::ios::ate);
    png.resize(size_t(in.tellg()));
    in.seekg(0);
    in.read(png.data(), std::streamsize(png.size()));
    spng_ctx* ctx = spng_ctx_new(0);
    spng_set_png_buffer(ctx, png.data(), png.size());
    size_t size = 0;
    if (spng_decoded_image_size(ctx, SPNG_FMT_RGBA8, &size) == 0) {
      out.resize(size);
      if (spng_decode_image(ctx, out.data(), out.size(), SPNG_FMT_RGBA8, SPNG_DECODE_TRNS) == 0) total += size;
    }
    spng_ctx_free(ctx);
  }
  return total;
}

size_t game_load_all() {
  RenderContext rc = RenderContext::headless();
  resource_loading::load_assets(rc, assets_folder());
  return rc.atlas.rects().size();
}

// CPU seconds of the calling thread (page faults included): steadier than wall
// time while other work shares the machine. Both sides run on one thread.
double thread_seconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

// Seconds per call, the best of a few rounds: the least disturbed figure for the ratio.
template <typename F>
double best_seconds(F f, int rounds) {
  double best = 1e9;
  for (int i = 0; i < rounds; ++i) {
    double t0 = thread_seconds();
    benchmark::DoNotOptimize(f());
    best = std::min(best, thread_seconds() - t0);
  }
  return best;
}

// Seconds of one call in a forked child, as at start-up: memory the call keeps
// is fresh there, so its page faults count (the files stay in the page cache).
template <typename F>
double cold_seconds(F f) {
  int fds[2];
  if (::pipe(fds) != 0) return -1;
  pid_t pid = ::fork();
  if (pid == 0) {
    ::close(fds[0]);
    double t0 = thread_seconds();
    benchmark::DoNotOptimize(f());
    double t = thread_seconds() - t0;
    ssize_t written = ::write(fds[1], &t, sizeof t);
    ::_exit(written == sizeof t ? 0 : 1);
  }
  ::close(fds[1]);
  double t = -1;
  if (pid < 0 || ::read(fds[0], &t, sizeof t) != sizeof t) t = -1;
  ::close(fds[0]);
  if (pid > 0) ::waitpid(pid, nullptr, 0);
  return t;
}

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

void BM_BareDecode(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(bare_decode_all());
  state.counters["files"] = double(png_paths().size());
}
BENCHMARK(BM_BareDecode)->Unit(benchmark::kMillisecond);

void BM_LoadAssets(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(game_load_all());
  // Both sides timed here, interleaved, so a busy machine slows both alike.
  double bare = best_seconds(bare_decode_all, 10);
  double game = best_seconds(game_load_all, 10);
  state.counters["bare_decode_ms"] = bare * 1e3;
  state.counters["load_assets_ms"] = game * 1e3;
  state.counters["ratio_vs_bare_decode"] = game / bare;
  std::vector<double> cold_bare, cold_game;
  for (int i = 0; i < 5; ++i) {
    cold_bare.push_back(cold_seconds(bare_decode_all));
    cold_game.push_back(cold_seconds(game_load_all));
  }
  state.counters["cold_bare_decode_ms"] = median(cold_bare) * 1e3;
  state.counters["cold_load_assets_ms"] = median(cold_game) * 1e3;
  state.counters["cold_ratio_vs_bare_decode"] = median(cold_game) / median(cold_bare);
}
BENCHMARK(BM_LoadAssets)->Unit(benchmark::kMillisecond);

// Programs, buffers, the cleared atlas and the off-screen target on a real context.
void BM_CreateRenderContext(benchmark::State& state) {
  if (!std::getenv("DISPLAY")) {
    state.SkipWithError("needs a display (DISPLAY unset)");
    return;
  }
  GlWindow window = GlWindow::create("startup bench", IVec2{640, 360});
  Result<GlFunctions> gl = gl::load(&GlWindow::proc_address);
  if (!gl) {
    state.SkipWithError(gl.error().c_str());
    return;
  }
  for (auto _ : state) {
    RenderContext rc = RenderContext::create(gl.value());
    gl.value().Finish();
    state.PauseTiming();
    const GLuint textures[2] = {rc.atlas_texture, rc.offscreen_texture};
    gl.value().DeleteTextures(2, textures);
    state.ResumeTiming();
  }
}
BENCHMARK(BM_CreateRenderContext)->Unit(benchmark::kMillisecond)->Iterations(5);

// Starts the program in the folder with its output on a pipe; returns its
// process id and the pipe's reading end.
std::pair<pid_t, int> spawn(const char* program, const fs::path& folder) {
  int fds[2];
  if (::pipe(fds) != 0) return {-1, -1};
  pid_t pid = ::fork();
  if (pid == 0) {
    ::dup2(fds[1], 1);
    ::close(fds[0]);
    ::close(fds[1]);
    if (::chdir(folder.c_str()) != 0) ::_exit(127);
    ::execl(program, program, static_cast<char*>(nullptr));
    ::_exit(127);
  }
  ::close(fds[1]);
  return {pid, fds[0]};
}

// Seconds from starting the floor program to its "ready" after the swap.
double floor_seconds(const fs::path& folder) {
  const auto t0 = Clock::now();
  auto [pid, out] = spawn(TK_STARTUP_FLOOR, folder);
  char buf[16];
  const bool ready = pid > 0 && ::read(out, buf, sizeof buf) > 0;
  const double t = std::chrono::duration<double>(Clock::now() - t0).count();
  ::close(out);
  if (pid > 0) ::waitpid(pid, nullptr, 0);
  return ready ? t : -1;
}

// The log's text so far, or empty.
std::string log_text(const fs::path& folder) {
  std::error_code ec;
  for (const fs::directory_entry& e : fs::directory_iterator(folder / "log", ec)) {
    std::ifstream in(e.path());
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  return {};
}

// Seconds from starting the game, in a fresh run folder as a first start is,
// to its log's "Running game...": the window shows and the first frame is next.
// The credits are the shipped ones, or the file `credits` names; the settings
// and controls those in `settings_from`, when given.
double game_seconds(const fs::path& folder, const fs::path& credits = fs::path(TK_RUN_DIR) / "credits.md",
                    const fs::path& settings_from = {}) {
  std::error_code ec;
  fs::remove_all(folder, ec);
  fs::create_directories(folder);
  for (const char* name : {"locale", "assets", "bank"}) {
    fs::create_symlink(fs::path(TK_RUN_DIR) / name, folder / name, ec);
  }
  fs::create_symlink(credits, folder / "credits.md", ec);
  if (!settings_from.empty()) {
    for (const char* name : {"settings.json", "controls.json"}) {
      // A copy that fails would time the shipped files under this run's name.
      if (!fs::copy_file(settings_from / name, folder / name, ec)) return -1;
    }
  }
  const auto t0 = Clock::now();
  auto [pid, out] = spawn(TK_GAME_BINARY, folder);
  double t = -1;
  while (pid > 0 && Clock::now() - t0 < std::chrono::seconds(30)) {
    if (log_text(folder).find("Running game...") != std::string::npos) {
      t = std::chrono::duration<double>(Clock::now() - t0).count();
      break;
    }
    ::usleep(1000);
  }
  if (pid > 0) {
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
  }
  ::close(out);
  fs::remove_all(folder, ec);
  return t;
}

void BM_StartupVsFloor(benchmark::State& state) {
  if (!std::getenv("DISPLAY")) {
    state.SkipWithError("needs a display (DISPLAY unset)");
    return;
  }
  const fs::path folder = fs::temp_directory_path() / ("tk_bench_startup_" + std::to_string(::getpid()));
  fs::create_directories(folder);
  std::vector<double> floors, games;
  for (auto _ : state) {
    // Taking turns, so a busier moment of the machine falls on both.
    floors.push_back(floor_seconds(folder));
    games.push_back(game_seconds(folder / "run"));
  }
  std::error_code ec;
  fs::remove_all(folder, ec);
  if (std::find(floors.begin(), floors.end(), -1.0) != floors.end() ||
      std::find(games.begin(), games.end(), -1.0) != games.end()) {
    state.SkipWithError("a program did not start");
    return;
  }
  state.counters["floor_ms"] = median(floors) * 1e3;
  state.counters["game_ms"] = median(games) * 1e3;
  state.counters["ratio_vs_floor"] = median(games) / median(floors);
}
BENCHMARK(BM_StartupVsFloor)->Iterations(7)->Unit(benchmark::kMillisecond);

// The medians of starts with the shipped files and with others, taken in
// turns, and their ratio; the benchmark fails when a start did not happen.
void report_against_shipped(benchmark::State& state, const std::vector<double>& shipped, const char* other_name,
                            const std::vector<double>& other) {
  if (std::find(shipped.begin(), shipped.end(), -1.0) != shipped.end() ||
      std::find(other.begin(), other.end(), -1.0) != other.end()) {
    state.SkipWithError("the game did not start");
    return;
  }
  state.counters["shipped_ms"] = median(shipped) * 1e3;
  state.counters[other_name] = median(other) * 1e3;
  state.counters["ratio"] = median(other) / median(shipped);
}

// The whole start with a credits file at its 1 MiB cap, all short lines (the
// most rows a file can make), against the start with the shipped credits,
// taking turns. The start reads the lines and sums their places; measuring
// them waits until the Credits screen shows each.
void BM_StartupWithCreditsAtTheCap(benchmark::State& state) {
  if (!std::getenv("DISPLAY")) {
    state.SkipWithError("needs a display (DISPLAY unset)");
    return;
  }
  const fs::path folder = fs::temp_directory_path() / ("tk_bench_startup_credits_" + std::to_string(::getpid()));
  fs::create_directories(folder);
  const fs::path big = folder / "big_credits.md";
  {
    std::string text;
    while (text.size() < (size_t{1} << 20)) text += "a\n";
    std::ofstream(big, std::ios::binary) << text;
  }
  std::vector<double> shipped, capped;
  for (auto _ : state) {
    shipped.push_back(game_seconds(folder / "run"));
    capped.push_back(game_seconds(folder / "run", big));
  }
  std::error_code ec;
  fs::remove_all(folder, ec);
  report_against_shipped(state, shipped, "cap_ms", capped);
}
BENCHMARK(BM_StartupWithCreditsAtTheCap)->Iterations(9)->Unit(benchmark::kMillisecond);

// The whole start with a settings.json and a controls.json that each hold
// 100,000 members the game does not know (about 0.9 MB each, under the 1 MiB
// the reader takes) against the start with the files the game writes itself,
// taking turns. Both files are read before the window opens.
void BM_StartupWithSettingsOfManyKeys(benchmark::State& state) {
  if (!std::getenv("DISPLAY")) {
    state.SkipWithError("needs a display (DISPLAY unset)");
    return;
  }
  const fs::path folder = fs::temp_directory_path() / ("tk_bench_startup_settings_" + std::to_string(::getpid()));
  for (const auto& [name, keys] : {std::pair{"shipped", 0}, std::pair{"many", 100'000}}) {
    if (std::optional<std::string> error = bench::write_settings_and_controls(folder / name, keys)) {
      state.SkipWithError(error->c_str());
      return;
    }
  }
  const fs::path credits = fs::path(TK_RUN_DIR) / "credits.md";
  std::vector<double> shipped, many;
  for (auto _ : state) {
    shipped.push_back(game_seconds(folder / "run", credits, folder / "shipped"));
    many.push_back(game_seconds(folder / "run", credits, folder / "many"));
  }
  std::error_code ec;
  fs::remove_all(folder, ec);
  report_against_shipped(state, shipped, "many_ms", many);
}
BENCHMARK(BM_StartupWithSettingsOfManyKeys)->Iterations(9)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tk
