// The level's wave simulation as the frame loop reaches it.
// Waiting for the wave simulation: the steps of the wave tick and the raid-end
// test. The frame loop already calls both at their places.
#pragma once

#include <cstdint>

namespace tk {

struct Game;

namespace logic {

// One fixed step of the raid. Called by Game::tick only in phases 5, 6 and 7
// and only with the game, victory, being-defeated or defeat screen on top.
void tick(Game& game);

// Called once per frame by Game::draw: in phase 5 it ends the raid when the
// raid is over.
void check_raid_end(Game& game);
// The population in use: each tumkin on the map and in the hand counts 1.
// The relics that change the count wait for the wave rules.
int32_t population(const Game& game);

}  // namespace logic
}  // namespace tk
