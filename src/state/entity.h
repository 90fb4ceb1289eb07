// Entity: what stands on one map cell (or in the player's hand): a rock or tree
// of the biome, a crop or building the player placed, a tumkin, an enemy tent.
// The fields are in save order; their defaults are set in one place,
// `Entity::make`.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "core/ivec2.h"
#include "content/type_entity.h"
#include "render/sprite.h"
#include "util/arena2d.h"

namespace tk {

struct Locale;  // util/locale

struct Entity {
  EntityType ty;            //  1 the kind, with its payload
  IVec2 dir;                //  2 facing: tumkins attack and are drawn this way
  int32_t cooldown;         //  3 ticks before a tumkin attacks again (attacks only at 0)
  bool attacking;           //  4 the tumkin attacked: selects the attack sprite
  int32_t anim;             //  5 animation counter of tumkins and garden sheds
  float xp;                 //  6 tumkin experience: level 1 below 10, 2 below 100, else 3
  uint32_t seed;            //  7 the entity's own random state (sprite variants, phases)
  double t_placed;          //  8 seconds since start when it appeared; drives the pop-in
  float pop;                //  9 strength of the pop-in
  uint32_t spawn_interval;  // 10 tents: ticks between two enemies
  uint32_t spawn_phase;     // 11 tents: tick offset of the first enemy
  uint32_t spawn_count;     // 12 tents: enemies per raid; tumkins: kills this day
  uint32_t spawns_left;     // 13 tents: enemies still to come this raid (0: done)
  uint32_t raids_left;      // 14 tents: raids still to come (0: removed after the raid)
  int32_t level_tier;       // 15 tents: level tier of its enemies (skulls drawn)
  uint32_t kills;           // 16 tumkins: enemies killed in total
  float damage_dealt;       // 17 tumkins: damage dealt in total
  std::string name;         // 18 tumkins: their name; empty for every other kind
  bool crit;                // 19 the last attack was a critical hit
  bool kill_coin_taken;     // 20 once-per-day flag of the kill-coin rule

  // `Entity::new`: a fresh entity of the kind with every default. Draws the
  // seed from `rng` (the caller's HashRng state, advanced in place) and then,
  // for a tumkin, its name from the same state.
  static Entity make(EntityType ty, uint32_t& rng, const Locale& locale);

  // `Entity::clone` is the copy: every field, the name duplicated.
  Entity clone() const { return *this; }

  // Field by field (floats by value); for tests and save round trips.
  friend bool operator==(const Entity&, const Entity&) = default;

  // Drawing (view/entity_draw.cpp). `place` is the top-left corner of the
  // entity's cell in the view; `anim_tick` the animation clock (the level's
  // fake_tick in game); `hovered` only matters for tents, `raid` for the
  // king-tent marker; `atlas` measures the tent's skull row.
  void draw(Vec2 place, float depth, Colour colour, SpriteList& sprites, uint32_t anim_tick, bool hovered,
            bool raid, std::span<const Relic> relics, const ArenaShelf16& atlas) const;
  // The tile markers over the cells this entity acts on, for the entity on map
  // cell (x, y); `camera` is the view offset.
  void draw_range(int32_t x, int32_t y, float depth, Vec2 camera, SpriteList& sprites, uint32_t anim_tick,
                  std::span<const Relic> relics) const;
  // The body's atlas name: the kind's sprite name with the variant suffix.
  std::string sprite_name(bool hovered, std::span<const Relic> relics) const;
};

}  // namespace tk
