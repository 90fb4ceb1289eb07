// Putting an entity into a cell: the part every placement shares, whether a
// hand builds it or the wave rules grow or summon it. The build interface
// wraps this with pricing and the tutorial.
#pragma once

#include <cstdint>

#include "core/ivec2.h"
#include "state/entity.h"

namespace tk {

struct Locale;
struct SimContext;

namespace build {

struct PlaceFlags {
  bool sound = false;  // play "event:/Events/PlaceObject" for an ordinary entity
  bool grant = false;  // a placed Tulsi or Bodhi pays one banish coin
  // Set while the hand is in Building mode: the entity gets a fresh seed and
  // name from this state (the game's rng_free), so two copies from one hand
  // differ. Lifted and grown entities keep their own.
  uint32_t* fresh_identity = nullptr;
  const Locale* locale = nullptr;  // for the fresh name; required with fresh_identity
};

// Writes `e` into `cell`, replacing what was there, or carries out its kind's
// effect instead (Manure, GrowthHormone, Dynamite); then marks the world
// stale. The cell's chunk must exist (Dynamite aside).
void place_entity(SimContext& ctx, Entity e, IVec2 cell, const PlaceFlags& flags);

}  // namespace build
}  // namespace tk
