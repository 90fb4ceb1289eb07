// The wave tick: one fixed step of the raid, every step of the simulation
// once in a fixed order, counted at the end. Game::tick runs it in Raid,
// RaidOver and TentsRetiring with the game, victory, being-defeated or defeat
// screen on top; nothing of a raid advances per frame.
#pragma once

#include <cstdint>

namespace tk {

struct Effects;
struct Level;
struct SimContext;

namespace logic {

void tick(SimContext& ctx);

// Steps of the wave tick that are this module's own.
// A shed hit this tick (anim 4) shows 5, 6, 7 at the ends of the next ticks,
// then rests at 0.
void animate_sheds(SimContext& ctx);
// Each sprinkler pulses on the ticks where tick + seed is a multiple of 16.
void update_sprinklers(SimContext& ctx);
// Removes the dead (hp not above 0, NaN included) and the enemies taken out
// of the raid (Effects::removed_enemies, emptied here), the survivors in
// order, and renumbers the banner index (Effects::banners) to match.
void clean_enemies(Level& level, Effects& effects);

// The population in use: the tumkins on the map and those among moved items
// in the hand, each weighing 1 less with the GoldTop, 1 more with the Morel and
// 1 less with the Shackles, never below 0.
int32_t population(const Level& level);

}  // namespace logic
}  // namespace tk
