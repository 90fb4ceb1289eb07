#include "sim/tumkin_attack.h"

#include "sim/sim_context.h"

namespace tk::tumkin {

void attack(SimContext& /*ctx*/) {
  // Strikes come with the attack rules.
}

void face_targets(SimContext& /*ctx*/) {
  // Turning toward targets comes with the attack rules.
}

}  // namespace tk::tumkin
