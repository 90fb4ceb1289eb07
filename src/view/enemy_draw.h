// Enemy drawing: each enemy drawn from its record every frame (its body by
// facing and walk frame, gliding between cells and squashed just after a hit;
// stun stars, the king marker, the small health bar), and the boss bar at the
// top of the screen during a raid. The sheet sizes below are shared with the
// art generator, so the sheets it writes are the sheets drawn here.
#pragma once

#include <cstdint>
#include <string>

#include "content/enemy.h"
#include "core/vec2.h"
#include "render/sprite.h"
#include "util/arena2d.h"

namespace tk {

struct Level;
struct Locale;

namespace enemy {

// A kind's sheet cell size S (48, 32 or 16) and body height H: the body is
// drawn H/S of its height above the cell's bottom edge, the rest of the cell
// below it.
struct DrawSize {
  int32_t cell = 16;
  int32_t body = 16;
  friend constexpr bool operator==(DrawSize, DrawSize) = default;
};
DrawSize draw_size(const EnemyType& ty);

// The squash of a body `elapsed` seconds after its last damaging hit: the
// drawn size as fractions of S, 1.45 × 0.7 at once, about 1.81 × 0.46 after
// 0.13 s and back to 1 × 1 from 0.22 s on.
Vec2 squash(double elapsed);

// Appends the sprites of one enemy; its body's sheet is its kind's, which is
// the record's `asset_name` for every enemy the game makes. `offset` is the
// view offset, `depth` its body's depth (markers and bars sit just in front),
// `ticks_per_step` its step time now, which spreads the walk between two cells.
void draw_enemy(const Enemy& e, Vec2 offset, float depth, int32_t ticks_per_step, SpriteList& sprites);

// The enemy the boss bar follows: the king with the smallest share of its hit
// points left, the earlier one on a tie; an infinite king counts as
// unhurt. None without a king.
const Enemy* most_wounded_king(const Level& level);

// The text of a strength level's skulls: one "|{skull}" icon a level, at most
// `max_skulls`; nothing at level 0 or below.
std::string skull_row(int32_t level);

// During a raid, with the game screen on top: the bar of the most wounded king
// at the top of the screen, its title with the king's skull row and its hit
// points.
void draw_boss_health_bar(const Level& level, bool game_on_top, const Locale& locale, const ArenaShelf16& atlas,
                          SpriteList& sprites);

}  // namespace enemy
}  // namespace tk
