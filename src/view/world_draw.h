// The live map as the in-game view shows it, layer by layer: every chunk's
// ground, the entities, then the joined pieces of hedges, ruins and roads,
// each cell at 16 x tile + (320, 180) minus the view offset. Unlike a chunk
// drawn apart, the joined pieces connect across chunk borders.
#pragma once

#include <optional>
#include <vector>

#include "core/ivec2.h"
#include "core/vec2.h"
#include "render/sprite.h"
#include "state/world.h"
#include "util/arena2d.h"

namespace tk {

struct Level;

namespace world {

// What the view adds to the level: where the map is drawn, the cell under the
// pointer (none for a picture without a pointer), the clock of the hedge and
// ruin pops (seconds since start) and how much of the map is drawn: the
// chunks the 640 x 360 view touches (with room for sprites that reach past
// their cell), or the whole map for a picture of all of it.
struct WorldView {
  Vec2 offset{};
  std::optional<IVec2> hovered{};
  double now = 0.0;
  bool whole_map = false;
};

// The chunks drawn, in world order: those of the map that the view touches
// (every chunk for the whole map).
std::vector<IVec2> chunks_drawn(const World& world, const WorldView& view);

// Ground tiles at depth 0; road tiles draw nothing here.
void draw_ground(const Level& level, const WorldView& view, SpriteList& sprites);
// Every entity but hedges and ruins at depth -0.1; under Ectoplasm tumkins are
// pale ghosts that move with the wave clock. Off the chunks drawn, the tents
// whose skull row can reach into the view, and outside a raid every king's
// tent (its marker stays on screen wherever the tent is).
void draw_entities(const Level& level, const WorldView& view, SpriteList& sprites, const ArenaShelf16& atlas);
// The hedges and the ruins as joined pieces that pop like other entities: a
// piece squashes and stretches for 0.4 s after its pop starts, keeping its
// bottom edge and its horizontal centre. Every ruin shows the level's biome.
void draw_hedges(const Level& level, const WorldView& view, SpriteList& sprites);
void draw_ruins(const Level& level, const WorldView& view, SpriteList& sprites);
// The road pieces at depth 0, joined by their road neighbours.
void draw_roads(const Level& level, const WorldView& view, SpriteList& sprites);

// The five layers in order: ground, entities, hedges, ruins, roads, each over
// the chunks drawn. A chunk left out would have had every sprite culled, so
// the picture is the same as with every chunk drawn.
void draw_world(const Level& level, const WorldView& view, SpriteList& sprites, const ArenaShelf16& atlas);

// The neighbour mask (0..15) of a cell of `cells`: 1 right, 2 above, 4 left,
// 8 below.
int32_t neighbour_mask(const CellSet& cells, IVec2 p);

}  // namespace world
}  // namespace tk
