#include "ui/ui_world.h"

#include <cmath>

#include "app/game.h"
#include "ui/camera.h"
#include "view/path_preview_draw.h"
#include "view/world_draw.h"

namespace tk::ui_world {

void draw_world_overlays(Game& game, SpriteList& sprites) {
  world::draw_world(game.level, tooltip::camera_offset(game), sprites, game.render_context.atlas);
}

void draw_warning_markers(const Game& game, SpriteList& sprites) {
  const PathPreview* shown = level_stale::preview(game.level_stale);
  if (!shown) return;
  path_preview::draw_warning_markers(*shown, sprites, game.level, tooltip::camera_offset(game),
                                     game.settings.enable_tumkin_warning);
}

IVec2 mouse_tile(const Game& game) {
  Vec2 g = tooltip::camera_offset(game);
  float wx = game.input.mouse.x + g.x - 320.0f;
  float wy = game.input.mouse.y + g.y - 180.0f;
  return {static_cast<int32_t>(std::floor(wx / 16.0f)), static_cast<int32_t>(std::floor(wy / 16.0f))};
}

}  // namespace tk::ui_world
