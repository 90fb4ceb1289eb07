// Random tumkin names.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>

#include "content/tumkin.h"
#include "util/hash_rng.h"
#include "util/locale.h"

namespace tk {
namespace {

// Each part's text is its letter and index, so a name shows the indices drawn.
Locale indexed_parts() {
  Locale l;
  const char* keys[] = {"first_name_prefix", "first_name_suffix", "last_name_prefix", "last_name_suffix"};
  const char* letters[] = {"A", "b", "C", "d"};
  for (size_t p = 0; p < 4; ++p) {
    for (uint32_t i = 0; i < tumkin::name_part_counts[p]; ++i) {
      l.texts[std::string(keys[p]) + "_" + std::to_string(i)] = letters[p] + std::to_string(i);
    }
  }
  return l;
}

TEST(TumkinName, EveryIndexStaysInItsListOverManyStates) {
  const Locale l = indexed_parts();
  uint32_t highest[4] = {};
  for (uint32_t s = 0; s < 20000; ++s) {
    uint32_t state = s * 2654435761u;
    const uint32_t before = state;
    std::string name = tumkin::random_name(state, l);
    EXPECT_EQ(name.find("MISSING"), std::string::npos) << name;
    uint32_t a = 0, b = 0, c = 0, d = 0;
    ASSERT_EQ(std::sscanf(name.c_str(), "A%ub%u C%ud%u", &a, &b, &c, &d), 4) << name;
    highest[0] = std::max(highest[0], a);
    highest[1] = std::max(highest[1], b);
    highest[2] = std::max(highest[2], c);
    highest[3] = std::max(highest[3], d);
    uint32_t four = before;
    for (int i = 0; i < 4; ++i) HashRng::next(four);
    EXPECT_EQ(state, four);
  }
  // Every list is reached to its end and never past it.
  for (size_t p = 0; p < 4; ++p) EXPECT_EQ(highest[p], tumkin::name_part_counts[p] - 1);
}

}  // namespace
}  // namespace tk
