// The hand: what the player holds in the build interaction. It is a field of
// the level, so it is saved with it and travels with every undo snapshot.
// Taking, placing, lifting, rotating and returning held items come with the
// build interaction.
#pragma once

#include <cstdint>
#include <variant>
#include <vector>

#include "core/ivec2.h"
#include "state/entity.h"

namespace tk {

struct Game;

// One held entity with its cell: the cell it was lifted from (`Moving`) or
// the cell of the entity it copies (`BuildingMultiple`).
struct HeldItem {
  Entity entity;
  IVec2 cell;
  friend bool operator==(const HeldItem&, const HeldItem&) = default;
};

struct HandEmpty {
  friend bool operator==(const HandEmpty&, const HandEmpty&) = default;
};
struct HandMoving {
  std::vector<HeldItem> items;
  friend bool operator==(const HandMoving&, const HandMoving&) = default;
};
// A kind taken from build-bar slot `slot`; the template entity never changes.
struct HandBuilding {
  Entity entity;
  uint64_t slot = 0;
  friend bool operator==(const HandBuilding&, const HandBuilding&) = default;
};
struct HandBuildingImmediateDrag {
  Entity entity;
  uint64_t slot = 0;
  friend bool operator==(const HandBuildingImmediateDrag&, const HandBuildingImmediateDrag&) = default;
};
// A box being dragged from a world pixel point.
struct HandStartBox {
  IVec2 point;
  friend bool operator==(const HandStartBox&, const HandStartBox&) = default;
};
struct HandCopyReady {
  friend bool operator==(const HandCopyReady&, const HandCopyReady&) = default;
};
struct HandStartBoxCopy {
  IVec2 point;
  friend bool operator==(const HandStartBoxCopy&, const HandStartBoxCopy&) = default;
};
struct HandBuildingMultiple {
  std::vector<HeldItem> items;
  friend bool operator==(const HandBuildingMultiple&, const HandBuildingMultiple&) = default;
};

// The variant index is the code the level file stores (0 Empty … 7
// BuildingMultiple). Copies are deep: every entity and name is copied.
struct Hand : std::variant<HandEmpty, HandMoving, HandBuilding, HandBuildingImmediateDrag, HandStartBox, HandCopyReady,
                           HandStartBoxCopy, HandBuildingMultiple> {
  using Empty = HandEmpty;
  using Moving = HandMoving;
  using Building = HandBuilding;
  using BuildingImmediateDrag = HandBuildingImmediateDrag;
  using StartBox = HandStartBox;
  using CopyReady = HandCopyReady;
  using StartBoxCopy = HandStartBoxCopy;
  using BuildingMultiple = HandBuildingMultiple;
  using variant::variant;
  static constexpr uint32_t variant_count = 8;

  bool is_empty() const { return index() == 0; }
  friend bool operator==(const Hand& a, const Hand& b) {
    return static_cast<const variant&>(a) == static_cast<const variant&>(b);
  }
};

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

}  // namespace build
}  // namespace tk
