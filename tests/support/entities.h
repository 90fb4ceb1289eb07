// An entity with the record's own defaults (from Entity::make), a fixed seed and
// no name, so drawing and tooltip tests don't depend on random draws.
#pragma once

#include <cstdint>

#include "state/entity.h"
#include "util/locale.h"

namespace tk::test {

inline Entity placed_entity(EntityType ty, uint32_t seed = 0) {
  uint32_t rng = 0;
  Entity e = Entity::make(ty, rng, Locale{});
  e.seed = seed;
  e.name.clear();
  return e;
}

}  // namespace tk::test
