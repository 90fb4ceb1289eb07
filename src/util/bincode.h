// bincode: the compact binary encoding of the save files. Fixed-width
// little-endian numbers, no names, no padding, no header:
//   integers  i32/u32 4 bytes, u64 8 bytes, u8 1 byte, two's complement
//   floats    f32/f64 IEEE bits as they are (NaN payloads and infinities kept)
//   bool      one byte 0 or 1
//   text      u64 byte count, then that many bytes of UTF-8; a text the game
//             makes from a table (a name) has a limit, as a list has
//   option    byte 0, or byte 1 followed by the value
//   list/map  u64 count, then the elements (map: key then value); every
//             count has a limit, the most the game ever makes of that list,
//             which the writer refuses to exceed and the reader to accept
//   variant   u32 code, then the variant's payload
//
// Each record is described once, by a template `visit(IO&, Record&)` that
// calls the IO's operations field by field. Three IOs share that description:
// Sizer (adds up the exact encoded size), Writer (fills a buffer of that size)
// and Reader (checks every read; the first failure throws DecodeError, which
// the decoder's entry point turns into an error text, as it does a failure to
// allocate). Writer and Sizer accept const records; Reader fills the record it
// is given. A reader told to heed stops looks at the process's stop check
// (util/stop_check) between the records of a list, and ends the read when a
// stop is asked: the start-up read of a large file must not hold a SIGTERM
// for seconds.
//
// Every number is read and written with the range of values a run can give
// its field (`Range`), a required argument: a field cannot be described
// without one. The reader refuses a value outside it, the writer refuses to
// write one (the file would be refused on the next start). Each number also
// takes its field's name, which the refusals give and the save-file dump tool
// prints; `enter`/`leave` name the record or list the fields lie in.
//
// Sections: [Ranges] [Errors] [Sizer] [Writer] [Reader] [Combinators]
//           [Entry points]
#pragma once

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <concepts>
#include <cstdint>
#include <cstring>
#include <limits>
#include <new>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include <fmt/format.h>

#include "util/result.h"
#include "util/stop_check.h"

namespace tk::bincode {

// [Ranges] -------------------------------------------------------------------

// The values a field may hold, both ends included. For a float, `nan` says
// whether NaN is one of them (it lies at neither end); the ends may be
// infinite.
template <typename T>
struct Range {
  T lowest;
  T highest;
  bool nan = false;

  constexpr bool contains(T v) const {
    if constexpr (std::floating_point<T>) {
      if (v != v) return nan;
    }
    return lowest <= v && v <= highest;
  }
};

// The unsigned integer of a number's width, which holds its bytes.
template <typename T>
using BitsOf = std::conditional_t<sizeof(T) == 1, uint8_t, std::conditional_t<sizeof(T) == 4, uint32_t, uint64_t>>;

// Every value of the type: for a float, NaN and both infinities too.
template <typename T>
constexpr Range<T> whole() {
  if constexpr (std::floating_point<T>) {
    return Range<T>{-std::numeric_limits<T>::infinity(), std::numeric_limits<T>::infinity(), true};
  } else {
    return Range<T>{std::numeric_limits<T>::lowest(), std::numeric_limits<T>::max()};
  }
}

// Why `v` lies outside the range, naming the field: "relic_slots 23 is above
// 22", "enemies/pos x -1101 is below -1100", "enemies height nan is not a
// number"; empty when it lies inside. `where` names the records and lists the
// field lies in.
template <typename T>
std::string range_fault(T v, const Range<T>& r, std::string_view where, std::string_view field) {
  if (r.contains(v)) return {};
  using Shown = std::conditional_t<sizeof(T) == 1, int, T>;  // a byte as a number
  const std::string name = where.empty() ? std::string(field) : fmt::format("{} {}", where, field);
  if constexpr (std::floating_point<T>) {
    if (v != v) return fmt::format("{} nan is not a number", name);
  }
  if (v < r.lowest) return fmt::format("{} {} is below {}", name, Shown(v), Shown(r.lowest));
  return fmt::format("{} {} is above {}", name, Shown(v), Shown(r.highest));
}

// The names of the records and lists an IO is inside, outermost first; a
// refusal gives them before the field ("world/entities spawns_left …").
class FieldPath {
 public:
  void enter(std::string_view name) { names_.push_back(name); }
  void leave() { names_.pop_back(); }
  // The names joined by "/", empty at the top.
  std::string text() const {
    std::string out;
    for (std::string_view n : names_) {
      if (n.empty()) continue;
      if (!out.empty()) out += '/';
      out += n;
    }
    return out;
  }

