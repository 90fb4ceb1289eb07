#include "game/sprite.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>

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

struct SortItem {
  uint32_t x;       // descending x as an ascending key
  uint32_t bottom;  // ascending bottom edge
  uint32_t depth;   // descending depth as an ascending key, or its rank among the list's depths
  uint32_t index;
};

constexpr int digit_bits = 11;
constexpr uint32_t digit_count = 1u << digit_bits;

// Replaces the depth keys by their rank when the list has few distinct depths
// (the usual case: a handful of layers), so depth takes one radix pass instead
// of three. Returns the number of bits the depth keys then need.
int rank_depths(std::vector<SortItem>& items) {
  constexpr size_t max_distinct = digit_count;
  std::vector<uint32_t> distinct;
  uint32_t last = items[0].depth;
  distinct.push_back(last);
  for (const SortItem& it : items) {
    if (it.depth == last) continue;
    last = it.depth;
    if (std::find(distinct.begin(), distinct.end(), last) == distinct.end()) {
      distinct.push_back(last);
      if (distinct.size() > 64) return 32;  // too many to look up linearly: keep the full keys
    }
  }
  if (distinct.size() > max_distinct) return 32;
  std::sort(distinct.begin(), distinct.end());
  for (SortItem& it : items) {
    it.depth = uint32_t(std::lower_bound(distinct.begin(), distinct.end(), it.depth) - distinct.begin());
  }
  return digit_bits;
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
  // Least-significant-digit radix sort, 11 bits per pass, on x, then the bottom
  // edge, then depth: stable and linear, which matters at thousands of sprites a
  // frame. Passes in which every key has the same digit are skipped.
  std::vector<SortItem> items(n);
  std::vector<SortItem> scratch(n);
  for (size_t i = 0; i < n; ++i) {
    const Sprite& s = list[i];
    items[i] = SortItem{~ascending_key(s.position.x), ascending_key(s.position.y + s.size.y),
                        ~ascending_key(s.depth), uint32_t(i)};
  }
  const int depth_bits = rank_depths(items);
  struct Pass {
    uint32_t SortItem::*field;
    int shift;
  };
  std::vector<Pass> passes;
  for (int shift = 0; shift < 32; shift += digit_bits) passes.push_back({&SortItem::x, shift});
  for (int shift = 0; shift < 32; shift += digit_bits) passes.push_back({&SortItem::bottom, shift});
  for (int shift = 0; shift < depth_bits; shift += digit_bits) passes.push_back({&SortItem::depth, shift});
  std::vector<uint32_t> counts(passes.size() * digit_count, 0);
  for (const SortItem& it : items) {
    for (size_t p = 0; p < passes.size(); ++p) {
      ++counts[p * digit_count + ((it.*passes[p].field >> passes[p].shift) & (digit_count - 1))];
    }
  }
  for (size_t p = 0; p < passes.size(); ++p) {
    uint32_t* c = &counts[p * digit_count];
    const uint32_t SortItem::*field = passes[p].field;
    const int shift = passes[p].shift;
    if (c[(items[0].*field >> shift) & (digit_count - 1)] == n) continue;
    uint32_t sum = 0;
    for (uint32_t d = 0; d < digit_count; ++d) {
      uint32_t k = c[d];
      c[d] = sum;
      sum += k;
    }
    for (const SortItem& it : items) scratch[c[(it.*field >> shift) & (digit_count - 1)]++] = it;
    items.swap(scratch);
  }
  // Apply the order in place by following its cycles: no second list of sprites,
  // and the frame's list keeps its capacity.
  constexpr uint32_t placed = 0xFFFFFFFFu;
  for (size_t k = 0; k < n; ++k) {
    if (items[k].index == placed) continue;
    if (items[k].index == k) {
      items[k].index = placed;
      continue;
    }
    Sprite held = std::move(list[k]);
    size_t j = k;
    for (;;) {
      size_t from = items[j].index;
      items[j].index = placed;
      if (from == k) {
        list[j] = std::move(held);
        break;
      }
      list[j] = std::move(list[from]);
      j = from;
    }
  }
}

bool sprite::in_view(const Sprite& s) {
  float w = s.size.x;
  float h = s.size.y;
  if (w == 0.0f || h == 0.0f) {
    w = view_width;
    h = view_height;
  }
  float left = s.position.x;
  if (s.centre_x) left += w * -0.5f;
  float top = s.position.y;
  if (s.centre_y) top += h * -0.5f;
  return left + w >= 0.0f && top <= view_height && left <= view_width && top + h >= 0.0f;
}

void sprite::cull_sprites(SpriteList& list) {
  list.erase(std::remove_if(list.begin(), list.end(), [](const Sprite& s) { return !in_view(s); }), list.end());
}

}  // namespace tk
