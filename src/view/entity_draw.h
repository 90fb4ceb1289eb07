// Entity drawing: how one placed entity becomes sprites (its body from a sheet
// by kind, facing, animation and progress, the pop-in squash of a new entity,
// the skull row over enemy tents, the king-tent marker) and the range
// highlight over the cells an entity acts on. `Entity::draw`,
// `Entity::draw_range` and `Entity::sprite_name` are declared with the record
// in state/entity.h; the sheet layout below is shared with the art generator,
// so the sheets it writes are the sheets this code asks for.
//
// Sections: [Layout] body geometry and sheets, [Cells] sheet cell and pop-in,
// [Range] the cells marked by the range highlight.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "core/ivec2.h"
#include "content/relic.h"
#include "content/type_entity.h"
#include "state/entity.h"

namespace tk::entity {

// ---------------------------------------------------------------------------
// [Layout]

// The body's drawn size in view pixels and its anchor: the offset up and left
// from the top-left corner of the entity's cell to the sprite's top-left.
struct BodyGeometry {
  IVec2 size;
  IVec2 anchor;
};
BodyGeometry body_geometry(const EntityType& ty);

// The sheet of a kind: columns × rows, and for the kinds that animate by the
// generic rule the number of animation ticks per row (0 for the others).
struct SheetLayout {
  IVec2 grid;
  uint32_t tick_divisor;
};
SheetLayout sheet_layout(const EntityType& ty);

// The kinds whose sprite has numbered variants, with how many: rocks and trees
// 2 (base name and base name + "2"), MagicTree 6, Crystal 3, Cactus 3 (by
// level). Tumkins, tents and everything else: 1.
uint32_t variant_count(const EntityType& ty);

// ---------------------------------------------------------------------------
// [Cells]

// The sheet cell (column, row) of the body at animation clock `anim_tick`.
IVec2 sprite_cell(const Entity& e, uint32_t anim_tick);

// The pop-in factor g of a body `elapsed` seconds after placement with the
// given amplitude: 0.3 × amplitude at once, 0 from 0.4 s on. The body is drawn
// (w (1 - g), h (1 + g)), keeping its bottom edge and horizontal centre.
float pop_squash(double elapsed, float amplitude);

// ---------------------------------------------------------------------------
// [Range]

// The cells marked by the range highlight of an entity of kind `ty` (offsets
// from its cell): `bright` pushed as "highlight_tile", `dark` (tumkins only,
// the three rotations it is not facing) as "highlight_tile_dark".
struct RangeCells {
  std::vector<IVec2> dark;
  std::vector<IVec2> bright;
};
RangeCells range_cells(const Entity& e, std::span<const Relic> relics);

}  // namespace tk::entity
