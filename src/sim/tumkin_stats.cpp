// Tumkin stats. Sections: [Tables] base values by kind and tier, [Cells] the
// neighbour sets and entity groups the rules look at, [Damage], [Cooldown],
// [Crits], [Experience], [Multiplier] the attacker's damage multiplier.
#include "sim/tumkin_stats.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "core/saturate.h"
#include "sim/path_requests.h"
#include "state/level.h"
#include "state/world.h"
#include "lib/lib.h"

namespace tk {
namespace {

using K = EntityType::Kind;

// ---------------------------------------------------------------------------
// [Tables] by tier (rows) and kind (columns, TumkinKind order)

constexpr float damage_table[3][tumkin::kind_count] = {
    {1, 2, 1, 2, 2, 3, 3},
    {2, 3, 2, 3, 3, 4, 4},
    {3, 4, 3, 4, 4, 5, 5},
};
// Every step up in tier takes exactly one off each column. effective_cooldown divides these
// entries by the speed sum, so they are where relics start from, not what a tumkin ends up
// waiting.
constexpr int32_t cooldown_table[3][tumkin::kind_count] = {
    {8, 13, 14, 17, 22, 26, 27},
    {7, 12, 13, 16, 21, 25, 26},
    {6, 11, 12, 15, 20, 24, 25},
};

// Turns tiers 1 to 3 into rows 0 to 2. The clamp keeps the index inside the tables whatever tier
// comes in: 0 reads the first row, 7 the last.
int32_t tier_row(int32_t tier) { return std::clamp(tier, 1, 3) - 1; }

// ---------------------------------------------------------------------------
// [Cells]

constexpr IVec2 n8[] = {{1, 0}, {0, 1}, {-1, 0}, {0, -1}, {1, 1}, {1, -1}, {-1, 1}, {-1, -1}};
// Diagonals do not bond. The set is symmetric, so if one cell sees another the other sees it back,
// which bonded_partner relies on.
constexpr IVec2 bond4[] = {{1, 0}, {0, -1}, {-1, 0}, {0, 1}};
// The 5 by 5 block without its centre: the cells of n8, then the outer ring of 16. Leaving the
// centre out keeps an entity from counting itself.
constexpr IVec2 square24[] = {{1, 1},   {1, 0},   {1, -1},  {0, 1},   {0, -1},  {-1, 1},  {-1, 0}, {-1, -1},
                              {2, 2},   {2, 1},   {2, 0},   {2, -1},  {2, -2},  {1, -2},  {0, -2}, {-1, -2},
                              {-2, -2}, {-2, -1}, {-2, 0},  {-2, 1},  {-2, 2},  {-1, 2},  {0, 2},  {1, 2}};

bool owns(std::span<const Relic> relics, Relic r) { return relic::is_owned(relics, r); }

// The predicate gets the type alone, so a rule that needs xp or position cannot go through here.
// Cells without an entity are skipped before it is asked.
template <typename Pred>
int32_t count_at(const World& w, int32_t x, int32_t y, std::span<const IVec2> offsets, Pred&& pred) {
  int32_t n = 0;
  for (IVec2 o : offsets) {
    const Entity* e = w.entity(x + o.x, y + o.y);
    if (e != nullptr && pred(e->ty)) ++n;
  }
  return n;
}

auto is(K k) {
  return [k](const EntityType& t) { return t.kind == k; };
}

// Serves Chanterelle, Flannel and Shiitake. A TreeHouse is in is_house as well, so beside a tumkin
// it adds 1 damage for Chanterelle and another 1 for PropertyDeed.
bool is_tree_like(const EntityType& t) {
  switch (t.kind) {
    case K::Tree: case K::DeadTree: case K::Spruce: case K::Palm: case K::Mangrove: case K::Bamboo:
    case K::Mushroom: case K::WildBamboo: case K::Bodhi: case K::MagicTree: case K::SteppeTree: case K::TreeHouse:
      return true;
    default:
      return false;
  }
}

// Needs the relics because a Barrel becomes a house only through one of them; the other kinds
// count regardless.
bool is_house(const EntityType& t, std::span<const Relic> relics) {
  switch (t.kind) {
    case K::House: case K::Caravan: case K::Tent: case K::TreeHouse: return true;
    case K::Barrel: return owns(relics, Relic::PhilosophersSpoon);
    default: return false;
  }
}

// Only the eight touching cells matter: a tumkin two cells away leaves this one alone.
bool alone(const World& w, int32_t x, int32_t y) { return count_at(w, x, y, n8, is(K::Tumkin)) == 0; }


// The "for each" bonuses add once per match rather than multiplying, so the
// float sums come out the same however the matches are counted.
float add_each(float v, float step, int32_t n) {
  // Writing v + step * n instead can differ in the last bit, and the rounding in
  // effective_cooldown could turn that into a whole step.
  for (int32_t i = 0; i < n; ++i) v += step;
  return v;
}

// The reference leads back to the level's own cache, so a count made here also serves later stats.
// A stored 0 is a value too: a world without matches is not walked again on each call.
uint64_t cached(std::optional<uint64_t>& cache, uint64_t (*count)(const World&), const World& w) {
  if (!cache) cache = count(w);
  return *cache;
}

// The null test has to come first, since the kind is read through the pointer.
const Entity& tumkin_at(const World& w, int32_t x, int32_t y) {
  const Entity* e = w.entity(x, y);
  if (e == nullptr) TK_FATAL("no entity at {}, {}", x, y);
  if (e->ty.kind != K::Tumkin) TK_FATAL("not a tumkin");
  return *e;
}

// Widens the reach of Coffee and Peppers from 8 cells to 24. Both arms are spelled as spans
// because the arrays differ in length and share no other type.
std::span<const IVec2> pollinated(std::span<const Relic> relics) {
  return owns(relics, Relic::Pollinators) ? std::span<const IVec2>(square24) : std::span<const IVec2>(n8);
}

// Both Peppers bonuses, added to `v` one after the other: the world count
// with ChilliJam, then the neighbours.
float add_peppers(float v, const Level& level, const tumkin::WorldCounts& counts, int32_t x, int32_t y) {
  // Peppers within reach count in both bonuses: 10 in the world give 0.1, and each one nearby
  // gives a further 0.2. Without the relic the cache is not touched, so no world walk happens.
  if (owns(level.relics, Relic::ChilliJam)) {
    v += 0.01f * float(cached(counts.peppers, level_stale::count_peppers, level.world));
  }
  return add_each(v, 0.2f, count_at(level.world, x, y, pollinated(level.relics), is(K::Peppers)));
}

}  // namespace

namespace tumkin {

// The bounds are strict, so exactly 10 xp is already tier 2. A NaN fails both comparisons and ends
// as tier 3.
int32_t level_tier(float xp) {
  if (xp < 10.0f) return 1;
  if (xp < 100.0f) return 2;
  return 3;
}

// The kind's code is the column, so a new TumkinKind needs a column in both tables, at the
// matching place.
float base_damage(TumkinKind k, int32_t tier) { return damage_table[tier_row(tier)][code(k)]; }
int32_t base_cooldown(TumkinKind k, int32_t tier) { return cooldown_table[tier_row(tier)][code(k)]; }

int32_t count_tumkins(const World& world) { return int32_t(world::count_kind(world, K::Tumkin)); }

// The two caches are bound by reference, so the result must not outlive `stale`. The tumkin number
// is a snapshot that does not follow later changes to the world.
WorldCounts world_counts(LevelStale& stale, const World& world) {
  return WorldCounts{stale.coffee_count, stale.peppers_count, count_tumkins(world)};
}

std::vector<IVec2> adjacent_tumkins(const World& world, IVec2 cell, std::span<const IVec2> offsets) {
  std::vector<IVec2> out;
  for (IVec2 o : offsets) {
    const Entity* e = world.entity(cell.x + o.x, cell.y + o.y);
    if (e != nullptr && e->ty.kind == K::Tumkin) out.push_back(cell + o);
  }
  return out;
}

std::vector<EntityType::Kind> adjacent_plant_kinds(const World& world, IVec2 cell, std::span<const IVec2> offsets) {
  std::vector<EntityType::Kind> out;
  for (IVec2 o : offsets) {
    const Entity* e = world.entity(cell.x + o.x, cell.y + o.y);
    if (e != nullptr && type_entity::is_plant(e->ty.kind)) out.push_back(e->ty.kind);
  }
  return out;
}

// ---------------------------------------------------------------------------
// [Damage]

float effective_damage(TumkinKind k, int32_t tier, std::span<const Relic> relics,
                       std::span<const EntityType> build_menu, const World& world, int32_t tumkin_count, int32_t x,
                       int32_t y) {
  float d = base_damage(k, tier);
  if (k == TumkinKind::AxeTumkin && owns(relics, Relic::Whetstone)) d += 1.0f;
  if (k == TumkinKind::BlunderbussTumkin && owns(relics, Relic::PowderCharge)) d += 1.0f;
  if (owns(relics, Relic::WolfMantle) && alone(world, x, y)) d += 1.0f;
  if (owns(relics, Relic::Morel)) d += float(enemy::count_mushroom_relics(relics));
  // Lost as soon as the tumkin reaches 10 xp, when the tier's higher base takes over.
  if (owns(relics, Relic::RedHat) && tier == 1) d += 1.0f;
  if (owns(relics, Relic::BloodWhip)) d += 1.0f;
  if (owns(relics, Relic::Mead)) d += 1.0f;
  // The place of this line matters: bonuses above it are inside the floor, those below add on top.
  // A sum of 1 stays 1 instead of falling to 0, and a Diamond then makes it 2.
  if (k == TumkinKind::KnifeTumkin && owns(relics, Relic::Balisong)) d = std::max(d - 1.0f, 1.0f);
  if (owns(relics, Relic::Diamond)) d += 1.0f;
  if (owns(relics, Relic::TacticsManual)) {
    // Menu entries are counted, less one: three tumkin entries add 2, a single one adds nothing,
    // and a menu without tumkins takes 1 away.
    int32_t tumkin_kinds = 0;
    for (const EntityType& t : build_menu) tumkin_kinds += t.kind == K::Tumkin ? 1 : 0;
    d += float(tumkin_kinds - 1);
  }
  if (owns(relics, Relic::Salad)) {
    std::vector<EntityType::Kind> kinds = adjacent_plant_kinds(world, {x, y}, n8);
    // std::unique drops only equal neighbours, so the kinds must be sorted first. Three plants of
    // one kind and one of another add 2.
    std::sort(kinds.begin(), kinds.end());
    kinds.erase(std::unique(kinds.begin(), kinds.end()), kinds.end());
    d += float(kinds.size());
  }
  if (owns(relics, Relic::Kilt) && tumkin_count == 1) d += 2.0f;
  // Needs no relic and reaches 24 cells, while the Campfire below, also free of relics, reaches
  // only 8.
  d += float(count_at(world, x, y, square24, is(K::TumkinStatue)));
  if (k == TumkinKind::SpearTumkin && owns(relics, Relic::StrategyManual)) {
    d += float(count_at(world, x, y, n8, [](const EntityType& t) {
      return t.kind == K::Tumkin && t.tumkin_kind == TumkinKind::SpearTumkin;
    }));
  }
  if (owns(relics, Relic::PropertyDeed)) {
    d += float(count_at(world, x, y, n8, [&](const EntityType& t) { return is_house(t, relics); }));
  }
  if (owns(relics, Relic::HuckleberryPie)) d += float(count_at(world, x, y, n8, is(K::Huckleberries)));
  d += float(count_at(world, x, y, n8, is(K::Campfire)));
  if (owns(relics, Relic::Chanterelle)) d += float(count_at(world, x, y, n8, is_tree_like));
  return d;
}

std::pair<float, float> damage(const Level& level, const WorldCounts& counts, int32_t x, int32_t y) {
  const Entity& e = tumkin_at(level.world, x, y);
  int32_t tier = level_tier(e.xp);
  TumkinKind k = e.ty.tumkin_kind;
  return {base_damage(k, tier),
          effective_damage(k, tier, level.relics, level.build_menu, level.world, counts.tumkins, x, y)};
}

// ---------------------------------------------------------------------------
// [Cooldown]

std::optional<IVec2> bonded_partner(std::span<const Relic> relics, const World& world, int32_t x, int32_t y) {
  // The cell asked about must hold a tumkin, or the reasoning about the partner's only neighbour
  // fails. The bond is mutual: asking from the partner's cell gives this one.
  if (!owns(relics, Relic::WeddingRing)) return std::nullopt;
  std::vector<IVec2> mine = adjacent_tumkins(world, {x, y}, bond4);
  // Both sides need exactly one neighbour. In a row of three, each end sees only the middle, but
  // the middle sees two, so nobody is bonded.
  if (mine.size() != 1) return std::nullopt;
  // P's only orthogonal tumkin can only be the one asking.
  if (adjacent_tumkins(world, mine[0], bond4).size() != 1) return std::nullopt;
  return mine[0];
}

// `s` gathers speed and divides the base, `h` gathers slowness and multiplies it. Bonuses add up
// within each sum rather than compound. A base of 14 with two Coffee in reach and one Hops gives
// 14 / 1.4 * 1.2 = 12.
int32_t effective_cooldown(TumkinKind k, int32_t tier, const Level& level, const WorldCounts& counts, int32_t x,
                           int32_t y, bool bond) {
  const World& world = level.world;
  std::span<const Relic> relics = level.relics;
  float s = add_each(1.0f, 0.2f, count_at(world, x, y, pollinated(relics), is(K::Coffee)));
  float h = 1.0f + 0.2f * float(count_at(world, x, y, square24, is(K::Hops)));
  if (owns(relics, Relic::WolfClaw) && alone(world, x, y)) s += 0.2f;
  if (owns(relics, Relic::HuckleberryPie)) s = add_each(s, 0.05f, count_at(world, x, y, n8, is(K::Huckleberries)));
  // Raises the slowing factor, the price for the 0.35 that the same relic adds in crit_chance.
  if (owns(relics, Relic::FlyAgaric)) h += 0.25f;
  if (owns(relics, Relic::CrystalFlute)) s += 0.2f;
  // The other half of the Balisong's trade, paid for with the point of damage taken in
  // effective_damage. Alone it turns a base of 14 into 8.
  if (k == TumkinKind::KnifeTumkin && owns(relics, Relic::Balisong)) s += 0.75f;
  if (k == TumkinKind::ArcherTumkin && owns(relics, Relic::Quiver)) s += 0.2f;
  if (owns(relics, Relic::Espresso)) {
    s += 0.01f * float(cached(counts.coffee, level_stale::count_coffee, world));
  }
  if (owns(relics, Relic::Emerald)) s += 0.15f;
  if (owns(relics, Relic::Kilt) && counts.tumkins == 1) s += 0.33f;
  if (k == TumkinKind::AxeTumkin && owns(relics, Relic::Flannel)) {
    s = add_each(s, 0.2f, count_at(world, x, y, n8, is_tree_like));
  }
  // Divide first, then multiply, in floats; halves round away from zero.
  int32_t cd = saturating_cast<int32_t>(std::round(float(base_cooldown(k, tier)) / s * h));
  // The pair shares the shorter of the two effective cooldowns, each worked out from its own
  // surroundings: 20 and 12 make 12 for both. The partner is asked without the bond, or the two
  // calls would recurse into each other without end.
  if (bond) {
    if (std::optional<IVec2> p = bonded_partner(relics, world, x, y)) {
      const Entity& partner = tumkin_at(world, p->x, p->y);
      cd = std::min(cd, effective_cooldown(partner.ty.tumkin_kind, level_tier(partner.xp), level, counts, p->x, p->y,
                                             false));
    }
  }
  return cd;
}

std::pair<int32_t, int32_t> cooldown(const Level& level, const WorldCounts& counts, int32_t x, int32_t y,
                                     bool bond) {
  const Entity& e = tumkin_at(level.world, x, y);
  int32_t tier = level_tier(e.xp);
  TumkinKind k = e.ty.tumkin_kind;
  return {base_cooldown(k, tier), effective_cooldown(k, tier, level, counts, x, y, bond)};
}

// ---------------------------------------------------------------------------
// [Crits]

float crit_chance(TumkinKind k, const Level& level, const WorldCounts& counts, int32_t x, int32_t y,
                  int32_t banish_credits) {
  const World& world = level.world;
  std::span<const Relic> relics = level.relics;
  float c = (k == TumkinKind::KnifeTumkin && owns(relics, Relic::RustyShiv)) ? 0.35f : 0.0f;
  if (owns(relics, Relic::HuckleberryPie)) c = add_each(c, 0.05f, count_at(world, x, y, n8, is(K::Huckleberries)));
  if (owns(relics, Relic::WolfHeart) && alone(world, x, y)) c += 0.15f;
  if (owns(relics, Relic::GoblinEar)) c += 0.05f;
  if (owns(relics, Relic::Bagpipes) && counts.tumkins == 1) c += 0.5f;
  if (owns(relics, Relic::GoblinBone)) c += 0.05f;
  // Nothing is clamped in between, so bonuses before and after this line pay off the same debt:
  // with only the FlyAgaric besides, the chance ends at -0.65.
  if (owns(relics, Relic::Ectoplasm)) c -= 1.0f;
  // The same credits raise attacker_damage_multiplier: 30 of them cost 0.3 chance here and give a
  // damage factor of 1.3 there.
  if (owns(relics, Relic::MonkRobes)) c -= 0.01f * float(banish_credits);
  if (owns(relics, Relic::Ruby)) c += 0.2f;
  // The PepperX moves the Peppers bonuses from the chance to crit_damage_factor. The two tests are
  // opposites, so the bonuses land in exactly one of the two stats.
  if (!owns(relics, Relic::PepperX)) c = add_peppers(c, level, counts, x, y);
  if (owns(relics, Relic::FlyAgaric)) c += 0.35f;
  return c;
}

float crit_damage_factor(TumkinKind k, const Level& level, const WorldCounts& counts, int32_t x, int32_t y) {
  std::span<const Relic> relics = level.relics;
  float f = owns(relics, Relic::StingrayBarb) ? 3.0f : 2.0f;
  if (k == TumkinKind::FlailTumkin && owns(relics, Relic::MorningStar)) f += 1.0f;
  if (owns(relics, Relic::Bagpipes) && counts.tumkins == 1) f += 1.0f;
  // An empty cell counts as 0 spawns here instead of being fatal as in damage. A spawn count of 50
  // adds 0.5.
  if (owns(relics, Relic::BerserkerRing)) {
    const Entity* e = level.world.entity(x, y);
    f += 0.01f * float(e != nullptr ? e->spawn_count : 0);
  }
  if (owns(relics, Relic::PepperX)) f = add_peppers(f, level, counts, x, y);
  return f;
}

// ---------------------------------------------------------------------------
// [Experience]

float xp_rate(std::span<const Relic> relics, const World& world, int32_t x, int32_t y) {
  const Entity* e = world.entity(x, y);
  if (e == nullptr) return 0.0f;
  // Returns before the relic terms below, so those neither raise nor lower what a cactus earns.
  if (e->ty.kind == K::Cactus) return owns(relics, Relic::Sombrero) ? 1.0f : 0.0f;
  if (e->ty.kind != K::Tumkin) return 0.0f;
  // The GoldTop sets the start to 0 rather than ending the function, so later terms can still lift
  // it: with the LionsMane and a mushroom count of 2 the rate is back at 1.
  float r = owns(relics, Relic::GoldTop) ? 0.0f : 1.0f;
  if (owns(relics, Relic::CrystalFlute)) r -= 0.5f;
  if (owns(relics, Relic::Mead)) r -= 1.0f;
  if (owns(relics, Relic::SocialMedia)) r -= 0.5f;
  if (owns(relics, Relic::LionsMane)) r += 0.5f * float(enemy::count_mushroom_relics(relics));
  if (owns(relics, Relic::HuckleberryPie)) r = add_each(r, 0.05f, count_at(world, x, y, n8, is(K::Huckleberries)));
  // The floor comes last so that losses carry over. Mead and SocialMedia leave -0.5, which a
  // LionsMane with a count of 1 lifts only to 0; clamping at each step would have given 0.5.
  return std::max(r, 0.0f);
}

int32_t base_stun_ticks(TumkinKind k) {
  return (k == TumkinKind::FlailTumkin || k == TumkinKind::BlunderbussTumkin) ? 12 : 0;
}

int32_t stun_ticks(TumkinKind k, std::span<const Relic> relics) {
  int32_t t = base_stun_ticks(k);
  // Added before the doubling, so a flail with both relics stuns for (12 + 2) * 2 = 28 ticks, not
  // 26. Kinds without a stun of their own get 2.
  if (owns(relics, Relic::Sapphire)) t += 2;
  if (k == TumkinKind::FlailTumkin && owns(relics, Relic::SleepingPotion)) t *= 2;
  return t;
}

}  // namespace tumkin

// ---------------------------------------------------------------------------
// [Multiplier]

namespace enemy {

// Feeds the Morel's damage, the LionsMane's experience and the PennyBun's multiplier, so a change
// in what counts as a mushroom relic moves all three.
int32_t count_mushroom_relics(std::span<const Relic> relics) {
  return static_cast<int32_t>(std::count_if(relics.begin(), relics.end(), relic::is_mushroom));
}

// Plants leave early with the BriarHeart as their only bonus. For tumkins the terms add into one
// factor: Fleam and FullMoon together give 1.8, not 1.3 * 1.5.
float attacker_damage_multiplier(const Level& level, int32_t x, int32_t y) {
  const Entity* e = level.world.entity(x, y);
  if (e == nullptr) return 1.0f;
  std::span<const Relic> relics = level.relics;
  if (type_entity::is_plant(e->ty.kind)) return owns(relics, Relic::BriarHeart) ? 1.0f + 0.01f * float(level.lives) : 1.0f;
  if (e->ty.kind != K::Tumkin) return 1.0f;
  float m = owns(relics, Relic::MonkRobes) ? 1.0f + 0.01f * float(level.banish_credits) : 1.0f;
  if (owns(relics, Relic::Shiitake)) m += 0.2f * float(count_at(level.world, x, y, n8, is_tree_like));
  // Grows as lives run out: 3 lives add 0.7, 10 or more add nothing. Both sides are widened to 64
  // bits because std::min needs a single type.
  if (owns(relics, Relic::BarrowsArmour)) m += 0.1f * float(10 - std::min(int64_t{level.lives}, int64_t{10}));
  if (owns(relics, Relic::PennyBun)) m += 0.1f * float(enemy::count_mushroom_relics(relics));
  if (owns(relics, Relic::Fleam)) m += 0.3f;
  if (owns(relics, Relic::FullMoon) && alone(level.world, x, y)) m += 0.5f;
  return m;
}

}  // namespace enemy
}  // namespace tk
