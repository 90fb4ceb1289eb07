// The game's random step written out again, so tests can trace the states a
// draw goes through without leaning on the code under test.
#pragma once

#include <cstdint>

namespace tk::test {

inline uint32_t step(uint32_t s) {
  s ^= 0xA3C59AC3u;
  s *= 0x9E3779B9u;
  s ^= s >> 16;
  s *= 0x9E3779B9u;
  s ^= s >> 16;
  s *= 0x9E3779B9u;
  return s;
}

}  // namespace tk::test
