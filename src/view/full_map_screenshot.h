// The full-map screenshot: the whole world at one pixel per view pixel, with
// the enemies, the predicted enemy routes and a summary of the run (day, run
// kind, biome, gold, income, lives, population, banish credits, kills, relics
// and the build bar), composed on the CPU from the sprites' images, without
// the GPU. Taking it on the game (the file "screenshots/screenshot_" + local
// time + "_fullmap.png", the sound, Steam) is app/screenshots.
//
// Sections: [Canvas] bounds, size and the move from view to canvas pixels,
// [Summary] the texts and bars drawn over the map, [Painting] sprites onto the
// canvas, [Composing] the whole picture.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "core/ivec2.h"
#include "core/vec2.h"
#include "content/relic.h"
#include "render/sprite.h"
#include "state/world.h"
#include "util/arena2d.h"
#include "util/image.h"

namespace tk {

struct Level;
struct PathPreview;
struct Locale;

namespace full_map_screenshot {

// ---------------------------------------------------------------------------
// [Canvas]

inline constexpr int32_t chunk_pixels = 80;  // 5 tiles of 16
inline constexpr int32_t margin = 64;        // black border on every side

struct Canvas {
  IVec2 size;    // W x H
  IVec2 origin;  // the world pixel at canvas pixel (0, 0)
  friend constexpr bool operator==(Canvas, Canvas) = default;
};

// The chunks' extent plus the margin: W = (x_max - x_min) * 80 + 208 (likewise
// H), origin (x_min * 80 - 64, y_min * 80 - 64). None for a world without chunks.
std::optional<Canvas> canvas_for(const World& world);

// The offset the in-game view draws the world with, per axis
// floor(camera + shake + 0.5 - drag delta).
Vec2 view_offset(Vec2 camera, Vec2 shake, Vec2 drag_delta);

// Removes the sprites that only make sense on the live view ("debug_square",
// "boss_indicator").
void remove_view_only_sprites(SpriteList& list);

// Moves sprites drawn for the view with offset `view` onto the canvas: a
// sprite the game drew at world pixel (px, py) lands at (px, py) - origin, so
// the camera has no influence on the result.
void move_onto_canvas(SpriteList& list, Vec2 view, IVec2 origin);

// ---------------------------------------------------------------------------
// [Summary]

// The income line under the gold: green "+" and the income right-aligned to
// the gold text's width less its "$", so the digits line up.
std::string income_text(std::string_view gold_text, uint32_t income);

// The world's income plus each owned relic's, summed in 32-bit float and
// truncated (negative sums give 0).
uint32_t income_total(float world_income, std::span<const float> relic_incomes);

// The build bar along the bottom of a canvas of height h: ten slots 36 pixels
// apart, the first `build_menu_size` with their kind's icon (`icon(j, x, y)`
// draws slot j's) and a raised frame, the others a sunken one.
template <typename DrawIcon>
void draw_build_bar(SpriteList& list, int32_t h, size_t build_menu_size, DrawIcon&& icon);

// ---------------------------------------------------------------------------
// [Painting]

// Paints the sprites in list order: each one sheet cell of its atlas image at
// its truncated position (centred on a centred axis), tinted with its colour.
// The drawn size is ignored; a name without an image (not even the fallback) is
// skipped.
void paint(const SpriteList& list, const ArenaShelf16& atlas, Image& canvas);

// ---------------------------------------------------------------------------
// [Composing]

// The whole picture of the level: every chunk drawn as the view at offset
// `view` draws it (logged "o: " + the offset), moved onto the canvas, with the
// summary over it; `population` is the run's population in use; `routes`, when
// given, are drawn as the build view draws them. None for a world without chunks.
std::optional<Image> compose(const Level& level, const Locale& locale, const ArenaShelf16& atlas, Vec2 view,
                             int32_t population, const PathPreview* routes = nullptr);

// ---------------------------------------------------------------------------

Sprite build_bar_frame(int32_t j, int32_t h, bool filled);

template <typename DrawIcon>
void draw_build_bar(SpriteList& list, int32_t h, size_t build_menu_size, DrawIcon&& icon) {
  for (int32_t j = 0; j < 10; ++j) {
    bool filled = size_t(j) < build_menu_size;
    if (filled) icon(j, float(36 * j + 12), float(h - 32));
    list.push_back(build_bar_frame(j, h, filled));
  }
}

}  // namespace full_map_screenshot
}  // namespace tk
