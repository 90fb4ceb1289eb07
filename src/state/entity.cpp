#include "state/entity.h"

#include "content/tumkin.h"
#include "util/hash_rng.h"

namespace tk {

Entity Entity::make(EntityType ty, uint32_t& rng, const Locale& locale) {
  // The seed is drawn first and the tumkin name after it, from the same state:
  // saved runs and daily seeds depend on this order.
  const uint32_t seed = HashRng::next(rng);
  std::string name = ty.kind == EntityType::Tumkin ? tumkin::random_name(rng, locale) : std::string();
  return Entity{
      .ty = ty,
      .dir = IVec2{0, 1},
      .cooldown = 0,
      .attacking = false,
      .anim = 0,
      .xp = 0.0f,
      .seed = seed,
      .t_placed = -5.0,  // long ago: no pop-in
      .pop = 1.0f,
      .spawn_interval = 1,
      .spawn_phase = 0,
      .spawn_count = 0,
      .spawns_left = 0,
      .raids_left = 1,
      .level_tier = 1,
      .kills = 0,
      .damage_dealt = 0.0f,
      .name = std::move(name),
      .crit = false,
      .kill_coin_taken = false,
  };
}

}  // namespace tk
