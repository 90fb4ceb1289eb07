// Run statistics: the level's counters by key. The rules of the run count
// kills, gold coins, damage and days; the other keys exist in the type and in
// the save files. How each counter grows is the business of the rule that
// counts it.
#pragma once

#include <cstdint>
#include <unordered_map>
#include <variant>

#include "content/biome.h"
#include "content/relic.h"
#include "content/type_entity.h"
#include "content/guild.h"
#include "content/map_key_hash.h"

namespace tk {

// A tagged key of 14 variants; codes 1, 2, 7 and 8 carry a payload.
struct StatKey {
  enum Kind : uint8_t {
    Kills = 0,
    EntityType = 1,  // payload: an entity kind
    Relic = 2,       // payload: a relic
    GoldCoins = 3,
    Damage = 4,
    Days = 5,
    Code6 = 6,
    Guild = 7,  // payload: a guild
    Biome = 8,  // payload: a biome
    Code9 = 9,
    Code10 = 10,
    Code11 = 11,
    Code12 = 12,
    Code13 = 13,
  };
  static constexpr uint32_t kind_count = 14;

  using Payload = std::variant<std::monostate, tk::EntityType, tk::Relic, tk::Guild, tk::Biome>;

  StatKey() = default;
  StatKey(Kind k) : kind(k) {}
  StatKey(Kind k, Payload p) : kind(k), payload(p) {}

  Kind kind = Kills;
  // Empty for the keys without payload.
  Payload payload;

  friend bool operator==(const StatKey&, const StatKey&) = default;
};

struct StatKeyHash {
  size_t operator()(const StatKey& k) const noexcept {
    uint64_t h = mix_hash(5, k.kind);
    if (const auto* e = std::get_if<tk::EntityType>(&k.payload)) h = mix_hash(h, hash_value(*e));
    if (const auto* r = std::get_if<tk::Relic>(&k.payload)) h = mix_hash(h, static_cast<uint32_t>(*r));
    if (const auto* g = std::get_if<tk::Guild>(&k.payload)) h = mix_hash(h, static_cast<uint32_t>(*g));
    if (const auto* b = std::get_if<tk::Biome>(&k.payload)) h = mix_hash(h, static_cast<uint32_t>(*b));
    return std::hash<uint64_t>{}(h);
  }
};

using Stats = std::unordered_map<StatKey, uint32_t, StatKeyHash>;

namespace stats {

// `Stats::increment`: adds the amount to the key's count (wrapping), starting
// a missing key at 0 (state/stats.cpp). The map never outgrows its reader:
// the ranges of a key's payload allow fewer distinct keys than the
// save_encoding's `limit::stats`, and play adds only keys of those.
void increment(Stats& stats, const StatKey& key, uint32_t amount);

}  // namespace stats

}  // namespace tk
