// Explosions and the destroy queue: the two lists of the game object's
// transient record (Effects) that remove entities and set off blasts.
#pragma once

#include <cstdint>

#include <span>
#include <vector>

#include "content/biome.h"
#include "content/tile.h"
#include "core/ivec2.h"
#include "util/multimap.h"

namespace tk {

struct Enemy;
struct SimContext;

// One pending blast.
struct Explosion {
  IVec2 cell{};               // the blast's centre cell
  float damage = 0.0f;        // base damage to each enemy in a blast cell
  uint32_t due = 0;           // the level tick at or after which it goes off
  bool destroys = false;      // queue the entities of the blast cells for destruction
  bool hurts = false;         // damage the enemies in the blast cells
  bool clears_roads = false;  // road tiles of the blast cells go back to ground
  bool nuclear = false;       // the large pattern, the nuclear effect and sound, toxic waste
  friend bool operator==(const Explosion&, const Explosion&) = default;
};

// One entry of the destroy queue. `in_raid` is set by the raid (trampling,
// blasts) and clear for the player's dynamite; only raid requests pay relic
// refunds, fertilise with the Plow and detonate nuclear bombs.
struct DestroyRequest {
  IVec2 cell{};
  bool in_raid = false;
  friend bool operator==(const DestroyRequest&, const DestroyRequest&) = default;
};

namespace explosion {

// The "Do Explosions" step of the wave tick: sets off every blast that is due.
void do_explosions(SimContext& ctx);

// Removes the entities queued for destruction and queues the resulting
// explosions; called after every tick, whether or not the wave step ran, and
// right after a build placement.
void process_destroy_queue(SimContext& ctx);


// The ground a blast leaves where a road was.
Tile::Kind ground_tile(Biome b);

// The 3x3 square, centre last; the 5x5 square without its corners, centre first.
std::span<const IVec2> blast_pattern(bool nuclear);

// The enemies standing on each cell now, in list order: one pass over the
// list, so a blast looks its cells up instead of scanning the list per cell.
MultiMap<uint64_t> enemies_by_cell(std::span<const Enemy> enemies);
// The same answer for one cell by a scan of the whole list: the plain rule,
// kept to check the lookup against and to time it by.
std::vector<uint64_t> enemies_on_cell_by_scan(std::span<const Enemy> enemies, IVec2 cell);

}  // namespace explosion
}  // namespace tk
