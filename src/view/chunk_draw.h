// Connected overlays: roads, hedges and ruins look different depending on
// which of their four side neighbours are of the same kind. Each is drawn from
// a 16-cell strip sheet, one cell per neighbour combination: the neighbour
// mask (right 1, up 2, left 4, down 8) is the sheet column. `Chunk::draw`
// applies the rule inside one chunk; the live map applies it over the world.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/ivec2.h"
#include "core/vec2.h"
#include "state/chunk.h"
#include "content/biome.h"
#include "render/sprite.h"

namespace tk::chunk {

// Neighbour offsets in mask-bit order: bit i has value 1 << i.
inline constexpr std::array<IVec2, 4> overlay_offsets = {IVec2{1, 0}, IVec2{0, -1}, IVec2{-1, 0}, IVec2{0, 1}};

inline constexpr std::string_view road_sprite = "road_tiles";
inline constexpr std::string_view hedge_sprite = "hedge_tiles";
// The ruins strip of a biome: the sprite name of `Ruins` of that biome.
std::string ruins_sprite(Biome biome);

// The neighbour mask (0..15) of a member cell, given a membership test.
template <typename IsMember>
int32_t overlay_mask(IVec2 cell, IsMember&& is_member) {
  int32_t mask = 0;
  for (size_t bit = 0; bit < overlay_offsets.size(); ++bit) {
    if (is_member(cell + overlay_offsets[bit])) mask |= int32_t(1) << bit;
  }
  return mask;
}

// One overlay cell: column `mask` of the 16 x 1 strip at its natural size,
// its top-left corner at `position`.
Sprite overlay_sprite(std::string_view name, int32_t mask, Vec2 position, float depth);

}  // namespace tk::chunk
