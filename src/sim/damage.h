// Damage and the floating damage numbers as the frame reaches them.
// Waiting for the wave simulation: the damage rules. The numbers are drawn by
// view/damage_number_draw.
#pragma once

#include <cstdint>

#include "core/ivec2.h"
#include "core/vec2.h"

namespace tk {

// One floating number of the damage-number pool.
struct DamageNumber {
  double t = 0.0;          // seconds since start of the hit
  IVec2 cell{};            // the enemy's cell
  Vec2 offset{};           // sub-cell offset in tiles
  float value = 0.0f;      // the number shown
  uint32_t seed = 0;       // the number's fixed jitter
  uint8_t style = empty;   // 0 hit, 1 critical hit, 2 heal; 3 marks an empty slot

  static constexpr uint8_t empty = 3;
  bool is_empty() const { return style == empty; }
};

}  // namespace tk
