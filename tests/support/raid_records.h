// The records of a raid without a game object, for tests of the enemy rules:
// a drawn world, an empty enemy list, no relics, a recording sound context and
// the game's unsaved random states and camera shake.
//
//   test::RaidRecords r({".....", ".....", ".....", ".....", "....."});
//   uint64_t i = r.add(EnemyType(EnemyType::Regular), {1, 2});
//   SimContext ctx = r.ctx();
//   enemy::move_enemies(ctx);
#pragma once

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "sim/enemy_list.h"
#include "support/entities.h"
#include "support/sim_records.h"

namespace tk::test {

struct RaidRecords : SimRecords {
  bool screen_shake = true;

  explicit RaidRecords(const std::vector<std::string_view>& picture) : SimRecords(picture) {
    rng_fx = 11;
    rng_free = 23;
    now = 42.5;
    level.enemies.clear();
    level.relics.clear();
    level.lives = 10;
  }

  SimContext ctx() {
    SimContext c = SimRecords::ctx();
    c.rng_free = &rng_free;
    c.camera_shake = &camera_shake;
    c.screen_shake = screen_shake;
    return c;
  }

  // A fresh enemy of the kind at level 0, kept in the banner index.
  uint64_t add(EnemyType ty, IVec2 pos, IVec2 dir = {1, 0}) {
    enemy::push_enemy(level, effects.banners, Enemy::make(ty, 0, pos, dir));
    return level.enemies.size() - 1;
  }
  Enemy& at(uint64_t i) { return level.enemies.at(i); }
  // Stunned Regulars on cell `c` until the list holds `size` enemies: a raid
  // at or near the most enemies a save may hold.
  void fill_until(size_t size, IVec2 c) {
    Enemy still = Enemy::make(EnemyType(EnemyType::Regular), 0, c, {1, 0});
    still.ticks_stun = 1 << 20;
    if (level.enemies.size() < size) level.enemies.resize(size, still);
  }

  void put(IVec2 c, EntityType ty, float xp = 0.0f) {
    Entity e = placed_entity(ty);
    e.xp = xp;
    *level.world.slot_mut(c.x, c.y) = e;
  }
  void ground(IVec2 c, Tile::Kind k, uint32_t payload = 0) { *level.world.tile_mut(c.x, c.y) = Tile{k, payload}; }
  void own(Relic r) { level.relics.push_back(r); }

  // The enemy-position map as the game builds it at the start of a tick.
  void file_positions() {
    effects.enemy_positions = MultiMap<uint64_t>();
    for (size_t i = 0; i < level.enemies.size(); ++i) effects.enemy_positions.insert(level.enemies[i].pos, i);
  }

  const std::vector<std::string>& events() const { return sounds->events; }
  size_t count_event(std::string_view e) const { return size_t(std::count(events().begin(), events().end(), e)); }

  std::vector<const Effect*> effects_named(std::string_view name) const {
    std::vector<const Effect*> out;
    for (const Effect& e : effects.effects) {
      if (!e.is_empty() && e.sprite.name == name) out.push_back(&e);
    }
    return out;
  }
};

}  // namespace tk::test
