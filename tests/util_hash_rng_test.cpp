/*
 * Pins the random sequence and what is derived from it, so that the same state keeps giving the
 * same draws. The caller owns the 32-bit state and each draw replaces it; the tests therefore
 * reset it before each call whose result they predict from the first draw.
 */
#include "util/hash_rng.h"

#include <vector>

#include <gtest/gtest.h>

#include "util/shuffle_vec.h"

namespace tk {
namespace {

TEST(HashRng, KnownSequence) {
  uint32_t state = 0;
  EXPECT_EQ(HashRng::next(state), 1739749167u);
  EXPECT_EQ(state, 1739749167u);
  uint32_t expected_second = 1739749167u;
  HashRng::next(expected_second);
  EXPECT_EQ(HashRng::next(state), expected_second);
  uint32_t one = 1;
  EXPECT_EQ(HashRng::next(one), 150776505u);
}

TEST(HashRng, PickUnitAndChance) {
  uint32_t state = 0;
  EXPECT_EQ(HashRng::pick(state, 10), 1739749167u % 10);
  state = 0;
  EXPECT_FLOAT_EQ(HashRng::unit(state), static_cast<float>(1739749167u) * 0x1p-32f);
  state = 0;
  EXPECT_FALSE(HashRng::chance(state, 0.0f));
  state = 0;
  EXPECT_TRUE(HashRng::chance(state, 1.5f));
}

TEST(HashRng, UnitReachesExactlyOneAtTheTop) {
  // Single-precision conversion rounds the largest draws up to 2^32.
  EXPECT_EQ(static_cast<float>(0xFFFFFF80u) * 0x1p-32f, 1.0f);
  // Floats just below 2^32 are 256 apart. 0xFFFFFF80 lies halfway between 0xFFFFFF00 and 2^32 and
  // the tie goes up, while 0xFFFFFF7F is one less and rounds down.
  EXPECT_LT(static_cast<float>(0xFFFFFF7Fu) * 0x1p-32f, 1.0f);
}

TEST(HashRngDeathTest, PickFromEmptyListIsFatal) {
  uint32_t state = 0;
  EXPECT_EXIT(HashRng::pick(state, 0), testing::ExitedWithCode(101), "empty list");
}

TEST(ShuffleVec, DrawsFromTheLastElementDown) {
  std::vector<int> items = {0, 1, 2};
  uint32_t state = 7;
  shuffle_vec(items, state);
  // Replay the two draws by hand: modulo 3 for index 2, then modulo 2 for index 1.
  std::vector<int> expected = {0, 1, 2};
  uint32_t replay = 7;
  std::swap(expected[2], expected[HashRng::next(replay) % 3]);
  std::swap(expected[1], expected[HashRng::next(replay) % 2]);
  EXPECT_EQ(items, expected);
  EXPECT_EQ(state, replay);

  std::vector<int> single = {5};
  uint32_t untouched = 7;
  shuffle_vec(single, untouched);
  // A single element needs no swap, so no draw may be spent: the state would otherwise move on.
  EXPECT_EQ(untouched, 7u);
}

}  // namespace
}  // namespace tk
