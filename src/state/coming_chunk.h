// ComingChunk: a chunk dropping onto the map at the end of a day, saved with
// the level. Making, placing and landing them is sim/coming_chunks.
#pragma once

#include "core/ivec2.h"
#include "state/world.h"

namespace tk {

struct ComingChunk {
  IVec2 pos;             // chunk coordinate where it lands
  float d_start = 0.0f;  // drop distance
  double t_start = 0.0;  // seconds since start when the drop began; a load sets -5.0
  Chunk chunk;
  bool sounded = false;  // landing sound played
  friend bool operator==(const ComingChunk&, const ComingChunk&) = default;
};

}  // namespace tk
