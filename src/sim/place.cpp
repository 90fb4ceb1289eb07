/*
 * Carries out one placement by switching on the entity's kind. Ordinary entities are stamped and
 * moved into the cell's slot, while consumable kinds act on the cell instead: they change its
 * tile, clear or test its occupant, grow plants or queue a destruction. Random payloads for
 * animated tiles come from the context's `rng_free`, whereas fresh seeds and names come from the
 * state passed in the flags. Whatever the kind, control leaves the switch through the same two
 * steps, which flag the level and mark the path data stale.
 */
#include "sim/place.h"

#include <utility>

#include "content/tumkin.h"
#include "sim/coin.h"
#include "sim/explosion.h"
#include "sim/path_requests.h"
#include "sim/sim_context.h"
#include "sim/spreading.h"
#include "util/hash_rng.h"
#include "util/log.h"

namespace tk::build {

namespace {

// A payload for an animated tile (swamp, toxic waste): the game's own random state.
uint32_t tile_phase(SimContext& ctx) {
  // Callers pass the result as an argument to `set_tile`, so the state advances even when the cell
  // turns out to have no tile.
  TK_ASSERT(ctx.rng_free != nullptr, "a new animated tile needs the game's random state");
  return HashRng::next(*ctx.rng_free);
}

// Sets the cell's tile; a cell outside every chunk has none to change.
void set_tile(Level& level, IVec2 cell, Tile tile) {
  if (Tile* t = level.world.tile_mut(cell.x, cell.y)) *t = tile;
}

// Removes the cell's entity when its kind may not stand on the tile it now has.
void remove_unless_allowed(Level& level, IVec2 cell, Tile::Kind on) {
  // The test uses the kind passed as `on` rather than reading the tile back: DirtWand passes Grass
  // whatever the biome's base tile is, and ToxicWaste passes Fertile.
  std::optional<Entity>* slot = level.world.slot_mut(cell.x, cell.y);
  if (slot == nullptr || !slot->has_value()) return;
  if (!type_entity::can_place((*slot)->ty, on, static_cast<const EntityType*>(nullptr), level.relics)) slot->reset();
}

// Cells are 16 units wide and the map origin sits at (320, 180), so adding 8 more gives the cell's
// centre: cell (2, 3) lands at (360, 236).
void small_explosion(SimContext& ctx, IVec2 cell) {
  Sprite s{SpriteName("small_explosion"), Colour{1.0f, 1.0f, 1.0f, 1.0f}, Vec2{0.0f, 0.0f}, IVec2{1, 1}, IVec2{0, 0},
           Vec2{static_cast<float>(cell.x * 16 + 328), static_cast<float>(cell.y * 16 + 188)}, -0.9f, true, true};
  ctx.effects.effects.push(Effect{s, 8, 0, 1, false});
}

// Same cell centre as the explosion, but with the view offset subtracted.
void grant_banish_coin(SimContext& ctx, IVec2 cell) {
  coin::spawn_banish_coin(ctx, Vec2{static_cast<float>(cell.x * 16 + 8 + 320) - ctx.view_offset.x,
                                    static_cast<float>(cell.y * 16 + 8 + 180) - ctx.view_offset.y});
}

}  // namespace

void place_entity(SimContext& ctx, Entity e, IVec2 cell, const PlaceFlags& flags) {
  Level& level = ctx.level;
  switch (e.ty.kind) {
    case EntityType::Manure:
      logic::make_fertile(ctx, cell.x, cell.y);
      ctx.sound.play_one_shot("event:/Events/BuildManure");
      break;
    case EntityType::GrowthHormone:
      // The plants it grows are placements of the same hand: built in
      // Building mode, each takes a fresh seed and name as the hand's own do.
      logic::spread_plant(ctx, cell.x, cell.y, true, true, flags.fresh_identity, flags.locale);
      ctx.sound.play_one_shot("event:/Events/SlimeSquish");
      break;
    case EntityType::Dynamite: {
      ctx.sound.play_one_shot("event:/Events/BuildDynamite");
      // The kind is copied before any branch rewrites the tile. Roads and ice absorb the blast by
      // changing tile, leaving the cell's entity alone here; other ground goes through the destroy
      // queue, which is processed at once.
      const Tile::Kind under = level.world.tile(cell.x, cell.y).kind;
      if (under == Tile::Road || under == Tile::RoadTile) {
        set_tile(level, cell, Tile{biome::base_tile(level.biome), 0});
      } else if (under == Tile::Ice) {
        set_tile(level, cell, Tile{Tile::Swamp, tile_phase(ctx)});
      } else {
        ctx.effects.destroy_queue.push_back(DestroyRequest{cell, false});
        explosion::process_destroy_queue(ctx);
      }
      small_explosion(ctx, cell);
      break;
    }
    case EntityType::Hose: {
      set_tile(level, cell, Tile{Tile::Swamp, tile_phase(ctx)});
      if (std::optional<Entity>* slot = level.world.slot_mut(cell.x, cell.y)) slot->reset();
      ctx.sound.play_one_shot("event:/Events/BuildGardenHose");
      break;
    }
    case EntityType::DirtWand:
      set_tile(level, cell, Tile{biome::base_tile(level.biome), 0});
      remove_unless_allowed(level, cell, Tile::Grass);
      ctx.sound.play_one_shot("event:/Events/DirtWand");
      break;
    case EntityType::ToxicWaste:
      set_tile(level, cell, Tile{Tile::ToxicWaste, tile_phase(ctx)});
      remove_unless_allowed(level, cell, Tile::Fertile);
      ctx.sound.play_one_shot("event:/Events/NuclearWaste");
      break;
    case EntityType::IceWand:
      // Only the kind changes, so the tile keeps its payload and no random draw is needed.
      if (Tile* t = level.world.tile_mut(cell.x, cell.y)) t->kind = Tile::Ice;
      remove_unless_allowed(level, cell, Tile::Ice);
      ctx.sound.play_one_shot("event:/Events/IceWand");
      break;
    default: {
      std::optional<Entity>* slot = level.world.slot_mut(cell.x, cell.y);
      TK_ASSERT(slot != nullptr, "placing outside the map at {},{}", cell.x, cell.y);
      e.t_placed = ctx.now;
      e.pop = 1.0f;
      if (flags.fresh_identity != nullptr) {
        TK_ASSERT(flags.locale != nullptr, "a fresh name needs a locale");
        // The seed is drawn before the name from the same state; swapping the two would change
        // both, for the same starting state.
        e.seed = HashRng::next(*flags.fresh_identity);
        e.name = tumkin::random_name(*flags.fresh_identity, *flags.locale);
      }
      // Read before the move below, since `e` must not be relied on afterwards.
      const EntityType::Kind kind = e.ty.kind;
      *slot = std::move(e);
      if (flags.grant && (kind == EntityType::Tulsi || kind == EntityType::Bodhi)) grant_banish_coin(ctx, cell);
      if (flags.sound) ctx.sound.play_one_shot("event:/Events/PlaceObject");
      break;
    }
  }
  level.same_square_flag = true;
  level_stale::mark_stale(ctx.paths);
}

}  // namespace tk::build
