/*
 * Hands out places for sprites in one square texture and keeps their rectangles and pixel copies
 * by name. A request goes by its size either to a shelf cursor that only moves forward or to a
 * free-rectangle packer, whose answer is shifted into atlas coordinates. Rectangles and pixels
 * live in separate maps, so a name can have one without the other.
 */
#include "util/arena2d.h"

#include <algorithm>

#include <fmt/format.h>

#include "lib/lib.h"

namespace tk {

std::string to_debug_string(Rect r) {
  return fmt::format("({}, {})", to_debug_string(r.position), to_debug_string(r.size));
}

Arena2d::Arena2d(IVec2 size) : size_(size) { free_.push_back(Rect{{0, 0}, size}); }

IVec2 Arena2d::alloc(int32_t w, int32_t h) {
  if (std::optional<IVec2> p = try_alloc(w, h)) return *p;
  std::string list = "[";
  for (size_t i = 0; i < rects_.size(); ++i) {
    if (i > 0) list += ", ";
    list += to_debug_string(rects_[i]);
  }
  list += "]";
  TK_FATAL("unable to alloc {}, contents of rects: {}", to_debug_string(IVec2{w, h}), list);
}

std::optional<IVec2> Arena2d::try_alloc(int32_t w, int32_t h) {
  for (size_t k = free_.size(); k-- > 0;) {
    Rect f = free_[k];
    if (f.size.x < w || f.size.y < h) continue;
    // The loop returns in this same pass, so erasing does not upset the index; f is a copy and
    // outlives the erased element.
    free_.erase(free_.begin() + ptrdiff_t(k));
    int32_t dw = f.size.x - w;
    int32_t dh = f.size.y - h;
    // The larger leftover becomes a full strip, the smaller a piece beside the
    // allocation; the one appended last is the first tried next time, which keeps
    // a run of similar images close together.
    if (dh < dw) {
      // dw exceeds dh, which is at least 0, so this strip is never empty. Taking 30x20 from 100x60
      // at the origin leaves 70x60 at (30, 0) and 30x40 at (0, 20).
      free_.push_back(Rect{{f.position.x + w, f.position.y}, {dw, f.size.y}});
      if (dh > 0) free_.push_back(Rect{{f.position.x, f.position.y + h}, {w, dh}});
    } else {
      if (dh > 0) free_.push_back(Rect{{f.position.x, f.position.y + h}, {f.size.x, dh}});
      if (dw > 0) free_.push_back(Rect{{f.position.x + w, f.position.y}, {dw, h}});
    }
    rects_.push_back(Rect{f.position, {w, h}});
    return f.position;
  }
  return std::nullopt;
}

ArenaShelf16::ArenaShelf16() = default;

ArenaShelf16& ArenaShelf16::operator=(ArenaShelf16 other) {
  // One more than the larger counter: 7 here and 3 there give 8, a value neither object has had.
  const uint64_t next = std::max(changes_, other.changes_) + 1;
  packer_ = std::move(other.packer_);
  shelf_x_ = other.shelf_x_;
  shelf_y_ = other.shelf_y_;
  rects_ = std::move(other.rects_);
  images_ = std::move(other.images_);
  changes_ = next;
  return *this;
}

Rect ArenaShelf16::alloc(std::string_view name, const Image& img) {
  if (std::optional<Rect> r = try_alloc(name, img)) return *r;
  if (img.height == shelf_height && img.width <= shelf_width) TK_FATAL("ArenaShelf16 out of vertical space");
  // Refused again, this time fatally with the packer's contents.
  packer_.alloc(img.width, img.height);
  TK_FATAL("unable to alloc {}", to_debug_string(IVec2{img.width, img.height}));
}

std::optional<Rect> ArenaShelf16::try_alloc(std::string_view name, const Image& img) {
  int32_t w = img.width;
  int32_t h = img.height;
  Rect r;
  // A 16-high image wider than a shelf would reach into the packer area; it goes
  // to the packer instead.
  if (h == shelf_height && w <= shelf_width) {
    int32_t x = shelf_x_;
    int32_t y = shelf_y_;
    // With the cursor at 1000, a width of 32 would end at 1032, so it opens the next shelf; at 992
    // it ends at exactly 1024 and stays.
    if (shelf_width < w + x) {
      x = 0;
      y = shelf_y_ + shelf_height;
    }
    if (atlas_side < y + shelf_height) return std::nullopt;
    // The cursor moves only after the height check, so a refused wide image leaves the last shelf
    // open to a narrower one.
    shelf_x_ = x + w;
    shelf_y_ = y;
    r = Rect{{x, y}, {w, shelf_height}};
  } else {
    std::optional<IVec2> p = packer_.try_alloc(w, h);
    if (!p) return std::nullopt;
    // The packer counts from its own corner; this offset must stay equal to shelf_width, or the
    // two areas would overlap or leave a gap.
    r = Rect{{atlas_side / 4 + p->x, p->y}, {w, h}};
  }
  rects_.insert_or_assign(std::string(name), r);
  ++changes_;
  return r;
}

void ArenaShelf16::replace_image(std::string_view name, Image img) {
  images_.insert_or_assign(std::string(name), std::move(img));
}

// The pointer leads into the map: later inserts keep it valid, but renaming that sprite away or
// assigning the atlas does not.
const Rect* ArenaShelf16::rect_of(std::string_view name) const {
  auto it = rects_.find(name);
  return it == rects_.end() ? nullptr : &it->second;
}

std::optional<Rect> ArenaShelf16::sprite_rect(std::string_view name) const {
  if (const Rect* r = rect_of(name)) return *r;
  if (const Rect* r = rect_of("null_character")) return *r;
  return std::nullopt;
}

const Image* ArenaShelf16::find_image(std::string_view name) const {
  auto it = images_.find(name);
  if (it == images_.end()) it = images_.find(std::string_view("null_character"));
  return it == images_.end() ? nullptr : &it->second;
}

void ArenaShelf16::rename_sprite(std::string_view old_name, std::string_view new_name) {
  if (old_name == new_name) return;
  ++changes_;
  if (auto it = rects_.find(old_name); it != rects_.end()) {
    Rect r = it->second;
    rects_.erase(it);
    // A rectangle already under the new name is overwritten and its space stays taken.
    rects_.insert_or_assign(std::string(new_name), r);
  }
  if (auto it = images_.find(old_name); it != images_.end()) {
    Image img = std::move(it->second);
    images_.erase(it);
    // Without an image under the old name this is skipped, and the new name keeps any image it
    // had.
    images_.insert_or_assign(std::string(new_name), std::move(img));
  }
}

}  // namespace tk
