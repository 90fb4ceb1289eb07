#include "view/hud_draw.h"

#include "state/level.h"

namespace tk::hud {

void draw_relic_slots(const Level& level, SpriteList& list, float x, float y) {
  for (int32_t i = 0; i < level.relic_slots; ++i) {
    list.push_back(Sprite{
        .name = "relic_slot",
        .colour = {1.0f, 1.0f, 1.0f, 1.0f},
        .size = {0.0f, 0.0f},
        .grid = {1, 1},
        .cell = {0, 0},
        .position = {float(24 * i + 15) + x, 28.0f + y},
        .depth = -0.94f,
        .centre_x = true,
        .centre_y = true,
    });
  }
}

}  // namespace tk::hud
