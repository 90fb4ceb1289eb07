#include "game/sprite.h"

#include <algorithm>
#include <array>
#include <bit>
#include <climits>
#include <cmath>
#include <cstdint>

namespace tk {
namespace {

// Maps a float to an unsigned key whose order is the float's order; -0 and +0
// share a key, NaN takes the largest key (never drawn: culled or clipped).
uint32_t ascending_key(float f) {
  if (std::isnan(f)) return 0xFFFFFFFFu;
  if (f == 0.0f) f = 0.0f;
  uint32_t u = std::bit_cast<uint32_t>(f);
  return (u & 0x80000000u) ? ~u : (u | 0x80000000u);
}

// A coordinate rounded down to a whole number, saturated; NaN goes past either end
// (as `nan_as`). Rounding down keeps the order: a < b gives floor(a) <= floor(b).
// `exact` says nothing was lost.
struct FloorKey {
  int32_t value;
  bool exact;
};

FloorKey floor_key(float v, int32_t nan_as) {
  if (!(v >= -2147483648.0f && v < 2147483648.0f)) return {std::isnan(v) ? nan_as : (v < 0 ? INT32_MIN : INT32_MAX), false};
  const int32_t towards_zero = int32_t(v);
  const float back = float(towards_zero);
  return {towards_zero - int32_t(back > v), back == v};
}

// The three parts of one sprite's sort key, before they are packed.
struct KeyParts {
  uint32_t depth;     // descending depth as an ascending key
  int32_t bottom;     // bottom edge, rounded down
  int32_t x;          // x, rounded down
  uint32_t depth_id;  // which of the list's depths, numbered in order of first use
};

// Numbers the distinct depths of a list in order of first use, up to a limit.
// A small hash table answers nearly every look-up with one predictable compare;
// a search of the list of depths settles the rest.
class DepthIds {
 public:
  static constexpr size_t limit = 64;  // more than this and depth keeps its full 32 bits

  // The depth's number, or `none` once the list has more than `limit` depths.
  uint32_t id(uint32_t depth) {
    Slot& slot = slots_[(depth * 0x9E3779B1u) >> (32 - slot_bits)];
    if (slot.id != none && slot.depth == depth) return slot.id;
    if (overflowed_) return none;
    auto it = std::find(depths_.begin(), depths_.end(), depth);
    uint32_t id = uint32_t(it - depths_.begin());
    if (it == depths_.end()) {
      if (depths_.size() == limit) {
        overflowed_ = true;
        return none;
      }
      depths_.push_back(depth);
    }
    if (slot.id == none) slot = Slot{depth, id};
    return id;
  }
  bool overflowed() const { return overflowed_; }
  const std::vector<uint32_t>& depths() const { return depths_; }

  static constexpr uint32_t none = 0xFFFFFFFFu;

 private:
  static constexpr int slot_bits = 7;
  struct Slot {
    uint32_t depth = 0;
    uint32_t id = none;
  };
  std::array<Slot, size_t(1) << slot_bits> slots_{};
  std::vector<uint32_t> depths_;
  bool overflowed_ = false;
};

// How the parts are packed into one key, from the most significant: depth,
// bottom edge less its smallest value, and x reversed (larger x first). Depth is
// replaced by its rank among the list's depths when there are few of them (the
// usual case: a handful of layers), so that it takes a few bits instead of 32.
struct KeyLayout {
  std::vector<uint32_t> rank_of_id;  // depth_id -> the depth's rank; empty when depths keep 32 bits
  int depth_bits = 32;
  int32_t min_bottom = 0;
  int bottom_bits = 0;
  int32_t max_x = 0;
  int x_bits = 0;
  bool exact = true;  // equal keys mean equal under the comparison

