// The frame's drawing path at 3,000 and 10,000 sprites: building the sprite list,
// culling and sorting it, and the whole frame (list, vertex upload, one draw
// call, swap) in a 1280x720 window. Beside it the same sorted sprites drawn by
// SDL2's own SDL_Renderer (opengl driver) in a window of the same size, and the
// ratio of the two frame times ("speedup_vs_sdl"). Needs a display (Xvfb).
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/gl.h"
#include "platform/gl_window.h"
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

// A frame's worth of things to draw: 16x16 tiles and glyph-sized pieces spread
// over and a little beyond the view (so culling has work), a few depth layers.
// Drawing code reads positions off the entities it draws; the random scene is
// made once, outside the timing, so the timed build is the appending itself.
struct Placed {
  Vec2 position;
  float depth;
  uint32_t image;
};

std::vector<Placed> make_scene(int n, uint32_t seed) {
  std::vector<Placed> scene;
  uint32_t s = seed;
  for (int i = 0; i < n; ++i) {
    float x = float(HashRng::next(s) % 720) - 40.0f;
    float y = float(HashRng::next(s) % 440) - 40.0f;
    float depth = float(int(HashRng::next(s) % 5)) * -0.1f;
    scene.push_back(Placed{{x, y}, depth, HashRng::next(s) % image_count});
  }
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

// One process-wide set-up: our window and renderer, and SDL's.
struct Setup {
  std::optional<GlWindow> window;
  GlFunctions gl{};
  std::optional<RenderContext> rc;
  SDL_Window* sdl_window = nullptr;
  SDL_Renderer* sdl_renderer = nullptr;
  SDL_Texture* sdl_atlas = nullptr;
  std::map<std::string, SDL_Rect, std::less<>> sdl_rects;
  std::map<int, double> sdl_frame_seconds;  // by sprite count

  Setup() {
    window.emplace(GlWindow::create("Tumkins bench", window_size));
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
      sdl_rects[image_name(k)] = SDL_Rect{16 * k, 0, 16, 16};
    }
    resource_loading::add_sprite(*rc, "null_character", Image(7, 16));

    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "opengl");
    sdl_window = SDL_CreateWindow("SDL_Renderer bench", 0, 0, window_size.x, window_size.y, SDL_WINDOW_SHOWN);
    sdl_renderer = SDL_CreateRenderer(sdl_window, -1, SDL_RENDERER_ACCELERATED);
    if (!sdl_renderer) {
      std::fprintf(stderr, "SDL_CreateRenderer: %s\n", SDL_GetError());
      std::exit(1);
    }
    SDL_RenderSetLogicalSize(sdl_renderer, 640, 360);
    sdl_atlas = SDL_CreateTexture(sdl_renderer, SDL_PIXELFORMAT_ABGR8888, SDL_TEXTUREACCESS_STATIC, 16 * image_count, 16);
    SDL_UpdateTexture(sdl_atlas, nullptr, sdl_pixels.bytes.data(), 16 * image_count * 4);
    SDL_SetTextureBlendMode(sdl_atlas, SDL_BLENDMODE_BLEND);
    SDL_GL_SetSwapInterval(0);
  }
};

Setup& setup() {
  static Setup s;
  return s;
}

void BM_BuildCullSort(benchmark::State& state) {
  const int n = int(state.range(0));
  SpriteList list;
  list.reserve(size_t(n));
  (void)scene(n, 0);
  int frame = 0;
  for (auto _ : state) {
    build_list(list, scene(n, frame++));
    sprite::cull_sprites(list);
    Sprite::sort_for_drawing(list);
    benchmark::DoNotOptimize(list.data());
  }
  state.counters["kept"] = double(list.size());
}
BENCHMARK(BM_BuildCullSort)->Arg(3000)->Arg(10000)->Unit(benchmark::kMicrosecond);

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

// SDL_Renderer first, so our frame can report the ratio against it.
void BM_SdlRendererFrame(benchmark::State& state) {
  Setup& s = setup();
  const int n = int(state.range(0));
  SpriteList list;
  build_list(list, scene(n, 0));
  sprite::cull_sprites(list);
  Sprite::sort_for_drawing(list);
  auto start = std::chrono::steady_clock::now();
  int64_t frames = 0;
  for (auto _ : state) {
    SDL_SetRenderDrawColor(s.sdl_renderer, 0, 0, 0, 255);
    SDL_RenderClear(s.sdl_renderer);
    for (const Sprite& sp : list) {
      const SDL_Rect& src = s.sdl_rects.find(sp.name.view())->second;
      SDL_FRect dst{sp.position.x, sp.position.y, sp.size.x, sp.size.y};
      SDL_RenderCopyF(s.sdl_renderer, s.sdl_atlas, &src, &dst);
    }
    SDL_RenderPresent(s.sdl_renderer);
    ++frames;
  }
  double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  s.sdl_frame_seconds[n] = seconds / double(std::max<int64_t>(frames, 1));
  state.counters["drawn"] = double(list.size());
}
BENCHMARK(BM_SdlRendererFrame)->Arg(0)->Arg(3000)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_Frame(benchmark::State& state) {
  Setup& s = setup();
  s.window->make_current();
  const int n = int(state.range(0));
  const bool crt = state.range(1) != 0;
  SpriteList list;
  list.reserve(size_t(n));
  auto start = std::chrono::steady_clock::now();
  int64_t frames = 0;
  int frame = 0;
  for (auto _ : state) {
    build_list(list, scene(n, frame++));
    sprite::cull_sprites(list);
    Sprite::sort_for_drawing(list);
    s.rc->render_frame(list, crt);
    s.window->swap();
    ++frames;
  }
  double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() /
                   double(std::max<int64_t>(frames, 1));
  state.counters["drawn"] = double(list.size());
  if (!crt && s.sdl_frame_seconds.contains(n)) state.counters["speedup_vs_sdl"] = s.sdl_frame_seconds[n] / seconds;
}
BENCHMARK(BM_Frame)->Args({0, 0})->Args({3000, 0})->Args({10000, 0})->Args({3000, 1})->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tk
