// The frame's drawing path at 3,000 and 10,000 drawn sprites: building the
// sprite list, culling and sorting it, the vertex build, and the whole frame
// (list, vertex upload, one draw call, swap) in a 1280x720 window, against the
// same list drawn by SDL2's SDL_Renderer at its defaults (batched) in a second
// window of the same size beside ours. The two take turns every iteration, so
// load on the machine falls on both alike; "speedup_vs_sdl" is their ratio in
// the one run. The CRT pass is timed on its own, and the sort against
// std::stable_sort. Needs a display at least 2560 pixels wide for the two
// windows side by side (Xvfb :N -screen 0 2600x760x24).
//
// The scenes the player sees are timed too, the whole game in a 1280x720
// window with the frame cap off: the main menu, the build phase of a new run
// and a day-16 raid on a map grown over sixteen days. Each reports its frames
// a second, with the CRT pass on (as the game starts) and off, and the pixels
// its quads cover as a multiple of the view's area; beside them the same
// frames with every quad of the list drawn whole, taking turns with ours.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <unordered_map>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/game.h"
#include "app/settings_apply.h"
#include "lib/lib.h"
#include "platform/gl.h"
#include "platform/gl_window.h"
#include "sim/coming_chunks.h"
#include "sim/level_phase.h"
#include "support/silent_game.h"
#include "ui/tutorial.h"
#include "render/render_context.h"
#include "render/resource_loading.h"
#include "render/sprite.h"
#include "util/hash_rng.h"

namespace tk {
namespace {

constexpr IVec2 window_size{1280, 720};
constexpr int image_count = 64;

std::string image_name(int k) { return "bench_tile_" + std::to_string(k); }

// Drawing code names its sprites with literals; the bench does not build names per sprite.
const std::vector<std::string>& image_names() {
  static const std::vector<std::string> names = [] {
    std::vector<std::string> v;
    for (int k = 0; k < image_count; ++k) v.push_back(image_name(k));
    return v;
  }();
  return names;
}

Image tile_image(int k) {
  Image img(16, 16);
  for (int32_t y = 0; y < 16; ++y) {
    for (int32_t x = 0; x < 16; ++x) {
      uint8_t* p = &img.bytes[size_t(y * 16 + x) * 4];
      p[0] = uint8_t(40 + k * 3);
      p[1] = uint8_t(x * 16);
      p[2] = uint8_t(y * 16);
      p[3] = (x + y + k) % 7 == 0 ? 0 : 255;  // some transparent pixels, as in real art
    }
  }
  return img;
}

// A frame's worth of things to draw: n 16x16 tiles inside the view, so n is the
// count drawn, and n/4 more wholly outside it for culling to remove, shuffled
// together; a few depth layers. Drawing code reads positions off the entities
// it draws; the random scene is made once, outside the timing, so the timed
// build is the appending itself.
struct Placed {
  Vec2 position;
  float depth;
  uint32_t image;
};

std::vector<Placed> make_scene(int n, uint32_t seed) {
  std::vector<Placed> scene;
  uint32_t s = seed;
  for (int i = 0; i < n + n / 4; ++i) {
    const bool inside = i < n;
    // Inside: the top-left corner anywhere the tile still shows. Outside: at least 20 pixels past an edge.
    float x = float(HashRng::next(s) % 655) - 15.0f;
    float y = float(HashRng::next(s) % 375) - 15.0f;
    if (!inside) {
      if (HashRng::next(s) % 2) {
        x = HashRng::next(s) % 2 ? -36.0f - float(HashRng::next(s) % 40) : 660.0f + float(HashRng::next(s) % 40);
      } else {
        y = HashRng::next(s) % 2 ? -36.0f - float(HashRng::next(s) % 40) : 380.0f + float(HashRng::next(s) % 40);
      }
    }
    float depth = float(int(HashRng::next(s) % 5)) * -0.1f;
    scene.push_back(Placed{{x, y}, depth, HashRng::next(s) % image_count});
  }
  for (size_t i = scene.size(); i > 1; --i) std::swap(scene[i - 1], scene[HashRng::next(s) % i]);
  return scene;
}

// A few scenes to cycle through, so no two frames in a row are the same; all of
// a size are made on first use, before any timing.
const std::vector<Placed>& scene(int n, int frame) {
  constexpr int variants = 4;
  static std::map<int, std::vector<std::vector<Placed>>> scenes;
  std::vector<std::vector<Placed>>& of_size = scenes[n];
  if (of_size.empty()) {
    for (int v = 0; v < variants; ++v) of_size.push_back(make_scene(n, uint32_t(v + 1)));
  }
  return of_size[size_t(frame % variants)];
}

void build_list(SpriteList& list, const std::vector<Placed>& placed) {
  list.clear();
  for (const Placed& p : placed) {
    list.push_back(Sprite{.name = image_names()[p.image],
                          .colour = {1, 1, 1, 1},
                          .size = {16, 16},
                          .grid = {1, 1},
                          .cell = {0, 0},
                          .position = p.position,
                          .depth = p.depth,
                          .centre_x = false,
                          .centre_y = false});
  }
}

double process_cpu_seconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

double now_seconds() { return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count(); }

// One process-wide set-up: our window and renderer, and SDL's beside it.
struct Setup {
  std::optional<GlWindow> window;
  GlFunctions gl{};
  std::optional<RenderContext> rc;
  SDL_Window* sdl_window = nullptr;
  SDL_Renderer* sdl_renderer = nullptr;
  SDL_Texture* sdl_atlas = nullptr;
  std::unordered_map<std::string_view, SDL_Rect> sdl_rects;

