// Enemy movement: the "Move Enemies" step of the wave tick and the step time
// of an enemy.
#pragma once

#include <cstdint>
#include <span>

#include "content/biome.h"
#include "content/tile.h"

namespace tk {

struct Level;
struct SimContext;

namespace enemy {

// Counts every enemy's stun and step timers down and steps those whose step
// is due, with everything their new cell and its neighbours do.
void move_enemies(SimContext& ctx);

class BannerCells;

// Wave ticks per step of enemy i now, at least 2. `banners` are the indices of
// the banner-carrying enemies (Effects::banners); `cells`, when given, the
// same carriers counted by cell, which then answer in place of a pass over
// `banners`.
int32_t ticks_per_step(const Level& level, std::span<const uint64_t> banners, uint64_t i,
                       const BannerCells* cells = nullptr);
// The same inside a rule: through the context's `Effects::banner_cells` while
// a step holds them.
int32_t ticks_per_step(const SimContext& ctx, uint64_t i);

// The tile the Salt curse leaves where fertile soil was: the biome's plain ground.
Tile::Kind salt_ground(Biome b);

}  // namespace enemy
}  // namespace tk