  int bits() const { return depth_bits + bottom_bits + x_bits; }
};

// The key layout of a list and every sprite's parts, in one sweep over the list.
// The key is exact when every bottom edge and x is a whole number (nearly always:
// the game draws on whole pixels). Otherwise it is coarse, and runs of equal keys
// are sorted by the comparison itself afterwards. x is then left out unless every
// bottom edge is whole: a coarse middle part would let x reorder sprites whose
// bottom edges differ by less than a pixel. It is also left out when the three
// parts would not fit in 64 bits.
KeyLayout key_layout(const SpriteList& list, std::vector<KeyParts>& parts) {
  KeyLayout layout;
  DepthIds ids;
  bool bottom_exact = true;
  bool x_exact = true;
  int32_t min_bottom = INT32_MAX, max_bottom = INT32_MIN, min_x = INT32_MAX, max_x = INT32_MIN;
  for (size_t i = 0; i < list.size(); ++i) {
    const Sprite& s = list[i];
    KeyParts& p = parts[i];
    p.depth = ~ascending_key(s.depth);
    const FloorKey bottom = floor_key(s.position.y + s.size.y, INT32_MAX);
    const FloorKey x = floor_key(s.position.x, INT32_MIN);
    p.bottom = bottom.value;
    p.x = x.value;
    bottom_exact &= bottom.exact;
    x_exact &= x.exact;
    min_bottom = std::min(min_bottom, p.bottom);
    max_bottom = std::max(max_bottom, p.bottom);
    min_x = std::min(min_x, p.x);
    max_x = std::max(max_x, p.x);
    p.depth_id = ids.id(p.depth);
  }
  if (!ids.overflowed()) {
    // Rank the depths: the id of the k-th smallest depth gets k.
    const std::vector<uint32_t>& depths = ids.depths();
    std::vector<uint32_t> by_depth(depths.size());
    for (uint32_t id = 0; id < by_depth.size(); ++id) by_depth[id] = id;
    std::sort(by_depth.begin(), by_depth.end(), [&depths](uint32_t a, uint32_t b) { return depths[a] < depths[b]; });
    layout.rank_of_id.resize(depths.size());
    for (uint32_t rank = 0; rank < by_depth.size(); ++rank) layout.rank_of_id[by_depth[rank]] = rank;
    layout.depth_bits = std::bit_width(uint32_t(depths.size() - 1));
  }
  layout.min_bottom = min_bottom;
  layout.bottom_bits = std::bit_width(uint32_t(max_bottom) - uint32_t(min_bottom));
  layout.max_x = max_x;
  layout.x_bits = std::bit_width(uint32_t(max_x) - uint32_t(min_x));
  const bool with_x = bottom_exact && layout.bits() <= 64;
  if (!with_x) layout.x_bits = 0;
  layout.exact = with_x && x_exact;
  return layout;
}

constexpr int digit_bits = 11;
constexpr uint32_t digit_count = 1u << digit_bits;

template <class Key>
struct SortItem {
  Key key;
  uint32_t index;
};

// Packs every sprite's key and, in the same sweep, counts the digits of every
// radix pass.
template <class Key>
void pack_keys(const KeyLayout& layout, const std::vector<KeyParts>& parts, std::vector<SortItem<Key>>& items,
               std::vector<uint32_t>& counts, int passes) {
  const int bottom_shift = layout.x_bits;
  const int depth_shift = layout.x_bits + layout.bottom_bits;
  // A part with no bits is zero everywhere; shifting it would overflow the key.
  auto place = [](uint32_t part, int bits, int shift) { return bits > 0 ? Key(part) << shift : Key(0); };
  const bool ranked = !layout.rank_of_id.empty();
  for (size_t i = 0; i < parts.size(); ++i) {
    const KeyParts& p = parts[i];
    const uint32_t depth = ranked ? layout.rank_of_id[p.depth_id] : p.depth;
    Key key = place(depth, layout.depth_bits, depth_shift) |
              place(uint32_t(p.bottom) - uint32_t(layout.min_bottom), layout.bottom_bits, bottom_shift) |
              place(uint32_t(layout.max_x) - uint32_t(p.x), layout.x_bits, 0);
    items[i] = SortItem<Key>{key, uint32_t(i)};
    for (int pass = 0; pass < passes; ++pass, key >>= digit_bits) {
      ++counts[size_t(pass) * digit_count + uint32_t(key & (digit_count - 1))];
    }
  }
}

// Stable least-significant-digit radix sort, 11 bits a pass, with the digit
// counts already made; a pass whose keys all share one digit is skipped.
template <class Key>
void radix_sort(std::vector<SortItem<Key>>& items, std::vector<uint32_t>& counts, int passes) {
  const size_t n = items.size();
  std::vector<SortItem<Key>> scratch(n);
  for (int pass = 0; pass < passes; ++pass) {
    uint32_t* c = &counts[size_t(pass) * digit_count];
    const int shift = pass * digit_bits;
    if (c[uint32_t(items[0].key >> shift) & (digit_count - 1)] == n) continue;
    uint32_t sum = 0;
    for (uint32_t d = 0; d < digit_count; ++d) {
      uint32_t k = c[d];
      c[d] = sum;
      sum += k;
    }
    for (const SortItem<Key>& it : items) scratch[c[uint32_t(it.key >> shift) & (digit_count - 1)]++] = it;
    items.swap(scratch);
  }
}

// Sorts each run of equal keys by the full comparison, for a coarse key.
template <class Key>
void sort_equal_key_runs(std::vector<SortItem<Key>>& items, const SpriteList& list) {
  auto precedes = [&list](const SortItem<Key>& a, const SortItem<Key>& b) {
    return Sprite::precedes(list[a.index], list[b.index]);
  };
  for (size_t begin = 0; begin < items.size();) {
    size_t end = begin + 1;
    while (end < items.size() && items[end].key == items[begin].key) ++end;
    if (end - begin > 1) std::stable_sort(items.begin() + ptrdiff_t(begin), items.begin() + ptrdiff_t(end), precedes);
    begin = end;
  }
}

// Puts list[order[k]] at k for every k, following the permutation's cycles: no
// second list of sprites, and the frame's list keeps its capacity. Each step of a
// cycle waits for the sprite it moves, so a scout runs a few steps ahead along the
// cycle and asks for those sprites early.
template <class Key>
void apply_order(SpriteList& list, std::vector<SortItem<Key>>& order) {
  constexpr uint32_t placed = 0xFFFFFFFFu;
  constexpr int scout_lead = 8;
  auto fetch_early = [&list](size_t i) {
    const char* p = reinterpret_cast<const char*>(&list[i]);
    __builtin_prefetch(p);
    __builtin_prefetch(p + sizeof(Sprite) - 1);
  };
  for (size_t k = 0; k < order.size(); ++k) {
    if (order[k].index == placed) continue;
    if (order[k].index == k) {
      order[k].index = placed;
      continue;
    }
    uint32_t scout = uint32_t(k);
    for (int step = 0; step < scout_lead && scout != placed; ++step) {
      scout = order[scout].index;
      if (scout != placed) fetch_early(scout);
    }
    Sprite held = std::move(list[k]);
    size_t j = k;
    for (;;) {
      size_t from = order[j].index;
      order[j].index = placed;
      if (from == k) {
        list[j] = std::move(held);
        break;
      }
      if (scout != placed) {
        scout = order[scout].index;
        if (scout != placed) fetch_early(scout);
      }
      list[j] = std::move(list[from]);
      j = from;
    }
  }
}

template <class Key>
void sort_by_keys(SpriteList& list, const KeyLayout& layout, const std::vector<KeyParts>& parts) {
  const int passes = (layout.bits() + digit_bits - 1) / digit_bits;
  std::vector<SortItem<Key>> items(list.size());
  std::vector<uint32_t> counts(size_t(passes) * digit_count, 0);
  pack_keys(layout, parts, items, counts, passes);
  radix_sort(items, counts, passes);
  if (!layout.exact) sort_equal_key_runs(items, list);
  apply_order(list, items);
}

}  // namespace

bool Sprite::precedes(const Sprite& a, const Sprite& b) {
  if (a.depth > b.depth) return true;
  if (b.depth > a.depth) return false;
  float a_bottom = a.position.y + a.size.y;
  float b_bottom = b.position.y + b.size.y;
  if (a_bottom < b_bottom) return true;
  if (b_bottom < a_bottom) return false;
  return a.position.x > b.position.x;
}

void Sprite::insert_for_drawing(std::vector<Sprite>& list, size_t i) {
  size_t j = i;
  while (j > 0 && precedes(list[i], list[j - 1])) --j;
  if (j != i) std::rotate(list.begin() + ptrdiff_t(j), list.begin() + ptrdiff_t(i), list.begin() + ptrdiff_t(i) + 1);
}

void Sprite::sort_for_drawing(std::vector<Sprite>& list) {
  const size_t n = list.size();
  if (n < 2) return;
  if (n <= sprite::insertion_sort_limit) {
    for (size_t i = 1; i < n; ++i) insert_for_drawing(list, i);
    return;
  }
  // Longer lists: a stable radix sort on a key made from the comparison's three
  // parts, linear in the list's length, which matters at thousands of sprites a frame.
  std::vector<KeyParts> parts(n);
  const KeyLayout layout = key_layout(list, parts);
  if (layout.bits() <= 32) {
    sort_by_keys<uint32_t>(list, layout, parts);
  } else {
    sort_by_keys<uint64_t>(list, layout, parts);
  }
}

void sprite::cull_sprites(SpriteList& list) {
  // Written out rather than remove_if: every sprite is tested and moved down
  // whatever the result, so the culled ones, which come in no order, cost no
  // mispredicted branch. A culled sprite moved down is overwritten by the next
  // kept one, which frees its name, or is erased with the tail.
  size_t kept = 0;
  for (size_t i = 0; i < list.size(); ++i) {
    const bool keep = in_view(list[i]);
    if (kept != i) list[kept] = std::move(list[i]);
    kept += keep;
  }
  list.erase(list.begin() + ptrdiff_t(kept), list.end());
}

}  // namespace tk
