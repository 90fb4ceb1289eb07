// The build interaction: taking, placing, lifting, rotating and returning the
// items of the hand (state/hand.h).
#pragma once

#include <cstdint>

#include "core/ivec2.h"
#include "sim/path_requests.h"
#include "state/hand.h"

namespace tk {

struct Game;

namespace build {

// Empties the level's hand. Lifted entities (`Moving`) go back to the cells
// they came from; after `Moving`, `Building` and `BuildingImmediateDrag` the
// path data are marked stale; every other variant is simply dropped. An empty
// hand is left alone. Waiting for the placement rules: an entity whose cell is
// taken is not yet moved to a free cell near it (it is logged, "Could not find
// placement for entity at " and the cell).
void return_held_entity(Game& game);

// Takes the entity on map cell (x, y) into the hand as `Moving` with one item
// (the cell it came from), marks the path data stale and plays
// "event:/Events/PickupObject". An empty cell leaves everything as it is.
void pick_up_entity(Game& game, int32_t x, int32_t y);

// Takes (or, from the copy-ready hand, copies) every movable entity inside the
// box between cells (x0, y0) and (x1, y1) into the hand and remembers the
// selection. Waiting for the build interaction's selection rules: nothing
// qualifies yet, so it plays "event:/Events/UiInvalid" and the hand stays empty.
void pick_up_box(Game& game, int32_t x0, int32_t y0, int32_t x1, int32_t y1);

// Turns a held `BuildingMultiple` selection a quarter turn: each offset (x, y)
// becomes (a·y, b·x); the remembered selection becomes the turned one.
// (-1, 1) turns clockwise, (1, -1) back. A `Moving` hand keeps the cells its
// entities were lifted from, which must not change while they are carried;
// turning it waits for the build interaction's carried offsets.
void rotate_held_selection(Game& game, int32_t a, int32_t b);

// Whether the held entity may trade places with the entity on `target`, that
// one going to `origin`: the occupant can be lifted and may stand on `origin`
// as it is now, and the held kind may stand on `target` once it is empty.
// Only the rule the path requests need; the build interaction's placement
// rules come with building by hand.
bool can_swap_entities(const Game& game, const Entity& held, IVec2 target, IVec2 origin);

// What this frame's path requests are built from: the level, the cell under
// the pointer and the swap rule.
PathInputs path_inputs(const Game& game);

}  // namespace build
}  // namespace tk
