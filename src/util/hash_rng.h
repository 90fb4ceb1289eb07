// HashRng: the game's one random step. A state is a plain uint32 owned by
// whoever keeps it (the level's three states, an entity's seed, a pool);
// every draw advances it in place, and the drawn value is the new state.
#pragma once

#include <cstddef>
#include <cstdint>

#include "lib/lib.h"

namespace tk {

struct HashRng {
  // xor, then three rounds of multiply / xor-shift, all wrapping on 32 bits.
  static constexpr uint32_t next(uint32_t& state) {
    uint32_t s = state ^ 0xA3C59AC3u;
    s *= 0x9E3779B9u;
    s ^= s >> 16;
    s *= 0x9E3779B9u;
    s ^= s >> 16;
    s *= 0x9E3779B9u;
    state = s;
    return s;
  }

  // An index in 0 .. n-1; n must not be 0.
  static uint32_t pick(uint32_t& state, size_t n) {
    TK_ASSERT(n != 0, "HashRng::pick from an empty list");
    return static_cast<uint32_t>(next(state) % n);
  }

  // The draw as a float times 2^-32, in single precision: draws from
  // 0xFFFFFF80 up round to 2^32 and give exactly 1.0.
  static float unit(uint32_t& state) { return static_cast<float>(next(state)) * 0x1p-32f; }

  // One draw; true when unit() is strictly below p.
  static bool chance(uint32_t& state, float p) { return unit(state) < p; }
};

}  // namespace tk
