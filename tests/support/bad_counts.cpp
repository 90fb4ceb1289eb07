/*
 * Builds save data that the ordinary encoder would not write, and reads levels past the list
 * limits, for tests of those limits. One way encodes a valid record and overwrites a single list
 * count; the other runs the codec's own visit with a writer that lets every count and value
 * through. The reading side does the same with a reader whose counts are unlimited, and turns a
 * decode error into a failed Result.
 */
#include "support/bad_counts.h"

#include <algorithm>

#include <gtest/gtest.h>

#include "state/save_encoding.h"
#include "support/save_fixtures.h"

namespace tk::test {
namespace {

// Record has to be spelled out by the caller, while Encode is deduced; passing the encoder in lets
// Level, whose encode returns a result to unwrap, share this with Progress, whose encode gives the
// bytes directly.
template <typename Record, typename Encode>
std::vector<uint8_t> with_count(const std::function<void(Record&, size_t)>& fill, uint64_t count, Encode encode) {
  Record none{};
  fill(none, 0);
  Record one{};
  fill(one, 1);
  std::vector<uint8_t> empty = encode(none);
  const std::vector<uint8_t> single = encode(one);
  // The count comes before the entries and its low byte is stored first, so 0 and 1 already differ
  // in its first byte and the mismatch is where the count starts. This needs a fill that changes
  // nothing encoded earlier than the list.
  const size_t at = size_t(std::mismatch(empty.begin(), empty.end(), single.begin()).first - empty.begin());
  EXPECT_LE(at + 8, empty.size()) << "the two encodings differ only in the list";
  const std::vector<uint8_t> n = le64(count);
  std::copy(n.begin(), n.end(), empty.begin() + ptrdiff_t(at));
  return empty;
}

// The writing passes with every count and every value allowed, as a writer
// without the limits and ranges would write; the rest of each is the codec's own.
template <typename Base>
struct Unchecked : Base {
  using Base::Base;
  size_t count(size_t n, size_t, std::string_view what = {}) { return Base::count(n, SIZE_MAX, what); }
  // Declaring text below with a limit hides the base's overloads of that name, so the form without
  // one is passed on by hand.
  void text(std::string_view s, std::string_view what = {}) { Base::text(s, what); }
  void text(std::string_view s, size_t, std::string_view what = {}) { Base::text(s, SIZE_MAX, what); }
  // From here on the caller's range is dropped for the type's whole range, and the field name goes
  // through unchanged.
  void u8(uint8_t v, bincode::Range<uint8_t>, std::string_view f) { Base::u8(v, bincode::whole<uint8_t>(), f); }
  void u32(uint32_t v, bincode::Range<uint32_t>, std::string_view f) { Base::u32(v, bincode::whole<uint32_t>(), f); }
  void i32(int32_t v, bincode::Range<int32_t>, std::string_view f) { Base::i32(v, bincode::whole<int32_t>(), f); }
  void u64(uint64_t v, bincode::Range<uint64_t>, std::string_view f) { Base::u64(v, bincode::whole<uint64_t>(), f); }
  void f32(float v, bincode::Range<float>, std::string_view f) { Base::f32(v, bincode::whole<float>(), f); }
  void f64(double v, bincode::Range<double>, std::string_view f) { Base::f64(v, bincode::whole<double>(), f); }
};
// The reader with every count allowed and every other check.
struct UnlimitedReader : bincode::Reader {
  using Reader::Reader;
  size_t count(size_t, size_t, std::string_view what = {}) { return Reader::count(0, SIZE_MAX, what); }
};

}  // namespace

template <typename T>
std::vector<uint8_t> encode_unchecked(const T& record) {
  // Two passes over the same record: the first measures, the second fills a buffer of exactly that
  // size. Both must be Unchecked, or the measuring pass would still apply the limits.
  Unchecked<bincode::Sizer> sizer;
  save_encoding::visit(sizer, record);
  std::vector<uint8_t> out(sizer.size());
  Unchecked<bincode::Writer> writer(out);
  save_encoding::visit(writer, record);
  EXPECT_EQ(writer.position(), out.size());
  return out;
}
// The template's body is only in this source file, so each record type that tests encode needs its
// instantiation here to link.
template std::vector<uint8_t> encode_unchecked(const Level&);
template std::vector<uint8_t> encode_unchecked(const Progress&);
template std::vector<uint8_t> encode_unchecked(const Enemy&);
template std::vector<uint8_t> encode_unchecked(const Entity&);

std::vector<uint8_t> level_without_limits(const Level& level) { return encode_unchecked(level); }

std::vector<StatKey> every_stat_key() {
  namespace range = save_encoding::range;
  std::vector<StatKey> keys;
  for (uint32_t k = 0; k < StatKey::kind_count; ++k) {
    const auto kind = static_cast<StatKey::Kind>(k);
    // These four kinds carry a payload and are added below, once for each value it can take.
    if (kind != StatKey::EntityType && kind != StatKey::Relic && kind != StatKey::Guild && kind != StatKey::Biome) {
      keys.emplace_back(kind);
    }
  }
  auto entity = [&](EntityType t) { keys.emplace_back(StatKey::EntityType, t); };
  for (uint32_t e = 0; e < EntityType::kind_count; ++e) entity(EntityType(static_cast<EntityType::Kind>(e)));
  for (uint32_t t = 0; t < tumkin::kind_count; ++t) entity(EntityType::tumkin(static_cast<TumkinKind>(t)));
  for (uint32_t e = 0; e < EnemyType::kind_count; ++e) {
    // Slimes and lava slimes are told apart by generation, so their spawners come from the
    // generation loop instead.
    if (e != EnemyType::Slime && e != EnemyType::LavaSlime) {
      entity(EntityType::spawner(EnemyType(static_cast<EnemyType::Kind>(e))));
    }
  }
  // Both ends of the range belong to it, hence <= where the loops over counts use <.
  for (uint32_t g = range::slime_generation.lowest; g <= range::slime_generation.highest; ++g) {
    entity(EntityType::spawner(EnemyType::slime(g)));
    entity(EntityType::spawner(EnemyType::lava_slime(g)));
  }
  for (uint32_t b = 0; b < biome::count; ++b) {
    entity(EntityType::spawner(EnemyType::king(static_cast<Biome>(b))));
    entity(EntityType::ruins(static_cast<Biome>(b)));
    keys.emplace_back(StatKey::Biome, static_cast<Biome>(b));
  }
  for (uint32_t r = 0; r < save_encoding::relic_count; ++r) keys.emplace_back(StatKey::Relic, static_cast<Relic>(r));
  for (uint32_t g = 0; g < guild::count; ++g) keys.emplace_back(StatKey::Guild, static_cast<Guild>(g));
  // Kinds without a payload compare equal whatever their payload field holds.
  std::vector<StatKey> distinct;
  // The first of equal keys is kept and the order stays. The search needs only ==, and its
  // quadratic cost is small for a list of this length.
  for (const StatKey& k : keys) {
    if (std::find(distinct.begin(), distinct.end(), k) == distinct.end()) distinct.push_back(k);
  }
  return distinct;
}

Result<Level> decode_without_limits(std::span<const uint8_t> bytes) {
  UnlimitedReader reader(bytes);
  try {
    // The level lives inside the try block, so one that was read halfway is dropped when decoding
    // fails.
    Level level;
    save_encoding::visit(reader, level);
    return Result<Level>::ok(std::move(level));
  } catch (const bincode::DecodeError& e) {
    return Result<Level>::err(e.what());
  }
}

std::vector<uint8_t> level_with_count(const std::function<void(Level&, size_t)>& fill, uint64_t count) {
  // Encoding only ever sees lists filled for 0 and 1 entries; the count under test is put in
  // afterwards, so the encoder's own limit does not get in its way.
  return with_count<Level>(fill, count, [](const Level& l) { return l.encode().value(); });
}

std::vector<uint8_t> progress_with_count(const std::function<void(Progress&, size_t)>& fill, uint64_t count) {
  return with_count<Progress>(fill, count, [](const Progress& p) { return p.encode(); });
}

}  // namespace tk::test
