/*
 * Turns the bytes of a bank file into a ContentBank or a StringsBank, and either of them back into
 * bytes. `decode` picks the record reader by the magic, and both readers pull their fields in file
 * order through one Reader, whose cursor moves only forward. A failed check throws a BankError,
 * which `decode` turns into an error result, so a partly filled bank is dropped on the way out.
 * The two `encode` functions write the same fields in the same order through a Writer, so a change
 * of layout has to be made on both sides.
 */
#include "util/sound_layer_bank.h"

#include <bit>
#include <cmath>
#include <cstring>
#include <set>
#include <stdexcept>
#include <string_view>

#include <fmt/format.h>

namespace tk::sound_bank {
namespace {

constexpr char content_magic[4] = {'T', 'K', 'S', 'B'};
constexpr char strings_magic[4] = {'T', 'K', 'S', 'S'};

constexpr uint32_t max_buses = 64;
constexpr uint32_t max_vcas = 64;
constexpr uint32_t max_vca_buses = 64;
constexpr uint32_t max_parameters = 256;
constexpr uint32_t max_sounds = 4096;
constexpr uint32_t max_events = 4096;
constexpr uint32_t max_strings = 65536;
constexpr uint32_t max_path_length = 512;
constexpr uint32_t min_rate = 8000;
constexpr uint32_t max_rate = 192000;
constexpr float max_event_volume = 4.0f;

// Kept apart from other exceptions so that `decode` catches malformed input alone; a failed
// allocation still reaches the caller as an exception.
struct BankError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// A cursor over bytes it does not own: the buffer must outlive the Reader and the spans `take`
// returns. Checks that report a field save the position before reading it, so the error names
// where the field starts and not the byte after it.
class Reader {
 public:
  explicit Reader(std::span<const uint8_t> bytes) : bytes_(bytes) {}

  [[noreturn]] void fail(size_t at, std::string_view what) const {
    throw BankError(fmt::format("{} at byte {}", what, at));
  }

  std::span<const uint8_t> take(size_t n, std::string_view what) {
    // `pos_` never passes the end, so this subtraction cannot wrap, whereas `pos_ + n` could for a
    // huge `n`.
    if (n > bytes_.size() - pos_) {
      fail(pos_, fmt::format("truncated: {} needs {} bytes, {} left", what, n, bytes_.size() - pos_));
    }
    std::span<const uint8_t> s = bytes_.subspan(pos_, n);
    pos_ += n;
    return s;
  }
  uint8_t u8(std::string_view what) { return take(1, what)[0]; }
  uint16_t u16(std::string_view what) {
    auto b = take(2, what);
    return static_cast<uint16_t>(b[0] | (b[1] << 8));
  }
  uint32_t u32(std::string_view what) {
    auto b = take(4, what);
    // Each byte is widened before its shift: a plain uint8_t promotes to int, where a top byte of
    // 0x80 or more shifted by 24 would not fit.
    return static_cast<uint32_t>(b[0]) | (static_cast<uint32_t>(b[1]) << 8) |
           (static_cast<uint32_t>(b[2]) << 16) | (static_cast<uint32_t>(b[3]) << 24);
  }
  // Reinterprets the bits without converting: bytes 00 00 80 3F give 0x3F800000, which is 1.0. NaN
  // and infinity pass here; `finite` rejects them.
  float f32(std::string_view what) { return std::bit_cast<float>(u32(what)); }