 private:
  std::vector<std::string_view> names_;
};

// [Errors] -------------------------------------------------------------------

struct DecodeError : std::runtime_error {
  using std::runtime_error::runtime_error;
};
struct EncodeError : std::runtime_error {
  using std::runtime_error::runtime_error;
};
// A read ended by a stop asked of the process: no fault of the bytes. Not a
// DecodeError, so nothing that handles a bad file handles it.
struct Stopped {};

// Whether a reader ends its read when a stop is asked.
enum class OnStop { ReadOn, Stop };

// A reader reserves room for at most this many bytes of elements ahead of the
// elements that actually arrive, so a corrupt count cannot allocate much.
inline constexpr size_t prealloc_bytes = 1 << 20;
// The largest encoded map key; map keys are small fixed records.
inline constexpr size_t max_key_bytes = 64;

template <typename T>
constexpr size_t prealloc_cap(size_t count) {
  return std::min(count, std::max<size_t>(1, prealloc_bytes / sizeof(T)));
}


// A list longer than its reader accepts is never written: the file would be
// refused on the next start. Throws EncodeError.
void refuse_over_limit(size_t n, size_t limit, std::string_view what);
// The same for a text of `n` bytes.
void refuse_long_text(size_t n, size_t limit, std::string_view what);
// The same for a number outside its field's range.
template <typename T>
void refuse_out_of_range(T v, const Range<T>& r, const FieldPath& path, std::string_view field) {
  if (r.contains(v)) return;
  throw EncodeError(range_fault(v, r, path.text(), field));
}

// The number operations of the passes that write (or size) a record, each
// handing its value to the pass's `number`.
template <typename Pass>
class WritesNumbers {
 public:
  void u8(uint8_t v, Range<uint8_t> r, std::string_view field) { pass().number(v, r, field); }
  void u32(uint32_t v, Range<uint32_t> r, std::string_view field) { pass().number(v, r, field); }
  void i32(int32_t v, Range<int32_t> r, std::string_view field) { pass().number(v, r, field); }
  void u64(uint64_t v, Range<uint64_t> r, std::string_view field) { pass().number(v, r, field); }
  void f32(float v, Range<float> r, std::string_view field) { pass().number(v, r, field); }
  void f64(double v, Range<double> r, std::string_view field) { pass().number(v, r, field); }

 private:
  Pass& pass() { return static_cast<Pass&>(*this); }
};

// [Sizer] --------------------------------------------------------------------

class Sizer : public WritesNumbers<Sizer> {
 public:
  static constexpr bool reading = false;
  static constexpr bool orders_map_entries = false;  // the order does not change the size

  void boolean(bool, std::string_view = {}) { size_ += 1; }
  void text(std::string_view s, std::string_view = {}) { size_ += 8 + s.size(); }
  void text(std::string_view s, size_t limit, std::string_view what = {}) {
    refuse_long_text(s.size(), limit, what);
    text(s);
  }
  size_t count(size_t n, size_t limit, std::string_view what = {}) {
    refuse_over_limit(n, limit, what);
    size_ += 8;
    return n;
  }
  uint32_t tag(uint32_t code, uint32_t, std::string_view = {}) {
    size_ += 4;
    return code;
  }
  bool option_tag(bool present, std::string_view = {}) {
    size_ += 1;
    return present;
  }
  void enter(std::string_view name) { path_.enter(name); }
  void leave() { path_.leave(); }
  void between_records() {}

  size_t size() const { return size_; }

 private:
  friend WritesNumbers<Sizer>;
  template <typename T>
  void number(T v, const Range<T>& r, std::string_view field) {
    refuse_out_of_range(v, r, path_, field);
    size_ += sizeof(T);
  }

  size_t size_ = 0;
  FieldPath path_;
};

// [Writer] -------------------------------------------------------------------

// Writes into a buffer sized beforehand by a Sizer pass; running past its end
// means the two passes disagree, which is a fatal error, not a file problem.
class Writer : public WritesNumbers<Writer> {
 public:
  static constexpr bool reading = false;
  static constexpr bool orders_map_entries = true;

  explicit Writer(std::span<uint8_t> out) : out_(out) {}

