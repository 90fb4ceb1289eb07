#include "view/hud_draw.h"

#include <algorithm>
#include <cmath>

#include "content/relic.h"
#include "state/level.h"

namespace tk::hud {

Vec2 relic_slot_centre(size_t i) { return {24.0f * float(i) + 15.0f, 28.0f}; }

Vec2 relic_icon_corner(size_t i) { return {24.0f * float(i) + 7.0f, 20.0f}; }

size_t relic_frames_to_draw(int32_t slots, float x, float width) {
  if (slots < 1) return 0;
  // Cells whose left edge 24 i + x lies left of the width: i < (width - x) / 24.
  const float room = (width - x) / 24.0f;
  if (!(room > 0.0f)) return 0;
  const size_t visible = size_t(std::min(std::ceil(room), float(slots)));
  return std::min(visible, size_t(slots));
}

void push_relic_frame(SpriteList& list, SpriteName name, Vec2 centre) {
  list.push_back(sprite::natural(name.view(), centre, -0.94f, true, true));
}

void draw_relic_slots(const Level& level, SpriteList& list, float x, float y, float width) {
  const Vec2 offset{x, y};
  const size_t frames = relic_frames_to_draw(level.relic_slots, x, width);
  for (size_t i = 0; i < frames; ++i) push_relic_frame(list, SpriteName("relic_slot"), relic_slot_centre(i) + offset);
  for (size_t i = 0; i < level.relics.size(); ++i) {
    const Vec2 at = relic_icon_corner(i) + offset;
    relic::push_icon(level.relics[i], list, at.x, at.y, -0.941f, Colour{1.0f, 1.0f, 1.0f, 1.0f});
  }
}

}  // namespace tk::hud
