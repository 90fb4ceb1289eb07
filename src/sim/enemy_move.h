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

// Wave ticks per step of enemy i now, at least 2. `banners` are the indices of
// the banner-carrying enemies (Effects::banners).
int32_t ticks_per_step(const Level& level, std::span<const uint64_t> banners, uint64_t i);

// The tile the Salt curse leaves where fertile soil was: the biome's plain ground.
Tile::Kind salt_ground(Biome b);

}  // namespace enemy
}  // namespace tk
