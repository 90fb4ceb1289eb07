/*
 * Divides the area inside the margins into equal cells and lists their centres row by row.
 */
#include "util/layout.h"

namespace tk::layout {

// An area of 100x50 with margin (10, 5), two columns and one row has 40x40 cells: the centres are
// (30, 17) and (70, 17), y being 20 + 5 - 8.
std::vector<Vec2> grid_positions(Vec2 area, uint32_t columns, uint32_t rows, Vec2 margin) {
  std::vector<Vec2> centres;
  if (columns == 0 || rows == 0) return centres;
  const float inner_w = area.x - 2.0f * margin.x;
  const float inner_h = area.y - 2.0f * margin.y;
  const float w = inner_w / static_cast<float>(columns);
  const float h = inner_h / static_cast<float>(rows);
  // Zero but for float error; kept so the centres match the float steps exactly.
  const float ox = inner_w * 0.5f - static_cast<float>(columns) * w * 0.5f;
  const float oy = inner_h * 0.5f - static_cast<float>(rows) * h * 0.5f;
  centres.reserve(static_cast<size_t>(columns) * rows);
  for (uint32_t j = 0; j < rows; ++j) {
    for (uint32_t k = 0; k < columns; ++k) {
      centres.push_back({(static_cast<float>(k) + 0.5f) * w + ox + margin.x,
                         (static_cast<float>(j) + 0.5f) * h + oy + margin.y - 8.0f});
    }
  }
  return centres;
}

}  // namespace tk::layout
