// Animals at the end of a day. Sections: [Queries] [Manure] [Wandering] [Day].
#include "sim/animals.h"

#include "core/dir.h"
#include "sim/sim_context.h"
#include "state/level.h"
#include "state/world.h"
#include "util/hash_rng.h"

namespace tk::logic {
namespace {

using K = EntityType::Kind;

// ---------------------------------------------------------------------------
// [Queries]

std::vector<IVec2> move_targets(const Level& level, K kind, std::span<const IVec2> cells) {
  std::vector<IVec2> out;
  const EntityType animal(kind);
  for (IVec2 c : cells) {
    const Entity* there = level.world.entity(c.x, c.y);
    const EntityType* occupant = there != nullptr ? &there->ty : nullptr;
    if (type_entity::can_place(animal, level.world.tile(c.x, c.y).kind, occupant, level.relics)) out.push_back(c);
  }
  return out;
}

// ---------------------------------------------------------------------------
// [Manure]

bool is_plain_ground(Tile::Kind t) {
  switch (t) {
    case Tile::Grass: case Tile::GraveyardGrass: case Tile::Sand: case Tile::SwampGrass: case Tile::Snow:
    case Tile::Obsidian: case Tile::SteppeGrass: case Tile::EnchantedGrass: case Tile::SewerGrass:
      return true;
    default:
      return false;
  }
}

bool is_fertile_ground(Tile::Kind t) { return t == Tile::Fertile || t == Tile::ToxicWaste || t == Tile::SwampFertile; }

void manure(Level& level, IVec2 c) {
  Tile* tile = level.world.tile_mut(c.x, c.y);
  if (tile == nullptr || !is_plain_ground(tile->kind)) return;
  // The payload stays: it is the ground's look, not the soil's.
  tile->kind = level.biome == Biome::Swamp ? Tile::SwampFertile : Tile::Fertile;
}

void unicorn_manure(Level& level, IVec2 c) {
  Tile* tile = level.world.tile_mut(c.x, c.y);
  if (tile == nullptr || !is_plain_ground(tile->kind)) return;
  tile->kind = Tile::ToxicWaste;
  tile->payload = HashRng::next(level.rng_other);  // the waste's animation phase
}

// Stamps the manuring entity's pop-in and changes its ground.
template <typename Manure>
void manure_all(SimContext& ctx, std::span<const IVec2> cells, Manure&& manure_cell) {
  for (IVec2 c : cells) {
    Entity* e = ctx.level.world.entity_mut(c.x, c.y);
    if (e == nullptr) continue;
    e->t_placed = ctx.now;
    manure_cell(ctx.level, c);
  }
}

// ---------------------------------------------------------------------------
// [Wandering]

// Each animal of a fresh list steps to a free side cell, ground not yet
// fertile first; a boxed-in animal stays and draws nothing.
void wander(Level& level, K kind, std::span<const IVec2> cells) {
  for (IVec2 c : cells) {
    std::optional<Entity>* from = level.world.slot_mut(c.x, c.y);
    if (from == nullptr || !*from || (*from)->ty.kind != kind) continue;
    IVec2 around[4];
    for (size_t i = 0; i < dir::n4.size(); ++i) around[i] = c + dir::n4[i];
    std::vector<IVec2> targets = move_targets(level, kind, around);
    std::vector<IVec2> fresh;
    for (IVec2 t : targets) {
      if (!is_fertile_ground(level.world.tile(t.x, t.y).kind)) fresh.push_back(t);
    }
    const std::vector<IVec2>& pick_from = fresh.empty() ? targets : fresh;
    if (pick_from.empty()) continue;
    IVec2 to = pick_from[HashRng::next(level.rng_other) % pick_from.size()];
    std::optional<Entity>* dest = level.world.slot_mut(to.x, to.y);
    *dest = std::move(*from);
    from->reset();
  }
}

}  // namespace

// ---------------------------------------------------------------------------
// [Day]

void animals_end_of_day(SimContext& ctx) {
  Level& level = ctx.level;
  bool tumkins_manured = false;
  if (relic::is_owned(level.relics, Relic::ToiletPaper)) {
    std::vector<IVec2> tumkins = world::iter_tumkins(level.world).collect();
    tumkins_manured = !tumkins.empty();
    manure_all(ctx, tumkins, manure);
  }
  std::vector<IVec2> goats = world::iter_goats(level.world).collect();
  manure_all(ctx, goats, manure);
  std::vector<IVec2> yaks = world::iter_yaks(level.world).collect();
  manure_all(ctx, yaks, manure);
  std::vector<IVec2> unicorns = world::iter_unicorns(level.world).collect();
  manure_all(ctx, unicorns, unicorn_manure);

  // Each kind's list is taken just before it moves, so an animal moves at
  // most once and blocks the cell it moved into for those after it.
  wander(level, K::Goat, world::iter_goats(level.world).collect());
  wander(level, K::Yak, world::iter_yaks(level.world).collect());
  wander(level, K::Unicorn, world::iter_unicorns(level.world).collect());

  if (tumkins_manured || !goats.empty() || !yaks.empty() || !unicorns.empty()) {
    ctx.sound.play_one_shot("event:/Events/BuildManure");
  }
  if (!goats.empty()) ctx.sound.play_one_shot("event:/Events/GoatCall");
  if (!yaks.empty()) ctx.sound.play_one_shot("event:/Events/YakCall");
  if (!unicorns.empty()) ctx.sound.play_one_shot("event:/Events/UnicornCall");
}

}  // namespace tk::logic
