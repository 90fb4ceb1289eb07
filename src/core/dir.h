// Dir: the four map directions, and every fixed order in which the game tries
// or lists them. Each order lives here, once, with a test beside it.
#pragma once

#include <array>
#include <cstdint>

#include "core/ivec2.h"

namespace tk {

enum class Dir : uint8_t {
  Up = 0,     // (0, -1)
  Down = 1,   // (0, 1)
  Right = 2,  // (1, 0)
  Left = 3,   // (-1, 0)
};

namespace dir {

// The Dir whose unit vector equals v; any other vector is a fatal error
// ("Invalid ivec2 for Dir").
Dir from_ivec2(IVec2 v);

constexpr IVec2 to_ivec2(Dir d) {
  switch (d) {
    case Dir::Up: return {0, -1};
    case Dir::Down: return {0, 1};
    case Dir::Right: return {1, 0};
    case Dir::Left: return {-1, 0};
  }
  return {0, 0};
}

// Column of a four-facing sprite sheet showing a facing: right 0, up 1,
// left 2, down 3. Any other vector logs "warning! invalid dir ..." and gives 0.
int sprite_row(IVec2 facing);

// All four, in code order.
inline constexpr std::array<Dir, 4> all = {Dir::Up, Dir::Down, Dir::Right, Dir::Left};

// Sprite-sheet column order of the facings.
inline constexpr std::array<IVec2, 4> sheet_column_order = {IVec2{1, 0}, IVec2{0, -1}, IVec2{-1, 0},
                                                            IVec2{0, 1}};

// Facing of each attack-pattern rotation index: 0 down, 1 up, 2 left, 3 right.
// The pattern tables store their rows in this order.
inline constexpr std::array<IVec2, 4> rotation_order = {IVec2{0, 1}, IVec2{0, -1}, IVec2{-1, 0}, IVec2{1, 0}};

// The rotation index of a facing; any other vector is a fatal error
// ("Invalid ivec2 for Dir"), as facings are only ever set to the four.
int rotation_of(IVec2 facing);

// Neighbour order N4: the four neighbours in the order enemies look at them.
inline constexpr std::array<IVec2, 4> n4 = {IVec2{1, 0}, IVec2{0, -1}, IVec2{-1, 0}, IVec2{0, 1}};

// Ring order R8: the four sides first, then the four corners.
inline constexpr std::array<IVec2, 8> r8 = {IVec2{1, 0},  IVec2{0, 1},  IVec2{-1, 0}, IVec2{0, -1},
                                            IVec2{1, 1},  IVec2{1, -1}, IVec2{-1, 1}, IVec2{-1, -1}};

// Ring order R24: the 5x5 block around a cell without the cell, inner ring
// first, then the outer ring walked from its bottom-right corner.
inline constexpr std::array<IVec2, 24> r24 = {
    IVec2{1, 1},   IVec2{1, 0},   IVec2{1, -1},  IVec2{0, 1},   IVec2{0, -1},  IVec2{-1, 1},
    IVec2{-1, 0},  IVec2{-1, -1}, IVec2{2, 2},   IVec2{2, 1},   IVec2{2, 0},   IVec2{2, -1},
    IVec2{2, -2},  IVec2{1, -2},  IVec2{0, -2},  IVec2{-1, -2}, IVec2{-2, -2}, IVec2{-2, -1},
    IVec2{-2, 0},  IVec2{-2, 1},  IVec2{-2, 2},  IVec2{-1, 2},  IVec2{0, 2},   IVec2{1, 2}};

}  // namespace dir
}  // namespace tk
