#include "support/bad_counts.h"

#include <algorithm>

#include <gtest/gtest.h>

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

}  // namespace

std::vector<uint8_t> level_with_count(const std::function<void(Level&, size_t)>& fill, uint64_t count) {
  return with_count<Level>(fill, count, [](const Level& l) { return l.encode().value(); });
}

std::vector<uint8_t> progress_with_count(const std::function<void(Progress&, size_t)>& fill, uint64_t count) {
  return with_count<Progress>(fill, count, [](const Progress& p) { return p.encode(); });
}

}  // namespace tk::test
