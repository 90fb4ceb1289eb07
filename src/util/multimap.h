// MultiMap: the values filed under each IVec2 key, each list in insertion
// order (the enemies by tile, the route steps of the path preview). A key
// exists only once a value was filed under it; clearing is replacing the map.
#pragma once

#include <unordered_map>
#include <utility>
#include <vector>

#include "core/ivec2.h"

namespace tk {

template <typename V>
class MultiMap {
 public:
  void insert(IVec2 key, V value) { lists_[key].push_back(std::move(value)); }

  // The list filed under the key, or null when nothing ever was.
  const std::vector<V>* get(IVec2 key) const {
    auto it = lists_.find(key);
    return it == lists_.end() ? nullptr : &it->second;
  }
  bool contains(IVec2 key) const { return lists_.count(key) != 0; }

  // Every key with its list, in no particular order.
  auto begin() const { return lists_.begin(); }
  auto end() const { return lists_.end(); }

 private:
  std::unordered_map<IVec2, std::vector<V>> lists_;
};

}  // namespace tk
