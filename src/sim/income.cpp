// Day income. Sections: [Kinds], [Tiles], [Relics], [Paying].
#include "sim/income.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <span>
#include <vector>

#include "core/dir.h"
#include "core/saturate.h"
#include "sim/coin.h"
#include "sim/end_of_day.h"
#include "sim/relic_day.h"
#include "sim/sim_context.h"
#include "sim/tumkin_stats.h"
#include "state/level.h"
#include "state/world.h"
#include "util/hash_rng.h"

namespace tk::income {
namespace {

using K = EntityType::Kind;

// ---------------------------------------------------------------------------
// [Kinds]

constexpr auto& sides = dir::n4;
constexpr auto& around = dir::r8;

bool owns(const Level& level, Relic r) { return relic::is_owned(level.relics, r); }

template <typename Pred>
int32_t count_at(const World& w, IVec2 cell, std::span<const IVec2> offsets, Pred&& pred) {
  int32_t n = 0;
  for (IVec2 o : offsets) {
    const Entity* e = w.entity(cell.x + o.x, cell.y + o.y);
    if (e != nullptr && pred(e->ty.kind)) ++n;
  }
  return n;
}

auto is(K k) {
  return [k](K t) { return t == k; };
}

// Searches the 5 x 5 square centred on the cell, leaving out the centre, and stops at the first
// match. Callers learn only that k is there, so a second windmill in reach adds nothing.
bool any_in_square(const World& w, IVec2 cell, K k) {
  for (int32_t dy = -2; dy <= 2; ++dy) {
    for (int32_t dx = -2; dx <= 2; ++dx) {
      if (dx == 0 && dy == 0) continue;
      const Entity* e = w.entity(cell.x + dx, cell.y + dy);
      if (e != nullptr && e->ty.kind == k) return true;
    }
  }
  return false;
}

float dwelling(const World& w, IVec2 cell) { return count_at(w, cell, around, is(K::Tavern)) > 0 ? 1.0f : 0.0f; }

// floor(g) certain coins, and one more with the chance of the fraction; the
// draw is made even when g is whole, so the random stream does not depend on it.
int32_t coins_for(float g, uint32_t& rng) {
  // For g = 2.33 this gives 2 coins, then a third when the draw falls below 0.33. The comparison
  // is strict, so a whole g has fraction 0 and gains no coin even from a draw of exactly 0.
  int32_t n = std::max(0, saturating_cast<int32_t>(std::floor(g)));
  if (g - std::trunc(g) > HashRng::unit(rng)) n += 1;
  return n;
}

}  // namespace

// ---------------------------------------------------------------------------
// [Tiles]

float tile_income(const Level& level, int32_t x, int32_t y) {
  const World& w = level.world;
  const Entity* e = w.entity(x, y);
  if (e == nullptr) return 0.0f;
  IVec2 cell{x, y};
  K k = e->ty.kind;
  float g = 0.0f;
  // How a case ends decides whether sprinklers count: break leads to the sum after the switch,
  // which adds one per sprinkler on the sides, while return skips it. A new crop must therefore
  // set g and break.
  switch (k) {
    case K::Sunflower: g = owns(level, Relic::Sun) ? 1.33333f : 1.0f; break;
    case K::Wheat:
      // A single matching side neighbour gives the full bonus. Wheat beside two wheats, with a
      // windmill in the square and one sprinkler, makes 2 + 1 + 1 = 4.
      g = count_at(w, cell, sides, is(K::Wheat)) > 0 ? 2.0f : 1.0f;
      if (any_in_square(w, cell, K::Windmill)) g += 1.0f;
      break;
    case K::Corn:
      g = count_at(w, cell, sides, is(K::Corn)) > 0 ? 3.0f : 2.0f;
      if (any_in_square(w, cell, K::Windmill)) g += 1.0f;
      break;
    case K::Cotton: {
      int32_t swamps = 0;
      for (IVec2 o : sides) swamps += w.tile(x + o.x, y + o.y).kind == Tile::Swamp ? 1 : 0;
      g = 1.0f + float(swamps);
      break;
    }
    case K::Hops: g = 2.0f; break;
    case K::Huckleberries: case K::Yams: g = 0.5f; break;
    case K::Coffee: case K::Beans: case K::Rice: case K::Cactus: case K::Foxglove: case K::Pumpkin: case K::Lotus:
    case K::Peppers: case K::Garlic: case K::Tulsi: case K::Rose:
      g = 1.0f;
      break;
    case K::Sawmill: return float(count_at(w, cell, sides, type_entity::is_tree_like));
    case K::House: case K::Caravan: case K::Tent: case K::TreeHouse: return dwelling(w, cell);
    case K::Barrel: return owns(level, Relic::PhilosophersSpoon) ? dwelling(w, cell) : 0.0f;
    case K::Daisies: return 1.0f / 3.0f;
    case K::Tumkin: {
      // The two relics add up independently, so a tumkin earns 0, 2 or 4; further trees or swamp
      // tiles do not raise it.
      float t = 0.0f;
      if (owns(level, Relic::FruitBasket) && count_at(w, cell, sides, type_entity::is_tree_like) > 0) t += 2.0f;
      if (owns(level, Relic::FishingHook)) {
        bool swamp = w.tile(x, y).kind == Tile::Swamp;
        for (IVec2 o : sides) swamp = swamp || w.tile(x + o.x, y + o.y).kind == Tile::Swamp;
        if (swamp) t += 2.0f;
      }
      return t;
    }
    case K::Beehive: {
      // A set, so a plant kind counts once: three plants of one kind and one of another within the
      // square earn 2, not 4.
      std::set<K> kinds;
      for (int32_t dy = -2; dy <= 2; ++dy) {
        for (int32_t dx = -2; dx <= 2; ++dx) {
          const Entity* n = (dx == 0 && dy == 0) ? nullptr : w.entity(x + dx, y + dy);
          if (n != nullptr && type_entity::is_plant(n->ty.kind)) kinds.insert(n->ty.kind);
        }
      }
      return float(kinds.size());
    }
    default:
      // A crop kind added without its income would silently earn nothing.
      TK_ASSERT(!type_entity::is_crop(k), "unhandled crop");
      return 0.0f;
  }
  // Every crop: one more for each sprinkler beside it.
  return g + float(count_at(w, cell, sides, is(K::Sprinkler)));
}

float total_income(const Level& level, float start) {
  // Summed in float, so the visiting order can affect the last bits. This is the raw figure:
  // unlike pay_day_income it includes Daisies and leaves out both relic income and income_tax.
  float sum = start;
  for (IVec2 c : level.world.chunk_order()) {
    const Chunk& chunk = *level.world.chunk(c);
    for (int32_t i = 0; i < Chunk::cell_count; ++i) {
      if (!chunk.entities[i]) continue;
      IVec2 cell = chunk::cell_of(c, i);
      sum += tile_income(level, cell.x, cell.y);
    }
  }
  return sum;
}

int32_t count_crops(const Level& level) {
  int32_t n = 0;
  for (uint32_t k = 0; k < EntityType::kind_count; ++k) {
    if (type_entity::is_crop(EntityType::Kind(k))) n += int32_t(level.world.count_of(EntityType::Kind(k)));
  }
  return n;
}

int32_t count_cells_near_tumkins(const Level& level) {
  CellSet near, stones, trees, weeds;
  world::cells_next_to_tumkins(level.world, near);
  world::stone_positions(level.world, stones);
  world::tree_positions(level.world, trees);
  world::weed_positions(level.world, weeds);
  int32_t n = 0;
  for (IVec2 c : near) n += (stones.count(c) || trees.count(c) || weeds.count(c)) ? 1 : 0;
  return n;
}

// ---------------------------------------------------------------------------
// [Relics]

float relic_income(const Level& level, size_t i) {
  if (i >= level.relics.size()) return 0.0f;
  switch (level.relics[i]) {
    case Relic::PiggyBank: return 1.0f;
    case Relic::GoldNugget: case Relic::CursedIdol: return 3.0f;
    case Relic::AncientSeal: return 10.0f;
    case Relic::Sundial: return 0.33f;
    // Falls by 1 for each tumkin: with one it pays 3, with four or more the floor holds it at 0.
    // Coal follows the same rule with crops.
    case Relic::FoolsGold: return float(std::max(0, 4 - tumkin::count_tumkins(level.world)));
    case Relic::Coal: return float(std::max(0, 4 - count_crops(level)));
    case Relic::MasterBroth: return float(enemy::count_mushroom_relics(level.relics));
    case Relic::Jackhammer: return float(count_cells_near_tumkins(level));
    default: return 0.0f;
  }
}

// ---------------------------------------------------------------------------
// [Paying]

float income_tax(float g) {
  // Amounts up to 10 leave here, so the first band below needs no floor at 0 as the later ones do.
  // For g = 25 the bands give 10 + 8.4 + 3.5 = 21.9.
  if (!(g > 10.0f)) return g;
  // Each cell keeps its first 10 gold whole, then less of each band.
  return 10.0f + 0.84f * (std::min(g, 20.0f) - 10.0f) + 0.7f * std::max(0.0f, std::min(g, 30.0f) - 20.0f) +
         0.63f * std::max(0.0f, std::min(g, 40.0f) - 30.0f) + 0.55f * std::max(0.0f, g - 40.0f);
}

// Works in two halves, cells then relic slots, each drawing all its coin counts before it spawns.
// Both draw from the same rng_other, so changing the order of cells, slots or halves changes which
// fractions turn into coins.
void pay_day_income(SimContext& ctx) {
  Level& level = ctx.level;
  std::vector<IVec2> cells;
  for (IVec2 c : level.world.chunk_order()) {
    const Chunk& chunk = *level.world.chunk(c);
    for (int32_t i = 0; i < Chunk::cell_count; ++i) {
      // Daisies are skipped before coins_for and so use up no draw, while any other entity uses
      // one even when it earns 0.
      if (!chunk.entities[i] || chunk.entities[i]->ty.kind == K::Daisies) continue;
      IVec2 cell = chunk::cell_of(c, i);
      float g = tile_income(level, cell.x, cell.y);
      // Tax is taken per cell, before the rounding to coins: two cells of 10 keep all 20, where
      // one cell of 20 keeps 18.4. Relic income below is not taxed.
      if (owns(level, Relic::IncomeTax)) g = income_tax(g);
      int32_t n = coins_for(g, level.rng_other);
      for (int32_t k = 0; k < n; ++k) cells.push_back(cell);
    }
  }
  for (IVec2 cell : cells) coin::spawn_gold_coin(ctx, logic::cell_coin_origin(ctx, cell));
  // A cell is listed once per coin, so one with several coins is stamped repeatedly with the same
  // time, which changes nothing.
  for (IVec2 cell : cells) {
    if (Entity* e = level.world.entity_mut(cell.x, cell.y)) e->t_placed = ctx.now;
  }

  std::vector<size_t> slots;
  for (size_t i = 0; i < level.relics.size(); ++i) {
    if (level.relics[i] == Relic::Jackhammer || level.relics[i] == Relic::Sundial) continue;
    int32_t n = coins_for(relic_income(level, i), level.rng_other);
    for (int32_t k = 0; k < n; ++k) slots.push_back(i);
  }
  for (size_t i : slots) coin::spawn_gold_coin(ctx, logic::relic_slot_origin(i));

  if (!cells.empty() || !slots.empty()) ctx.sound.play_one_shot("event:/Events/UnlockItem");
}

}  // namespace tk::income
