#include "render/sprite.h"

#include <algorithm>
#include <array>
#include <bit>
#include <climits>
#include <cmath>
#include <cstdint>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

// The parts of every sprite's sort key, a column each, before they are packed.
struct KeyColumns {
  explicit KeyColumns(size_t n) : depth(n), bottom(n), x(n), depth_id(n) {}
  std::vector<uint32_t> depth;     // descending depth as an ascending key
  std::vector<int32_t> bottom;     // bottom edge, rounded down
  std::vector<int32_t> x;          // x, rounded down
  std::vector<uint32_t> depth_id;  // which of the list's depths, numbered in order of first use
};

// The range of the bottom edges and of x over a list, and whether all were whole.
struct PartRanges {
  int32_t min_bottom = INT32_MAX;
  int32_t max_bottom = INT32_MIN;
  int32_t min_x = INT32_MAX;
  int32_t max_x = INT32_MIN;
  bool bottom_exact = true;
  bool x_exact = true;

  void add(FloorKey bottom, FloorKey x) {
    min_bottom = std::min(min_bottom, bottom.value);
    max_bottom = std::max(max_bottom, bottom.value);
    min_x = std::min(min_x, x.value);
    max_x = std::max(max_x, x.value);
    bottom_exact &= bottom.exact;
    x_exact &= x.exact;
  }
};

void sprite_parts(const Sprite& s, size_t i, KeyColumns& c, PartRanges& ranges) {
  const FloorKey bottom = floor_key(s.position.y + s.size.y, INT32_MAX);
  const FloorKey x = floor_key(s.position.x, INT32_MIN);
  c.depth[i] = ~ascending_key(s.depth);
  c.bottom[i] = bottom.value;
  c.x[i] = x.value;
  ranges.add(bottom, x);
}

#if defined(__SSE2__)
// The same parts for four sprites at a time. Coordinates outside the 32-bit range
// (and NaN) are rare; a group with one is left to the one-by-one path.
class FourAtATime {
 public:
  // False, with nothing written, when the group needs the one-by-one path.
  bool parts(const Sprite* s, size_t i, KeyColumns& c) {
    // Rows x, y, depth, (flags) of each sprite, turned into one column per field.
    __m128 xs = _mm_loadu_ps(&s[0].position.x);
    __m128 ys = _mm_loadu_ps(&s[1].position.x);
    __m128 depths = _mm_loadu_ps(&s[2].position.x);
    __m128 flags = _mm_loadu_ps(&s[3].position.x);
    _MM_TRANSPOSE4_PS(xs, ys, depths, flags);
    const __m128 sizes01 = _mm_loadh_pi(_mm_loadl_pi(_mm_setzero_ps(), reinterpret_cast<const __m64*>(&s[0].size)),
                                        reinterpret_cast<const __m64*>(&s[1].size));
    const __m128 sizes23 = _mm_loadh_pi(_mm_loadl_pi(_mm_setzero_ps(), reinterpret_cast<const __m64*>(&s[2].size)),
                                        reinterpret_cast<const __m64*>(&s[3].size));
    const __m128 heights = _mm_shuffle_ps(sizes01, sizes23, _MM_SHUFFLE(3, 1, 3, 1));

    const Floor bottom = floor4(_mm_add_ps(ys, heights));
    const Floor x = floor4(xs);
    if (_mm_movemask_epi8(_mm_or_si128(bottom.out_of_range, x.out_of_range)) != 0) return false;

    // The depth key of ascending_key, inverted: adding +0 turns -0 into +0, NaN gets key 0.
    const __m128 depth = _mm_add_ps(depths, _mm_setzero_ps());
    const __m128i bits = _mm_castps_si128(depth);
    const __m128i ascending = _mm_xor_si128(bits, _mm_or_si128(_mm_srai_epi32(bits, 31), _mm_set1_epi32(INT32_MIN)));
    const __m128i nan = _mm_castps_si128(_mm_cmpunord_ps(depth, depth));
    const __m128i key = _mm_andnot_si128(nan, _mm_xor_si128(ascending, _mm_set1_epi32(-1)));

    _mm_storeu_si128(reinterpret_cast<__m128i*>(&c.depth[i]), key);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(&c.bottom[i]), bottom.value);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(&c.x[i]), x.value);
    min_bottom_ = min4(min_bottom_, bottom.value);
    max_bottom_ = max4(max_bottom_, bottom.value);
    min_x_ = min4(min_x_, x.value);
    max_x_ = max4(max_x_, x.value);
    bottom_exact_ = _mm_and_ps(bottom_exact_, bottom.exact);
    x_exact_ = _mm_and_ps(x_exact_, x.exact);
    return true;
  }

  // Folds the four lanes into the ranges of the one-by-one path.
  void merge_into(PartRanges& ranges) const {
    alignas(16) int32_t lanes[4][4];
    _mm_store_si128(reinterpret_cast<__m128i*>(lanes[0]), min_bottom_);
    _mm_store_si128(reinterpret_cast<__m128i*>(lanes[1]), max_bottom_);
    _mm_store_si128(reinterpret_cast<__m128i*>(lanes[2]), min_x_);
    _mm_store_si128(reinterpret_cast<__m128i*>(lanes[3]), max_x_);
    for (int k = 0; k < 4; ++k) {
      ranges.min_bottom = std::min(ranges.min_bottom, lanes[0][k]);
      ranges.max_bottom = std::max(ranges.max_bottom, lanes[1][k]);
      ranges.min_x = std::min(ranges.min_x, lanes[2][k]);
      ranges.max_x = std::max(ranges.max_x, lanes[3][k]);
    }
    ranges.bottom_exact &= _mm_movemask_ps(bottom_exact_) == 0xF;
    ranges.x_exact &= _mm_movemask_ps(x_exact_) == 0xF;
  }

 private:
  struct Floor {
    __m128i value;
    __m128 exact;
    __m128i out_of_range;
  };
  // floor_key for four values in range: truncate, step down where truncation went
  // up. Truncation gives INT32_MIN for NaN and out-of-range values (and for -2^31
  // itself, which the one-by-one path then handles just as well).
  static Floor floor4(__m128 v) {
    const __m128i truncated = _mm_cvttps_epi32(v);
    const __m128 back = _mm_cvtepi32_ps(truncated);
    const __m128i value = _mm_add_epi32(truncated, _mm_castps_si128(_mm_cmpgt_ps(back, v)));
    return {value, _mm_cmpeq_ps(back, v), _mm_cmpeq_epi32(truncated, _mm_set1_epi32(INT32_MIN))};
  }
  static __m128i min4(__m128i a, __m128i b) {
    const __m128i a_greater = _mm_cmpgt_epi32(a, b);
    return _mm_or_si128(_mm_and_si128(a_greater, b), _mm_andnot_si128(a_greater, a));
  }
  static __m128i max4(__m128i a, __m128i b) {
    const __m128i a_greater = _mm_cmpgt_epi32(a, b);
    return _mm_or_si128(_mm_and_si128(a_greater, a), _mm_andnot_si128(a_greater, b));
  }

  __m128i min_bottom_ = _mm_set1_epi32(INT32_MAX);
  __m128i max_bottom_ = _mm_set1_epi32(INT32_MIN);
  __m128i min_x_ = _mm_set1_epi32(INT32_MAX);
  __m128i max_x_ = _mm_set1_epi32(INT32_MIN);
  __m128 bottom_exact_ = _mm_castsi128_ps(_mm_set1_epi32(-1));
  __m128 x_exact_ = _mm_castsi128_ps(_mm_set1_epi32(-1));
};
#endif

