// The view rectangle a sprite, or a whole drawn text, covers: for tests that
// check what a frame draws does not lie over something else.
#pragma once

#include <algorithm>
#include <limits>
#include <optional>

#include "render/render_text.h"
#include "render/sprite.h"
#include "util/arena2d.h"

namespace tk::test {

struct Box {
  float left;
  float top;
  float right;
  float bottom;
};

// Boxes that only touch at an edge do not overlap.
inline bool overlap(const Box& a, const Box& b) {
  return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

inline bool inside_view(const Box& b) { return b.left >= 0 && b.top >= 0 && b.right <= 640 && b.bottom <= 360; }

// A size of (0, 0) stands for one cell of the atlas image.
inline Box sprite_box(const Sprite& s, const ArenaShelf16& atlas) {
  Vec2 size = s.size;
  if (size.x == 0 && size.y == 0) {
    const std::optional<Rect> r = atlas.sprite_rect(s.name.view());
    if (r) size = {static_cast<float>(r->size.x) / s.grid.x, static_cast<float>(r->size.y) / s.grid.y};
  }
  const float left = s.centre_x ? s.position.x - size.x / 2 : s.position.x;
  const float top = s.centre_y ? s.position.y - size.y / 2 : s.position.y;
  return {left, top, left + size.x, top + size.y};
}

// Every glyph the text's draw call put down, as one box. It draws the text
// again, which a live TextCapture records: copy its entries before looping.
inline Box text_box(const render_text::CapturedText& t, const ArenaShelf16& atlas) {
  SpriteList glyphs;
  render_text::draw_text(glyphs, t.text, t.x, t.y, t.depth, atlas, t.scale, t.shadow);
  constexpr float inf = std::numeric_limits<float>::infinity();
  Box box{inf, inf, -inf, -inf};
  for (const Sprite& s : glyphs) {
    const Box g = sprite_box(s, atlas);
    box = {std::min(box.left, g.left), std::min(box.top, g.top), std::max(box.right, g.right),
           std::max(box.bottom, g.bottom)};
  }
  return box;
}

}  // namespace tk::test
