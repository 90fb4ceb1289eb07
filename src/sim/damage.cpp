#include "sim/damage.h"

namespace tk::process_damage {

void draw_damage_numbers(Game& /*game*/, SpriteList& /*list*/) {
  // The number sprites come with the wave simulation's damage numbers.
}

}  // namespace tk::process_damage
