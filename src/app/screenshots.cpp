#include "app/screenshots.h"

#include <chrono>
#include <filesystem>
#include <optional>

#include "app/game.h"
#include "render/screenshot.h"
#include "render/vram_dump.h"
#include "sim/wave_tick.h"
#include "ui/ui_world.h"
#include "util/log.h"
#include "view/full_map_screenshot.h"
#include "ui/camera.h"

namespace tk {
namespace screenshot {

void finish(Game& game) {
  open_folder(game.url_openers);
  game.play_sound(sound_event);
}

void take_screenshot(Game& game) {
  std::optional<Image> image = read_window(game.render_context);
  if (!image) return;
  std::optional<std::filesystem::path> path =
      save(*image, "screenshot_" + time_stamp(std::chrono::system_clock::now()));
  if (path) game.steam.add_screenshot(*path, image->width, image->height);
  game.paused = true;
  finish(game);
}

}  // namespace screenshot

namespace full_map_screenshot {

void take_full_map_screenshot(Game& game) {
  std::optional<Image> image = compose(game.level, game.locale, game.render_context.atlas,
                                       tooltip::camera_offset(game), logic::population(game.level),
                                       level_stale::preview(game.level_stale));
  if (!image) return;
  std::optional<std::filesystem::path> path = screenshot::save(
      *image, "screenshot_" + screenshot::time_stamp(std::chrono::system_clock::now()) + "_fullmap");
  if (path) TK_LOG("Full map screenshot saved to {}", path->string());
  screenshot::finish(game);
  if (path) game.steam.add_screenshot(*path, image->width, image->height);
}

}  // namespace full_map_screenshot

namespace vram_dump {

void dump_vram(Game& game) {
  std::optional<Image> image = read_atlas(game.render_context);
  if (!image) return;
  std::optional<std::filesystem::path> path =
      screenshot::save(*image, "vram_dump_" + screenshot::time_stamp(std::chrono::system_clock::now()));
  if (path) TK_LOG("VRAM dump saved to {}", path->string());
  screenshot::finish(game);
}

}  // namespace vram_dump
}  // namespace tk
