// The coming chunks falling onto the map at the end of a day, each on a black
// square that hides the map behind it while it falls.
#pragma once

#include "render/sprite.h"
#include "util/arena2d.h"

namespace tk {

struct SimContext;

namespace coming_chunk {

// Once a frame while the level is in EndOfDay, before the phase machine tests
// for the landing: gives the landing effects of the chunks that have just
// landed (sim/coming_chunks) and appends every coming chunk's sprites at its
// drop height, offset by the context's view offset.
void draw_coming_chunks(SimContext& ctx, SpriteList& sprites, const ArenaShelf16& atlas);

}  // namespace coming_chunk
}  // namespace tk
