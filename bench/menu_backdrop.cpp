// One frame of the menu backdrop: every chunk around a camera position (10
// columns by 7 rows, 70 chunks) generated from the fixed seed and pushed, as
// the title menus do in every frame. One benchmark per biome family.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "ui/menu/main_menu.h"
#include "util/locale.h"

namespace tk {
namespace {

void BM_MenuBackdrop(benchmark::State& state) {
  const Biome biome = static_cast<Biome>(state.range(0));
  const Locale locale = Locale::load(std::filesystem::path(TK_RUN_DIR) / "locale/en");
  ArenaShelf16 atlas;
  SpriteList sprites;
  uint32_t tick = 0;
  for (auto _ : state) {
    sprites.clear();
    // Camera y 50 puts the rows 7 deep, the most the view ever needs.
    ui_main_menu::draw_background({40.0f, 50.0f}, 0.0f, sprites, ui_main_menu::background_seed, tick++, biome,
                                  atlas, locale);
    benchmark::DoNotOptimize(sprites.data());
  }
  state.counters["sprites"] = double(sprites.size());
}
BENCHMARK(BM_MenuBackdrop)
    ->ArgName("biome")
    ->Arg(int(Biome::Forest))
    ->Arg(int(Biome::Swamp))
    ->Arg(int(Biome::Portal))
    ->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace tk