  // A count with its upper bound; each element needs at least `min_element`
  // bytes, so a count the rest of the file cannot hold fails before anything
  // is allocated for it.
  uint32_t count(std::string_view what, uint32_t lo, uint32_t hi, size_t min_element) {
    size_t at = pos_;
    uint32_t n = u32(what);
    if (n < lo || n > hi) fail(at, fmt::format("{} {} outside {} … {}", what, n, lo, hi));
    // For example, 1000 events of 21 bytes need 21000 bytes, so the count is refused when 20000
    // are left.
    if (static_cast<uint64_t>(n) * min_element > remaining()) {
      fail(at, fmt::format("truncated: {} {} needs more bytes than the {} left", what, n, remaining()));
    }
    return n;
  }
  // An index into a table of `size` entries.
  uint32_t index(std::string_view what, size_t size) {
    size_t at = pos_;
    uint32_t i = u32(what);
    // With an empty table even index 0 fails, so a bank without sounds cannot hold an event.
    if (i >= size) fail(at, fmt::format("{} {} out of range (have {})", what, i, size));
    return i;
  }
  float finite(std::string_view what) {
    size_t at = pos_;
    float f = f32(what);
    if (!std::isfinite(f)) fail(at, fmt::format("{} is not a finite number", what));
    return f;
  }
  uint32_t id(std::set<uint32_t>& seen, std::string_view what) {
    size_t at = pos_;
    uint32_t v = u32(what);
    if (v == 0) fail(at, fmt::format("{} id is 0", what));
    if (!seen.insert(v).second) fail(at, fmt::format("{} id {} repeated", what, v));
    return v;
  }

  size_t position() const { return pos_; }
  size_t remaining() const { return bytes_.size() - pos_; }

