// The records one end-of-day rule runs on, over a drawn world, and a few
// helpers to set cells and to find random states that give a chosen draw.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>
#include <vector>

#include "sim/coin.h"
#include "state/world.h"
#include "support/entities.h"
#include "support/sim_records.h"
#include "util/hash_rng.h"

namespace tk::test {

struct DayRecords : SimRecords {
  explicit DayRecords(const std::vector<std::string_view>& picture) : SimRecords(picture) {}
  void put(IVec2 c, EntityType ty) { *level.world.slot_mut(c.x, c.y) = placed_entity(ty); }
  void clear(IVec2 c) { level.world.slot_mut(c.x, c.y)->reset(); }
  void ground(IVec2 c, Tile::Kind t) { level.world.tile_mut(c.x, c.y)->kind = t; }
  Tile::Kind ground_at(IVec2 c) const { return level.world.tile(c.x, c.y).kind; }
  std::optional<EntityType::Kind> kind_at(IVec2 c) const {
    const Entity* e = level.world.entity(c.x, c.y);
    return e ? std::optional<EntityType::Kind>(e->ty.kind) : std::nullopt;
  }
  int count(EntityType::Kind k) const {
    return int(world::count_kind(level.world, k));
  }
  int coins(Coin::Kind k) const {
    int n = 0;
    for (const Coin& c : effects.coins) n += c.kind == k;
    return n;
  }
  int events(std::string_view path) const {
    int n = 0;
    for (const std::string& e : sounds->events) n += e == path;
    return n;
  }
};

// A draw's chance: the new state as a fraction of 2^32.
inline float chance_of(uint32_t state) { return float(state) * 0x1p-32f; }

// The first state from which the chances of the next draws satisfy `want`,
// one test per draw in order.
inline uint32_t state_giving(const std::vector<std::function<bool(float)>>& want) {
  for (uint32_t s = 1; s < 1000000; ++s) {
    uint32_t state = s;
    bool ok = true;
    for (const auto& w : want) ok = ok && w(chance_of(HashRng::next(state)));
    if (ok) return s;
  }
  return 0;
}

}  // namespace tk::test
