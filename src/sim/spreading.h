// Plants spreading to their neighbours and the two soil changes. Every change
// goes through the placement rule of the kinds, so nothing lands where it
// could not be built by hand.
#pragma once

#include <cstdint>

namespace tk {

struct Locale;
struct SimContext;

namespace logic {

// Copies the plant on (x, y) into each free neighbour where it may grow,
// east, north, west, south. Trees spread only with `include_trees`. Each new
// plant's seed comes from rng_world; a spread made by a placement of the hand
// in Building mode passes that placement's `fresh_identity` and `locale`
// (build::PlaceFlags), which then give every new plant a fresh seed and name.
void spread_plant(SimContext& ctx, int32_t x, int32_t y, bool include_trees, bool with_sound,
                  uint32_t* fresh_identity = nullptr, const Locale* locale = nullptr);
// Turns the ground fertile (swamp fertile soil in the Swamp biome) where
// Manure may go, removing what may not stand on fertile soil.
void make_fertile(SimContext& ctx, int32_t x, int32_t y);
// Turns the ground to toxic waste of a random variant where ToxicWaste may go,
// removing what may not stand on it.
void make_waste_tile(SimContext& ctx, int32_t x, int32_t y);

}  // namespace logic
}  // namespace tk