  void boolean(bool v, std::string_view = {}) { put_byte(v ? 1 : 0); }
  void text(std::string_view s, std::string_view = {}) {
    put_le(uint64_t{s.size()});
    put(s.data(), s.size());
  }
  void text(std::string_view s, size_t limit, std::string_view what = {}) {
    refuse_long_text(s.size(), limit, what);
    text(s);
  }
  size_t count(size_t n, size_t limit, std::string_view what = {}) {
    refuse_over_limit(n, limit, what);
    put_le(uint64_t{n});
    return n;
  }
  uint32_t tag(uint32_t code, uint32_t, std::string_view = {}) {
    put_le(code);
    return code;
  }
  bool option_tag(bool present, std::string_view = {}) {
    put_byte(present ? 1 : 0);
    return present;
  }
  void enter(std::string_view name) { path_.enter(name); }
  void leave() { path_.leave(); }
  void between_records() {}

  size_t position() const { return pos_; }

 private:
  friend WritesNumbers<Writer>;
  template <typename T>
  void number(T v, const Range<T>& r, std::string_view field) {
    refuse_out_of_range(v, r, path_, field);
    put_le(std::bit_cast<BitsOf<T>>(v));
  }
  void put_byte(uint8_t b) { put(&b, 1); }
  template <typename U>
  void put_le(U v) {
    uint8_t b[sizeof(U)];
    for (size_t i = 0; i < sizeof(U); ++i) b[i] = static_cast<uint8_t>(v >> (8 * i));
    put(b, sizeof(U));
  }
  void put(const void* data, size_t n);

  std::span<uint8_t> out_;
  size_t pos_ = 0;
  FieldPath path_;
};

// [Reader] -------------------------------------------------------------------

// Every read has a short inline path for the bytes a good file holds; a
// refusal's text is built out of line, only when the read fails.
class Reader {
 public:
  static constexpr bool reading = true;
  static constexpr bool orders_map_entries = false;

  explicit Reader(std::span<const uint8_t> bytes, OnStop on_stop = OnStop::ReadOn)
      : bytes_(bytes), on_stop_(on_stop) {}

  // A number outside its range is refused where it begins.
  void u8(uint8_t& v, Range<uint8_t> r, std::string_view field) { number(v, r, field, "a byte"); }
  void u32(uint32_t& v, Range<uint32_t> r, std::string_view field) { number(v, r, field, "a u32"); }
  void i32(int32_t& v, Range<int32_t> r, std::string_view field) { number(v, r, field, "an i32"); }
  void u64(uint64_t& v, Range<uint64_t> r, std::string_view field) { number(v, r, field, "a u64"); }
  void f32(float& v, Range<float> r, std::string_view field) { number(v, r, field, "an f32"); }
  void f64(double& v, Range<double> r, std::string_view field) { number(v, r, field, "an f64"); }
  void boolean(bool& v, std::string_view what = {}) {
    if (pos_ < bytes_.size() && bytes_[pos_] <= 1) [[likely]] {
      v = bytes_[pos_++] == 1;
      return;
    }
    refuse_bool(what);
  }
  void text(std::string& s, std::string_view what = {}) { text(s, SIZE_MAX, what); }
  // A text of more than `limit` bytes is refused before its bytes are read.
  void text(std::string& s, size_t limit, std::string_view what = {});
  // A list or map count. A count over the list's limit is refused before any
  // element is read or any room reserved; every element takes at least one
  // byte, so a count larger than the bytes left can never be satisfied either.
  size_t count(size_t /*ignored*/, size_t limit, std::string_view what = {}) {
    const uint64_t n = peek_le<uint64_t>("a u64");
    if (n > limit || n > remaining() - 8) [[unlikely]] refuse_count(n, limit, what);
    pos_ += 8;
    return static_cast<size_t>(n);
  }
  // A variant code, checked against the number of variants.
  uint32_t tag(uint32_t /*ignored*/, uint32_t variants, std::string_view what = {}) {
    const uint32_t code = peek_le<uint32_t>("a u32");
    if (code >= variants) [[unlikely]] refuse_tag(code, variants, what);
    pos_ += 4;
    return code;
  }
  bool option_tag(bool /*ignored*/, std::string_view what = {}) {
    if (pos_ < bytes_.size() && bytes_[pos_] <= 1) [[likely]] return bytes_[pos_++] == 1;
    refuse_option_tag(what);
  }
  void enter(std::string_view name) { path_.enter(name); }
  void leave() { path_.leave(); }
  // Between two records of a list: a reader that heeds stops ends the read
  // here when one has been asked (throws Stopped). One atomic load and a
  // look at the coarse clock (util/stop_check).
  void between_records() {
    if (on_stop_ == OnStop::Stop && stop_check::requested()) [[unlikely]] throw Stopped{};
  }

