/*
 * Ties the picture makers to the game object. Each of the three entry points gets an optional
 * image, returns at once when there is none, and saves it under a time-stamped name; then it
 * either warns and stops or goes through the shared finish().
 */
#include "app/screenshots.h"

#include <chrono>
#include <filesystem>
#include <optional>
#include <span>

#include "app/game.h"
#include "lib/lib.h"
#include "render/screenshot.h"
#include "render/vram_dump.h"
#include "sim/wave_tick.h"
#include "ui/ui_world.h"
#include "ui/warning.h"
#include "util/log.h"
#include "util/save_writer.h"
#include "view/full_map_screenshot.h"
#include "ui/camera.h"

namespace tk {
namespace screenshot {

void finish(Game& game) {
  open_folder(game.url_openers);
  game.play_sound(sound_event);
}

// The span covers the one local record, so it is valid only until this function returns.
void warn_not_saved(Game& game, const std::string& error) {
  const SaveFailure failure{std::filesystem::path(folder_name), "screenshot", error};
  warning::warn_failed_saves(game, std::span(&failure, 1));
}

void take_screenshot(Game& game) {
  std::optional<Image> image = read_window(game.render_context);
  if (!image) return;
  Result<std::filesystem::path> path = save(*image, "screenshot_" + time_stamp(std::chrono::system_clock::now()));
  // Set before the result is looked at, so a failed save leaves the game paused too; a missing
  // image has already returned without pausing.
  game.paused = true;
  if (!path) {
    warn_not_saved(game, path.error());
    return;
  }
  game.steam.add_screenshot(path.value(), image->width, image->height);
  finish(game);
}

}  // namespace screenshot

namespace full_map_screenshot {

// Composed from the level, the texts and the atlas instead of read back from the window, and
// game.paused is left alone.
void take_full_map_screenshot(Game& game) {
  std::optional<Image> image = compose(game.level, game.locale, game.render_context.atlas,
                                       tooltip::camera_offset(game), logic::population(game.level),
                                       level_stale::preview(game.level_stale));
  if (!image) return;
  Result<std::filesystem::path> path = screenshot::save(
      *image, "screenshot_" + screenshot::time_stamp(std::chrono::system_clock::now()) + "_fullmap");
  if (!path) {
    screenshot::warn_not_saved(game, path.error());
    return;
  }
  TK_LOG("Full map screenshot saved to {}", path.value().string());
  screenshot::finish(game);
  game.steam.add_screenshot(path.value(), image->width, image->height);
}

}  // namespace full_map_screenshot

namespace vram_dump {

// Shares the saving and the warning with the screenshots, but makes no Steam call.
void dump_vram(Game& game) {
  std::optional<Image> image = read_atlas(game.render_context);
  if (!image) return;
  Result<std::filesystem::path> path =
      screenshot::save(*image, "vram_dump_" + screenshot::time_stamp(std::chrono::system_clock::now()));
  if (!path) {
    screenshot::warn_not_saved(game, path.error());
    return;
  }
  TK_LOG("VRAM dump saved to {}", path.value().string());
  screenshot::finish(game);
}

}  // namespace vram_dump
}  // namespace tk
