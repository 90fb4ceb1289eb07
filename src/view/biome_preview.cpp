/*
 * Generates a biome's preview chunk anew on each draw and appends its sprites. The archetype and
 * the seed both come from the biome and the clock alone, so equal inputs ask for the same chunk
 * and nothing has to be cached. The hover variant also tests the mouse against the drawn square
 * and queues a tooltip from the very chunk it has just drawn.
 */
#include "view/biome_preview.h"

#include <algorithm>
#include <cmath>

#include "core/saturate.h"
#include "sim/chunk_archetype.h"
#include "state/chunk.h"
#include "util/locale.h"
#include "util/shuffle_vec.h"

namespace tk::biome_preview {
namespace {

constexpr float chunk_pixels = 80.0f;  // 5 cells of 16 view pixels

// The preview's chunk; nothing keeps it after the frame.
Chunk preview_chunk(Biome biome, uint32_t clock, const Locale& locale) {
  uint32_t rng = preview_seed(biome, clock);
  return ChunkArchetype{preview_archetype(biome, clock)}.generate({0, 0}, rng, {}, 1, {}, locale);
}

// The cell under the mouse, when it lies strictly inside the chunk drawn at
// `top_left`.
std::optional<int32_t> hovered_cell(Vec2 mouse, Vec2 top_left) {
  const float dx = mouse.x - top_left.x;
  const float dy = mouse.y - top_left.y;
  // Written as a negated test so that a NaN coordinate also counts as outside.
  if (!(dx > 0.0f && dx < chunk_pixels && dy > 0.0f && dy < chunk_pixels)) return std::nullopt;
  // Whatever the float rounding just below 80, the cell stays on the chunk.
  const int32_t column = std::min(saturating_cast<int32_t>(std::floor(5.0f * dx / chunk_pixels)), 4);
  const int32_t row = std::min(saturating_cast<int32_t>(std::floor(5.0f * dy / chunk_pixels)), 4);
  // Row by row: 40 pixels right and 20 down is column 2, row 1, so index 7.
  return column + Chunk::size * row;
}

}  // namespace

uint8_t preview_archetype(Biome biome, uint32_t clock) {
  // A biome with its own preview recipe ignores the clock here.
  if (std::optional<uint8_t> own = biome::map_table(biome).preview) return *own;
  std::vector<uint8_t> list = biome::spawner_archetypes(biome);
  uint32_t rng = clock >> 4;
  shuffle_vec(list, rng);
  // The spawner list must not be empty. The shuffle state is local and starts from the shifted
  // clock, so clocks 32 to 47 all start from 2 and pick the same entry.
  return list.front();
}

uint32_t preview_seed(Biome biome, uint32_t clock) {
  switch (biome) {
    case Biome::Portal: return clock >> 4;
    case Biome::Graveyard: return 5;
    case Biome::Swamp: return 4;
    default: return 1;
  }
}

void draw_preview(Biome biome, SpriteList& sprites, Vec2 centre, float depth, const PreviewFrame& frame) {
  const Chunk chunk = preview_chunk(biome, frame.clock, frame.locale);
  const Vec2 top_left{centre.x - chunk_pixels / 2.0f, centre.y - chunk_pixels / 2.0f};
  // Smaller depths are in front. The same top_left serves the hit test below, which keeps the
  // tooltip on the cell that is seen.
  chunk.draw(top_left, depth - 0.01f, sprites, frame.clock, biome, false, {}, frame.atlas);
  std::optional<int32_t> i = hovered_cell(frame.mouse, top_left);
  if (!i) return;
  TooltipRequest request;
  if (const std::optional<Entity>& entity = chunk.entities[*i]) {
    request.lines = entity->ty.tooltip_lines({}, frame.locale);
    request.priority = 128;
  } else {
    request.lines = Tile::tooltip_lines(chunk.tiles[*i].kind, frame.locale);
    request.priority = 64;
  }
  frame.tooltips.push_back(std::move(request));
}

void draw_preview_with_backdrop(Biome biome, SpriteList& sprites, Vec2 top_left, float depth, uint32_t clock,
                                const ArenaShelf16& atlas, const Locale& locale) {
  // The backdrop is placed by its centre, hence the added half chunk of 40 pixels.
  sprites.push_back(sprite::natural("chunk_dirt", {top_left.x + chunk_pixels / 2.0f, top_left.y + chunk_pixels / 2.0f},
                                    depth, true, true));
  preview_chunk(biome, clock, locale).draw(top_left, depth - 0.01f, sprites, clock, biome, false, {}, atlas);
}

}  // namespace tk::biome_preview
