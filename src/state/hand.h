// The hand: what the player holds in the build interaction. It is a field of
// the level, so it is saved with it and travels with every undo snapshot.
// Taking, placing, lifting, rotating and returning held items are in
// ui/build.h.
#pragma once

#include <cstdint>
#include <variant>
#include <vector>

#include "core/ivec2.h"
#include "state/entity.h"

namespace tk {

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

  // A deep copy: every held entity and its name.
  Hand clone() const { return *this; }
  bool is_empty() const { return index() == 0; }
  friend bool operator==(const Hand& a, const Hand& b) {
    return static_cast<const variant&>(a) == static_cast<const variant&>(b);
  }
};

}  // namespace tk
