// Sprite: the one draw record. Every drawing operation appends sprites to the
// frame's list; at the end of the frame's drawing the list is culled against the
// 640x360 view, sorted into draw order and handed to the renderer, which draws
// all of them in one call. Nothing keeps sprites between frames.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "core/ivec2.h"
#include "core/vec2.h"
#include "util/image.h"

namespace tk {

// A sprite's atlas name, 24 bytes: names up to 22 bytes (nearly all of them)
// live inline, so appending a sprite does not allocate; longer ones go to the heap.
class SpriteName {
 public:
  SpriteName() { set_inline("", 0); }
  SpriteName(std::string_view s) { assign(s); }
  SpriteName(const char* s) { assign(std::string_view(s)); }
  SpriteName(const std::string& s) { assign(std::string_view(s)); }
  SpriteName(const SpriteName& o) { assign(o.view()); }
  SpriteName(SpriteName&& o) noexcept {
    std::memcpy(raw_, o.raw_, sizeof(raw_));
    o.set_inline("", 0);
  }
  SpriteName& operator=(const SpriteName& o) {
    if (this != &o) {
      release();
      assign(o.view());
    }
    return *this;
  }
  SpriteName& operator=(SpriteName&& o) noexcept {
    if (this != &o) {
      release();
      std::memcpy(raw_, o.raw_, sizeof(raw_));
      o.set_inline("", 0);
    }
    return *this;
  }
  ~SpriteName() { release(); }

  std::string_view view() const {
    if (raw_[tag_at] != heap_tag) return std::string_view(reinterpret_cast<const char*>(raw_), raw_[tag_at]);
    return std::string_view(heap_ptr(), heap_len());
  }
  operator std::string_view() const { return view(); }
  std::string str() const { return std::string(view()); }
  friend bool operator==(const SpriteName& a, std::string_view b) { return a.view() == b; }

 private:
  // Bytes 0..22 hold an inline name, byte 23 its length; a heap name keeps its
  // pointer in bytes 0..7, its length in bytes 8..11 and the heap tag in byte 23.
  static constexpr size_t tag_at = 23;
  static constexpr size_t max_inline = 22;
  static constexpr uint8_t heap_tag = 0xFF;

  char* heap_ptr() const {
    char* p;
    std::memcpy(&p, raw_, sizeof(p));
    return p;
  }
  uint32_t heap_len() const {
    uint32_t n;
    std::memcpy(&n, raw_ + 8, sizeof(n));
    return n;
  }
  void set_inline(const char* s, size_t n) {
    std::memcpy(raw_, s, n);
    raw_[n] = 0;
    raw_[tag_at] = uint8_t(n);
  }
  void assign(std::string_view s) {
    if (s.size() <= max_inline) {
      set_inline(s.data(), s.size());
      return;
    }
    char* p = new char[s.size()];
    std::memcpy(p, s.data(), s.size());
    uint32_t n = uint32_t(s.size());
    std::memcpy(raw_, &p, sizeof(p));
    std::memcpy(raw_ + 8, &n, sizeof(n));
    raw_[tag_at] = heap_tag;
  }
  void release() {
    if (raw_[tag_at] == heap_tag) delete[] heap_ptr();
    set_inline("", 0);
  }

  alignas(8) uint8_t raw_[24];
};
static_assert(sizeof(SpriteName) == 24);

// One draw request. Every caller sets all nine fields.
struct Sprite {
  SpriteName name;  //  0..23 atlas name (asset file stem, built-in or glyph name)
  Colour colour;    // 24..39 multiplies every texel; (1, 1, 1, 1) draws the image unchanged
  Vec2 size;        // 40..47 drawn size in view pixels; (0, 0) = one sheet cell's atlas size
  IVec2 grid;       // 48..55 columns and rows of the sprite sheet; (1, 1) = whole image
  IVec2 cell;       // 56..63 column and row drawn, from the top-left; must lie inside grid
  Vec2 position;    // 64..71 top-left corner in the 640x360 view (centre on a centred axis)
  float depth;      // 72..75 -1..1, smaller is nearer; outside that range it is clipped away
  bool centre_x;    // 76     position.x is the horizontal centre
  bool centre_y;    // 77     position.y is the vertical centre
                    // 78..79 padding

  // Draw order: larger depth first; then the smaller bottom edge (position.y +
  // size.y, as stored); then the larger x. A NaN never makes a sprite precede.
  static bool precedes(const Sprite& a, const Sprite& b);
  // Moves list[i] left past every earlier sprite it must precede, stopping at the
  // first it need not precede (one step of the insertion sort).
  static void insert_for_drawing(std::vector<Sprite>& list, size_t i);
  // Sorts into draw order, stably: up to 20 sprites by insertion, longer lists by
  // a stable radix sort on the same three keys.
  static void sort_for_drawing(std::vector<Sprite>& list);
};
static_assert(sizeof(Sprite) == 80, "Sprite is the 80-byte draw record");
static_assert(offsetof(Sprite, colour) == 24 && offsetof(Sprite, size) == 40 && offsetof(Sprite, grid) == 48 &&
              offsetof(Sprite, cell) == 56 && offsetof(Sprite, position) == 64 && offsetof(Sprite, depth) == 72 &&
              offsetof(Sprite, centre_x) == 76 && offsetof(Sprite, centre_y) == 77);

// The frame's sprite list, rebuilt from nothing every frame.
using SpriteList = std::vector<Sprite>;

namespace sprite {

inline constexpr float view_width = 640.0f;
inline constexpr float view_height = 360.0f;
// Lists up to this long are sorted by insertion.
inline constexpr size_t insertion_sort_limit = 20;

// True when some part of the sprite may lie inside the view. A zero width or
// height counts as the whole view (the natural size is only known to the
// renderer); edges touching the view count as inside; NaN coordinates do not.
bool in_view(const Sprite& s);
// Removes every sprite wholly outside the view, keeping the others' order.
void cull_sprites(SpriteList& list);

}  // namespace sprite
}  // namespace tk
