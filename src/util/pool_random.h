// RandomPool: a bounded pool for short-lived visual records (effects, floating
// numbers). While there is room an entry is appended; when full, the new entry
// overwrites a random slot among the oldest half, so a burst of new effects
// never pushes out the ones that just started. No search for a free slot:
// one hash step and one modulo.
//
// An element type says when it has expired with `bool is_empty() const`; the
// owner empties entries in place and iteration passes over them, while their
// slot keeps its place until it is overwritten.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <utility>
#include <vector>

#include "core/saturate.h"
#include "lib/lib.h"
#include "util/hash_rng.h"

namespace tk {

template <typename T>
concept PoolEntry = requires(const T& entry) {
  { entry.is_empty() } -> std::convertible_to<bool>;
};

namespace pool_random {
// The low 32 bits of the wall clock in nanoseconds since 1970; 1 before that.
inline uint32_t clock_seed() {
  auto since_epoch = std::chrono::system_clock::now().time_since_epoch();
  int64_t nanos = std::chrono::duration_cast<std::chrono::nanoseconds>(since_epoch).count();
  if (nanos < 0) return 1;
  return static_cast<uint32_t>(static_cast<uint64_t>(nanos));
}
}  // namespace pool_random

template <PoolEntry T>
class RandomPool {
 public:
  explicit RandomPool(size_t capacity) : RandomPool(capacity, pool_random::clock_seed()) {}
  // With a chosen random state, for tests.
  RandomPool(size_t capacity, uint32_t rng) : capacity_(capacity), rng_(rng) {
    TK_ASSERT(capacity > 0, "a RandomPool needs at least one slot");
    items_.reserve(capacity);
  }

  // Stores the entry; when full it replaces a random entry of the oldest half.
  void push(T entry) {
    if (items_.size() < capacity_) {
      items_.push_back(std::move(entry));
      return;
    }
    float r = HashRng::unit(rng_);
    size_t offset = saturating_cast<uint32_t>(static_cast<float>(capacity_ / 2) * r);
    size_t slot = (start_ + offset) % capacity_;
    items_[slot] = std::move(entry);
    if (slot == start_) start_ = (start_ + 1) % capacity_;
  }

  // Visits the used slots from `start`, passing over expired entries.
  template <typename Owner, typename Value>
  class Iterator {
   public:
    using iterator_category = std::forward_iterator_tag;
    using value_type = T;
    using difference_type = std::ptrdiff_t;
    using pointer = Value*;
    using reference = Value&;

    Iterator() = default;
    Iterator(Owner* pool, size_t i) : pool_(pool), i_(i) { skip_empty(); }
    reference operator*() const { return pool_->items_[slot()]; }
    pointer operator->() const { return &pool_->items_[slot()]; }
    Iterator& operator++() {
      ++i_;
      skip_empty();
      return *this;
    }
    Iterator operator++(int) {
      Iterator old = *this;
      ++*this;
      return old;
    }
    friend bool operator==(const Iterator& a, const Iterator& b) { return a.i_ == b.i_; }

   private:
    size_t slot() const { return (pool_->start_ + i_) % pool_->capacity_; }
    void skip_empty() {
      while (i_ < pool_->items_.size() && pool_->items_[slot()].is_empty()) ++i_;
    }
    Owner* pool_ = nullptr;
    size_t i_ = 0;
  };
  using iterator = Iterator<RandomPool, T>;
  using const_iterator = Iterator<const RandomPool, const T>;

  iterator begin() { return iterator(this, 0); }
  iterator end() { return iterator(this, items_.size()); }
  const_iterator begin() const { return const_iterator(this, 0); }
  const_iterator end() const { return const_iterator(this, items_.size()); }

  size_t capacity() const { return capacity_; }
  size_t start() const { return start_; }
  // Slots in use, expired entries included.
  size_t count() const { return items_.size(); }
  uint32_t rng() const { return rng_; }
  // The slots in storage order, expired ones included.
  const std::vector<T>& items() const { return items_; }

 private:
  std::vector<T> items_;
  size_t capacity_;
  size_t start_ = 0;
  uint32_t rng_;
};

}  // namespace tk
