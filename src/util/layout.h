// Grid layout for the selection pages: centres of equal cells over an area.
#pragma once

#include <cstdint>
#include <vector>

#include "core/vec2.h"

namespace tk::layout {

// The centres of a columns x rows grid over the area less its margin, in
// row-major order; each centre sits 8 pixels above the middle of its cell.
// No columns or no rows give an empty list.
std::vector<Vec2> grid_positions(Vec2 area, uint32_t columns, uint32_t rows, Vec2 margin);

}  // namespace tk::layout
