// Coins: the three spawners with the achievements their counters test, and
// the coins of the end of a day.
#include <cmath>
#include <vector>

#include "sim/achievements.h"
#include "core/saturate.h"
#include "sim/coin.h"
#include "sim/income.h"
#include "sim/sim_context.h"
#include "state/stats.h"
#include "util/hash_rng.h"

namespace tk::coin {
namespace {

// The real counter a coin raises at once, and the achievement a high count earns.
void spawn(SimContext& ctx, Vec2 position, Coin::Kind kind) {
  // Three cosmetic draws: the offset (-8 .. 8 on each axis), then the spin.
  uint32_t a = HashRng::next(ctx.rng_fx);
  uint32_t b = HashRng::next(ctx.rng_fx);
  // The factor 2^-32 brings the draw into 0 to 1, which is then stretched to both sides of zero: a
  // = 0 gives -8, a = 0x80000000 gives 0 and a = 0xC0000000 gives 4.
  float dx = (2.0f * (float(a) * 0x1p-32f) - 1.0f) * 8.0f;
  float dy = (2.0f * (float(b) * 0x1p-32f) - 1.0f) * 8.0f;
  // Drawn before the pool is looked at, so a spawn takes three values from `rng_fx` whether its
  // coin flies or lands at once.
  uint32_t rng = HashRng::next(ctx.rng_fx);

  Level& level = ctx.level;
  switch (kind) {
    case Coin::Gold:
      stats::increment(level.stats, StatKey::GoldCoins, 1);
      // Saturating, so a full counter stays at its top instead of wrapping round. The test below
      // reads the raised value: the coin that makes 1000 already earns the achievement.
      level.gold = saturating_add(level.gold, 1);
      if (level.gold >= 1000) achievements::unlock(ctx, Achievement::HAVE_1000_GOLD);
      break;
    case Coin::Life:
      level.lives = saturating_add(level.lives, 1);
      if (level.lives >= 30) achievements::unlock(ctx, Achievement::HAVE_30_HP);
      break;
    case Coin::Banish:
      level.banish_credits = saturating_add(level.banish_credits, 1);
      if (level.banish_credits >= 1000) achievements::unlock(ctx, Achievement::HAVE_1000_BANISHES);
      break;
  }
  // No screen has use for more coins in flight than the effect pools hold,
  // whatever a map pays at once: past that a coin lands at once, silently.
  if (ctx.effects.coins.size() < Effects::pool_capacity) {
    ctx.effects.coins.push_back(Coin{{position.x + dx, position.y + dy}, ctx.now, rng, kind});
  } else {
    // The real counter went up above, so raising the displayed one here keeps the two in step; the
    // offset and the spin go unused.
    land(ctx, kind);
  }
}

// A Barrel counts only while PhilosophersSpoon is owned. TreeHouse is listed here and in
// `is_tree`, so one can be blessed by a church and also set off a sawmill beside it.
bool is_house(const EntityType& t, std::span<const Relic> relics) {
  switch (t.kind) {
    case EntityType::House: case EntityType::Caravan: case EntityType::Tent: case EntityType::TreeHouse: return true;
    case EntityType::Barrel: return relic::is_owned(relics, Relic::PhilosophersSpoon);
    default: return false;
  }
}

bool is_tree(const EntityType& t) {
  switch (t.kind) {
    case EntityType::Tree: case EntityType::DeadTree: case EntityType::Spruce: case EntityType::Palm:
    case EntityType::Mangrove: case EntityType::Bamboo: case EntityType::Mushroom: case EntityType::WildBamboo:
    case EntityType::Bodhi: case EntityType::MagicTree: case EntityType::SteppeTree: case EntityType::TreeHouse:
      return true;
    default:
      return false;
  }
}

}  // namespace

void spawn_gold_coin(SimContext& ctx, Vec2 position) { spawn(ctx, position, Coin::Gold); }
void spawn_life_coin(SimContext& ctx, Vec2 position) { spawn(ctx, position, Coin::Life); }
void spawn_banish_coin(SimContext& ctx, Vec2 position) { spawn(ctx, position, Coin::Banish); }

// Income is paid first, then one walk over the world gathers the blessed houses and sounds the
// sawmills, then the bells pay and the houses last. When the pool fills up, it is the later coins
// that land at once.
void day_end_coins(SimContext& ctx) {
  income::pay_day_income(ctx);

  Level& level = ctx.level;
  const World& world = level.world;
  constexpr IVec2 around[] = {{1, 0}, {0, 1}, {-1, 0}, {0, -1}, {1, 1}, {1, -1}, {-1, 1}, {-1, -1}};
  constexpr IVec2 sides[] = {{1, 0}, {0, -1}, {-1, 0}, {0, 1}};
  // A cell without an entity does not match, so the predicate is handed a real type.
  auto holds = [&](IVec2 c, auto&& pred) {
    const Entity* e = world.entity(c.x, c.y);
    return e != nullptr && pred(e->ty);
  };
  std::vector<IVec2> blessed;  // houses next to a church
  for (IVec2 chunk_pos : world.chunk_order()) {
    const Chunk& chunk = *world.chunk(chunk_pos);
    for (int32_t i = 0; i < Chunk::cell_count; ++i) {
      if (!chunk.entities[i]) continue;
      IVec2 cell = chunk::cell_of(chunk_pos, i);
      const EntityType& ty = chunk.entities[i]->ty;
      if (is_house(ty, level.relics)) {
        for (IVec2 o : around) {
          if (holds(cell + o, [](const EntityType& t) { return t.kind == EntityType::Church; })) {
            blessed.push_back(cell);
            // One church is enough: a house touching two is still listed, and paid, once.
            break;
          }
        }
      } else if (ty.kind == EntityType::Sawmill) {
        for (IVec2 o : sides) {
          if (holds(cell + o, is_tree)) {
            ctx.sound.play_one_shot("event:/Events/Sawmill");
            break;
          }
        }
      }
    }
  }

  for (size_t i = 0; i < level.relics.size(); ++i) {
    if (level.relics[i] == Relic::PiggyBell) {
      // The coin starts at the relic's place in the row: index 2 gives x = 24 * 2 + 15 = 63. The
      // break lets a second PiggyBell add nothing.
      spawn_banish_coin(ctx, {24.0f * float(i) + 15.0f, 28.0f});
      break;
    }
  }
  for (size_t i = 0; i < level.relics.size(); ++i) {
    if (level.relics[i] == Relic::TempleBell) {
      for (int k = 0; k < 3; ++k) spawn_banish_coin(ctx, {24.0f * float(i) + 15.0f, 28.0f});
      break;
    }
  }

  Vec2 offset = ctx.view_offset;
  for (IVec2 cell : blessed) {
    // The cell's centre in view pixels: cell (3, -2) gives 16 * 3 + 8 + 320 = 376 and 16 * -2 + 8
    // + 180 = 156, before the view offset is taken off.
    spawn_banish_coin(ctx, {float(16 * cell.x + 8 + 320) - offset.x, float(16 * cell.y + 8 + 180) - offset.y});
  }
  // Blessed houses pop again.
  for (IVec2 cell : blessed) level.world.entity_mut(cell.x, cell.y)->t_placed = ctx.now;
}

}  // namespace tk::coin
