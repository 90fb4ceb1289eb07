/*
 * Joins the camera and the pointer to the world drawing. The map, the markers and the pointer's
 * tile all rest on tooltip::camera_offset, so they line up only while the camera stays put between
 * the calls.
 */
#include "ui/ui_world.h"

#include <cmath>

#include "app/game.h"
#include "core/saturate.h"
#include "lib/lib.h"
#include "ui/camera.h"
#include "view/path_preview_draw.h"
#include "view/world_draw.h"

namespace tk::ui_world {

void draw_world_overlays(Game& game, SpriteList& sprites) {
  const world::WorldView view{
      .offset = tooltip::camera_offset(game), .hovered = mouse_tile(game), .now = lib::seconds_since_start()};
  world::draw_world(game.level, view, sprites, game.render_context.atlas);
}

void draw_warning_markers(const Game& game, SpriteList& sprites) {
  const PathPreview* shown = level_stale::preview(game.level_stale);
  if (!shown) return;
  path_preview::draw_warning_markers(*shown, sprites, game.level, tooltip::camera_offset(game),
                                     game.settings.enable_tumkin_warning);
}

IVec2 screen_to_tile(const Game& game, Vec2 point) {
  const Vec2 camera = tooltip::camera_offset(game);
  // View point (320, 180) is the camera's own position, and 0.0625 is 1/16, a tile's side. Floor
  // keeps negatives right: camera.x 0 and point.x 310 give -0.625, so tile -1, where truncation
  // would give 0.
  const float x = std::floor((camera.x + point.x - 320.0f) * 0.0625f);
  const float y = std::floor((camera.y + point.y - 180.0f) * 0.0625f);
  return {saturating_cast<int32_t>(x), saturating_cast<int32_t>(y)};
}

IVec2 mouse_tile(const Game& game) { return screen_to_tile(game, game.input.mouse); }

}  // namespace tk::ui_world