  size_t position() const { return pos_; }
  size_t remaining() const { return bytes_.size() - pos_; }

  // Throws DecodeError with the message and the offset where the value began.
  [[noreturn]] void fail_at(size_t offset, const std::string& message) const;

 private:
  template <typename T>
  void number(T& v, const Range<T>& r, std::string_view field, std::string_view what) {
    v = std::bit_cast<T>(peek_le<BitsOf<T>>(what));
    if (!r.contains(v)) [[unlikely]] fail_at(pos_, range_fault(v, r, path_.text(), field));
    pos_ += sizeof(T);
  }
  // The number of `sizeof(U)` bytes at the read position, which stays there.
  template <typename U>
  U peek_le(std::string_view what) const {
    if (remaining() < sizeof(U)) [[unlikely]] refuse_end(sizeof(U), what);
    const uint8_t* b = bytes_.data() + pos_;
    if constexpr (std::endian::native == std::endian::little) {
      U v;
      std::memcpy(&v, b, sizeof(U));
      return v;
    } else {
      U v = 0;
      for (size_t i = 0; i < sizeof(U); ++i) v |= static_cast<U>(b[i]) << (8 * i);
      return v;
    }
  }
  std::span<const uint8_t> take(size_t n, std::string_view what);
  // The refusals, each at the read position.
  [[noreturn]] void refuse_end(size_t n, std::string_view what) const;
  [[noreturn]] void refuse_bool(std::string_view what) const;
  [[noreturn]] void refuse_count(uint64_t n, size_t limit, std::string_view what) const;
  [[noreturn]] void refuse_tag(uint32_t code, uint32_t variants, std::string_view what) const;
  [[noreturn]] void refuse_option_tag(std::string_view what) const;

