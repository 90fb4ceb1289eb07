#include "support/bad_counts.h"

#include <algorithm>

#include <gtest/gtest.h>

#include "state/save_encoding.h"
#include "support/save_fixtures.h"

namespace tk::test {
namespace {

template <typename Record, typename Encode>
std::vector<uint8_t> with_count(const std::function<void(Record&, size_t)>& fill, uint64_t count, Encode encode) {
  Record none{};
  fill(none, 0);
  Record one{};
  fill(one, 1);
  std::vector<uint8_t> empty = encode(none);
  const std::vector<uint8_t> single = encode(one);
  const size_t at = size_t(std::mismatch(empty.begin(), empty.end(), single.begin()).first - empty.begin());
  EXPECT_LE(at + 8, empty.size()) << "the two encodings differ only in the list";
  const std::vector<uint8_t> n = le64(count);
  std::copy(n.begin(), n.end(), empty.begin() + ptrdiff_t(at));
  return empty;
}

// The codec's passes with every count allowed; the rest of each is the codec's own.
struct UnlimitedSizer : bincode::Sizer {
  size_t count(size_t n, size_t, std::string_view what = {}) { return Sizer::count(n, SIZE_MAX, what); }
};
struct UnlimitedWriter : bincode::Writer {
  using Writer::Writer;
  size_t count(size_t n, size_t, std::string_view what = {}) { return Writer::count(n, SIZE_MAX, what); }
};
struct UnlimitedReader : bincode::Reader {
  using Reader::Reader;
  size_t count(size_t, size_t, std::string_view what = {}) { return Reader::count(0, SIZE_MAX, what); }
};

}  // namespace

std::vector<uint8_t> level_without_limits(const Level& level) {
  UnlimitedSizer sizer;
  save_encoding::visit(sizer, level);
  std::vector<uint8_t> out(sizer.size());
  UnlimitedWriter writer(out);
  save_encoding::visit(writer, level);
  EXPECT_EQ(writer.position(), out.size());
  return out;
}

Result<Level> decode_without_limits(std::span<const uint8_t> bytes) {
  UnlimitedReader reader(bytes);
  try {
    Level level;
    save_encoding::visit(reader, level);
    return Result<Level>::ok(std::move(level));
  } catch (const bincode::DecodeError& e) {
    return Result<Level>::err(e.what());
  }
}

std::vector<uint8_t> level_with_count(const std::function<void(Level&, size_t)>& fill, uint64_t count) {
  return with_count<Level>(fill, count, [](const Level& l) { return l.encode().value(); });
}

std::vector<uint8_t> progress_with_count(const std::function<void(Progress&, size_t)>& fill, uint64_t count) {
  return with_count<Progress>(fill, count, [](const Progress& p) { return p.encode(); });
}

}  // namespace tk::test