// Numbers the distinct depths of a list in order of first use, up to a limit.
// A small hash table answers nearly every look-up with one predictable compare;
// a search of the list of depths settles the rest.
class DepthIds {
 public:
  static constexpr size_t limit = 64;  // more than this and depth keeps its full 32 bits

  // An empty slot holds a depth that does not hash to it, so a look-up needs one compare.
  DepthIds() {
    for (uint32_t h = 0; h < slots_.size(); ++h) {
      uint32_t stranger = 0;
      while (slot_of(stranger) == h) ++stranger;
      slots_[h] = Slot{stranger, none};
    }
  }

  // The depth's number, or `none` once the list has more than `limit` depths.
  uint32_t id(uint32_t depth) {
    Slot& slot = slots_[slot_of(depth)];
    if (slot.depth == depth) return slot.id;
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
  static uint32_t slot_of(uint32_t depth) { return (depth * 0x9E3779B1u) >> (32 - slot_bits); }
  struct Slot {
    uint32_t depth;
    uint32_t id;
  };
  std::array<Slot, size_t(1) << slot_bits> slots_;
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

// The key layout of a list and every sprite's parts, from one sweep over the list
// (four sprites at a time where the processor has SSE2).
// The key is exact when every bottom edge and x is a whole number (nearly always:
// the game draws on whole pixels). Otherwise it is coarse, and runs of equal keys
// are sorted by the comparison itself afterwards. x is then left out unless every
// bottom edge is whole: a coarse middle part would let x reorder sprites whose
// bottom edges differ by less than a pixel. It is also left out when the three
// parts would not fit in 64 bits.
KeyLayout key_layout(const SpriteList& list, KeyColumns& c) {
  KeyLayout layout;
  PartRanges ranges;
  size_t i = 0;
#if defined(__SSE2__)
  FourAtATime four;
  for (; i + 4 <= list.size(); i += 4) {
    if (!four.parts(&list[i], i, c)) {
      for (size_t k = i; k < i + 4; ++k) sprite_parts(list[k], k, c, ranges);
    }
  }
  four.merge_into(ranges);
#endif
  for (; i < list.size(); ++i) sprite_parts(list[i], i, c, ranges);
  // Depths are numbered apart from the sweep above: a look-up per sprite, over
  // a column that is already in the cache.
  DepthIds ids;
  for (size_t k = 0; k < list.size(); ++k) c.depth_id[k] = ids.id(c.depth[k]);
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
  layout.min_bottom = ranges.min_bottom;
  layout.bottom_bits = std::bit_width(uint32_t(ranges.max_bottom) - uint32_t(ranges.min_bottom));
  layout.max_x = ranges.max_x;
  layout.x_bits = std::bit_width(uint32_t(ranges.max_x) - uint32_t(ranges.min_x));
  const bool with_x = ranges.bottom_exact && layout.bits() <= 64;
  if (!with_x) layout.x_bits = 0;
  layout.exact = with_x && ranges.x_exact;
  return layout;
}

constexpr int digit_bits = 11;
constexpr uint32_t digit_count = 1u << digit_bits;

template <class Key>
struct SortItem {
  Key key;
  uint32_t index;
};

// Packs every sprite's key, then counts the digits of every radix pass.
template <class Key>
void pack_keys(const KeyLayout& layout, const KeyColumns& c, std::vector<SortItem<Key>>& items,
               std::vector<uint32_t>& counts, int passes) {
  // Each part is multiplied into place: by 2^shift, or by 0 when it has no bits
  // (it is then the same for every sprite, or left out), where a shift by the
  // key's whole width would be undefined.
  auto scale = [](int bits, int shift) { return bits > 0 ? Key(1) << shift : Key(0); };
  const Key depth_scale = scale(layout.depth_bits, layout.x_bits + layout.bottom_bits);
  const Key bottom_scale = scale(layout.bottom_bits, layout.x_bits);
  const Key x_scale = scale(layout.x_bits, 0);
  const uint32_t min_bottom = uint32_t(layout.min_bottom);
  const uint32_t max_x = uint32_t(layout.max_x);
  const size_t n = items.size();
  auto lower_parts = [&](size_t i) {
    return Key(uint32_t(c.bottom[i]) - min_bottom) * bottom_scale + Key(max_x - uint32_t(c.x[i])) * x_scale;
  };
  if (layout.rank_of_id.empty()) {
    for (size_t i = 0; i < n; ++i) items[i] = {Key(c.depth[i]) * depth_scale + lower_parts(i), uint32_t(i)};
  } else {
    const uint32_t* rank = layout.rank_of_id.data();
    for (size_t i = 0; i < n; ++i) items[i] = {Key(rank[c.depth_id[i]]) * depth_scale + lower_parts(i), uint32_t(i)};
  }
  for (int pass = 0; pass < passes; ++pass) {
    uint32_t* digits = &counts[size_t(pass) * digit_count];
    const int shift = pass * digit_bits;
    for (const SortItem<Key>& it : items) ++digits[uint32_t(it.key >> shift) & (digit_count - 1)];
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

// Moves the sprites into the order found, gathering them into a second list of
// the same capacity, which then becomes the frame's list. Each read is known well
// ahead, so the next few sprites are asked for early.
template <class Key>
void apply_order(SpriteList& list, const std::vector<SortItem<Key>>& order) {
  constexpr size_t lead = 8;
  SpriteList sorted;
  sorted.reserve(list.capacity());
  for (size_t k = 0; k < order.size(); ++k) {
    if (k + lead < order.size()) {
      const char* ahead = reinterpret_cast<const char*>(&list[order[k + lead].index]);
      __builtin_prefetch(ahead);
      __builtin_prefetch(ahead + sizeof(Sprite) - 1);
    }
    sorted.push_back(std::move(list[order[k].index]));
  }
  list.swap(sorted);
}

template <class Key>
void sort_by_keys(SpriteList& list, const KeyLayout& layout, const KeyColumns& c) {
  const int passes = (layout.bits() + digit_bits - 1) / digit_bits;
  std::vector<SortItem<Key>> items(list.size());
  std::vector<uint32_t> counts(size_t(passes) * digit_count, 0);
  pack_keys(layout, c, items, counts, passes);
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
  KeyColumns columns(n);
  const KeyLayout layout = key_layout(list, columns);
  if (layout.bits() <= 32) {
    sort_by_keys<uint32_t>(list, layout, columns);
  } else {
    sort_by_keys<uint64_t>(list, layout, columns);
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
