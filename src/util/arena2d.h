// The sprite atlas allocator. All images share one 4096x4096 texture so a frame
// is one draw call. Columns 0..1024 hold images exactly 16 pixels high (glyphs,
// tiles, icons) on 16-pixel shelves, left to right with no search; columns
// 1024..4096 hold every other image, placed by Arena2d, a free-rectangle packer.
// Space is never given back: a reload starts from a new, empty allocator.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/ivec2.h"
#include "util/image.h"

namespace tk {

// A rectangle in atlas (or packer-area) pixels.
struct Rect {
  IVec2 position;
  IVec2 size;

  friend constexpr bool operator==(Rect, Rect) = default;
};

// "(IVec2 { x: 1, y: 2 }, IVec2 { x: 3, y: 4 })"
std::string to_debug_string(Rect r);

class Arena2d {
 public:
  explicit Arena2d(IVec2 size);

  // Position of a w x h rectangle inside the area. Tries the newest free
  // rectangle first; nothing when it fits nowhere (the area is then unchanged).
  std::optional<IVec2> try_alloc(int32_t w, int32_t h);
  // The same, but a request that fits nowhere is a fatal error.
  IVec2 alloc(int32_t w, int32_t h);

  const std::vector<Rect>& rects() const { return rects_; }
  const std::vector<Rect>& free_rects() const { return free_; }
  IVec2 size() const { return size_; }

 private:
  std::vector<Rect> rects_;  // handed out, in order (only for the failure message)
  std::vector<Rect> free_;   // the newest at the end
  IVec2 size_;
};

// Looks up std::string keys by string_view without building a string.
struct NameHash {
  using is_transparent = void;
  size_t operator()(std::string_view s) const noexcept { return std::hash<std::string_view>{}(s); }
};
using NameEq = std::equal_to<>;
template <typename V>
using NameMap = std::unordered_map<std::string, V, NameHash, NameEq>;

class ArenaShelf16 {
 public:
  static constexpr int32_t atlas_side = 4096;
  static constexpr int32_t shelf_width = 1024;
  static constexpr int32_t shelf_height = 16;

  ArenaShelf16();
  ArenaShelf16(const ArenaShelf16&) = default;
  ArenaShelf16(ArenaShelf16&&) = default;
  // Takes the other's contents; changes() still moves forward (see there).
  ArenaShelf16& operator=(ArenaShelf16 other);

  // Places a rectangle of the image's size, records it under the name (an earlier
  // rectangle of that name keeps its space) and returns it. Neither stores nor
  // uploads the pixels. Nothing when the atlas has no room for it (nothing is
  // recorded then); a picture from the player's files can be any size.
  std::optional<Rect> try_alloc(std::string_view name, const Image& img);
  // The same, but fatal when the atlas has no room.
  Rect alloc(std::string_view name, const Image& img);
  // Stores the CPU copy of the sprite's pixels, dropping the previous copy.
  void replace_image(std::string_view name, Image img);
  // The name's rectangle, else that of "null_character", else nothing.
  std::optional<Rect> sprite_rect(std::string_view name) const;
  // The name's image, else that of "null_character", else nothing.
  const Image* find_image(std::string_view name) const;
  // Moves the rectangle and the image of the old name (each only if present) to the new name.
  void rename_sprite(std::string_view old_name, std::string_view new_name);

  // Exact lookups, no fallback: the renderer reports missing names itself.
  const Rect* rect_of(std::string_view name) const;
  const NameMap<Rect>& rects() const { return rects_; }
  const NameMap<Image>& images() const { return images_; }
  const Arena2d& packer() const { return packer_; }
  // Goes up whenever a name's rectangle may have changed (alloc, rename, assignment)
  // and never returns to an earlier value for this object, so a cache of rect_of
  // answers knows when it is stale even across a whole new atlas.
  uint64_t changes() const { return changes_; }

 private:
  Arena2d packer_{IVec2{atlas_side - shelf_width, atlas_side}};
  int32_t shelf_x_ = 0;
  int32_t shelf_y_ = 0;
  NameMap<Rect> rects_;
  NameMap<Image> images_;
  uint64_t changes_ = 0;
};

}  // namespace tk
