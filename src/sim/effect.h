// Effects: the game object's transient record, never saved: the pool of
// short animated one-shot sprites, the flying coins, heart notices, the destroy
// queue and pending blasts, the raid's enemy lookups by cell and banner, the
// floating damage numbers, the two entity lists of the build
// interaction and the achievements already handled in this process.
#pragma once

#include <cstdint>
#include <optional>
#include <set>
#include <utility>
#include <vector>

#include "core/ivec2.h"
#include "core/vec2.h"
#include "sim/achievements.h"
#include "sim/coin.h"
#include "state/entity.h"
#include "sim/damage.h"
#include "sim/explosion.h"
#include "sim/enemy_list.h"
#include "sim/heart_notice.h"
#include "render/sprite.h"
#include "util/multimap.h"
#include "util/pool_random.h"

namespace tk {

struct SimContext;

// One animated one-shot sprite: its sheet rows are shown one after another,
// `divisor` fake ticks each, and it dies after the last.
struct Effect {
  Sprite sprite;         // name, colour, size, grid columns, cell column, position, depth, centring
  uint32_t frames = 0;   // animation rows of the sheet
  int32_t age = 0;       // fake ticks since it was pushed
  uint32_t divisor = 1;  // fake ticks per row, at least 1
  bool in_view = false;  // the position is in the view and does not follow the camera

  // Live while age div divisor < frames; a dead effect keeps its pool slot empty.
  bool is_empty() const;
  // The row shown now.
  int32_t row() const;
  // Appends the effect at its current row; map effects move with `world_offset`.
  void draw(Vec2 world_offset, SpriteList& sprites) const;
};

struct Effects {
  static constexpr size_t pool_capacity = 5000;

  RandomPool<Effect> effects{pool_capacity};
  std::vector<Coin> coins;                                  // in flight, in spawn order
  std::vector<HeartNotice> heart_notices;                   // pushed by the waves, drawn by the interface
  std::vector<DestroyRequest> destroy_queue;                // cells whose entity the wave rules remove
  std::vector<Explosion> explosions;                        // pending blasts, in the order queued
  // Enemy indices by cell, filed again before a tick or fake tick only when
  // some enemy moved or the list's length changed since it was last filed.
  MultiMap<uint64_t> enemy_positions;
  // The cell of each enemy when `enemy_positions` was filed, by list index:
  // while the enemies stand where they were, the map is not filed again
  // (enemy::file_enemy_positions).
  std::vector<IVec2> positions_filed;
  // Indices of the enemies carrying a banner (Banner, BannerHorseman), in list
  // order, kept in step with the enemy list for the step-time rule.
  std::vector<uint64_t> banners;
  // The carriers counted by cell, while a step that asks many step times
  // runs with many carriers (enemy::BannerCellsScope); empty otherwise.
  std::optional<enemy::BannerCells> banner_cells;
  // Indexes, or the plain scans they are checked against (tests, benchmarks).
  enemy::Lookup lookup = enemy::Lookup::Index;
  // Indices of the enemies taken out of the raid during this tick (they walked
  // off the world), in ascending order. Until the clean-up drops them no hit,
  // heal or death reaches them, whatever their hit points say.
  std::vector<uint64_t> removed_enemies;
  RandomPool<DamageNumber> damage_numbers{pool_capacity};
  std::vector<std::pair<Entity, IVec2>> held_copy;          // the build interaction's copy list
  std::vector<std::pair<Entity, IVec2>> held_extra;         // and its second list
  std::set<Achievement> achievements_sent;                  // handled in this process; only grows

  // `Effects::new`: both pools with 5000 slots, everything else empty.
  static Effects make() { return Effects{}; }
};

namespace effect {

// Kicks the camera shake: a random new direction, `growth` pixels longer
// (blasts, hits on the shed, landing chunks). Nothing, and no draw, while the
// screen-shake setting is off.
void shake_camera(SimContext& ctx, float growth);

// Once per fake tick: every live effect ages by one tick and dies after its last row.
void age_effects(RandomPool<Effect>& pool);

// How long a floating number of a style lives: 0.7 s for a hit, 1.6 s for a
// critical hit or a heal.
float damage_number_lifetime(uint8_t style);
// Once per frame after the numbers are drawn: a number whose lifetime is over
// at `now` (seconds since start) expires.
void age_damage_numbers(RandomPool<DamageNumber>& pool, double now);

}  // namespace effect
}  // namespace tk
