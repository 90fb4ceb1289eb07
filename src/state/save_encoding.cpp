/*
 * Clamps a record's out-of-range values in place and reports each change through a log grouped by
 * field. The visit templates drive a Mender through the record: number overloads share one clamp,
 * facings are replaced as a whole, and chunks are re-keyed after their contents are mended.
 * Changes to numbers and facings meet in changed_field, which counts them and uses the field's
 * full path as the log reason.
 */
#include "state/save_encoding.h"

#include <cmath>
#include <cstdlib>
#include <type_traits>

namespace tk::save_encoding {

IVec2 nearest_unit_axis(IVec2 v) {
  const int64_t x = std::abs(int64_t{v.x});  // 64 bits: INT32_MIN has no 32-bit magnitude
  const int64_t y = std::abs(int64_t{v.y});
  if (x == 0 && y == 0) return IVec2{0, 1};
  // Here the longer axis is nonzero, so the sign test never sees 0: (-3, 3) gives (-1, 0), and (2,
  // -5) gives (0, -1).
  if (x >= y) return IVec2{v.x > 0 ? 1 : -1, 0};
  return IVec2{0, v.y > 0 ? 1 : -1};
}

void RangeCheck::facing(IVec2 v) { faults_ += is_unit_axis(v) ? 0 : 1; }

void Mender::u8(uint8_t& v, bincode::Range<uint8_t> r, std::string_view field) { number(v, r, field); }
void Mender::u32(uint32_t& v, bincode::Range<uint32_t> r, std::string_view field) { number(v, r, field); }
void Mender::i32(int32_t& v, bincode::Range<int32_t> r, std::string_view field) { number(v, r, field); }
void Mender::u64(uint64_t& v, bincode::Range<uint64_t> r, std::string_view field) { number(v, r, field); }
void Mender::f32(float& v, bincode::Range<float> r, std::string_view field) { number(v, r, field); }
void Mender::f64(double& v, bincode::Range<double> r, std::string_view field) { number(v, r, field); }

template <typename T>
void Mender::number(T& v, const bincode::Range<T>& r, std::string_view field) {
  if (r.contains(v)) return;
  const T was = v;
  bool below = was < r.lowest;
  // NaN compares false with everything, so without this test it would be taken for too high and
  // become the highest value.
  if constexpr (std::is_floating_point_v<T>) below = below || std::isnan(was);
  v = below ? r.lowest : r.highest;
  const std::string where = path_.text();
  changed_field(where.empty() ? std::string(field) : where + " " + std::string(field), [&] {
    using Shown = std::conditional_t<sizeof(T) == 1, int, T>;  // a byte as a number
    return fmt::format("{}; saved as {}", bincode::range_fault(was, r, where, field), Shown(v));
  });
}

void Mender::facing(IVec2& v) {
  if (is_unit_axis(v)) return;
  // Tested before v is overwritten, since the log text must describe the old facing. Afterwards
  // both axes lie within -1..1, so the axis visit that follows in visit_facing reports nothing
  // more.
  const bool x_in = range::axis.contains(v.x);
  const bool y_in = range::axis.contains(v.y);
  const IVec2 was = v;
  v = nearest_unit_axis(was);
  path_.enter("dir");
  const std::string where = path_.text();
  path_.leave();
  changed_field(where, [&] {
    // An axis outside its range is named as the reader names it.
    const std::string fault =
        !x_in   ? bincode::range_fault(was.x, range::axis, where, "x")
        : !y_in ? bincode::range_fault(was.y, range::axis, where, "y")
                : fmt::format("{} ({}, {}) is not one of the four directions", where, was.x, was.y);
    return fmt::format("{}; saved facing ({}, {})", fault, v.x, v.y);
  });
}

void Mender::chunks(World& world) {
  // A chunk's place is its key: one brought to the map's edge moves there,
  // unless a chunk stands there already (those in range placed first).
  std::vector<std::pair<IVec2, IVec2>> moves;  // from, to
  for (IVec2 pos : world.chunk_order()) {
    IVec2 to = pos;
    visit(*this, to, range::chunk, "pos");
    // Mended under its old key, before any move, so the loop never alters the order it walks.
    visit(*this, *world.chunk_mut(pos));
    if (to != pos) moves.emplace_back(pos, to);
  }
  if (moves.empty()) return;
  World placed;
  for (IVec2 pos : world.chunk_order()) {
    if (range::chunk.contains(pos.x) && range::chunk.contains(pos.y)) {
      placed.insert_chunk(pos, std::move(*world.chunk_mut(pos)));
    }
  }
  // Moves run in chunk order, so when two chunks are brought to the same free edge cell, the first
  // takes it and the second is left out.
  for (const std::pair<IVec2, IVec2>& move : moves) {
    const IVec2 from = move.first;
    const IVec2 to = move.second;
    if (placed.has_chunk(to)) {
      left_out("chunk", [&] {
        return fmt::format(
            "chunk ({}, {}) lies outside the map a save holds, and a chunk stands at ({}, {}) on its edge; it is "
            "left out",
            from.x, from.y, to.x, to.y);
      });
      continue;
    }
    placed.insert_chunk(to, std::move(*world.chunk_mut(from)));
  }
  world = std::move(placed);
}

void Mender::changed_field(const std::string& field, const std::function<std::string()>& first_case) {
  ++changed_;
  // The reason's name is kept in `fields_`, which outlives the log's lines.
  const char* reason = fields_.insert(field).first->c_str();
  log_.add(PerReasonLog::Reason(reason), [&] { return PerReasonLog::first_and_more(line(first_case())); });
}

std::string Mender::line(const std::string& text) const { return fmt::format("{}: {}", purpose_, text); }

}  // namespace tk::save_encoding
