// Hashes for the record types that key the level's maps (statistics,
// sightings). Each hashes exactly what its equality compares: a payload a kind
// does not carry never takes part.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>

#include "content/type_entity.h"
#include "content/upgrade.h"

namespace tk {

constexpr uint64_t mix_hash(uint64_t h, uint64_t v) { return (h ^ v) * 0x100000001B3ull + (h >> 29); }

inline uint64_t hash_value(const EnemyType& e) {
  uint64_t h = mix_hash(0xCBF29CE484222325ull, e.kind);
  if (e.kind == EnemyType::King) h = mix_hash(h, static_cast<uint32_t>(e.king_biome));
  if (e.kind == EnemyType::Slime || e.kind == EnemyType::LavaSlime) h = mix_hash(h, e.generation);
  return h;
}

inline uint64_t hash_value(const EntityType& t) {
  uint64_t h = mix_hash(0x84222325CBF29CE4ull, t.kind);
  if (t.kind == EntityType::Tumkin) h = mix_hash(h, static_cast<uint32_t>(t.tumkin_kind));
  if (t.kind == EntityType::Ruins) h = mix_hash(h, static_cast<uint32_t>(t.ruins_biome));
  if (t.kind == EntityType::Spawner) h = mix_hash(h, hash_value(t.enemy_type));
  return h;
}

inline uint64_t hash_value(const Upgrade& u) {
  if (const EntityType* e = u.as_entity()) return mix_hash(1, hash_value(*e));
  return mix_hash(2, static_cast<uint32_t>(*u.as_relic()));
}

struct SightingKeyHash {
  size_t operator()(const SightingKey& k) const noexcept {
    if (const Upgrade* u = std::get_if<Upgrade>(&k.key)) return std::hash<uint64_t>{}(mix_hash(3, hash_value(*u)));
    const SlotMarker& m = std::get<SlotMarker>(k.key);
    return std::hash<uint64_t>{}(mix_hash(mix_hash(4, static_cast<uint32_t>(m.rarity)), m.number));
  }
};

}  // namespace tk
