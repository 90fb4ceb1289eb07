// The level's wave simulation as the frame loop reaches it.
// Waiting for the wave simulation: the steps of the wave tick, the raid-end
// test and the tumkins' facing. The frame loop already calls them at their
// places.
#pragma once

#include <cstdint>

namespace tk {

struct Level;
struct SimContext;

namespace logic {

// One fixed step of the raid. Called by Game::tick only in phases 5, 6 and 7
// and only with the game, victory, being-defeated or defeat screen on top.
void tick(SimContext& ctx);

// Called once per frame by Game::draw: in phase 5 it ends the raid when the
// raid is over.
void check_raid_end(SimContext& ctx);
// The population in use: each tumkin on the map and in the hand counts 1.
// The relics that change the count wait for the wave rules.
int32_t population(const Level& level);

}  // namespace logic

namespace tumkin {

// Turns every tumkin toward its current target; each fake tick calls it while
// the game screen is on top. Waiting for the wave simulation's targeting.
void face_targets(SimContext& ctx);

}  // namespace tumkin
}  // namespace tk
