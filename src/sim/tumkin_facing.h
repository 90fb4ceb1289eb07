// Tumkin facing: on every fake tick each tumkin looks in all four directions
// and faces the one whose attack row is best placed against the enemies and
// the predicted routes; the same pass ends the short attack pose of a strike.
// The entry point the fake tick calls, `tumkin::face_targets`, is declared
// with the attack in sim/tumkin_attack.h.
#pragma once

#include <array>
#include <cstdint>
#include <limits>

#include "content/attack_pattern.h"
#include "core/ivec2.h"
#include "util/multimap.h"

namespace tk {

struct PathPreview;
struct SimContext;

namespace tumkin {

// How one rotation's attack row lies against enemies and routes.
struct RotationScore {
  int32_t enemies = 0;  // enemy entries over the row's cells
  // The fewest route steps left to the shed among the row's cells holding an
  // enemy; the largest int when none does.
  int32_t nearest_enemy_steps = std::numeric_limits<int32_t>::max();
  int32_t route_cells = 0;           // the row's cells that lie on a previewed route
  int32_t farthest_route_steps = 0;  // the most steps left among those cells; 0 without any
  uint8_t rotation = 0;              // the rotation index 0..3 (dir::rotation_order)
  friend bool operator==(const RotationScore&, const RotationScore&) = default;
};

// Turns the tumkin on the cell toward its best rotation, with the turn sound
// when it changes; a cell without a tumkin is left alone.
void face_target(SimContext& ctx, int32_t x, int32_t y);

// The four scores of `pattern` around `cell`, in rotation order. Route steps
// come from `preview` (none: no cell is on a route).
std::array<RotationScore, 4> rotation_scores(AttackPattern pattern, IVec2 cell,
                                             const MultiMap<uint64_t>& enemy_positions, const PathPreview* preview);

// Best first: the enemy nearest the shed, then more enemies, then more route
// cells, then the route cell farthest from the shed; equal scores keep their
// rotation order.
void sort_rotation_scores(std::array<RotationScore, 4>& scores);

}  // namespace tumkin
}  // namespace tk
