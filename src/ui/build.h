// The build interaction: what may be built where, building and dropping
// entities, lifting and copying them, turning and returning what the hand
// holds (state/hand.h). The build input (ui/build_input) calls these once per
// frame; the build bar and the actions call them too.
//
// The return list (Game::return_list) holds the entities of the last lift as
// they were lifted; it travels with every undo snapshot (`push_undo`), so a
// return always puts back the entities of the hand being cancelled.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "core/ivec2.h"
#include "sim/path_requests.h"
#include "state/hand.h"

namespace tk {

struct Game;
struct World;

// Whether an entity of a kind may go on a cell, and if not why. The codes
// matter: the hand preview colours by them.
enum class PlacementReason : uint8_t {
  Valid = 0,      // it may stand there, and gold and housing suffice
  NoGold = 1,     // it may stand there, but the gold does not cover its cost
  NoHousing = 2,  // it may stand there and is affordable, but it is a tumkin and the housing is full
  Blocked = 3,    // it may not stand there
  SameKind = 4,   // it may not stand there because exactly the same kind already does
};

namespace build {

// [Placement rules]

// Gold and housing allow buying one entity of the kind now.
bool can_buy_item(const Game& game, const EntityType& kind);
// The placement rule for the entity's kind on the cell as it is now.
bool can_place_held(const Game& game, const Entity& entity, IVec2 cell);
// Whether the held entity may trade places with the entity on `target`, that
// one going to `origin`: the occupant can be lifted and may stand on `origin`
// as it is now, and the held kind may stand on `target` once it is empty. An
// empty target is never a swap.
bool can_swap_entities(const Game& game, const Entity& held, IVec2 target, IVec2 origin);
PlacementReason placement_reason(const Game& game, const EntityType& kind, IVec2 cell);
// The reason for one item of a group built together, the earlier valid items
// of the group having committed gold, housing need and housing capacity.
PlacementReason placement_reason_committed(const Game& game, const EntityType& kind, IVec2 cell,
                                           int64_t committed_gold, int32_t committed_need,
                                           int32_t committed_capacity);
// One reason per item, in list order, at item cell + offset; each valid item
// commits its cost, need and housing value for the items after it.
std::vector<PlacementReason> placement_reasons(const Game& game, std::span<const HeldItem> items, IVec2 offset);

struct SplitPlacements {
  std::vector<HeldItem> placeable;
  std::vector<HeldItem> blocked;
};
// Splits a lifted selection laid down with `anchor` on `cursor`: an item is
// placeable when it may stand on its target or may swap with its occupant.
SplitPlacements split_blocked_placements(const Game& game, std::span<const HeldItem> items, IVec2 cursor,
                                         IVec2 anchor);

// [Placing]

struct PlaceOptions {
  bool charge = false;  // pay the build cost and complete the tutorial's purchase stages
  bool sound = false;   // "event:/Events/PlaceObject" for an ordinary entity
  bool grant = false;   // a placed Tulsi or Bodhi pays a banish coin
};

// Puts `entity` on `cell` (or carries out its kind's effect there), then sets
// the same-square flag and marks the paths stale. Callers call it only where
// the placement rule allows the kind.
void place_entity(Game& game, Entity entity, IVec2 cell, PlaceOptions options);
// Builds the valid items of a group with the first item on `cursor`: one undo
// snapshot before, "level.dat" not written. The hand does not change (unless
// the feedback for a group with nothing to build returns it).
void place_multiple(Game& game, std::span<const HeldItem> items, IVec2 cursor);
// Fills the move box between the two cells with the kind of build-bar slot
// `slot`, row by row, as long as it can be bought; one undo snapshot and a
// save of "level.dat" before the first entity.
void fill_box_with_kind(Game& game, IVec2 start_cell, IVec2 cursor, uint64_t slot);

// Pushes the level onto the undo history together with the return list.
void push_undo(Game& game);

// [Lifting and copying]
//
// Whatever changes the world or what the hand holds (lifting, laying down,
// turning, returning, copying) marks the level stale, so the counts, the path
// maps and the route preview with its idle marks are worked out again.

// Lifts the entity on `cell` into an empty hand as `Moving`; false (nothing
// changed) when the cell holds nothing liftable or the hand is not empty.
bool pick_up_entity(Game& game, IVec2 cell);
// The release of a move box from world pixel point `start_point` to the
// cursor cell: every liftable entity inside goes into the hand as `Moving`,
// or the hand becomes `Empty` when there is none.
void lift_box(Game& game, IVec2 start_point, IVec2 cursor);
// The copy box: copies of every entity in the box whose kind is on the build
// bar go into the hand as `BuildingMultiple` and into the clipboard.
void pick_up_box(Game& game, IVec2 start_point, IVec2 cursor);
// The chunks of the world in its own order; box operations visit them so.
std::vector<IVec2> world_chunk_coords(const World& world);

// [Hand]

// A quarter turn of a `Moving` or `BuildingMultiple` hand: each cell (x, y)
// becomes (a·y, b·x), each facing likewise. (-1, 1) turns clockwise, (1, -1)
// back. The clipboard becomes the turned list; the return list stays.
void rotate_held_selection(Game& game, int32_t a, int32_t b);
// Empties the hand; lifted entities go back to their cells, or to the nearest
// cell of a square spiral around it that takes them.
void return_held_entity(Game& game);
// The return of a hand read from "level.dat" at start-up: a `Moving` hand
// puts back its own entities (the return list is not saved), any other is
// dropped. Its search is bounded, as a file's hand may hold up to the
// held-items limit: an item off the map, or that finds no free cell within
// its spiral before the whole return has looked at `max_loaded_return_tests`
// cells, is dropped; the drops are counted in one log line.
void return_loaded_hand(Game& game);
// The first `count` steps of the square spiral around (0, 0): (1, 0), (1, -1),
// (0, -1), (-1, -1), (-1, 0), (-1, 1), (0, 1), (1, 1), (2, 1) ... (right,
// up, left, down with runs of 1, 1, 2, 2, 3, 3 ...).
std::vector<IVec2> spiral_offsets(uint32_t count);
// How far the return looks for a free cell.
inline constexpr uint32_t max_spiral_steps = 10000;
// How many cells the return of a loaded hand looks at in all: a hundred full
// spirals, some tens of milliseconds.
inline constexpr uint64_t max_loaded_return_tests = 100 * uint64_t{max_spiral_steps};

// The cell of a world pixel point: floor(p / 16) per axis.
IVec2 cell_of_point(IVec2 point);

// What this frame's path requests are built from: the level, the cell under
// the pointer and the swap rule.
PathInputs path_inputs(const Game& game);

}  // namespace build
}  // namespace tk
