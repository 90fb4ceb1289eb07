// Tumkin attack and facing: the "Tumkin Attack" step of the wave tick and the
// turn of every tumkin toward its target at each fake tick.
#pragma once

namespace tk {

struct SimContext;

namespace tumkin {

// Lets every ready tumkin strike the enemies its attack pattern reaches.
void attack(SimContext& ctx);
// Turns every tumkin toward its best target; each fake tick calls it while
// the game screen is on top.
void face_targets(SimContext& ctx);

}  // namespace tumkin
}  // namespace tk