 private:
  std::span<const uint8_t> bytes_;
  size_t pos_ = 0;
};

ContentBank read_content(Reader& r) {
  ContentBank bank;
  // One set for all kinds of record: a bus and an event in the same bank may not share an id
  // either.
  std::set<uint32_t> ids;
  size_t at = r.position();
  bank.sample_rate = r.u32("sample rate");
  if (bank.sample_rate < min_rate || bank.sample_rate > max_rate) {
    r.fail(at, fmt::format("sample rate {} outside {} … {}", bank.sample_rate, min_rate, max_rate));
  }

  // The last argument is the smallest size of one record, here two u32. For the later tables it is
  // 12 for a VCA with one bus, 16 for a parameter, 7 for a sound of one mono frame and 21 for an
  // event.
  uint32_t buses = r.count("bus count", 1, max_buses, 8);
  for (uint32_t i = 0; i < buses; ++i) {
    BusDef b;
    b.id = r.id(ids, "bus");
    at = r.position();
    b.parent = r.u32("bus parent");
    if (i == 0 && b.parent != no_parent) r.fail(at, "the first bus (the master bus) has a parent");
    // This also refuses `no_parent`, the largest u32, on any bus but the first. The mixer relies
    // on the order: it computes gains in one pass from parents to children, and its walk up to the
    // master ends because indices keep falling.
    if (i != 0 && b.parent >= i) r.fail(at, fmt::format("bus {} has parent {}, not an earlier bus", i, b.parent));
    bank.buses.push_back(b);
  }

  uint32_t vcas = r.count("VCA count", 0, max_vcas, 12);
  for (uint32_t i = 0; i < vcas; ++i) {
    VcaDef v;
    v.id = r.id(ids, "VCA");
    uint32_t n = r.count("VCA bus count", 1, max_vca_buses, 4);
    // Buses are read before the VCAs, and sounds before the events, so every index is checked
    // against a table that is already complete.
    for (uint32_t k = 0; k < n; ++k) v.buses.push_back(r.index("VCA bus index", bank.buses.size()));
    bank.vcas.push_back(std::move(v));
  }

  uint32_t params = r.count("parameter count", 0, max_parameters, 16);
  for (uint32_t i = 0; i < params; ++i) {
    ParameterDef p;
    p.id = r.id(ids, "parameter");
    at = r.position();
    p.minimum = r.finite("parameter minimum");
    p.maximum = r.finite("parameter maximum");
    p.default_value = r.finite("parameter default");
    // All three values are known to be finite here, so the comparisons are not upset by NaN. The
    // error points at the minimum, the first of the three.
    if (!(p.minimum <= p.default_value && p.default_value <= p.maximum)) {
      r.fail(at, fmt::format("parameter range {} … {} does not hold its default {}", p.minimum, p.maximum,
                             p.default_value));
    }
    bank.parameters.push_back(p);
  }

  // Ten minutes in frames: 28,800,000 at 48000 Hz. Even at the highest rate the limit is
  // 115,200,000, which fits the u32 frame count.
  const uint64_t max_frames = static_cast<uint64_t>(bank.sample_rate) * 600;
  uint32_t sounds = r.count("sound count", 0, max_sounds, 7);
  bank.sounds.reserve(sounds);
  for (uint32_t i = 0; i < sounds; ++i) {
    SoundData s;
    at = r.position();
    s.channels = r.u8("sound channels");
    if (s.channels != 1 && s.channels != 2) r.fail(at, fmt::format("sound with {} channels", s.channels));
    at = r.position();
    uint32_t frames = r.u32("sound frame count");
    if (frames == 0 || frames > max_frames) r.fail(at, fmt::format("sound of {} frames", frames));
    size_t count = static_cast<size_t>(frames) * s.channels;
    // Taken before the samples are resized, so a false frame count fails as truncated instead of
    // allocating memory first.
    std::span<const uint8_t> raw = r.take(count * 2, "sound samples");
    s.samples.resize(count);
    for (size_t k = 0; k < count; ++k) {
      // Built byte by byte because the one-byte channel field can leave samples at odd offsets,
      // and so that the host's byte order does not matter. Bytes FE FF give 0xFFFE, which is -2.
      s.samples[k] = static_cast<int16_t>(static_cast<uint16_t>(raw[2 * k] | (raw[2 * k + 1] << 8)));
    }
    bank.sounds.push_back(std::move(s));
  }

  uint32_t events = r.count("event count", 0, max_events, 21);
  for (uint32_t i = 0; i < events; ++i) {
    EventDef e;
    e.id = r.id(ids, "event");
    e.sound = r.index("event sound index", bank.sounds.size());
    e.bus = r.index("event bus index", bank.buses.size());
    at = r.position();
    uint8_t looping = r.u8("event looping flag");
    if (looping > 1) r.fail(at, fmt::format("event looping flag {}", looping));
    e.looping = looping == 1;
    at = r.position();
    e.volume = r.finite("event volume");
    if (e.volume < 0.0f || e.volume > max_event_volume) r.fail(at, fmt::format("event volume {}", e.volume));
    at = r.position();
    e.fade_out_frames = r.u32("event fade-out");
    // Ten seconds at the bank's own rate, 480,000 frames at 48000 Hz.
    if (e.fade_out_frames > bank.sample_rate * 10) r.fail(at, fmt::format("event fade-out of {} frames", e.fade_out_frames));
    bank.events.push_back(e);
  }
  return bank;
}

bool valid_path(std::string_view p) {
  for (char c : p) {
    // Space is refused along with control characters. Bytes above 0x7E fail whether char is signed
    // or not: as negative values they fall below 0x21, otherwise they exceed 0x7E.
    if (c < 0x21 || c > 0x7E) return false;
  }
  return p.starts_with("event:/") || p.starts_with("bus:/") || p.starts_with("vca:/") ||
         p.starts_with("parameter:/");
}

StringsBank read_strings(Reader& r) {
  StringsBank bank;
  std::set<uint32_t> ids;
  std::set<std::string> paths;
  // The smallest entry is 7 bytes: the id, the length and a path of one byte.
  uint32_t n = r.count("string count", 0, max_strings, 7);
  for (uint32_t i = 0; i < n; ++i) {
    StringsEntry e;
    e.id = r.id(ids, "string");
    size_t at = r.position();
    uint16_t len = r.u16("path length");
    if (len == 0 || len > max_path_length) r.fail(at, fmt::format("path length {}", len));
    at = r.position();
    std::span<const uint8_t> raw = r.take(len, "path");
    e.path.assign(reinterpret_cast<const char*>(raw.data()), raw.size());
    if (!valid_path(e.path)) r.fail(at, fmt::format("malformed path \"{}\"", e.path));
    // The set keeps its own copy of the path, so the entry can be moved into the bank afterwards.
    if (!paths.insert(e.path).second) r.fail(at, fmt::format("path \"{}\" repeated", e.path));
    bank.entries.push_back(std::move(e));
  }
  return bank;
}

// The counterpart of Reader: appends each number low byte first, whatever the host's byte order.
class Writer {
 public:
  void bytes(const void* p, size_t n) {
    const uint8_t* b = static_cast<const uint8_t*>(p);
    out.insert(out.end(), b, b + n);
  }
  void u8(uint8_t v) { out.push_back(v); }
  void u16(uint16_t v) {
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
  }
  void u32(uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
  }
  void f32(float v) { u32(std::bit_cast<uint32_t>(v)); }

