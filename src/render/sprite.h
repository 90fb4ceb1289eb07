// Sprite: the one draw record. Every drawing operation appends sprites to the
// frame's list; at the end of the frame's drawing the list is culled against the
// 640x360 view, sorted into draw order and handed to the renderer, which draws
// all of them in one call. Nothing keeps sprites between frames.
#pragma once

#include <bit>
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
// live inline, so appending a sprite does not allocate; longer ones go to the
// heap, or, when the text is a table's and lives as long as the program
// (`of_static`), are only pointed at.
// The bytes are kept as three 64-bit words and always copied word by word: the
// frame's list copies sprites tens of thousands of times a frame, and byte-wise
// copies of just-written names stall the processor's store forwarding.
class SpriteName {
 public:
  SpriteName() : w_{0, 0, 0} {}
  // The text constructors write every word once in assign(), so none is zeroed first.
  SpriteName(std::string_view s) { assign(s); }
  SpriteName(const char* s) { assign(std::string_view(s)); }
  SpriteName(const std::string& s) { assign(std::string_view(s)); }
  // A name whose text outlives every sprite list (a literal, a constant table's
  // entry): a long one is pointed at, never copied, and copies of it stay three
  // words.
  static SpriteName of_static(std::string_view s) {
    SpriteName name;
    if (s.size() <= max_inline) {
      name.assign(s);
    } else {
      name.w_[0] = reinterpret_cast<uint64_t>(s.data());
      name.w_[1] = s.size();
      name.w_[2] = static_tag << 56;
    }
    return name;
  }
  SpriteName(const SpriteName& o) { copy_from(o); }
  SpriteName(SpriteName&& o) noexcept { take(o); }
  SpriteName& operator=(const SpriteName& o) {
    if (this != &o) {
      release();
      copy_from(o);
    }
    return *this;
  }
  SpriteName& operator=(SpriteName&& o) noexcept {
    if (this != &o) {
      release();
      take(o);
    }
    return *this;
  }
  ~SpriteName() { release(); }

  std::string_view view() const {
    if (!points_away()) return std::string_view(reinterpret_cast<const char*>(w_), size_t(w_[2] >> 56));
    return std::string_view(reinterpret_cast<const char*>(w_[0]), size_t(w_[1]));
  }
  operator std::string_view() const { return view(); }
  std::string str() const { return std::string(view()); }
  friend bool operator==(const SpriteName& a, std::string_view b) { return a.view() == b; }
  // Two inline names are the same name exactly when their three words are
  // equal, and so are two static ones that point at the same text, so caches
  // key on the words instead of hashing the text.
  bool is_keyed_by_words() const { return !on_heap(); }
  uint64_t word(size_t k) const { return w_[k]; }

 private:
  // Inline: bytes 0..22 hold the name (zero after its end), byte 23 its length.
  // Heap and static: word 0 is the pointer, word 1 the length, byte 23 the tag.
  static constexpr size_t max_inline = 22;
  static constexpr uint64_t heap_tag = 0xFF;
  static constexpr uint64_t static_tag = 0xFE;
  static_assert(std::endian::native == std::endian::little, "byte 23 is the top byte of word 2");

  bool on_heap() const { return (w_[2] >> 56) == heap_tag; }
  bool points_away() const { return (w_[2] >> 56) >= static_tag; }
  void copy_words(const SpriteName& o) {
    w_[0] = o.w_[0];
    w_[1] = o.w_[1];
    w_[2] = o.w_[2];
  }
  // A heap name gets a copy of its own; an inline one is just its words.
  void copy_from(const SpriteName& o) {
    if (o.on_heap()) {
      assign(o.view());
    } else {
      copy_words(o);
    }
  }
  // Takes o's name, heap or inline, and leaves o empty.
  void take(SpriteName& o) {
    copy_words(o);
    o.w_[2] = 0;
  }
  static uint64_t load(const char* p, size_t n) {
    uint64_t v = 0;
    std::memcpy(&v, p, n);
    return v;
  }
  void assign(std::string_view s) {
    const size_t n = s.size();
    const char* p = s.data();
    if (n > max_inline) {
      char* heap = new char[n];
      std::memcpy(heap, p, n);
      w_[0] = reinterpret_cast<uint64_t>(heap);
      w_[1] = n;
      w_[2] = heap_tag << 56;
      return;
    }
    // Whole-word loads, the last one overlapping the one before and shifted down,
    // so a name of any length takes a few loads and no byte loop.
    uint64_t w0 = 0, w1 = 0, w2 = 0;
    if (n > 16) {
      w0 = load(p, 8);
      w1 = load(p + 8, 8);
      w2 = load(p + n - 8, 8) >> (8 * (24 - n));
    } else if (n > 8) {
      w0 = load(p, 8);
      w1 = load(p + n - 8, 8) >> (8 * (16 - n));
    } else if (n >= 4) {
      w0 = load(p, 4) | load(p + n - 4, 4) << (8 * (n - 4));
    } else if (n > 0) {
      w0 = load(p, 1) | load(p + n / 2, 1) << (8 * (n / 2)) | load(p + n - 1, 1) << (8 * (n - 1));
    }
    // The first two words go out as one 16-byte store: the compiler copies them as
    // one 16-byte load, which a pair of 8-byte stores could not forward.
    using WordPair = uint64_t __attribute__((vector_size(16)));
    const WordPair first = {w0, w1};
    std::memcpy(w_, &first, sizeof(first));
    w_[2] = w2 | uint64_t(n) << 56;
  }
  void release() {
    if (on_heap()) delete[] reinterpret_cast<char*>(w_[0]);
    w_[2] = 0;
  }

  uint64_t w_[3];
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
// The nearest depth of the world: the map, its effects and the HUD's frame
// draw at it or deeper; everything nearer is the interface, drawn above them.
inline constexpr float world_depth = -0.9f;
inline constexpr float view_height = 360.0f;
// Lists up to this long are sorted by insertion.
inline constexpr size_t insertion_sort_limit = 20;

// True when some part of the sprite may lie inside the view. A zero width or
// height counts as the whole view (the natural size is only known to the
// renderer); edges touching the view count as inside; NaN coordinates do not.
inline bool in_view(const Sprite& s) {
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
  // & rather than &&: culled sprites come in no order, and one test is cheaper than a mispredicted branch.
  return (left + w >= 0.0f) & (top <= view_height) & (left <= view_width) & (top + h >= 0.0f);
}
// Removes every sprite wholly outside the view, keeping the others' order.
void cull_sprites(SpriteList& list);

// A whole image (one cell of a 1 × 1 grid) at its natural size.
inline Sprite natural(std::string_view name, Vec2 position, float depth, bool centre_x, bool centre_y,
                      Colour colour = Colour{1.0f, 1.0f, 1.0f, 1.0f}) {
  return Sprite{.name = SpriteName(name),
                .colour = colour,
                .size = {0.0f, 0.0f},
                .grid = {1, 1},
                .cell = {0, 0},
                .position = position,
                .depth = depth,
                .centre_x = centre_x,
                .centre_y = centre_y};
}

}  // namespace sprite
}  // namespace tk
