// The end of a day. Sections: [Queries] [Steps] [End of day].
//
// The order of the steps is part of the game: the random states are drawn in
// it, and what one step creates or removes is what the next step sees.
#include "sim/end_of_day.h"

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <optional>

#include "core/saturate.h"
#include "sim/animals.h"
#include "sim/coin.h"
#include "sim/coming_chunks.h"
#include "sim/damage.h"
#include "sim/path_requests.h"
#include "sim/relic_day.h"
#include "sim/sim_context.h"
#include "sim/spreading.h"
#include "state/stats.h"
#include "state/world.h"
#include "util/hash_rng.h"
#include "util/locale.h"

namespace tk::logic {
namespace {

using K = EntityType::Kind;

template <typename Range>
std::vector<IVec2> collect(Range&& range) {
  return range.collect();
}

// Every tumkin, to change in place.
template <typename Fn>
void for_each_tumkin(World& world, Fn&& fn) {
  for (IVec2 c : positions_of_tumkins(world)) fn(*world.entity_mut(c.x, c.y));
}

bool owns(const Level& level, Relic r) { return relic::is_owned(level.relics, r); }

// What a crop on toxic waste may turn into: the crops but Rice, Lotus and
// Huckleberries, in the order the draw indexes.
constexpr K mutations[] = {K::Garlic, K::Peppers, K::Pumpkin, K::Coffee,   K::Corn,
                           K::Wheat,  K::Sunflower, K::Beans, K::Cotton,   K::Cactus,
                           K::Foxglove, K::Rose,  K::Tulsi,   K::Yams,     K::Hops};

}  // namespace

// ---------------------------------------------------------------------------
// [Queries]

std::vector<IVec2> positions_of_tumkins(const World& world) { return world::iter_tumkins(world).collect(); }
std::vector<IVec2> positions_of_bamboo(const World& world) { return collect(world::iter_bamboo(world)); }
std::vector<IVec2> positions_of_wild_bamboo(const World& world) { return collect(world::iter_wild_bamboo(world)); }
std::vector<IVec2> positions_of_daisies(const World& world) { return collect(world::iter_daisies(world)); }
std::vector<IVec2> positions_of_beans(const World& world) { return collect(world::iter_beans(world)); }
std::vector<IVec2> positions_of_pumpkins(const World& world) { return collect(world::iter_pumpkins(world)); }
std::vector<IVec2> positions_of_yams(const World& world) { return collect(world::iter_yams(world)); }
std::vector<IVec2> positions_of_lotus(const World& world) { return collect(world::iter_lotuses(world)); }
std::vector<IVec2> positions_of_lantana(const World& world) { return collect(world::iter_lantanas(world)); }
std::vector<IVec2> crops_on_waste_tiles(const World& world) { return collect(world::iter_crops_on_toxic_waste(world)); }

std::vector<IVec2> tumkins_next_to_foxglove(const World& world, std::span<const IVec2> offsets) {
  return world::iter_tumkins_near_foxgloves(world, offsets).collect();
}

uint64_t count_foxglove(const World& world) { return world::count_kind(world, K::Foxglove); }

void reset_tumkin_day_kills(World& world) {
  for_each_tumkin(world, [](Entity& e) { e.spawn_count = 0; });
}

void clear_kill_coin_flags(World& world) {
  for (IVec2 c : world.chunk_order()) {
    for (std::optional<Entity>& slot : world.chunk_mut(c)->entities) {
      if (slot) slot->kill_coin_taken = false;
    }
  }
}

bool in_any_position_set(IVec2 cell, const CellSet& a, const CellSet& b, const CellSet& c) {
  return a.count(cell) != 0 || b.count(cell) != 0 || c.count(cell) != 0;
}

Vec2 cell_coin_origin(const SimContext& ctx, IVec2 cell) {
  return {float(16 * cell.x + 8 + 320) - ctx.view_offset.x, float(16 * cell.y + 8 + 180) - ctx.view_offset.y};
}

// ---------------------------------------------------------------------------
// [Steps]
namespace {

void spread_each(SimContext& ctx, const std::vector<IVec2>& cells) {
  for (IVec2 c : cells) spread_plant(ctx, c.x, c.y, false, true);
}

// Counts the day; on day 17 the run is won and saved as it stands, before
// anything of the evening grows.
void advance_day_counter(SimContext& ctx) {
  Level& level = ctx.level;
  // Day 0 is the empty raid that opens every run: it is not a day survived.
  if (level.day_n == 0) {
    level.day_n = 1;
    return;
  }
  stats::increment(level.stats, StatKey::Days, 1);
  // The save holds no later day.
  level.day_n = std::min(saturating_add(level.day_n, 1), tk::level::max_day);
  if (level.day_n == 16) ctx.sound.play_one_shot("event:/Events/FinalRound");
  if (level.day_n == 17) {
    ctx.sound.play_one_shot("event:/Events/GameOverWin");
    if (ctx.enter_victory) ctx.enter_victory();
    level.save(ctx.saves, tk::level::file_name);
  }
}

void record_progress(SimContext& ctx) {
  const Level& level = ctx.level;
  if (ctx.progress == nullptr || !level.run_type.is_campaign() || ctx.cheats) return;
  if ((level.flags & level_flag::cheated) != 0) return;
  ctx.progress->raise_day(level.day_n, level.biome, level.guild);
  ctx.progress->save(ctx.saves);
}

// A quarter spread, a quarter mutate into another crop, half rest. Both draws
// of a mutation are made even when the crop is gone by then.
void crops_on_waste(SimContext& ctx) {
  Level& level = ctx.level;
  for (IVec2 c : crops_on_waste_tiles(level.world)) {
    float r = HashRng::unit(level.rng_other);
    if (r < 0.25f) {
      spread_plant(ctx, c.x, c.y, false, true);
    } else if (r < 0.5f) {
      K kind = mutations[HashRng::next(level.rng_other) % std::size(mutations)];
      const Locale no_names{};
      Entity grown = Entity::make(EntityType(kind), level.rng_world, ctx.locale ? *ctx.locale : no_names);
      std::optional<Entity>* slot = level.world.slot_mut(c.x, c.y);
      if (slot != nullptr && *slot && type_entity::is_crop((*slot)->ty.kind)) *slot = std::move(grown);
    }
  }
}

// Every Daisies either withers, spreads or pays a coin. The withering pass
// runs first on a copy of the random state, so every removal happens before
// any Daisies spreads, and a spreading Daisies may take a freed cell.
void daisies(SimContext& ctx) {
  Level& level = ctx.level;
  std::vector<IVec2> cells = positions_of_daisies(level.world);
  uint32_t preview = level.rng_other;
  for (IVec2 c : cells) {
    if (HashRng::chance(preview, 0.333f)) {
      if (std::optional<Entity>* slot = level.world.slot_mut(c.x, c.y)) slot->reset();
    }
  }
  for (IVec2 c : cells) {
    float r = HashRng::unit(level.rng_other);
    if (r < 0.333f) continue;
    if (r < 0.666f) {
      spread_plant(ctx, c.x, c.y, false, true);
    } else if (level.world.entity(c.x, c.y) != nullptr) {
      coin::spawn_gold_coin(ctx, cell_coin_origin(ctx, c));
    }
  }
}

// Map order (chunks by y then x, then the cells of a chunk): the cells of a
// set are changed in it so the waste's random phases come out the same each run.
bool world_order_less(IVec2 a, IVec2 b) {
  auto chunk_of = [](int32_t v) { return v >= 0 ? v / 5 : (v - 4) / 5; };
  int32_t acy = chunk_of(a.y), bcy = chunk_of(b.y), acx = chunk_of(a.x), bcx = chunk_of(b.x);
  if (acy != bcy) return acy < bcy;
  if (acx != bcx) return acx < bcx;
  return a.y != b.y ? a.y < b.y : a.x < b.x;
}

void beans(SimContext& ctx) {
  std::vector<IVec2> bean_cells = positions_of_beans(ctx.level.world);
  CellSet around;
  world::positions_with_neighbours(bean_cells, around);
  std::vector<IVec2> cells(around.begin(), around.end());
  std::sort(cells.begin(), cells.end(), world_order_less);
  const bool waste = owns(ctx.level, Relic::PlutoniumRod);
  for (IVec2 c : cells) {
    if (waste) {
      make_waste_tile(ctx, c.x, c.y);
    } else {
      make_fertile(ctx, c.x, c.y);
    }
  }
}

void foxglove_xp(SimContext& ctx) {
  const Level& level = ctx.level;
  float xp = owns(level, Relic::FairyBottle) ? float(count_foxglove(level.world)) : 0.0f;
  for (IVec2 c : positions_of_tumkins(level.world)) process_damage::award_xp(ctx, c, xp);

  std::span<const IVec2> offsets = owns(level, Relic::Pollinators) ? std::span<const IVec2>(foxglove_square)
                                                                   : std::span<const IVec2>(foxglove_neighbours);
  for (IVec2 c : tumkins_next_to_foxglove(level.world, offsets)) process_damage::award_xp(ctx, c, 10.0f);
}

}  // namespace

// ---------------------------------------------------------------------------
// [End of day]

void end_day(SimContext& ctx) {
  Level& level = ctx.level;
  // 1. The day's maps and the routes traced on them describe a world about to
  // change; leaving the end of the day marks it stale and asks for new ones.
  level_stale::drop_maps(ctx.paths);
  // 2. The build bar slides in from this moment.
  if (ctx.day_end_time) *ctx.day_end_time = ctx.now;
  // 3. The day just survived, before the counter moves.
  record_progress(ctx);
  // 4.
  advance_day_counter(ctx);
  // 5-7. The tumkins' day starts afresh.
  reset_tumkin_day_kills(level.world);
  if (owns(level, Relic::Dice)) level.free_reroll = true;
  clear_kill_coin_flags(level.world);
  // 8-9. Relics that pay or cost lives; a defeat here still lets the day end.
  relic_repair_coins(ctx);
  relic_life_costs(ctx);
  // 10. Income, church and bell coins.
  coin::day_end_coins(ctx);
  // 11. The sets are built whether or not the Jackhammer is owned.
  jackhammer(ctx, jackhammer_sets(level.world));
  // 12-13. WildBamboo waits for the first real day.
  spread_each(ctx, positions_of_bamboo(level.world));
  if (level.day_n != 1) spread_each(ctx, positions_of_wild_bamboo(level.world));
  // 14.
  animals_end_of_day(ctx);
  // 15-17.
  crops_on_waste(ctx);
  sundial(ctx);
  daisies(ctx);
  // 18-19.
  beans(ctx);
  spread_each(ctx, positions_of_pumpkins(level.world));
  spread_each(ctx, positions_of_yams(level.world));
  spread_each(ctx, positions_of_lotus(level.world));
  spread_each(ctx, positions_of_lantana(level.world));
  // 20-21.
  foxglove_xp(ctx);
  // 22. No tumkin carries an attack into the next day.
  for_each_tumkin(level.world, [](Entity& e) {
    e.cooldown = 0;
    e.anim = 0;
    e.attacking = false;
    e.crit = false;
  });
  // 23. Reads the new day number.
  coming_chunk::create_coming_chunks(ctx);
  // 24.
  if (level.day_n == 16 && ctx.queue_final_round_warning) ctx.queue_final_round_warning();
  // 25.
  relic_gifts(ctx);
}

}  // namespace tk::logic
