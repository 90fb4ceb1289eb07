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
  uint32_t key[3];  // least significant first: x (descending), bottom, depth (descending)
  uint32_t index;
};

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
  // Least-significant-digit radix sort, 8 bits per pass over three 32-bit keys:
  // stable and linear, which matters at thousands of sprites a frame. Passes in
  // which every key has the same digit (common: few distinct depths) are skipped.
  std::vector<SortItem> items(n);
  std::vector<SortItem> scratch(n);
  for (size_t i = 0; i < n; ++i) {
    const Sprite& s = list[i];
    items[i] = SortItem{{~ascending_key(s.position.x), ascending_key(s.position.y + s.size.y),
                         ~ascending_key(s.depth)},
                        uint32_t(i)};
  }
  constexpr int passes = 12;
  std::vector<std::array<uint32_t, 256>> counts(passes);
  for (auto& c : counts) c.fill(0);
  for (const SortItem& it : items) {
    for (int p = 0; p < passes; ++p) ++counts[p][(it.key[p / 4] >> (8 * (p % 4))) & 0xFF];
  }
  for (int p = 0; p < passes; ++p) {
    auto& c = counts[p];
    uint32_t first_digit = (items[0].key[p / 4] >> (8 * (p % 4))) & 0xFF;
    if (c[first_digit] == n) continue;
    uint32_t sum = 0;
    for (uint32_t& v : c) {
      uint32_t k = v;
      v = sum;
      sum += k;
    }
    for (const SortItem& it : items) scratch[c[(it.key[p / 4] >> (8 * (p % 4))) & 0xFF]++] = it;
    items.swap(scratch);
  }
  std::vector<Sprite> sorted;
  sorted.reserve(n);
  for (const SortItem& it : items) sorted.push_back(std::move(list[it.index]));
  list.swap(sorted);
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
