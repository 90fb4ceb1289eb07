// Random tumkin names.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>

#include "content/tumkin.h"
#include "util/hash_rng.h"
#include "util/locale.h"
#include "util/utf8.h"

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

// A translation's parts can be any length: a name is cut to what a save may
// hold, at a character boundary. Names of missing parts (the longest the
// game makes without a translation) stay whole.
TEST(TumkinName, LongPartsAreCutAtACharacterBoundary) {
  std::string wide;  // 300 bytes of three-byte characters
  for (int i = 0; i < 100; ++i) wide += "\xE4\xB8\xAD";
  struct Case {
    const char* what;
    std::string prefix;  // every first-name prefix
    size_t length;       // of the name made
  };
  const Case cases[] = {
      {"ASCII past the limit", std::string(300, 'a'), tumkin::max_name_bytes},
      {"three-byte characters across the limit", "xx" + wide, 2 + 3 * ((tumkin::max_name_bytes - 2) / 3)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Locale l = indexed_parts();
    for (uint32_t i = 0; i < tumkin::name_part_counts[0]; ++i) l.texts["first_name_prefix_" + std::to_string(i)] = c.prefix;
    uint32_t state = 7;
    const std::string name = tumkin::random_name(state, l);
    EXPECT_EQ(name.size(), c.length);
    EXPECT_TRUE(name.starts_with(c.prefix.substr(0, c.length)));
    EXPECT_TRUE(utf8::is_valid(name));
  }
  uint32_t state = 7;
  const std::string missing = tumkin::random_name(state, Locale{});
  EXPECT_TRUE(missing.starts_with("first_name_prefix ")) << missing;
  EXPECT_TRUE(missing.ends_with(" MISSING")) << missing;
}

}  // namespace
}  // namespace tk
