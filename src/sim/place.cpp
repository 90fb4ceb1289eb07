#include "sim/place.h"

#include <utility>

#include "content/tumkin.h"
#include "sim/coin.h"
#include "sim/explosion.h"
#include "sim/path_requests.h"
#include "sim/sim_context.h"
#include "sim/spreading.h"
#include "util/hash_rng.h"

namespace tk::build {

void place_entity(SimContext& ctx, Entity e, IVec2 cell, const PlaceFlags& flags) {
  Level& level = ctx.level;
  switch (e.ty.kind) {
    case EntityType::Manure:
      logic::make_fertile(ctx, cell.x, cell.y);
      ctx.sound.play_one_shot("event:/Events/BuildManure");
      break;
    case EntityType::GrowthHormone:
      logic::spread_plant(ctx, cell.x, cell.y, true, true);
      ctx.sound.play_one_shot("event:/Events/SlimeSquish");
      break;
    case EntityType::Dynamite:
      ctx.sound.play_one_shot("event:/Events/BuildDynamite");
      ctx.effects.destroy_queue.push_back(DestroyRequest{cell, false});
      explosion::process_destroy_queue(ctx);
      break;
    default: {
      std::optional<Entity>* slot = level.world.slot_mut(cell.x, cell.y);
      TK_ASSERT(slot != nullptr, "placing outside the map at {},{}", cell.x, cell.y);
      e.t_placed = ctx.now;
      e.pop = 1.0f;
      if (flags.fresh_identity != nullptr) {
        TK_ASSERT(flags.locale != nullptr, "a fresh name needs a locale");
        e.seed = HashRng::next(*flags.fresh_identity);
        e.name = tumkin::random_name(*flags.fresh_identity, *flags.locale);
      }
      const EntityType::Kind kind = e.ty.kind;
      *slot = std::move(e);
      if (flags.grant && (kind == EntityType::Tulsi || kind == EntityType::Bodhi)) {
        coin::spawn_banish_coin(ctx, Vec2{static_cast<float>(cell.x * 16 + 8 + 320) - ctx.view_offset.x,
                                          static_cast<float>(cell.y * 16 + 8 + 180) - ctx.view_offset.y});
      }
      if (flags.sound) ctx.sound.play_one_shot("event:/Events/PlaceObject");
      break;
    }
  }
  level.same_square_flag = true;
  level_stale::mark_stale(ctx.paths);
}

}  // namespace tk::build
