// Chunk: a 5×5-cell piece of the map, with the ground tile and the optional
// entity of each cell. Cell index i (0..24) is row i / 5, column i % 5 from the
// chunk's top-left; the map cell of index i of chunk (cx, cy) is
// (5·cx + i % 5, 5·cy + i / 5).
#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "core/ivec2.h"
#include "core/vec2.h"
#include "content/biome.h"
#include "content/relic.h"
#include "content/tile.h"
#include "state/entity.h"
#include "render/sprite.h"
#include "util/arena2d.h"

namespace tk {

struct Chunk {
  static constexpr int32_t size = 5;
  static constexpr int32_t cell_count = 25;

  std::array<Tile, cell_count> tiles{};
  std::array<std::optional<Entity>, cell_count> entities{};

  friend bool operator==(const Chunk&, const Chunk&) = default;

  // Drawing a chunk shown apart from the live map (coming chunks, biome
  // previews, the menu backdrop), its top-left corner at `origin`, from base
  // depth d: tiles at d, roads at d - 0.001, entities at d - 0.01, hedges and
  // ruins at d - 0.011. Roads, hedges and ruins connect only inside the chunk.
  // The ruins take the look of `biome`; `relics` reach the tiles only
  // (view/chunk_draw.cpp).
  void draw(Vec2 origin, float depth, SpriteList& sprites, uint32_t anim_tick, Biome biome, bool raid,
            std::span<const Relic> relics, const ArenaShelf16& atlas) const;
  // The three connected overlays on their own, at the given depth.
  void draw_roads(Vec2 origin, float depth, SpriteList& sprites) const;
  void draw_hedges(Vec2 origin, float depth, SpriteList& sprites) const;
  void draw_ruins(Vec2 origin, float depth, SpriteList& sprites, Biome biome) const;
};

namespace chunk {

// Floor division by 5, towards minus infinity: cells -5..-1 lie in chunk -1.
constexpr int32_t floor_div(int32_t v) {
  int32_t q = v / Chunk::size;
  return (v % Chunk::size < 0) ? q - 1 : q;
}

// The chunk coordinate holding map cell (x, y).
constexpr IVec2 chunk_of(int32_t x, int32_t y) { return {floor_div(x), floor_div(y)}; }

// The index (0..24) of map cell (x, y) inside its chunk.
constexpr int32_t cell_index(int32_t x, int32_t y) {
  IVec2 c = chunk_of(x, y);
  return (x - Chunk::size * c.x) + Chunk::size * (y - Chunk::size * c.y);
}

// The map cell of index i of the chunk at chunk coordinate c.
constexpr IVec2 cell_of(IVec2 c, int32_t i) {
  return {Chunk::size * c.x + i % Chunk::size, Chunk::size * c.y + i / Chunk::size};
}

}  // namespace chunk
}  // namespace tk