  std::vector<uint8_t> out;
};

}  // namespace

Result<AnyBank> decode(std::span<const uint8_t> bytes) {
  try {
    Reader r(bytes);
    std::span<const uint8_t> magic = r.take(4, "magic");
    size_t at = r.position();
    uint32_t version = r.u32("format version");
    bool content = std::memcmp(magic.data(), content_magic, 4) == 0;
    bool strings = std::memcmp(magic.data(), strings_magic, 4) == 0;
    // Checked after the version is read but before it is judged: a foreign file is called unknown
    // and not a wrong version, while one shorter than 8 bytes is reported as truncated.
    if (!content && !strings) r.fail(0, "not a bank file (unknown magic)");
    if (version != format_version) r.fail(at, fmt::format("bank format version {} (this build reads {})", version, format_version));
    AnyBank bank = content ? AnyBank(read_content(r)) : AnyBank(read_strings(r));
    if (r.remaining() != 0) r.fail(r.position(), fmt::format("{} bytes after the last record", r.remaining()));
    return Result<AnyBank>::ok(std::move(bank));
  } catch (const BankError& e) {
    return Result<AnyBank>::err(e.what());
  }
}

std::vector<uint8_t> encode(const ContentBank& bank) {
  Writer w;
  w.bytes(content_magic, 4);
  w.u32(format_version);
  w.u32(bank.sample_rate);
  w.u32(static_cast<uint32_t>(bank.buses.size()));
  for (const BusDef& b : bank.buses) {
    w.u32(b.id);
    w.u32(b.parent);
  }
  w.u32(static_cast<uint32_t>(bank.vcas.size()));
  for (const VcaDef& v : bank.vcas) {
    w.u32(v.id);
    w.u32(static_cast<uint32_t>(v.buses.size()));
    for (uint32_t b : v.buses) w.u32(b);
  }
  w.u32(static_cast<uint32_t>(bank.parameters.size()));
  for (const ParameterDef& p : bank.parameters) {
    w.u32(p.id);
    w.f32(p.minimum);
    w.f32(p.maximum);
    w.f32(p.default_value);
  }
  w.u32(static_cast<uint32_t>(bank.sounds.size()));
  for (const SoundData& s : bank.sounds) {
    w.u8(s.channels);
    // Derived from the samples, so `channels` must not be 0 and must divide their number: 6
    // samples in stereo are written as 3 frames.
    w.u32(s.frames());
    for (int16_t v : s.samples) w.u16(static_cast<uint16_t>(v));
  }
  w.u32(static_cast<uint32_t>(bank.events.size()));
  for (const EventDef& e : bank.events) {
    w.u32(e.id);
    w.u32(e.sound);
    w.u32(e.bus);
    w.u8(e.looping ? 1 : 0);
    w.f32(e.volume);
    w.u32(e.fade_out_frames);
  }
  // `out` is a member of a local, which a plain return would copy; the move hands over the buffer.
  return std::move(w.out);
}

std::vector<uint8_t> encode(const StringsBank& bank) {
  Writer w;
  w.bytes(strings_magic, 4);
  w.u32(format_version);
  w.u32(static_cast<uint32_t>(bank.entries.size()));
  for (const StringsEntry& e : bank.entries) {
    w.u32(e.id);
    // The length counts bytes and no terminator is written, so the reader depends on it to find
    // the next entry.
    w.u16(static_cast<uint16_t>(e.path.size()));
    w.bytes(e.path.data(), e.path.size());
  }
  return std::move(w.out);
}

}  // namespace tk::sound_bank