  Setup() {
    window.emplace(GlWindow::create("Tumkins bench", window_size));
    SDL_SetWindowPosition(window->sdl_window(), 0, 0);
    window->show();
    (void)window->set_swap_interval(0);
    gl = gl::load(&GlWindow::proc_address).value();
    rc.emplace(RenderContext::create(gl));
    rc->window_size = window_size;
    // The tiles sit side by side in one SDL texture too, so SDL can batch.
    Image sdl_pixels(16 * image_count, 16);
    for (int k = 0; k < image_count; ++k) {
      Image img = tile_image(k);
      resource_loading::add_sprite(*rc, image_name(k), img);
      sdl_pixels.blit_tinted(img, 16 * k, 0, 0, 0, 16, 16, {1, 1, 1, 1});
      sdl_rects[image_names()[size_t(k)]] = SDL_Rect{16 * k, 0, 16, 16};
    }
    resource_loading::add_sprite(*rc, "null_character", Image(7, 16));

    // SDL's defaults: whichever driver it picks first, with batching on (the
    // default whenever no driver is named; said outright so it cannot drift).
    SDL_SetHint(SDL_HINT_RENDER_BATCHING, "1");
    sdl_window = SDL_CreateWindow("SDL_Renderer bench", window_size.x + 8, 0, window_size.x, window_size.y,
                                  SDL_WINDOW_SHOWN);
    sdl_renderer = SDL_CreateRenderer(sdl_window, -1, SDL_RENDERER_ACCELERATED);
    if (!sdl_renderer) {
      std::fprintf(stderr, "SDL_CreateRenderer: %s\n", SDL_GetError());
      std::exit(1);
    }
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(sdl_renderer, &info);
    std::fprintf(stderr, "SDL_Renderer driver: %s\n", info.name);
    SDL_Rect bounds{};
    if (SDL_GetDisplayBounds(0, &bounds) == 0 && bounds.w < 2 * window_size.x + 8) {
      std::fprintf(stderr, "warning: the display is %d pixels wide; the two windows do not both fit, so one is clipped\n",
                   bounds.w);
    }
    SDL_RenderSetLogicalSize(sdl_renderer, 640, 360);
    sdl_atlas = SDL_CreateTexture(sdl_renderer, SDL_PIXELFORMAT_ABGR8888, SDL_TEXTUREACCESS_STATIC, 16 * image_count, 16);
    SDL_UpdateTexture(sdl_atlas, nullptr, sdl_pixels.bytes.data(), 16 * image_count * 4);
    SDL_SetTextureBlendMode(sdl_atlas, SDL_BLENDMODE_BLEND);
    SDL_GL_SetSwapInterval(0);
  }

