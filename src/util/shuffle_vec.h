// Fisher-Yates from the last element down; a list of n elements takes n-1 draws.
#pragma once

#include <cstdint>
#include <span>
#include <utility>

#include "util/hash_rng.h"

namespace tk {

template <typename T>
void shuffle_vec(std::span<T> items, uint32_t& state) {
  for (size_t i = items.size(); i-- > 1;) {
    size_t j = HashRng::next(state) % (i + 1);
    std::swap(items[i], items[j]);
  }
}

template <typename Container>
void shuffle_vec(Container& items, uint32_t& state) {
  shuffle_vec(std::span(items.data(), items.size()), state);
}

}  // namespace tk
