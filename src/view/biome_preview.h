// Biome previews: a biome shown in the menus as one chunk of its ground,
// generated on the spot from a fixed recipe and seed so that it looks the
// same every time. Only Portal's changes: it cycles through the recipes of the
// biomes it draws from, one step every 16 clock ticks.
#pragma once

#include <cstdint>
#include <vector>

#include "content/biome.h"
#include "core/vec2.h"
#include "render/sprite.h"
#include "util/arena2d.h"
#include "view/tooltip.h"

namespace tk {

struct Locale;

namespace biome_preview {

// `Biome::preview_archetype`: the biome's preview recipe; Portal's is the
// first of its spawner list shuffled with (clock >> 4) as a local state.
uint8_t preview_archetype(Biome biome, uint32_t clock);
// The state the preview chunk is generated from: clock >> 4 for Portal, 5 for
// Graveyard, 4 for Swamp, 1 for every other biome.
uint32_t preview_seed(Biome biome, uint32_t clock);

// What a hover preview reads of the frame: the level's clocks, the mouse in
// view pixels, the texts and atlas, and the frame's tooltip queue.
struct PreviewFrame {
  uint32_t clock = 0;  // the level's fake_tick
  Vec2 mouse{};
  const Locale& locale;
  const ArenaShelf16& atlas;
  std::vector<TooltipRequest>& tooltips;
};

// `Biome::draw_preview`: the preview chunk centred on `centre`, just in front
// of `depth`, and a tooltip for the hovered cell (the tile's, priority 64, on
// an empty cell; the entity's, priority 128, on an occupied one). The chunk's
// edges themselves are outside it.
void draw_preview(Biome biome, SpriteList& sprites, Vec2 centre, float depth, const PreviewFrame& frame);

// `Biome::draw_preview_with_backdrop`: the "chunk_dirt" backdrop and, in
// front of it, the preview chunk with its top-left corner at `top_left`. No
// tooltip.
void draw_preview_with_backdrop(Biome biome, SpriteList& sprites, Vec2 top_left, float depth, uint32_t clock,
                                const ArenaShelf16& atlas, const Locale& locale);

}  // namespace biome_preview
}  // namespace tk
