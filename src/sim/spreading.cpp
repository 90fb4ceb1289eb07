#include "sim/spreading.h"

#include <algorithm>
#include <array>
#include <optional>

#include "content/type_entity.h"
#include "core/dir.h"
#include "sim/place.h"
#include "sim/sim_context.h"
#include "util/hash_rng.h"
#include "util/locale.h"

namespace tk::logic {
namespace {

using K = EntityType::Kind;

// The placement rule for `kind` on a cell as it stands now.
bool may_place(const Level& level, const EntityType& kind, int32_t x, int32_t y) {
  const Entity* occupant = level.world.entity(x, y);
  return type_entity::can_place(kind, level.world.tile(x, y).kind, occupant ? &occupant->ty : nullptr, level.relics);
}

// Empties the cell when its entity may not stand on `ground`.
void remove_unfit(Level& level, int32_t x, int32_t y, Tile::Kind ground) {
  std::optional<Entity>* slot = level.world.slot_mut(x, y);
  if (slot == nullptr || !slot->has_value()) return;
  if (!type_entity::can_place((*slot)->ty, ground, nullptr, level.relics)) slot->reset();
}

}  // namespace

void spread_plant(SimContext& ctx, int32_t x, int32_t y, bool include_trees, bool with_sound, uint32_t* fresh_identity,
                  const Locale* locale) {
  Level& level = ctx.level;
  const Entity* source = level.world.entity(x, y);
  if (source == nullptr) return;
  const EntityType kind = source->ty;
  // The crops a hose waters spread; trees (the bamboos are both) only when asked.
  if (!type_entity::hose_target(kind.kind) && !(include_trees && type_entity::is_tree_like(kind.kind))) return;

  // Decide every target before growing any: a new plant must not make room
  // for, or block, its siblings of the same day.
  std::array<IVec2, 4> targets{};
  size_t n = 0;
  for (IVec2 off : dir::n4) {
    const IVec2 c{x + off.x, y + off.y};
    if (may_place(level, kind, c.x, c.y)) targets[n++] = c;
  }
  // No spreading kind is a tumkin, so the locale is never read.
  const Locale no_names;
  for (size_t i = 0; i < n; ++i) {
    Entity grown = Entity::make(kind, level.rng_world, no_names);
    build::place_entity(ctx, std::move(grown), targets[i],
                        build::PlaceFlags{.sound = with_sound, .grant = true, .fresh_identity = fresh_identity,
                                          .locale = locale});
  }
}

void make_fertile(SimContext& ctx, int32_t x, int32_t y) {
  Level& level = ctx.level;
  if (!may_place(level, EntityType(K::Manure), x, y)) return;
  Tile* tile = level.world.tile_mut(x, y);
  tile->kind = level.biome == Biome::Swamp ? Tile::SwampFertile : Tile::Fertile;
  // The rule treats both fertile soils alike.
  remove_unfit(level, x, y, Tile::Fertile);
}

void make_waste_tile(SimContext& ctx, int32_t x, int32_t y) {
  Level& level = ctx.level;
  if (!may_place(level, EntityType(K::ToxicWaste), x, y)) return;
  *level.world.tile_mut(x, y) = Tile{Tile::ToxicWaste, HashRng::next(level.rng_world)};
  remove_unfit(level, x, y, Tile::ToxicWaste);
}

}  // namespace tk::logic
