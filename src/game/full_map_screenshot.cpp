/*
 * Works out the canvas, sprite positions and summary figures for a picture of the whole map, and
 * paints sprites into an image. The origin from canvas_for is the world pixel at the canvas's
 * top-left corner; move_onto_canvas subtracts it, and paint takes positions as canvas pixels.
 */
#include "game/full_map_screenshot.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "core/saturate.h"
#include "game/def_public/type_entity.h"

namespace tk::full_map_screenshot {

// ---------------------------------------------------------------------------
// [Canvas]

std::optional<Canvas> canvas_for(const World& world) {
  std::span<const IVec2> keys = world.chunk_order();
  if (keys.empty()) return std::nullopt;
  IVec2 lo = keys.front();
  IVec2 hi = keys.front();
  for (IVec2 k : keys) {
    lo = {std::min(lo.x, k.x), std::min(lo.y, k.y)};
    hi = {std::max(hi.x, k.x), std::max(hi.y, k.y)};
  }
  // lo and hi are both inclusive, hence one chunk more than their difference: columns -1 to 2 give
  // 3 + 1 = 4 chunks, plus a margin on each side.
  const int32_t extra = chunk_pixels + 2 * margin;
  return Canvas{
      .size = {(hi.x - lo.x) * chunk_pixels + extra, (hi.y - lo.y) * chunk_pixels + extra},
      .origin = {lo.x * chunk_pixels - margin, lo.y * chunk_pixels - margin},
  };
}

Vec2 view_offset(Vec2 camera, Vec2 shake, Vec2 drag_delta) {
  // Adding 0.5 before the floor rounds to the nearest whole pixel, halves upwards: 2.5 gives 3,
  // -2.5 gives -2.
  return {std::floor(camera.x + shake.x + 0.5f - drag_delta.x), std::floor(camera.y + shake.y + 0.5f - drag_delta.y)};
}

void remove_view_only_sprites(SpriteList& list) {
  std::erase_if(list, [](const Sprite& s) { return s.name == "debug_square" || s.name == "boss_indicator"; });
}

void move_onto_canvas(SpriteList& list, Vec2 view, IVec2 origin) {
  const float ox = float(origin.x);
  const float oy = float(origin.y);
  for (Sprite& s : list) {
    // Half the 640x360 view comes off, so a sprite at (320, 180) lands exactly at view minus
    // origin.
    s.position.x = s.position.x + view.x - ox + -320.0f;
    s.position.y = s.position.y + view.y - oy + -180.0f;
  }
}

// ---------------------------------------------------------------------------
// [Summary]

std::string income_text(std::string_view gold_text, uint32_t income) {
  // The plus sign takes one column, so a five-character gold_text and an income of 50 give a plus,
  // two spaces and 50.
  size_t width = gold_text.empty() ? 0 : gold_text.size() - 1;
  return fmt::format("|cA8CA58FF+{:>{}}", income, width);
}

// The two relics combine: three tents and two barrels house 10 with both owned, but 3 with
// neither.
int32_t housing(const World& world, std::span<const Relic> relics) {
  const int32_t per_home = relic::is_owned(relics, Relic::BunkBed) ? 2 : 1;
  const bool barrels = relic::is_owned(relics, Relic::PhilosophersSpoon);
  int32_t total = 0;
  for (IVec2 key : world.chunk_order()) {
    const Chunk* chunk = world.chunk(key);
    for (const std::optional<Entity>& slot : chunk->entities) {
      if (!slot) continue;
      switch (slot->ty.kind) {
        case EntityType::House:
        case EntityType::Caravan:
        case EntityType::Tent:
        case EntityType::TreeHouse: total += per_home; break;
        case EntityType::Barrel: total += barrels ? per_home : 0; break;
        default: break;
      }
    }
  }
  return total;
}

uint32_t income_total(float world_income, std::span<const float> relic_incomes) {
  float sum = world_income;
  for (float r : relic_incomes) sum += r;
  // A negative or NaN sum fails the comparison and becomes 0 before any cast.
  return sum > 0.0f ? saturating_cast<uint32_t>(sum) : 0u;
}

Sprite build_bar_frame(int32_t j, int32_t h, bool filled) {
  return Sprite{
      .name = filled ? "button_out" : "button_in",
      .colour = {1.0f, 1.0f, 1.0f, 1.0f},
      .size = {0.0f, 0.0f},
      .grid = {1, 1},
      .cell = {0, 0},
      .position = {float(36 * j + 4), float(h - 40)},
      .depth = -0.97f,
      .centre_x = false,
      .centre_y = false,
  };
}

// ---------------------------------------------------------------------------
// [Painting]

void paint(const SpriteList& list, const ArenaShelf16& atlas, Image& canvas) {
  // List order decides what overlaps what, as depth is not consulted here; size is ignored too,
  // each cell being copied at its atlas size.
  for (const Sprite& s : list) {
    const Image* img = atlas.find_image(s.name.view());
    // The grid test must come before the divisions below, which a zero would break.
    if (img == nullptr || s.grid.x <= 0 || s.grid.y <= 0) continue;
    const int32_t cw = img->width / s.grid.x;
    const int32_t ch = img->height / s.grid.y;
    // A cell outside the sheet has no pixels to copy.
    if (s.cell.x < 0 || s.cell.y < 0 || s.cell.x >= s.grid.x || s.cell.y >= s.grid.y) continue;
    int32_t dx = saturating_cast<int32_t>(s.position.x);
    int32_t dy = saturating_cast<int32_t>(s.position.y);
    if (s.centre_x) dx -= cw / 2;
    if (s.centre_y) dy -= ch / 2;
    canvas.blit_tinted(*img, dx, dy, s.cell.x * cw, s.cell.y * ch, (s.cell.x + 1) * cw, (s.cell.y + 1) * ch,
                       s.colour);
  }
}

}  // namespace tk::full_map_screenshot