  std::span<const uint8_t> bytes_;
  size_t pos_ = 0;
  OnStop on_stop_ = OnStop::ReadOn;
  FieldPath path_;
};

// [Combinators] ----------------------------------------------------------------
// Shapes built from the operations above; each works with every IO.

// An enumeration without payload, held as an enum in memory: its u32 code.
template <typename IO, typename E>
void unit_enum(IO& io, E& e, uint32_t variants, std::string_view what) {
  uint32_t code = io.tag(IO::reading ? 0 : static_cast<uint32_t>(e), variants, what);
  if constexpr (IO::reading) e = static_cast<E>(code);
}

// A list of at most `limit` elements: u64 count, then the elements.
// `elem(io, element)` visits one.
template <typename IO, typename Vec, typename F>
void list(IO& io, Vec& v, size_t limit, F&& elem, std::string_view what = {}) {
  using T = typename std::remove_cvref_t<Vec>::value_type;
  size_t n = io.count(IO::reading ? 0 : v.size(), limit, what);
  io.enter(what);
  if constexpr (IO::reading) {
    v.clear();
    v.reserve(prealloc_cap<T>(n));
    for (size_t i = 0; i < n; ++i) {
      io.between_records();
      v.emplace_back();
      elem(io, v.back());
    }
  } else {
    for (auto& e : v) elem(io, e);
  }
  io.leave();
}

// A map of at most `limit` entries: u64 count, then key and value per entry,
// in the map's own order. On reading, a repeated key replaces the earlier
// entry (and counts towards the limit all the same).
template <typename IO, typename Map, typename FK, typename FV>
void map(IO& io, Map& m, size_t limit, FK&& key, FV&& value, std::string_view what = {}) {
  using K = typename std::remove_cvref_t<Map>::key_type;
  using V = typename std::remove_cvref_t<Map>::mapped_type;
  size_t n = io.count(IO::reading ? 0 : m.size(), limit, what);
  io.enter(what);
  if constexpr (IO::reading) {
    m.clear();
    m.reserve(prealloc_cap<std::pair<K, V>>(n));
    for (size_t i = 0; i < n; ++i) {
      io.between_records();
      K k{};
      key(io, k);
      V val{};
      value(io, val);
      m.insert_or_assign(std::move(k), std::move(val));
    }
  } else if constexpr (IO::orders_map_entries) {
    // Entries go out sorted by their key's bytes, so the same content always
    // gives the same file whatever the map's hash order: a save, load and save
    // again is byte-identical. Keys are small records; their bytes are built on
    // the stack.
    using Entry = typename std::remove_cvref_t<Map>::value_type;
    struct Keyed {
      std::array<uint8_t, max_key_bytes> bytes;
      size_t length;
      const Entry* entry;
    };
    std::vector<Keyed> entries;
    entries.reserve(m.size());
    for (const Entry& e : m) {
      Keyed k{};
      Writer w(k.bytes);
      key(w, e.first);
      k.length = w.position();
      k.entry = &e;
      entries.push_back(k);
    }
    std::sort(entries.begin(), entries.end(), [](const Keyed& a, const Keyed& b) {
      return std::lexicographical_compare(a.bytes.begin(), a.bytes.begin() + a.length, b.bytes.begin(),
                                          b.bytes.begin() + b.length);
    });
    for (const Keyed& k : entries) {
      key(io, k.entry->first);
      value(io, k.entry->second);
    }
  } else {
    for (auto& [k, val] : m) {
      key(io, k);
      value(io, val);
    }
  }
  io.leave();
}

// An optional value: byte 0, or byte 1 and the value.
template <typename IO, typename Opt, typename F>
void option(IO& io, Opt& o, F&& value, std::string_view what = {}) {
  bool present = io.option_tag(IO::reading ? false : o.has_value(), what);
  if constexpr (IO::reading) {
    if (present) {
      o.emplace();
      value(io, *o);
    } else {
      o.reset();
    }
  } else {
    if (present) value(io, *o);
  }
}

// [Entry points] ----------------------------------------------------------------

// The exact-size encoding of a record: a size pass, one allocation, a write
// pass. `visit(io, record)` describes the record. A record that cannot be
// written (EncodeError), or whose encoding would be longer than `max_bytes`
// (the most its reader takes), gives the error text.
template <typename T, typename Visit>
Result<std::vector<uint8_t>> encode(const T& record, Visit&& visit, uint64_t max_bytes = UINT64_MAX) {
  try {
    Sizer sizer;
    visit(sizer, record);
    if (sizer.size() > max_bytes) {
      throw EncodeError(fmt::format("the record encodes to {} bytes, more than the {} its file may hold",
                                    sizer.size(), max_bytes));
    }
    std::vector<uint8_t> out(sizer.size());
    Writer writer(out);
    visit(writer, record);
    TK_ASSERT(writer.position() == out.size(), "encoder wrote {} bytes of {} sized", writer.position(), out.size());
    return Result<std::vector<uint8_t>>::ok(std::move(out));
  } catch (const EncodeError& e) {
    return Result<std::vector<uint8_t>>::err(e.what());
  }
}

enum class Trailing { Ignore, Refuse };

// Decodes one record from the start of the bytes; bytes after it are ignored
// unless `trailing` refuses them. All or nothing: the first failure gives its
// error text and no record. Running out of memory on the way is such a
// failure too: the file is bad for this machine, and the caller's fallback
// (a backup of the file, a new record) must still run. With OnStop::Stop, a
// stop asked of the process during the read ends it and gives nothing at all:
// the bytes were not found wanting, and no fallback is due.
template <typename T, typename Visit>
std::optional<Result<T>> decode_unless_stopped(std::span<const uint8_t> bytes, Visit&& visit, OnStop on_stop,
                                               Trailing trailing = Trailing::Ignore) {
  Reader reader(bytes, on_stop);
  try {
    T record{};
    visit(reader, record);
    if (trailing == Trailing::Refuse && reader.remaining() != 0) {
      reader.fail_at(reader.position(), fmt::format("{} bytes left over after the record", reader.remaining()));
    }
    return Result<T>::ok(std::move(record));
  } catch (const DecodeError& e) {
    return Result<T>::err(e.what());
  } catch (const std::bad_alloc&) {
    return Result<T>::err(fmt::format("out of memory for what the file holds (at byte {})", reader.position()));
  } catch (const std::length_error&) {
    return Result<T>::err(fmt::format("a list too long to hold in memory (at byte {})", reader.position()));
  } catch (const Stopped&) {
    return std::nullopt;
  }
}

// The same read to its end, whatever is asked of the process meanwhile.
template <typename T, typename Visit>
Result<T> decode(std::span<const uint8_t> bytes, Visit&& visit, Trailing trailing = Trailing::Ignore) {
  return *decode_unless_stopped<T>(bytes, std::forward<Visit>(visit), OnStop::ReadOn, trailing);
}

}  // namespace tk::bincode
