#include "view/damage_number_draw.h"

namespace tk::process_damage {

void draw_damage_numbers(const RandomPool<DamageNumber>& /*numbers*/, bool /*shown*/, double /*now*/,
                         SpriteList& /*list*/) {
  // The number sprites come with the wave simulation's damage numbers.
}

}  // namespace tk::process_damage