  // Our frame: the list, the vertex build and upload, one draw call, the swap.
  void our_frame(SpriteList& list, const std::vector<Placed>& placed, bool crt) {
    window->make_current();
    build_list(list, placed);
    sprite::cull_sprites(list);
    Sprite::sort_for_drawing(list);
    rc->render_frame(list, crt);
    window->swap();
  }

  // The same frame through SDL_Renderer: the same list work (it must draw in
  // order too), each sprite's source rectangle found by name, one copy each.
  void sdl_frame(SpriteList& list, const std::vector<Placed>& placed) {
    build_list(list, placed);
    sprite::cull_sprites(list);
    Sprite::sort_for_drawing(list);
    SDL_SetRenderDrawColor(sdl_renderer, 0, 0, 0, 255);
    SDL_RenderClear(sdl_renderer);
    for (const Sprite& sp : list) {
      const SDL_Rect& src = sdl_rects.find(sp.name.view())->second;
      SDL_FRect dst{sp.position.x, sp.position.y, sp.size.x, sp.size.y};
      SDL_RenderCopyF(sdl_renderer, sdl_atlas, &src, &dst);
    }
    SDL_RenderPresent(sdl_renderer);
  }
};

Setup& setup() {
  static Setup s;
  return s;
}

void BM_BuildCullSort(benchmark::State& state) {
  const int n = int(state.range(0));
  SpriteList list;
  list.reserve(size_t(n + n / 4));
  (void)scene(n, 0);
  int frame = 0;
  for (auto _ : state) {
    build_list(list, scene(n, frame++));
    sprite::cull_sprites(list);
    Sprite::sort_for_drawing(list);
    benchmark::DoNotOptimize(list.data());
  }
  state.counters["drawn"] = double(list.size());
}
BENCHMARK(BM_BuildCullSort)->Arg(3000)->Arg(10000)->Unit(benchmark::kMicrosecond);

// The sort alone on the frame's list (whole-pixel positions, five depths).
void BM_SortOnly(benchmark::State& state) {
  const int n = int(state.range(0));
  SpriteList source;
  build_list(source, scene(n, 0));
  sprite::cull_sprites(source);
  SpriteList list;
  for (auto _ : state) {
    state.PauseTiming();
    list = source;
    state.ResumeTiming();
    Sprite::sort_for_drawing(list);
    benchmark::DoNotOptimize(list.data());
  }
}
BENCHMARK(BM_SortOnly)->Arg(3000)->Arg(10000)->Unit(benchmark::kMicrosecond);

// The vertex build alone (a headless context builds the vertices and stops), per sprite.
void BM_VertexBuild(benchmark::State& state) {
  const int n = int(state.range(0));
  RenderContext rc = RenderContext::headless();
  for (int k = 0; k < image_count; ++k) rc.atlas.alloc(image_name(k), tile_image(k));
  rc.atlas.alloc("null_character", Image(7, 16));
  SpriteList list;
  build_list(list, scene(n, 0));
  sprite::cull_sprites(list);
  Sprite::sort_for_drawing(list);
  for (auto _ : state) {
    rc.render_frame(list, false);
    benchmark::ClobberMemory();
  }
  state.counters["drawn"] = double(list.size());
  state.counters["per_sprite"] =
      benchmark::Counter(double(list.size()), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_VertexBuild)->Arg(3000)->Arg(10000)->Unit(benchmark::kMicrosecond);

// What the vertex build used to do for every sprite before anything else: look
// its name up in the atlas's table of names. This times the lookup alone, the
// part the name cache removed, not the old vertex build as a whole.
void BM_AtlasLookupPerSprite(benchmark::State& state) {
  const int n = int(state.range(0));
  ArenaShelf16 atlas;
  for (int k = 0; k < image_count; ++k) atlas.alloc(image_name(k), tile_image(k));
  SpriteList list;
  build_list(list, scene(n, 0));
  sprite::cull_sprites(list);
  Sprite::sort_for_drawing(list);
  for (auto _ : state) {
    for (const Sprite& sp : list) benchmark::DoNotOptimize(atlas.rect_of(sp.name.view()));
  }
  state.counters["per_sprite"] =
      benchmark::Counter(double(list.size()), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_AtlasLookupPerSprite)->Arg(3000)->Arg(10000)->Unit(benchmark::kMicrosecond);

// The sort on a hard list: 10,000 sprites at fractional positions over 200
// depths (more than the packed key's depth ranks take, and a coarse key),
// against std::stable_sort with the same comparison. The two take turns each iteration.
void BM_SortVsStableSort(benchmark::State& state) {
  const int n = int(state.range(0));
  SpriteList source;
  uint32_t s = 7;
  for (int i = 0; i < n; ++i) {
    const float x = float(HashRng::next(s) % 64000) / 100.0f;
    const float y = float(HashRng::next(s) % 36000) / 100.0f;
    const float depth = float(int(HashRng::next(s) % 200)) / 100.0f - 1.0f;
    source.push_back(Sprite{.name = image_names()[HashRng::next(s) % image_count],
                            .colour = {1, 1, 1, 1},
                            .size = {16, 16},
                            .grid = {1, 1},
                            .cell = {0, 0},
                            .position = {x, y},
                            .depth = depth,
                            .centre_x = false,
                            .centre_y = false});
  }
  SpriteList ours = source;
  SpriteList theirs = source;
  Sprite::sort_for_drawing(ours);
  std::stable_sort(theirs.begin(), theirs.end(), Sprite::precedes);
  for (size_t i = 0; i < ours.size(); ++i) {
    if (ours[i].position != theirs[i].position || ours[i].depth != theirs[i].depth ||
        ours[i].name.view() != theirs[i].name.view()) {
      state.SkipWithError("the two sorts disagree");
      return;
    }
  }
  double ours_seconds = 0;
  double theirs_seconds = 0;
  for (auto _ : state) {
    ours = source;
    double t0 = now_seconds();
    Sprite::sort_for_drawing(ours);
    double t1 = now_seconds();
    theirs = source;
    double t2 = now_seconds();
    std::stable_sort(theirs.begin(), theirs.end(), Sprite::precedes);
    double t3 = now_seconds();
    benchmark::DoNotOptimize(ours.data());
    benchmark::DoNotOptimize(theirs.data());
    ours_seconds += t1 - t0;
    theirs_seconds += t3 - t2;
    state.SetIterationTime(t1 - t0);
  }
  const double iterations = double(state.iterations());
  state.counters["stable_sort_ms"] = theirs_seconds / iterations * 1e3;
  state.counters["ours_ms"] = ours_seconds / iterations * 1e3;
  state.counters["speedup_vs_stable_sort"] = theirs_seconds / ours_seconds;
}
BENCHMARK(BM_SortVsStableSort)->Arg(10000)->UseManualTime()->Unit(benchmark::kMicrosecond);

// Our frame against SDL's, taking turns (which goes first alternates too). The
// time column is our frame; the counters give both, wall and process CPU (with
// llvmpipe's rendering threads) per frame, and the ratio of the wall times.
void BM_FrameVsSdl(benchmark::State& state) {
  Setup& s = setup();
  const int n = int(state.range(0));
  SpriteList ours_list;
  SpriteList sdl_list;
  ours_list.reserve(size_t(n + n / 4));
  sdl_list.reserve(size_t(n + n / 4));
  (void)scene(n, 0);
  double ours_wall = 0, ours_cpu = 0, sdl_wall = 0, sdl_cpu = 0;
  int frame = 0;
  for (auto _ : state) {
    const std::vector<Placed>& placed = scene(n, frame);
    auto time_ours = [&] {
      const double w0 = now_seconds(), c0 = process_cpu_seconds();
      s.our_frame(ours_list, placed, false);
      const double w = now_seconds() - w0;
      ours_wall += w;
      ours_cpu += process_cpu_seconds() - c0;
      return w;
    };
    auto time_sdl = [&] {
      const double w0 = now_seconds(), c0 = process_cpu_seconds();
      s.sdl_frame(sdl_list, placed);
      sdl_wall += now_seconds() - w0;
      sdl_cpu += process_cpu_seconds() - c0;
    };
    double w = 0;
    if (frame % 2 == 0) {
      w = time_ours();
      time_sdl();
    } else {
      time_sdl();
      w = time_ours();
    }
    state.SetIterationTime(w);
    ++frame;
  }
  const double frames = double(std::max<int64_t>(state.iterations(), 1));
  state.counters["drawn"] = double(ours_list.size());
  state.counters["sdl_drawn"] = double(sdl_list.size());
  state.counters["ours_ms"] = ours_wall / frames * 1e3;
  state.counters["ours_cpu_ms"] = ours_cpu / frames * 1e3;
  state.counters["sdl_ms"] = sdl_wall / frames * 1e3;
  state.counters["sdl_cpu_ms"] = sdl_cpu / frames * 1e3;
  state.counters["speedup_vs_sdl"] = sdl_wall / ours_wall;
  // Under load the wall times wander with the scheduler; the CPU the frames cost wanders less.
  state.counters["cpu_speedup_vs_sdl"] = sdl_cpu / ours_cpu;
}
BENCHMARK(BM_FrameVsSdl)->Arg(0)->Arg(3000)->Arg(10000)->UseManualTime()->Unit(benchmark::kMillisecond);

// Our whole frame with the CRT pass on, as the game starts.
void BM_FrameWithCrt(benchmark::State& state) {
  Setup& s = setup();
  const int n = int(state.range(0));
  SpriteList list;
  list.reserve(size_t(n + n / 4));
  (void)scene(n, 0);
  int frame = 0;
  for (auto _ : state) s.our_frame(list, scene(n, frame++), true);
  state.counters["drawn"] = double(list.size());
}
BENCHMARK(BM_FrameWithCrt)->Arg(3000)->MeasureProcessCPUTime()->UseRealTime()->Unit(benchmark::kMillisecond);

// The CRT pass alone: the 640x360 target, already drawn, through the CRT
// shader into the 1280x720 window, waited for; no swap.
void BM_CrtPass(benchmark::State& state) {
  Setup& s = setup();
  s.window->make_current();
  SpriteList list;
  build_list(list, scene(3000, 0));
  sprite::cull_sprites(list);
  Sprite::sort_for_drawing(list);
  s.rc->render_frame(list, true);
  s.gl.Finish();
  for (auto _ : state) {
    s.rc->draw_crt_pass();
    s.gl.Finish();
  }
}
BENCHMARK(BM_CrtPass)->MeasureProcessCPUTime()->UseRealTime()->Unit(benchmark::kMillisecond);

// ---------------------------------------------------------------------------
// The player's scenes

enum class Scene { Menu, Build, Raid16 };

// The day's coming chunks generated and landed, day after day, as the end of
// each day does: the map a day-16 raid is fought on.
void grow_map(Game& game, int32_t days) {
  for (int32_t day = 1; day <= days; ++day) {
    game.level.day_n = day;
    SimContext ctx = game.sim_context();
    coming_chunk::create_coming_chunks(ctx);
    for (ComingChunk& coming : game.level.coming_chunks) game.level.world.insert_chunk(coming.pos, std::move(coming.chunk));
    game.level.coming_chunks.clear();
  }
}

void BM_Scene(benchmark::State& state) {
  if (!std::getenv("DISPLAY")) {
    state.SkipWithError("needs a display (DISPLAY unset)");
    return;
  }
  const auto scene = Scene(state.range(0));
  const bool crt = state.range(1) != 0;
  bench::SilentGame game("scene");
  game->settings.fullscreen = false;
  game->settings.resolution = window_size;
  game->settings.vsync = false;
  game->settings.crt = crt;
  settings::apply(game->settings, &*game->window, game->render_context, nullptr);
  game->render_context.window_size = game->window->drawable_size();
  // No cap: a frame as fast as it can be drawn.
  game->settings.fps_cap = 0;
  game->tutorial_stages = tutorial::all_stages(true);
  switch (scene) {
    case Scene::Menu:
      game->menu_stack = {MenuState::MainMenu};
      break;
    case Scene::Build:
      game->menu_stack = {MenuState::Game};
      game->level.game_state = GameState::Build;
      break;
    case Scene::Raid16: {
      grow_map(*game, 16);
      game->menu_stack = {MenuState::Game};
      game->level.game_state = GameState::Build;
      game->frame();  // the path maps for the grown map
      SimContext ctx = game->sim_context();
      level::set_game_state(ctx, GameState::Raid);
      game->speed = 7;
      // A second at the top speed (eight of game time): the tents have sent their enemies out.
      const lib::Instant until = lib::now() + std::chrono::seconds(1);
      while (lib::now() < until) game->frame();
      break;
    }
  }
  game->input.mouse = {320, 150};
  for (int i = 0; i < 5; ++i) game->frame();  // past the start-up flash
  game->speed = 1;  // the crowd changes slowly while the frames are timed
  // Each iteration draws the frame twice, taking turns: as the game draws it,
  // and with every quad of the same list drawn whole, the plain renderer's way.
  bool whole = false;
  std::vector<SpriteVertex> whole_vertices;
  game->config.render_list = [&](RenderContext& rc, const SpriteList& list, bool with_crt) {
    if (whole) {
      render_every_quad_whole(rc, list, with_crt, whole_vertices);
    } else {
      rc.render_frame(list, with_crt);
    }
  };
  double lean_seconds = 0, whole_seconds = 0, lean_covered = 0, whole_covered = 0;
  int64_t frames = 0;
  for (auto _ : state) {
    for (int k = 0; k < 2; ++k) {
      whole = (k + frames) % 2 == 1;
      const double t0 = now_seconds();
      game->frame();
      const double t = now_seconds() - t0;
      (whole ? whole_seconds : lean_seconds) += t;
      (whole ? whole_covered : lean_covered) += game->render_context.last_frame.covered;
    }
    ++frames;
  }
  game->config.render_list = nullptr;
  const double n = double(std::max<int64_t>(frames, 1));
  state.counters["fps"] = n / lean_seconds;
  state.counters["fps_every_quad_whole"] = n / whole_seconds;
  state.counters["speedup"] = whole_seconds / lean_seconds;
  state.counters["covered_x_view"] = lean_covered / n;
  state.counters["covered_every_quad_whole"] = whole_covered / n;
  state.counters["sprites"] = double(game->sprites_kept);
  state.counters["enemies"] = double(game->level.enemies.size());
}
BENCHMARK(BM_Scene)
    ->ArgNames({"scene", "crt"})
    ->ArgsProduct({{int(Scene::Menu), int(Scene::Build), int(Scene::Raid16)}, {0, 1}})
    ->MinTime(4.0)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tk
