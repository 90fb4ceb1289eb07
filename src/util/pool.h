// Pool: a bounded history that forgets its oldest entry when full. The slots
// are allocated once, so a push moves the entry into an existing slot.
#pragma once

#include <cstddef>
#include <optional>
#include <utility>
#include <vector>

#include "lib/lib.h"

namespace tk {

template <typename T>
class Pool {
 public:
  explicit Pool(size_t capacity) : slots_(capacity), capacity_(capacity) {
    TK_ASSERT(capacity > 0, "a Pool needs at least one slot");
  }

  // Files the entry as the newest; when full, the oldest is destroyed and replaced.
  void push(T entry) {
    size_t slot = (start_ + count_) % capacity_;
    slots_[slot].reset();
    slots_[slot].emplace(std::move(entry));
    if (count_ == capacity_) {
      start_ = (start_ + 1) % capacity_;
    } else {
      ++count_;
    }
  }

  // Takes the newest entry out; nothing when empty.
  std::optional<T> pop() {
    if (count_ == 0) return std::nullopt;
    --count_;
    std::optional<T>& slot = slots_[(start_ + count_) % capacity_];
    std::optional<T> entry = std::move(slot);
    slot.reset();
    return entry;
  }

  void clear() {
    for (std::optional<T>& slot : slots_) slot.reset();
    start_ = 0;
    count_ = 0;
  }

  bool is_empty() const { return count_ == 0; }
  size_t capacity() const { return capacity_; }
  // Index of the oldest held entry, and how many are held.
  size_t start() const { return start_; }
  size_t count() const { return count_; }

 private:
  std::vector<std::optional<T>> slots_;
  size_t capacity_;
  size_t start_ = 0;
  size_t count_ = 0;
};

}  // namespace tk
