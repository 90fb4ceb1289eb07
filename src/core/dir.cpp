#include "core/dir.h"

#include "lib/lib.h"
#include "util/log.h"

namespace tk::dir {

Dir from_ivec2(IVec2 v) {
  if (v == IVec2{-1, 0}) return Dir::Left;
  if (v == IVec2{1, 0}) return Dir::Right;
  if (v == IVec2{0, -1}) return Dir::Up;
  if (v == IVec2{0, 1}) return Dir::Down;
  TK_FATAL("Invalid ivec2 for Dir");
}

int rotation_of(IVec2 facing) {
  for (int r = 0; r < 4; ++r) {
    if (rotation_order[r] == facing) return r;
  }
  TK_FATAL("Invalid ivec2 for Dir");
}

int sprite_row(IVec2 facing) {
  for (int row = 0; row < 4; ++row) {
    if (sheet_column_order[row] == facing) return row;
  }
  // Drawn for every such entity every frame: one text, which the log folds.
  TK_LOG("warning! a sprite faces no axis; drawn as the first row");
  return 0;
}

}  // namespace tk::dir
