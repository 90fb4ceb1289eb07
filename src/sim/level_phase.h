// The level's phase machine: the one operation that changes the phase with its
// exit and entry actions, the per-frame step that advances the timed phases,
// the per-frame test that ends a raid, and the tents' retreat after a raid.
// All waits run on the game clock (SimContext::now), never on the fixed tick.
#pragma once

#include <optional>
#include <vector>

#include "core/ivec2.h"
#include "state/level.h"

namespace tk {

struct SimContext;

namespace level {

// The one way the game changes the phase: stamps `phase_started`, commits the
// coming chunks when leaving the end of the day, runs the new phase's entry
// action and writes the phase (entering the end of the day saves
// "level_endturn.dat" after the phase is written).
void set_game_state(SimContext& ctx, GameState phase);

// Where the shop panel is drawn this frame: its vertical offset in view pixels
// (negative is up, -500 out of view) and its visibility 0 … 1.
struct ShopSlide {
  float offset_y = 0.0f;
  float visibility = 0.0f;
};

// The shop panel's vertical offset in the three shop phases, t being the
// phase's progress 0..1: from -500 up to 0 with a small overshoot (about 35
// px) sliding in, 0 while open, a small dip then back to -500 sliding out; 0
// in the other phases. The panel, its tooltip and its buttons all follow it.
float shop_slide_offset(GameState phase, float t);

// Once a frame while the game or the being-defeated screen is on top:
// advances the timed phases and completes the end of the day once every
// coming chunk has landed. In the three shop phases it answers where the
// panel goes, as computed before any phase change of this frame.
std::optional<ShopSlide> update_game_state(SimContext& ctx);

}  // namespace level

namespace logic {

// Once a frame, before the interface pass: ends the raid when nothing is left
// to fight or send, or at once with the next-day cheat.
void check_raid_end(SimContext& ctx);

// Entry action of TentsRetiring: refills every tent for the next raid, counts
// its raids down and removes the exhausted ones in a puff of smoke.
void retire_tents(SimContext& ctx);

// The cells of every tent with no raid left, in world order and, within a
// chunk, in slot order.
std::vector<IVec2> exhausted_tent_positions(const World& world);

}  // namespace logic
}  // namespace tk
