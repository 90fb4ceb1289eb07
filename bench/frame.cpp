// One whole headless frame: ticks, the drawing pass, culling, sorting and the
// (headless) render, with 3,000 text glyphs and 3,000 effect sprites on the
// list. Reported per frame.
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

#include "app/game.h"
#include "lib/lib.h"
#include "render/render_text.h"
#include "support/silent_game.h"

namespace tk {
namespace {

// 100 glyphs a line, 30 lines.
std::string glyph_line() {
  std::string line;
  for (int i = 0; i < 100; ++i) line += static_cast<char>('A' + i % 26);
  return line;
}

void BM_HeadlessFrame(benchmark::State& state) {
  lib::Instant clock = std::chrono::steady_clock::now();
  lib::set_fake_clock(&clock);
  {
    GameConfig config;
    config.headless = true;
    config.fake_clock = &clock;
    bench::SilentGame game("frame", config);
    game->menu_stack = {MenuState::Game};

    // 3,000 sprites that live through the benchmark, spread over the view.
    for (int i = 0; i < 3000; ++i) {
      Sprite s{SpriteName("debug_square"), Colour{1, 1, 1, 1}, Vec2{16, 16}, IVec2{1, 1}, IVec2{0, 0},
               Vec2{static_cast<float>((i * 37) % 640), static_cast<float>((i * 53) % 360)},
               -0.5f + static_cast<float>(i % 100) * 0.001f, false, false};
      game->effects.effects.push(Effect{s, 1u << 30, 0, 1, true});
    }
    const std::string line = glyph_line();
    for (auto _ : state) {
      game->frame();
      // The frame's text: 3,000 glyphs drawn, culled, sorted and rendered as in a frame.
      SpriteList text;
      for (int i = 0; i < 30; ++i) {
        render_text::draw_text(text, line, 0, static_cast<float>(i * 12), -0.9f, game->render_context.atlas, 1.0f,
                               false);
      }
      Game::cull_sprites(text);
      Sprite::sort_for_drawing(text);
      game->render_context.render_frame(text, game->settings.crt);
      benchmark::DoNotOptimize(text.data());
    }
    state.counters["sprites"] = static_cast<double>(game->sprites_kept);
  }
  lib::set_fake_clock(nullptr);
}
BENCHMARK(BM_HeadlessFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace tk
