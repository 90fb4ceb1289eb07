// The relics of the end of a day. Sections: [Coins and costs] [Jackhammer]
// [Gifts].
#include "sim/relic_day.h"

#include <algorithm>
#include <cstdint>
#include <optional>

#include "sim/achievements.h"
#include "sim/coin.h"
#include "sim/damage.h"
#include "sim/end_of_day.h"
#include "sim/relic_acquire.h"
#include "sim/shop_offers.h"
#include "sim/sim_context.h"
#include "sim/tumkin_stats.h"
#include "util/hash_rng.h"

namespace tk {
namespace logic {
namespace {

// The first slot holding the relic; a rule acts there once whatever the copies.
std::optional<size_t> slot_of(const Level& level, Relic r) {
  auto it = std::find(level.relics.begin(), level.relics.end(), r);
  if (it == level.relics.end()) return std::nullopt;
  return size_t(it - level.relics.begin());
}

// The achievements read these bits: which rarity and which sort of item the
// run gained.
uint64_t rarity_flag(Rarity r) {
  switch (r) {
    case Rarity::Common: return 8;
    case Rarity::Uncommon: return 16;
    case Rarity::Rare: return 32;
    default: return 0;
  }
}

}  // namespace

// ---------------------------------------------------------------------------
// [Coins and costs]

Vec2 relic_slot_origin(size_t i) { return {24.0f * float(i) + 15.0f, 28.0f}; }

void relic_repair_coins(SimContext& ctx) {
  if (std::optional<size_t> i = slot_of(ctx.level, Relic::Hammer)) {
    ctx.sound.play_one_shot("event:/Events/RepairHammer");
    coin::spawn_life_coin(ctx, relic_slot_origin(*i));
  }
  // Tested apart from the Hammer, so both coins can come on the same day. Three mushroom entries
  // alone give nothing: MasterBroth must be owned too, and its slot is where the coin starts.
  if (enemy::count_mushroom_relics(ctx.level.relics) >= 3) {
    if (std::optional<size_t> i = slot_of(ctx.level, Relic::MasterBroth)) {
      ctx.sound.play_one_shot("event:/Events/RepairHammer");
      coin::spawn_life_coin(ctx, relic_slot_origin(*i));
    }
  }
}

void relic_life_costs(SimContext& ctx) {
  struct Cost {
    Relic relic;
    int32_t lives;
  };
  // The table order is the order of the sounds, losses and notices. With all five owned the day
  // costs 1 + 1 + 1 + 3 + 1 = 7 lives; AncientSeal takes its 3 in one call, with one sound and one
  // notice.
  constexpr Cost costs[] = {{Relic::BloodWhip, 1}, {Relic::CursedIdol, 1}, {Relic::Fleam, 1},
                            {Relic::AncientSeal, 3}, {Relic::Hemophilia, 1}};
  for (const Cost& c : costs) {
    std::optional<size_t> i = slot_of(ctx.level, c.relic);
    if (!i) continue;
    ctx.sound.play_one_shot("event:/Events/BloodWhip");
    process_damage::lose_lives(ctx, c.lives);
    Vec2 at = relic_slot_origin(*i);
    levelns::push_heart_notice(ctx.effects.heart_notices, HeartNotice{ctx.now, at.x, at.y, false});
  }
}

void sundial(SimContext& ctx) {
  std::optional<size_t> i = slot_of(ctx.level, Relic::Sundial);
  if (!i) return;
  // Drawn only once the relic is found, so a run without a Sundial leaves rng_other where it was.
  // The tests below are strict: a value equal to the first bound already gives a banish coin.
  float r = HashRng::unit(ctx.level.rng_other);
  Vec2 at = relic_slot_origin(*i);
  if (r < 0.3333f) {
    coin::spawn_gold_coin(ctx, at);
  } else if (r < 0.6666f) {
    coin::spawn_banish_coin(ctx, at);
  } else {
    coin::spawn_life_coin(ctx, at);
  }
}

// ---------------------------------------------------------------------------
// [Jackhammer]

JackhammerSets jackhammer_sets(const World& world) {
  JackhammerSets s;
  world::cells_next_to_tumkins(world, s.near_tumkins);
  world::stone_positions(world, s.stones);
  world::tree_positions(world, s.trees);
  world::weed_positions(world, s.weeds);
  return s;
}

void jackhammer(SimContext& ctx, const JackhammerSets& sets) {
  if (!relic::is_owned(ctx.level.relics, Relic::Jackhammer)) return;
  // The set has no order of its own; visiting it in map order keeps the coins,
  // sounds and cosmetic draws the same from one run to the next.
  std::vector<IVec2> cells;
  for (IVec2 c : sets.near_tumkins) {
    // A cell has to be next to a tumkin and in at least one of the other three sets; one found in
    // two of them is still taken once, for one coin.
    if (in_any_position_set(c, sets.trees, sets.stones, sets.weeds)) cells.push_back(c);
  }
  std::sort(cells.begin(), cells.end(), [](IVec2 a, IVec2 b) { return a.y != b.y ? a.y < b.y : a.x < b.x; });
  for (IVec2 c : cells) {
    std::optional<Entity>* slot = ctx.level.world.slot_mut(c.x, c.y);
    // The sets may be older than the world by now, so a cell emptied since they were built gives
    // no coin and no sound.
    if (slot == nullptr || !*slot) continue;
    ctx.sound.play_one_shot("event:/Events/Jackhammer");
    coin::spawn_gold_coin(ctx, cell_coin_origin(ctx, c));
    // Read before the reset, which destroys the entity the sound is asked of.
    std::string_view sound = (*slot)->ty.destroy_sound();
    slot->reset();
    if (!sound.empty()) ctx.sound.play_one_shot(sound);
  }
}

// ---------------------------------------------------------------------------
// [Gifts]

std::vector<Relic> relic_ids_of(std::vector<Upgrade> items) {
  std::vector<Relic> out;
  for (const Upgrade& u : items) {
    if (const Relic* r = u.as_relic()) out.push_back(*r);
  }
  return out;
}

namespace {

// Built anew at each call from the level as it stands, so a relic the wheel has just added counts
// as owned when the air drop asks.
std::vector<Upgrade> gift_candidates(const Level& level) {
  std::vector<Upgrade> owned;
  owned.reserve(level.relics.size() + level.build_menu.size());
  for (Relic r : level.relics) owned.push_back(Upgrade::relic(r));
  for (const EntityType& t : level.build_menu) owned.push_back(Upgrade::entity(t));
  std::vector<Upgrade> offered = upgrade::offered_upgrades(level.choices_upgrade);
  return upgrade::offerable_candidates(upgrade::full_item_list(), owned, level.banished, offered, level.world);
}

void wheel_of_fortune(SimContext& ctx) {
  Level& level = ctx.level;
  if (!relic::is_owned(level.relics, Relic::WheelOfFortune)) return;
  if (int64_t(level.relics.size()) >= int64_t(level.relic_slots)) return;
  std::vector<Relic> relics = relic_ids_of(gift_candidates(level));
  if (relics.empty()) return;
  // The modulo counts only the relics left after the filter: a draw of 17 over 5 relics takes
  // index 17 mod 5 = 2. The empty list has returned above, so it never divides by zero.
  Relic gift = relics[HashRng::next(level.rng_shop) % relics.size()];
  level.relics.push_back(gift);
  // May change the list again: a gifted MysteryBox is taken out at once and may bring another
  // relic. `gift` is a copy, so the flags below still describe the gift itself.
  relic::on_acquire(ctx, gift, relic_slot_origin(level.relics.size()));
  achievements::check_relic_achievements(ctx);
  level.flags |= rarity_flag(Upgrade::relic(gift).rarity()) | 64;
}

void air_drop(SimContext& ctx) {
  Level& level = ctx.level;
  if (!relic::is_owned(level.relics, Relic::AirDrop)) return;
  // Ten entries fill the menu. The test comes before the candidates and the draw, so a full menu
  // leaves rng_shop untouched.
  if (level.build_menu.size() > 9) return;
  std::vector<Upgrade> kinds;
  for (const Upgrade& u : gift_candidates(level)) {
    if (u.is_entity()) kinds.push_back(u);
  }
  if (kinds.empty()) return;
  const Upgrade& gift = kinds[HashRng::next(level.rng_shop) % kinds.size()];
  level.build_menu.push_back(*gift.as_entity());
  level.flags |= rarity_flag(gift.rarity()) | 128;
}

}  // namespace

void relic_gifts(SimContext& ctx) {
  // The wheel goes first: its draw moves rng_shop on before the air drop's, so swapping the two
  // could change both gifts.
  wheel_of_fortune(ctx);
  air_drop(ctx);
}

}  // namespace logic

}  // namespace tk
