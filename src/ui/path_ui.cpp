/*
 * Updates the route preview for the tile under the mouse, draws it, then adds the warning markers,
 * which are drawn even when there is no preview.
 */
#include "ui/path_ui.h"

#include "app/game.h"
#include "ui/ui_world.h"
#include "view/path_preview_draw.h"
#include "ui/camera.h"

namespace tk::level_stale {

void update_path_ui(Game& game, SpriteList& list) {
  game.profiler.mark("Path Hover Update");
  PathPreview* shown = preview_mut(game.level_stale);
  if (shown) shown->update_hover(ui_world::mouse_tile(game));
  game.profiler.mark("Path Draw");
  if (shown) path_preview::draw(*shown, list, game.level, tooltip::camera_offset(game));
  game.profiler.mark("Tumkin Warning");
  ui_world::draw_warning_markers(game, list);
}

}  // namespace tk::level_stale
